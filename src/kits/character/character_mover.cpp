#include "kits/character/character_mover.hpp"

#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

using engine::Vector3;

constexpr float kPi = 3.14159265358979f;
/// m above the feet the ground rays start, so a step up to stepHeight is still seen from above.
constexpr float kRayLift = 0.05f;
/// s after a jump during which the ground is not looked for (the feet are still near it).
constexpr float kTakeOffSeconds = 0.2f;

engine::Rigidbody* bodyOf(const engine::Component& c) {
    auto* body = c.getComponent<engine::Rigidbody>();
    return body != nullptr ? body : c.gameObject().getComponentInParent<engine::Rigidbody>();
}

} // namespace

void CharacterMover::fields(engine::FieldVisitor& visitor) {
    visitor.field("maxSpeed", maxSpeed);
    visitor.field("stationaryTurnSpeed", stationaryTurnSpeed);
    visitor.field("movingTurnSpeed", movingTurnSpeed);
    visitor.field("jumpSpeed", jumpSpeed);
    visitor.field("stepHeight", stepHeight);
    visitor.field("maxSlope", maxSlope);
    visitor.field("groundCheckDistance", groundCheckDistance);
    visitor.field("crouchHeightFactor", crouchHeightFactor);
}

void CharacterMover::awake() {
    m_capsule = getComponent<engine::CapsuleCollider>();
    if (m_capsule != nullptr) {
        m_standingHeight = m_capsule->height();
        m_standingCenter = m_capsule->center();
    }
    if (auto* body = bodyOf(*this)) {
        body->setFreezeRotation(true);
    }
}

void CharacterMover::checkGround(engine::Rigidbody& body) {
    const Vector3 feet = transform().position();
    const float radius = m_capsule != nullptr ? m_capsule->radius() : 0.3f;
    const float cosSlope = std::cos(std::clamp(maxSlope, 0.0f, 89.0f) * kPi / 180.0f);
    const float lift = stepHeight + kRayLift;
    const float reach = lift + groundCheckDistance;
    // Five short rays down from just above the feet: the middle and four around it, so the edge of a kerb
    // or a gap under one side does not drop the character.
    const Vector3 offsets[] = {{0, 0, 0},
                               {radius * 0.5f, 0, 0},
                               {-radius * 0.5f, 0, 0},
                               {0, 0, radius * 0.5f},
                               {0, 0, -radius * 0.5f}};
    bool grounded = false;
    Vector3 normal{0, 1, 0};
    float best = reach + 1.0f;
    for (const Vector3& o : offsets) {
        const auto hit = engine::Physics::raycast(feet + o + Vector3{0, lift, 0}, {0, -1, 0}, reach);
        if (!hit || hit->rigidbody == &body || hit->normal.y < cosSlope) {
            continue;
        }
        grounded = true;
        if (hit->distance < best) {
            best = hit->distance;
            normal = hit->normal;
        }
        // Level ground right under the middle, at the feet: the rays around it can find nothing nearer
        // that matters, and most steps of a walk are taken there.
        if (&o == &offsets[0] && hit->normal.y > 0.999f && std::abs(hit->distance - lift) < 0.01f) {
            break;
        }
    }
    if (m_airborneFor > 0.0f && body.velocity().y > 0.0f) {
        grounded = false;
    }
    m_grounded = grounded;
    m_groundNormal = grounded ? normal : Vector3{0, 1, 0};
}

void CharacterMover::climbStep(engine::Rigidbody& body, const Vector3& direction) {
    const Vector3 feet = transform().position();
    const float radius = m_capsule != nullptr ? m_capsule->radius() : 0.3f;
    const float ahead = radius + 0.1f;
    // Something low in the way, nothing at step height: a step. Its top is found from above.
    const auto low = engine::Physics::raycast(feet + Vector3{0, kRayLift, 0}, direction, ahead);
    if (!low || low->rigidbody == &body) {
        return;
    }
    const Vector3 high = feet + Vector3{0, stepHeight + kRayLift, 0};
    if (engine::Physics::raycast(high, direction, ahead)) {
        return;
    }
    const auto top = engine::Physics::raycast(high + direction * ahead, {0, -1, 0}, stepHeight + kRayLift);
    if (!top) {
        return;
    }
    const float rise = top->point.y - feet.y;
    if (rise > 0.01f && rise <= stepHeight) {
        body.setPosition(body.position() + Vector3{0, rise + 0.01f, 0});
    }
}

void CharacterMover::setCrouch(bool crouch) {
    if (m_capsule == nullptr || m_standingHeight <= 0.0f) {
        m_crouching = crouch;
        return;
    }
    const float crouched = std::max(m_capsule->radius() * 2.0f, m_standingHeight * crouchHeightFactor);
    if (!crouch && m_crouching) {
        // Standing up needs the headroom: a ceiling above keeps the character down.
        const Vector3 head = transform().position() + Vector3{0, crouched, 0};
        if (engine::Physics::raycast(head, {0, 1, 0}, m_standingHeight - crouched + 0.05f)) {
            return;
        }
    }
    m_crouching = crouch;
    const float h = crouch ? crouched : m_standingHeight;
    m_capsule->setHeight(h);
    m_capsule->setCenter(
        {m_standingCenter.x, m_standingCenter.y - (m_standingHeight - h) * 0.5f, m_standingCenter.z});
}

void CharacterMover::move(const Vector3& velocity, bool crouch, bool jump) {
    engine::Rigidbody* body = bodyOf(*this);
    if (!isActiveAndEnabled() || body == nullptr || body->isKinematic()) {
        return;
    }
    if (!velocity.isFinite()) {
        if (!m_warnedNotFinite) {
            m_warnedNotFinite = true;
            engine::Log::warning("CharacterMover on \"" + gameObject().name() +
                                 "\": a velocity that is not a finite number is ignored");
        }
        return;
    }
    const float dt = engine::Time::deltaTime();
    m_airborneFor = std::max(0.0f, m_airborneFor - dt);
    Vector3 wanted = velocity;
    const float top = std::max(0.0f, maxSpeed);
    if (wanted.magnitude() > top) {
        wanted = wanted.normalized() * top;
    }
    checkGround(*body);

    // Turn toward the horizontal move, faster the faster it goes.
    const Vector3 flat{wanted.x, 0, wanted.z};
    const Vector3 local = transform().rotation().inverse() * flat;
    m_turn = flat.magnitude() > 1e-3f ? std::atan2(local.x, local.z) : 0.0f;
    m_forward = top > 0.0f ? std::max(0.0f, local.z) / top : 0.0f;
    const float turnSpeed = stationaryTurnSpeed + (movingTurnSpeed - stationaryTurnSpeed) * m_forward;
    if (m_turn != 0.0f && dt > 0.0f && std::isfinite(turnSpeed)) {
        const float maxTurn = std::max(0.0f, turnSpeed) * dt;
        const float degrees = std::clamp(m_turn * 180.0f / kPi, -maxTurn, maxTurn);
        body->setRotation(engine::Quaternion::angleAxis(degrees, {0, 1, 0}) * transform().rotation());
    }

    Vector3 v = body->velocity();
    if (m_grounded) {
        const Vector3 along = Vector3::projectOnPlane(flat, m_groundNormal);
        // Along the slope, at the wanted speed; at rest the body is left to its contacts (no creep).
        if (flat.magnitude() > 1e-3f) {
            const Vector3 slope = along.normalized() * flat.magnitude();
            v = {slope.x, std::min(v.y, slope.y), slope.z};
            if (slope.y > 0.0f) {
                v.y = slope.y;
            }
            climbStep(*body, flat.normalized());
        } else {
            v = {0, std::min(v.y, 0.0f), 0};
        }
        if (jump && !m_crouching) {
            v.y = jumpSpeed;
            m_grounded = false;
            m_airborneFor = kTakeOffSeconds;
        }
    } else {
        v = {flat.x, v.y, flat.z};
    }
    body->setVelocity(v);
    setCrouch(crouch);
    tellAnimator();
}

void CharacterMover::tellAnimator() {
    auto* animator = getComponent<engine::Animator>();
    if (animator == nullptr) {
        return;
    }
    if (animator->hasParameter("Forward")) {
        animator->setFloat("Forward", m_forward);
    }
    if (animator->hasParameter("Turn")) {
        animator->setFloat("Turn", m_turn);
    }
    if (animator->hasParameter("Crouch")) {
        animator->setBool("Crouch", m_crouching);
    }
    if (animator->hasParameter("OnGround")) {
        animator->setBool("OnGround", m_grounded);
    }
}

} // namespace kit
