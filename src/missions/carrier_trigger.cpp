/*
 * Calls a carrier's pick or drop once the player's vehicle has slowed down inside the trigger.
 * Enter and stay contacts both go to consider, which checks the vehicle, its driver, its speed and
 * its load in turn. m_acted is set only when a carrier is really called, so a failed check leaves
 * the trigger ready for the next contact.
 */
#include "missions/carrier_trigger.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "missions/pick_agent.hpp"
#include "missions/pickup_box.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"

#include <array>
#include <string_view>

namespace kex {

namespace {

// In the order of the Action values: Pick is 0, Drop is 1.
constexpr std::array<std::string_view, 2> kActionNames{"Pick", "Drop"};

/// The vehicle's speed, m/s; a vehicle with no body stands still.
float speedOf(const kit::AIVehicle& vehicle, const engine::Collider& touched) {
    // The body behind the touched collider comes first; the vehicle's own is the fallback.
    const engine::Rigidbody* body = touched.attachedRigidbody();
    if (body == nullptr) {
        body = vehicle.getComponent<engine::Rigidbody>();
    }
    return body != nullptr ? body->velocity().magnitude() : 0.0f;
}

} // namespace

void CarrierTrigger::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("action", action, kActionNames);
}

void CarrierTrigger::onTriggerEnter(engine::Collider& other) {
    consider(other);
}

// A vehicle may enter too fast, so its speed is tested again for as long as it stays inside.
void CarrierTrigger::onTriggerStay(engine::Collider& other) {
    consider(other);
}

void CarrierTrigger::consider(engine::Collider& other) {
    if (m_acted) {
        return;
    }
    auto* vehicle = other.gameObject().getComponentInParent<kit::AIVehicle>();
    if (vehicle == nullptr || vehicle->status != kit::VehicleStatus::Player ||
        speedOf(*vehicle, other) >= kMaxSpeed) {
        return;
    }
    engine::GameObject& root = vehicle->gameObject();
    // The box carrier goes first; one with no box falls through to the agent carrier, so a vehicle
    // may have both.
    if (auto* box = root.getComponentInChildren<PickupBox>(); box != nullptr && box->box() != nullptr) {
        m_acted = true;
        action == Action::Pick ? box->PickedItem() : box->DropedItem();
        return;
    }
    if (auto* agent = root.getComponentInChildren<PickAgent>();
        agent != nullptr && agent->load() != nullptr) {
        m_acted = true;
        action == Action::Pick ? agent->PickedItem() : agent->DropedItem();
    }
}

} // namespace kex
