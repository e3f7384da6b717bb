/*
 * Keeps one process-wide table of 32 layer names, shared by lookups, renames and reset(), and
 * turns names into indices or bit masks.
 */
#include "platform/layers.hpp"

#include <array>

namespace engine::LayerMask {
namespace {
std::array<std::string, 32> defaults() {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = defaults();
    return n;
}
} // namespace

int nameToLayer(std::string_view name) {
    // Unnamed slots hold "", so without this check an empty name would match the first of them,
    // slot 3 by default.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < 32; ++i) {
        if (names()[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string layerToName(int layer) {
    return layer >= 0 && layer < 32 ? names()[static_cast<std::size_t>(layer)] : std::string{};
}

void setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) {
        names()[static_cast<std::size_t>(layer)] = std::move(name);
    }
}

std::uint32_t getMask(std::initializer_list<std::string_view> list) {
    std::uint32_t m = 0;
    for (std::string_view n : list) {
        // An unknown name gives -1, which bit() turns into 0; "Default" and "UI" give 1 | 32 = 33.
        m |= bit(nameToLayer(n));
    }
    return m;
}

void reset() {
    names() = defaults();
}

} // namespace engine::LayerMask
