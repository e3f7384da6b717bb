#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace engine {
class Transform;
}

namespace kex {

/// The on-screen arrow that points the player at the current goal. Registers itself when it is created
/// and again when it starts.
class TargetLocator : public engine::Behaviour {
    ENGINE_COMPONENT(TargetLocator)
  public:
    /// The most recently started locator (or, before any start, the most recently created one).
    static inline engine::Ref<TargetLocator> instance;

    /// The visible arrow; shown exactly while a target is shown.
    engine::Ref<engine::Transform> Pointer;
    float speedOfChange{2.0f};
    /// The current goal.
    engine::Ref<engine::Transform> target;
    /// The arrow is live.
    bool canShowTarget{false};
    engine::Vector3 Offset{};

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Aims the arrow at t and shows it exactly when show; (nullptr, false) hides it.
    void setTarget(engine::Transform* t, bool show);
};

} // namespace kex
