#include "platform/render/texture.hpp"

namespace engine {

Texture2D::Texture2D(int width, int height)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4u, 0) {}

void Texture2D::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    const std::size_t expected = static_cast<std::size_t>(width > 0 ? width : 0) *
                                 static_cast<std::size_t>(height > 0 ? height : 0) * 4u;
    if (rgba.size() != expected) {
        return;
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
}

Color Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return Color::clear();
    }
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4u;
    return {m_pixels[i] / 255.0f, m_pixels[i + 1] / 255.0f, m_pixels[i + 2] / 255.0f,
            m_pixels[i + 3] / 255.0f};
}

} // namespace engine
