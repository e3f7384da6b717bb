#include "platform/physics/wheel_collider.hpp"

#include "platform/physics/body_record.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/pose_below.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

using bt::fromBt;
using bt::toBt;

namespace {

/// Rounds of the friction solve over a body's wheels (they share the body, so they are solved together).
constexpr int kIterations = 8;
/// A round that changes no impulse by more than this (N·s) ends the solve early.
constexpr float kConverged = 1e-5f;
/// Slip is measured against at least this speed, m/s: below it the ratio means nothing.
constexpr float kMinSlipSpeed = 0.5f;
/// Below the first contact speed (m/s) a tyre holds like static friction, above the second it is the
/// slip-stiff tyre of its curves; in between the two blend. A wheel at rest neither creeps nor jitters.
constexpr float kStaticGripFull = 0.3f;
constexpr float kStaticGripNone = 1.5f;
/// Share of the overshoot past full compression removed per step.
constexpr float kBumpStopBias = 0.2f;
constexpr float kTwoPi = 6.28318530717958647692f;

// One warning per setting (the collider's own flags use the low bits).
constexpr std::uint32_t kWarnMass = 1u << 8;
constexpr std::uint32_t kWarnRadius = 1u << 9;
constexpr std::uint32_t kWarnDamping = 1u << 10;
constexpr std::uint32_t kWarnTravel = 1u << 11;
constexpr std::uint32_t kWarnForceApp = 1u << 12;
constexpr std::uint32_t kWarnCenter = 1u << 13;
constexpr std::uint32_t kWarnSpring = 1u << 14;
constexpr std::uint32_t kWarnFriction = 1u << 15;
constexpr std::uint32_t kWarnMotor = 1u << 16;
constexpr std::uint32_t kWarnBrake = 1u << 17;
constexpr std::uint32_t kWarnSteer = 1u << 18;

/// One direction a tyre pushes along at its contact, worked out once per step: the solve's rounds then
/// measure and push with a few products each instead of cross products and the inertia matrix.
struct PushAxis {
    btVector3 dir{0, 0, 0};     ///< unit direction of the push
    btVector3 arm{0, 0, 0};     ///< r × dir: the body's spin times it is the spin's speed along dir at r
    btVector3 linear{0, 0, 0};  ///< change of the body's velocity per N·s along dir
    btVector3 angular{0, 0, 0}; ///< change of the body's spin per N·s along dir
    float ground{0};            ///< the ground's own speed along dir, m/s
    float mass{0};              ///< mass the body shows to the push, kg
};

/// The body's velocity as the step will have it, updated as the wheels push on it.
struct BodyState {
    btVector3 v;
    btVector3 w;
    float invMass{0};
    btMatrix3x3 invInertia;
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};

    [[nodiscard]] btVector3 velocityAt(const btVector3& r) const { return v + w.cross(r); }
    void applyImpulse(const btVector3& impulse, const btVector3& r) {
        v += impulse * linearFactor * invMass;
        w += (invInertia * r.cross(impulse * linearFactor)) * angularFactor;
    }
    /// Mass the body shows to an impulse along unit d at r.
    [[nodiscard]] float effectiveMass(const btVector3& r, const btVector3& d) const {
        const btVector3 rd = r.cross(d * linearFactor);
        const float k = invMass * d.dot(d * linearFactor) + rd.dot((invInertia * rd) * angularFactor);
        return k > 1e-12f ? 1.0f / k : 0.0f;
    }
    /// Pushes along unit d at r, over ground moving at groundVelocity; its mass as effectiveMass's.
    [[nodiscard]] PushAxis pushAxis(const btVector3& r, const btVector3& d,
                                    const btVector3& groundVelocity) const {
        PushAxis a;
        a.dir = d;
        a.arm = r.cross(d);
        const btVector3 dl = d * linearFactor;
        const btVector3 rd = r.cross(dl);
        a.linear = dl * invMass;
        a.angular = (invInertia * rd) * angularFactor;
        const float k = invMass * d.dot(dl) + rd.dot(a.angular);
        a.mass = k > 1e-12f ? 1.0f / k : 0.0f;
        a.ground = groundVelocity.dot(d);
        return a;
    }
    /// Speed of the body's point at the axis's contact relative to the ground, along the axis: the
    /// velocity at r, (v + w × r) · d, is v · d + w · (r × d).
    [[nodiscard]] float speedAlong(const PushAxis& a) const { return v.dot(a.dir) + w.dot(a.arm) - a.ground; }
    void push(const PushAxis& a, float impulse) {
        v += a.linear * impulse;
        w += a.angular * impulse;
    }
};

/// One grounded wheel during the solve.
struct Contact {
    WheelCollider* wheel{nullptr};
    btVector3 r;       ///< force point from the centre of mass
    btVector3 up;      ///< suspension axis
    btVector3 normal;  ///< ground normal, along which the suspension load acts
    PushAxis forward;  ///< rolling direction on the ground
    PushAxis sideways; ///< across, to the right
    btVector3 groundVelocity{0, 0, 0};
    Rigidbody* groundBody{nullptr};
    Vector3 point;
    float suspension{0}; ///< impulse along up, N·s
    float radius{0};
    float inertia{0};         ///< of the wheel's spin, kg·m²
    float spinShare{0};       ///< r² / inertia: how the wheel's spin takes a tyre impulse
    float forwardShare{0};    ///< 1 / the body's mass along forward
    float sidewaysShare{0};   ///< 1 / the body's mass sideways, plus the tyre's softness
    bool solveForward{false}; ///< the body takes a push along forward and the tyre grips
    bool solveSideways{false};
    float maxForward{0}; ///< impulse limits for this step, N·s
    float maxSideways{0};
    float maxBrake{0};    ///< N·m·s
    float softForward{0}; ///< slip speed per unit impulse the tyre gives (0: holds hard)
    float softSideways{0};
    float forward0{0}; ///< accumulated impulses
    float sideways0{0};
    float brake0{0};
};

bool finite(float v) {
    return std::isfinite(v);
}

/// Grip per unit slip where the curve starts (its slope at zero slip), times the stiffness.
float initialSlope(const WheelFrictionCurve& c) {
    return c.extremumSlip > 0.0f ? 2.0f * c.extremumValue * c.stiffness / c.extremumSlip
                                 : std::numeric_limits<float>::infinity();
}

/// Grip available this step: up to the peak while the tyre holds, along the curve once it slides.
float gripLimit(const WheelFrictionCurve& c, float slip) {
    return std::fabs(slip) <= c.extremumSlip ? c.extremumValue * c.stiffness : c.evaluate(slip);
}

/// How soft the tyre is: in the curve's linear part the force is slope · load · slip, and slip is a slip
/// speed over a reference speed, so the tyre acts as a damper of slope · load / speed on the slip speed.
/// Solved implicitly it stays stable at any stiffness; its softness is the inverse of damping × step.
float softness(float slope, float load, float referenceSpeed, float blend, float dt) {
    const float damping = slope * load / referenceSpeed;
    if (!(damping > 0.0f) || !std::isfinite(damping)) {
        return damping > 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
    }
    return blend / (damping * dt);
}

bool validCurve(const WheelFrictionCurve& c) {
    return finite(c.extremumSlip) && finite(c.extremumValue) && finite(c.asymptoteSlip) &&
           finite(c.asymptoteValue) && finite(c.stiffness) && c.extremumSlip >= 0.0f &&
           c.asymptoteSlip >= 0.0f && c.extremumValue >= 0.0f && c.asymptoteValue >= 0.0f &&
           c.stiffness >= 0.0f;
}

} // namespace

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    leaveWorld();
}

std::unique_ptr<btCollisionShape> WheelCollider::buildShape(const Vector3& /*lossyScale*/) {
    return nullptr; // a wheel is a ray, not a shape
}

void WheelCollider::setMass(float mass) {
    if (!finite(mass) || mass <= 0.0f) {
        warnOnce(kWarnMass, "mass must be a finite number above zero; ignored");
        return;
    }
    m_mass = mass;
}

void WheelCollider::setRadius(float radius) {
    if (!finite(radius) || radius <= 0.0f) {
        warnOnce(kWarnRadius, "radius must be a finite number above zero; ignored");
        return;
    }
    m_radius = radius;
}

void WheelCollider::setWheelDampingRate(float rate) {
    if (!finite(rate) || rate < 0.0f) {
        warnOnce(kWarnDamping, "damping rate must be a finite number of at least zero; ignored");
        return;
    }
    m_wheelDampingRate = rate;
}

void WheelCollider::setSuspensionDistance(float distance) {
    if (!finite(distance) || distance < 0.0f) {
        warnOnce(kWarnTravel, "suspension distance must be a finite number of at least zero; ignored");
        return;
    }
    m_suspensionDistance = distance;
    m_extension = std::min(m_extension, distance);
}

void WheelCollider::setForceAppPointDistance(float distance) {
    if (!finite(distance)) {
        warnOnce(kWarnForceApp, "force application distance is not a finite number; ignored");
        return;
    }
    m_forceAppPointDistance = distance;
}

void WheelCollider::setCenter(const Vector3& center) {
    if (!center.isFinite()) {
        warnOnce(kWarnCenter, "center is not a finite number; ignored");
        return;
    }
    m_center = center;
}

void WheelCollider::setSuspensionSpring(const JointSpring& spring) {
    if (!finite(spring.spring) || !finite(spring.damper) || !finite(spring.targetPosition) ||
        spring.spring < 0.0f || spring.damper < 0.0f) {
        warnOnce(kWarnSpring,
                 "suspension spring needs finite values, spring and damper at least zero; ignored");
        return;
    }
    m_suspensionSpring = spring;
    m_suspensionSpring.targetPosition = Mathf::clamp01(spring.targetPosition);
}

void WheelCollider::setForwardFriction(const WheelFrictionCurve& curve) {
    if (!validCurve(curve)) {
        warnOnce(kWarnFriction, "friction curve needs finite values of at least zero; ignored");
        return;
    }
    m_forwardFriction = curve;
}

void WheelCollider::setSidewaysFriction(const WheelFrictionCurve& curve) {
    if (!validCurve(curve)) {
        warnOnce(kWarnFriction, "friction curve needs finite values of at least zero; ignored");
        return;
    }
    m_sidewaysFriction = curve;
}

void WheelCollider::setMotorTorque(float torque) {
    if (!finite(torque)) {
        warnOnce(kWarnMotor, "motor torque is not a finite number; ignored");
        return;
    }
    m_motorTorque = torque;
}

void WheelCollider::setBrakeTorque(float torque) {
    if (!finite(torque)) {
        warnOnce(kWarnBrake, "brake torque is not a finite number; ignored");
        return;
    }
    if (torque < 0.0f) {
        warnOnce(kWarnBrake, "brake torque below zero; zero used");
        torque = 0.0f;
    }
    m_brakeTorque = torque;
}

void WheelCollider::setSteerAngle(float degrees) {
    if (!finite(degrees)) {
        warnOnce(kWarnSteer, "steer angle is not a finite number; ignored");
        return;
    }
    m_steerAngle = degrees;
}

float WheelCollider::rpm() const {
    return m_spin * 60.0f / kTwoPi;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!m_grounded) {
        return false;
    }
    hit = m_hit;
    hit.collider = m_groundCollider.get();
    return true;
}

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    position = t.transformPoint(m_center) - (r * Vector3::up()) * m_extension;
    rotation = (r * Quaternion::angleAxis(m_steerAngle, Vector3::up()) *
                Quaternion::angleAxis(m_spinAngle, Vector3::right()))
                   .normalized();
}

void WheelCollider::spinFree(float dt) {
    const float inertia = std::max(0.5f * m_mass * m_radius * m_radius, 1e-4f);
    m_spin += m_motorTorque * dt / inertia;
    m_spin = Mathf::moveTowards(m_spin, 0.0f, m_brakeTorque * dt / inertia);
    m_spin /= 1.0f + m_wheelDampingRate * dt / inertia;
    m_spinAngle = Mathf::repeat(m_spinAngle + m_spin * dt * math::kRad2Deg, 360.0f);
}

void WheelCollider::stepWheels(PhysicsWorld& world, Rigidbody& body, float dt) {
    btRigidBody& rb = *body.worldRecord()->body;
    const bool kinematic = body.isKinematic();
    const btVector3 center = rb.getCenterOfMassPosition();

    // What the world step will do to the body anyway (gravity, game forces), so the tyres hold against it.
    BodyState state;
    state.v = rb.getLinearVelocity();
    state.w = rb.getAngularVelocity();
    state.invMass = rb.getInvMass();
    state.invInertia = rb.getInvInertiaTensorWorld();
    state.linearFactor = rb.getLinearFactor();
    state.angularFactor = rb.getAngularFactor();
    if (!kinematic) {
        const Vector3 g = body.useGravity() ? Physics::gravity() : Vector3{};
        state.v += (toBt(body.worldRecord()->force) * state.invMass + toBt(g)) * state.linearFactor * dt +
                   toBt(body.worldRecord()->impulse) * state.linearFactor * state.invMass;
        state.w += (state.invInertia *
                    (toBt(body.worldRecord()->torque) * dt + toBt(body.worldRecord()->angularImpulse))) *
                   state.angularFactor;
    }

    static std::vector<Contact> contacts;
    contacts.clear();
    for (WheelCollider* wheel : body.worldRecord()->wheels) {
        // The body moved in the last step, which leaves every transform below it to refresh when asked:
        // the wheel's mount and turn are composed on the body's pose instead.
        const WorldPose mount = poseBelow(body.transform(), wheel->transform(), wheel->m_center);
        const Quaternion rotation = mount.rotation;
        const Vector3 top = mount.position;
        const Vector3 up = (rotation * Vector3::up()).normalized();
        const float radius = wheel->m_radius;
        const float travel = wheel->m_suspensionDistance;
        const std::optional<RaycastHit> hit = world.castWheelRay(top, -up, travel + radius, body);
        if (!hit) {
            wheel->m_grounded = false;
            wheel->m_extension = travel;
            wheel->m_groundCollider.reset();
            wheel->spinFree(dt);
            continue;
        }
        const float extension = Mathf::clamp(hit->distance - radius, 0.0f, travel);
        const float compression = travel - extension;
        wheel->m_extension = extension;
        wheel->m_grounded = true;
        if (wheel->m_groundCollider.get() != hit->collider) {
            wheel->m_groundCollider = Ref<Collider>(hit->collider); // a new handle only for new ground
        }

        Contact& c = contacts.emplace_back();
        c.wheel = wheel;
        c.radius = radius;
        c.inertia = std::max(0.5f * wheel->m_mass * radius * radius, 1e-4f);
        c.up = toBt(up);
        c.point = hit->point;
        const Vector3 wheelCentre = top - up * extension;
        const Vector3 forcePoint = wheelCentre - up * (radius - wheel->m_forceAppPointDistance);
        c.r = toBt(forcePoint) - center;
        if (hit->rigidbody != nullptr && hit->rigidbody != &body) {
            c.groundBody = hit->rigidbody;
            c.groundVelocity = toBt(hit->rigidbody->getPointVelocity(hit->point));
        }

        // Suspension: spring about the target compression plus damper on the compression speed as it
        // is now (this step's gravity is not motion yet); it pushes, never pulls. The compression changes
        // as the ray's length to the ground does: velocity along the ground's normal over the strut's
        // share of it (sliding over flat ground compresses nothing).
        const btVector3 relative =
            rb.getLinearVelocity() + rb.getAngularVelocity().cross(c.r) - c.groundVelocity;
        const btVector3 normal = toBt(hit->normal);
        c.normal = normal;
        const float alongNormal = std::max(c.up.dot(normal), 0.1f);
        const float vn = relative.dot(normal) / alongNormal;
        // The ground pushes along its normal only (the tyre's grip is the friction below): a strut
        // tilted with the body must not drive it.
        const float massUp = state.effectiveMass(c.r, normal);
        // Explicit springs and dampers are stable while the body's share of mass can follow them in a
        // step: stiffer ones (a light body on heavy springs) are softened to that limit.
        const float share =
            massUp / static_cast<float>(std::max<std::size_t>(1, body.worldRecord()->wheels.size()));
        const JointSpring& spring = wheel->m_suspensionSpring;
        const float stiffness = share > 0.0f ? std::min(spring.spring, share / (dt * dt)) : spring.spring;
        const float damper = share > 0.0f ? std::min(spring.damper, share / dt) : spring.damper;
        float force = stiffness * (compression - spring.targetPosition * travel) - damper * vn;
        force = std::max(0.0f, force);
        float impulse = force * dt;
        // Past full compression the wheel is a hard stop: no further approach, and out by a share.
        const float overshoot = radius - hit->distance;
        if (overshoot > 0.0f && massUp > 0.0f) {
            const float after = (state.velocityAt(c.r) - c.groundVelocity).dot(normal) + impulse / massUp;
            if (after < 0.0f) {
                impulse += -after * massUp;
            }
            impulse += massUp * kBumpStopBias * overshoot * alongNormal / dt;
        }
        c.suspension = impulse;
        if (!kinematic) {
            state.applyImpulse(normal * impulse, c.r);
        }
        const float load = impulse / dt;

        // Tyre frame on the ground: rolling direction from the wheel's forward turned by the steer.
        const Vector3 n = hit->normal;
        // Forward turned about the wheel's up by the steer: (sin, 0, cos) of the angle, no turn built.
        const double steer = static_cast<double>(wheel->m_steerAngle) * (3.14159265358979323846 / 180.0);
        const Vector3 steered =
            wheel->m_steerAngle == 0.0f
                ? Vector3::forward()
                : Vector3{static_cast<float>(std::sin(steer)), 0.0f, static_cast<float>(std::cos(steer))};
        const Vector3 heading = rotation * steered;
        Vector3 f = heading - n * Vector3::dot(heading, n);
        if (f.sqrMagnitude() < 1e-8f) {
            f = Vector3::cross(rotation * Vector3::right(), n);
        }
        f = f.normalized();
        const Vector3 s = Vector3::cross(n, f).normalized();
        c.forward = state.pushAxis(c.r, toBt(f), c.groundVelocity);
        c.sideways = state.pushAxis(c.r, toBt(s), c.groundVelocity);

        // Slip as the wheel moves now: the grip it has for this step follows from it (the solve below
        // only keeps the tyre from pushing past zero slip).
        const btVector3 slipping = relative;
        const float vLong = slipping.dot(c.forward.dir);
        const float vLat = slipping.dot(c.sideways.dir);
        const float surface = wheel->m_spin * radius;
        const float forwardSlip =
            (vLong - surface) / std::max({std::fabs(vLong), std::fabs(surface), kMinSlipSpeed});
        const float sidewaysSlip = std::atan2(vLat, std::max(std::fabs(vLong), kMinSlipSpeed));
        if (!kinematic) {
            wheel->m_spin += wheel->m_motorTorque * dt / c.inertia;
        }
        wheel->m_spin /= 1.0f + wheel->m_wheelDampingRate * dt / c.inertia;
        const WheelFrictionCurve& fc = wheel->m_forwardFriction;
        const WheelFrictionCurve& sc = wheel->m_sidewaysFriction;
        const float contactSpeed = std::max(std::sqrt(vLong * vLong + vLat * vLat), std::fabs(surface));
        const float blend =
            Mathf::clamp01((contactSpeed - kStaticGripFull) / (kStaticGripNone - kStaticGripFull));
        c.maxForward = gripLimit(fc, forwardSlip) * load * dt;
        c.maxSideways = gripLimit(sc, sidewaysSlip) * load * dt;
        c.softForward = softness(initialSlope(fc), load,
                                 std::max({std::fabs(vLong), std::fabs(surface), kMinSlipSpeed}), blend, dt);
        c.softSideways =
            softness(initialSlope(sc), load, std::max(std::fabs(vLong), kMinSlipSpeed), blend, dt);
        c.maxBrake = wheel->m_brakeTorque * dt;
        c.spinShare = radius * radius / c.inertia;
        // What the solve's rounds would otherwise work out again each time.
        c.solveForward = c.forward.mass > 0.0f && std::isfinite(c.softForward);
        c.solveSideways = c.sideways.mass > 0.0f && std::isfinite(c.softSideways);
        c.forwardShare = c.solveForward ? 1.0f / c.forward.mass : 0.0f;
        c.sidewaysShare = c.solveSideways ? 1.0f / c.sideways.mass + c.softSideways : 0.0f;

        wheel->m_hit.point = hit->point;
        wheel->m_hit.normal = n;
        wheel->m_hit.forwardDir = f;
        wheel->m_hit.sidewaysDir = s;
        wheel->m_hit.force = load;
        wheel->m_hit.forwardSlip = forwardSlip;
        wheel->m_hit.sidewaysSlip = sidewaysSlip;
        wheel->m_hit.collider = nullptr;
    }

    if (!kinematic) {
        // Tyre and brake impulses, solved together over the body's wheels with limits from the grip.
        for (int round = 0; round < kIterations; ++round) {
            float largest = 0.0f; // biggest change this round: once nothing moves, stop
            for (Contact& c : contacts) {
                WheelCollider& wheel = *c.wheel;
                if (c.solveForward) {
                    // Along the rolling direction the tyre couples the body and the wheel's spin: a soft
                    // constraint on the slip speed (spin · r − ground speed), capped by the grip. While the
                    // brake holds, the wheel counts as locked (the brake takes the tyre's reaction), so a
                    // parked body is held in one round instead of the light wheel soaking the push up.
                    const float vLong = state.speedAlong(c.forward);
                    const float slip = wheel.m_spin * c.radius - vLong;
                    const bool held = c.maxBrake > 0.0f && std::fabs(c.brake0) < c.maxBrake;
                    const float k = (held ? 0.0f : c.spinShare) + c.forwardShare;
                    const float step = (slip - c.softForward * c.forward0) / (k + c.softForward);
                    const float total = Mathf::clamp(c.forward0 + step, -c.maxForward, c.maxForward);
                    const float delta = total - c.forward0;
                    largest = std::max(largest, std::fabs(delta));
                    c.forward0 = total;
                    state.push(c.forward, delta);
                    const float reaction = -delta * c.radius; // angular impulse on the wheel
                    float braking = 0.0f;
                    if (c.maxBrake > 0.0f) {
                        const float b = Mathf::clamp(c.brake0 - reaction, -c.maxBrake, c.maxBrake);
                        braking = b - c.brake0;
                        c.brake0 = b;
                    }
                    wheel.m_spin += (reaction + braking) / c.inertia;
                }
                if (c.maxBrake > 0.0f) {
                    // The brake holds the spin (a hard limit on the wheel alone).
                    const float total =
                        Mathf::clamp(c.brake0 - wheel.m_spin * c.inertia, -c.maxBrake, c.maxBrake);
                    wheel.m_spin += (total - c.brake0) / c.inertia;
                    largest = std::max(largest, std::fabs(total - c.brake0));
                    c.brake0 = total;
                }
                if (c.solveSideways) {
                    const float vLat = state.speedAlong(c.sideways);
                    const float step = (-vLat - c.softSideways * c.sideways0) / c.sidewaysShare;
                    const float total = Mathf::clamp(c.sideways0 + step, -c.maxSideways, c.maxSideways);
                    state.push(c.sideways, total - c.sideways0);
                    largest = std::max(largest, std::fabs(total - c.sideways0));
                    c.sideways0 = total;
                }
            }
            if (largest < kConverged) {
                break;
            }
        }
    }

    for (Contact& c : contacts) {
        WheelCollider& wheel = *c.wheel;
        if (!kinematic) {
            const btVector3 impulse =
                c.normal * c.suspension + c.forward.dir * c.forward0 + c.sideways.dir * c.sideways0;
            body.worldRecord()->impulse += fromBt(impulse);
            body.worldRecord()->angularImpulse += fromBt(c.r.cross(impulse));
            if (c.groundBody != nullptr) {
                c.groundBody->addForceAtPosition(-fromBt(impulse), c.point, ForceMode::Impulse);
            }
        } else {
            // A kinematic body's wheels roll with the ground.
            wheel.m_spin = (state.velocityAt(c.r) - c.groundVelocity).dot(c.forward.dir) / c.radius;
        }
        wheel.m_spinAngle = Mathf::repeat(wheel.m_spinAngle + wheel.m_spin * dt * math::kRad2Deg, 360.0f);
    }
}

void WheelCollider::fields(FieldVisitor& visitor) {
    bool enabled = this->enabled();
    float mass = m_mass;
    float radius = m_radius;
    float damping = m_wheelDampingRate;
    float travel = m_suspensionDistance;
    float forceApp = m_forceAppPointDistance;
    Vector3 center = m_center;
    JointSpring spring = m_suspensionSpring;
    WheelFrictionCurve forward = m_forwardFriction;
    WheelFrictionCurve sideways = m_sidewaysFriction;
    visitor.field("enabled", enabled);
    visitor.field("mass", mass);
    visitor.field("radius", radius);
    visitor.field("wheelDampingRate", damping);
    visitor.field("suspensionDistance", travel);
    visitor.field("forceAppPointDistance", forceApp);
    visitor.field("center", center);
    visitor.record("suspensionSpring", [&spring](FieldVisitor& v) {
        v.field("spring", spring.spring);
        v.field("damper", spring.damper);
        v.field("targetPosition", spring.targetPosition);
    });
    const auto curve = [](WheelFrictionCurve& c) {
        return [&c](FieldVisitor& v) {
            v.field("extremumSlip", c.extremumSlip);
            v.field("extremumValue", c.extremumValue);
            v.field("asymptoteSlip", c.asymptoteSlip);
            v.field("asymptoteValue", c.asymptoteValue);
            v.field("stiffness", c.stiffness);
        };
    };
    visitor.record("forwardFriction", curve(forward));
    visitor.record("sidewaysFriction", curve(sideways));
    setEnabled(enabled);
    setMass(mass);
    setRadius(radius);
    setWheelDampingRate(damping);
    setSuspensionDistance(travel);
    setForceAppPointDistance(forceApp);
    setCenter(center);
    setSuspensionSpring(spring);
    setForwardFriction(forward);
    setSidewaysFriction(sideways);
}

} // namespace engine
