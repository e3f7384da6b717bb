/*
 * Drives a two-wheeled vehicle on wheel colliders and keeps it upright with a torque, since two
 * wheels cannot balance it. rebuild() validates the setup and creates the drivetrain, or marks the
 * bike parked. Each physics step turns the filtered driver inputs into motor, steering and brake
 * values, then balances towards the lean that suits the turn and reports telemetry. lateUpdate()
 * only copies the resulting poses to the visible wheels and rider. Angles are in degrees, with
 * positive lean to the right.
 */
#include "kits/vehicles/bike_controller.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace kit {

namespace {
constexpr float kRadToDeg = 57.2957795f;
constexpr float kGravity = 9.81f;
constexpr float kParkBrakeTorque = 5000.0f;
} // namespace

BikeController::BikeController() = default;
BikeController::~BikeController() = default;

void BikeController::fields(engine::FieldVisitor& visitor) {
    visitor.field("frontWheel", frontWheel);
    visitor.field("rearWheel", rearWheel);
    visitor.field("frontWheelMesh", frontWheelMesh);
    visitor.field("rearWheelMesh", rearWheelMesh);
    visitor.field("rider", rider);
    visitor.field("maxBrakeTorque", maxBrakeTorque);
    visitor.field("maxSteerAngle", maxSteerAngle);
    visitor.field("highSpeedSteerAngle", highSpeedSteerAngle);
    visitor.field("highSpeedKmh", highSpeedKmh);
    visitor.field("maxLean", maxLean);
    visitor.field("balanceStiffness", balanceStiffness);
    visitor.field("balanceDamping", balanceDamping);
    visitor.field("riderLean", riderLean);
    visitor.field("centerOfMass", centerOfMass);
    visitor.field("dragCoefficient", dragCoefficient);
}

engine::WheelCollider* BikeController::wheel(const engine::NodeReference& ref) const {
    engine::GameObject* go = ref.get();
    return go != nullptr ? go->getComponent<engine::WheelCollider>() : nullptr;
}

void BikeController::start() {
    rebuild();
}

// Checks run in order and the first fault found is the one reported. Call it again after changing
// the setup: a parked bike is not rechecked by fixedUpdate().
void BikeController::rebuild() {
    std::optional<std::string> fault;
    if (wheel(frontWheel) == nullptr || wheel(rearWheel) == nullptr) {
        fault = "needs a front and a rear wheel";
    } else if (getComponent<engine::Rigidbody>() == nullptr) {
        fault = "no Rigidbody";
    } else {
        fault = drivetrainFault(engine, gearbox);
    }
    const float values[] = {maxBrakeTorque,   maxSteerAngle,  highSpeedSteerAngle, highSpeedKmh,   maxLean,
                            balanceStiffness, balanceDamping, riderLean,           dragCoefficient};
    if (!fault &&
        std::any_of(std::begin(values), std::end(values), [](float v) { return !std::isfinite(v); })) {
        fault = "a setting is not a number";
    }
    // highSpeedKmh must be above zero because the steering blend divides by it.
    if (!fault &&
        (maxBrakeTorque < 0.0f || balanceStiffness < 0.0f || balanceDamping < 0.0f || highSpeedKmh <= 0.0f)) {
        fault = "a negative torque or gain";
    }
    // Set before anything else so that fixedUpdate() does not rebuild a faulty bike every step.
    // The warning is given once per controller, however often this runs.
    m_parked = fault.has_value();
    if (m_parked) {
        m_drivetrain.reset();
        if (!m_warned) {
            m_warned = true;
            engine::Log::warning("BikeController '" + gameObject().name() + "': " + *fault + "; parked");
        }
        park();
        return;
    }
    m_drivetrain = std::make_unique<Drivetrain>(engine, gearbox);
    getComponent<engine::Rigidbody>()->setCenterOfMass(centerOfMass);
}

// Also runs when a wheel is the very thing missing, so each one is looked up and skipped if
// absent.
void BikeController::park() {
    for (const engine::NodeReference* ref : {&frontWheel, &rearWheel}) {
        if (engine::WheelCollider* w = wheel(*ref)) {
            w->setMotorTorque(0.0f);
            w->setBrakeTorque(kParkBrakeTorque);
            w->setSteerAngle(0.0f);
        }
    }
}

float BikeController::lean() const {
    const engine::Transform& t = transform();
    engine::Vector3 forward = t.forward();
    forward.y = 0.0f;
    // Pointing straight up or down leaves no horizontal heading to measure a lean against.
    if (forward.sqrMagnitude() < 1e-6f) {
        return 0.0f;
    }
    forward = forward.normalized();
    const engine::Vector3 right{forward.z, 0.0f, -forward.x};
    // The up vector's share along the level right direction is the sine of the lean. The clamp
    // keeps rounding just past 1 from making asin return NaN.
    return std::asin(std::clamp(engine::Vector3::dot(t.up(), right), -1.0f, 1.0f)) * kRadToDeg;
}

// At 10 m/s with 5 degrees of steering and a 1.4 m wheelbase, the curvature is about 0.0625 per
// metre, the tangent about 0.64 and the lean about 32.5 degrees, before the limit. The sign
// follows the steering.
float BikeController::wantedLean(float speedMps, float steerDeg, float wheelbase, float maxLeanDeg) {
    // Turning on a radius r = wheelbase / tan(steer) at speed v needs tan(lean) = v² / (g·r).
    const float curvature = std::tan(steerDeg / kRadToDeg) / std::max(wheelbase, 0.1f);
    const float leanDeg = std::atan(speedMps * speedMps * curvature / kGravity) * kRadToDeg;
    return std::clamp(leanDeg, -maxLeanDeg, maxLeanDeg);
}

// A spring and damper about the bike's long axis: the spring pulls towards the target lean, the
// damper resists the present lean rate.
void BikeController::balance(engine::Rigidbody& body, float steerDeg) const {
    const engine::Transform& t = transform();
    const float wheelbase = engine::Vector3::distance(wheel(frontWheel)->transform().position(),
                                                      wheel(rearWheel)->transform().position());
    const float speed = std::abs(m_speedKmh) / 3.6f;
    // Below walking pace there is no turn to lean into: upright.
    const float target = speed < 1.0f ? 0.0f : wantedLean(speed, steerDeg, wheelbase, maxLean);
    engine::Vector3 forward = t.forward();
    forward.y = 0.0f;
    forward = forward.normalized();
    const float rollRate = engine::Vector3::dot(body.angularVelocity(), forward);
    // A rotation about the long axis by +ω turns up towards the right when the axis is up × right.
    const engine::Vector3 right{forward.z, 0.0f, -forward.x};
    const engine::Vector3 axis = engine::Vector3::cross(t.up(), right).normalized();
    const float leanRate = engine::Vector3::dot(body.angularVelocity(), axis) * kRadToDeg;
    (void)rollRate;
    // The gains act on radians, hence the divisions. With a stiffness of 100, an error of 5.73
    // degrees is 0.1 rad and gives 10 rad/s².
    const float accel =
        balanceStiffness * (target - lean()) / kRadToDeg - balanceDamping * leanRate / kRadToDeg;
    // As an acceleration it works the same for any mass and inertia.
    body.addTorque(axis * accel, engine::ForceMode::Acceleration);
}

void BikeController::fixedUpdate() {
    // Covers a physics step that comes before start().
    if (m_drivetrain == nullptr && !m_parked) {
        rebuild();
    }
    auto* body = getComponent<engine::Rigidbody>();
    if (m_parked || body == nullptr) {
        park();
        // A parked bike is still held up. Zero steering makes the target lean zero whatever speed
        // was last stored.
        if (body != nullptr && wheel(frontWheel) != nullptr && wheel(rearWheel) != nullptr) {
            balance(*body, 0.0f);
        }
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    AIVehicle* ai = getComponent<AIVehicle>();
    // Without an AIVehicle the bike counts as empty and switched off, so its handbrake is on.
    const VehicleStatus status = ai != nullptr ? ai->status : VehicleStatus::EmptyOff;
    const VehicleInputs in = inputsForStatus(status, ai != nullptr ? ai->inputs : VehicleInputs{});
    Drivetrain& drive = *m_drivetrain;
    drive.setRunning(engineRunsFor(status));
    const engine::Vector3 velocity = body->velocity();
    m_speedKmh = engine::Vector3::dot(velocity, transform().forward()) * 3.6f;

    engine::WheelCollider* front = wheel(frontWheel);
    engine::WheelCollider* rear = wheel(rearWheel);
    // Only the rear wheel is driven, so its speed feeds the drivetrain and the front motor torque
    // stays at zero.
    const DriveOutput out = drive.step(in.throttle, rear->rpm(), dt);
    rear->setMotorTorque(out.wheelTorque);
    front->setMotorTorque(0.0f);
    // Blends the steering limit by speed. With limits of 30 and 5 degrees and highSpeedKmh at 100,
    // full steering at 50 km/h gives 17.5 degrees; above 100 it stays at 5.
    const float t = std::clamp(std::abs(m_speedKmh) / highSpeedKmh, 0.0f, 1.0f);
    m_steerAngle = in.steer * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t);
    front->setSteerAngle(m_steerAngle);
    front->setBrakeTorque(in.brake * maxBrakeTorque);
    // The handbrake acts on the rear wheel alone and adds to the foot brake, so both together
    // reach twice maxBrakeTorque.
    rear->setBrakeTorque(in.brake * maxBrakeTorque + (in.handbrake ? maxBrakeTorque : 0.0f));
    balance(*body, m_steerAngle);
    const float speed = velocity.magnitude();
    if (speed > 0.01f) {
        // Drag grows with the square of the speed and points against the motion: at 20 m/s with a
        // coefficient of 0.5 it is 200 N.
        body->addForce(velocity * (-dragCoefficient * speed));
    }
    if (ai != nullptr) {
        // Filled by position, so the order must match the fields of VehicleTelemetry.
        ai->telemetry = {drive.currentGear(), m_speedKmh,        drive.automatic(),
                         drive.neutral(),     drive.engineRpm(), drive.shiftPower()};
    }
}

void BikeController::lateUpdate() {
    const std::pair<const engine::NodeReference*, const engine::NodeReference*> pairs[] = {
        {&frontWheel, &frontWheelMesh}, {&rearWheel, &rearWheelMesh}};
    for (const auto& [w, m] : pairs) {
        engine::WheelCollider* collider = wheel(*w);
        engine::GameObject* mesh = m->get();
        if (collider != nullptr && mesh != nullptr) {
            engine::Vector3 p;
            engine::Quaternion r;
            collider->getWorldPose(p, r);
            mesh->transform().setPosition(p);
            mesh->transform().setRotation(r);
        }
    }
    if (engine::GameObject* r = rider.get()) {
        // The lean is negated because a positive turn about z tips the rider to the left.
        // riderLean scales it, and 0 leaves the rider in line with the bike.
        r->transform().setLocalRotation(engine::Quaternion::euler(0.0f, 0.0f, -lean() * riderLean));
    }
}

} // namespace kit
