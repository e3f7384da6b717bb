/*
 * Runs short text scripts through the script player and checks what they do to a simulated world:
 * walking, aiming, shooting, driving, pointer input and conditions. The fixture builds a street
 * with a player, a camera and a canvas, and its play() parses a script, runs it in a new
 * ScriptPlayer and keeps the failure text. The driving tests build their own runtime, ground and
 * car, and two of them read the car's path from the player's trace. Small probe components record
 * what the game objects themselves see of the input. Many tests call play() several times, each
 * continuing from the world the last one left.
 */
#include "kits/character/character_mover.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "frontend/ui_script.hpp"
#include "game/play_tool.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "support/car_rig.hpp"
#include "support/nav_block.hpp"
#include "support/ui_scene.hpp"
#include "support/walker_body.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

/// Counts the frames the attack button reads held and the frames it went down.
class ButtonProbe : public engine::Behaviour {
    ENGINE_COMPONENT(ButtonProbe)
  public:
    void update() override {
        // held grows on each frame the button is down and presses only on the frame it goes down,
        // so one hold of 30 frames gives 30 and 1.
        held += engine::Input::getButton("Fire1") ? 1 : 0;
        presses += engine::Input::getButtonDown("Fire1") ? 1 : 0;
    }
    int held{0};
    int presses{0};
};

/// Logs "late" once, half a second after it starts.
class LateLogger : public engine::Behaviour {
    ENGINE_COMPONENT(LateLogger)
  public:
    void start() override {
        invoke([] { engine::Log::info("late"); }, 0.5f);
    }
};

/// Removes its own object a second after it starts, as a checkpoint driven through is.
class RemovedSoon : public engine::Behaviour {
    ENGINE_COMPONENT(RemovedSoon)
  public:
    void start() override {
        // The delay is counted from start(), so the component has to be added at the moment the
        // second should begin.
        invoke([this] { engine::Object::destroy(gameObject()); }, 1.0f);
    }
};

/// Where the pointer's drag started and where it last went.
class DragProbe : public engine::Behaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
    ENGINE_COMPONENT(DragProbe)
  public:
    void onBeginDrag(const engine::PointerEventData& e) override {
        ++begun;
        // Takes where the button went down and not the current position, since a pointer may
        // already have moved by the time a drag is reported.
        from = e.pressPosition;
    }
    void onDrag(const engine::PointerEventData& e) override { to = e.position; }
    void onEndDrag(const engine::PointerEventData&) override { ++ended; }
    int begun{0};
    int ended{0};
    Vector2 from{};
    Vector2 to{};
};

/// A small street with a player on foot, its camera, a canvas, and the script player over them.
class ScriptPlayerTest : public ::testing::Test, public kextest::UiWorld {
  protected:
    void SetUp() override {
        kextest::NavBlock::build();
        GameObject& go = GameObject::create("Player");
        go.setTag("Player");
        go.transform().setPosition({0, 0, -14});
        kextest::addWalkerBody(go);
        go.addComponent<kit::ThirdPersonInput>();
        auto& controller = go.addComponent<kit::ThirdPersonController>();
        GameObject& rig = GameObject::create("CameraRig");
        camera = &rig.addComponent<kit::ThirdPersonCamera>();
        // The camera follows the player and the controller is given the camera rig, so the links
        // in both directions are needed before the first frames run.
        camera->target.set(&go);
        controller.cameraRig.set(&rig);
        player = &go;
        targets = &GameObject::create("Targets");
        runtime.runFor(0.5f);
    }

    GameObject& target(const std::string& name, const Vector3& at) {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&targets->transform(), false);
        // Set after the parent, so the given place is the final one whatever the parent's
        // transform is.
        go.transform().setPosition(at);
        return go;
    }

    /// Plays a script; false with the failure in failure.
    bool play(const std::string& text, std::ostream* trace = nullptr) {
        // A text that does not parse is recorded as a test failure, apart from the result of the
        // run. Each call makes a new player, so line numbers and the log lines that count start
        // afresh, while the runtime, the log and the printed text carry on.
        const kex::script::Parsed parsed = kex::script::parse(text);
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
        kex::ScriptPlayer runner(runtime, kFrame, log, printed);
        runner.setTrace(trace);
        const bool ok = runner.run(parsed.commands);
        // Copied out because the runner is destroyed when this method returns.
        failure = runner.failure();
        return ok;
    }

    // Distance on the ground plane; height is left out because walking cannot close a gap in y.
    static float flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    engine::LogCapture log;
    std::ostringstream printed;
    std::string failure;
    GameObject* player{nullptr};
    GameObject* targets{nullptr};
    kit::ThirdPersonCamera* camera{nullptr};
};

TEST_F(ScriptPlayerTest, WalkToPushesTheStickTowardsTheTargetAsTheLookSeesIt) {
    // Looking east: a target east is straight ahead, one south of that is to the right.
    camera->pivot()->setLocalEulerAngles({10, 90, 0});
    target("East", {10, 0, -14});
    target("SouthEast", {10, 0, -22});
    ASSERT_TRUE(play("walk-to Targets/East within 20\n")) << failure;
    // Without a number the walk counts as arrived within 1 m, as the failure text further down
    // spells out; the next script asks for 0.5 m.
    EXPECT_LE(flat(player->transform().position(), {10, 0, -14}), 1.0f);
    ASSERT_TRUE(play("walk-to Targets/SouthEast 0.5 within 20\n")) << failure;
    EXPECT_LE(flat(player->transform().position(), {10, 0, -22}), 0.5f);
    EXPECT_NE(printed.str().find("line 1: walk-to Targets/SouthEast 0.5 within 20"), std::string::npos)
        << printed.str();
    // The wall at x = 12 is too high to step over.
    target("BeyondTheWall", {13, 0, 0});
    // The same walk is tried twice: 5 s is too short to get there, 40 s is enough.
    EXPECT_FALSE(play("walk-to Targets/BeyondTheWall within 5\n"));
    EXPECT_NE(failure.find("line 1: walk-to Targets/BeyondTheWall 1 within 5: still"), std::string::npos)
        << failure;
    bool found = false;
    EXPECT_EQ(runtime.system<engine::InputSystem>().axis("Vertical", true, found), 0.0f)
        << "a walk lets go of the stick whether or not it arrives";
    // Given the time, it goes round the wall's end by the navigation mesh's corners.
    ASSERT_TRUE(play("walk-to Targets/BeyondTheWall within 40\n")) << failure;
    EXPECT_LE(flat(player->transform().position(), {13, 0, 0}), 1.0f);
}

TEST_F(ScriptPlayerTest, AWalkToAnObjectThatIsTakenOnTheWayEndsThere) {
    // Removed half a second in, the way a checkpoint goes when touched.
    GameObject& goal = target("Goal", {0, 0, -30});
    // The goal is 16 m from the player at z = -14. A walk cut short after half a second is still
    // more than 10 m away, which the check below relies on.
    engine::Object::destroy(goal, 0.5f);
    ASSERT_TRUE(play("walk-to Targets/Goal within 10\n")) << failure;
    EXPECT_GT(flat(player->transform().position(), {0, 0, -30}), 10.0f) << "it stopped when the goal went";
    // A target lost during the walk ends it with success, but one that is missing at the start is
    // a failure.
    EXPECT_FALSE(play("walk-to Targets/Goal within 10\n")) << "gone before the walk began";
    EXPECT_NE(failure.find("Targets/Goal names nothing"), std::string::npos) << failure;
}

TEST_F(ScriptPlayerTest, AimTurnsTheLookOntoItsTargetThroughTheLookAxes) {
    target("Sign", {-12, 6, -4});
    ASSERT_TRUE(play("aim Targets/Sign\n")) << failure;
    const Vector3 way = (Vector3{-12, 6, -4} - camera->pivot()->position()).normalized();
    // Both vectors have length 1, so their dot product is the cosine of the angle between them;
    // above cos 1°, about 0.99985, the look is less than one degree off.
    EXPECT_GT(Vector3::dot(camera->pivot()->forward(), way), std::cos(1.0f * 3.14159265f / 180.0f));
    bool found = false;
    EXPECT_EQ(runtime.system<engine::InputSystem>().axis("Mouse X", true, found), 0.0f)
        << "the look axes are let go once it is on target";
}

TEST_F(ScriptPlayerTest, AShotOnTheHudFireButtonLeavesTheLookWhereTheAimPutIt) {
    // The fire button in the screen's bottom right, the pointer resting in its middle: the pointer's move
    // onto the button is a mouse movement, which turns the look unless the aim allowed for it.
    GameObject& hud = makeCanvas("GameplayCanvas");
    GameObject& controls = element("ControllerUI", hud, {0, 0}, {1280, 720});
    GameObject& shooter = element("ShooterController", controls, {0, 0}, {1280, 720});
    // Centred at (560, -280) and 110 wide, the button reaches from 505 to 615 across and from -335
    // to -225 down, inside the canvas's half size of 640 by 360.
    GameObject& fire = element("FireButton", shooter, {560, -280}, {110, 110});
    fire.addComponent<engine::Image>();
    fire.addComponent<engine::Button>();
    // The pointer starts at the screen's middle and a frame is run, so the later move onto the
    // button is a real movement measured from a known place.
    input.setMouse(screen(0, 0), 0u);
    runtime.step(kFrame);
    const Vector3 at{-12, 6, -4};
    target("Sign", at);
    ASSERT_TRUE(play("aim Targets/Sign\nfire 0.5\n")) << failure;
    const Vector3 way = (at - camera->pivot()->position()).normalized();
    // Two degrees are allowed here, one more than for the aim alone, since half a second of firing
    // follows it.
    EXPECT_GT(Vector3::dot(camera->pivot()->forward(), way), std::cos(2.0f * 3.14159265f / 180.0f))
        << "the press turned the look off its target";
}

TEST_F(ScriptPlayerTest, ConditionsReadHeightDistanceAndTheSeat) {
    // With the player at (0, 0, -14) the target is 3 m aside and 10 m up, so the distance is the
    // root of 109, about 10.44 m. That passes the limit of 10.5 and fails the limit of 5.
    target("Roof", {3, 10, -14});
    EXPECT_TRUE(play("expect height Targets/Roof > 9.5\nexpect height Targets/Roof <= 10\n"
                     "expect near Targets/Roof 10.5\nexpect on-foot\n"))
        << failure;
    EXPECT_FALSE(play("expect near Targets/Roof 5\n"));
    EXPECT_NE(failure.find("found 10.44 m away"), std::string::npos) << failure;
    EXPECT_FALSE(play("expect height Targets/Nowhere > 1\n"));
    EXPECT_NE(failure.find("Targets/Nowhere names nothing"), std::string::npos) << failure;

    GameObject& view = GameObject::create("VehicleCamera");
    view.addComponent<engine::Camera>();
    auto& vehicleCamera = view.addComponent<kit::VehicleCamera>();
    // Switching this one component is all that changes between the checks, which shows that an
    // enabled vehicle camera is what makes the player count as driving.
    vehicleCamera.setEnabled(false);
    EXPECT_FALSE(play("expect driving\n"));
    vehicleCamera.setEnabled(true);
    EXPECT_TRUE(play("expect driving\n")) << failure;
    EXPECT_FALSE(play("expect on-foot\n"));
    EXPECT_NE(failure.find("found driving"), std::string::npos) << failure;
}

TEST_F(ScriptPlayerTest, VisibleLooksThroughFadedGroupsAndSpeedReadsTheLastFrame) {
    GameObject& panel = element("Panel", canvas, {0, 0}, {300, 300});
    auto& fade = panel.addComponent<engine::CanvasGroup>();
    // The fade is set on the parent, so the knob's own image is unchanged and "visible" has to
    // look up through its groups. "shown" ignores the fade and passes at alpha 0.
    fade.setAlpha(0.0f);
    element("Knob", panel, {0, 0}, {50, 50}).addComponent<engine::Image>();
    EXPECT_TRUE(play("expect shown Canvas/Panel/Knob\n")) << failure;
    EXPECT_FALSE(play("expect visible Canvas/Panel/Knob\n"));
    EXPECT_NE(failure.find("found shown but faded out"), std::string::npos) << failure;
    fade.setAlpha(0.3f);
    EXPECT_TRUE(play("expect visible Canvas/Panel/Knob\n")) << failure;
    // An inactive parent is reported as hidden, a different reason from being faded out although
    // both fail the same condition.
    panel.setActive(false);
    EXPECT_FALSE(play("expect visible Canvas/Panel/Knob\n"));
    EXPECT_NE(failure.find("found hidden"), std::string::npos) << failure;

    EXPECT_TRUE(play("wait 0.5\nexpect speed < 0.01\n")) << failure;
    // The stick stays pushed until speed passes 1, and is then let go and the player waited for to
    // stop, so the next script finds him at rest.
    EXPECT_TRUE(
        play("axis Vertical 1\nuntil speed > 1 within 2\naxis Vertical 0\nuntil speed < 0.01 within 2\n"))
        << failure;
    EXPECT_FALSE(play("expect speed >= 1\n"));
    EXPECT_NE(failure.find("found speed 0.00 m/s"), std::string::npos) << failure;
}

TEST_F(ScriptPlayerTest, AHelicopterInFlightIsThePlayersVehicleAndAParkedOneIsNot) {
    // 40 m across and 12 m up make the root of 1744, about 41.76 m, so the limit of 41.8 holds
    // only just while distance is measured from the player on foot.
    GameObject& craft = target("Heli", {40, 12, -14});
    auto& heli = craft.addComponent<kex::TarnHeli::HelicopterController>();
    heli.activeControl = false;
    runtime.step(kFrame);
    EXPECT_TRUE(play("expect near Targets/Heli 41.8\nexpect on-foot\n")) << failure;
    heli.activeControl = true;
    // The walker has not moved, so a distance near zero means it is now measured from the
    // helicopter, which is also the target.
    EXPECT_TRUE(play("expect near Targets/Heli 0.01\n")) << failure;
    // Moving the craft shows that its position is read anew and not kept from when control began.
    craft.transform().setPosition({40, 13, -14});
    EXPECT_TRUE(play("wait 0.1\nexpect near Targets/Heli 0.01\n")) << failure;
}

TEST_F(ScriptPlayerTest, FireHoldsTheAttackButtonAndAttackTapsIt) {
    auto& probe = player->addComponent<ButtonProbe>();
    ASSERT_TRUE(play("fire 0.5\n")) << failure;
    // Half a second at 60 frames a second is 30 frames, all one press. Each attack below adds one
    // held frame and one press, which makes 32 and 3.
    EXPECT_EQ(probe.held, 30);
    EXPECT_EQ(probe.presses, 1);
    ASSERT_TRUE(play("attack\nattack\n")) << failure;
    EXPECT_EQ(probe.held, 32);
    EXPECT_EQ(probe.presses, 3);
}

TEST_F(ScriptPlayerTest, KeysAndAxesAreHeldForTheirFramesAndLetGo) {
    // "Fire1" reads the left control key.
    auto& probe = player->addComponent<ButtonProbe>();
    ASSERT_TRUE(play("press LeftControl 0.25\n")) << failure;
    // A quarter of a second is 15 frames. The key held through the next wait adds 30 for a total
    // of 45, and the wait after its release adds none.
    EXPECT_EQ(probe.held, 15);
    ASSERT_TRUE(play("key LeftControl down\nwait 0.5\nkey LeftControl up\nwait 0.5\n")) << failure;
    EXPECT_EQ(probe.held, 45);
    EXPECT_EQ(probe.presses, 2);
    const Vector3 before = player->transform().position();
    // An axis keeps its value over the following lines until it is set again, so this second of
    // walking needs no time of its own on the axis line.
    ASSERT_TRUE(play("axis Vertical 1\nwait 1\naxis Vertical 0\nwait 0.5\n")) << failure;
    const Vector3 moved = player->transform().position();
    EXPECT_GT(moved.z - before.z, 0.5f) << "forward along the look, which faces +z";
    runtime.runFor(0.5f);
    EXPECT_LT(Vector3::distance(player->transform().position(), moved), 0.05f) << "the axis was let go";
}

TEST_F(ScriptPlayerTest, LoggedCountsOnlyLinesFromTheScriptsStartAndUntilWaitsForThem) {
    // Logged before the script starts, so although the capture holds the line, "expect logged"
    // must not count it.
    engine::Log::info("early");
    player->addComponent<LateLogger>();
    EXPECT_FALSE(play("expect logged \"early\"\n"));
    EXPECT_NE(failure.find("found not logged"), std::string::npos) << failure;
    ASSERT_TRUE(play("until logged \"late\" within 1\n")) << failure;
    const std::string lines = printed.str();
    // A printed line carries the time before its line number, hence the end of a bracketed number
    // of seconds in front.
    EXPECT_NE(lines.find("s] line 1: until logged \"late\" within 1"), std::string::npos) << lines;
    EXPECT_FALSE(play("until logged \"never\" within 0.25\n"));
    EXPECT_NE(failure.find("not met within 0.25 s"), std::string::npos) << failure;
}

TEST_F(ScriptPlayerTest, DragMovesThePointerFromTheElementAndAClickOnACoveredOneFails) {
    GameObject& pad = element("Pad", canvas, {-200, 0}, {200, 200});
    pad.addComponent<engine::Image>();
    auto& probe = pad.addComponent<DragProbe>();
    ASSERT_TRUE(play("drag Canvas/Pad 60 -40 0.5\n")) << failure;
    EXPECT_EQ(probe.begun, 1);
    EXPECT_EQ(probe.ended, 1);
    // The script's 60 and -40 are offsets in screen units from the press, so the difference
    // between the last drag position and the press must match both, sign included.
    EXPECT_NEAR(probe.to.x - probe.from.x, 60.0f, 0.01f);
    EXPECT_NEAR(probe.to.y - probe.from.y, -40.0f, 0.01f);
    EXPECT_NEAR(probe.from.x, screen(-200, 0).x, 0.01f) << "pressed at the pad's middle";

    GameObject& under = element("Under", canvas, {200, 0}, {100, 100});
    under.addComponent<engine::Image>();
    // Added after Under at the same place and larger, so it lies on top and takes a click aimed at
    // the middle of Under.
    GameObject& cover = element("Cover", canvas, {200, 0}, {150, 150});
    cover.addComponent<engine::Image>();
    EXPECT_FALSE(play("click Canvas/Under\n"));
    EXPECT_NE(failure.find("the pointer lands on Cover, not on Canvas/Under"), std::string::npos) << failure;
    cover.setActive(false);
    EXPECT_TRUE(play("click Canvas/Under\n")) << failure;
    // An inactive target is refused with a reason of its own, not with the name of whatever lies
    // at its place.
    EXPECT_FALSE(play("click Canvas/Cover\n"));
    EXPECT_NE(failure.find("Canvas/Cover is hidden"), std::string::npos) << failure;
}

TEST_F(ScriptPlayerTest, StarNamesTheFirstShownChild) {
    // Seen from the player at z = -14 the two are 6 m and 7 m away. The limit of 6.1 admits only
    // the first, so the star has to pick one shown child and not the whole group.
    GameObject& first = target("First", {0, 0, -20});
    GameObject& second = target("Second", {0, 0, -21});
    EXPECT_TRUE(play("expect near Targets/* 6.1\n")) << "First, 6 m away: " << failure;
    first.setActive(false);
    EXPECT_FALSE(play("expect near Targets/* 6.1\n")) << "Second is 7 m away";
    EXPECT_TRUE(play("expect near Targets/* 7.1\n")) << failure;
    second.setActive(false);
    // With no shown child left the star fails as a missing target, however wide the distance.
    EXPECT_FALSE(play("expect near Targets/* 100\n"));
    EXPECT_NE(failure.find("Targets/* names nothing"), std::string::npos) << failure;
}

TEST(ScriptPlayerDriveTest, DriveToFollowsTheRoadsRouteThenHeadsStraightForTheTarget) {
    engine::Runtime runtime;
    engine::LogCapture log;
    GameObject& ground = GameObject::create("Ground");
    // The box is 1 m high, so centring it at -0.5 puts the driving surface at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({400, 1, 400});
    // An L of road: north 60 m, then east.
    auto& network = GameObject::create("Roads").addComponent<kit::TrafficNetwork>();
    for (const Vector3& p :
         {Vector3{0, 0, 5}, Vector3{0, 0, 30}, Vector3{0, 0, 60}, Vector3{30, 0, 60}, Vector3{60, 0, 60}}) {
        kit::TrafficWaypoint w;
        w.position = p;
        network.graph.points.push_back(w);
    }
    // Links each waypoint to the next in one direction only; the condition i + 1 < 5 leaves the
    // last of the five without a link.
    for (int i = 0; i + 1 < 5; ++i) {
        network.graph.points[static_cast<std::size_t>(i)].links.push_back(i + 1);
    }
    const kex::test::CarRig car = kex::test::CarRig::build("Saloon");
    auto& control = GameObject::create("GameControl").addComponent<kit::GameControl>();
    // Makes the car the vehicle the player drives, which drive-to needs.
    control.vehicle = car.ai;
    GameObject& goal = GameObject::create("Goal");
    // 2 m east and 3 m north of the last waypoint, so the end of the drive has to leave the road.
    goal.transform().setPosition({62, 0, 63});
    runtime.runFor(0.5f);

    const kex::script::Parsed parsed = kex::script::parse("drive-to Goal within 90\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    std::ostringstream printed;
    std::stringstream trace;
    kex::ScriptPlayer runner(runtime, 1.0f / 60.0f, log, printed);
    runner.setTrace(&trace);
    ASSERT_TRUE(runner.run(parsed.commands)) << runner.failure();
    const Vector3 at = car.root->transform().position();
    EXPECT_LE(std::hypot(at.x - 62.0f, at.z - 63.0f), 4.0f);
    // By the corner, not across the open ground the straight line crosses.
    float nearestCorner = std::numeric_limits<float>::max();
    std::string row;
    // Drops the heading row, so the loop sees only rows that begin with numbers.
    std::getline(trace, row);
    while (std::getline(trace, row)) {
        float t = 0, x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%f,%f,%f,%f", &t, &x, &y, &z), 4) << row;
        // Keeps the closest approach to the road's corner at (0, 60). A straight line from the
        // origin to the goal passes about 42 m from it, so coming within 8 m shows that the road
        // was followed.
        nearestCorner = std::min(nearestCorner, std::hypot(x, z - 60.0f));
        EXPECT_NE(row.find(",Saloon,running,"), std::string::npos) << row;
    }
    EXPECT_LT(nearestCorner, 8.0f);
    bool found = false;
    EXPECT_EQ(runtime.system<engine::InputSystem>().axis("Vertical", true, found), 0.0f);

    // The control still points at the car, but with this status the player no longer counts as its
    // driver, so the same commands fail.
    car.ai->status = kit::VehicleStatus::EmptyOn;
    kex::ScriptPlayer again(runtime, 1.0f / 60.0f, log, printed);
    EXPECT_FALSE(again.run(parsed.commands));
    EXPECT_NE(again.failure().find("the player drives no vehicle"), std::string::npos) << again.failure();
}

TEST(ScriptPlayerDriveTest, ADriveToATargetRemovedOnTheWayEndsThere) {
    engine::Runtime runtime;
    engine::LogCapture log;
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({400, 1, 400});
    const kex::test::CarRig car = kex::test::CarRig::build("Saloon");
    auto& control = GameObject::create("GameControl").addComponent<kit::GameControl>();
    control.vehicle = car.ai;
    GameObject& goal = GameObject::create("Goal");
    goal.transform().setPosition({0, 0, 80});
    runtime.runFor(0.5f);
    // Added after the world has settled, so its second runs during the drive and not before it.
    goal.addComponent<RemovedSoon>();

    const kex::script::Parsed parsed = kex::script::parse("drive-to Goal within 30\nwait 0.5\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    std::ostringstream printed;
    kex::ScriptPlayer runner(runtime, 1.0f / 60.0f, log, printed);
    // Losing the target ends the drive without failing, so the wait on the second line still runs.
    ASSERT_TRUE(runner.run(parsed.commands)) << runner.failure();
    EXPECT_EQ(GameObject::find("Goal"), nullptr);
    EXPECT_GT(car.root->transform().position().z, 1.0f) << "it drove until the target went";
    // Half the way to the goal at z = 80: a car that went on driving for the full time would be
    // beyond it.
    EXPECT_LT(car.root->transform().position().z, 40.0f) << "and stopped driving then";
    bool found = false;
    EXPECT_EQ(runtime.system<engine::InputSystem>().axis("Vertical", true, found), 0.0f);
}

TEST(ScriptPlayerDriveTest, ACarHeldUpAgainstAWallBacksOffInsteadOfPushingOn) {
    engine::Runtime runtime;
    engine::LogCapture log;
    GameObject& ground = GameObject::create("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({400, 1, 400});
    GameObject& wall = GameObject::create("Wall");
    // With a depth of 1 m the near face is at z = 11.5, and the wall is 40 m wide and 3 m high
    // between the car and the goal.
    wall.transform().setPosition({0, 1.5f, 12});
    wall.addComponent<engine::BoxCollider>().setSize({40, 3, 1});
    const kex::test::CarRig car = kex::test::CarRig::build("Saloon");
    auto& control = GameObject::create("GameControl").addComponent<kit::GameControl>();
    control.vehicle = car.ai;
    GameObject& goal = GameObject::create("Goal");
    goal.transform().setPosition({0, 0, 40});
    runtime.runFor(0.5f);

    const kex::script::Parsed parsed = kex::script::parse("drive-to Goal within 12\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    std::ostringstream printed;
    std::stringstream trace;
    kex::ScriptPlayer runner(runtime, 1.0f / 60.0f, log, printed);
    runner.setTrace(&trace);
    EXPECT_FALSE(runner.run(parsed.commands)) << "the wall is in the way all along";
    // Lower than any position in the trace, so the first row sets it.
    float furthest = -1e9f;
    float backedOff = 0.0f;
    std::string row;
    std::getline(trace, row);
    while (std::getline(trace, row)) {
        float t = 0, x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%f,%f,%f,%f", &t, &x, &y, &z), 4) << row;
        furthest = std::max(furthest, z);
        // The largest distance the car has fallen back from its furthest point so far. For z
        // values of 8, 9 and 7.5 the furthest is 9 and this ends at 1.5; furthest is updated
        // first, so the difference is never negative.
        backedOff = std::max(backedOff, furthest - z);
    }
    EXPECT_GT(furthest, 5.0f) << "it drove up to the wall";
    EXPECT_GT(backedOff, 1.0f) << "and backed away from it rather than pressing on";
}

} // namespace
