#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/pointer_event_data.hpp"

#include <vector>

namespace engine {

/// Turns the pointer input of each frame into pointer events on interface elements.
///
/// Runs in the input phase (after the fixed steps, before update), so a click's listeners run before
/// this frame's update sees the same input. Touches are the pointers when there are any, otherwise
/// the mouse's three buttons are (ids -1, -2, -3).
///
/// Hit test: every active, enabled graphic that is a raycast target, on an enabled canvas, whose
/// rectangle (clipped by masks above it) holds the point, and which no canvas group above it stops
/// from blocking rays. The top-most is the one drawn last: higher canvas sorting order first, then
/// the later-made of two top canvases, then hierarchy order (children over their parent, later
/// siblings over earlier ones).
///
/// Delivery: down goes to the first object up the hierarchy from the hit that takes it (or else the
/// first that takes clicks); that object is the pressed one and gets the up. A click follows when the
/// pointer comes up over an object whose click handler is the pressed one. The first object up from
/// the hit that takes drags gets begin drag once the pointer has moved pixelDragThreshold pixels from
/// where it went down, then drag on every move, and end drag on release; when that is not the pressed
/// object, the pressed one gets its up at the begin and no click follows.
class EventSystem final : public RuntimeSystem {
  public:
    struct RaycastResult {
        Graphic* graphic{nullptr};
        GameObject* gameObject{nullptr};
        int sortingOrder{0};
    };

    EventSystem() = default;

    /// The live runtime's event system (created on first use), or nullptr without a runtime.
    [[nodiscard]] static EventSystem* current();

    /// Every element under a screen point, top-most first.
    [[nodiscard]] std::vector<RaycastResult> raycastAll(Vector2 screenPoint) const;
    /// The top-most element under a screen point, or nullptr.
    [[nodiscard]] GameObject* raycastTop(Vector2 screenPoint) const;
    /// Whether the mouse (pointerId -1) or that finger is over an interface element.
    [[nodiscard]] bool isPointerOverGameObject(int pointerId = -1) const;

    /// Pixels a pointer must travel before a drag begins.
    int pixelDragThreshold{10};
    /// When false, no pointer events are sent (pointers in progress are dropped).
    bool sendPointerEvents{true};

    void addGraphic(Graphic& graphic);
    void removeGraphic(const Graphic& graphic);
    void addCanvas(Canvas& canvas);
    void removeCanvas(const Canvas& canvas);

    void frameBegin() override;
    void inputPhase() override;

  private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> press;
        Ref<GameObject> drag;
    };

    Pointer& pointer(int id, PointerButton button);
    void process(Pointer& p, bool pressed, bool released);
    void processPress(Pointer& p);
    void processRelease(Pointer& p);
    void processDrag(Pointer& p);

    std::vector<Ref<Graphic>> m_graphics;
    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Pointer> m_pointers;
};

} // namespace engine
