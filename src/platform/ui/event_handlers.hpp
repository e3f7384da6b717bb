#pragma once

#include "platform/fwd.hpp"

namespace engine {

// Pointer events a component can take, by implementing the interface. The event system sends each
// to active, enabled components only.

/// The pointer went down over this object (or a child without a handler of its own).
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& eventData) = 0;
};

/// The pointer that went down on this object was released (wherever it is now).
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& eventData) = 0;
};

/// The pointer went down and came up over this object.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& eventData) = 0;
};

/// A pointer went down over this draggable object; sent before any movement (a scroll view stops
/// its glide here; a slider drops the drag threshold).
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& eventData) = 0;
};

/// The pointer moved past the drag threshold.
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEventData& eventData) = 0;
};

/// The pointer moved during a drag.
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(const PointerEventData& eventData) = 0;
};

/// A drag ended (the pointer was released).
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(const PointerEventData& eventData) = 0;
};

} // namespace engine
