/*
 * Drives a horizontal scroll view with simulated touches and checks where its content ends up. The
 * fixture builds the view and its content, drag() plays a finger's path frame by frame, and x()
 * reads the content's offset, which most checks are about. Input takes effect when the runtime
 * steps, so each touch change is followed by at least one frame before anything is read. Setting a
 * position or velocity on the view directly needs no touch at all.
 */
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "support/ui_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::MovementType;
using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

/// A 400 × 300 view in the middle of the screen onto a 1200-unit-wide strip of pages, whose left
/// edge starts at the view's left edge.
class ScrollRectTest : public kextest::UiScene {
  protected:
    // The anchors and pivot both sit on the left edge, so the content's anchored x is the distance
    // between its left edge and the view's: 0 shows the first page and 400 - 1200 = -800 the last.
    // The Image gives touches on the view something to hit.
    ScrollRectTest() {
        engine::GameObject& view = element("Scroll View", canvas, {}, {400, 300});
        view.addComponent<engine::Image>();
        scroll = &view.addComponent<ScrollRect>();
        engine::GameObject& c = element("Content", view, {}, {1200, 300});
        content = &RectTransform::of(c);
        content->setAnchors({0, 0.5f}, {0, 0.5f});
        content->setPivot({0, 0.5f});
        content->setAnchoredPosition({0, 0});
        scroll->setContent(content);
        scroll->setVertical(false);
    }

    /// A finger that goes down at the view's centre, crosses the drag threshold, then moves by travel
    /// in steps of a frame each, and lifts when asked.
    void drag(Vector2 travel, int frames, bool lift) {
        input.beginTouch(0, screen(0, 0));
        runtime.step(kFrame);
        // This first move goes left whatever the travel. The content is measured from where the
        // drag starts, so a travel of -100 puts the finger at -120 but the content at -100.
        input.moveTouch(0, screen(-20, 0)); // past the threshold: the drag starts here
        runtime.step(kFrame);
        for (int i = 1; i <= frames; ++i) {
            // The fraction ends at exactly 1, so the last step lands on the full travel without
            // adding up rounding errors.
            const float k = static_cast<float>(i) / static_cast<float>(frames);
            input.moveTouch(0, screen(-20 + travel.x * k, travel.y * k));
            runtime.step(kFrame);
        }
        // A caller that passes false must end touch 0 itself before it starts another drag.
        if (lift) {
            input.endTouch(0);
            runtime.step(kFrame);
        }
    }

    float x() const { return content->anchoredPosition().x; }

    ScrollRect* scroll{nullptr};
    RectTransform* content{nullptr};
};

TEST_F(ScrollRectTest, ADragMovesTheContentAlongTheAllowedDirectionOnly) {
    scroll->inertia = false;
    drag({-100, 40}, 2, false);
    EXPECT_NEAR(x(), -100.0f, 1e-3f) << "the content follows the finger from where the drag began";
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f) << "vertical scrolling is off";
    EXPECT_TRUE(scroll->isDragging());
    input.endTouch(0);
    runtime.step(kFrame);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_NEAR(x(), -100.0f, 1e-3f) << "without inertia it stays where it was let go";
}

TEST_F(ScrollRectTest, PullingPastTheEdge) {
    struct Case {
        MovementType type;
        float during; ///< content x while the finger is 100 past the left edge (within 1)
        float after;  ///< content x a second after letting go
        const char* why;
    };
    const Case cases[] = {
        {MovementType::Unrestricted, 100.0f, 100.0f, "goes where the finger takes it"},
        {MovementType::Clamped, 0.0f, 0.0f, "stops at the edge"},
        {MovementType::Elastic, 48.6f, 0.0f, "stretches less than the pull, then springs back"},
    };
    for (const Case& c : cases) {
        // Each case starts from the edge again, since the unrestricted one leaves the content at
        // 100.
        content->setAnchoredPosition({0, 0});
        scroll->setMovementType(c.type);
        // With inertia off, what moves the content after release is the movement type alone, which
        // for Elastic is the pull back to the edge.
        scroll->inertia = false;
        drag({100, 0}, 4, false);
        EXPECT_NEAR(x(), c.during, 1.0f) << c.why;
        input.endTouch(0);
        runtime.runFrames(60, kFrame);
        EXPECT_NEAR(x(), c.after, 0.5f) << c.why;
    }
}

TEST_F(ScrollRectTest, AFlingGlidesOnAndSlowsToAStop) {
    scroll->setMovementType(MovementType::Unrestricted);
    // At 60 frames a second this is about 3600 units a second. The bound of 1000 leaves room for a
    // velocity that is smoothed over frames.
    drag({-300, 0}, 5, true); // 300 units in 5 frames
    const float released = x();
    EXPECT_LT(scroll->velocity().x, -1000.0f) << "moving fast at release";
    runtime.runFrames(10, kFrame);
    EXPECT_LT(x(), released - 100.0f) << "still gliding after the finger lifted";
    const float speed = std::fabs(scroll->velocity().x);
    runtime.runFrames(10, kFrame);
    EXPECT_LT(std::fabs(scroll->velocity().x), speed) << "slowing down";
    scroll->setVelocity({0, 0});
    const float stopped = x();
    runtime.runFrames(10, kFrame);
    EXPECT_FLOAT_EQ(x(), stopped) << "zero velocity: it stays";
}

TEST_F(ScrollRectTest, PuttingAFingerDownStopsTheGlide) {
    scroll->setMovementType(MovementType::Unrestricted);
    scroll->setVelocity({-500, 0});
    runtime.step(kFrame);
    // The finger does not move, so the press alone must clear the velocity, before any drag
    // begins.
    input.beginTouch(0, screen(0, 0));
    runtime.step(kFrame);
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
}

TEST_F(ScrollRectTest, TheNormalizedPositionRunsFromTheFirstPageToTheLast) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    std::vector<float> heard;
    scroll->onValueChanged().addListener([&](Vector2 v) { heard.push_back(v.x); });
    // The hidden width is 1200 - 400 = 800 and the position is that times the normalized value,
    // negated: 1 gives -800 and 0.5 gives -400. Each call tells the listener once, with no frame
    // stepped.
    scroll->setHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(x(), -800.0f, 1e-3f) << "the content's right edge at the view's";
    scroll->setHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(x(), -400.0f, 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.5f, 1e-5f);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(scroll->viewRect().width, 400.0f);
}

TEST_F(ScrollRectTest, AGlidingViewDoesNotLetAButtonOnItBeClickedByTheDrag) {
    scroll->setMovementType(MovementType::Unrestricted);
    engine::GameObject& item = element("Page Button", content->gameObject(), {}, {200, 200});
    RectTransform::of(item).setAnchors({0, 0.5f}, {0, 0.5f});
    RectTransform::of(item).setAnchoredPosition({200, 0}); // under the view's centre
    item.addComponent<engine::Image>();
    int clicks = 0;
    item.addComponent<engine::Button>().onClick().addListener([&] { ++clicks; });
    // The press lands on the button, which covers 100 to 300 along the content while the view's
    // centre is at 200. The finger ends at -70 with the button moved to between -150 and 50, still
    // under it, so it is the drag that must cancel the click and not a release elsewhere.
    drag({-50, 0}, 2, true);
    EXPECT_EQ(clicks, 0);
    EXPECT_LT(x(), -40.0f);
}

} // namespace
