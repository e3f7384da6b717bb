// Cost of the city's people per 60 Hz frame on the small block: 200 pedestrians (FreeRoamingAI over an
// AiController, agents and movers) and 50 enemies chasing the player with line-of-sight rays. "Frame" runs
// a whole runtime frame (physics, crowd and scripts); "Scripts" runs only the AI components' updates.
#include "kits/character/character_mover.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_controller.hpp"
#include "ai/free_roaming_ai.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/walker_body.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

struct People {
    engine::Runtime runtime;
    std::vector<engine::Behaviour*> scripts;

    People(int pedestrians, int enemies) {
        kextest::NavBlock::build();
        GameObject& player = GameObject::create("Player");
        player.setTag("Player");
        player.transform().setPosition({-10, 0, 14});
        for (int i = 0; i < pedestrians + enemies; ++i) {
            const bool enemy = i >= pedestrians;
            GameObject& go = GameObject::create(enemy ? "Gangster" : "Walker");
            go.transform().setPosition({-30.0f + static_cast<float>(i % 25) * 2.0f, 0.0f,
                                        -12.0f - static_cast<float>(i / 25) * 1.2f});
            kextest::addWalkerBody(go);
            auto& agent = go.addComponent<kit::NavMeshAgent>();
            agent.radius = 0.35f;
            agent.speed = 2.0f;
            if (enemy) {
                go.setTag("Enemy");
                go.addComponent<kit::EnemyAI>();
            }
            auto& ai = go.addComponent<kex::AiController>();
            ai.sightRange = 60.0f;
            ai.fieldOfView = 360.0f;
            scripts.push_back(&ai);
            if (!enemy) {
                scripts.push_back(&go.addComponent<kex::FreeRoamingAI>());
            }
        }
        // Settle: everyone has a path and is under way.
        runtime.runFor(2.0f, kFrame);
    }
};

void BM_PeoplePerFrame(benchmark::State& state) {
    People people(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        people.runtime.step(kFrame);
    }
}
BENCHMARK(BM_PeoplePerFrame)->Args({200, 0})->Args({0, 50})->Args({200, 50})->Unit(benchmark::kMillisecond);

void BM_PeopleScriptsPerFrame(benchmark::State& state) {
    People people(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (engine::Behaviour* s : people.scripts) {
            s->update();
        }
    }
}
BENCHMARK(BM_PeopleScriptsPerFrame)->Args({200, 0})->Args({0, 50})->Unit(benchmark::kMillisecond);

} // namespace
