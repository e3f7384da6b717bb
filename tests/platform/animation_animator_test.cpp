/*
 * Tests an animator that runs a graph of states, transitions and parameters, one runtime step at a
 * time. A test sets parameters or calls play, steps a known number of frames, then reads the state
 * name and the normalized time, which is seconds played divided by clip length. Most expected
 * times are therefore frame counts that can be worked out by hand from the lengths in
 * characterGraph. The last test gets its graph by resource name instead of having it assigned.
 */
#include "platform/animation/animator.hpp"
#include "platform/app/service_components.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::AnimatorTransition;

constexpr float kFrame = 1.0f / 60.0f;

/// A character graph: idle and walk loop; a hit reaction and death do not.
std::shared_ptr<AnimatorController> characterGraph() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Character";
    c->parameters = {{"Walk", AnimatorParameterType::Bool},
                     {"Dead", AnimatorParameterType::Trigger},
                     {"Hitted", AnimatorParameterType::Trigger},
                     {"CarStatus", AnimatorParameterType::Float},
                     {"Count", AnimatorParameterType::Int, 0.0f, 3}};
    engine::AnimatorLayer base;
    base.states = {{"Idle", 2.0f, true}, {"Walk", 1.0f, true}, {"Dead", 2.0f, false}, {"Hit", 0.5f, false}};
    // Only Idle reacts to "Hitted", so the trigger can be left pending in Walk. Hit returns to
    // Idle with no condition, just an exit time of 1.0, the end of its 0.5 s clip. Dead has no way
    // out.
    base.transitions = {
        {std::string(AnimatorTransition::kAnyState), "Dead", {{AnimatorConditionMode::If, "Dead"}}},
        {"Idle", "Walk", {{AnimatorConditionMode::If, "Walk"}}},
        {"Walk", "Idle", {{AnimatorConditionMode::IfNot, "Walk"}}},
        {"Idle", "Hit", {{AnimatorConditionMode::If, "Hitted"}}},
        {"Hit", "Idle", {}, true, 1.0f},
    };
    engine::AnimatorLayer upper;
    upper.name = "Upper";
    upper.defaultWeight = 0.25f;
    upper.states = {{"Aim", 1.0f, true}};
    c->layers = {base, upper};
    return c;
}

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() : animator(engine::GameObject::create("Character").addComponent<Animator>()) {
        animator.setController(characterGraph());
    }
    std::string state() { return animator.getCurrentAnimatorStateInfo(0).name; }
    float normalized() { return animator.getCurrentAnimatorStateInfo(0).normalizedTime; }

    // Members are initialised in declaration order, so the runtime must stay above the animator:
    // the constructor creates a game object while initialising the reference.
    engine::Runtime runtime;
    Animator& animator;
};

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
    runtime.step(kFrame);
    ASSERT_EQ(state(), "Idle");
    animator.setTrigger("Hitted");
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Hit");
    EXPECT_FALSE(animator.getBool("Hitted")) << "the firing transition uses the trigger up";
    // Back in Idle after the clip, the used trigger must not send it into Hit again.
    runtime.runFor(0.6f, kFrame);
    EXPECT_EQ(state(), "Idle");
    // Extra frames in Idle give a trigger that was left over the chance to fire and fail the
    // check.
    runtime.runFrames(5, kFrame);
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanUseIt) {
    animator.setBool("Walk", true);
    runtime.step(kFrame);
    ASSERT_EQ(state(), "Walk");
    animator.setTrigger("Hitted"); // Walk has no transition on it
    runtime.runFrames(10, kFrame);
    EXPECT_EQ(state(), "Walk");
    EXPECT_TRUE(animator.getBool("Hitted"));
    animator.setBool("Walk", false);
    // A step takes one transition at most here: this frame goes from Walk to Idle, and the waiting
    // trigger leads on to Hit in the next.
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Idle");
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Hit");
    EXPECT_FALSE(animator.getBool("Hitted"));
}

TEST_F(AnimatorTest, ATriggerSetAsABoolFiresAndClearedAsOneIsReset) {
    engine::LogCapture log;
    runtime.step(kFrame);
    animator.setBool("Hitted", true);
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Hit");
    EXPECT_FALSE(animator.getBool("Hitted")) << "used up like any trigger";
    runtime.runFor(0.6f, kFrame);
    ASSERT_EQ(state(), "Idle");
    // In Walk the trigger cannot fire, so it can be set and cleared while pending. Going back to
    // Idle would then show a trigger that had survived, as Idle is where it leads to Hit.
    animator.setBool("Walk", true);
    runtime.step(kFrame);
    animator.setBool("Hitted", true);
    animator.setBool("Hitted", false);
    animator.setBool("Walk", false);
    runtime.runFrames(3, kFrame);
    EXPECT_EQ(state(), "Idle") << "a reset trigger fires nothing";
    // Using setBool on a trigger is accepted silently, unlike setFloat on a bool, which logs a
    // warning.
    EXPECT_EQ(log.countContaining("is a trigger"), 0);
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnTarget) {
    animator.setTrigger("Dead");
    runtime.runFrames(30, kFrame);
    EXPECT_EQ(state(), "Dead");
    // The first of the 30 frames is spent on the transition and enters Dead at time zero, so 29
    // frames count: 29/60 s over 2 s is about 0.242.
    EXPECT_NEAR(normalized(), 29 * kFrame / 2.0f, 1e-4f);
    // A second trigger while dead is kept, not used to restart the death clip.
    animator.setTrigger("Dead");
    runtime.step(kFrame);
    EXPECT_NEAR(normalized(), 30 * kFrame / 2.0f, 1e-4f);
    EXPECT_TRUE(animator.getBool("Dead"));
}

TEST_F(AnimatorTest, StateRestartedAtZeroCountsFromZeroAgain) {
    runtime.runFrames(60, kFrame);
    ASSERT_NEAR(normalized(), 60 * kFrame / 2.0f, 1e-4f);
    // Restart the current state, as the vehicle entry sequence does at each step.
    animator.play(0, 0, 0.0f);
    EXPECT_EQ(normalized(), 0.0f);
    // The restart already reads as zero before a step, and the next frame adds its full time: 1/60
    // s over 2 s, about 0.0083.
    runtime.step(kFrame);
    EXPECT_NEAR(normalized(), kFrame / 2.0f, 1e-5f);
    // By name as well, and in the middle of a clip.
    runtime.runFrames(30, kFrame);
    animator.play("Idle", 0, 0.0f);
    EXPECT_EQ(normalized(), 0.0f);
    // A state can also be named with its layer in front. The last argument is normalized, so 0.5
    // starts one second into the 2 s clip.
    animator.play("Base Layer.Idle", 0, 0.5f);
    EXPECT_NEAR(normalized(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, NormalizedTimeIsTimeOverLengthLoopingOrNot) {
    struct Case {
        const char* state;
        float seconds;
        float expected;
        const char* why;
    };
    const Case cases[] = {
        {"Dead", 3.0f, 1.5f, "a clip that does not loop keeps counting past 1"},
        {"Dead", 5.0f, 2.5f, "and past 2"},
        {"Idle", 3.0f, 1.5f, "a looping clip: the whole part counts the loops"},
        {"Idle", 1.0f, 0.5f, "inside the first loop"},
    };
    for (const Case& c : cases) {
        // The start time is passed explicitly because neighbouring rows use the same state, and
        // play without a time would keep the old one.
        animator.play(c.state, 0, 0.0f);
        // Adding 0.5 before the cast rounds to the nearest frame, so a product slightly under 180
        // still gives 180 frames.
        runtime.runFrames(static_cast<int>(c.seconds * 60.0f + 0.5f), kFrame);
        EXPECT_EQ(state(), c.state) << c.why;
        EXPECT_NEAR(normalized(), c.expected, 1e-3f) << c.why;
    }
}

TEST_F(AnimatorTest, TimeFollowsGameTimeSpeedAndEnabled) {
    runtime.step(kFrame); // start
    animator.play("Idle", 0, 0.0f);
    engine::Time::setTimeScale(0.5f);
    runtime.runFrames(60, kFrame);
    // 60 frames make one real second, thus 0.5 s of game time, and 0.5 / 2 = 0.25.
    EXPECT_NEAR(normalized(), 0.25f, 1e-3f) << "half game time over a 2 s clip";
    engine::Time::setTimeScale(0.0f);
    runtime.runFrames(60, kFrame);
    EXPECT_NEAR(normalized(), 0.25f, 1e-3f) << "stands still while the game is paused";
    engine::Time::setTimeScale(1.0f);
    animator.setEnabled(false);
    runtime.runFrames(60, kFrame);
    EXPECT_NEAR(normalized(), 0.25f, 1e-3f) << "a disabled animator does not advance";
    animator.setEnabled(true);
    animator.speed = 2.0f;
    runtime.runFrames(30, kFrame);
    // Continues from 0.25: 30 frames at speed 2 play one second of the clip, which adds 0.5.
    EXPECT_NEAR(normalized(), 0.75f, 1e-3f) << "speed 2 for half a second over 2 s";
}

TEST_F(AnimatorTest, PlayKeepsTheTimeOfTheStateAlreadyPlaying) {
    runtime.runFrames(30, kFrame);
    const float before = normalized();
    // Without a start time, play on the current state changes nothing, whereas a different state
    // begins at zero.
    animator.play("Idle");
    EXPECT_EQ(normalized(), before);
    animator.play("Walk");
    EXPECT_EQ(state(), "Walk");
    EXPECT_EQ(normalized(), 0.0f);
}

TEST_F(AnimatorTest, ExitTimeLeavesAClipWhenItEnds) {
    animator.play("Hit", 0, 0.0f);
    // Hit lasts 0.5 s, which is 30 frames, so after 29 it stands at about 0.97 and must not have
    // left yet.
    runtime.runFrames(29, kFrame);
    EXPECT_EQ(state(), "Hit");
    runtime.runFrames(2, kFrame);
    EXPECT_EQ(state(), "Idle");
    // One frame of Idle is about 0.0083 and two are about 0.017, so the limit allows one frame at
    // most since the change.
    EXPECT_LT(normalized(), 0.01f);
}

TEST_F(AnimatorTest, NumericConditions) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"CarStatus", AnimatorParameterType::Float}, {"Gear", AnimatorParameterType::Int}};
    engine::AnimatorLayer layer;
    layer.states = {{"Open"}, {"Climb"}, {"Sit"}, {"Reverse"}};
    // The states form a chain, so the current one tells which comparison passed last. A CarStatus
    // of 1 fails Equals 2; 2 passes it but not Greater 2.5, so the graph waits in Climb until 3
    // arrives.
    layer.transitions = {{"Open", "Climb", {{AnimatorConditionMode::Equals, "CarStatus", 2.0f}}},
                         {"Climb", "Sit", {{AnimatorConditionMode::Greater, "CarStatus", 2.5f}}},
                         {"Sit", "Reverse", {{AnimatorConditionMode::Less, "Gear", 0.0f}}}};
    c->layers = {layer};
    animator.setController(c);
    runtime.step(kFrame);
    animator.setFloat("CarStatus", 1.0f);
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Open");
    animator.setFloat("CarStatus", 2.0f);
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Climb");
    animator.setFloat("CarStatus", 3.0f);
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Sit");
    animator.setInteger("Gear", -1);
    runtime.step(kFrame);
    EXPECT_EQ(state(), "Reverse");
    // Numeric parameters keep their values after a transition has used them; only triggers are
    // used up.
    EXPECT_EQ(animator.getInteger("Gear"), -1);
    EXPECT_EQ(animator.getFloat("CarStatus"), 3.0f);
}

TEST_F(AnimatorTest, WrongNamesAndKindsWarnOnceAndChangeNothing) {
    engine::LogCapture log;
    animator.setFloat("Speed", 1.0f);
    animator.setFloat("Speed", 2.0f);
    EXPECT_EQ(log.count("Parameter 'Speed' does not exist."), 1);
    // A value of the wrong kind is dropped, not converted: 1.0 does not turn the bool on.
    animator.setFloat("Walk", 1.0f);
    EXPECT_FALSE(animator.getBool("Walk"));
    EXPECT_EQ(log.countContaining("parameter 'Walk' is a bool"), 1);
    animator.play("Fly");
    EXPECT_EQ(state(), "Idle");
    EXPECT_EQ(log.countContaining("state 'Fly' could not be found"), 1);
    // A layer index out of range yields an info with an empty name and a warning, so callers can
    // still read the result.
    EXPECT_EQ(animator.getCurrentAnimatorStateInfo(7).name, "");
    EXPECT_EQ(log.countContaining("layer index 7 is out of range"), 1);
}

TEST_F(AnimatorTest, LayersAndWeights) {
    EXPECT_EQ(animator.layerCount(), 2);
    EXPECT_EQ(animator.getLayerIndex("Upper"), 1);
    EXPECT_EQ(animator.getLayerName(1), "Upper");
    EXPECT_EQ(animator.getLayerWeight(1), 0.25f);
    // Weights above 1 are cut to 1, and the base layer ignores changes altogether.
    animator.setLayerWeight(1, 2.0f);
    EXPECT_EQ(animator.getLayerWeight(1), 1.0f);
    animator.setLayerWeight(0, 0.0f);
    EXPECT_EQ(animator.getLayerWeight(0), 1.0f) << "the base layer always weighs 1";
    // play with layer -1 finds the layer that has the state.
    animator.play("Aim", -1, 0.5f);
    EXPECT_EQ(animator.getCurrentAnimatorStateInfo(1).name, "Aim");
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(1).isName("Upper.Aim"));
    EXPECT_EQ(animator.getCurrentAnimatorStateInfo(1).shortNameHash, Animator::stringToHash("Aim"));
    EXPECT_EQ(state(), "Idle");
}

TEST(AnimatorResource, GraphFoundByNameFromItsSettings) {
    engine::Runtime runtime;
    engine::Resources::add<AnimatorController>("CharacterGraph", characterGraph());
    engine::GameObject& go = engine::GameObject::create("Loaded");
    // Must run before the component is added by its type name, which is looked up among the
    // registered ones.
    engine::registerServiceComponents();
    auto* animator = dynamic_cast<Animator*>(go.addComponent("Animator"));
    ASSERT_NE(animator, nullptr);
    struct SetName : engine::FieldVisitorBase {
        using FieldVisitorBase::field;
        // Overrides just the string overload and writes to one field, the way loaded settings
        // would; the using declaration keeps the other overloads from being hidden by this one.
        void field(std::string_view name, std::string& value) override {
            if (name == "controllerName") {
                value = "CharacterGraph";
            }
        }
    } writer;
    animator->fields(writer);
    // No controller was assigned, so being in Idle shows that the animator found the graph through
    // the name just written.
    EXPECT_EQ(animator->getCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(animator->getInteger("Count"), 3) << "parameters start at their defaults";
    // Resources are registered statically, so the entry would otherwise remain for later tests.
    engine::Resources::remove("CharacterGraph");
}

} // namespace
