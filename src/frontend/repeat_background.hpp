#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

namespace kex {

/// A background whose texture scrolls upwards for ever.
class repeatBackground : public engine::Behaviour {
    ENGINE_COMPONENT(repeatBackground)
  public:
    float scrollSpeed{0.5f}; ///< texture lengths a second
    engine::Ref<engine::Renderer> rend;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
};

} // namespace kex
