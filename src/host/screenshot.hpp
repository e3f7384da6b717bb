#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// Pixels read back from the framebuffer, rows top first, RGBA8.
struct FrameImage {
    int width{0};
    int height{0};
    std::vector<std::uint8_t> rgba;

    /// The pixel at x, y counted from the top left.
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return rgba.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   4u;
    }
};

/// Reads the bound framebuffer's colour (what was drawn this frame, before the swap).
[[nodiscard]] FrameImage readFrame(int width, int height);
/// Writes a PNG; false with the reason.
bool writePng(const FrameImage& image, const std::string& path, std::string& error);

} // namespace host
