#include "kits/character/projectile.hpp"

#include "kits/character/character_events.hpp"
#include "kits/character/damage.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

Projectile::Projectile() : m_made(++s_made) {}

void Projectile::onEnable() {
    const auto at =
        std::find_if(s_enabled.begin(), s_enabled.end(),
                     [this](const engine::Ref<Projectile>& p) { return p && p->m_made > m_made; });
    s_enabled.emplace(at, this);
}

void Projectile::onDisable() {
    std::erase_if(s_enabled, [this](const engine::Ref<Projectile>& p) { return !p || p.get() == this; });
}

std::vector<Projectile*> Projectile::inFlight() {
    std::vector<Projectile*> out;
    out.reserve(s_enabled.size());
    for (const engine::Ref<Projectile>& p : s_enabled) {
        if (Projectile* projectile = p.get(); projectile != nullptr && projectile->isActiveAndEnabled()) {
            out.push_back(projectile);
        }
    }
    return out;
}

void Projectile::fields(engine::FieldVisitor& visitor) {
    visitor.field("ignoreTags", ignoreTags);
    visitor.field("hitLayers", hitLayers);
    visitor.field("minDamage", minDamage);
    visitor.field("maxDamage", maxDamage);
    visitor.field("dropOffStart", dropOffStart);
    visitor.field("dropOffEnd", dropOffEnd);
    visitor.field("startPosition", startPosition);
    visitor.field("speed", speed);
    visitor.field("lifetime", lifetime);
    visitor.field("maxRange", maxRange);
}

float Projectile::damageAt(float distance, float minDmg, float maxDmg, float start, float end) {
    const float d = std::max(distance, 0.0f);
    if (d <= start) {
        return maxDmg;
    }
    if (end <= start || d >= end) {
        return minDmg;
    }
    const float t = (d - start) / (end - start);
    return maxDmg + (minDmg - maxDmg) * t;
}

float Projectile::damage() const {
    const float distance = (transform().position() - startPosition).magnitude();
    return damageAt(distance, minDamage, maxDamage, dropOffStart, dropOffEnd);
}

void Projectile::start() {
    m_previousPosition = transform().position();
}

void Projectile::fixedUpdate() {
    if (m_spent) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    // The cast covers the path of the coming step, so the hit is found before a body's own collider
    // meets the wall (and bounces off it) in the physics step.
    m_previousPosition = transform().position();
    engine::Vector3 velocity = transform().forward() * speed;
    engine::Rigidbody* body = speed > 0.0f ? nullptr : gameObject().getComponent<engine::Rigidbody>();
    if (body != nullptr) {
        velocity = body->velocity();
    }
    const engine::Vector3 to = m_previousPosition + velocity * dt;
    if (sweep(to)) {
        return;
    }
    if (body == nullptr) {
        transform().setPosition(to);
    }
    m_travelled += (to - m_previousPosition).magnitude();
    m_age += dt;
    // A small allowance so that n steps of dt use up a lifetime of n * dt despite rounding.
    if (m_age >= lifetime - dt * 1e-3f || m_travelled >= maxRange) {
        expire();
    }
}

bool Projectile::sweep(const engine::Vector3& to) {
    const engine::Vector3 delta = to - m_previousPosition;
    const float length = delta.magnitude();
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return false;
    }
    const engine::Vector3 direction = delta / length;
    // A step that ends exactly on a surface would start the next cast on it, and a cast from inside a
    // collider never hits it: reach a little past the step's end so the surface counts in this one.
    constexpr float kSkin = 1e-3f;
    const auto hits = engine::Physics::raycastAll(m_previousPosition, direction, length + kSkin,
                                                  static_cast<std::uint32_t>(hitLayers),
                                                  engine::QueryTriggerInteraction::Ignore);
    for (const engine::RaycastHit& h : hits) {
        if (passesThrough(h)) {
            continue;
        }
        hit(h, direction);
        return true;
    }
    return false;
}

bool Projectile::passesThrough(const engine::RaycastHit& h) const {
    if (h.collider == nullptr) {
        return true;
    }
    const engine::Transform& t = h.collider->transform();
    if (t.isChildOf(transform()) || (shooter && t.isChildOf(*shooter))) {
        return true;
    }
    const engine::GameObject& go = h.collider->gameObject();
    if (go.isDestroying()) {
        return true;
    }
    return std::any_of(ignoreTags.begin(), ignoreTags.end(),
                       [&](const std::string& tag) { return go.compareTag(tag); });
}

void Projectile::hit(const engine::RaycastHit& h, const engine::Vector3& direction) {
    // Stand at the hit so damage() and the hook read the distance the round really flew.
    transform().setPosition(h.point);
    if (DamageReceiver* receiver = findDamageReceiver(h.collider->gameObject())) {
        DamageInfo info;
        info.amount = damage();
        info.sender = damageSender ? damageSender : shooter;
        info.hitPoint = h.point;
        info.direction = direction;
        info.kind = DamageKind::Bullet;
        receiver->receiveDamage(info);
    }
    if (CharacterEvents* events = CharacterEventHub::of(*this)) {
        events->projectileHit(*this, *h.collider);
    }
    expire();
}

void Projectile::expire() {
    m_spent = true;
    Object::destroy(gameObject());
}

} // namespace kit
