#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/prefab.hpp"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kit {
class CharacterMover;
class EnemyAI;
class NavMeshAgent;
} // namespace kit

namespace kex {

/// What an armed enemy is doing.
enum class AiState : std::uint8_t {
    Idle,   ///< no target in mind: stands (or walks to its agent's destination)
    Chase,  ///< sees the player, or lost sight a moment ago: runs after it
    Attack, ///< in reach: stands, faces the player and strikes or shoots
    Search, ///< lost the player, or heard a shot: goes to where it was last and looks around
    Dead,
};

/// A computer-controlled character: walks its navigation agent's path through its character mover (which
/// animates it). As an enemy (tag "Enemy" with an EnemyAI) it watches for the player: seen within
/// sightRange, inside its field of view and with nothing between its eyes and the player's, or heard
/// firing within hearingRadius. It chases, attacks in reach (with its ShooterManager's gun when it holds
/// one, else with its MeleeManager's hit boxes), loses the player after loseSightSeconds without seeing
/// it, searches where it was last for searchSeconds, then goes back to standing. At death it stops, and
/// with a deadBody template it is replaced by that ragdoll, pushed along the killing blow.
/// Anything else (a pedestrian) only walks to its agent's destination.
class AiController : public engine::Behaviour {
    ENGINE_COMPONENT(AiController)
  public:
    float sightRange{25.0f};      ///< m
    float fieldOfView{120.0f};    ///< degrees, whole cone
    float eyeHeight{1.6f};        ///< m above the feet, for the character and the player
    float hearingRadius{30.0f};   ///< m from where a shot was fired
    float attackRange{1.8f};      ///< m: melee reach
    float shootRange{15.0f};      ///< m: with a gun, shoots from here
    float attackCooldown{1.2f};   ///< seconds between attacks
    float aimSpreadDegrees{4.0f}; ///< half-angle of the cone an enemy's shots leave in
    float loseSightSeconds{3.0f}; ///< seconds unseen before the chase turns into a search
    float searchSeconds{8.0f};    ///< seconds spent looking around the last known place
    float walkShare{0.5f};        ///< share of the agent's speed used when not chasing
    float ragdollForce{50.0f};    ///< impulse on each bone of the dead body
    float bodySeconds{5.0f};      ///< seconds the dead body lies before it is removed
    std::shared_ptr<engine::Prefab> deadBody;
    /// The player; found by the tag "Player" when unset.
    engine::Ref<engine::GameObject> target;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    [[nodiscard]] bool isEnemy() const { return m_enemy; }
    [[nodiscard]] AiState state() const { return m_state; }
    /// Where the player was last seen or heard.
    [[nodiscard]] engine::Vector3 lastKnownPosition() const { return m_lastKnown; }
    /// True when the player is within sight range and field of view with a clear line between the eyes.
    [[nodiscard]] bool canSeeTarget() const;
    /// A shot fired at from by shooter: an enemy within hearingRadius that is not already after the
    /// player goes to search there. Shots by anyone but its target are ignored.
    void hearShot(const engine::Vector3& from, const engine::Transform* shooter);
    /// Tells every living enemy controller of a shot (see hearShot).
    static void reportShot(const engine::Vector3& from, const engine::Transform* shooter);

  private:
    void think(float dt);
    void listenForShots();
    void chaseStep(float dt, bool sees);
    void attackStep(float dt, bool sees);
    void searchStep(float dt, bool sees);
    void strike();
    void faceTarget();
    void walk(float share);
    void die();
    [[nodiscard]] float reach() const;

    kit::NavMeshAgent* m_agent{nullptr};
    kit::CharacterMover* m_mover{nullptr};
    kit::EnemyAI* m_health{nullptr};
    bool m_enemy{false};
    AiState m_state{AiState::Idle};
    engine::Vector3 m_lastKnown{};
    engine::Vector3 m_lastBlow{};
    float m_unseenFor{0.0f};
    float m_searchFor{0.0f};
    float m_cooldownLeft{0.0f};
    std::uint64_t m_shotsHeardUpTo{0}; ///< frame whose projectiles were last listened for
};

/// Gives every bone of a fresh ragdoll one push at its first physics step, once the bones have joined the
/// physics world.
class RagdollPush : public engine::Behaviour {
    ENGINE_COMPONENT(RagdollPush)
  public:
    engine::Vector3 impulse{}; ///< N·s on each bone

    void fixedUpdate() override;

  private:
    bool m_done{false};
};

/// Replaces a dead character by its ragdoll template: hides the character's renderers, creates body at
/// its position and rotation, pushes every bone with a rigid body by dir (normalized) × force and removes
/// the ragdoll seconds later. A zero or non-finite dir gives no push. Returns the ragdoll, or nullptr
/// without a template.
engine::GameObject* spawnDeadRagdoll(const std::shared_ptr<engine::Prefab>& body,
                                     engine::GameObject& character, const engine::Vector3& dir, float force,
                                     float seconds);

} // namespace kex
