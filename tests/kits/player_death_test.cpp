/*
 * Takes a ThirdPersonController from full health to death beside an input component and an
 * animator with a two-state graph. Damage goes in through takeDamage(), and after a step the
 * effects are read from the other two components and from the log.
 */
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"

#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PlayerDeath, LocksTheInputAndPlaysTheDeadStateOnceHealthReachesZero) {
    engine::Runtime runtime;
    engine::LogCapture log;
    auto graph = std::make_shared<engine::AnimatorController>();
    graph->parameters.push_back({"Dead", engine::AnimatorParameterType::Trigger});
    engine::AnimatorLayer layer;
    layer.states = {{"Idle", 1.0f, true}, {"Dead", 2.0f, false}};
    engine::AnimatorTransition toDead;
    // The transition may start from any state, so raising the Dead trigger is enough whatever is
    // playing.
    toDead.from = engine::AnimatorTransition::kAnyState;
    toDead.to = "Dead";
    toDead.conditions = {{engine::AnimatorConditionMode::If, "Dead"}};
    layer.transitions.push_back(toDead);
    graph->layers.push_back(layer);

    engine::GameObject& go = engine::GameObject::create("Player");
    auto& input = go.addComponent<kit::ThirdPersonInput>();
    auto& animator = go.addComponent<engine::Animator>();
    animator.setController(graph);
    auto& player = go.addComponent<kit::ThirdPersonController>();
    // A first step lets the components start and the animator settle in Idle before damage
    // arrives.
    runtime.step(0.02f);

    player.takeDamage(75.0f);
    runtime.step(0.02f);
    EXPECT_FALSE(input.inputLocked);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Idle"));

    // 75 and 25 make 100, which brings health to exactly 0 and so tests the boundary.
    player.takeDamage(25.0f);
    runtime.step(0.02f);
    EXPECT_TRUE(player.isDead) << "exactly 0 is dead";
    EXPECT_TRUE(input.inputLocked);
    EXPECT_FALSE(input.live());
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Dead"));
    // The death is logged once, so it was not announced by the first, survivable hit.
    EXPECT_EQ(log.count("PlayerDead"), 1);
}

} // namespace
