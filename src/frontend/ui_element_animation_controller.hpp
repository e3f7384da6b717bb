#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/tween/easing.hpp"

namespace kex {

/// A slide-in: each enabling puts the element at startPos and, startWait seconds later, moves it to
/// moveToPos over speed seconds with the easing type.
class UIElementAnimationController : public engine::Behaviour {
    ENGINE_COMPONENT(UIElementAnimationController)
  public:
    engine::Vector3 startPos{};
    engine::Vector3 moveToPos{};
    float speed{0.5f};     ///< seconds the move takes
    float startWait{0.0f}; ///< seconds
    engine::Ease type{engine::Ease::OutBack};

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void animateElement();
    void SetStartPos(engine::Vector3 pos) { startPos = pos; }
};

} // namespace kex
