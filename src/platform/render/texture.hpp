#pragma once

#include "platform/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image held in memory (drawn later by the window host).
class Texture2D {
  public:
    Texture2D() = default;
    Texture2D(int width, int height);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    /// Row-major RGBA, 4 bytes a pixel, first row at the top.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
    [[nodiscard]] Color getPixel(int x, int y) const;

  private:
    int m_width{0};
    int m_height{0};
    std::string m_name;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace engine
