#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Runtime;

class StepCounter : public engine::Behaviour {
    ENGINE_COMPONENT(StepCounter)
  public:
    void fixedUpdate() override { ++steps; }
    int steps{0};
};

// The cap applies to the steps a frame runs after the time scale: a slow frame under fast-forward must
// not run ever more steps (each of which makes the next frame slower still).
TEST(FixedStepCapTest, StepsPerFrameAreCappedAfterTheTimeScale) {
    struct Case {
        float timeScale;
        float frameSeconds;
        int maxSteps;
        int expectedSteps;
        const char* why;
    };
    const Case cases[] = {
        {1.0f, 0.1f, 8, 5, "under the cap: every step runs"},
        {2.0f, 0.1f, 8, 8, "fast-forward asks for 10"},
        {2.0f, 1.0f, 8, 8, "a slow frame at scale 2 asked for 34"},
        {1.0f, 1.0f, 8, 8, "a slow frame at scale 1 asked for 17"},
        {2.0f, 1.0f, 40, 33, "the cap is a setting; the one-third-second frame limit still holds"},
        {1.0f, 1.0f, 40, 16, "with room under the cap, a long frame is cut to a third of a second"},
        {0.5f, 0.1f, 8, 2, "slow motion runs fewer steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Runtime runtime;
        runtime.time().maximumFixedStepsPerFrame = c.maxSteps;
        auto& counter = GameObject::create("counter").addComponent<StepCounter>();
        runtime.step(0.0f); // start runs
        engine::Time::setTimeScale(c.timeScale);
        const float before = engine::Time::time();
        runtime.step(c.frameSeconds);
        EXPECT_EQ(counter.steps, c.expectedSteps);
        // The surplus is dropped from game time too: the clocks agree with the steps that ran.
        const float stepped = static_cast<float>(c.expectedSteps) * engine::Time::fixedDeltaTime();
        EXPECT_NEAR(engine::Time::time() - before, stepped + 0.0099f, 0.01f) << "less than a step left over";
        EXPECT_NEAR(engine::Time::deltaTime(), engine::Time::time() - before, 1e-5f);
    }
}

TEST(FixedStepCapTest, DroppedTimeIsNotCaughtUpLater) {
    Runtime runtime;
    auto& counter = GameObject::create("counter").addComponent<StepCounter>();
    runtime.step(0.0f);
    engine::Time::setTimeScale(2.0f);
    runtime.step(1.0f);
    ASSERT_EQ(counter.steps, 8);
    runtime.step(0.02f);
    EXPECT_EQ(counter.steps, 10) << "the next frame runs its own two steps, no backlog";
}

TEST(FixedStepCapTest, ACapBelowOneStillRunsOneStepAFrame) {
    Runtime runtime;
    runtime.time().maximumFixedStepsPerFrame = 0;
    auto& counter = GameObject::create("counter").addComponent<StepCounter>();
    runtime.step(0.0f);
    runtime.step(0.1f);
    EXPECT_EQ(counter.steps, 1);
}

} // namespace
