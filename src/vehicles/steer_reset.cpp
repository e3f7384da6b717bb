/*
 * Sets the referenced slider back to 0 on request; an unresolved reference or an object without a
 * Slider is passed over.
 */
#include "vehicles/steer_reset.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/ui/slider.hpp"

namespace kex {

void steerReset::fields(engine::FieldVisitor& visitor) {
    visitor.field("Slider_", Slider_);
}

void steerReset::resetSteer() {
    if (engine::GameObject* go = Slider_.get()) {
        if (auto* slider = go->getComponent<engine::Slider>()) {
            slider->setValue(0.0f);
        }
    }
}

} // namespace kex
