#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/prefab.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
struct Ray;
} // namespace engine

namespace kit {

class Projectile;

/// Who fires a gun and what its rounds pass over: filled by the shooter for each shot.
struct ShotOwner {
    engine::Transform* shooter{nullptr}; ///< its colliders are never hit; the damage sender
    std::vector<std::string> ignoreTags;
    int hitLayers{1}; ///< layer mask
};

/// A firearm on a weapon model: it fires rounds from its muzzle (the object's own position) toward the
/// point an aiming ray (the camera's) meets, at most fireRate times a second, from a clip that is
/// reloaded from the spare ammunition in reloadSeconds. Each round leaves within spreadDegrees of that
/// line and is built from the projectile template (a bare Projectile when none is set) with the gun's
/// speed and damage.
class Gun : public engine::Behaviour {
    ENGINE_COMPONENT(Gun)
  public:
    float fireRate{8.0f};      ///< shots per second
    int clipSize{30};          ///< rounds per clip (at least 1)
    int ammoInClip{30};        ///< rounds ready to fire
    int spareAmmo{90};         ///< rounds left to reload from; negative: unlimited
    float reloadSeconds{1.5f}; ///< game seconds from the start of a reload to a full clip
    float spreadDegrees{1.0f}; ///< half-angle of the cone rounds leave in
    float muzzleSpeed{300.0f}; ///< m/s
    float minDamage{10.0f};
    float maxDamage{25.0f};
    float dropOffStart{20.0f}; ///< m
    float dropOffEnd{60.0f};   ///< m
    float range{500.0f};       ///< m a round flies, and how far the aiming ray looks for a target
    /// Built for each round; its Projectile (added when missing) gets the gun's settings.
    std::shared_ptr<engine::Prefab> projectileTemplate;

    void fields(engine::FieldVisitor& visitor) override;
    void update() override;

    /// Fires one round toward what aim meets when the gun is ready: not cooling down from the last shot,
    /// not reloading, with a round in the clip (an empty clip starts a reload instead). Returns the
    /// round, or nullptr when nothing was fired.
    Projectile* fire(const engine::Ray& aim, const ShotOwner& owner);
    /// Starts a reload when the clip is not full and spare rounds remain; false otherwise.
    bool reload();
    [[nodiscard]] bool reloading() const { return m_reloadLeft > 0.0f; }
    /// Where aim meets the first collider that a round may hit, or its point at range.
    [[nodiscard]] engine::Vector3 aimPoint(const engine::Ray& aim, const ShotOwner& owner) const;

  private:
    void finishReload();

    float m_cooldownLeft{0.0f}; ///< game seconds until the next shot may leave
    float m_reloadLeft{0.0f};   ///< game seconds until the reload ends; 0 when not reloading
};

/// A direction within spreadDegrees of direction, uniform over the cone's solid angle; direction itself
/// when the spread is 0 or less. u and v are uniform in [0, 1].
[[nodiscard]] engine::Vector3 spreadDirection(const engine::Vector3& direction, float spreadDegrees, float u,
                                              float v);

} // namespace kit
