#pragma once

#include "flight/flight_types.hpp"
#include "platform/component.hpp"
#include "platform/input/key_code.hpp"
#include "platform/layers.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
struct Prefab;
}

namespace kex {

class GAircraft;
class GSGunAux;

/// A round in flight. Each physics step, while awake:
///   v += (acceleration + rotation × localAcceleration) × dt, then the part of v along the round's axis
///   is divided by (1 + dragParallel × dt) and the part across it by (1 + dragPerpendicular × dt)
///   (linear drags, integrated implicitly so that no drag can reverse the motion); then the round moves
///   by v × dt, keeping the barrel's orientation.
/// With the defaults (no acceleration, drags 0 and 0.05) a round keeps its speed along the barrel and
/// loses what it carried across it, so it flies true to the barrel. The move is cast from the previous
/// position to the new one against the gun's layer mask, skipping the firing aircraft's own colliders,
/// so a fast round cannot pass through a thin wall between two steps. A rigid body on the round is made
/// kinematic when it wakes: the law above is its whole flight (the body's mass still sets the recoil).
class GSProjectileAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSProjectileAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void fixedUpdate() override;

    /// Starts the round's life of lifeTime seconds for controller; false when it is already awake.
    bool projectileWakeUp(GSGunAux* controller, float lifeTime, bool debugEnabled);

    engine::Ref<GSGunAux> controller;
    engine::Ref<GSProjectileAux> nextSleeped;
    engine::Vector3 acceleration{};
    engine::Vector3 localAcceleration{};
    float dragParallel{0};
    float dragPerpendicular{0.05f};
    engine::Vector3 velocity{};
    float mass{1}; ///< kg, used when the round has no rigid body
    float lifeTime{-1};
    bool alive{false};
    bool sleeping{false}; ///< in its gun's pool of idle rounds
    bool debugEnabled{false};
};

/// An explosion: it shrinks from `size` to nothing over its lifetime while drifting with `speed`, then
/// goes back to its gun's pool (or destroys itself when it has no gun).
class GSExplosionAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSExplosionAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void fixedUpdate() override;

    /// Wakes the explosion for lifeTime seconds; false when it is already alive.
    bool explosionWakeUp(GSGunAux* controller, float lifeTime, bool debugEnabled);
    /// Links it into a pool in front of next.
    bool explosionSleep(GSExplosionAux* next);
    /// The explosion after this one in the pool.
    [[nodiscard]] GSExplosionAux* explosionNextSleeped() const { return nextSleeped.get(); }

    bool debugEnabled{false};
    bool alive{false};
    bool isActive{true};
    engine::Ref<GSGunAux> controller;
    engine::Ref<GSExplosionAux> nextSleeped;
    float totalLifeTime{0};
    float lifeTime{-1};
    engine::Ref<engine::AudioSource> explosionSound;
    bool ownSound{true};
    float size{1};
    engine::Vector3 speed{};
    engine::Vector3 scale{1, 1, 1};
    bool sleeping{false}; ///< in its gun's pool of idle explosions
    /// The node of `explosionSound` as a path a scene or model file sets (setting "explosionSound").
    engine::NodeReference explosionSoundNode;
};

/// A gun on an aircraft: aims at the scene point under the pointer with optional turret pivots, fires
/// pooled rounds at its rate while its fire control is held, alternating with a coupled partner, and
/// turns each impact into a pooled explosion with a wind blast.
class GSGunAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSGunAux)
  public:
    using TAxisSource = gaircraft::TAxisSource;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;

    bool projectileShot();
    /// False when there is neither an idle round nor a template to make one.
    bool projectileLaunch();
    /// False when there is neither an idle explosion nor a template to make one.
    bool explosionPlace(const engine::Vector3& position, const engine::Quaternion& rotation, float size,
                        const engine::Vector3& speed);
    bool OnProjectileImpact(GSProjectileAux* projectile, const engine::Collision& collision);
    bool OnProjectileDied(GSProjectileAux* projectile);
    bool OnExplosionDied(GSExplosionAux* explosion);
    /// The partner fired: wait at least half a period before firing.
    bool dualGunCoupleHasBeenFired();
    [[nodiscard]] static float angleBetween(const engine::Vector3& first, const engine::Vector3& second,
                                            const engine::Vector3& worldup);
    /// Whether the fire control of inputShotSource is held this step.
    [[nodiscard]] bool fireHeld() const;

    bool debugEnabled{false};
    engine::Ref<GAircraft> parent;
    TAxisSource inputShotSource{TAxisSource::axis};
    engine::KeyCode inputShotKey{engine::KeyCode::Return};
    std::string inputShotSourceAxisName{"Fire1"};
    float inputShotRate{1};
    float inputShotRate_value{1};
    engine::Ref<GSGunAux> dualGunCouple;
    engine::Ref<engine::AudioSource> shotSound;
    bool ownSound{true};
    bool raycastEnabled{true};
    float raycastMinDistance{30};
    std::uint32_t raycastLayermask{~(engine::LayerMask::bit(2) | engine::LayerMask::bit(4))};
    engine::Ref<engine::Rigidbody> parentRigidbody;
    engine::Ref<engine::GameObject> gunBarrel;
    float gunVibration{250};
    engine::Ref<engine::GameObject> gunHalo;
    float gunHaloLifetime{0.1f};
    bool shotAfterGunHalo{true};
    float gunHaloRemainingLifetime{-1};
    bool gunHaloEnabled{true};
    engine::Ref<engine::GameObject> gunYawPivot;
    engine::Ref<engine::GameObject> gunPitchPivot;
    float gunYawPivotMin{-180};
    float gunYawPivotMax{180};
    float gunPitchPivotMin{-180};
    float gunPitchPivotMax{180};
    float gunYawPivotVelocity{50};
    float gunPitchPivotVelocity{50};
    float applyYaw{0};
    float currentYaw{0};
    float applyPitch{0};
    float currentPitch{0};
    engine::Vector3 targetPosition{};
    engine::Vector3 targetDirection{};
    engine::Vector3 targetForwardRight{};
    engine::Vector3 targetRight{};
    std::shared_ptr<engine::Prefab> projectileClass;
    float projectileBornAtDistance{1};
    float projectileLifetime{30};
    float projectileInitialSpeed{500};
    engine::Vector3 projectileAcceleration{};
    engine::Vector3 projectileLocalAcceleration{};
    float projectileParallelDrag{0};
    float projectilePerpendicularDrag{0.05f};
    engine::Ref<GSProjectileAux> firstSleepedProjectile;
    std::shared_ptr<engine::Prefab> explosionClass;
    float explosionLifetime{5};
    float explosionSize{1};
    float explosionForce{0};
    engine::Vector3 explosionSpeed{};
    engine::Ref<GSExplosionAux> firstSleepedExplosion;
    bool startedOk{false};

    /// The references above as paths a scene or model file sets, under the settings' own names
    /// ("dualGunCouple", "shotSound", "gunBarrel", "gunHalo", "gunYawPivot", "gunPitchPivot",
    /// "projectileClass", "explosionClass"); taken at start where the reference is still empty: the gun,
    /// the audio source on the named node, the node itself, and for the two templates a template made
    /// from the named node (kept inactive in the file, see templateFromNode).
    engine::NodeReference dualGunCoupleNode;
    engine::NodeReference shotSoundNode;
    engine::NodeReference gunBarrelNode;
    engine::NodeReference gunHaloNode;
    engine::NodeReference gunYawPivotNode;
    engine::NodeReference gunPitchPivotNode;
    engine::NodeReference projectileClassNode;
    engine::NodeReference explosionClassNode;

    // ---- Counters for tools and tests.
    int shots{0};
    int impacts{0};
    int explosions{0};
    int projectilesCreated{0};
    int explosionsCreated{0};

  private:
    void takeNamedReferences();
    void aim(float dt);
    void pushProjectile(GSProjectileAux* projectile);
};

} // namespace kex
