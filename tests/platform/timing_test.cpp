/*
 * Drives delayed calls, coroutines and asynchronous scene loads with hand-stepped time and checks
 * what runs when. The coroutines of one helper component append words to its log, so the order of
 * the log shows the order of execution. Several tests set the global time scale to 0 to separate
 * game time from real time, and others hide or destroy the owner to see which work survives. The
 * scene tests hold a finished load back and follow its progress up to activation.
 */
#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Behaviour;
using engine::Coroutine;
using engine::GameObject;
using engine::Runtime;

// Offers one coroutine for each kind of wait. Words go to the log around the waits, so a test can
// tell where a sequence stands.
class Host : public Behaviour {
    ENGINE_COMPONENT(Host)
  public:
    std::vector<std::string> log;

    Coroutine waitsSeconds(float s) {
        log.push_back("begin");
        co_await engine::seconds(s);
        log.push_back("after-seconds");
    }
    Coroutine waitsRealSeconds(float s) {
        co_await engine::realSeconds(s);
        log.push_back("after-real");
    }
    Coroutine waitsFrames() {
        co_await engine::nextFrame();
        log.push_back("frame-1");
        co_await engine::nextFrame();
        log.push_back("frame-2");
    }
    Coroutine waitsEndOfFrame() {
        co_await engine::endOfFrame();
        log.push_back("end-of-frame");
    }
    Coroutine child() {
        log.push_back("child-begin");
        co_await engine::nextFrame();
        log.push_back("child-end");
    }
    Coroutine parent() {
        // Awaiting another coroutine runs it as part of this one: the parent goes on only when the
        // child has finished.
        co_await child();
        log.push_back("parent-after-child");
    }
    Coroutine throws() {
        co_await engine::nextFrame();
        // Thrown after a wait, so it surfaces in a later frame and not inside startCoroutine.
        throw std::runtime_error("broken");
    }
    Coroutine waitsFlag(const bool* flag) {
        // The pointer is captured, not the flag's value, so a later change is seen. The flag must
        // live as long as the sequence may still ask for it.
        co_await engine::until([flag] { return *flag; });
        log.push_back("flag");
    }
};

class TimingTest : public ::testing::Test {
  protected:
    // Declared first because the object and the component below are created inside it, in this
    // order.
    Runtime runtime;
    GameObject& go = GameObject::create("host");
    Host& host = go.addComponent<Host>();
};

TEST_F(TimingTest, DelayedCallsRunOnGameTimeAndHoldWhilePaused) {
    int calls = 0;
    host.invoke([&] { ++calls; }, 3.0f, "Panel");
    EXPECT_TRUE(host.isInvoking("Panel"));
    runtime.runFor(1.0f, 0.1f);
    engine::Time::setTimeScale(0.0f);
    runtime.runFor(10.0f, 0.1f);
    EXPECT_EQ(calls, 0) << "time scale 0 holds delayed calls";
    engine::Time::setTimeScale(1.0f);
    // Game time reaches 1.0 + 1.9 = 2.9 s, just short of the 3 s delay; the ten paused seconds add
    // nothing. The next 0.2 s pass the mark.
    runtime.runFor(1.9f, 0.1f);
    EXPECT_EQ(calls, 0);
    runtime.runFor(0.2f, 0.1f);
    EXPECT_EQ(calls, 1);
    // Without a name, isInvoking() asks about any pending call of the component.
    EXPECT_FALSE(host.isInvoking());
}

TEST_F(TimingTest, DelayedCallsFireWhileHiddenAndDieWithTheirComponent) {
    int calls = 0;
    host.invoke([&] { ++calls; }, 0.5f);
    go.setActive(false);
    runtime.runFor(1.0f, 0.1f);
    EXPECT_EQ(calls, 1) << "a hidden object's delayed call still fires";

    // Shown again before the second call is made, so that destroying the component is the one
    // thing left that can drop it.
    go.setActive(true);
    host.invoke([&] { ++calls; }, 0.5f);
    engine::Object::destroy(host);
    runtime.runFor(1.0f, 0.1f);
    EXPECT_EQ(calls, 1) << "a destroyed component's call is dropped";
}

TEST_F(TimingTest, CancelInvokeByName) {
    std::vector<std::string> fired;
    host.invoke([&] { fired.push_back("a"); }, 0.5f, "a");
    host.invoke([&] { fired.push_back("b"); }, 0.5f, "b");
    // Both calls are due at the same moment, so only the name can decide which of them is removed.
    host.cancelInvoke("a");
    runtime.runFor(1.0f, 0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"b"}));
}

TEST_F(TimingTest, RepeatingCallsKeepTheirPeriod) {
    int calls = 0;
    // The first argument after the call is the initial delay, the second the period. A delay of 0
    // and a period of 0.25 s give five calls within one second, the one at the start included.
    host.invokeRepeating([&] { ++calls; }, 0.0f, 0.25f);
    runtime.runFor(1.0f, 0.05f);
    EXPECT_EQ(calls, 5) << "at 0, 0.25, 0.5, 0.75 and 1.0 s";
}

TEST_F(TimingTest, StepSequenceWaitsForGameSecondsAndHoldsWhilePaused) {
    host.startCoroutine(host.waitsSeconds(1.0f));
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    engine::Time::setTimeScale(0.0f);
    runtime.runFor(5.0f, 0.1f);
    EXPECT_EQ(host.log.size(), 1u);
    engine::Time::setTimeScale(1.0f);
    // The wait began before the pause, yet the five paused seconds do not count towards it, so a
    // little over one second of game time is still needed.
    runtime.runFor(1.05f, 0.1f);
    EXPECT_EQ(host.log.back(), "after-seconds");
}

TEST_F(TimingTest, RealTimeWaitsGoOnWhilePaused) {
    host.startCoroutine(host.waitsRealSeconds(0.5f));
    engine::Time::setTimeScale(0.0f);
    // Six frames of 0.1 s pass the half second even though game time stands still.
    runtime.runFor(0.6f, 0.1f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"after-real"}));
}

TEST_F(TimingTest, FrameWaitsAreHeldAtTimeScaleZero) {
    host.startCoroutine(host.waitsFrames());
    host.startCoroutine(host.waitsEndOfFrame());
    engine::Time::setTimeScale(0.0f);
    runtime.runFrames(3);
    EXPECT_TRUE(host.log.empty());
    engine::Time::setTimeScale(1.0f);
    // The first running frame resumes both sequences: the next-frame wait comes before the
    // end-of-frame wait within the same step.
    runtime.step(0.02f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"frame-1", "end-of-frame"}));
    runtime.step(0.02f);
    EXPECT_EQ(host.log.back(), "frame-2");
}

TEST_F(TimingTest, NestedSequenceRunsToCompletionBeforeItsParentGoesOn) {
    host.startCoroutine(host.parent());
    // The child runs up to its first wait inside startCoroutine, before any frame has passed.
    EXPECT_EQ(host.log, (std::vector<std::string>{"child-begin"}));
    runtime.step(0.02f);
    // The parent continues in the very step in which its child ends; no extra frame lies between
    // them.
    EXPECT_EQ(host.log, (std::vector<std::string>{"child-begin", "child-end", "parent-after-child"}));
}

TEST_F(TimingTest, SequencesStopWhenTheirObjectIsHiddenOrDestroyed) {
    host.startCoroutine(host.waitsFrames());
    // Hidden and shown again without a frame in between. Hiding alone ends the sequence, and
    // showing the object does not resume it.
    go.setActive(false);
    go.setActive(true);
    runtime.runFrames(3);
    EXPECT_TRUE(host.log.empty()) << "hiding stops the sequence for good";

    engine::LogCapture capture;
    go.setActive(false);
    // An inactive object cannot start a sequence: the id is 0 and a log line says why.
    EXPECT_EQ(host.startCoroutine(host.waitsFrames()), 0u);
    EXPECT_EQ(capture.countContaining("is inactive"), 1);
}

TEST_F(TimingTest, StopOneSequenceByIdLeavesTheOthers) {
    bool flag = false;
    const auto a = host.startCoroutine(host.waitsFrames());
    host.startCoroutine(host.waitsFlag(&flag));
    // The id singles out one sequence. The other is still waiting for its flag, so the log stays
    // empty until the flag is set.
    host.stopCoroutine(a);
    runtime.runFrames(2);
    EXPECT_TRUE(host.log.empty());
    flag = true;
    runtime.step(0.02f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"flag"}));
}

TEST_F(TimingTest, UntilWaitsAreHeldAtTimeScaleZeroEvenWhenTheyHold) {
    bool flag = true;
    engine::Time::setTimeScale(0.0f);
    // The flag is already true, so an empty log proves that the pause holds the wait, not the
    // condition.
    host.startCoroutine(host.waitsFlag(&flag));
    runtime.runFrames(5);
    EXPECT_TRUE(host.log.empty()) << "paused: the condition is not even asked";
    engine::Time::setTimeScale(1.0f);
    runtime.step(0.02f);
    EXPECT_EQ(host.log, (std::vector<std::string>{"flag"}));
}

TEST_F(TimingTest, AnExceptionStopsOnlyItsSequence) {
    engine::LogCapture capture;
    // Started first, so its exception comes up while the second sequence is still waiting. The
    // message reaches the log, and the other sequence completes both of its waits.
    host.startCoroutine(host.throws());
    host.startCoroutine(host.waitsFrames());
    runtime.runFrames(3);
    EXPECT_EQ(capture.countContaining("broken"), 1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"frame-1", "frame-2"}));
}

// Records the progress of a load in each update, as a loading screen would. It does nothing until
// the test gives it an operation.
class Loader : public Behaviour {
    ENGINE_COMPONENT(Loader)
  public:
    std::shared_ptr<engine::AsyncOperation> op;
    std::vector<float> seen;
    void update() override {
        if (op) {
            seen.push_back(op->progress);
        }
    }
};

TEST(SceneLoadTest, HeldAsyncLoadReportsProgressThenActivatesOnRequest) {
    Runtime runtime;
    runtime.scenes().addToBuild("Boot",
                                [](engine::Scene&) { GameObject::create("loader").addComponent<Loader>(); });
    runtime.scenes().addToBuild("MainMenu", [](engine::Scene&) { GameObject::create("menu"); });
    runtime.scenes().setAsyncLoadSeconds(0.5f);
    runtime.scenes().loadSceneImmediate(0);
    auto* loader = GameObject::find("loader")->getComponent<Loader>();
    // Finds the scene registered as "MainMenu", so scene names match without regard to case.
    loader->op = engine::SceneManager::LoadSceneAsync("mainmenu");
    ASSERT_TRUE(loader->op);
    // Set before the first step, so the load cannot activate before it is held.
    loader->op->allowSceneActivation = false;
    runtime.runFor(1.0f, 0.1f);
    EXPECT_EQ(GameObject::find("menu"), nullptr) << "the built scene stays asleep while held";
    ASSERT_FALSE(loader->seen.empty());
    // Progress must never go backwards, and it stays at or below 0.9 while activation is held
    // back.
    for (std::size_t i = 1; i < loader->seen.size(); ++i) {
        EXPECT_GE(loader->seen[i], loader->seen[i - 1]);
        EXPECT_LE(loader->seen[i], 0.9f);
    }
    EXPECT_EQ(loader->seen.back(), 0.9f) << "exactly 0.9 when ready";
    EXPECT_FALSE(loader->op->isDone);
    // Keeps its own reference: activation removes the loader's scene, and the loader must not be
    // read through its pointer after that.
    auto op = loader->op;
    op->allowSceneActivation = true;
    // One step is enough to activate a load that is ready, and the old scene's objects go with it.
    runtime.step(0.1f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::find("menu"), nullptr);
    EXPECT_EQ(GameObject::find("loader"), nullptr);
    EXPECT_EQ(runtime.scenes().activeScene().name(), "MainMenu");
}

TEST(SceneLoadTest, UnknownSceneIsAnErrorNotACrash) {
    Runtime runtime;
    engine::LogCapture capture;
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // Nothing is registered, so index 7 is unknown as well. Together with the name above this
    // makes two error lines, counted after a step has passed.
    engine::SceneManager::LoadScene(7);
    runtime.step(0.02f);
    EXPECT_EQ(capture.texts(engine::LogLevel::Error).size(), 2u);
}

TEST(SceneLoadTest, TimeSinceLevelLoadRestartsWithEachScene) {
    Runtime runtime;
    // A null builder is accepted and gives an empty scene.
    runtime.scenes().addToBuild("a", nullptr);
    runtime.scenes().addToBuild("b", nullptr);
    runtime.scenes().loadSceneImmediate(0);
    runtime.runFor(1.0f, 0.1f);
    EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 1.0f, 1e-4f);
    engine::SceneManager::LoadScene("b");
    runtime.step(0.1f);
    // The step that brings in the new scene does not count towards it, so the time reads 0 and not
    // 0.1 or 1.1.
    EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 0.0f, 1e-4f);
}

} // namespace
