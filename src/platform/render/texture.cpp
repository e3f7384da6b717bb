/*
 * Turns encoded image bytes into RGBA8 pixels and keeps them in textures. Data passes from
 * fromImage to loadImage to decodeImage, and the result enters the texture through setPixels.
 * Errors travel back the same way as text, before any pixel of the texture has changed.
 */
#include "platform/render/texture.hpp"

#include <stb_image.h>

#include <climits>
#include <cstdlib>

namespace engine {

Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return fail("the image data is empty");
    }
    // stb_image takes the length as an int, so a longer buffer could not be described to it.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return fail("the image data is too large");
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const auto size = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // Check the claimed size before decoding: a few bytes of header can ask for gigabytes.
    if (stbi_info_from_memory(data, size, &w, &h, &channels) == 0) {
        const char* why = stbi_failure_reason();
        return fail(std::string("not a readable image (") + (why != nullptr ? why : "unknown format") + ")");
    }
    // The side limits come first and keep the product small enough for a 32-bit long. 8192 x 2048
    // is exactly 16777216 pixels and passes; 8192 x 4096 does not.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<long>(w) * static_cast<long>(h) > kMaxImagePixels) {
        return fail("the image is too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels)");
    }
    // The final 4 asks for RGBA whatever the file holds, which is why the byte count below uses 4
    // and not channels.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (pixels == nullptr) {
        const char* why = stbi_failure_reason();
        return fail(std::string("the image could not be decoded (") +
                    (why != nullptr ? why : "unknown error") + ")");
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
    DecodedImage out;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + count);
    // The decoder owns its buffer, so it is released once the pixels are copied.
    stbi_image_free(pixels);
    return out;
}

// Negative sizes become 0, and the buffer starts as transparent black. It is sized from the
// clamped members, so they have to be initialised before it.
Texture2D::Texture2D(int width, int height)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4u, 0) {}

void Texture2D::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    const std::size_t expected = static_cast<std::size_t>(width > 0 ? width : 0) *
                                 static_cast<std::size_t>(height > 0 ? height : 0) * 4u;
    // A buffer of the wrong length is ignored and the old image stays, which keeps m_pixels at
    // width x height x 4 bytes for getPixel.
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
    // In a texture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4u;
    return {m_pixels[i] / 255.0f, m_pixels[i + 1] / 255.0f, m_pixels[i + 2] / 255.0f,
            m_pixels[i + 3] / 255.0f};
}

Result<void> Texture2D::loadImage(std::span<const std::uint8_t> bytes) {
    Result<DecodedImage> image = decodeImage(bytes);
    if (!image) {
        return fail(image.error());
    }
    DecodedImage& decoded = image.value();
    setPixels(decoded.width, decoded.height, std::move(decoded.rgba));
    return {};
}

Result<std::shared_ptr<Texture2D>> Texture2D::fromImage(std::span<const std::uint8_t> bytes) {
    auto texture = std::make_shared<Texture2D>();
    if (Result<void> loaded = texture->loadImage(bytes); !loaded) {
        return fail(loaded.error());
    }
    return texture;
}

} // namespace engine
