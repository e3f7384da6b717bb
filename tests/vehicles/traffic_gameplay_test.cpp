#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/game_control.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/scripted_mediation.hpp"
#include "vehicles/ai_contoller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kex {
namespace {

constexpr float kFrame = 1.0f / 50.0f;

TEST(TrafficGameplay, TheCityFillsWithTrafficWithinItsLimitsAwayFromThePlayer) {
    engine::Runtime runtime;
    ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
    registerGameComponents();
    addGameScenes(runtime.scenes());
    auto network = std::make_shared<test::ScriptedMediation>();
    engine::GameObject::create("AdsManager").addComponent<AdsManager>().setMediation(network);
    CustomGameManager::currentMissionNumber = 0;
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 1);
    runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
    runtime.runFor(5.0f, kFrame);

    AIContoller* traffic = AIContoller::manager.get();
    ASSERT_NE(traffic, nullptr);
    ASSERT_NE(kit::TrafficNetwork::current.get(), nullptr);
    EXPECT_GT(kit::TrafficNetwork::current->graph.points.size(), 100u) << "the city's lanes";
    EXPECT_NE(kit::GameControl::instance.get(), nullptr);
    EXPECT_NE(traffic->vehicleCamera.get(), nullptr);
    EXPECT_NE(traffic->player.get(), nullptr) << "the player camera's transform";
    EXPECT_GT(traffic->currentVehicles, 0);
    EXPECT_LE(traffic->currentVehicles, traffic->maxVehicles);
    EXPECT_LE(traffic->currentPoliceVehicle, traffic->maxPoliceVehicle);
    const engine::GameObject* player = engine::GameObject::find("Player");
    ASSERT_NE(player, nullptr);
    for (const kit::AIVehicle* v : engine::findObjectsOfType<kit::AIVehicle>()) {
        if (v->status == kit::VehicleStatus::AI) {
            const engine::Vector3 d = v->transform().position() - player->transform().position();
            EXPECT_GT(std::hypot(d.x, d.z), 40.0f) << "spawned away from the player";
        }
    }
}

} // namespace
} // namespace kex
