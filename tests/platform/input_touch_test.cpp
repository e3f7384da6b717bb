/*
 * Checks how reports about fingers become touches with one phase per frame. Begin, move, end and
 * cancel calls wait until the next step(), after which getTouch() and touchCount() show the
 * result. As a touch can show just one phase at a time, a begin and an end fed together are spread
 * over two frames. An ended or canceled touch stays listed for one frame and then disappears.
 */
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::InputSystem;
using engine::Runtime;
using engine::TouchPhase;
using engine::Vector2;
using engine::Input::getTouch;
using engine::Input::touchCount;

class InputTouchTest : public ::testing::Test {
  protected:
    Runtime runtime;
    InputSystem& input = runtime.system<InputSystem>();
};

TEST_F(InputTouchTest, AFingerGoesThroughItsPhasesOneFrameAtATime) {
    input.beginTouch(7, {100, 200});
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(getTouch(0).fingerId, 7);
    // A new touch has no earlier position to measure from, so its delta is zero and not the
    // distance from the origin.
    EXPECT_EQ(getTouch(0).deltaPosition, Vector2{});

    runtime.step(0.02f);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Stationary);

    // From (100, 200) to (130, 190) the delta is (30, -10), measured against the position of the
    // previous frame.
    input.moveTouch(7, {130, 190});
    runtime.step(0.02f);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(getTouch(0).position, (Vector2{130, 190}));
    EXPECT_EQ(getTouch(0).deltaPosition, (Vector2{30, -10}));

    input.moveTouch(7, {130, 190});
    runtime.step(0.02f);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Stationary) << "a report without movement is no move";

    // The end carries its own position, so the last stretch from x = 130 to 140 is reported
    // together with Ended and needs no separate move.
    input.endTouch(7, {140, 190});
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(getTouch(0).deltaPosition, (Vector2{10, 0}));

    runtime.step(0.02f);
    EXPECT_EQ(touchCount(), 0) << "gone the frame after it ended";
}

TEST_F(InputTouchTest, ATapBetweenTwoFramesIsReportedDownThenUp) {
    // A key tapped like this shows both edges in one frame, but a touch cannot be Began and Ended
    // at once. The end is held back so that code watching for either phase gets to see it.
    input.beginTouch(0, {10, 10});
    input.endTouch(0, {10, 10});
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Began);
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Ended);
    runtime.step(0.02f);
    EXPECT_EQ(touchCount(), 0);
}

TEST_F(InputTouchTest, TwoFingersAreTrackedApartAndACancelEndsOne) {
    input.beginTouch(1, {10, 10});
    runtime.step(0.02f);
    input.beginTouch(2, {500, 300});
    input.moveTouch(1, {20, 10});
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 2);
    EXPECT_EQ(getTouch(0).fingerId, 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(getTouch(1).fingerId, 2);
    EXPECT_EQ(getTouch(1).phase, TouchPhase::Began);
    // The canceled touch keeps index 0 for one more frame. After that finger 2 moves from index 1
    // to 0, so a finger must be followed by its fingerId and not by its index.
    input.cancelTouch(1);
    runtime.step(0.02f);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(getTouch(1).phase, TouchPhase::Stationary);
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).fingerId, 2);
}

TEST_F(InputTouchTest, AFingerLiftedAndPutDownAgainBeforeTheFrameIsTwoTouches) {
    input.beginTouch(3, {0, 0});
    runtime.step(0.02f);
    input.endTouch(3, {0, 0});
    // The same finger id comes back before its end has been shown. The new touch has to wait a
    // frame, otherwise the Ended phase of the first would be lost.
    input.beginTouch(3, {50, 50});
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Ended);
    runtime.step(0.02f);
    ASSERT_EQ(touchCount(), 1);
    EXPECT_EQ(getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(getTouch(0).position, (Vector2{50, 50}));
}

TEST_F(InputTouchTest, OutOfRangeIndexIsReportedNotFatal) {
    engine::LogCapture log;
    // No finger is down, so any index is out of range. The caller gets a default touch and one
    // error in the log.
    const engine::Touch t = getTouch(3);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(InputTouchTest, MovesOfAFingerNeverPutDownAreIgnored) {
    // Neither report may create a touch, since only a begin does so; the frame is run to show that
    // nothing was queued.
    input.moveTouch(9, {1, 1});
    input.endTouch(9, {1, 1});
    runtime.step(0.02f);
    EXPECT_EQ(touchCount(), 0);
}

} // namespace
