#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace engine {
class CapsuleCollider;
class Rigidbody;
} // namespace engine

namespace kit {

/// Walks a character: a capsule on a rigid body with frozen rotation, driven by the velocity a script
/// wants each frame. It turns toward where it goes, follows the ground's slope, steps up kerbs, jumps and
/// crouches, and tells the animator "Forward", "Turn" (floats), "Crouch" and "OnGround" (bools). The object's
/// origin is at the feet. Disabled, or on a kinematic body (a seated character), it leaves the body alone.
class CharacterMover : public engine::Behaviour {
    ENGINE_COMPONENT(CharacterMover)
  public:
    float maxSpeed{5.0f};              ///< m/s, the fastest wanted velocity taken
    float stationaryTurnSpeed{180.0f}; ///< degrees per second, turning on the spot
    float movingTurnSpeed{360.0f};     ///< degrees per second, turning at full speed
    float jumpSpeed{5.0f};             ///< m/s upward at take-off
    float stepHeight{0.35f};           ///< m, the highest step climbed
    float maxSlope{50.0f};             ///< degrees, the steepest ground stood on
    float groundCheckDistance{0.15f};  ///< m below the feet still counted as ground
    float crouchHeightFactor{0.5f};    ///< capsule height crouched, of standing

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;

    /// Moves by the wanted world velocity (m/s, capped at maxSpeed); the body keeps its vertical speed
    /// for gravity. A velocity that is not finite is refused with one warning.
    void move(const engine::Vector3& velocity, bool crouch, bool jump);

    [[nodiscard]] bool isGrounded() const { return m_grounded; }
    [[nodiscard]] bool isCrouching() const { return m_crouching; }
    [[nodiscard]] engine::Vector3 groundNormal() const { return m_groundNormal; }
    /// The last move's forward share of maxSpeed (0 to 1) and turn (radians toward the move).
    [[nodiscard]] float forwardAmount() const { return m_forward; }
    [[nodiscard]] float turnAmount() const { return m_turn; }

  private:
    void checkGround(engine::Rigidbody& body);
    void climbStep(engine::Rigidbody& body, const engine::Vector3& direction);
    void setCrouch(bool crouch);
    void tellAnimator();

    engine::CapsuleCollider* m_capsule{nullptr};
    float m_standingHeight{0};
    engine::Vector3 m_standingCenter{};
    bool m_grounded{false};
    bool m_crouching{false};
    bool m_warnedNotFinite{false};
    float m_airborneFor{0};
    engine::Vector3 m_groundNormal{0, 1, 0};
    float m_forward{0};
    float m_turn{0};
};

} // namespace kit
