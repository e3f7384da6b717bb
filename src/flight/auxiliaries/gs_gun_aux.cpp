/*
 * Runs an aircraft gun with the rounds it fires and the explosions they leave. The gun's
 * fixedUpdate aims, counts down to the next shot and fires; projectileShot starts the halo and the
 * sound, and projectileLaunch sends a round off at once or when the halo ends. A round flies in
 * its own fixedUpdate and reports back through OnProjectileImpact or OnProjectileDied; an impact
 * also places an explosion, which reports back through OnExplosionDied. Spent objects go onto two
 * linked lists headed in the gun and are reused before new ones are made, so the alive and
 * sleeping flags must stay in step with those lists.
 */
#include "flight/auxiliaries/gs_gun_aux.hpp"

#include "flight/auxiliaries/aux_math.hpp"
#include "flight/auxiliaries/node_template.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kex {

// ---- Projectile.

bool GSProjectileAux::projectileWakeUp(GSGunAux* gun, float life, bool debug) {
    // A round in flight refuses, so a second call cannot reset its lifetime or owner. Clearing
    // sleeping below matters as much as setting alive: pushProjectile ignores a round still marked
    // as sleeping, and it would not return to the pool.
    if (alive) {
        return false;
    }
    controller = gun;
    lifeTime = life;
    debugEnabled = debug;
    alive = true;
    sleeping = false;
    gameObject().setActive(true);
    // The round flies by its own law: a rigid body on it must not add gravity and contacts on top.
    if (engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>()) {
        body->setIsKinematic(true);
    }
    return true;
}

void GSProjectileAux::fixedUpdate() {
    if (!alive) {
        return;
    }
    GSGunAux* gun = controller.get();
    if (gun == nullptr) {
        // Its gun is gone: nobody can take it back or place its explosion.
        alive = false;
        engine::Object::destroy(gameObject());
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    engine::Transform& t = gameObject().transform();
    const engine::Vector3 axis = t.forward();
    velocity = velocity + (acceleration + t.rotation() * localAcceleration) * dt;
    const engine::Vector3 along = axis * engine::Vector3::dot(velocity, axis);
    // Split into the parts along and across the round's axis so that each gets its own drag: with
    // a drag of 0.05 and a step of 0.02 s, a speed of 10 across is divided by 1.001 and becomes
    // about 9.99.
    const engine::Vector3 across = velocity - along;
    velocity = along * (1 / (1 + dragParallel * dt)) + across * (1 / (1 + dragPerpendicular * dt));
    const engine::Vector3 from = t.position();
    const engine::Vector3 move = velocity * dt;
    const float distance = move.magnitude();
    // A round at rest has no direction to cast in, and 1 / distance would divide by zero; it skips
    // the cast but still ages.
    if (distance > 0) {
        const engine::Transform* own = gun->parent ? &gun->parent->gameObject().transform() : nullptr;
        const engine::Rigidbody* ownBody = gun->parentRigidbody.get();
        // The first hit that is not skipped ends the flight, so the order in which raycastAll
        // lists the hits decides which collider is struck.
        for (const engine::RaycastHit& hit :
             engine::Physics::raycastAll(from, move * (1 / distance), distance, gun->raycastLayermask)) {
            if (hit.collider == nullptr) {
                continue;
            }
            engine::GameObject& other = hit.collider->gameObject();
            // Either test marks a collider as the aircraft's own: it is attached to the gun's
            // parent body, or it sits on the aircraft's node or below it. The round's own node is
            // skipped as well, or the round could strike itself.
            const bool ownPart =
                (ownBody != nullptr && hit.collider->attachedRigidbody() == ownBody) ||
                (own != nullptr && (&other.transform() == own || other.transform().isChildOf(*own)));
            if (ownPart || &other == &gameObject()) {
                continue;
            }
            // The round is moved to the hit first, because OnProjectileImpact reads its transform
            // to place the explosion.
            t.setPosition(hit.point);
            engine::Collision collision;
            collision.collider = hit.collider;
            collision.gameObject = &other;
            collision.rigidbody = hit.rigidbody;
            collision.transform = hit.transform;
            collision.relativeVelocity = velocity * -1.0f;
            collision.contacts.push_back({hit.point, hit.normal, nullptr, hit.collider, 0});
            alive = false;
            // The gun pools and deactivates the round during this call, so the step ends here,
            // without the move and the ageing below.
            gun->OnProjectileImpact(this, collision);
            return;
        }
    }
    t.setPosition(from + move);
    // Ageing follows the move and only a value below zero ends the life, so a round launched with
    // a lifetime of 0 still gets one step.
    lifeTime -= dt;
    if (lifeTime < 0) {
        alive = false;
        gun->OnProjectileDied(this);
    }
}

void GSProjectileAux::fields(engine::FieldVisitor& visitor) {
    // When a gun launches the round, projectileLaunch replaces the accelerations, drags and debug
    // flag with the gun's own; of these settings only mass keeps its value.
    visitor.field("acceleration", acceleration);
    visitor.field("localAcceleration", localAcceleration);
    visitor.field("dragParallel", dragParallel);
    visitor.field("dragPerpendicular", dragPerpendicular);
    visitor.field("mass", mass);
    visitor.field("debugEnabled", debugEnabled);
}

// ---- Explosion.

void GSExplosionAux::fields(engine::FieldVisitor& visitor) {
    visitor.field("debugEnabled", debugEnabled);
    visitor.field("isActive", isActive);
    visitor.field("lifeTime", lifeTime);
    visitor.field("ownSound", ownSound);
    visitor.field("size", size);
    visitor.field("speed", speed);
    visitor.field("explosionSound", explosionSoundNode);
}

bool GSExplosionAux::explosionWakeUp(GSGunAux* gun, float life, bool debug) {
    if (alive) {
        return false;
    }
    if (!explosionSound) {
        if (engine::GameObject* named = explosionSoundNode.get()) {
            explosionSound = named->getComponent<engine::AudioSource>();
        }
    }
    if (ownSound && !explosionSound) {
        explosionSound = gameObject().getComponent<engine::AudioSource>();
    }
    debugEnabled = debug;
    alive = true;
    sleeping = false;
    // lifeTime counts down while totalLifeTime stays as the divisor for the shrinking scale.
    lifeTime = totalLifeTime = life;
    controller = gun;
    gameObject().setActive(true);
    if (engine::AudioSource* sound = explosionSound.get()) {
        sound->play();
    }
    return true;
}

bool GSExplosionAux::explosionSleep(GSExplosionAux* next) {
    nextSleeped = next;
    return true;
}

void GSExplosionAux::fixedUpdate() {
    if (!alive) {
        gameObject().setActive(false);
        return;
    }
    if (lifeTime < 0) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    lifeTime -= dt;
    // A zero lifetime has nothing to shrink over: it ends at once.
    const float k = totalLifeTime > 0 ? std::max(lifeTime, 0.0f) * size / totalLifeTime : 0.0f;
    // Linear in the time left: a size of 2 with 1.25 s left of 5 gives 1.25 * 2 / 5 = 0.5 on each
    // axis. The clamp at zero keeps the last step, where lifeTime has dropped below zero, from
    // giving a negative scale.
    scale = {k, k, k};
    engine::Transform& t = gameObject().transform();
    t.setLocalScale(scale);
    t.setPosition(t.position() + speed * dt);
    if (lifeTime >= 0) {
        return;
    }
    alive = false;
    if (debugEnabled) {
        engine::Log::info("GSExplosionAux: explosion timeout");
    }
    if (GSGunAux* gun = controller.get()) {
        gun->OnExplosionDied(this);
    } else {
        engine::Object::destroy(gameObject());
    }
}

// ---- Gun.

void GSGunAux::fields(engine::FieldVisitor& visitor) {
    visitor.field("debugEnabled", debugEnabled);
    visitor.enumeration("inputShotSource", inputShotSource, gaircraft::kAxisSourceNames);
    visitor.field("inputShotSourceAxisName", inputShotSourceAxisName);
    visitor.field("inputShotRate", inputShotRate);
    visitor.field("inputShotRate_value", inputShotRate_value);
    visitor.field("dualGunCouple", dualGunCoupleNode);
    visitor.field("shotSound", shotSoundNode);
    visitor.field("ownSound", ownSound);
    visitor.field("raycastEnabled", raycastEnabled);
    visitor.field("raycastMinDistance", raycastMinDistance);
    // The mask passes through an int and back; one with its top bit set reads as a negative number
    // but keeps its bits.
    int mask = static_cast<int>(raycastLayermask);
    visitor.field("raycastLayermask", mask);
    raycastLayermask = static_cast<std::uint32_t>(mask);
    visitor.field("gunBarrel", gunBarrelNode);
    visitor.field("gunVibration", gunVibration);
    visitor.field("gunHalo", gunHaloNode);
    visitor.field("gunHaloLifetime", gunHaloLifetime);
    visitor.field("shotAfterGunHalo", shotAfterGunHalo);
    visitor.field("gunYawPivot", gunYawPivotNode);
    visitor.field("gunPitchPivot", gunPitchPivotNode);
    visitor.field("gunYawPivotMin", gunYawPivotMin);
    visitor.field("gunYawPivotMax", gunYawPivotMax);
    visitor.field("gunPitchPivotMin", gunPitchPivotMin);
    visitor.field("gunPitchPivotMax", gunPitchPivotMax);
    visitor.field("gunYawPivotVelocity", gunYawPivotVelocity);
    visitor.field("gunPitchPivotVelocity", gunPitchPivotVelocity);
    visitor.field("projectileClass", projectileClassNode);
    visitor.field("projectileBornAtDistance", projectileBornAtDistance);
    visitor.field("projectileLifetime", projectileLifetime);
    visitor.field("projectileInitialSpeed", projectileInitialSpeed);
    visitor.field("projectileAcceleration", projectileAcceleration);
    visitor.field("projectileLocalAcceleration", projectileLocalAcceleration);
    visitor.field("projectileParallelDrag", projectileParallelDrag);
    visitor.field("projectilePerpendicularDrag", projectilePerpendicularDrag);
    visitor.field("explosionClass", explosionClassNode);
    visitor.field("explosionLifetime", explosionLifetime);
    visitor.field("explosionSize", explosionSize);
    visitor.field("explosionForce", explosionForce);
    visitor.field("explosionSpeed", explosionSpeed);
}

void GSGunAux::takeNamedReferences() {
    const auto node = [](engine::Ref<engine::GameObject>& ref, const engine::NodeReference& named) {
        if (!ref) {
            ref = named.get();
        }
    };
    node(gunBarrel, gunBarrelNode);
    node(gunHalo, gunHaloNode);
    node(gunYawPivot, gunYawPivotNode);
    node(gunPitchPivot, gunPitchPivotNode);
    if (engine::GameObject* named = dualGunCoupleNode.get(); named != nullptr && !dualGunCouple) {
        dualGunCouple = named->getComponent<GSGunAux>();
    }
    if (engine::GameObject* named = shotSoundNode.get(); named != nullptr && !shotSound) {
        shotSound = named->getComponent<engine::AudioSource>();
    }
    if (engine::GameObject* named = projectileClassNode.get(); named != nullptr && !projectileClass) {
        projectileClass = templateFromNode(*named);
    }
    if (engine::GameObject* named = explosionClassNode.get(); named != nullptr && !explosionClass) {
        explosionClass = templateFromNode(*named);
    }
}

void GSGunAux::start() {
    // Paths come first, so the fallbacks below to the gun's own node and audio source apply only
    // when neither code nor a path has supplied one.
    takeNamedReferences();
    if (!gunBarrel) {
        gunBarrel = &gameObject();
    }
    if (ownSound && !shotSound) {
        shotSound = gameObject().getComponent<engine::AudioSource>();
    }
    engine::Transform* t = &gameObject().transform();
    // Walks upward from the gun's own node, through at most 100 nodes. The two searches are
    // independent and an empty reference takes the nearest match, so the aircraft and the rigid
    // body may sit on different nodes.
    for (int i = 0; i < 100 && t != nullptr; ++i, t = t->parent()) {
        engine::GameObject& go = t->gameObject();
        if (!parent) {
            parent = go.getComponent<GAircraft>();
        }
        if (!parentRigidbody) {
            parentRigidbody = go.getComponent<engine::Rigidbody>();
        }
    }
    if (engine::GameObject* halo = gunHalo.get()) {
        halo->setActive(false);
    }
    startedOk = true;
}

float GSGunAux::angleBetween(const engine::Vector3& first, const engine::Vector3& second,
                             const engine::Vector3& worldup) {
    return aux::angleBetween(first, second, worldup);
}

bool GSGunAux::fireHeld() const {
    const auto key = [this] { return engine::Input::getKey(inputShotKey); };
    const auto button = [this] { return engine::Input::getButton(inputShotSourceAxisName); };
    switch (inputShotSource) {
    // The _exp variants act like their plain ones, since fire is either on or off. The inverted
    // sources fire while the button is up, and in the mixed ones either control is enough.
    case TAxisSource::keys:
    case TAxisSource::keys_exp:
        return key();
    case TAxisSource::axis:
    case TAxisSource::axis_exp:
        return button();
    case TAxisSource::inv_axis:
    case TAxisSource::inv_axis_exp:
        return !button();
    case TAxisSource::mix:
    case TAxisSource::mix_exp:
        return key() || button();
    case TAxisSource::inv_mix:
    case TAxisSource::inv_mix_exp:
        return key() || !button();
    case TAxisSource::none:
    case TAxisSource::user:
        return false;
    }
    return false;
}

void GSGunAux::aim(float dt) {
    const engine::Transform& own = gameObject().transform();
    const engine::Transform& barrel = gunBarrel ? gunBarrel->transform() : own;
    // Without a main camera there is no pointer ray: the gun keeps its last aim.
    if (const engine::Camera* cam = engine::Camera::main()) {
        const engine::Ray ray = cam->screenPointToRay(engine::Input::mousePosition());
        const engine::Vector3 dir = ray.direction.normalized();
        std::optional<engine::RaycastHit> hit;
        if (raycastEnabled) {
            // Distances run from the pointer ray's origin, not from the gun: with the default
            // minimum of 30, a hit at 12 is passed over and one at 45 is taken. Things close to
            // the view therefore cannot become the target.
            for (const engine::RaycastHit& h :
                 engine::Physics::raycastAll(ray.origin, dir, engine::Physics::kInfinity, raycastLayermask)) {
                if (h.distance >= raycastMinDistance) {
                    hit = h;
                    break;
                }
            }
        }
        // With a hit, the direction runs from the barrel to the point struck, which makes up for
        // the camera and the barrel being apart. Without one, the ray's own direction is used and
        // the target lies 1000 units from the barrel.
        if (hit) {
            targetPosition = hit->point;
            targetDirection = (hit->point - barrel.position()).normalized();
        } else {
            targetDirection = dir;
            targetPosition = barrel.position() + targetDirection * 1000.0f;
        }
        const engine::Vector3 up = own.up();
        // Removing the part along the gun's up leaves the target's heading in the gun's own plane.
        // Yaw is then measured from the gun's forward to that heading, and pitch from the heading
        // to the full direction, with up and targetRight giving the signs.
        targetForwardRight = (targetDirection - up * engine::Vector3::dot(targetDirection, up)).normalized();
        targetRight = engine::Vector3::cross(up, targetForwardRight);
        applyYaw = angleBetween(own.forward(), targetForwardRight, up);
        applyPitch = angleBetween(targetForwardRight, targetDirection, targetRight);
    }
    // Turns at a constant rate instead of jumping: at 50 degrees per second and a step of 0.02 s,
    // 10 on its way to 30 becomes 11. The clamp comes last, so the limits hold whatever angle is
    // wanted.
    const auto follow = [dt](float current, float wanted, float velocity, float lo, float hi) {
        if (current < wanted) {
            current += velocity * dt;
        } else if (current > wanted) {
            current -= velocity * dt;
        }
        return std::clamp(current, lo, hi);
    };
    currentYaw = follow(currentYaw, applyYaw, gunYawPivotVelocity, gunYawPivotMin, gunYawPivotMax);
    currentPitch =
        follow(currentPitch, applyPitch, gunPitchPivotVelocity, gunPitchPivotMin, gunPitchPivotMax);
    // Rounds leave along the barrel's forward, not along targetDirection, so aiming steers them
    // only through pivots that carry the barrel.
    if (engine::GameObject* yaw = gunYawPivot.get()) {
        yaw->transform().setLocalEulerAngles({0, currentYaw, 0});
    }
    if (engine::GameObject* pitch = gunPitchPivot.get()) {
        pitch->transform().setLocalEulerAngles({currentPitch, 0, 0});
    }
}

void GSGunAux::fixedUpdate() {
    if (!startedOk) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    // The halo runs down before the crash test, so on a crashed aircraft it still goes out and a
    // round waiting for it still leaves. A negative value means that no countdown is running.
    if (gunHaloRemainingLifetime >= 0) {
        gunHaloRemainingLifetime -= dt;
        if (gunHaloRemainingLifetime < 0) {
            if (engine::GameObject* halo = gunHalo.get(); halo != nullptr && gunHaloEnabled) {
                halo->setActive(false);
            }
            gunHaloEnabled = false;
            if (shotAfterGunHalo) {
                projectileLaunch();
            }
        }
    }
    if (parent && parent->isCrashed) {
        return;
    }
    aim(dt);
    if (fireHeld() && inputShotRate_value <= 0) {
        // inputShotRate_value is the time left until the next shot. Adding the period instead of
        // assigning it keeps the overshoot: at 4 shots per second, -0.01 becomes 0.24, so the
        // average rate holds. A rate of zero or less adds nothing, and the gun fires on each step
        // the control is held.
        inputShotRate_value += inputShotRate > 0 ? 1 / inputShotRate : 0.0f;
        if (GSGunAux* partner = dualGunCouple.get()) {
            partner->dualGunCoupleHasBeenFired();
        }
        projectileShot();
    }
    // Counting stops once the value is no longer positive, so time spent without firing saves up
    // no extra shots.
    if (inputShotRate_value > 0) {
        inputShotRate_value -= dt;
    }
}

bool GSGunAux::dualGunCoupleHasBeenFired() {
    if (inputShotRate > 0) {
        // The maximum can lengthen the wait but not shorten it. With two guns naming each other at
        // 1 shot per second, one fires and the other waits at least 0.5 s; when that one fires,
        // the first has about 0.5 s left, so they alternate evenly.
        inputShotRate_value = std::max(inputShotRate_value, 0.5f / inputShotRate);
    }
    return true;
}

bool GSGunAux::projectileShot() {
    if (debugEnabled) {
        engine::Log::info("GSGunAux: shot performed");
    }
    ++shots;
    gunHaloEnabled = true;
    // With a halo and shotAfterGunHalo set, the round leaves from fixedUpdate when the countdown
    // started here ends; otherwise it leaves now. The sound belongs to the shot and does not wait
    // for the round.
    if (engine::GameObject* halo = gunHalo.get()) {
        halo->setActive(true);
        gunHaloRemainingLifetime = gunHaloLifetime;
        if (!shotAfterGunHalo) {
            projectileLaunch();
        }
    } else {
        projectileLaunch();
    }
    if (engine::AudioSource* sound = shotSound.get()) {
        sound->play();
    }
    return true;
}

bool GSGunAux::projectileLaunch() {
    // Takes the round returned last and makes a new one only when the list is empty. At one shot
    // per second and a life of 30 s, about 30 rounds are made before one that hits nothing comes
    // back.
    GSProjectileAux* p = firstSleepedProjectile.get();
    if (p != nullptr) {
        firstSleepedProjectile = p->nextSleeped;
        p->nextSleeped.reset();
    } else {
        if (debugEnabled) {
            engine::Log::info("No more sleeped projectiles, instantiating projectile...");
        }
        if (!projectileClass) {
            return false;
        }
        engine::GameObject* made = engine::instantiate(*projectileClass);
        p = made != nullptr ? made->getComponent<GSProjectileAux>() : nullptr;
        if (p == nullptr) {
            return false;
        }
        ++projectilesCreated;
    }
    p->projectileWakeUp(this, projectileLifetime, debugEnabled);
    const engine::Transform& barrel = gunBarrel ? gunBarrel->transform() : gameObject().transform();
    const engine::Vector3 fwd = barrel.forward();
    // The round's fixedUpdate does not turn it, so the rotation given here fixes the axis its
    // drags are split on for the whole flight.
    p->gameObject().transform().setPositionAndRotation(barrel.position() + fwd * projectileBornAtDistance,
                                                       barrel.rotation());
    engine::Rigidbody* parentBody = parentRigidbody.get();
    p->velocity =
        (parentBody != nullptr ? parentBody->velocity() : engine::Vector3{}) + fwd * projectileInitialSpeed;
    engine::Rigidbody* body = p->gameObject().getComponent<engine::Rigidbody>();
    if (body != nullptr) {
        body->setAngularVelocity({});
    }
    p->acceleration = projectileAcceleration;
    p->localAcceleration = projectileLocalAcceleration;
    p->dragParallel = projectileParallelDrag;
    p->dragPerpendicular = projectilePerpendicularDrag;
    const float mass = body != nullptr ? body->mass() : p->mass;
    // The mass test guards the divisions below. A round of mass 1 at speed 500 from a parent of
    // mass 10000 gets the factor -1, so a force of 500 pushes against its flight; applied at the
    // barrel, it also turns the aircraft when its line misses the centre of mass. With the default
    // gunVibration of 250 and projectileInitialSpeed of 500, the same masses make the vibration
    // value -12.5.
    if (parentBody != nullptr && parentBody->mass() > 0) {
        // The whole velocity, the parent's share included: each shot brakes the aircraft with its speed.
        parentBody->addForceAtPosition(p->velocity * (-mass / parentBody->mass() * 10000.0f),
                                       barrel.position());
        if (GAircraft* aircraft = parent.get()) {
            aircraft->vibrationSet(fwd, -(gunVibration * projectileInitialSpeed * mass / parentBody->mass()),
                                   1, 777);
        }
    }
    return true;
}

void GSGunAux::pushProjectile(GSProjectileAux* projectile) {
    // Returning an idle round again would link it into a cycle: it is in the pool already.
    if (projectile == nullptr || projectile->sleeping) {
        return;
    }
    projectile->alive = false;
    projectile->sleeping = true;
    projectile->nextSleeped = firstSleepedProjectile;
    firstSleepedProjectile = projectile;
    projectile->gameObject().setActive(false);
}

bool GSGunAux::OnProjectileImpact(GSProjectileAux* projectile, const engine::Collision& /*collision*/) {
    // A round already in the pool is ignored, so a repeated report adds no second impact or
    // explosion. The explosion takes its rotation from the round, not from the surface struck.
    if (projectile == nullptr || projectile->sleeping) {
        return true;
    }
    ++impacts;
    const engine::Transform& t = projectile->gameObject().transform();
    explosionPlace(t.position(), t.rotation(), explosionSize, explosionSpeed);
    pushProjectile(projectile);
    return true;
}

bool GSGunAux::OnProjectileDied(GSProjectileAux* projectile) {
    // A round that runs out of time goes back without an explosion and without counting as an
    // impact.
    pushProjectile(projectile);
    return true;
}

bool GSGunAux::OnExplosionDied(GSExplosionAux* explosion) {
    // The same guard as for rounds: linking an idle explosion a second time would turn the list
    // into a loop.
    if (explosion == nullptr || explosion->sleeping) {
        return true;
    }
    explosion->alive = false;
    explosion->sleeping = true;
    explosion->explosionSleep(firstSleepedExplosion.get());
    firstSleepedExplosion = explosion;
    explosion->gameObject().setActive(false);
    return true;
}

bool GSGunAux::explosionPlace(const engine::Vector3& position, const engine::Quaternion& rotation, float size,
                              const engine::Vector3& speed) {
    GSExplosionAux* e = firstSleepedExplosion.get();
    if (e != nullptr) {
        firstSleepedExplosion = e->nextSleeped;
        e->nextSleeped.reset();
    } else {
        // With no idle explosion and no template it ends here, before the call to blowSet, so the
        // impact raises no wind either.
        if (!explosionClass) {
            return false;
        }
        if (debugEnabled) {
            engine::Log::info("No more sleeped explosions, instantiating explosion...");
        }
        engine::GameObject* made = engine::instantiate(*explosionClass);
        e = made != nullptr ? made->getComponent<GSExplosionAux>() : nullptr;
        if (e == nullptr) {
            return false;
        }
        ++explosionsCreated;
    }
    ++explosions;
    e->explosionWakeUp(this, explosionLifetime, debugEnabled);
    e->gameObject().transform().setPositionAndRotation(position, rotation);
    // Size and drift come from the caller and replace whatever the template or an earlier use
    // left; explosionWakeUp does not touch them.
    e->size = size;
    e->speed = speed;
    GWindBasic::blowSet(position, explosionForce, explosionLifetime, 7777, 1.75f);
    return true;
}

} // namespace kex
