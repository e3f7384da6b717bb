// Cost of one physics step with 500 rounds in flight, each casting its step's path, over a street of
// buildings it mostly misses; and the same street with no rounds, so the difference is the rounds'.

#include "kits/character/projectile.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

/// Ground and two rows of 40 buildings either side of a 20 m wide street along +z.
void addStreet() {
    GameObject::create("ground").addComponent<PlaneCollider>();
    for (int i = 0; i < 40; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject& b = GameObject::create("building");
            b.transform().setPosition({side * 20.0f, 10.0f, 25.0f * static_cast<float>(i)});
            b.addComponent<BoxCollider>().setSize({18.0f, 20.0f, 20.0f});
        }
    }
}

/// Rounds spread over the street's width and height, flying down it at 300 m/s.
std::vector<Ref<GameObject>> fire(int count) {
    std::vector<Ref<GameObject>> rounds;
    for (int i = 0; i < count; ++i) {
        GameObject& go = GameObject::create("round");
        go.transform().setPosition({-9.0f + 18.0f * static_cast<float>(i % 25) / 24.0f,
                                    0.5f + 0.3f * static_cast<float>(i / 25), 0.0f});
        auto& p = go.addComponent<kit::Projectile>();
        p.speed = 300.0f;
        p.minDamage = 10.0f;
        p.maxDamage = 30.0f;
        p.lifetime = 1e9f;
        p.maxRange = 1e9f;
        rounds.emplace_back(&go);
    }
    return rounds;
}

void BM_ProjectilesInFlightPerStep(benchmark::State& state) {
    Runtime runtime;
    addStreet();
    const int count = static_cast<int>(state.range(0));
    std::vector<Ref<GameObject>> rounds = fire(count);
    runtime.step(kStep);
    int steps = 0;
    for (auto _ : state) {
        runtime.step(kStep);
        // Three seconds down the street: start the volley over so the rounds keep flying in it.
        if (++steps == 150) {
            state.PauseTiming();
            for (int i = 0; i < count; ++i) {
                rounds[static_cast<std::size_t>(i)]->transform().setPosition(
                    {-9.0f + 18.0f * static_cast<float>(i % 25) / 24.0f,
                     0.5f + 0.3f * static_cast<float>(i / 25), 0.0f});
            }
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ProjectilesInFlightPerStep)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
