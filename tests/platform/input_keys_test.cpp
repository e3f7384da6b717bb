/*
 * Checks when keys, mouse buttons and the pointer change as seen from frames and from fixed steps.
 * Input fed between frames is taken up by the next step() of the Runtime; a press or release edge
 * then lasts for that frame in update code, but is handed to one fixed step, however many steps
 * the frame has. KeyWatcher records the frame numbers in which each callback saw an edge, and the
 * tests compare those lists with frames worked out by hand. The rest covers pausing, cursor state,
 * queries without a Runtime and key names.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::InputSystem;
using engine::KeyCode;
using engine::Runtime;
using engine::Input::getKey;
using engine::Input::getKeyDown;
using engine::Input::getKeyUp;

/// Notes, per frame, what the fixed step and the update saw of the space bar.
class KeyWatcher : public Behaviour {
    ENGINE_COMPONENT(KeyWatcher)
  public:
    // Runs zero, one or several times a frame. The frame number is added on each sighting, so an
    // edge seen by two steps of one frame would appear twice in the list, and a lost edge would
    // leave it empty.
    void fixedUpdate() override {
        ++fixedSteps;
        if (getKeyDown(KeyCode::Space)) {
            fixedDownFrames.push_back(engine::Time::frameCount());
        }
        if (getKeyUp(KeyCode::Space)) {
            fixedUpFrames.push_back(engine::Time::frameCount());
        }
        if (getKey(KeyCode::Space)) {
            ++fixedHeld;
        }
    }
    // Runs once a frame, so its lists show the frame view of the same edges, to be held against
    // the fixed-step lists.
    void update() override {
        if (getKeyDown(KeyCode::Space)) {
            updateDownFrames.push_back(engine::Time::frameCount());
        }
        if (getKeyUp(KeyCode::Space)) {
            updateUpFrames.push_back(engine::Time::frameCount());
        }
    }
    void lateUpdate() override {
        // Still the same frame: the edge holds until the frame ends.
        if (getKeyDown(KeyCode::Space)) {
            lateDownFrames.push_back(engine::Time::frameCount());
        }
    }

    int fixedSteps{0};
    // Counts steps, not frames: a key held through a frame with two steps adds 2.
    int fixedHeld{0};
    // Compared as whole lists, so a missing, repeated or late edge each makes the comparison fail.
    std::vector<std::uint64_t> fixedDownFrames, fixedUpFrames, updateDownFrames, updateUpFrames,
        lateDownFrames;
};

class InputKeysTest : public ::testing::Test {
  protected:
    Runtime runtime;
    InputSystem& input = runtime.system<InputSystem>();
};

TEST_F(InputKeysTest, PressAndReleaseHoldForTheFrameTheyWereFedIn) {
    auto& w = GameObject::create("w").addComponent<KeyWatcher>();
    runtime.step(0.02f); // frame 1
    // Fed after frame 1 has ended, so frame 2 is the first that can show it.
    input.pressKey(KeyCode::Space);
    EXPECT_FALSE(getKey(KeyCode::Space)) << "fed input waits for the next frame";
    runtime.step(0.02f); // frame 2
    EXPECT_TRUE(getKey(KeyCode::Space));
    EXPECT_TRUE(getKeyDown(KeyCode::Space));
    runtime.step(0.02f); // frame 3
    EXPECT_TRUE(getKey(KeyCode::Space));
    EXPECT_FALSE(getKeyDown(KeyCode::Space));
    input.releaseKey(KeyCode::Space);
    runtime.step(0.02f); // frame 4
    EXPECT_FALSE(getKey(KeyCode::Space));
    EXPECT_TRUE(getKeyUp(KeyCode::Space));
    runtime.step(0.02f);
    EXPECT_FALSE(getKeyUp(KeyCode::Space));

    // The checks above read the state after step() has returned; these confirm that the component
    // callbacks saw the same edges while the frame was running.
    EXPECT_EQ(w.updateDownFrames, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(w.lateDownFrames, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(w.updateUpFrames, (std::vector<std::uint64_t>{4}));
}

TEST_F(InputKeysTest, TapBetweenTwoFramesReadsDownAndUpInOneFrame) {
    // The key is up before and after the frame, so comparing held states alone would miss the tap.
    // Both edges have to be remembered from the events themselves.
    input.pressKey(KeyCode::Return);
    input.releaseKey(KeyCode::Return);
    runtime.step(0.02f);
    EXPECT_TRUE(getKeyDown(KeyCode::Return));
    EXPECT_TRUE(getKeyUp(KeyCode::Return));
    EXPECT_FALSE(getKey(KeyCode::Return));
}

TEST_F(InputKeysTest, RepeatedPressOfAHeldKeyIsNoNewPress) {
    input.pressKey(KeyCode::W);
    runtime.step(0.02f);
    input.pressKey(KeyCode::W); // the window's key repeat
    runtime.step(0.02f);
    EXPECT_TRUE(getKey(KeyCode::W));
    EXPECT_FALSE(getKeyDown(KeyCode::W));
}

TEST(InputFixedStep, APressIsSeenByExactlyOneFixedStep) {
    struct Case {
        float frameSeconds;
        int pressBeforeFrame; ///< 1-based frame the press is fed before
        std::uint64_t seenInFrame;
        const char* why;
    };
    // The fixed step is 0.02 s and unused time carries over. Frames of 0.005 s need four to fill a
    // step. A frame of 0.05 s gives two steps and leaves 0.01 s, so the next has 0.06 s and gives
    // three. At 1/60 s, frame 1 has about 0.0167 s and no step, and frame 2 reaches about 0.033 s
    // and has one.
    const Case cases[] = {
        {0.02f, 1, 1, "one step a frame: the same frame's step"},
        {0.01f, 1, 2, "no step in frame 1: the press waits for frame 2's step"},
        {0.01f, 2, 2, "frame 2 has a step"},
        {0.005f, 1, 4, "three frames without a step: not lost"},
        {0.05f, 1, 1, "two steps in frame 1: only the first sees it"},
        {0.05f, 2, 2, "three steps in frame 2: only the first sees it"},
        {1.0f / 60.0f, 1, 2, "60 frames a second: the first step comes in frame 2"},
        {0.3f, 1, 1, "fifteen steps in one long frame: still one"},
    };
    for (const Case& c : cases) {
        // A new Runtime for each case starts the frame count and the carried-over time from
        // nothing, which the frame numbers in the table rely on.
        Runtime rt;
        InputSystem& input = rt.system<InputSystem>();
        auto& w = GameObject::create("w").addComponent<KeyWatcher>();
        // Eight frames leave room for the release as well. In the slowest case, 0.005 s, steps
        // fall in frames 4 and 8, so a release fed before frame 6 is met in frame 8.
        for (int frame = 1; frame <= 8; ++frame) {
            if (frame == c.pressBeforeFrame) {
                input.pressKey(KeyCode::Space);
            }
            // The key stays down for five frames, longer than the longest wait for a step in the
            // table, so these cases test a held key and not a tap.
            if (frame == c.pressBeforeFrame + 5) {
                input.releaseKey(KeyCode::Space);
            }
            rt.step(c.frameSeconds);
        }
        ASSERT_GT(w.fixedSteps, 0) << c.why;
        EXPECT_EQ(w.fixedDownFrames, (std::vector<std::uint64_t>{c.seenInFrame})) << c.why;
        // A frame without any step still shows the press to update(), so this list depends only on
        // when the press was fed.
        EXPECT_EQ(w.updateDownFrames,
                  (std::vector<std::uint64_t>{static_cast<std::uint64_t>(c.pressBeforeFrame)}))
            << c.why << ": the frame view is independent of the steps";
        EXPECT_LE(w.fixedUpFrames.size(), 1u) << c.why << ": a release is never repeated";
    }
}

TEST(InputFixedStep, AReleaseIsSeenByExactlyOneFixedStepToo) {
    Runtime rt;
    InputSystem& input = rt.system<InputSystem>();
    auto& w = GameObject::create("w").addComponent<KeyWatcher>();
    input.pressKey(KeyCode::Space);
    rt.step(0.05f); // frame 1: two steps
    // Fed before a frame that has no step, so the release has to be kept until frame 3. There
    // 0.015 + 0.05 = 0.065 s gives three steps, and only the first may report it.
    input.releaseKey(KeyCode::Space);
    rt.step(0.005f); // frame 2: no step (the accumulator holds 0.015 s)
    rt.step(0.05f);  // frame 3: three steps
    EXPECT_EQ(w.fixedDownFrames, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(w.fixedUpFrames, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(w.fixedHeld, 2) << "held in frame 1's two steps only";
}

TEST(InputFixedStep, APressMadeWhileTimeStandsStillWaitsForTheFirstStep) {
    Runtime rt;
    InputSystem& input = rt.system<InputSystem>();
    auto& w = GameObject::create("w").addComponent<KeyWatcher>();
    // With a scale of 0 frames go on but no time builds up for fixed steps. The tap is over for
    // update() after frame 1, while the fixed-step view must hold on to both edges.
    engine::Time::setTimeScale(0.0f);
    input.pressKey(KeyCode::Space);
    input.releaseKey(KeyCode::Space);
    rt.runFrames(3, 0.02f);
    EXPECT_TRUE(w.fixedDownFrames.empty());
    // Three frames have been counted while time stood still, so the next is frame 4, and its 0.02
    // s is just enough for one step.
    engine::Time::setTimeScale(1.0f);
    rt.runFrames(3, 0.02f);
    EXPECT_EQ(w.fixedDownFrames, (std::vector<std::uint64_t>{4}));
    EXPECT_EQ(w.fixedUpFrames, (std::vector<std::uint64_t>{4})) << "a tap reads as both edges in that step";
    EXPECT_EQ(w.updateDownFrames, (std::vector<std::uint64_t>{1}));
}

TEST_F(InputKeysTest, MouseButtonsAreKeysAndThePointerIsMeasuredFromTheBottom) {
    // The second argument is a set of button bits: 1u holds button 0, and the 0u passed later lets
    // go of it. There are no separate press and release calls here; the edges come from the change
    // between the two sets.
    input.setMouse({100, 50}, 1u);
    runtime.step(0.02f);
    EXPECT_TRUE(engine::Input::getMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::getMouseButton(0));
    EXPECT_TRUE(getKey(KeyCode::Mouse0));
    EXPECT_FALSE(engine::Input::getMouseButton(1));
    EXPECT_EQ(engine::Input::mousePosition(), (engine::Vector3{100, 50, 0}));
    EXPECT_TRUE(engine::Input::anyKey());
    // The pointer goes from (100, 50) to (130, 40), that is 30 right and 10 down. At 0.1 a pixel
    // the axes read 3 and -1, down being negative because y grows upwards.
    input.setMouse({130, 40}, 0u);
    runtime.step(0.02f);
    EXPECT_TRUE(engine::Input::getMouseButtonUp(0));
    EXPECT_FALSE(engine::Input::anyKey());
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 3.0f) << "30 pixels at 0.1 a pixel";
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse Y"), -1.0f);
    runtime.step(0.02f);
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Mouse X"), 0.0f) << "no movement this frame";
}

TEST_F(InputKeysTest, PausingTheApplicationLetsGoOfHeldKeys) {
    input.pressKey(KeyCode::LeftShift);
    runtime.step(0.02f);
    // No releaseKey() is fed. The pause itself lets go of the key, and the next frame reports that
    // as an ordinary release, so code waiting for the key to come up is not left hanging.
    runtime.applicationPause(true);
    runtime.step(0.02f);
    EXPECT_FALSE(getKey(KeyCode::LeftShift));
    EXPECT_TRUE(getKeyUp(KeyCode::LeftShift));
}

TEST_F(InputKeysTest, CursorStateIsKeptForTheHost) {
    EXPECT_TRUE(engine::Input::cursorVisible());
    engine::Input::setCursorVisible(false);
    engine::Input::setCursorLockState(engine::CursorLockMode::Locked);
    // Reads the field on the system directly, to show that the free function stores the state
    // where the host can pick it up.
    EXPECT_FALSE(input.cursorVisible);
    EXPECT_EQ(engine::Input::cursorLockState(), engine::CursorLockMode::Locked);
}

// Uses no fixture and creates no Runtime, so the free functions must cope without an InputSystem
// and return neutral values.
TEST(InputWithoutRuntime, ReadsAsReleased) {
    EXPECT_FALSE(getKey(KeyCode::A));
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST(KeyCodeNames, RoundTripThroughText) {
    EXPECT_EQ(engine::toString(KeyCode::LeftShift), "LeftShift");
    EXPECT_EQ(engine::keyCodeFromName("leftshift"), KeyCode::LeftShift);
    EXPECT_EQ(engine::keyCodeFromName("F12"), KeyCode::F12);
    // An unknown name gives None, not an error, so callers have to test for None themselves.
    EXPECT_EQ(engine::keyCodeFromName("NoSuchKey"), KeyCode::None);
    // Index 0 is left out. Every other code needs a name of its own: if two shared one, the lookup
    // could return only one of them and the other would fail here.
    for (std::size_t i = 1; i < engine::kKeyCodeCount; ++i) {
        const auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(engine::keyCodeFromName(engine::toString(k)), k) << engine::toString(k);
    }
}

} // namespace
