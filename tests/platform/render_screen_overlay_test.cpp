/*
 * Queues textured rectangles on a process-wide overlay and reads back what would be drawn. Items
 * belong to the frame in which they were added, drawOrder() sorts them by depth, and corners()
 * turns a rectangle into four rotated points. Because the overlay instance outlives a single test,
 * the fixture empties it before and after.
 */
#include "platform/render/screen_overlay.hpp"
#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::OverlayQuad;
using engine::ScreenOverlay;
using engine::Vector2;

class Overlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ScreenOverlay::instance().clear();
        // Steps once so that the items of a test are added within a started frame.
        runtime.step(0.02f);
    }
    void TearDown() override { ScreenOverlay::instance().clear(); }
    engine::Runtime runtime;
};

TEST_F(Overlay, HoldsOnlyTheCurrentFramesItems) {
    ScreenOverlay& o = ScreenOverlay::instance();
    o.drawTexture({0, 0, 10, 10}, nullptr);
    o.drawTexture({5, 5, 10, 10}, nullptr);
    EXPECT_EQ(o.items().size(), 2u);
    runtime.step(0.02f);
    // A frame that added nothing reads as empty; the first add of a new frame starts a new list.
    EXPECT_TRUE(o.items().empty());
    o.drawTexture({1, 1, 2, 2}, nullptr);
    ASSERT_EQ(o.items().size(), 1u);
    EXPECT_EQ(o.items()[0].rect.x, 1.0f);
}

TEST_F(Overlay, DrawsBackToFrontAndKeepsTheOrderOfEqualDepths) {
    ScreenOverlay& o = ScreenOverlay::instance();
    o.drawTexture({0, 0, 1, 1}, nullptr, {1, 0, 0, 1}, 0);
    o.drawTexture({1, 0, 1, 1}, nullptr, {0, 1, 0, 1}, 5);
    o.drawTexture({2, 0, 1, 1}, nullptr, {0, 0, 1, 1}, 0);
    o.drawTexture({3, 0, 1, 1}, nullptr, {1, 1, 1, 1}, -2);
    const std::vector<OverlayQuad> order = o.drawOrder();
    ASSERT_EQ(order.size(), 4u);
    // The items were added with x 0, 1, 2, 3 and depths 0, 5, 0, -2. The greatest depth is drawn
    // first, so x 1 leads and x 3 ends; x 0 stays before x 2 because equal depths keep the order
    // of adding.
    const float xs[] = {1, 0, 2, 3};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i].rect.x, xs[i]) << i;
    }
}

TEST_F(Overlay, CornersTurnAboutThePivot) {
    struct Case {
        const char* reason;
        float rotation;
        Vector2 pivot;
        Vector2 expected[4];
    };
    // The rect (10, 20, 4, 2): corners bottom left, top left, top right, bottom right.
    const Case cases[] = {
        {"unturned", 0, {0, 0}, {{10, 20}, {10, 22}, {14, 22}, {14, 20}}},
        {"a quarter turn about the bottom left", 90, {10, 20}, {{10, 20}, {8, 20}, {8, 24}, {10, 24}}},
        {"a half turn about the centre", 180, {12, 21}, {{14, 22}, {14, 20}, {10, 20}, {10, 22}}},
    };
    for (const Case& c : cases) {
        OverlayQuad q;
        q.rect = {10, 20, 4, 2};
        q.rotation = c.rotation;
        q.pivot = c.pivot;
        // Positive angles turn counterclockwise with y pointing up. For the quarter turn, the top
        // left corner lies (0, 2) from the pivot, which becomes (-2, 0) and lands on (8, 20).
        const auto p = ScreenOverlay::corners(q);
        for (int i = 0; i < 4; ++i) {
            // Compared with a tolerance, as rotated coordinates carry float rounding.
            EXPECT_NEAR(p[i].x, c.expected[i].x, 1e-4f) << c.reason << " corner " << i;
            EXPECT_NEAR(p[i].y, c.expected[i].y, 1e-4f) << c.reason << " corner " << i;
        }
    }
}

TEST_F(Overlay, ImagesCentreOnTheirViewportPoint) {
    engine::Screen::setResolution(800, 600);
    auto tex = std::make_shared<engine::Texture2D>(2, 2);
    ScreenOverlay::instance().drawImageAt({0.25f, 0.5f}, {40, 20}, tex, {1, 1, 1, 0.5f}, 3);
    // Changed after drawing, to show that the rect was fixed with the earlier size: x = 0.25 × 800
    // - 40 / 2 = 180 and y = 0.5 × 600 - 20 / 2 = 290.
    engine::Screen::setResolution(1280, 720);
    ASSERT_EQ(ScreenOverlay::instance().items().size(), 1u);
    const OverlayQuad& q = ScreenOverlay::instance().items()[0];
    EXPECT_EQ(q.texture, tex);
    EXPECT_FLOAT_EQ(q.rect.x, 180);
    EXPECT_FLOAT_EQ(q.rect.y, 290);
    EXPECT_FLOAT_EQ(q.rect.width, 40);
    EXPECT_FLOAT_EQ(q.rect.height, 20);
    EXPECT_FLOAT_EQ(q.depth, 3);
    EXPECT_FLOAT_EQ(q.color.a, 0.5f);
}

} // namespace
