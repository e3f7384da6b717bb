/*
 * Carries an agent on a car by acting on objects remembered from trigger contacts. The trigger
 * stores the last touched agent spot in _box and the last touched marker in tempDes; picking,
 * dropping and failing all return at once while _box is null. A pick ties the spot to the car and
 * sends the agent walking, and a drop or failure frees the spot, schedules its destruction and
 * flags the car. start() has to find the car's state first, or there is nothing to flag.
 */
#include "missions/pick_agent.hpp"

#include "missions/agent_pick.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/transform.hpp"
#include "vehicles/car_components.hpp"

namespace kex {

namespace {

// A load without a box collider is left as it is.
void setLoadCollider(engine::GameObject& load, bool on) {
    if (auto* collider = load.getComponent<engine::BoxCollider>()) {
        collider->setEnabled(on);
    }
}

} // namespace

// The state is looked up on the root, so this component may sit on any child of the car. Clearing
// the flag here keeps the car until a drop or a failure sets it.
void PickAgent::start() {
    comp = transform().root().gameObject().getComponent<CarComponents>();
    if (CarComponents* car = comp.get()) {
        car->DestroyedAfterUSe = false;
    } else {
        engine::Log::warning("PickAgent: no CarComponents on the car's root; the car stays after use");
    }
    if (engine::GameObject* destination = DestinationPoint.get()) {
        destination->setActive(false);
    }
}

// A later touch replaces an earlier one, and leaving the trigger clears nothing. Other tags are
// ignored.
void PickAgent::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& touched = other.gameObject();
    if (touched.compareTag("Agent")) {
        _box = &touched;
    } else if (touched.compareTag("DestinationPoint")) {
        tempDes = &touched;
    }
}

// The search is repeated on each call, so an agent that appears later is still found; only the
// warning is limited to one.
AgentPick* PickAgent::sceneAgent() {
    AgentPick* agent = engine::findObjectOfType<AgentPick>();
    if (agent == nullptr && !m_warnedNoAgent) {
        m_warnedNoAgent = true;
        engine::Log::warning("PickAgent: no agent in the scene; nothing to pick or drop");
    }
    return agent;
}

void PickAgent::PickedItem() {
    engine::GameObject* spot = _box.get();
    if (spot == nullptr) {
        return;
    }
    // Tested before anything is moved: without an agent the spot, its collider and the destination
    // stay untouched.
    AgentPick* agent = sceneAgent();
    if (agent == nullptr) {
        return;
    }
    // The position is set after the parent, so the spot ends at the pick point whatever the new
    // parent did to it.
    if (engine::Transform* parent = _parent.get()) {
        spot->transform().setParent(parent, true);
    }
    if (engine::Transform* at = _pickPoint.get()) {
        spot->transform().setPosition(at->position());
    }
    agent->Walk(_parent.get(), _pickPoint.get(), true);
    setLoadCollider(*spot, false);
    if (engine::GameObject* destination = DestinationPoint.get()) {
        destination->setActive(true);
    }
}

void PickAgent::DropedItem() {
    engine::GameObject* spot = _box.get();
    if (spot == nullptr) {
        return;
    }
    AgentPick* agent = sceneAgent();
    if (agent == nullptr) {
        return;
    }
    // Freed from the car before it is placed, so the spot stays at the drop point when the car
    // drives on.
    spot->transform().setParent(nullptr, true);
    if (engine::Transform* at = _dropPoint.get()) {
        spot->transform().setPosition(at->position());
    }
    setLoadCollider(*spot, false);
    engine::Object::destroy(*spot, kRemoveDelay);
    agent->StandOut(_dropPoint.get());
    if (CarComponents* car = comp.get()) {
        car->DestroyedAfterUSe = true;
    }
    // Read when it fires: the car's reach may touch the marker in the very step the drop happens.
    invoke(
        [this] {
            if (engine::GameObject* marker = tempDes.get()) {
                marker->setActive(false);
            }
        },
        kRemoveDelay);
}

// Unlike a drop, this needs no agent to go through, turns the spot's collider on, and hides the
// touched marker at once instead of after the delay.
void PickAgent::FailedToDeliver() {
    engine::GameObject* spot = _box.get();
    if (spot == nullptr) {
        return;
    }
    spot->transform().setParent(nullptr, true);
    const engine::Transform* at = _dropPoint.get();
    if (at != nullptr) {
        spot->transform().setPosition(at->position());
    }
    setLoadCollider(*spot, true);
    engine::Object::destroy(*spot, kRemoveDelay);
    if (CarComponents* car = comp.get()) {
        car->DestroyedAfterUSe = true;
    }
    if (engine::GameObject* touched = tempDes.get()) {
        touched->setActive(false);
    }
    // Left with its walk target the agent would be pulled back into the seat on the next frame: it
    // stops where it was dropped instead, and stays there.
    if (AgentPick* agent = engine::findObjectOfType<AgentPick>()) {
        // Read before the agent is stopped, so it tells where the agent was when the delivery
        // failed. The null test matters: with _parent unset, an agent without a parent would
        // otherwise compare equal and count as riding.
        const bool riding =
            agent->transform().parent() != nullptr && agent->transform().parent() == _parent.get();
        agent->StopWhereItIs();
        if (riding && at != nullptr) {
            // Out of the car, beside it: riding along unseated would be no drop at all.
            agent->transform().setPosition(at->position());
        }
    }
}

} // namespace kex
