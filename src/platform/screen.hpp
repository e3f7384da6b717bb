#pragma once

namespace engine {

/// The game's drawing surface in pixels (set by the host; 1280 × 720 headless).
namespace Screen {
[[nodiscard]] int width();
[[nodiscard]] int height();
void setResolution(int width, int height);
/// Dots per inch of the display (0 when unknown).
[[nodiscard]] float dpi();
void setDpi(float dpi);
} // namespace Screen

} // namespace engine
