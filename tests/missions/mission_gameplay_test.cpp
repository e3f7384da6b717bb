/*
 * Loads the real gameplay scene in mission mode and plays it through the physics step, so
 * triggers, panels, cash and log lines are checked as wired together in the scene. Each test calls
 * play() for a level, then moves the player with putPlayerAt() and reads the results from the
 * controller that play() returns. The stored profile, the game configuration keys and the static
 * mission number are shared beyond one test, so SetUp clears the profile and resets the mission
 * number before anything loads.
 */
#include "kits/minimap/minimap.hpp"
#include "kits/minimap/minimap_marker.hpp"

#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "missions/check_points_pim.hpp"
#include "missions/mission_point.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

// A null reference counts as not shown, and an object that is active itself but sits under an
// inactive parent does too.
bool shown(const engine::Ref<GameObject>& go) {
    return go && go->activeInHierarchy();
}

/// The game's own gameplay scene in mission mode at a chosen level.
class MissionGameplayTest : public ::testing::Test {
  protected:
    // The profile is cleared first, because cash and the chosen level would otherwise carry over
    // from an earlier test. Components and scenes must be registered before play() can look up the
    // gameplay scene by name and load it.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        CustomGameManager::currentMissionNumber = 0;
    }
    // The mission number is static and outlives the runtime, so it goes back to 0 for whatever
    // test runs next.
    void TearDown() override { CustomGameManager::currentMissionNumber = 0; }

    // The mode and level keys must be written before the scene loads, since the controller picks
    // its mission from them. One frame is then stepped so the start code has run before Instance
    // is read.
    CustomGameManager& play(int level) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, level);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
        CustomGameManager& game = *CustomGameManager::Instance;
        // The player's own body, as the character gives it, so the scene's triggers see it.
        if (!game.Player->getComponent<engine::Collider>()) {
            game.Player->addComponent<engine::SphereCollider>();
        }
        // Kinematic means that gravity and contacts do not move the player, so it stays exactly
        // where putPlayerAt() puts it.
        if (!game.Player->getComponent<engine::Rigidbody>()) {
            game.Player->addComponent<engine::Rigidbody>().setIsKinematic(true);
        }
        return game;
    }

    // Teleports the player and then runs about six frames (0.1 s at 60 a second), which gives the
    // physics step time to report the enter or exit before the caller checks.
    void putPlayerAt(CustomGameManager& game, const engine::Vector3& at) {
        game.Player->transform().setPosition(at);
        runtime.runFor(0.1f, kFrame);
    }

    static int cash() { return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey); }

    engine::Runtime runtime;
};

TEST_F(MissionGameplayTest, LevelOneOffersOnlyMissionOneAndItsMarkerGoesDark) {
    CustomGameManager& game = play(1);
    ASSERT_TRUE(MissionPoint::instance);
    EXPECT_EQ(&MissionPoint::instance->gameObject(), game.MissionObjects[1].get())
        << "only mission 1 registers";
    EXPECT_EQ(MissionPoint::instance->typeOfLevel, GameDreln::LevelType::Superman_kill);
    auto* marker = game.MissionObjects[1]->getComponent<kit::MinimapMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isActive);
    auto* map = engine::findObjectOfType<kit::Minimap>();
    ASSERT_NE(map, nullptr);
    // Searches the markers the minimap draws at the moment of the call, so the same lambda can be
    // asked before and after the offer.
    const auto onMap = [&] {
        for (const auto& e : map->visibleMarkers()) {
            if (e.marker.get() == marker) {
                return true;
            }
        }
        return false;
    };

    const engine::Vector3 point = game.MissionObjects[1]->transform().position();
    // Thirty units along z puts the player clear of the mission trigger, so each return to the
    // point is a fresh entry.
    const engine::Vector3 away = point + engine::Vector3{0.0f, 0.0f, 30.0f};
    putPlayerAt(game, away);
    EXPECT_FALSE(shown(game.MissionHandlerPanel));
    EXPECT_TRUE(onMap());
    putPlayerAt(game, point);
    EXPECT_TRUE(shown(game.MissionHandlerPanel)) << "entering shows the offer";
    EXPECT_FALSE(marker->isActive);
    EXPECT_FALSE(onMap()) << "and drops the marker from the minimap";
    putPlayerAt(game, away);
    EXPECT_FALSE(shown(game.MissionHandlerPanel)) << "leaving hides it";
    putPlayerAt(game, point);
    EXPECT_TRUE(shown(game.MissionHandlerPanel));
    EXPECT_FALSE(marker->isActive) << "the marker stays gone";
}

TEST_F(MissionGameplayTest, MissionOneIsWalkedThroughItsCheckPoints) {
    CustomGameManager& game = play(1);
    // The list is copied, so the loop below keeps its indices whatever the run does to the point's
    // own list.
    const auto checkPoints = game.MissionObjects[1]->getComponent<MissionPoint>()->levelCheckPoints;
    ASSERT_GE(checkPoints.size(), 5u);
    const std::string total = std::to_string(checkPoints.size());
    for (const auto& cp : checkPoints) {
        EXPECT_FALSE(cp->activeSelf()) << "hidden at load";
    }
    game.AcceptButton();
    // The run reads its checkpoints a second after it starts; 1.1 s gets past that delay, and the
    // counter then has its total.
    runtime.runFor(1.1f, kFrame);
    EXPECT_EQ(game.checkPointText->text(), "0/" + total);
    // Cash is read after accepting, so the difference at the end holds just checkpoint pay and the
    // mission reward.
    const int before = cash();
    engine::LogCapture log;
    for (std::size_t c = 0; c < checkPoints.size(); ++c) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(shown(checkPoints[c])) << "the next one shows";
        // The last checkpoint has no successor, hence the bound; before it, the following one must
        // still be hidden.
        if (c + 1 < checkPoints.size()) {
            EXPECT_FALSE(checkPoints[c + 1]->activeSelf());
        }
        putPlayerAt(game, checkPoints[c]->transform().position());
        EXPECT_EQ(game.checkPointText->text(), std::to_string(c + 1) + "/" + total);
    }
    EXPECT_EQ(log.count("Check Points Done"), 1);
    EXPECT_TRUE(shown(game.CongratulationScreen));
    EXPECT_EQ(cash() - before,
              static_cast<int>(checkPoints.size()) * CheckPointsPim::kCheckPointCash + game.MissionCash[1]);
}

TEST_F(MissionGameplayTest, FallingUnderTheCityDrownsAtOnce) {
    CustomGameManager& game = play(1);
    game.AcceptButton();
    engine::LogCapture log;
    // Checked before the fall, so the panel seen later can come from nothing but the drop.
    EXPECT_FALSE(shown(game.MissionFailedPanel));
    GameObject* fall = GameObject::find("FallZone");
    ASSERT_NE(fall, nullptr);
    putPlayerAt(game, fall->transform().position());
    EXPECT_EQ(log.count("dead"), 1);
    EXPECT_TRUE(shown(game.MissionFailedPanel));
}

TEST_F(MissionGameplayTest, PoliceButtonBringsATaggedCar) {
    CustomGameManager& game = play(1);
    GameObject* button = GameObject::find("PoliceButton");
    ASSERT_NE(button, nullptr);
    button->getComponent<engine::Button>()->onClick().invoke();
    // No frame is stepped after the click, so the car has to exist as soon as the button's handler
    // returns.
    GameObject* car = GameObject::findWithTag("PoliceCarPim");
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->transform().position(), game.Player->transform().position());
}

} // namespace
} // namespace kex
