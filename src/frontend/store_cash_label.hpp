#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// Shows the store cash ("TotalCash") on its label, whoever changes it: purchases write the profile
/// directly, without a change event.
class StoreCashLabel : public engine::Behaviour {
    ENGINE_COMPONENT(StoreCashLabel)
  public:
    engine::Ref<engine::Text> label; ///< the label on this object when unset

    void onEnable() override;
    void update() override;

  private:
    void refresh();

    int m_shown{0};
    bool m_known{false};
};

} // namespace kex
