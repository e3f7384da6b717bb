/*
 * Draws interface elements through the host and checks the pixels of the frames that come back.
 * Elements are laid out in pixels from the bottom left, while image rows are read from the top, so
 * a vertical range must be flipped before it is compared. With no camera in the scene the
 * background is a dark grey, and the colour tests are set to tell red or white ink from it. A
 * change to an element shows up in the next call to frames.
 */
#include "host_fixture.hpp"

#include "platform/log.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_mask_2d.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <cmath>

namespace hosttest {
namespace {

/// The interface over the engine's empty-screen grey (no camera).
class UiDrawingTest : public HostTest {
  protected:
    // Made on first use and then reused, so all elements of a test share one canvas. GoogleTest
    // builds a new fixture for every test, which starts the pointer at null again.
    engine::GameObject& canvas() {
        if (m_canvas == nullptr) {
            m_canvas = &engine::GameObject::create("Canvas");
            m_canvas->addComponent<engine::Canvas>();
        }
        return *m_canvas;
    }
    /// An element under parent, by its rectangle in screen pixels from the bottom left.
    engine::GameObject& element(const std::string& name, engine::GameObject& parent, float x, float y,
                                float w, float h) {
        engine::GameObject& go = engine::GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        engine::RectTransform& rt = engine::RectTransform::of(go);
        // With both anchors and the pivot at the lower left corner, the size delta is the full
        // size and the anchored position is the corner's offset from the parent's corner. The call
        // with 60, 20, 200, 200 on the canvas thus covers columns 60 to 260 and heights 20 to 220.
        rt.setAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setSizeDelta({w, h});
        rt.setAnchoredPosition({x, y});
        return go;
    }
    engine::Image& image(const std::string& name, engine::GameObject& parent, float x, float y, float w,
                         float h, const engine::Color& c) {
        auto& img = element(name, parent, x, y, w, h).addComponent<engine::Image>();
        img.setColor(c);
        return img;
    }
    // The upper bounds are exclusive and y counts image rows from the top. Left at their defaults,
    // the bounds take in the whole frame.
    static int count(const host::FrameImage& f, bool (*pred)(const Rgba&), int x0 = 0, int y0 = 0,
                     int x1 = kWidth, int y1 = kHeight) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += pred(pixel(f, x, y)) ? 1 : 0;
            }
        }
        return n;
    }

  private:
    engine::GameObject* m_canvas{nullptr};
};

bool isRed(const Rgba& p) {
    return p.r > 200 && p.g < 40 && p.b < 40;
}
// The background's red is about 20, so 60 leaves it out yet still takes in the softer edge pixels
// of white glyphs.
bool isWhiteInk(const Rgba& p) {
    return p.r > 60;
}

TEST_F(UiDrawingTest, HalfAlphaImageInACanvasGroupBlendsOverTheBackground) {
    auto& group = element("Group", canvas(), 0, 0, kWidth, kHeight);
    group.addComponent<engine::CanvasGroup>().setAlpha(0.5f);
    image("Full", group, 0, 0, kWidth, kHeight, engine::Color::white());
    const host::FrameImage f = frames();
    // Over the empty-screen grey g: g + (255 - g) / 2.
    const int grey = static_cast<int>(std::lround(0.08 * 255.0));
    // The grey is 20, so this gives 20 + 235 / 2 = 137 in whole numbers. The tolerance of 2 below
    // absorbs rounding in the blend.
    const int expected = grey + (255 - grey) / 2;
    const Rgba p = pixel(f, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(p.r, expected, 2);
    EXPECT_NEAR(p.g, expected, 2);
    EXPECT_NEAR(p.b, expected, 2);
}

TEST_F(UiDrawingTest, FilledImagesCoverTheirFillAmount) {
    struct Case {
        engine::FillMethod method;
        int origin;
        float amount;
        float covered; ///< part of the rectangle
        const char* why;
    };
    const Case cases[] = {
        {engine::FillMethod::Radial360, 0, 0.25f, 0.25f, "a quarter turn from the bottom"},
        {engine::FillMethod::Radial360, 2, 0.5f, 0.5f, "half a turn from the top"},
        {engine::FillMethod::Radial360, 0, 1.0f, 1.0f, "a full turn covers it all"},
        {engine::FillMethod::Radial360, 0, 0.0f, 0.0f, "nothing at zero"},
        {engine::FillMethod::Horizontal, 0, 0.3f, 0.3f, "three tenths from the left"},
        {engine::FillMethod::Vertical, 1, 0.6f, 0.6f, "six tenths from the top"},
        {engine::FillMethod::Radial90, 0, 0.5f, 0.5f, "half of a quarter turn about a corner of a square"},
        {engine::FillMethod::Radial180, 0, 0.5f, 0.5f, "half of a half turn about an edge's centre"},
    };
    for (const Case& c : cases) {
        engine::Image& img = image("Fill", canvas(), 60, 20, 200, 200, engine::Color::red());
        img.setType(engine::ImageType::Filled);
        img.setFillMethod(c.method);
        img.setFillOrigin(c.origin);
        img.setFillAmount(c.amount);
        const host::FrameImage f = frames();
        // The share is taken of the image's 40000 pixels. For the horizontal case, 0.3 means 12000
        // red pixels, and the tolerance of 0.02 allows 800 either way for slanted or curved
        // sampling along the fill's edge.
        const float part = static_cast<float>(count(f, isRed)) / (200.0f * 200.0f);
        EXPECT_NEAR(part, c.covered, 0.02f) << c.why;
        engine::Object::destroy(img.gameObject());
        // Runs a frame after the destroy so that the old image is gone before the next case draws
        // in the same place. Red left over would be counted as part of the next fill.
        frames();
    }
}

TEST_F(UiDrawingTest, RectMaskClipsItsChildren) {
    auto& mask = element("Mask", canvas(), 0, 0, kWidth / 2, kHeight);
    mask.addComponent<engine::RectMask2D>();
    // The child is twice as wide as its mask, so without clipping both sampled points would be
    // red.
    image("Child", mask, 0, 0, kWidth, kHeight, engine::Color::red());
    const host::FrameImage f = frames();
    EXPECT_TRUE(isRed(pixel(f, kWidth / 4, kHeight / 2)));
    EXPECT_FALSE(isRed(pixel(f, 3 * kWidth / 4, kHeight / 2)));
}

TEST_F(UiDrawingTest, TextDrawsOnlyInsideItsRectangleAndMoreForLongerText) {
    auto& go = element("Label", canvas(), 40, 100, 200, 40);
    auto& text = go.addComponent<engine::Text>();
    text.setColor(engine::Color::white());
    text.setFontSize(20);
    text.setText("Hi");
    const host::FrameImage shortText = frames();
    // The same component gets the new text, so this also shows that a change after the first draw
    // reaches the screen.
    text.setText("Hello there, city of Kex: a much longer line that wraps and overflows");
    const host::FrameImage longText = frames();
    const int inShort = count(shortText, isWhiteInk);
    const int inLong = count(longText, isWhiteInk);
    EXPECT_GT(inShort, 20);
    EXPECT_GT(inLong, inShort * 3);
    // Screen rows run top first in the image: the rectangle's rows are kHeight-140 .. kHeight-100.
    const int inside = count(longText, isWhiteInk, 40, kHeight - 140, 240, kHeight - 100);
    // The region spans the label's columns 40 to 240. Equal counts mean that no ink lies outside
    // the rectangle, although the text is too long for it.
    EXPECT_EQ(inside, inLong);
}

TEST_F(UiDrawingTest, MissingFontIsOneLogLineAndNoText) {
    engine::LogCapture capture;
    // Set before the text component exists, so its first draw already looks in the missing folder.
    window->renderer().ui().fonts().fontFolder = "/nonexistent-fonts";
    auto& text = element("Label", canvas(), 0, 0, kWidth, kHeight).addComponent<engine::Text>();
    text.setColor(engine::Color::white());
    text.setText("Nothing to see");
    // Three frames give a message repeated on every frame the chance to show up as three lines.
    const host::FrameImage f = frames(3);
    EXPECT_EQ(count(f, isWhiteInk), 0);
    int lines = 0;
    for (const engine::LogEntry& e : capture.entries()) {
        // Counts entries that name the font package, so unrelated log lines do not disturb the
        // result.
        lines += e.text.find("fonts-dejavu-core") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

} // namespace
} // namespace hosttest
