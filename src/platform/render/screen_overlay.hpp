#pragma once

#include "platform/math.hpp"
#include "platform/ui/rect.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture2D;

/// One rectangle drawn over the world and the canvases, in screen pixels with y up from the bottom.
struct OverlayQuad {
    std::shared_ptr<Texture2D> texture; ///< null draws the colour alone
    Rect rect;
    Color color{1, 1, 1, 1};
    /// Larger depths lie further back and are drawn first; equal depths in the order added.
    float depth{0};
    /// Degrees counter-clockwise on the screen about `pivot` (pixels).
    float rotation{0};
    Vector2 pivot{};
};

/// The game's immediate drawing over the screen: components add rectangles and images while a frame
/// runs, the window draws them after the canvases. A list holds only its frame's items: the first add of
/// a new frame drops the last frame's, and a frame that added nothing reads as empty, so nobody has to
/// clear it and a headless run never piles items up.
class ScreenOverlay {
  public:
    /// The process's overlay (the engine runs one game at a time).
    static ScreenOverlay& instance();

    /// A textured rectangle, optionally turned about a pivot point.
    void drawTexture(const Rect& rect, std::shared_ptr<Texture2D> texture, Color color = {1, 1, 1, 1},
                     float depth = 0, float rotation = 0, Vector2 pivot = {});
    /// A screen image of size pixels centred on a viewport point (0 to 1 across and up the screen).
    void drawImageAt(Vector2 viewportPoint, Vector2 size, std::shared_ptr<Texture2D> texture,
                     Color color = {1, 1, 1, 1}, float depth = 0);

    /// This frame's items in the order they are drawn (back to front).
    [[nodiscard]] std::vector<OverlayQuad> drawOrder() const;
    /// This frame's items in the order they were added.
    [[nodiscard]] const std::vector<OverlayQuad>& items() const;
    void clear();

    /// The corners after the turn: bottom left, top left, top right, bottom right of the unturned rect.
    [[nodiscard]] static std::array<Vector2, 4> corners(const OverlayQuad& quad);

  private:
    void beginAdd();
    std::vector<OverlayQuad> m_items;
    std::uint64_t m_frame{0};
};

} // namespace engine
