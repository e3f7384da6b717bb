#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kex {

class AgentPick;
class CarComponents;

/// The agent carrier on a car: its trigger remembers the agent's spot and the destination marker it
/// touched last. Picking calls the scene's agent to the car and shows the destination; dropping stands
/// the agent out at the drop point, marks the car for removal after use and hides the touched marker
/// 5 s later. The scene binds the pick and the drop; nothing in code calls them.
class PickAgent : public engine::Behaviour {
    ENGINE_COMPONENT(PickAgent)
  public:
    /// Seconds a dropped load, and the touched marker, stay before they go.
    static constexpr float kRemoveDelay = 5.0f;

    /// The agent walks to this transform and rides under it...
    engine::Ref<engine::Transform> _parent;
    /// ...seated here.
    engine::Ref<engine::Transform> _pickPoint;
    /// Where the agent is stood out.
    engine::Ref<engine::Transform> _dropPoint;
    /// The destination, hidden until the agent is picked.
    engine::Ref<engine::GameObject> DestinationPoint;
    /// The car state of the car's root.
    engine::Ref<CarComponents> comp;

    [[nodiscard]] engine::GameObject* load() const { return _box.get(); }
    [[nodiscard]] engine::GameObject* touchedDestination() const { return tempDes.get(); }

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    void PickedItem();
    void DropedItem();
    void FailedToDeliver();

  private:
    /// The scene's first agent; nullptr (warned once) when there is none.
    [[nodiscard]] AgentPick* sceneAgent();

    engine::Ref<engine::GameObject> tempDes;
    engine::Ref<engine::GameObject> _box;
    bool m_warnedNoAgent{false};
};

} // namespace kex
