#pragma once

#include "ai/random_target.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/prefab.hpp"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class Collider;
class Renderer;
class Transform;
struct Collision;
} // namespace engine

namespace kit {
class CharacterMover;
class NavMeshAgent;
} // namespace kit

namespace kex {

/// A civilian or street target: wanders the navigation mesh at a walk; a melee blow or a bullet hurts it
/// (it stands blockTime seconds, then runs until it has fled coolTime seconds, then walks again); it dies
/// below 0 health, or when a "Vehicle" body faster than 5 m/s hits it, into its dead body. A character
/// dies once: further hits in the same step, or after, do nothing.
class AICharacterControl : public engine::Behaviour {
    ENGINE_COMPONENT(AICharacterControl)
  public:
    static constexpr float kRunOverSpeed = 5.0f;      ///< m/s a vehicle must exceed to kill
    static constexpr float kUnsetMeleeDamage = 10.0f; ///< a hit box without a percentage
    static constexpr float kBodySeconds = 5.0f;
    static constexpr float kBloodSeconds = 1.0f;
    static constexpr float kLookAtDelay = 1.0f;

    kit::NavMeshAgent* agent{nullptr};
    kit::CharacterMover* character{nullptr};
    engine::Ref<engine::Transform> playerRoot;
    std::vector<engine::Ref<engine::Renderer>> SkinParts;
    std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
    NavBounds bounds; ///< minBoundsPoint, maxBoundsPoint, boundsSize
    float totalHealth{100.0f};
    float currentHealth{0.0f};
    float blockTime{2.0f};
    std::shared_ptr<engine::Prefab> bloodParticle;
    std::vector<std::shared_ptr<engine::AudioClip>> DontKillMe;
    bool isHitted{false};
    std::shared_ptr<engine::Prefab> DeadBody;
    float ragdollForce{50.0f};
    float coolTime{5.0f};
    float coolCounter{0.0f};
    bool isCooled{false};

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    virtual void MuckAbout();
    engine::Vector3 GetRandomTargetPoint();
    /// A bullet of dmg; dir is accepted and not used.
    void OnBulletEffect(int dmg, engine::Vector3 dir);
    /// A melee blow of a hit box's trigger.
    void meleeHit(engine::Collider& trigger);
    void lookAtDelay();
    void startBlocking(float time);
    void DeadRagdoll(engine::Vector3 dir);
    void DisableRagdoll(bool active);

    [[nodiscard]] bool dead() const { return m_dead; }

  private:
    enum class Death { Melee, Bullet, Vehicle };
    void die(Death how, const engine::Vector3& from);
    void hurt();
    void play(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, bool& warned, const char* what);

    bool m_dead{false};
    bool m_warnedNoDeathSound{false};
    bool m_warnedNoPlea{false};
    bool m_warnedNoHitBox{false};
};

} // namespace kex
