#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kex {

/// A showcase camera that orbits a centre at a set radius, easing back to the radius when moved off it.
class CamRotation : public engine::Behaviour {
    ENGINE_COMPONENT(CamRotation)
  public:
    engine::Ref<engine::GameObject> cube;
    engine::Ref<engine::Transform> center;
    engine::Vector3 axis{0.0f, 1.0f, 0.0f};
    engine::Vector3 desiredPosition{};
    float radius{2.0f};
    float radiusSpeed{0.5f};
    float rotationSpeed{80.0f}; ///< degrees per second

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
};

} // namespace kex
