#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace kit {

/// A shot's settings, filled by whoever fires it: who fired, what it passes through and what it can
/// hit, and the damage it does, falling off with distance from where it started.
class Projectile : public engine::Behaviour {
    ENGINE_COMPONENT(Projectile)
  public:
    engine::Ref<engine::Transform> shooter;
    std::vector<std::string> ignoreTags;
    int hitLayers{1}; ///< layer mask
    engine::Ref<engine::Transform> damageSender;
    float minDamage{0.0f};
    float maxDamage{0.0f};
    float dropOffStart{0.0f}; ///< m from startPosition where damage starts to fall off
    float dropOffEnd{0.0f};   ///< m from startPosition where it reaches minDamage
    engine::Vector3 startPosition{};

    void fields(engine::FieldVisitor& visitor) override;
};

} // namespace kit
