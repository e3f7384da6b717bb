// A physics step with 1,000 rounds in flight, each swept against the world (a ground plane and a wall
// it never reaches), as a long burst of gunfire leaves them.

#include "flight/auxiliaries/gs_gun_aux.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ThousandRoundsStep(benchmark::State& state) {
    kex::resetFlightStatics();
    kex::registerFlightComponents();
    engine::Runtime runtime;
    engine::GameObject& ground = engine::GameObject::create("ground");
    ground.transform().setPosition({0, -10, 0});
    ground.addComponent<engine::PlaneCollider>();
    engine::GameObject& wall = engine::GameObject::create("wall");
    wall.transform().setPosition({500, 0, 0});
    wall.addComponent<engine::BoxCollider>().setSize({1, 20, 20});
    engine::GameObject& go = engine::GameObject::create("gun");
    auto& gun = go.addComponent<kex::GSGunAux>();
    gun.inputShotSource = kex::GSGunAux::TAxisSource::none;
    gun.projectileLifetime = 1e9f;
    gun.projectileInitialSpeed = 1; // slow, so none leaves the world during the run
    gun.projectileClass = std::make_shared<engine::Prefab>(
        engine::Prefab{"round", [](engine::GameObject& root) { root.addComponent<kex::GSProjectileAux>(); }});
    runtime.step(0.02f);
    for (int i = 0; i < 1000; ++i) {
        go.transform().setPosition({0, 0, static_cast<float>(i % 40)});
        gun.projectileLaunch();
    }
    for (auto _ : state) {
        runtime.step(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    kex::resetFlightStatics();
}
BENCHMARK(BM_ThousandRoundsStep)->Unit(benchmark::kMicrosecond);

} // namespace
