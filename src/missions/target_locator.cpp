#include "missions/target_locator.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

namespace kex {

void TargetLocator::fields(engine::FieldVisitor& visitor) {
    visitor.field("speedOfChange", speedOfChange);
    visitor.field("canShowTarget", canShowTarget);
    visitor.field("Offset", Offset);
}

void TargetLocator::awake() {
    // Registered at creation too, so a controller that starts before the locator still finds it.
    instance = this;
}

void TargetLocator::start() {
    instance = this;
}

void TargetLocator::update() {
    if (canShowTarget && target) {
        transform().lookAt(target->position());
    }
}

void TargetLocator::setTarget(engine::Transform* t, bool show) {
    canShowTarget = show;
    target = t;
    if (Pointer) {
        Pointer->gameObject().setActive(show);
    }
}

} // namespace kex
