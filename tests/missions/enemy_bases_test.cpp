/*
 * Loads the gameplay scene with mission 8 selected and plays the raid on its three enemy bases.
 * The longest test accepts the mission and destroys the bases in order, following each from hit to
 * ruin to next base, and ends with the single reward. The others compare the bases' positions with
 * the city's markers and check that a car is parked near the start. The lists bases and ruins are
 * sorted by object name, and the tests rely on the same index in both meaning the same site.
 */
#include "kits/vehicles/ai_vehicle.hpp"

#include "game/base/profile_store.hpp"
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "missions/destroyables.hpp"
#include "missions/test_destroy.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/parked_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBaseMission = 8;

bool shown(const GameObject& go) {
    return go.activeInHierarchy();
}

// Inactive objects are included, because the bases and ruins are hidden until their turn. Sorting
// by name gives an order that doesn't depend on how the search walks the scene.
template <class T> std::vector<T*> byName() {
    std::vector<T*> out = engine::findObjectsOfType<T>(true);
    std::sort(out.begin(), out.end(),
              [](T* a, T* b) { return a->gameObject().name() < b->gameObject().name(); });
    return out;
}

/// The game's gameplay scene at the enemy bases' mission, accepted.
class EnemyBasesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stored cash and settings outlive a runtime, so they are cleared before this test writes
        // its own.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
        // The mode and mission are stored before the load, so they are in place when the scene's
        // objects wake.
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, kBaseMission);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
        game = CustomGameManager::Instance.get();
        ASSERT_NE(game, nullptr);
        bases = byName<TestDestroy>();
        ruins = byName<Destroyables>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use indices
        // 0 to 2 without checking the sizes again.
        ASSERT_EQ(bases.size(), 3u);
        ASSERT_EQ(ruins.size(), 3u);
    }
    // The mission number is static and would otherwise carry over into the next test.
    void TearDown() override { CustomGameManager::currentMissionNumber = 0; }

    static int cash() { return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey); }

    engine::Runtime runtime;
    CustomGameManager* game{nullptr};
    std::vector<TestDestroy*> bases;
    std::vector<Destroyables*> ruins;
};

TEST_F(EnemyBasesTest, BasesFallInTurnAndOnlyTheLastCompletesOnceThreeSecondsLater) {
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_FALSE(shown(bases[n]->gameObject())) << "nothing before the mission is accepted: " << n;
        EXPECT_FALSE(shown(ruins[n]->gameObject())) << n;
        EXPECT_TRUE(bases[n]->gameObject().compareTag("EnemyBase")) << "the projectile's target";
    }
    game->AcceptButton();
    runtime.runFor(0.1f, kFrame);
    EXPECT_TRUE(shown(bases[0]->gameObject())) << "the first base comes with the mission's start";
    EXPECT_FALSE(shown(bases[1]->gameObject()));
    EXPECT_FALSE(shown(bases[2]->gameObject()));

    // Payments are measured as a difference from here, so the starting balance doesn't matter.
    const int before = cash();
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE("base " + std::to_string(n));
        bases[n]->destroyEnemyBase();
        // The repeated hit must neither count as another base nor pay again; the cash checks below
        // would show it.
        bases[n]->destroyEnemyBase(); // two rounds in one step
        runtime.runFor(0.1f, kFrame);
        EXPECT_FALSE(shown(bases[n]->gameObject()));
        ASSERT_TRUE(shown(ruins[n]->gameObject()));
        EXPECT_EQ(ruins[n]->gameObject().transform().position(),
                  bases[n]->gameObject().transform().position())
            << "the ruin stands where the base stood";
        for (const auto& rubble : ruins[n]->BodyParts) {
            ASSERT_TRUE(rubble);
            ASSERT_NE(rubble->getComponent<engine::Rigidbody>(), nullptr) << "the ruin's rubble bursts loose";
            EXPECT_GT(rubble->getComponent<engine::Rigidbody>()->velocity().magnitude(), 0.1f);
        }
        if (n + 1 < 3) {
            EXPECT_TRUE(shown(bases[n + 1]->gameObject())) << "the next base shows";
            // This wait is longer than the three-second delay before completion, so a completion
            // started by the first or second base would be on screen by now.
            runtime.runFor(3.5f, kFrame);
            EXPECT_FALSE(shown(*game->CongratulationScreen)) << "only the last base completes";
            EXPECT_EQ(cash(), before);
        }
    }
    // The loop already ran 0.1 s after the last hit. This makes 2.8 s, just before the screen is
    // due, and the next 0.3 s makes 3.1 s, just after it.
    runtime.runFor(2.7f, kFrame);
    EXPECT_FALSE(shown(*game->CongratulationScreen));
    runtime.runFor(0.3f, kFrame);
    EXPECT_TRUE(shown(*game->CongratulationScreen)) << "3 s after the last base, although it is hidden";
    EXPECT_EQ(cash() - before, game->MissionCash[kBaseMission]) << "paid once";
    // Another completion delay fits into these four seconds, so a late second payment would show
    // up in the balance.
    runtime.runFor(4.0f, kFrame);
    EXPECT_EQ(cash() - before, game->MissionCash[kBaseMission]) << "the second round on it pays nothing";
}

TEST_F(EnemyBasesTest, TheBasesStandAtTheCitysMarkers) {
    const CityMap* city = CityMap::instance.get();
    ASSERT_NE(city, nullptr) << "the scene loaded the city";
    const auto marks = city->markers("EnemyBase", kBaseMission);
    ASSERT_EQ(marks.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        // The nth marker must match the nth base by name, so the markers' order matters as much as
        // their positions.
        EXPECT_EQ(bases[n]->gameObject().transform().position(), marks[n]->transform().position()) << n;
    }
}

TEST_F(EnemyBasesTest, ACarWaitsBesideTheStartForTheDriveOutToTheBases) {
    const CityMap* city = CityMap::instance.get();
    ASSERT_NE(city, nullptr) << "the scene loaded the city";
    const CityMarker* spot = city->marker("MissionVehicle", kBaseMission);
    ASSERT_NE(spot, nullptr);
    GameObject* car = GameObject::find("RaidCar");
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->getComponent<kit::AIVehicle>(), nullptr) << "a car the player can drive";
    EXPECT_EQ(car->getComponent<kit::AIVehicle>()->status, kit::VehicleStatus::EmptyOff);
    // Set down from just above its spot, it is looked at once it has landed.
    runtime.runFrames(120, kFrame);
    kextest::expectParkedOn(*car, *spot);
    const Vector3 at = car->transform().position();
    const GameObject* start = game->MissionStartObject.at(kBaseMission).get();
    ASSERT_NE(start, nullptr);
    EXPECT_LT(Vector3::distance(at, start->transform().position()), 60.0f) << "beside the mission's start";
}

} // namespace
} // namespace kex
