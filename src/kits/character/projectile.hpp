#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Transform;
struct RaycastHit;
} // namespace engine

namespace kit {

/// A shot's settings, filled by whoever fires it: who fired, what it passes through and what it can
/// hit, and the damage it does, falling off with distance from where it started.
///
/// Each physics step it casts from where it stands to where the step takes it, on hitLayers, then moves
/// there at speed along its forward (with speed 0 its own rigid body moves it, as a missile's does), so
/// a fast round never passes through a thin wall between two steps. The cast passes over the shooter's
/// colliders, its own, trigger colliders and colliders whose object carries one of ignoreTags. On the first
/// hit it deals damageAt(distance from startPosition) to the receiver on the hit object or its nearest
/// parent, tells the scene's character events (projectileHit), then dies. It dies anyway once lifetime or
/// maxRange is used up.
class Projectile : public engine::Behaviour {
    ENGINE_COMPONENT(Projectile)
  public:
    engine::Ref<engine::Transform> shooter;
    std::vector<std::string> ignoreTags;
    int hitLayers{1}; ///< layer mask
    engine::Ref<engine::Transform> damageSender;
    float minDamage{0.0f};
    float maxDamage{0.0f};
    float dropOffStart{0.0f}; ///< m from startPosition where damage starts to fall off
    float dropOffEnd{0.0f};   ///< m from startPosition where it reaches minDamage
    engine::Vector3 startPosition{};
    float speed{0.0f};       ///< m/s along the projectile's forward; 0: its rigid body moves it
    float lifetime{5.0f};    ///< seconds in flight before it dies unspent
    float maxRange{1000.0f}; ///< m of travel before it dies unspent

    Projectile();

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void fixedUpdate() override;

    /// The projectiles in flight (enabled on an active object), in the order they were made: what a
    /// search of the scene would list, without walking the scene every frame.
    [[nodiscard]] static std::vector<Projectile*> inFlight();

    /// Damage at distance metres from the start: maxDamage up to dropOffStart, then linear down to
    /// minDamage at dropOffEnd, minDamage beyond. With dropOffEnd at or before dropOffStart the fall is a
    /// step at dropOffStart. Negative distances count as 0.
    [[nodiscard]] static float damageAt(float distance, float minDamage, float maxDamage, float dropOffStart,
                                        float dropOffEnd);
    /// The damage this projectile deals where it is now.
    [[nodiscard]] float damage() const;
    /// Where the projectile stood at the start of its latest physics step (before that step's move).
    [[nodiscard]] engine::Vector3 previousPosition() const { return m_previousPosition; }
    /// True once it hit something or ran out; it does nothing more and is being removed.
    [[nodiscard]] bool spent() const { return m_spent; }

  private:
    /// Casts from m_previousPosition to to; handles the first hit that counts. True on a hit.
    bool sweep(const engine::Vector3& to);
    [[nodiscard]] bool passesThrough(const engine::RaycastHit& hit) const;
    void hit(const engine::RaycastHit& hit, const engine::Vector3& direction);
    void expire();

    static inline std::vector<engine::Ref<Projectile>> s_enabled;
    static inline std::uint64_t s_made{0};
    std::uint64_t m_made{0};
    engine::Vector3 m_previousPosition{};
    float m_age{0.0f};
    float m_travelled{0.0f};
    bool m_spent{false};
};

} // namespace kit
