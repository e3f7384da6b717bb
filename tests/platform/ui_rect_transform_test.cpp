/*
 * Checks that a UI rectangle lands where its anchors, pivot, size delta and anchored position put
 * it, and that it stays in step with the object's Transform. The tests build small trees under a
 * 1280 × 720 canvas, with y growing upwards from the bottom of the screen, and compare
 * screenRect() with numbers worked out by hand. element() places a new object by the offset of its
 * centre from its parent's centre, and screen() turns an offset from the screen's centre into a
 * screen point. Apart from a change of resolution, changes are read back with no frame stepped in
 * between, so a result must be current as soon as the setter returns.
 */
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "support/ui_scene.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

class RectTransformTest : public kextest::UiScene {};

// Compares field by field with a tolerance, since placement goes through float arithmetic. The
// reason is printed with a failure, which tells apart the rows of a table.
void expectRect(const Rect& got, const Rect& want, const char* why) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << why;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << why;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << why;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << why;
}

TEST_F(RectTransformTest, TheCanvasCoversTheScreen) {
    const RectTransform& rt = RectTransform::of(canvas);
    expectRect(rt.screenRect(), {0, 0, 1280, 720}, "canvas");
    EXPECT_EQ(canvas.getComponent<engine::Canvas>()->pixelRect(), (Rect{0, 0, 1280, 720}));
}

TEST_F(RectTransformTest, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect screen;
        const char* why;
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at the anchor point plus the
    // anchored position. For "moved" the pivot is at (640 + 40, 360 - 20) = (680, 340), and taking
    // off half of 100 × 50 gives the corner (630, 315). For "stretched with a margin" the span is
    // 1280 × 720, so a delta of (-40, -20) leaves 1240 × 700 with 20 and 10 free on each side.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}, "centred"},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, -20}, {100, 50}, {630, 315, 100, 50}, "moved"},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, "bottom-left corner"},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}, "top-right corner"},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}, "stretched over the parent"},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}, "stretched with a margin"},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}, "a top bar"},
        {{0.5f, 0}, {0.5f, 0}, {0, 0}, {0, 0}, {30, 30}, {640, 0, 30, 30}, "pivot at its corner"},
    };
    for (const Case& c : cases) {
        engine::GameObject& go = element("e", canvas, {}, {});
        RectTransform& rt = RectTransform::of(go);
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.setPivot(c.pivot);
        rt.setSizeDelta(c.sizeDelta);
        rt.setAnchoredPosition(c.anchored);
        expectRect(rt.screenRect(), c.screen, c.why);
        // The anchored position must read back exactly as written, whatever the anchors and pivot.
        EXPECT_EQ(rt.anchoredPosition(), c.anchored) << c.why;
    }
}

TEST_F(RectTransformTest, ChildrenAreLaidOutInsideTheirParent) {
    engine::GameObject& panel = element("panel", canvas, {-340, 0}, {400, 200}); // x 100..500
    engine::GameObject& icon = element("icon", panel, {}, {20, 20});
    RectTransform& rt = RectTransform::of(icon);
    // Changing the anchors and pivot leaves the anchored position at (0, 0), so the icon moves:
    // its bottom-right corner lands on the panel's, at (500, 260), and its left edge at 480. The
    // panel's own pivot is its centre, (300, 360), which makes the local position (200, -100).
    rt.setAnchors({1, 0}, {1, 0});
    rt.setPivot({1, 0});
    expectRect(rt.screenRect(), {480, 260, 20, 20}, "bottom right of the panel");
    EXPECT_EQ(rt.localPosition(), (engine::Vector3{200, -100, 0})) << "pivot relative to the panel's pivot";
}

TEST_F(RectTransformTest, AParentResizeKeepsTheAnchoredPositionAndStretchesChildren) {
    engine::GameObject& panel = element("panel", canvas, {}, {400, 200});
    engine::GameObject& fill = element("fill", panel, {}, {});
    RectTransform& fillRt = RectTransform::of(fill);
    fillRt.setAnchors({0, 0}, {1, 1});
    engine::GameObject& badge = element("badge", panel, {}, {10, 10});
    RectTransform& badgeRt = RectTransform::of(badge);
    badgeRt.setAnchors({1, 1}, {1, 1});
    badgeRt.setAnchoredPosition({-5, -5});
    // The panel grows about its centre, (640, 360), so its left edge goes to 340 and its bottom to
    // 210. The fill has a zero size delta and takes the panel's size exactly. The badge hangs from
    // the top-right corner, now (300, 150) from the panel's centre, so its offset of (-5, -5)
    // gives (295, 145).
    RectTransform::of(panel).setSizeDelta({600, 300});
    expectRect(fillRt.screenRect(), {340, 210, 600, 300}, "stretched to the new size");
    EXPECT_EQ(badgeRt.anchoredPosition(), (Vector2{-5, -5}));
    EXPECT_EQ(badge.transform().localPosition(), (engine::Vector3{295, 145, 0}))
        << "the Transform follows at once, for code that reads it";
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheRectangle) {
    engine::GameObject& knob = element("knob", canvas, {}, {50, 50});
    RectTransform& rt = RectTransform::of(knob);
    // Writes through the Transform must flow back into the layout: with centred anchors, the world
    // point (700, 400) less the canvas centre (640, 360) is the anchored position (60, 40).
    knob.transform().setPosition({700, 400, 0}); // a joystick knob following a finger
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{60, 40}));
    expectRect(rt.screenRect(), {675, 375, 50, 50}, "moved by world position");
    knob.transform().setLocalPosition({-10, 0, 0});
    EXPECT_FLOAT_EQ(rt.localPosition().x, -10.0f);
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{-10, 0}));
}

TEST_F(RectTransformTest, ReparentingKeepsEitherTheScreenPlaceOrTheLayout) {
    // A dialog built on its own, then put under the canvas keeping its layout.
    engine::GameObject& dialog = engine::GameObject::create("Dialog");
    RectTransform& rt = RectTransform::of(dialog);
    rt.setAnchors({1, 1}, {1, 1});
    rt.setPivot({1, 1});
    rt.setSizeDelta({300, 200});
    rt.setAnchoredPosition({-10, -10});
    // Passing false keeps the layout numbers and lets the screen place change: the top-right
    // corner goes to (1280 - 10, 720 - 10), and 300 × 200 less gives (970, 510).
    dialog.transform().setParent(&canvas.transform(), false);
    expectRect(rt.screenRect(), {970, 510, 300, 200}, "laid out in its new parent's top-right corner");
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{-10, -10}));

    engine::GameObject& panel = element("Panel", canvas, {-340, 0}, {400, 400});
    // Passing true does the reverse: the dialog stays put on screen and its anchored position is
    // worked out again for the new parent.
    dialog.transform().setParent(&panel.transform(), true);
    expectRect(rt.screenRect(), {970, 510, 300, 200}, "kept its place on screen");
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{770, 150}))
        << "(1270, 710) from the panel's corner at (500, 560)";
}

TEST_F(RectTransformTest, TheCanvasFollowsTheScreenAndItsScale) {
    engine::GameObject& box = element("box", canvas, {100, 0}, {100, 100});
    RectTransform& rt = RectTransform::of(box);
    engine::Screen::setResolution(1920, 1080);
    // The new resolution is read after a frame, while the scale factor set below takes effect
    // without one.
    runtime.step(kFrame);
    expectRect(rt.screenRect(), {960 + 100 - 50, 540 - 50, 100, 100}, "re-centred on the larger screen");
    canvas.getComponent<engine::Canvas>()->setScaleFactor(2.0f);
    // At scale 2 the 1920 × 1080 screen is 960 × 540 canvas units, and rect() is measured from the
    // pivot at the centre, hence the negative corner. The box's offset of 100 units becomes 200
    // pixels, and so does its side.
    expectRect(RectTransform::of(canvas).rect(), {-480, -270, 960, 540}, "canvas units are two pixels");
    expectRect(rt.screenRect(), {960 + 200 - 100, 540 - 100, 200, 200}, "elements scale with the canvas");
}

TEST_F(RectTransformTest, ScreenPointsMapIntoTheRectangle) {
    engine::GameObject& go = element("pad", canvas, {100, 50}, {200, 100});
    RectTransform& rt = RectTransform::of(go);
    struct Case {
        Vector2 screenPoint;
        Vector2 local;
        bool inside;
    };
    // The pad is 200 × 100, so local x runs from -100 to 100 and y from -50 to 50. A point one
    // unit outside still converts and just fails the containment check, while the bottom-left
    // corner itself counts as inside.
    const Case cases[] = {
        {screen(100, 50), {0, 0}, true},
        {screen(190, 95), {90, 45}, true},
        {screen(201, 50), {101, 0}, false},
        {screen(0, 0), {-100, -50}, true},
    };
    for (const Case& c : cases) {
        Vector2 local;
        ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, c.screenPoint, nullptr, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
        EXPECT_EQ(rt.containsScreenPoint(c.screenPoint), c.inside);
    }
    go.transform().setLocalEulerAngles({0, 0, 90});
    go.transform().setLocalScale({2, 2, 1});
    Vector2 local;
    // The point is 20 pixels above the pad's centre. Undoing the quarter turn makes that 20 to the
    // local right, and undoing the scale of 2 leaves 10.
    ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, screen(100, 70), nullptr, local));
    EXPECT_NEAR(local.x, 10.0f, 1e-3f) << "turned a quarter: screen up is local right";
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // A zero scale has no inverse, so no local point exists and the call must report failure.
    go.transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, screen(100, 50), nullptr, local))
        << "shrunk to nothing";
}

TEST_F(RectTransformTest, NativeSizeIsTheSpritesPixelSize) {
    auto texture = std::make_shared<engine::Texture2D>(64, 32);
    engine::GameObject& go = element("flag", canvas, {}, {10, 10});
    RectTransform& rt = RectTransform::of(go);
    // Stretched anchors make the size depend on the parent, so a plain size delta of 64 × 32 would
    // come out as 1344 × 752. setNativeSize() therefore has to bring the anchors together as well,
    // which the check on anchorMax shows.
    rt.setAnchors({0, 0}, {1, 1});
    auto& image = go.addComponent<engine::Image>();
    image.setNativeSize();
    EXPECT_EQ(rt.sizeDelta(), (Vector2{10, 10})) << "no sprite: nothing changes";
    image.setSprite(engine::Sprite::create(texture));
    image.setNativeSize();
    EXPECT_EQ(rt.anchorMax(), rt.anchorMin());
    expectRect(rt.rect(), {-32, -16, 64, 32}, "64 × 32 pixels");
}

} // namespace
