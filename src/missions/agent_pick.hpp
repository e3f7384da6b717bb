#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class Animator;
class Transform;
} // namespace engine

namespace kex {

/// The agent of the pick-up run: told to walk to a car, it walks at 1 unit per second until within 2
/// units, then sits on the seat and rides along; stood out at the drop point it leaves 5 s later.
class AgentPick : public engine::Behaviour {
    ENGINE_COMPONENT(AgentPick)
  public:
    /// Units per second (scaled by frame time).
    static constexpr float kWalkSpeed = 1.0f;
    /// Within this distance of the target the agent sits.
    static constexpr float kSitDistance = 2.0f;
    /// Per second, the blend factor of turning towards the walk direction.
    static constexpr float kTurnRate = 2.0f;
    /// Seconds from standing out to being removed.
    static constexpr float kRemoveDelay = 5.0f;

    engine::Ref<engine::Transform> targetPoint;
    engine::Ref<engine::Transform> seat;

    [[nodiscard]] bool walking() const { return canWalk; }
    [[nodiscard]] bool sitting() const { return canSit; }

    void start() override;
    void update() override;

    void Walk(engine::Transform* stopPoint, engine::Transform* sitPoint, bool w);
    void StandOut(engine::Transform* standPoint);
    /// Sets canSit and the target; bindable, nothing in the game calls it.
    void SitInCar(engine::Transform* sitPoint, bool s);
    /// Stops walking or riding where the agent is now, standing, with no target to be pulled back to.
    void StopWhereItIs();

  private:
    void setAnimation(bool walk, bool sit);

    engine::Ref<engine::Animator> Anim;
    bool canWalk{false};
    bool canSit{false};
};

} // namespace kex
