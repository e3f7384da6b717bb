/*
 * Puts a player beside a car, tank, bike or helicopter and runs the whole enter, sit and leave
 * sequence of DriveVehicle with physics and animation. A test builds a vehicle through the
 * fixture, presses F or sets the touch flag, and polls frame by frame until a step is reached,
 * checking vehicle status, cameras, sounds, door and parent on the way. The vehicle's tagged
 * handle box has to overlap the player before entry can begin, so positions matter.
 * GameControl::driving and CustomGameManager::Instance are static and must be reset. The last two
 * tests need no player: one covers the request rules, the other the animation graph.
 */
#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/custom_game_manager.hpp"
#include "game/player_graph.hpp"
#include "missions/hazards.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/animator_controller.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/car_rig.hpp"
#include "support/physics_scene.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/drive_vehicle.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kex::BikeComponents;
using kex::CarComponents;
using kex::DriveVehicle;
using kex::PlayerBikeStatus;
using kex::PlayerCarStatus;
using kit::VehicleStatus;

// 50 steps a second; the default limit of 20 s in runUntil is therefore about 1000 steps.
constexpr float kFrame = 0.02f;

// The position is set after parenting, so it is an offset from the vehicle and follows wherever
// the vehicle is placed.
GameObject& childOf(GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.transform().setLocalPosition(local);
    return go;
}

/// The vehicle's parts under the names the vehicle models use: a trigger box at the driver's door,
/// the hinged door, the seat and the AI driver.
struct VehicleParts {
    // None of these are owned. The door stays null for a bike.
    GameObject* handle{nullptr};
    GameObject* door{nullptr};
    GameObject* seat{nullptr};
    GameObject* driver{nullptr};
};

VehicleParts addParts(GameObject& root, bool withDoor) {
    VehicleParts p;
    p.handle = &childOf(root, "HandleTrigger", {-1.3f, -0.5f, 0.3f});
    // The tag marks this box as a vehicle handle for DriveVehicle, so it uses the class's own
    // constant.
    p.handle->setTag(std::string(DriveVehicle::kHandleTriggerTag));
    auto& box = p.handle->addComponent<BoxCollider>();
    box.setIsTrigger(true);
    box.setSize({1.2f, 2.0f, 1.2f});
    if (withDoor) {
        p.door = &childOf(root, "Door", {-0.9f, 0.1f, 0.9f});
    }
    p.seat = &childOf(root, "SitPoint", {-0.4f, -0.2f, 0.0f});
    p.driver = &childOf(root, "Driver", {-0.4f, -0.2f, 0.0f});
    // The driver has a voice but no lines, so being thrown out makes no sound of its own.
    p.driver->addComponent<AudioSource>();
    return p;
}

/// Counts how often a source was started: a start puts its clip back to the beginning.
struct SoundWatch {
    AudioSource* source{nullptr};
    int plays{0};
    float last{0.0f};
    bool wasPlaying{false};
    /// True when it started since the last poll.
    bool poll() {
        const bool playing = source->clipPlaying();
        // A sound that was restarted while already playing never shows a silent poll, so a
        // playback time that jumps back also counts: 0.40 s at the last poll and 0.02 s now is a
        // new start. This works only when polled every frame.
        const bool started = playing && (!wasPlaying || source->time() < last);
        plays += started ? 1 : 0;
        wasPlaying = playing;
        last = source->time();
        return started;
    }
};

/// Counts the trigger exits the player is told of.
class ExitProbe : public Behaviour {
    ENGINE_COMPONENT(ExitProbe)
  public:
    // Tags of the colliders left, in the order the exits arrived.
    std::vector<std::string> exits;
    void onTriggerExit(Collider& other) override { exits.push_back(other.tag()); }
};

class DriveVehicleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flag is static and could still be set by an earlier test; in touch mode that would
        // start an entry at once.
        kit::GameControl::driving = false;
        kex::test::addGroundPlane();
        GameObject& managerObject = GameObject::create("traffic");
        traffic = &managerObject.addComponent<kex::AIContoller>();
        GameObject& vehicleCam = GameObject::create("VehicleCamera");
        vehicleCamera = &vehicleCam.addComponent<kit::VehicleCamera>();
        // The walking camera starts on and the vehicle camera off, so that the hand-over and the
        // return can both be seen.
        vehicleCamera->setEnabled(false);
        traffic->vehicleCamera.set(&vehicleCam);
        GameObject& footCam = GameObject::create("Main Camera");
        footCamera = &footCam.addComponent<kit::ThirdPersonCamera>();
        traffic->playerCamera.set(&footCam);
        control = &GameObject::create("GameControl").addComponent<kit::GameControl>();
        prompt = &GameObject::create("GetInPrompt");
        prompt->setActive(false);
        control->getInPrompt.set(prompt);

        player = &GameObject::create("Player");
        player->setTag("Player");
        // With a vehicle at the origin the handle box spans x from -1.9 to -0.7, and the player's
        // capsule, 0.3 m in radius, reaches from -2.3 to -1.7. They overlap by 0.2 m, so the
        // player stands at the door without walking. Moving either one can break that contact.
        player->transform().setPosition({-2.0f, 0.0f, 0.3f});
        auto& capsule = player->addComponent<CapsuleCollider>();
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        capsule.setCenter({0, 0.9f, 0});
        body = &player->addComponent<Rigidbody>();
        body->setMass(70.0f);
        // Keeps physics from tipping the capsule over while the player stands about.
        body->setFreezeRotation(true);
        animator = &player->addComponent<Animator>();
        // The game's own player graph, because the tests read its status parameters and wait for
        // its states to play out.
        animator->setController(kex::playerGraph());
        input = &player->addComponent<kit::ThirdPersonInput>();
        controller = &player->addComponent<kit::ThirdPersonController>();
        music = &player->addComponent<AudioSource>();
        drive = &player->addComponent<DriveVehicle>();
        drive->characterComponents.myRigidbody = body;
        drive->characterComponents.myCollider = &capsule;
        drive->characterComponents.myThirdPerson_Controller = input;
        drive->characterComponents.myThirdPerson_vController = controller;
        drive->myAudiosource = music;
        // A minute long, so neither clip runs out before a test checks that it is still playing.
        drive->drivingMusic = AudioClip::create("driving", 60.0f);
        drive->WalkingMusic = AudioClip::create("walking", 60.0f);
        // Lets the components start and the first trigger contacts settle before a test acts.
        frames(2);
    }

    /// A saloon a metre and a half to the player's right, its door sounds on sources of their own.
    CarComponents& addCar(const std::string& name = "saloon", bool weapon = false) {
        // The car begins as AI traffic, so the change to Player on sitting down is visible.
        kex::test::CarRig rig = kex::test::CarRig::build(name, {0, 0.9f, 0}, 0.0f, VehicleStatus::AI);
        auto& car = rig.root->addComponent<CarComponents>();
        const VehicleParts parts = addParts(*rig.root, true);
        car.handleTrigger.set(parts.handle);
        car.door.set(parts.door);
        car.sitPoint.set(parts.seat);
        car.driver.set(parts.driver);
        // This flag alone turns the car into the tank of the pad test.
        car.isWeaponaryVehicle = weapon;
        // Recognisable numbers that the vehicle camera must show after taking over.
        car.cameraViewSetting.distance = 7.5f;
        car.cameraViewSetting.height = 2.25f;
        car.cameraViewSetting.Angle = 12.0f;
        for (const char* sound : {"OpenDoorSound", "CloseDoorSound"}) {
            GameObject& s = childOf(*rig.root, sound, {});
            // Thirty seconds outlast the sequence, so a change in playback comes from a new start
            // and not from the clip ending.
            s.addComponent<AudioSource>().setClip(AudioClip::create(sound, 30.0f));
            (std::string(sound) == "OpenDoorSound" ? rig.controller->openDoorSound
                                                   : rig.controller->closeDoorSound)
                .set(&s);
        }
        // Both members follow the latest car built. A bike replaces only ai, and a helicopter
        // replaces neither.
        ai = rig.ai;
        carController = rig.controller;
        return car;
    }

    /// A bike: no door, and no physics of its own (it stands where it is put).
    BikeComponents& addBike() {
        GameObject& root = GameObject::create("bike");
        root.transform().setPosition({0, 0.9f, 0});
        // Kinematic, so the bike does not fall or get pushed while the player climbs on.
        root.addComponent<Rigidbody>().setIsKinematic(true);
        ai = &root.addComponent<kit::AIVehicle>();
        auto& bike = root.addComponent<BikeComponents>();
        const VehicleParts parts = addParts(root, false);
        bike.handleTrigger.set(parts.handle);
        bike.sitPoint.set(parts.seat);
        bike.driver.set(parts.driver);
        return bike;
    }

    /// An arcade helicopter with the car's parts; the flight controller on its body below the root.
    CarComponents& addHelicopter() {
        GameObject& root = GameObject::create("heli");
        root.transform().setPosition({0, 0.9f, 0});
        root.addComponent<Rigidbody>().setIsKinematic(true);
        auto& car = root.addComponent<CarComponents>();
        const VehicleParts parts = addParts(root, true);
        car.handleTrigger.set(parts.handle);
        car.door.set(parts.door);
        car.sitPoint.set(parts.seat);
        // The AI driver made by addParts is not handed to the car component, so there is nobody to
        // throw out of the helicopter.
        GameObject& bodyObject = childOf(root, "Body", {});
        heli = &bodyObject.addComponent<kex::TarnHeli::HelicopterController>();
        // Off at first, so that control being switched on in the seat is a change the test can
        // see.
        heli->activeControl = false;
        return car;
    }

    void frames(int n) { runtime.runFrames(n, kFrame); }
    InputSystem& keys() { return runtime.system<InputSystem>(); }
    [[nodiscard]] float status(const char* parameter) { return animator->getFloat(parameter); }
    // True while none of the four entry flags is set. A flag stays up from the start of entry
    // until the vehicle is left, so this also marks the end of an exit.
    [[nodiscard]] bool onFoot() const {
        return !drive->gettingOnCar && !drive->gettingOnBike && !drive->gettingOnHeli &&
               !drive->gettingOnTank;
    }
    /// Runs frames until done() or the limit; true when done() came.
    bool runUntil(const std::function<bool()>& done, float seconds = 20.0f) {
        // The condition is asked after each step, so a frame passes even when it already holds. It
        // is called once per frame, which is why tests place their per-frame checks and recordings
        // inside it.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            runtime.step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // Undoes the checklist of entry: parent, kinematic body, collider, input lock, controller and
    // cameras must all be back as they were. Shared by the normal exits and by the case where the
    // vehicle's data disappears midway.
    void expectOnFootRestored() {
        EXPECT_TRUE(onFoot());
        EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Idle);
        EXPECT_EQ(drive->playerBikeStatus, PlayerBikeStatus::Idle);
        EXPECT_EQ(player->transform().parent(), nullptr);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(drive->characterComponents.myCollider->enabled());
        EXPECT_FALSE(input->inputLocked);
        EXPECT_TRUE(controller->enabled());
        const Vector3 up = player->transform().up();
        EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "upright";
        EXPECT_TRUE(footCamera->enabled());
        EXPECT_FALSE(vehicleCamera->enabled());
    }

    Runtime runtime;
    kex::AIContoller* traffic{nullptr};
    kit::VehicleCamera* vehicleCamera{nullptr};
    kit::ThirdPersonCamera* footCamera{nullptr};
    kit::GameControl* control{nullptr};
    GameObject* prompt{nullptr};
    GameObject* player{nullptr};
    Rigidbody* body{nullptr};
    Animator* animator{nullptr};
    kit::ThirdPersonInput* input{nullptr};
    kit::ThirdPersonController* controller{nullptr};
    AudioSource* music{nullptr};
    DriveVehicle* drive{nullptr};
    kit::AIVehicle* ai{nullptr};
    kit::CarController* carController{nullptr};
    kex::TarnHeli::HelicopterController* heli{nullptr};
};

TEST_F(DriveVehicleTest, CarEntryAndExitRunEveryStepInOrder) {
    CarComponents& car = addCar();
    Transform& door = car.door.get()->transform();
    SoundWatch open{carController->openDoorSound.get()->getComponent<AudioSource>()};
    SoundWatch close{carController->closeDoorSound.get()->getComponent<AudioSource>()};

    ASSERT_TRUE(runUntil([&] { return prompt->activeSelf(); }, 2.0f)) << "the handle offers the prompt";
    // F is released as soon as entry begins; kept down, it would also ask to leave once the player
    // is seated.
    keys().pressKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return drive->gettingOnCar; }, 1.0f));
    keys().releaseKey(KeyCode::F);
    EXPECT_FALSE(prompt->activeSelf()) << "the prompt goes once entry starts";
    EXPECT_TRUE(music->clipPlaying());
    EXPECT_EQ(music->clip(), drive->drivingMusic);

    std::vector<int> steps;
    float widestDoor = 0.0f;
    std::vector<std::string> events;
    // Runs once per frame during entry and again during exit, adding to the same records, so the
    // later expectations cover the whole trip.
    auto watch = [&] {
        const int s = static_cast<int>(status("CarStatus"));
        // Notes only changes and skips the zeros before the first step: 0, 0, 1, 1, 2 becomes 1,
        // 2.
        if ((steps.empty() && s != 0) || (!steps.empty() && steps.back() != s)) {
            steps.push_back(s);
        }
        // Keeps the widest angle seen, since the door is shut again by the time the check is made.
        widestDoor = std::max(widestDoor, Quaternion::angle(door.localRotation(), Quaternion::identity()));
        // The step is read after the frame, so a sound started on leaving a step carries the
        // number of the next one. The last close comes with step 0 because the sequence is already
        // idle by then.
        const auto step = static_cast<int>(drive->playerCarStatus);
        if (open.poll()) {
            events.push_back("open@" + std::to_string(step));
        }
        if (close.poll()) {
            events.push_back("close@" + std::to_string(step));
        }
        // The seat's own frames write the status, from the first after sitting down.
        if (ai->status == VehicleStatus::Player) {
            EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit) << "Player only while seated";
        }
    };
    // Seated here means that the Sit step is reached and its animation has played through once.
    ASSERT_TRUE(runUntil([&] {
        watch();
        return drive->playerCarStatus == PlayerCarStatus::Sit &&
               animator->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
    }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ai->status, VehicleStatus::Player);
    EXPECT_NEAR(widestDoor, 45.0f, 0.5f) << "the door opens to 45 degrees";
    EXPECT_NEAR(Quaternion::angle(door.localRotation(), Quaternion::identity()), 0.0f, 0.5f) << "and shuts";
    EXPECT_EQ(player->transform().parent(), &car.sitPoint.get()->transform());
    // The vehicle camera has taken over with the car's settings.
    EXPECT_FALSE(footCamera->enabled());
    EXPECT_TRUE(vehicleCamera->enabled());
    EXPECT_EQ(vehicleCamera->target.get(), &car.transform());
    EXPECT_EQ(vehicleCamera->viewKind, kit::VehicleCamera::ViewKind::car);
    EXPECT_FLOAT_EQ(vehicleCamera->distance, 7.5f);
    EXPECT_FLOAT_EQ(vehicleCamera->height, 2.25f);
    EXPECT_FLOAT_EQ(vehicleCamera->Angle, 12.0f);
    // The game control is now pointed at the car being driven.
    EXPECT_EQ(control->vehicle.get(), ai);
    EXPECT_FALSE(car.driving) << "the AI driver was thrown out";
    // 0.6 s in the seat with no key down must not start an exit.
    frames(30);
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit) << "no exit without a request";

    keys().pressKey(KeyCode::F);
    // A press lasting a single frame is enough to ask for the exit.
    frames(1);
    keys().releaseKey(KeyCode::F);
    EXPECT_EQ(ai->status, VehicleStatus::EmptyOn);
    ASSERT_TRUE(runUntil([&] {
        watch();
        EXPECT_NE(ai->status, VehicleStatus::Player) << "EmptyOn from the exit on";
        return onFoot();
    }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(events, (std::vector<std::string>{"open@1", "close@4", "open@5", "close@0"}))
        << "open on reaching OpenDoor and at the start of OutCar; close on leaving RollDoor and at the "
           "end of CloseDoor";
    expectOnFootRestored();
    // The player is put down at the handle, the same place where entry began.
    kex::test::expectNear(player->transform().position(), car.handleTrigger.get()->transform().position(),
                          1e-3f);
    EXPECT_FALSE(animator->getBool("DriveCar"));
}

TEST_F(DriveVehicleTest, HoldingFThroughEntryLeavesOnceSeated) {
    addCar();
    keys().pressKey(KeyCode::F);
    bool sat = false;
    ASSERT_TRUE(runUntil([&] {
        // Remembered, because the step has already moved past Sit when the wait ends; without it a
        // sequence that skipped the seat would go unnoticed.
        sat = sat || drive->playerCarStatus == PlayerCarStatus::Sit;
        return drive->playerCarStatus == PlayerCarStatus::OutCar;
    }));
    EXPECT_TRUE(sat);
    EXPECT_TRUE(runUntil([&] { return onFoot(); }));
    keys().releaseKey(KeyCode::F);
}

TEST_F(DriveVehicleTest, TouchModeFollowsTheDrivingFlag) {
    addCar();
    // From here the key is ignored for entry and GameControl::driving decides both ways.
    control->controlMode = kit::GameControl::ControlMode::touch;
    keys().pressKey(KeyCode::F);
    frames(20);
    EXPECT_TRUE(onFoot()) << "F does nothing in touch mode";
    keys().releaseKey(KeyCode::F);
    kit::GameControl::driving = true;
    // The first physics step with the flag chooses the car; the sequence runs from the next frame.
    runtime.step(kFrame);
    EXPECT_TRUE(drive->gettingOnCar);
    ASSERT_TRUE(runUntil([&] {
        return drive->playerCarStatus == PlayerCarStatus::Sit &&
               animator->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
    }));
    // 0.4 s with the flag still set; only clearing it asks for the exit.
    frames(20);
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit) << "the flag still set: stays seated";
    kit::GameControl::driving = false;
    runtime.step(kFrame);
    EXPECT_EQ(drive->playerCarStatus, PlayerCarStatus::OutCar) << "the first frame after the flag clears";
    EXPECT_TRUE(runUntil([&] { return onFoot(); }));
}

TEST_F(DriveVehicleTest, BikeHasNoDoorSoundsAndTheCarView) {
    BikeComponents& bike = addBike();
    keys().pressKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return drive->gettingOnBike; }, 1.0f));
    keys().releaseKey(KeyCode::F);
    std::vector<int> steps;
    ASSERT_TRUE(runUntil([&] {
        const int s = static_cast<int>(status("BikeStatus"));
        if ((steps.empty() && s != 0) || (!steps.empty() && steps.back() != s)) {
            steps.push_back(s);
        }
        // The bike's seat is its second step, against the car's fourth, since there is no door to
        // open or close.
        return drive->playerBikeStatus == PlayerBikeStatus::Sit &&
               animator->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
    }));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(ai->status, VehicleStatus::Player);
    EXPECT_EQ(vehicleCamera->viewKind, kit::VehicleCamera::ViewKind::car);
    EXPECT_EQ(vehicleCamera->target.get(), &bike.transform());
    EXPECT_FALSE(bike.driving);
    keys().pressKey(KeyCode::F);
    frames(1);
    keys().releaseKey(KeyCode::F);
    EXPECT_EQ(ai->status, VehicleStatus::EmptyOn);
    // Leaving is the bike's third and last step, and it is written within the frame of the key
    // press.
    EXPECT_FLOAT_EQ(status("BikeStatus"), 3.0f);
    ASSERT_TRUE(runUntil([&] { return onFoot(); }));
    expectOnFootRestored();
    EXPECT_FALSE(animator->getBool("DriveBike"));
}

TEST_F(DriveVehicleTest, HelicopterWritesNoStatusAndHandsOverControl) {
    CarComponents& car = addHelicopter();
    Transform& door = car.door.get()->transform();
    keys().pressKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return drive->gettingOnHeli; }, 1.0f));
    keys().releaseKey(KeyCode::F);
    float widestDoor = 0.0f;
    // Holds the step from the previous poll. In the frame where a step changes, activeControl
    // still shows what the old step left, so the comparison waits for a frame that began and ended
    // in the same step.
    PlayerCarStatus before = drive->playerCarStatus;
    ASSERT_TRUE(runUntil([&] {
        widestDoor = std::max(widestDoor, Quaternion::angle(door.localRotation(), Quaternion::identity()));
        // The step's own frames switch it: compare once a frame of the step has run.
        if (before == drive->playerCarStatus) {
            EXPECT_EQ(heli->activeControl, before == PlayerCarStatus::Sit);
        }
        before = drive->playerCarStatus;
        return drive->playerCarStatus == PlayerCarStatus::Sit &&
               animator->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
    }));
    // The helicopter's door swings much wider than the 45 degrees of a car's.
    EXPECT_NEAR(widestDoor, 150.0f, 0.5f);
    // Four is the seated step here too, written to the helicopter's parameter while the car's
    // stays at zero.
    EXPECT_FLOAT_EQ(status("HeliStatus"), 4.0f);
    EXPECT_FLOAT_EQ(status("CarStatus"), 0.0f) << "the helicopter has its own parameter";
    EXPECT_EQ(vehicleCamera->viewKind, kit::VehicleCamera::ViewKind::helicopter);
    EXPECT_TRUE(heli->activeControl);
    keys().pressKey(KeyCode::F);
    frames(1);
    keys().releaseKey(KeyCode::F);
    bool sawCloseDoor = false;
    before = drive->playerCarStatus;
    ASSERT_TRUE(runUntil([&] {
        const bool again = before == drive->playerCarStatus;
        before = drive->playerCarStatus;
        if (again && drive->playerCarStatus == PlayerCarStatus::CloseDoor) {
            // Proves that the check inside really ran; a CloseDoor that lasted a single frame
            // would otherwise pass untested.
            sawCloseDoor = true;
            EXPECT_FALSE(heli->activeControl) << "off from CloseDoor on";
        }
        return onFoot();
    }));
    EXPECT_TRUE(sawCloseDoor);
    EXPECT_FALSE(heli->activeControl);
    expectOnFootRestored();
}

TEST_F(DriveVehicleTest, TankPadFollowsTheVehicleKind) {
    // The controller's own wake reads the profile; here only its pad switch is used.
    GameObject& managerObject = GameObject::create("game");
    managerObject.setActive(false);
    auto& game = managerObject.addComponent<kex::CustomGameManager>();
    // Set by hand because the inactive object never wakes to register itself.
    kex::CustomGameManager::Instance = &game;
    GameObject& pad = GameObject::create("TankTouchPad");
    GameObject& fire = GameObject::create("TankShootButton");
    game.setTankControls(&pad, &fire);

    struct Case {
        const char* vehicle;
        bool padBefore;
        bool padAfter;
        const char* why;
    };
    // The two helicopter rows start from opposite states and must keep them, which separates
    // leaving the controls alone from setting them to a fixed value.
    const Case cases[] = {
        {"tank", false, true, "a weapon-carrying car shows the pad and fire button"},
        {"car", true, false, "an ordinary car hides them"},
        {"bike", true, false, "a bike hides them"},
        {"heli", true, true, "a helicopter leaves them shown"},
        {"heli", false, false, "a helicopter leaves them hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        pad.setActive(c.padBefore);
        fire.setActive(c.padBefore);
        GameObject* vehicle = nullptr;
        const std::string kind = c.vehicle;
        if (kind == "tank" || kind == "car") {
            vehicle = &addCar(kind, kind == "tank").gameObject();
        } else if (kind == "bike") {
            vehicle = &addBike().gameObject();
        } else {
            vehicle = &addHelicopter().gameObject();
        }
        // The last exit left the player at the handle, so each row starts again from the usual
        // spot, and two frames let the new handle's contact register.
        player->transform().setPosition({-2.0f, 0.0f, 0.3f});
        frames(2);
        keys().pressKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return !onFoot(); }, 1.0f));
        keys().releaseKey(KeyCode::F);
        // Read at the very start of entry: the controls switch when the vehicle is chosen, not
        // when the player sits.
        EXPECT_EQ(pad.activeSelf(), c.padAfter);
        EXPECT_EQ(fire.activeSelf(), c.padAfter);
        if (kind == "tank") {
            EXPECT_TRUE(drive->gettingOnCar) << "tanks take the car sequence";
            EXPECT_FALSE(drive->gettingOnTank);
        }
        ASSERT_TRUE(runUntil([&] {
            return drive->playerCarStatus == PlayerCarStatus::Sit ||
                   drive->playerBikeStatus == PlayerBikeStatus::Sit;
        }));
        // 1.2 s in the seat before the exit is asked for.
        frames(60);
        keys().pressKey(KeyCode::F);
        frames(1);
        keys().releaseKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return onFoot(); }));
        // Every row builds its vehicle at the same place, so the old one has to go or two handles
        // would overlap the player.
        Object::destroy(*vehicle);
        frames(2);
    }
    // The instance is static and would otherwise point at an object that ends with this test's
    // runtime.
    kex::CustomGameManager::Instance = nullptr;
}

TEST_F(DriveVehicleTest, EnteringInsideWaterReportsNoExitAndKeepsTheMusic) {
    // The game's water hazard fails the mission on leaving the "water" trigger; the probe sees what it
    // would be told.
    player->addComponent<kex::waterDamage>();
    auto& probe = player->addComponent<ExitProbe>();
    // The box reaches from x = -12 to 8 and z = -10 to 10, so the player stays inside it all the
    // way from the door to the seat. An exit could only come from the collider being switched off.
    GameObject& water = kex::test::addStaticBox("Water_Harbour", {-2.0f, 0.0f, 0.0f}, {20, 4, 20});
    water.setTag("water");
    water.getComponent<BoxCollider>()->setIsTrigger(true);
    addCar();
    // Time for the water contact to begin; without a contact there would be no exit to miss.
    frames(5);
    keys().pressKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return drive->gettingOnCar; }, 1.0f));
    keys().releaseKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return drive->playerCarStatus == PlayerCarStatus::Sit; }));
    frames(30);
    EXPECT_TRUE(probe.exits.empty()) << "switching the collider off ends contacts without an exit";
    // Nothing else has taken over the player's audio source since entry began.
    EXPECT_EQ(music->clip(), drive->drivingMusic);
    EXPECT_TRUE(music->clipPlaying());
}

TEST_F(DriveVehicleTest, ApproachEndsOnTheHandleWhateverTheQuaternionSign) {
    // Helicopters standing far from the origin, where a position read back through the seat's frame
    // loses its last bits, with their handles' rotations stored negated: every approach ends.
    struct Case {
        Vector3 at;
        float yawDeg;
    };
    const Case cases[] = {{{2500.3f, 0.9f, -1800.7f}, 33.0f},   {{-1234.567f, 0.9f, 987.654f}, 71.0f},
                          {{3071.1f, 0.9f, 45.9f}, 129.0f},     {{-777.77f, 0.9f, -2999.3f}, 251.0f},
                          {{1500.05f, 0.9f, 1500.05f}, 307.0f}, {{-4096.3f, 0.9f, 2048.7f}, 12.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yawDeg);
        GameObject& root = GameObject::create("far heli");
        root.transform().setPosition(c.at);
        root.transform().setRotation(Quaternion::euler(0, c.yawDeg, 0));
        auto& car = root.addComponent<CarComponents>();
        const VehicleParts parts = addParts(root, true);
        car.handleTrigger.set(parts.handle);
        car.door.set(parts.door);
        car.sitPoint.set(parts.seat);
        childOf(root, "Body", {}).addComponent<kex::TarnHeli::HelicopterController>();
        Transform& handle = parts.handle->transform();
        const Quaternion q = handle.localRotation();
        // A quaternion and its negation describe the same rotation. An arrival check that compares
        // components, or wants a dot product near +1, would see the two as opposite and never
        // finish turning.
        handle.setLocalRotation({-q.x, -q.y, -q.z, -q.w});
        // The offset is about 0.67 m long, roughly 0.22 s at 3 m/s, and the turn of 170 degrees
        // takes about 0.68 s at 250 degrees/s. Both fit inside the one-second limit below.
        player->transform().setPosition(handle.position() + Vector3{-0.5f, -0.2f, 0.4f});
        player->transform().setRotation(Quaternion::euler(0, c.yawDeg + 170.0f, 0));
        frames(2);
        keys().pressKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return drive->gettingOnHeli; }, 1.0f));
        keys().releaseKey(KeyCode::F);
        // Under a metre at 3 m/s and under 180 degrees at 250 degrees/s: well within a second.
        EXPECT_TRUE(runUntil([&] { return drive->playerCarStatus == PlayerCarStatus::OpenDoor; }, 1.0f))
            << "no character waits at a door for ever";
        // Out again, and the helicopter goes, so the next case starts on foot.
        keys().pressKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return drive->playerCarStatus == PlayerCarStatus::OutCar; }));
        keys().releaseKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return onFoot(); }));
        Object::destroy(root);
        frames(2);
    }
}

TEST_F(DriveVehicleTest, UnenterableVehiclesWarnOnceAndAreNeverEntered) {
    struct Case {
        // Also the end of the expected warning, so the text has to match the log word for word.
        const char* missing;
        std::function<void(CarComponents&)> damage;
    };
    const Case cases[] = {
        {"seat", [](CarComponents& c) { c.sitPoint.set(nullptr); }},
        {"door", [](CarComponents& c) { c.door.set(nullptr); }},
        {"AIVehicle",
         [](CarComponents& c) { Object::destroy(*c.gameObject().getComponent<kit::AIVehicle>()); }},
        {"car controller",
         [](CarComponents& c) { Object::destroy(*c.gameObject().getComponent<kit::CarController>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        LogCapture log;
        CarComponents& car = addCar("broken");
        c.damage(car);
        // Two frames let a destroyed component really go and the handle contact begin before F is
        // pressed.
        frames(2);
        keys().pressKey(KeyCode::F);
        // F stays down for 0.8 s at the handle, so a warning given on each attempt would be
        // counted many times.
        frames(40);
        keys().releaseKey(KeyCode::F);
        EXPECT_TRUE(onFoot());
        EXPECT_EQ(
            log.count("DriveVehicle: \"broken\" cannot be entered: it has no " + std::string(c.missing)), 1);
        // A vehicle that cannot be entered does not offer the prompt either.
        EXPECT_FALSE(prompt->activeSelf());
        Object::destroy(car.gameObject());
        frames(2);
    }
    // A helicopter whose root carries no CarComponents.
    LogCapture log;
    GameObject& root = GameObject::create("bare heli");
    root.transform().setPosition({0, 0.9f, 0});
    root.addComponent<Rigidbody>().setIsKinematic(true);
    // The tagged handle is there and can be touched, but no component links it to a seat or door.
    addParts(root, true);
    childOf(root, "Body", {}).addComponent<kex::TarnHeli::HelicopterController>();
    keys().pressKey(KeyCode::F);
    frames(40);
    keys().releaseKey(KeyCode::F);
    EXPECT_TRUE(onFoot());
    EXPECT_EQ(log.count("DriveVehicle: \"bare heli\" cannot be entered: it has no CarComponents"), 1);
}

TEST_F(DriveVehicleTest, NoTrafficManagerSkipsTheCameras) {
    addCar();
    Object::destroy(traffic->gameObject());
    frames(1);
    LogCapture log;
    // Held throughout, so a single press carries the player in and out again with no manager at
    // either end.
    keys().pressKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return drive->playerCarStatus == PlayerCarStatus::OutCar; }));
    keys().releaseKey(KeyCode::F);
    ASSERT_TRUE(runUntil([&] { return onFoot(); }));
    EXPECT_TRUE(footCamera->enabled()) << "left as it was";
    EXPECT_FALSE(vehicleCamera->enabled());
    // Cameras are due to change on entry and again on exit, yet the warning comes once for the
    // whole trip.
    EXPECT_EQ(log.count("DriveVehicle: no traffic manager; the cameras are left as they are"), 1);
}

TEST_F(DriveVehicleTest, AVehicleThatLosesItsEntryDataPutsTheCharacterBackOnFoot) {
    // Two moments are tried: on the way in and already in the seat.
    for (PlayerCarStatus at : {PlayerCarStatus::inCar, PlayerCarStatus::Sit}) {
        SCOPED_TRACE(static_cast<int>(at));
        CarComponents& car = addCar();
        player->transform().setPosition({-2.0f, 0.0f, 0.3f});
        frames(2);
        keys().pressKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return drive->gettingOnCar; }, 1.0f));
        keys().releaseKey(KeyCode::F);
        ASSERT_TRUE(runUntil([&] { return drive->playerCarStatus == at; }));
        LogCapture log;
        // The game data goes (the vehicle is being torn down); the character is not left seated.
        GameObject& vehicle = car.gameObject();
        // Only the component is destroyed. The vehicle object stays until the end of the round, so
        // the player has to be detached from a seat that still exists.
        Object::destroy(car);
        // The return to walking must be complete within these three frames, without playing the
        // exit steps.
        frames(3);
        EXPECT_EQ(log.count("DriveVehicle: the vehicle being entered is gone; the character gets off"), 1);
        expectOnFootRestored();
        Object::destroy(vehicle);
        frames(2);
    }
}

TEST_F(DriveVehicleTest, LeavingTheHandleHidesThePromptAndPlaysWalkingMusic) {
    addCar();
    ASSERT_TRUE(runUntil([&] { return prompt->activeSelf(); }, 2.0f));
    // Six metres away, far outside the handle box, whose near edge is at x = -1.9.
    player->transform().setPosition({-8.0f, 0.0f, 0.3f});
    ASSERT_TRUE(runUntil([&] { return !prompt->activeSelf(); }, 2.0f));
    // The walking clip starts on leaving the handle even though no vehicle was entered.
    EXPECT_EQ(music->clip(), drive->WalkingMusic);
    EXPECT_TRUE(music->clipPlaying());
}

TEST(DriveVehicleRequests, KeyFInSimpleModeAndTheFlagInTouchMode) {
    Runtime runtime;
    auto& control = GameObject::create("GameControl").addComponent<kit::GameControl>();
    InputSystem& keys = runtime.system<InputSystem>();
    struct Case {
        kit::GameControl::ControlMode mode;
        bool f;
        bool flag;
        bool entry;
        bool exit;
    };
    using Mode = kit::GameControl::ControlMode;
    // In touch mode the flag answers both questions: set it asks to enter, cleared it asks to
    // leave, whatever F does. In simple mode the flag has no say.
    const Case cases[] = {
        {Mode::simple, true, false, true, true},   // F asks both ways
        {Mode::simple, false, true, false, false}, // the flag is the touch buttons'
        {Mode::touch, true, false, false, true},   // cleared flag asks to leave
        {Mode::touch, false, true, true, false},
    };
    for (const Case& c : cases) {
        control.controlMode = c.mode;
        kit::GameControl::driving = c.flag;
        // Written for both up and down, so no row inherits the key from the one before.
        keys.setKey(KeyCode::F, c.f);
        runtime.step(kFrame);
        // Both requests are static and read only the key, the mode and the flag, so no player has
        // to exist.
        EXPECT_EQ(DriveVehicle::entryRequest(), c.entry);
        EXPECT_EQ(DriveVehicle::exitRequest(), c.exit);
    }
    // Cleared for whichever test runs next, as the flag outlives this runtime.
    kit::GameControl::driving = false;
}

} // namespace

namespace {

TEST(PlayerGraph, EveryVehicleChainHasAStatePerStepOfAPlayableLength) {
    const auto graph = kex::playerGraph();
    ASSERT_NE(graph, nullptr);
    // The state a chain starts in, the parameter that moves it on, the Bool that keeps the player
    // in the vehicle, and the number of steps.
    struct Chain {
        const char* first;
        const char* status;
        const char* drive;
        int steps;
    };
    const Chain chains[] = {{"Drive Car", "CarStatus", "DriveCar", 6},
                            {"Drive Heli", "HeliStatus", "DriveHeli", 6},
                            {"Drive Bike", "BikeStatus", "DriveBike", 3}};
    const engine::AnimatorLayer& layer = graph->layers.at(0);
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.first);
        // Walk the chain by its status transitions, as the sequence drives it.
        std::string state = c.first;
        // The first state is step 1, so the search starts with the way to step 2. One extra round
        // at the end looks for the way out: the car takes rounds 2 to 6 by status and round 7 by
        // DriveCar being off, the bike rounds 2 and 3 and then 4.
        for (int step = 2; step <= c.steps + 1; ++step) {
            const auto s = std::find_if(layer.states.begin(), layer.states.end(),
                                        [&](const engine::AnimatorState& x) { return x.name == state; });
            ASSERT_NE(s, layer.states.end()) << state;
            EXPECT_GE(s->length, 0.6f);
            EXPECT_LE(s->length, 1.3f);
            std::string next;
            for (const engine::AnimatorTransition& t : layer.transitions) {
                // Transitions without conditions are passed over; the chain may only move on by
                // its parameters.
                if (t.from != state || t.conditions.empty()) {
                    continue;
                }
                // Only the first condition is looked at, so the graph has to list the status or
                // drive parameter first.
                const engine::AnimatorCondition& cond = t.conditions[0];
                if (step <= c.steps && cond.parameter == c.status &&
                    cond.threshold == static_cast<float>(step)) {
                    next = t.to;
                }
                // The way out depends on the drive flag being false, not on a status number, so
                // clearing the flag is what returns the player to walking.
                if (step > c.steps && cond.parameter == c.drive &&
                    cond.mode == engine::AnimatorConditionMode::IfNot) {
                    next = t.to;
                }
            }
            // Stops here when a link is absent; carrying on would search for a state with an empty
            // name and hide where the chain broke.
            ASSERT_FALSE(next.empty()) << "no way on from " << state;
            state = next;
        }
        EXPECT_EQ(state, "Grounded") << "the chain ends back on foot";
    }
}

} // namespace
