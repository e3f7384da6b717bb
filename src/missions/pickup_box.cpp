/*
 * Holds a box on a motorbike and puts it down again. The box comes from setBox(), and picking,
 * dropping and failing do nothing while there is none. A pick hands over to the delivery, which
 * chooses where to go; both ways of putting the box down free it, remove it after a delay and flag
 * the bike that start() found.
 */
#include "missions/pickup_box.hpp"

#include "missions/box_delivery.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/transform.hpp"
#include "vehicles/bike_components.hpp"

namespace kex {

namespace {

void setLoadCollider(engine::GameObject& load, bool on) {
    if (auto* collider = load.getComponent<engine::BoxCollider>()) {
        collider->setEnabled(on);
    }
}

} // namespace

// The bike's state is looked up on the root, so this component may sit on any child. The flag
// stays false until the box is put down.
void PickupBox::start() {
    comp = transform().root().gameObject().getComponent<BikeComponents>();
    if (BikeComponents* bike = comp.get()) {
        bike->DestroyedAfterUSe = false;
    } else {
        engine::Log::warning("PickupBox: no BikeComponents on the bike's root; the bike stays after use");
    }
}

void PickupBox::PickedItem() {
    engine::GameObject* load = _box.get();
    if (load == nullptr) {
        return;
    }
    engine::Transform& held = load->transform();
    if (engine::Transform* parent = _parent.get()) {
        held.setParent(parent, true);
    }
    if (engine::Transform* at = _pickPoint.get()) {
        held.setPositionAndRotation(at->position(), at->rotation());
    }
    // The collider is off while the box is held; both put-down paths turn it on again.
    setLoadCollider(*load, false);
    if (BoxDelivery* delivery = Delivery.get()) {
        // This call must come first: the delivery fills DestinationPoint, and the effect is placed
        // at whatever that holds afterwards.
        delivery->SetDestination();
        if (engine::GameObject* destination = DestinationPoint.get()) {
            delivery->SetParticleEffectPosition(destination->transform().position());
        }
    }
}

void PickupBox::DropedItem() {
    engine::GameObject* load = _box.get();
    if (load == nullptr) {
        return;
    }
    load->transform().setParent(nullptr, true);
    if (engine::Transform* at = _dropPoint.get()) {
        load->transform().setPositionAndRotation(at->position(), at->rotation());
    }
    setLoadCollider(*load, true);
    engine::Object::destroy(*load, kRemoveDelay);
    if (BikeComponents* bike = comp.get()) {
        bike->DestroyedAfterUSe = true;
    }
}

// Only the position is taken from the drop point here, so the box keeps the rotation it had on the
// bike, while a normal drop takes both.
void PickupBox::FailedToDeliver() {
    engine::GameObject* load = _box.get();
    if (load == nullptr) {
        return;
    }
    load->transform().setParent(nullptr, true);
    if (engine::Transform* at = _dropPoint.get()) {
        load->transform().setPosition(at->position());
    }
    setLoadCollider(*load, true);
    engine::Object::destroy(*load, kRemoveDelay);
    if (BikeComponents* bike = comp.get()) {
        bike->DestroyedAfterUSe = true;
    }
    if (engine::GameObject* touched = tempDes.get()) {
        touched->setActive(false);
    }
}

} // namespace kex
