#pragma once

#include <cstdint>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>

namespace kextest {

/// Encodes RGBA8 pixels (first row at the top) as PNG file bytes.
inline std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

} // namespace kextest
