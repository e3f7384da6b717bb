// A gameplay frame with mission 1 accepted and its checkpoint run going, and the minimap placing 20
// markers round the player.

#include "kits/minimap/minimap.hpp"
#include "kits/minimap/minimap_marker.hpp"

#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using engine::GameObject;

// The run-up and the timed loop share this step, so the 1.1 s run-up comes to about 66 frames.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMarkers = 20;

// The stored profile is cleared before the two game keys are written, and the scene is loaded
// after both. Loading, marker placement and the lookup of the map stay outside the timed loop.
void BM_GameplayFrameMissionOne(benchmark::State& state) {
    engine::Runtime runtime;
    kex::ProfileStore::instance().clearAll();
    kex::registerGameComponents();
    kex::addGameScenes(runtime.scenes());
    kex::GameConfiguration::SetIntegerGameKeyValue(kex::GameConfiguration::gameMode, 0);
    kex::GameConfiguration::SetIntegerGameKeyValue(kex::GameConfiguration::gameSelectedlevel, 1);
    runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(kex::SceneNames::kGameplay));
    runtime.step(kFrame);
    // Instance is dereferenced unchecked, so the scene load and a first step have to come before
    // this.
    kex::CustomGameManager& game = *kex::CustomGameManager::Instance;
    game.Player->addComponent<engine::SphereCollider>();
    // The loop below places the player through its transform; a body that is not kinematic would
    // also be moved by forces.
    game.Player->addComponent<engine::Rigidbody>().setIsKinematic(true);
    game.AcceptButton();
    runtime.runFor(1.1f, kFrame); // the run reads its checkpoints
    const engine::Vector3 centre = game.Player->transform().position();
    int onMap = 0;
    for (auto* existing : engine::findObjectsOfType<kit::MinimapMarker>()) {
        onMap += existing->isActive ? 1 : 0;
    }
    // Tops the map up to 20 instead of adding 20: with 3 active markers already there, i runs from
    // 3 to 19 and 17 are made. With 20 or more, none are.
    for (int i = onMap; i < kMarkers; ++i) {
        GameObject& go = GameObject::create("BenchMarker" + std::to_string(i));
        // Radians, on a ring 60 m from the player: i = 3 gives 2.1 rad, an offset of about (-30.3,
        // 0, 51.8).
        const float a = static_cast<float>(i) * 0.7f;
        go.transform().setPosition(centre + engine::Vector3{std::cos(a) * 60.0f, 0.0f, std::sin(a) * 60.0f});
        // Even indices cling and odd ones do not, so the added markers are a mix of both kinds.
        go.addComponent<kit::MinimapMarker>().clingToEdge = (i % 2) == 0;
    }
    auto* map = engine::findObjectOfType<kit::Minimap>();
    float t = 0.0f;
    for (auto _ : state) {
        // The player walks a small circle so the map and the triggers have work each frame.
        t += kFrame;
        // Offset from the fixed centre, not from the last position, so no drift builds up over a
        // long run.
        game.Player->transform().setPosition(centre +
                                             engine::Vector3{std::cos(t) * 2.0f, 0.0f, std::sin(t) * 2.0f});
        runtime.step(kFrame);
        benchmark::DoNotOptimize(map->visibleMarkers().data());
    }
    // Taken from the last frame's list, so it reports what the map holds as visible, not how many
    // markers were placed.
    state.counters["markers"] = static_cast<double>(map->visibleMarkers().size());
}
BENCHMARK(BM_GameplayFrameMissionOne)->Unit(benchmark::kMicrosecond);

} // namespace
