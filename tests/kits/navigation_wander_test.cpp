#include "kits/character/character_mover.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/walker_body.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

/// Walks its character to random points of the block, as the city's civilians do: a new destination
/// whenever the agent has nowhere left to go, the mover driven at the agent's desired velocity.
class Wanderer : public engine::Behaviour {
    ENGINE_COMPONENT(Wanderer)
  public:
    std::uint32_t seed{1};

    void start() override {
        m_agent = getComponent<kit::NavMeshAgent>();
        m_mover = getComponent<kit::CharacterMover>();
    }
    void update() override {
        if (m_agent->desiredVelocity().magnitude() < 0.1f && !m_agent->pathPending()) {
            NavMeshPtr mesh = kit::NavMesh::of(gameObject().scene());
            const Vector3 pick{next() * 60.0f - 40.0f, 0.5f, next() * 50.0f - 25.0f};
            if (const auto hit = mesh->samplePosition(pick, 3.0f, 1)) {
                m_agent->setDestination(hit->position);
            }
        }
        m_mover->move(m_agent->desiredVelocity(), false, false);
    }

  private:
    using NavMeshPtr = kit::NavMesh*;
    /// A small generator of its own, so each run draws the same points.
    float next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    kit::NavMeshAgent* m_agent{nullptr};
    kit::CharacterMover* m_mover{nullptr};
};

struct Crowd {
    engine::Runtime runtime;
    std::vector<kit::NavMeshAgent*> agents;

    explicit Crowd(int count) {
        kextest::NavBlock::build();
        for (int i = 0; i < count; ++i) {
            GameObject& go = GameObject::create("Walker");
            // A grid on the street south of the block.
            go.transform().setPosition({-20.0f + static_cast<float>(i % 20) * 1.5f, 0.0f,
                                        -12.0f - static_cast<float>(i / 20) * 1.2f});
            kextest::addWalkerBody(go);
            auto& agent = go.addComponent<kit::NavMeshAgent>();
            agent.radius = 0.35f;
            agent.speed = 2.0f;
            go.addComponent<Wanderer>().seed = static_cast<std::uint32_t>(i * 7919 + 13);
            agents.push_back(&agent);
        }
    }
};

TEST(NavigationWander, AgentsStayWithTheirBodiesForAMinute) {
    Crowd crowd(24);
    float worst = 0;
    float worstHeight = 0;
    for (float t = 0; t < 60.0f; t += kFrame) {
        crowd.runtime.step(kFrame);
        for (kit::NavMeshAgent* a : crowd.agents) {
            if (a->isOnNavMesh()) {
                // Across the ground. The mesh's heights are its polygons' planes (the tile cache builds no
                // height detail), which bridge the slope break at the ramp's foot by up to about 0.55 m.
                Vector3 d = a->nextPosition() - a->transform().position();
                worstHeight = std::max(worstHeight, std::fabs(d.y));
                d.y = 0;
                worst = std::max(worst, d.magnitude());
            }
        }
    }
    EXPECT_LT(worst, 0.3f) << "metres between an agent and its body";
    EXPECT_LT(worstHeight, 0.6f) << "metres between an agent's height and its feet";
    int moved = 0;
    for (kit::NavMeshAgent* a : crowd.agents) {
        moved += a->transform().position().z > -11.0f ? 1 : 0;
    }
    EXPECT_GT(moved, 12) << "they wander off the start grid";
}

std::vector<std::uint32_t> wander(int count, float seconds) {
    Crowd crowd(count);
    for (float t = 0; t < seconds; t += kFrame) {
        crowd.runtime.step(kFrame);
    }
    std::vector<std::uint32_t> bits;
    for (kit::NavMeshAgent* a : crowd.agents) {
        const Vector3 p = a->transform().position();
        for (float f : {p.x, p.y, p.z}) {
            std::uint32_t b = 0;
            std::memcpy(&b, &f, sizeof b);
            bits.push_back(b);
        }
    }
    return bits;
}

TEST(NavigationWander, TwoHundredWanderersEndAtTheSameBitsRunToRun) {
    const auto first = wander(200, 60.0f);
    const auto second = wander(200, 60.0f);
    EXPECT_EQ(first, second);
}

} // namespace
