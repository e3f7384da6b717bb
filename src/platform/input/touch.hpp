#pragma once

#include "platform/math.hpp"

#include <cstdint>

namespace engine {

/// Where a finger is in its life on the screen during this frame.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen as this frame sees it. Positions in screen pixels, y up from the bottom.
struct Touch {
    int fingerId{0};
    Vector2 position{};
    /// Movement since the previous frame (zero in the frame it began).
    Vector2 deltaPosition{};
    /// Seconds since the previous frame's report of this finger.
    float deltaTime{0};
    int tapCount{1};
    TouchPhase phase{TouchPhase::Began};
};

} // namespace engine
