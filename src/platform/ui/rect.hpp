/*
 * Plain value type holding a corner and a size; the far edges and the centre are computed on each
 * call. Nothing here checks the sign of width or height.
 */
#pragma once

#include "platform/math.hpp"

namespace engine {

/// An axis-aligned rectangle: x, y is the bottom-left corner (y up).
struct Rect {
    float x{0}, y{0}, width{0}, height{0};

    [[nodiscard]] constexpr float xMin() const { return x; }
    [[nodiscard]] constexpr float yMin() const { return y; }
    [[nodiscard]] constexpr float xMax() const { return x + width; }
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    [[nodiscard]] constexpr Vector2 min() const { return {x, y}; }
    [[nodiscard]] constexpr Vector2 max() const { return {x + width, y + height}; }
    [[nodiscard]] constexpr Vector2 size() const { return {width, height}; }
    [[nodiscard]] constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    [[nodiscard]] constexpr bool contains(Vector2 p) const {
        // A rectangle of zero width still contains the points on its line. One with a clearly
        // negative width or height contains none, as no p.x is both >= x and <= x + width.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace engine
