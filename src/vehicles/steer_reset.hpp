#pragma once

#include "platform/component.hpp"
#include "platform/node_reference.hpp"

namespace kex {

/// Centres the on-screen steering slider when it is let go.
class steerReset : public engine::Behaviour {
    ENGINE_COMPONENT(steerReset)
  public:
    engine::NodeReference Slider_; ///< an object with a Slider

    void fields(engine::FieldVisitor& visitor) override;
    /// Bound to the release of the steering slider.
    void resetSteer();
};

} // namespace kex
