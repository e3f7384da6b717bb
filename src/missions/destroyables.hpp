#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/physics/physics_types.hpp"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// A wreck that bursts as soon as it is created: each body part becomes a loose physics body with an
/// explosion effect, is blown away from just under the wreck's origin and is gone 10 seconds later.
class Destroyables : public engine::Behaviour {
    ENGINE_COMPONENT(Destroyables)
  public:
    /// How far under the component's origin the blast goes off, metres.
    static constexpr float kBlastDepth = 2.0f;
    /// Seconds a blown part lives.
    static constexpr float kPartLifetime = 10.0f;

    std::shared_ptr<engine::Prefab> ExplosionEffect;
    bool isExpoloded{false};
    std::vector<engine::Ref<engine::GameObject>> BodyParts;
    float upwardsModifier{1.0f};
    engine::ForceMode forceMode{engine::ForceMode::Force};
    float ForceApplied{150.0f};
    float Radius{50.0f};

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;

    /// Loosens every part not yet a physics body, then blows every loose part away. Parts that are gone,
    /// or listed twice, are taken once; an empty list warns and does nothing.
    void ApplyExplosion(float force, float radius);
};

} // namespace kex
