// Navigation on the test block: the mesh build, one nearest-point query, and a frame of 200 agents
// wandering with character movers (the crowd and the movers timed, the physics step not); the city's
// mesh built and loaded baked.

#include "kits/character/character_mover.hpp"
#include "kits/navigation/nav_geometry.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"
#include "kits/navigation/nav_mesh_settings.hpp"

#include "game/city_map.hpp"
#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// Dereferences the result unchecked: the callers first create the Runtime and build the block, so
// that the active scene has its mesh.
kit::NavMesh& blockMesh() {
    return *kit::NavMesh::of(engine::SceneManager::GetActiveScene());
}

// The block is built once and the same mesh object is rebuilt in each iteration, so scene
// construction is not in the time. The counters describe the last rebuild.
void BM_BlockMeshBuild(benchmark::State& state) {
    engine::Runtime runtime;
    kextest::NavBlock::build();
    kit::NavMesh& mesh = blockMesh();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.rebuild());
    }
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["tiles"] = mesh.tileCount();
}
BENCHMARK(BM_BlockMeshBuild)->Unit(benchmark::kMillisecond);

void BM_SamplePosition(benchmark::State& state) {
    engine::Runtime runtime;
    kextest::NavBlock::build();
    kit::NavMesh& mesh = blockMesh();
    float x = -20.0f;
    for (auto _ : state) {
        // Sweeps x along a line so that successive queries differ. It climbs from -20 in steps of
        // 0.37, passes 20 once (about 20.33), then starts again at -20.
        x = x > 20.0f ? -20.0f : x + 0.37f;
        benchmark::DoNotOptimize(mesh.samplePosition({x, 0.5f, -12.0f}, 2.0f, 1));
    }
}
BENCHMARK(BM_SamplePosition);

// The pointers do not own: the components belong to the walker's game object. Each walker has its
// own seed, so its picks do not depend on how often the others draw.
struct Walker {
    kit::NavMeshAgent* agent;
    kit::CharacterMover* mover;
    std::uint32_t seed;
};

// A linear congruential generator that advances the caller's seed, wrapping modulo 2^32. The weak
// low 8 bits are dropped; the 24 left fit a float exactly, so the result is in [0, 1) and cannot
// round up to 1. Seed 13 becomes 1035543048 and gives about 0.241.
float draw(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

void BM_TwoHundredWanderersFrame(benchmark::State& state) {
    engine::Runtime runtime;
    kextest::NavBlock::build();
    kit::NavMesh& mesh = blockMesh();
    std::vector<Walker> walkers;
    for (int i = 0; i < 200; ++i) {
        GameObject& go = GameObject::create("Walker");
        // A grid of 20 columns and 10 rows: walker 45 is in column 5, row 2, at x = -12.5, z =
        // -14.4.
        go.transform().setPosition(
            {-20.0f + static_cast<float>(i % 20) * 1.5f, 0.0f, -12.0f - static_cast<float>(i / 20) * 1.2f});
        auto& capsule = go.addComponent<engine::CapsuleCollider>();
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        // Half the height, so the capsule runs from 0 to 1.8 m and the object's origin is at the
        // feet.
        capsule.setCenter({0, 0.9f, 0});
        go.addComponent<engine::Rigidbody>().setMass(70.0f);
        auto* mover = &go.addComponent<kit::CharacterMover>();
        auto* agent = &go.addComponent<kit::NavMeshAgent>();
        agent->radius = 0.35f;
        agent->speed = 2.0f;
        // The seeds are distinct (13, 7932, 15851, ...) and the same on every run, so the picks
        // can be repeated.
        walkers.push_back({agent, mover, static_cast<std::uint32_t>(i * 7919 + 13)});
    }
    // Each iteration steps a frame untimed (physics, and the runtime's own crowd pass), then times what
    // a frame of wandering costs beyond physics: the scripts, 200 mover moves and one crowd update. The
    // crowd so moves twice a frame, which changes where agents walk, not what a pass costs.
    auto wander = [&] {
        for (Walker& w : walkers) {
            // A nearly still walker gets a new goal, unless its path is still pending; without
            // that test a walker waiting for a path would be given another goal in each pass.
            if (w.agent->desiredVelocity().magnitude() < 0.1f && !w.agent->pathPending()) {
                // Braced initialisers are evaluated left to right, so x takes the first draw and z
                // the second. The ranges are -40 to 20 for x and -25 to 25 for z.
                const Vector3 pick{draw(w.seed) * 60.0f - 40.0f, 0.5f, draw(w.seed) * 50.0f - 25.0f};
                // A pick with no mesh near it is dropped. The walker then draws again in a later
                // pass, its seed having moved on.
                if (const auto hit = mesh.samplePosition(pick, 3.0f, 1)) {
                    w.agent->setDestination(hit->position);
                }
            }
            // The mover takes the velocity as it stands before this pass's crowd update below.
            w.mover->move(w.agent->desiredVelocity(), false, false);
        }
        mesh.update(kFrame);
    };
    // Two seconds of untimed frames, so that timing does not begin with all 200 walkers standing
    // on the grid and asking for a first path.
    for (int i = 0; i < 120; ++i) {
        runtime.step(kFrame);
        wander();
    }
    for (auto _ : state) {
        state.PauseTiming();
        runtime.step(kFrame);
        state.ResumeTiming();
        wander();
    }
}
BENCHMARK(BM_TwoHundredWanderersFrame)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The settings the city carries on its root (0.3 m cells in tiles of 38.4 m, its baked file beside it).
const kit::NavMeshSettings* citySettings(const kex::CityMap& city) {
    // Null when the city has no such component; both callers test for it before use.
    return city.getComponent<kit::NavMeshSettings>();
}

void BM_CityMeshBuild(benchmark::State& state) {
    engine::Runtime runtime;
    kex::registerGameComponents();
    kex::CityMap::LoadResult loaded = kex::CityMap::load(kex::CityMap::defaultPath());
    if (!loaded.ok()) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    const kit::NavMeshSettings* own = citySettings(*loaded.city);
    if (own == nullptr) {
        state.SkipWithError("the city carries no navigation settings");
        return;
    }
    // Refers to the component on the city itself, so the city has to stay loaded until the loop is
    // done.
    const kit::NavMeshSettings& settings = *own;
    // Collected once, before the loop: the time covers turning triangles into a mesh, not
    // gathering them from the scene.
    const kit::NavGeometry geometry =
        kit::collectNavGeometry(*engine::SceneManager::GetActiveScene(), settings);
    kit::NavMesh mesh(*engine::SceneManager::GetActiveScene());
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.build(geometry, settings));
    }
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["tiles"] = mesh.tileCount();
    state.counters["triangles"] = geometry.triangleCount();
}
// Fixed at one iteration, so the figure is a single sample and not an average.
BENCHMARK(BM_CityMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CityBakedLoad(benchmark::State& state) {
    engine::Runtime runtime;
    kex::registerGameComponents();
    kex::CityMap::LoadResult loaded = kex::CityMap::load(kex::CityMap::defaultPath());
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    // The committed bake, as the "Gameplay" scene loads it.
    const kit::NavMeshSettings* own = citySettings(*loaded.city);
    if (own == nullptr) {
        state.SkipWithError("the city carries no navigation settings");
        return;
    }
    const kit::NavMeshSettings& settings = *own;
    // Loading a bake takes the scene's geometry too, so it is gathered here, outside the timing.
    const kit::NavGeometry geometry =
        kit::collectNavGeometry(*engine::SceneManager::GetActiveScene(), settings);
    kit::NavMesh mesh(*engine::SceneManager::GetActiveScene());
    std::string why;
    for (auto _ : state) {
        // On failure the reason is left in why and completes the sentence begun in the message.
        // Returning at once keeps the counters below from describing a mesh that did not load.
        if (!mesh.loadBaked(settings.bakedFile, geometry, settings, why)) {
            state.SkipWithError(("the city's bake " + why).c_str());
            return;
        }
    }
    // The same counter names as in the build benchmark, so the two meshes can be compared in the
    // output.
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["tiles"] = mesh.tileCount();
}
BENCHMARK(BM_CityBakedLoad)->Unit(benchmark::kMillisecond);

} // namespace
