#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Layer names (0 to 31) and masks. The engine's built-in names are preset:
/// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
namespace LayerMask {
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;
/// Layer index of a name, or -1.
[[nodiscard]] int nameToLayer(std::string_view name);
/// Name of a layer, or "" when unnamed or out of range.
[[nodiscard]] std::string layerToName(int layer);
void setLayerName(int layer, std::string name);
/// Mask of the named layers (unknown names add nothing).
[[nodiscard]] std::uint32_t getMask(std::initializer_list<std::string_view> names);
[[nodiscard]] constexpr std::uint32_t bit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
/// Restores the built-in names.
void reset();
} // namespace LayerMask

} // namespace engine
