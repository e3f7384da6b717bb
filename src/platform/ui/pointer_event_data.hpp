#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <cstdint>

namespace engine {

/// Which mouse button a pointer is; touches are Left.
enum class PointerButton : std::uint8_t { Left, Right, Middle };

/// What a pointer handler is told. Positions in screen pixels, y up from the bottom. The object
/// pointers are valid during the handler call only.
struct PointerEventData {
    /// Finger id for touches; -1, -2, -3 for the left, right and middle mouse buttons.
    int pointerId{-1};
    PointerButton button{PointerButton::Left};
    Vector2 position{};
    /// Movement since the previous frame.
    Vector2 delta{};
    /// Where the pointer went down.
    Vector2 pressPosition{};
    bool dragging{false};
    /// A drag begins once the pointer has moved this far from where it went down
    /// (EventSystem::pixelDragThreshold); a handler of the potential drag may turn it off.
    bool useDragThreshold{true};
    /// Still a click if released over the pressed object (false once another object took a drag).
    bool eligibleForClick{false};
    GameObject* pointerPress{nullptr};
    GameObject* pointerDrag{nullptr};
    /// The top-most element under the pointer when the event was sent.
    GameObject* pointerCurrentRaycast{nullptr};
    /// Canvases draw in screen space, so these are null.
    const Camera* pressEventCamera{nullptr};
    const Camera* enterEventCamera{nullptr};
};

} // namespace engine
