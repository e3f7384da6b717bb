/*
 * Checks the axes and buttons that on-screen controls create by name and that are read next to the
 * real ones. Values and held states can be read as soon as they are set, while button-down and
 * button-up edges wait for the next frame and, in fixed updates, for one step. The registry
 * belongs to the Runtime, so each test starts with an empty one and a second Runtime sees none of
 * the first one's names.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace VirtualInput = engine::VirtualInput;
using engine::Runtime;

class VirtualInputTest : public ::testing::Test {
  protected:
    // Many tests do not mention it, yet the VirtualInput functions work on its registry, so it has
    // to exist before they are called.
    Runtime runtime;
};

TEST_F(VirtualInputTest, AxesAreRegisteredSetReadAndRemoved) {
    EXPECT_FALSE(VirtualInput::axisExists("Move Horizontal"));
    EXPECT_TRUE(VirtualInput::registerAxis("Move Horizontal"));
    EXPECT_TRUE(VirtualInput::axisExists("Move Horizontal"));
    EXPECT_FLOAT_EQ(VirtualInput::axis("Move Horizontal"), 0.0f);
    EXPECT_TRUE(VirtualInput::setAxis("Move Horizontal", 0.25f));
    EXPECT_FLOAT_EQ(VirtualInput::axis("Move Horizontal"), 0.25f) << "seen at once, no frame needed";
    EXPECT_FLOAT_EQ(engine::Input::getAxis("Move Horizontal"), 0.25f);
    // A value outside -1..1 is accepted and limited, so the call still returns true and -3 is
    // stored as -1.
    EXPECT_TRUE(VirtualInput::setAxis("Move Horizontal", -3.0f));
    EXPECT_FLOAT_EQ(VirtualInput::axis("Move Horizontal"), -1.0f);
    VirtualInput::removeAxis("Move Horizontal");
    EXPECT_FALSE(VirtualInput::axisExists("Move Horizontal"));
    // Returns false and does not bring the axis back; only registerAxis() creates one. Reading the
    // missing axis gives 0.
    EXPECT_FALSE(VirtualInput::setAxis("Move Horizontal", 0.5f)) << "setting a removed axis does nothing";
    EXPECT_FLOAT_EQ(VirtualInput::axis("Move Horizontal"), 0.0f);
}

TEST_F(VirtualInputTest, RegisteringANameTwiceIsAnError) {
    engine::LogCapture log;
    ASSERT_TRUE(VirtualInput::registerAxis("Vertical"));
    VirtualInput::setAxis("Vertical", 0.5f);
    // The refusal shows both in the return value and in the log, and a control that registers late
    // cannot reset a value already in use.
    EXPECT_FALSE(VirtualInput::registerAxis("Vertical"));
    EXPECT_EQ(log.count("A virtual axis named Vertical is already registered"), 1);
    EXPECT_FLOAT_EQ(VirtualInput::axis("Vertical"), 0.5f) << "the first one keeps its value";
}

TEST_F(VirtualInputTest, ButtonsAreHeldAtOnceAndGoDownInTheNextFrame) {
    // Ends frame 1 first, so the press falls between two frames, as it would from an event
    // handler.
    runtime.step(0.02f);
    VirtualInput::pressButton("LeftStickClick"); // a joystick's drag handler, mid-frame
    EXPECT_TRUE(VirtualInput::buttonExists("LeftStickClick")) << "the first press creates it";
    EXPECT_TRUE(engine::Input::getButton("LeftStickClick"));
    EXPECT_FALSE(engine::Input::getButtonDown("LeftStickClick"));
    runtime.step(0.02f);
    EXPECT_TRUE(engine::Input::getButtonDown("LeftStickClick"));
    VirtualInput::pressButton("LeftStickClick"); // pressing a held button again is no new press
    runtime.step(0.02f);
    EXPECT_FALSE(engine::Input::getButtonDown("LeftStickClick"));
    // The held state drops at once, but the up edge appears only after the next step(), just as
    // the down edge did.
    VirtualInput::releaseButton("LeftStickClick");
    EXPECT_FALSE(engine::Input::getButton("LeftStickClick"));
    runtime.step(0.02f);
    EXPECT_TRUE(engine::Input::getButtonUp("LeftStickClick"));
    VirtualInput::removeButton("LeftStickClick");
    EXPECT_FALSE(VirtualInput::buttonExists("LeftStickClick"));
}

TEST_F(VirtualInputTest, AVirtualFireButtonAddsToTheKeyboardOne) {
    VirtualInput::pressButton("Fire1");
    EXPECT_TRUE(engine::Input::getButton("Fire1"));
    // With the virtual button let go, Fire1 can be held only through the keyboard. The key needs a
    // frame to take effect, unlike the virtual press above.
    VirtualInput::releaseButton("Fire1");
    runtime.system<engine::InputSystem>().pressKey(engine::KeyCode::LeftControl);
    runtime.step(0.02f);
    EXPECT_TRUE(engine::Input::getButton("Fire1"));
}

/// Counts what fixed steps see of a virtual button.
class FireWatcher : public engine::Behaviour {
    ENGINE_COMPONENT(FireWatcher)
  public:
    // Adds the frame number on every step that sees the press, so two sightings within one frame
    // would give a list of two.
    void fixedUpdate() override {
        if (VirtualInput::buttonDown("Fire1")) {
            seen.push_back(engine::Time::frameCount());
        }
    }
    std::vector<std::uint64_t> seen;
};

TEST_F(VirtualInputTest, AVirtualPressIsSeenByOneFixedStep) {
    auto& w = engine::GameObject::create("w").addComponent<FireWatcher>();
    // Two frames of 0.005 s do not fill a fixed step, so the press made before frame 2 waits.
    // Frame 3 has enough time for more than one step, and frame 4 has further steps; the list must
    // still hold a single 3.
    runtime.step(0.005f);
    VirtualInput::pressButton("Fire1");
    runtime.step(0.005f); // frame 2: no fixed step
    runtime.step(0.05f);  // frame 3: several
    runtime.step(0.05f);
    EXPECT_EQ(w.seen, (std::vector<std::uint64_t>{3}));
}

TEST_F(VirtualInputTest, EachRuntimeHasItsOwnRegistry) {
    VirtualInput::registerAxis("Only Here");
    {
        // While it lives, the inner Runtime is the one the free functions use. When the block ends
        // the outer one takes over again with its names intact.
        Runtime inner;
        EXPECT_FALSE(VirtualInput::axisExists("Only Here"));
    }
    EXPECT_TRUE(VirtualInput::axisExists("Only Here"));
}

} // namespace
