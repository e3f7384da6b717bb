/*
 * Checks how named axes and buttons are worked out from keys, mouse, host values and on-screen
 * controls. Tests feed raw input to the fixture's InputSystem, run one or more frames of a real
 * Runtime, then read the result through the free functions in engine::Input. Key, mouse and host
 * input shows up after a frame has run, while a virtual axis can be read straight away. The
 * expected numbers follow from the frame length and the rates of the axis table, so changing
 * either shifts them.
 */
#include "platform/input/input.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

namespace {

using engine::InputSystem;
using engine::KeyCode;
using engine::Runtime;
using engine::Input::getAxis;
using engine::Input::getAxisRaw;

// At this length 10 frames make 1/6 s and 30 frames half a second, and an axis moving at 3 a
// second changes by 0.05 a frame.
constexpr float kFrame = 1.0f / 60.0f;

class InputAxesTest : public ::testing::Test {
  protected:
    // Must be declared before input, whose initializer asks it for the system. GoogleTest builds a
    // new fixture for each test, so no held key or axis value carries over.
    Runtime runtime;
    InputSystem& input = runtime.system<InputSystem>();
};

TEST_F(InputAxesTest, KeyAxesRiseWithSensitivityAndFallWithGravity) {
    input.pressKey(KeyCode::D);
    runtime.runFrames(10, kFrame);
    EXPECT_NEAR(getAxis("Horizontal"), 0.5f, 1e-4f) << "3 a second for 1/6 s";
    EXPECT_FLOAT_EQ(getAxisRaw("Horizontal"), 1.0f);
    // Twenty more frames would add 1.0 to the 0.5 already reached, so a missing limit would show
    // as 1.5.
    runtime.runFrames(20, kFrame);
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 1.0f) << "never past 1";
    input.releaseKey(KeyCode::D);
    // Five frames at 3 a second take 0.25 off the full 1. The raw value has no such ramp and is
    // already 0.
    runtime.runFrames(5, kFrame);
    EXPECT_NEAR(getAxis("Horizontal"), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(getAxisRaw("Horizontal"), 0.0f);
    // Another 20 frames could take off 1.0 with 0.75 left, so the fall has to stop at 0 and not
    // swing to the negative side.
    runtime.runFrames(20, kFrame);
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 0.0f);
}

TEST_F(InputAxesTest, ArrowsAndLettersDriveTheSameAxes) {
    struct Case {
        KeyCode key;
        const char* axis;
        float raw;
    };
    const Case cases[] = {
        {KeyCode::RightArrow, "Horizontal", 1}, {KeyCode::LeftArrow, "Horizontal", -1},
        {KeyCode::A, "Horizontal", -1},         {KeyCode::W, "Vertical", 1},
        {KeyCode::S, "Vertical", -1},           {KeyCode::DownArrow, "Vertical", -1},
        {KeyCode::UpArrow, "Vertical", 1},
    };
    for (const Case& c : cases) {
        input.pressKey(c.key);
        runtime.step(kFrame);
        EXPECT_FLOAT_EQ(getAxisRaw(c.axis), c.raw) << engine::toString(c.key);
        input.releaseKey(c.key);
        // Half a second at 3 a second covers more than the whole range, so the axis is back at
        // rest before the next key is tried.
        runtime.runFrames(30, kFrame);
    }
}

TEST_F(InputAxesTest, OppositeKeysCancelAndSnapDropsAReversalToZero) {
    input.pressKey(KeyCode::D);
    runtime.runFrames(30, kFrame);
    input.pressKey(KeyCode::A);
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(getAxisRaw("Horizontal"), 0.0f) << "both held";
    // With D gone only A counts, and the value is still near 1 from the first 30 frames. The snap
    // puts it at 0 before it moves 3/60 = 0.05 to the left; without it the value would still be
    // far above zero.
    input.releaseKey(KeyCode::D);
    runtime.step(kFrame);
    EXPECT_NEAR(getAxis("Horizontal"), -0.05f, 1e-4f) << "snapped to 0, then one frame towards -1";
}

TEST_F(InputAxesTest, TheLargestMagnitudeAmongKeysHostAndVirtualAxisWins) {
    ASSERT_TRUE(engine::VirtualInput::registerAxis("Horizontal"));
    input.setAxis("Horizontal", 0.3f);
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 0.3f) << "host stick alone";
    // No frame is run before the next read, because a virtual axis takes effect at once. Size
    // decides and the sign is kept: 0.8 beats 0.3, so the result is -0.8.
    engine::VirtualInput::setAxis("Horizontal", -0.8f);
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), -0.8f) << "on-screen stick pushed further, to the left";
    input.pressKey(KeyCode::D);
    runtime.runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 1.0f) << "keyboard at full";
    // D is still held and gives 1 by itself. If the 5 were let through, it would win by magnitude
    // and be read as 5.
    input.setAxis("Horizontal", 5.0f);
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(getAxisRaw("Horizontal"), 1.0f) << "host values are kept within -1..1";
}

TEST_F(InputAxesTest, AVirtualAxisAloneMakesANameKnown) {
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(getAxis("Move Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(getAxis("Move Vertical"), 0.0f);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u) << "an unknown axis is reported once";
    // Drops the error from the unknown name, so that the last check sees only what is logged after
    // the registration.
    log.clear();
    engine::VirtualInput::registerAxis("Move Vertical");
    engine::VirtualInput::setAxis("Move Vertical", 0.4f);
    EXPECT_FLOAT_EQ(getAxis("Move Vertical"), 0.4f);
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(InputAxesTest, ButtonsReadThePositiveKeysOfTheirEntries) {
    input.pressKey(KeyCode::LeftControl);
    runtime.step(kFrame);
    EXPECT_TRUE(engine::Input::getButton("Fire1"));
    EXPECT_TRUE(engine::Input::getButtonDown("Fire1"));
    // At the rate of the movement keys one frame would give just 0.05.
    EXPECT_FLOAT_EQ(getAxis("Fire1"), 1.0f) << "a button read as an axis jumps to 1";
    // The key goes up and the mouse button goes down before the same frame. Fire1 is held on both
    // sides of that frame, yet it still reports a new press.
    input.releaseKey(KeyCode::LeftControl);
    input.pressMouseButton(0);
    runtime.step(kFrame);
    EXPECT_TRUE(engine::Input::getButton("Fire1")) << "the mouse's left button is Fire1 too";
    EXPECT_TRUE(engine::Input::getButtonDown("Fire1")) << "another of its keys went down";
    input.pressKey(KeyCode::Space);
    runtime.step(kFrame);
    EXPECT_TRUE(engine::Input::getButtonDown("Jump"));
}

TEST_F(InputAxesTest, ScrollWheelReadsThisFramesMovement) {
    // Scrolls fed before one frame add up: 1 + 2 = 3 notches, read as 0.3 on the axis and as 3 in
    // the raw delta.
    input.scroll({0, 1});
    input.scroll({0, 2});
    runtime.step(kFrame);
    EXPECT_NEAR(getAxis("Mouse ScrollWheel"), 0.3f, 1e-6f);
    EXPECT_EQ(engine::Input::mouseScrollDelta(), (engine::Vector2{0, 3}));
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(getAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputAxesTest, ACustomTableReplacesTheDefaults) {
    engine::InputAxis throttle;
    throttle.name = "Throttle";
    throttle.positiveButton = KeyCode::KeypadPlus;
    throttle.negativeButton = KeyCode::KeypadMinus;
    // One frame moves the value by 1000/60, about 16.7, so it hits the limit of 1 in a single
    // step; the inversion then makes it -1.
    throttle.sensitivity = 1000;
    throttle.invert = true;
    // The whole table is swapped, so "Horizontal" becomes an unknown name that reads 0 and is
    // logged.
    input.setAxes({throttle});
    input.pressKey(KeyCode::KeypadPlus);
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(getAxis("Throttle"), -1.0f);
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(log.countContaining("Horizontal"), 1);
}

} // namespace
