/*
 * Drives a parked airplane's stand through a bare scene, frame by frame, and checks what is shown,
 * hidden and moved. The fixture wires the detector to a button, a fader and two object lists; the
 * tests then move the player's transform or call the boarding methods directly, and read back
 * active flags and positions. A swap comes a second after the call and the fader goes two seconds
 * after the swap, so the waits are chosen to fall just before or after those moments.
 */
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"
#include "vehicles/game_ui.hpp"
#include "vehicles/player_detect.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;
using kex::PlayerDetect;

constexpr float kFrame = 0.02f;

/// A parked airplane's stand: the detector's trigger, the drive button, the HUD's fader, what is on
/// foot (the player) and what flies (the flying camera and the airplane itself, second).
class PlayerDetectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& ui = GameObject::create("GameUI");
        gameUi = &ui.addComponent<kex::GameUI>();
        button = &GameObject::create("DriveAirplaneButton");
        button->setActive(false);
        gameUi->driveAirplaneBtn = button;
        // The HUD's own start reads the profile; only its fader is wanted here.
        GameObject& hudObject = GameObject::create("HUD");
        hudObject.setActive(false);
        hud = &hudObject.addComponent<kex::UIGamePlayManager>();
        kex::UIGamePlayManager::Instance = hud;
        fader = &GameObject::create("Fader");
        fader->setActive(false);
        hud->fader = fader;

        GameObject& stand = GameObject::create("AirplaneStand");
        stand.transform().setPosition({40.0f, 0.0f, 12.0f});
        auto& box = stand.addComponent<BoxCollider>();
        box.setIsTrigger(true);
        box.setSize({6, 3, 6});
        detect = &stand.addComponent<PlayerDetect>();

        player = &GameObject::create("Player");
        player->setTag("Player");
        player->transform().setPosition({0, 0, 0});
        player->addComponent<CapsuleCollider>().setCenter({0, 0.9f, 0});
        auto& body = player->addComponent<Rigidbody>();
        // Kinematic, so the tests can place the player by its transform and gravity does not pull
        // it out of a scene that has no floor.
        body.setIsKinematic(true);
        flyingCamera = &GameObject::create("FlyingCamera");
        airplane = &GameObject::create("Airplane");
        // The order counts: the flying camera becomes entry 0 and the airplane entry 1, the one
        // that leaving puts back at the stand.
        for (GameObject* go : {flyingCamera, airplane}) {
            go->setActive(false);
            detect->ActiveObjects.emplace_back().set(go);
        }
        detect->DeactiveObjects.emplace_back().set(player);
        frames(1);
    }
    void frames(int n) { runtime.runFrames(n, kFrame); }
    void seconds(float s) { runtime.runFor(s, kFrame); }
    // Instance is static and would otherwise point at a destroyed HUD in the next test.
    void TearDown() override { kex::UIGamePlayManager::Instance = nullptr; }

    Runtime runtime;
    kex::GameUI* gameUi{nullptr};
    kex::UIGamePlayManager* hud{nullptr};
    GameObject* button{nullptr};
    GameObject* fader{nullptr};
    PlayerDetect* detect{nullptr};
    GameObject* player{nullptr};
    GameObject* flyingCamera{nullptr};
    GameObject* airplane{nullptr};
};

TEST_F(PlayerDetectTest, ButtonShowsWhileThePlayerStandsBeside) {
    EXPECT_EQ(kex::GameUI::instance.get(), gameUi);
    EXPECT_TRUE(Input::cursorVisible()) << "the pointer is shown at start";
    EXPECT_FALSE(button->activeSelf());
    // The trigger is 6 wide and centred on x = 40, so it spans 37 to 43 and x = 41 is inside.
    player->transform().setPosition({41.0f, 0.0f, 12.0f});
    frames(3);
    EXPECT_TRUE(button->activeSelf());
    player->transform().setPosition({0.0f, 0.0f, 0.0f});
    frames(3);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(PlayerDetectTest, BoardingAndLeavingSwapBehindTheFader) {
    button->setActive(true);
    detect->DriveAirplane();
    frames(1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(fader->activeSelf());
    seconds(0.9f);
    EXPECT_TRUE(player->activeSelf()) << "nothing swaps before a second";
    // With the single frame and the 0.9 s before, this makes 1.12 s since the call, past the swap
    // at 1 s. The 1.8 s that follow end at 2.92 s, just short of the fader's end at 3 s, and the
    // last 0.2 s pass it.
    seconds(0.2f);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(airplane->activeSelf());
    EXPECT_TRUE(flyingCamera->activeSelf());
    seconds(1.8f);
    EXPECT_TRUE(fader->activeSelf()) << "the fader stays two seconds after the swap";
    seconds(0.2f);
    EXPECT_FALSE(fader->activeSelf());

    // Flown far off, so that finding it at the stand afterwards proves it was moved.
    airplane->transform().setPosition({900.0f, 150.0f, -300.0f});
    detect->GetOffAirplane();
    frames(1);
    EXPECT_TRUE(fader->activeSelf());
    seconds(1.1f);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(airplane->activeSelf());
    kex::test::expectNear(airplane->transform().position(), detect->transform().position(), 1e-4f);
    seconds(2.0f);
    EXPECT_FALSE(fader->activeSelf());
}

TEST_F(PlayerDetectTest, LeavingWithOneFlyingObjectMovesNothing) {
    // Only the flying camera stays in the list, so there is no second entry to put back.
    detect->ActiveObjects.resize(1);
    detect->DriveAirplane();
    seconds(3.2f);
    // Captured only from here, after boarding has run its 3 s, so the count covers leaving alone.
    LogCapture log;
    detect->GetOffAirplane();
    seconds(3.2f);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(flyingCamera->activeSelf());
    EXPECT_EQ(log.count("PlayerDetect: \"AirplaneStand\" has fewer than two active objects; nothing is put "
                        "back at the stand"),
              1);
    EXPECT_FALSE(fader->activeSelf());
}

} // namespace
