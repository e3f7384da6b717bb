#include "host_fixture.hpp"

#include "platform/component.hpp"
#include "platform/render/screen_overlay.hpp"

namespace hosttest {
namespace {

/// Adds its rectangles to the overlay every frame, as a game component does.
class OverlayPainter : public engine::Behaviour {
    ENGINE_COMPONENT(OverlayPainter)
  public:
    std::vector<engine::OverlayQuad> quads;
    void update() override {
        for (const engine::OverlayQuad& q : quads) {
            engine::ScreenOverlay::instance().drawTexture(q.rect, q.texture, q.color, q.depth, q.rotation,
                                                          q.pivot);
        }
    }
};

bool isRed(const Rgba& p) {
    return p.r > 200 && p.g < 40 && p.b < 40;
}
bool isBlue(const Rgba& p) {
    return p.b > 200 && p.r < 40 && p.g < 40;
}

using OverlayDrawingTest = HostTest;

TEST_F(OverlayDrawingTest, TurnedRectanglesDrawOverEverythingBackToFront) {
    auto& painter = engine::GameObject::create("painter").addComponent<OverlayPainter>();
    const engine::Vector2 centre{kWidth / 2.0f, kHeight / 2.0f};
    // A red square turned 45 degrees about its centre, with a small blue one in front of it.
    engine::OverlayQuad red;
    red.rect = {centre.x - 50, centre.y - 50, 100, 100};
    red.color = {1, 0, 0, 1};
    red.depth = 1;
    red.rotation = 45;
    red.pivot = centre;
    engine::OverlayQuad blue;
    blue.rect = {centre.x - 5, centre.y - 5, 10, 10};
    blue.color = {0, 0, 1, 1};
    blue.depth = 0;
    // Added front first: the depth, not the order, puts blue on top.
    painter.quads = {blue, red};
    const host::FrameImage f = frames(2);
    const int cx = kWidth / 2;
    const int cy = kHeight / 2;
    EXPECT_TRUE(isBlue(pixel(f, cx, cy)));
    // Along the axis the turned square reaches 70 px out; its unturned corner region is empty.
    EXPECT_TRUE(isRed(pixel(f, cx + 65, cy)));
    EXPECT_TRUE(isRed(pixel(f, cx + 20, cy)));
    EXPECT_FALSE(isRed(pixel(f, cx + 45, cy + 45)));
    EXPECT_FALSE(isRed(pixel(f, cx - 45, cy - 45)));

    // Once the painter stops, the next frame shows nothing of it.
    painter.quads.clear();
    const host::FrameImage after = frames(1);
    EXPECT_FALSE(isRed(pixel(after, cx + 20, cy)));
    EXPECT_FALSE(isBlue(pixel(after, cx, cy)));
}

} // namespace
} // namespace hosttest
