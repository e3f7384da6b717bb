/*
 * Builds a small game scene on a headless engine runtime, changes its state and checks what the
 * heads-up display shows. The base fixture wires up the scene; each test then alters a weapon, a
 * camera, telemetry or stored cash, and either steps a frame or calls the HUD directly before
 * reading the panels back. Panel switching waits for a frame, while the dashboard, the big map and
 * the buying prompt are checked straight after the call. The car-selling tests reuse the same
 * scene and also depend on the profile store, whose contents outlast a single scene and so are
 * cleared first.
 */
#include "kits/character/shooter_manager.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/base/profile_store.hpp"
#include "game/game_configuration.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/game_ui.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kex {
namespace {

using engine::CanvasGroup;
using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

// All three properties must agree, so a group halfway through a fade is neither shown nor hidden.
// The exact comparison also demands that a fade end on 1.0 itself, not merely close to it.
bool shown(const CanvasGroup& g) {
    return g.alpha() == 1.0f && g.interactable() && g.blocksRaycasts();
}
bool hidden(const CanvasGroup& g) {
    return g.alpha() == 0.0f && !g.interactable() && !g.blocksRaycasts();
}

/// A traffic manager with its two cameras, a player with a shooter, a car and the HUD's panels.
class GameUITest : public ::testing::Test {
  protected:
    // The HUD object is inactive while its component is added and its references are filled. It is
    // activated only once they are all set, and the closing step gives it a first frame, so tests
    // start with the on-foot panels already chosen.
    void SetUp() override {
        // Cash, bought cars and the game mode live in this store, so values left by an earlier
        // test would change which objects appear here.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        GameObject& managerObject = GameObject::create("AIContoller");
        manager = &managerObject.addComponent<AIContoller>();
        GameObject& vehicleCameraObject = GameObject::create("VehicleCamera");
        vehicleCamera = &vehicleCameraObject.addComponent<kit::VehicleCamera>();
        // A disabled vehicle camera stands for a player on foot. Tests enable it to put the player
        // at the wheel.
        vehicleCamera->setEnabled(false);
        manager->vehicleCamera.set(&vehicleCameraObject);
        GameObject& playerObject = GameObject::create("Player");
        shooter = &playerObject.addComponent<kit::ShooterManager>();

        GameObject& carObject = GameObject::create("Car");
        car = &carObject.addComponent<kit::AIVehicle>();
        vehicleCamera->target = &carObject.transform();

        GameObject& hud = GameObject::create("GameUI");
        hud.setActive(false);
        ui = &hud.addComponent<GameUI>();
        ui->panels.tachometer = &GameObject::create("Tachometer");
        ui->panels.miniMap = &GameObject::create("MiniMap");
        ui->panels.bigMap = &GameObject::create("BigMap");
        // Iterating over pointers to the references lets the loop assign the panel fields
        // themselves. Each gets a separate group, so one panel's state can't be mistaken for
        // another's.
        for (engine::Ref<CanvasGroup>* group :
             {&ui->panels.vehicleControl, &ui->panels.playerControl, &ui->panels.shooterController,
              &ui->panels.normalController, &ui->panels.heliController}) {
            *group = &GameObject::create("Group").addComponent<CanvasGroup>();
        }
        ui->vehicleUI.speedText = &GameObject::create("Speed").addComponent<engine::Text>();
        ui->vehicleUI.gearText = &GameObject::create("Gear").addComponent<engine::Text>();
        ui->vehicleUI.tachometerNeedle = &GameObject::create("Needle").addComponent<engine::Image>();
        ui->vehicleUI.barShiftGUI = &GameObject::create("Shift").addComponent<engine::Image>();
        ui->carBuyParent = &GameObject::create("CarBuy");
        ui->carBuy_btn = &GameObject::create("Buy").addComponent<engine::Button>();
        ui->price = &GameObject::create("Price").addComponent<engine::Text>();
        hud.setActive(true);
        runtime.step(kFrame);
    }
    // The instance is static and outlives the fixture, so without this reset the next test would
    // begin with a reference to this test's HUD.
    void TearDown() override { GameUI::instance.reset(); }

    // Constructed with the fixture, hence before SetUp creates any object. The pointers below are
    // borrowed and are not deleted here.
    engine::Runtime runtime;
    AIContoller* manager{nullptr};
    kit::VehicleCamera* vehicleCamera{nullptr};
    kit::ShooterManager* shooter{nullptr};
    kit::AIVehicle* car{nullptr};
    GameUI* ui{nullptr};
};

// The steps build on each other: the pistol stays in hand when the camera is enabled, so the later
// checks also prove that driving and flying take precedence over being armed.
TEST_F(GameUITest, PanelsFollowThePlayerOnFootArmedInACarAndInTheHelicopter) {
    const GameUI::Panels& p = ui->panels;
    EXPECT_EQ(GameUI::instance.get(), ui);
    EXPECT_TRUE(shown(*p.playerControl) && shown(*p.normalController));
    EXPECT_TRUE(hidden(*p.vehicleControl) && hidden(*p.shooterController));
    EXPECT_FALSE(p.tachometer->activeSelf());

    shooter->setRightWeapon(&GameObject::create("Pistol"));
    runtime.step(kFrame);
    EXPECT_TRUE(shown(*p.playerControl) && shown(*p.shooterController));
    EXPECT_TRUE(hidden(*p.normalController));

    vehicleCamera->setEnabled(true);
    runtime.step(kFrame);
    EXPECT_TRUE(shown(*p.vehicleControl) && hidden(*p.heliController) && hidden(*p.playerControl));
    EXPECT_TRUE(p.tachometer->activeSelf()) << "the dashboard shows at the wheel";

    // The camera stays enabled and only its view kind changes, which is enough to swap the vehicle
    // panel for the helicopter one.
    vehicleCamera->viewKind = kit::VehicleCamera::ViewKind::helicopter;
    runtime.step(kFrame);
    EXPECT_TRUE(shown(*p.heliController) && hidden(*p.vehicleControl) && hidden(*p.playerControl));
}

// The needle follows -175 + rpm / 20 and stops at 90. So 3000 rpm gives -175 + 150 = -25, while
// 7000 would give 175 and is held at 90.
TEST_F(GameUITest, TheDashboardShowsGearSpeedNeedleAndShiftBar) {
    struct Case {
        bool automatic, neutral;
        int gear;
        float speed, rpm;
        const char* text;
        engine::Color colour;
        float needle;
    };
    const engine::Color white{1, 1, 1, 1};
    // The first row has gear 1 and no neutral flag, so its N comes from the low speed of an
    // automatic. With a manual box only the flag gives N: the last two rows stand still and yet
    // show R and 4.
    const Case cases[] = {
        {true, false, 1, 0.5f, 0.0f, "N", white, -175.0f},
        {true, false, 0, 3.0f, 7000.0f, "R", engine::Color::red(), 90.0f},
        {true, false, 3, 42.9f, 3000.0f, "3", engine::Color::green(), -25.0f},
        {false, true, 2, 20.0f, 9000.0f, "N", white, 90.0f},
        {false, false, 0, 0.0f, 0.0f, "R", engine::Color::red(), -175.0f},
        {false, false, 4, 0.0f, 100.0f, "4", engine::Color::green(), -170.0f},
    };
    vehicleCamera->setEnabled(true);
    for (const Case& c : cases) {
        // The values are positional: gear, speed, automatic, neutral and rpm, then a 50 that is
        // the same for each row. Reordering the telemetry fields would silently break this line.
        car->telemetry = {c.gear, c.speed, c.automatic, c.neutral, c.rpm, 50.0f};
        ui->ShowVehicleUI();
        EXPECT_EQ(ui->vehicleUI.gearText->text(), c.text) << c.speed;
        EXPECT_EQ(ui->vehicleUI.gearText->color(), c.colour) << c.speed;
        EXPECT_FLOAT_EQ(ui->thisAngle, c.needle) << c.rpm;
    }
    // The last row had speed 0. The next value, 42.9, tells truncation from rounding, which would
    // print 43.
    EXPECT_EQ(ui->vehicleUI.speedText->text(), "0");
    car->telemetry.speedKmh = 42.9f;
    ui->ShowVehicleUI();
    EXPECT_EQ(ui->vehicleUI.speedText->text(), "42") << "truncated";
    EXPECT_NEAR(ui->vehicleUI.barShiftGUI->transform().localScale().x, 0.5f, 1e-6f);
}

TEST_F(GameUITest, TheBigMapHidesTheControlsAndTheNextFrameSortsThemOut) {
    ui->ShowBigMap(true);
    EXPECT_TRUE(ui->panels.bigMap->activeSelf());
    EXPECT_FALSE(ui->panels.miniMap->activeSelf());
    EXPECT_TRUE(hidden(*ui->panels.playerControl));
    // Closing the map shows the control groups without asking what the player is doing, so the
    // vehicle panel is visible on foot until the next frame's switching hides it.
    ui->ShowBigMap(false);
    EXPECT_TRUE(shown(*ui->panels.vehicleControl)) << "all shown on closing";
    runtime.step(kFrame);
    EXPECT_TRUE(hidden(*ui->panels.vehicleControl)) << "on foot again";
}

TEST_F(GameUITest, ActivatingAControllerFadesItInAndHidesTheOthersAtOnce) {
    // Groups the on-foot panel switching leaves alone.
    CanvasGroup& heli = GameObject::create("Heli").addComponent<CanvasGroup>();
    heli.setAlpha(0.0f);
    heli.setInteractable(false);
    heli.setBlocksRaycasts(false);
    CanvasGroup& walk = GameObject::create("Walk").addComponent<CanvasGroup>();
    // The groups are picked by the name of their object, so the string passed to ActivateUI has to
    // match the one given to create.
    ui->ControllerUI = {&heli, &walk};
    ui->ActivateUI("Heli");
    EXPECT_TRUE(hidden(walk));
    // After 0.1 s the fade is under way but not finished. The next step brings the total to 0.25
    // s, by which time it must be complete.
    runtime.step(0.1f);
    EXPECT_GT(heli.alpha(), 0.0f);
    EXPECT_FALSE(heli.interactable()) << "interactable once the fade completes";
    runtime.step(0.15f);
    EXPECT_TRUE(shown(heli));
}

/// A spot selling car 2 for 500, with its real car hidden beside it.
class CarSelectionTest : public GameUITest {
  protected:
    // The selling fields are filled before the step, because the spot's first frame decides
    // whether the spot or the real car is visible. Each call makes a new pair and points realCar
    // at the latest one.
    CarSelection& spot() {
        GameObject& go = GameObject::create("CarSpot");
        realCar = &GameObject::create("RealCar");
        auto& selling = go.addComponent<CarSelection>();
        selling.carID = 2;
        selling.price = 500;
        selling.carComponents = realCar;
        runtime.step(kFrame);
        return selling;
    }
    GameObject* realCar{nullptr};
};

// The prices tried sit on both sides of the limit: 499 is one short and is left untouched, 500 is
// exactly enough and leaves 0, and 900 leaves 400.
TEST_F(CarSelectionTest, BuyingNeedsTheWholePriceAndLeavesTheRest) {
    struct Case {
        int cash;
        bool bought;
        int left;
    };
    for (const Case c : {Case{499, false, 499}, Case{500, true, 0}, Case{900, true, 400}}) {
        // Without clearing, the purchase of car 2 in the second round would still be stored in the
        // third, and its spot would be hidden from the start.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey, c.cash);
        CarSelection& selling = spot();
        EXPECT_TRUE(selling.gameObject().activeSelf());
        EXPECT_FALSE(realCar->activeSelf());
        // The prompt has to be opened first, since this call tells the HUD which car the button
        // will buy.
        ui->ShowCarBuy(selling);
        EXPECT_EQ(ui->price->text(), "500");
        ui->carBuy_btn->onClick().invoke();
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey), c.left)
            << c.cash;
        EXPECT_EQ(ui->carBuyParent->activeSelf(), !c.bought) << "the prompt stays without the cash";
        EXPECT_EQ(realCar->activeSelf(), c.bought) << c.cash;
        EXPECT_EQ(selling.gameObject().activeSelf(), !c.bought);
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(selling.boughtKey()), c.bought ? 1 : 0);
    }
}

TEST_F(CarSelectionTest, ABoughtCarOrTheFreeModeShowsTheRealCarAtStart) {
    // The key ends in the carID that spot() assigns, and must be written before spot() runs the
    // first frame.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::carKey + "2", 1);
    spot();
    EXPECT_TRUE(realCar->activeSelf());
    // Wiping the store removes the bought mark, so only the game mode can explain the second real
    // car being shown.
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 1);
    CarSelection& other = spot();
    EXPECT_TRUE(realCar->activeSelf());
    EXPECT_FALSE(other.gameObject().activeSelf());
}

TEST_F(CarSelectionTest, WalkingUpShowsThePromptAndWalkingAwayHidesIt) {
    CarSelection& selling = spot();
    selling.gameObject().addComponent<engine::BoxCollider>().setIsTrigger(true);
    GameObject& walker = GameObject::create("Walker");
    walker.setTag("Player");
    // The walker starts 30 units away, outside the trigger at the origin, so that moving it in
    // produces a real entry.
    walker.transform().setPosition({30, 0, 0});
    walker.addComponent<engine::BoxCollider>();
    // A kinematic body takes part in trigger detection but is moved by setPosition alone, so
    // gravity can't carry it off.
    walker.addComponent<engine::Rigidbody>().setIsKinematic(true);
    // The prompt object is created active. Hiding it first means that finding it active later is
    // the trigger's doing.
    ui->carBuyParent->setActive(false);
    runtime.step(kFrame);
    walker.transform().setPosition({0, 0, 0});
    // Three frames last 0.05 s, leaving room for physics, which runs on its own fixed step and
    // need not run in each frame.
    for (int i = 0; i < 3; ++i) {
        runtime.step(kFrame);
    }
    EXPECT_TRUE(ui->carBuyParent->activeSelf());
    EXPECT_EQ(ui->currCar.get(), &selling);
    walker.transform().setPosition({30, 0, 0});
    for (int i = 0; i < 3; ++i) {
        runtime.step(kFrame);
    }
    EXPECT_FALSE(ui->carBuyParent->activeSelf());
}

} // namespace
} // namespace kex
