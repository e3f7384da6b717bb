#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kex {

class BikeComponents;
class BoxDelivery;

/// The box carrier on a motorbike: picking holds the box on the bike and has the delivery choose a
/// destination; dropping (or failing to deliver) puts it down, removes it 5 s later and marks the bike
/// for removal after use. The scene binds the pick and the drop; nothing in code calls them.
class PickupBox : public engine::Behaviour {
    ENGINE_COMPONENT(PickupBox)
  public:
    /// Seconds a put-down box stays before it is removed.
    static constexpr float kRemoveDelay = 5.0f;

    /// The box is held under this transform...
    engine::Ref<engine::Transform> _parent;
    /// ...at this position and rotation.
    engine::Ref<engine::Transform> _pickPoint;
    /// Where a dropped box is put down.
    engine::Ref<engine::Transform> _dropPoint;
    /// The chosen destination, set by the delivery.
    engine::Ref<engine::GameObject> DestinationPoint;
    /// The bike state of the bike's root.
    engine::Ref<BikeComponents> comp;
    engine::Ref<BoxDelivery> Delivery;

    /// Scene setting: the box this bike carries.
    void setBox(engine::GameObject* box) { _box = box; }
    [[nodiscard]] engine::GameObject* box() const { return _box.get(); }

    void start() override;

    void PickedItem();
    void DropedItem();
    void FailedToDeliver();

  private:
    engine::Ref<engine::GameObject> tempDes;
    engine::Ref<engine::GameObject> _box;
};

} // namespace kex
