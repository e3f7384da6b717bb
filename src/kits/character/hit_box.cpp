/*
 * Turns trigger contacts into melee hits while a swing is open. open() stores the damage and the
 * striker and forgets the last swing's victims; enter and stay contacts then both go through
 * strike(), which filters them and passes a DamageInfo to the receiver found. close() ends the
 * swing, and contacts after it do nothing.
 */
#include "kits/character/hit_box.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>

namespace kit {

void HitBox::fields(engine::FieldVisitor& visitor) {
    visitor.field("damagePercentage", damagePercentage);
    visitor.field("triggerOnlyWhenOpen", triggerOnlyWhenOpen);
}

void HitBox::onTriggerEnter(engine::Collider& other) {
    strike(other);
}

// Stays as well: a receiver already inside when the swing opens is hit too.
void HitBox::onTriggerStay(engine::Collider& other) {
    strike(other);
}

void HitBox::open(float damage, engine::Transform* striker) {
    m_open = true;
    m_damage = damage;
    m_striker = striker;
    m_struck.clear();
    switchTrigger(true);
}

void HitBox::close() {
    m_open = false;
    switchTrigger(false);
}

void HitBox::switchTrigger(bool on) {
    if (!triggerOnlyWhenOpen) {
        return;
    }
    if (auto* collider = getComponent<engine::Collider>(); collider != nullptr && collider->isTrigger()) {
        collider->setEnabled(on);
    }
}

float HitBox::damageFor(float damage) const {
    if (damagePercentage < 0) {
        return damage;
    }
    // A swing of 25 through a box at 150 per cent deals 37.5; 0 per cent deals nothing but still
    // counts as a hit.
    return damage * static_cast<float>(damagePercentage) / 100.0f;
}

void HitBox::strike(engine::Collider& other) {
    if (!m_open || !isActiveAndEnabled()) {
        return;
    }
    const engine::Transform& target = other.transform();
    if (target.isChildOf(transform()) || (m_striker && target.isChildOf(*m_striker))) {
        return;
    }
    DamageReceiver* receiver = findDamageReceiver(other.gameObject());
    // The cast also yields null for a null receiver, so one test covers both cases. The component
    // is what m_struck can hold a Ref to, and it makes several colliders of one character count as
    // one victim.
    auto* component = dynamic_cast<engine::Component*>(receiver);
    if (component == nullptr) {
        return;
    }
    if (std::any_of(m_struck.begin(), m_struck.end(),
                    [&](const engine::Ref<engine::Component>& r) { return r.get() == component; })) {
        return;
    }
    // Recorded before the damage is dealt, so a contact raised by a listener cannot strike the
    // same receiver twice.
    m_struck.emplace_back(component);
    DamageInfo info;
    info.amount = damageFor(m_damage);
    info.sender = m_striker;
    info.hitPoint = target.position();
    const engine::Vector3 away = target.position() - transform().position();
    info.direction = away.magnitude() > 1e-6f ? away.normalized() : engine::Vector3{};
    info.kind = DamageKind::Melee;
    receiver->receiveDamage(info);
}

} // namespace kit
