#pragma once

#include "platform/component.hpp"

namespace engine {

/// Clips the elements below it to its own rectangle: parts outside are not drawn and not hit (a
/// scroll view's viewport carries one, so pages scrolled away cannot be clicked).
class RectMask2D final : public Behaviour {
    ENGINE_COMPONENT(RectMask2D)
  public:
    RectMask2D() = default;
};

} // namespace engine
