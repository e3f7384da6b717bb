#pragma once

#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kit {

/// What dealt a hit.
enum class DamageKind : std::uint8_t {
    Bullet,
    Melee,
    Explosion,
    Other,
};

/// One hit as its receiver hears of it.
struct DamageInfo {
    float amount{0.0f};                    ///< health points taken off (negative heals)
    engine::Ref<engine::Transform> sender; ///< who dealt it; empty when unknown or gone
    engine::Vector3 hitPoint{};            ///< world position of the hit
    engine::Vector3 direction{};           ///< travel of the blow or round at the hit (unit, or zero)
    DamageKind kind{DamageKind::Other};
};

/// Anything that takes hits: a component implements it beside its own health handling.
class DamageReceiver {
  public:
    virtual ~DamageReceiver() = default;
    virtual void receiveDamage(const DamageInfo& info) = 0;

  protected:
    DamageReceiver() = default;
    DamageReceiver(const DamageReceiver&) = default;
    DamageReceiver& operator=(const DamageReceiver&) = default;
};

/// The receiver on object or its nearest parent that has one; nullptr when none does. A receiver whose
/// object is being destroyed is passed over.
[[nodiscard]] DamageReceiver* findDamageReceiver(const engine::GameObject& object);

} // namespace kit
