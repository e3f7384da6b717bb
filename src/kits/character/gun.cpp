/*
 * Turns an aiming ray into a launched round, and keeps the ammunition counts and the two timers
 * that decide when the next round may leave. fire() refuses while either timer runs, then aims
 * from the muzzle at the point the ray meets, bends that line by a random spread and hands the
 * Projectile its settings. The round flies and deals its damage by itself from there. update()
 * counts both timers down, so without it neither a cooldown nor a timed reload would end.
 */
#include "kits/character/gun.hpp"

#include "kits/character/projectile.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/render/ray.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

void Gun::fields(engine::FieldVisitor& visitor) {
    visitor.field("fireRate", fireRate);
    visitor.field("clipSize", clipSize);
    visitor.field("ammoInClip", ammoInClip);
    visitor.field("spareAmmo", spareAmmo);
    visitor.field("reloadSeconds", reloadSeconds);
    visitor.field("spreadDegrees", spreadDegrees);
    visitor.field("muzzleSpeed", muzzleSpeed);
    visitor.field("minDamage", minDamage);
    visitor.field("maxDamage", maxDamage);
    visitor.field("dropOffStart", dropOffStart);
    visitor.field("dropOffEnd", dropOffEnd);
    visitor.field("range", range);
}

void Gun::update() {
    const float dt = engine::Time::deltaTime();
    m_cooldownLeft = std::max(0.0f, m_cooldownLeft - dt);
    if (m_reloadLeft > 0.0f) {
        m_reloadLeft -= dt;
        if (m_reloadLeft <= 0.0f) {
            finishReload();
        }
    }
}

bool Gun::reload() {
    // Spare rounds of exactly 0 refuse the reload; a negative count passes, since it means
    // unlimited.
    if (reloading() || ammoInClip >= clipSize || spareAmmo == 0) {
        return false;
    }
    if (reloadSeconds <= 0.0f) {
        finishReload();
        return true;
    }
    m_reloadLeft = reloadSeconds;
    return true;
}

void Gun::finishReload() {
    m_reloadLeft = 0.0f;
    // With a clip of 30 holding 12, 18 are wanted: 90 spare rounds drop to 72, while 5 spare
    // rounds give a partial clip of 17 and leave 0. An unlimited supply gives all 18 and keeps its
    // negative count.
    const int wanted = std::max(clipSize, 1) - ammoInClip;
    const int taken = spareAmmo < 0 ? wanted : std::min(wanted, spareAmmo);
    ammoInClip += std::max(taken, 0);
    if (spareAmmo > 0) {
        spareAmmo -= std::max(taken, 0);
    }
}

engine::Vector3 Gun::aimPoint(const engine::Ray& aim, const ShotOwner& owner) const {
    const auto hits = engine::Physics::raycastAll(aim.origin, aim.direction, range,
                                                  static_cast<std::uint32_t>(owner.hitLayers),
                                                  engine::QueryTriggerInteraction::Ignore);
    // The first hit kept is the answer, so this loop counts on the list coming nearest first. The
    // shooter and the ignored tags are skipped here as Projectile skips them in flight; otherwise
    // the gun would aim at something its round flies through.
    for (const engine::RaycastHit& h : hits) {
        if (h.collider == nullptr || h.collider->transform().isChildOf(transform()) ||
            (owner.shooter != nullptr && h.collider->transform().isChildOf(*owner.shooter))) {
            continue;
        }
        const engine::GameObject& go = h.collider->gameObject();
        if (std::any_of(owner.ignoreTags.begin(), owner.ignoreTags.end(),
                        [&](const std::string& tag) { return go.compareTag(tag); })) {
            continue;
        }
        return h.point;
    }
    return aim.getPoint(range);
}

Projectile* Gun::fire(const engine::Ray& aim, const ShotOwner& owner) {
    if (reloading() || m_cooldownLeft > 0.0f) {
        return nullptr;
    }
    if (ammoInClip <= 0) {
        // Even when reloadSeconds is 0 and the clip fills at once, this call fires nothing; the
        // caller has to fire again.
        reload();
        return nullptr;
    }
    const engine::Vector3 muzzle = transform().position();
    engine::Vector3 line = aimPoint(aim, owner) - muzzle;
    // A target closer than the muzzle (the camera looks past the gun) leaves the camera's direction.
    if (!(line.magnitude() > 1e-4f) || engine::Vector3::dot(line, aim.direction) <= 0.0f) {
        line = aim.direction;
    }
    const engine::Vector3 direction =
        spreadDirection(line.normalized(), spreadDegrees, engine::Random::value(), engine::Random::value());

    const engine::Quaternion rotation = engine::Quaternion::lookRotation(direction);
    engine::GameObject* round = nullptr;
    if (projectileTemplate) {
        round = engine::instantiate(*projectileTemplate, muzzle, rotation);
    } else {
        round = &engine::GameObject::create("Projectile");
        round->transform().setPosition(muzzle);
        round->transform().setRotation(rotation);
    }
    // Leaves before the ammunition and cooldown change, so a round that could not be built costs
    // nothing.
    if (round == nullptr) {
        return nullptr;
    }
    auto* projectile = round->getComponent<Projectile>();
    if (projectile == nullptr) {
        projectile = &round->addComponent<Projectile>();
    }
    // These overwrite whatever the template carried. lifetime is not among them and stays the
    // template's own; at the default 300 m/s a round covers its 500 m range in about 1.7 s, well
    // inside the default lifetime of 5 s.
    projectile->shooter = owner.shooter;
    projectile->damageSender = owner.shooter;
    projectile->ignoreTags = owner.ignoreTags;
    projectile->hitLayers = owner.hitLayers;
    projectile->minDamage = minDamage;
    projectile->maxDamage = maxDamage;
    projectile->dropOffStart = dropOffStart;
    projectile->dropOffEnd = dropOffEnd;
    projectile->startPosition = muzzle;
    projectile->speed = muzzleSpeed;
    projectile->maxRange = range;

    --ammoInClip;
    // 8 shots per second give a wait of 0.125 s; a rate of 0 or less means no wait at all.
    m_cooldownLeft = fireRate > 0.0f ? 1.0f / fireRate : 0.0f;
    return projectile;
}

// direction must have unit length, as the cosine and sine weights below assume it.
engine::Vector3 spreadDirection(const engine::Vector3& direction, float spreadDegrees, float u, float v) {
    if (spreadDegrees <= 0.0f) {
        return direction;
    }
    // Uniform over the cap: cos θ uniform in [cos spread, 1], the turn about the axis uniform.
    const float cosMax = std::cos(std::min(spreadDegrees, 180.0f) * std::numbers::pi_v<float> / 180.0f);
    // u = 0 gives the axis itself and u = 1 the rim of the cone. With a spread of 60 degrees
    // cosMax is 0.5, so u = 0.5 gives a cosine of 0.75, about 41 degrees off the axis.
    const float cosTheta = 1.0f - u * (1.0f - cosMax);
    // Rounding can push the difference slightly below 0, where the square root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * std::numbers::pi_v<float> * v;
    // Any two unit vectors square to the axis and to each other.
    const engine::Vector3 helper =
        std::abs(direction.y) < 0.9f ? engine::Vector3::up() : engine::Vector3{1.0f, 0.0f, 0.0f};
    // The cross product of nearly parallel vectors shrinks toward zero and cannot be normalized
    // reliably, which is why a steep direction takes the x axis as its helper instead of up.
    const engine::Vector3 side = engine::Vector3::cross(helper, direction).normalized();
    const engine::Vector3 up = engine::Vector3::cross(direction, side);
    return (direction * cosTheta + side * (sinTheta * std::cos(phi)) + up * (sinTheta * std::sin(phi)))
        .normalized();
}

} // namespace kit
