#pragma once

#include "platform/math.hpp"
#include "platform/result.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Pixels decoded from an encoded image (PNG, JPEG, BMP, TGA, GIF).
struct DecodedImage {
    int width{0};
    int height{0};
    std::vector<std::uint8_t> rgba; ///< row-major, first row at the top
};

/// Largest image decodeImage accepts, in pixels (a small file can claim a huge image).
inline constexpr long kMaxImagePixels = 4096L * 4096L;
inline constexpr int kMaxImageSide = 8192;

/// Decodes an encoded image to RGBA8, or says why it cannot. Safe to call from any thread.
[[nodiscard]] Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes);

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
    /// Replaces the pixels with a decoded image; on failure the texture is left as it was.
    Result<void> loadImage(std::span<const std::uint8_t> bytes);
    /// A new texture from an encoded image, or why there is none.
    [[nodiscard]] static Result<std::shared_ptr<Texture2D>> fromImage(std::span<const std::uint8_t> bytes);

  private:
    int m_width{0};
    int m_height{0};
    std::string m_name;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace engine
