#pragma once

#include "platform/component.hpp"

namespace kex {

/// Loose cash: the player touching it gains 40 game cash, once, and it hides.
class MoneyCollect : public engine::Behaviour {
    ENGINE_COMPONENT(MoneyCollect)
  public:
    static constexpr int kCash = 40;

    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace kex
