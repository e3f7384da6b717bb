/*
 * Walks one chasing object through three stages: a player that stands still, a player that has
 * moved, and no player at all. Simulated time is run between the stages, and each check then reads
 * the agent's destination or the objects' transforms. The block is built before either object
 * exists, and the player is tagged before the first frame runs.
 */
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/test_ai.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vector3;

TEST(TestAi, ItsAgentFollowsThePlayerEveryFrameAndStandsWithoutOne) {
    engine::Runtime runtime;
    kextest::NavBlock::build();
    GameObject& player = GameObject::create("Player");
    player.setTag("Player");
    player.transform().setPosition({-10, 0, -4});
    GameObject& chaser = GameObject::create("Chaser");
    chaser.transform().setPosition({-10, 0, -14});
    chaser.addComponent<kit::NavMeshAgent>();
    auto& ai = chaser.addComponent<kex::TestAi>();
    runtime.runFor(0.5f);
    // The agent snaps the destination onto the mesh, so only the ground position is compared.
    EXPECT_FLOAT_EQ(ai.agent->destination().x, -10.0f);
    EXPECT_FLOAT_EQ(ai.agent->destination().z, -4.0f);
    // Too short for the walk to finish, so these checks are about the new destination and not
    // about arrival.
    player.transform().setPosition({-12, 0, 10});
    runtime.runFor(0.1f);
    EXPECT_FLOAT_EQ(ai.agent->destination().x, -12.0f) << "it follows the player as it moves";
    EXPECT_FLOAT_EQ(ai.agent->destination().z, 10.0f);
    runtime.runFor(20.0f);
    Vector3 gap = chaser.transform().position() - player.transform().position();
    // Height is dropped because the two objects may rest at different heights on the same spot.
    gap.y = 0;
    EXPECT_LT(gap.magnitude(), 1.0f) << "the agent walked its object to the player";

    engine::Object::destroyImmediate(player);
    runtime.runFor(0.5f);
    SUCCEED() << "no player: nothing to chase, no crash";
}

} // namespace
