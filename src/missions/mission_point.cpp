#include "missions/mission_point.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/registry.hpp"

namespace kex {

void MissionPoint::fields(engine::FieldVisitor& visitor) {
    visitor.field("enemyCount", enemyCount);
    visitor.field("isCheckCount", isCheckCount);
}

void MissionPoint::onEnable() {
    if (!instance) {
        instance = this;
    }
}

void MissionPoint::DisableSelf() {
    if (gameObject().childCount() > 0) {
        gameObject().child(0)->setActive(false);
    }
    if (auto* trigger = getComponent<engine::SphereCollider>()) {
        trigger->setEnabled(false);
    }
}

} // namespace kex
