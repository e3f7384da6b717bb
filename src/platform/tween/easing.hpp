#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

/// Shapes of a tween's progress over time.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased progress at t in 0..1 (t is clamped): 0 at 0 and 1 at 1; the back and elastic shapes
/// overshoot in between.
[[nodiscard]] float ease(Ease shape, float t);
/// Names in enumerator order ("Linear", "InQuad", ...), for settings in scene data.
[[nodiscard]] std::span<const std::string_view> easeNames();

} // namespace engine
