/*
 * Turns driver inputs into motor torque, brake torque and steer angles on four wheel colliders
 * once per physics step. Settings pass through rebuild() first, which either creates the
 * Drivetrain or sets m_parked; fixedUpdate() then relies on one of the two being in place. Within
 * a step, speed is measured first, then gear and pedals are settled, the drivetrain is stepped
 * with the driven wheels' mean speed, and its torque is shared out before anti-roll, drag and
 * telemetry. lateUpdate() only reads the results, to pose the drawn wheels and pitch the engine
 * sound.
 */
#include "kits/vehicles/car_controller.hpp"

#include "kits/vehicles/ai_vehicle.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace kit {

namespace {
// Listed in the order of the DriveAxle values 0, 1 and 2, so a change to that enum has to be
// matched here.
constexpr std::array<std::string_view, 3> kAxleNames{"Front", "Rear", "All"};
constexpr std::size_t kWheels = 4;
constexpr float kParkBrakeTorque = 10000.0f; ///< N·m per wheel while parked by bad settings
constexpr float kMpsToKmh = 3.6f;
} // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

// Nothing is range-checked here; limits are tested in rebuild(), which has to run again before
// changed settings count as valid.
void CarController::fields(engine::FieldVisitor& visitor) {
    visitor.field("wheels", wheels);
    visitor.field("wheelMeshes", wheelMeshes);
    visitor.record("engine", [this](engine::FieldVisitor& v) {
        v.field("idleRpm", engine.idleRpm);
        v.field("peakRpm", engine.peakRpm);
        v.field("limiterRpm", engine.limiterRpm);
        v.field("peakTorque", engine.peakTorque);
        v.field("idleTorqueFraction", engine.idleTorqueFraction);
        v.field("limiterTorqueFraction", engine.limiterTorqueFraction);
        v.field("engineBrakeTorque", engine.engineBrakeTorque);
    });
    visitor.record("gearbox", [this](engine::FieldVisitor& v) {
        v.field("forwardRatios", gearbox.forwardRatios);
        v.field("reverseRatio", gearbox.reverseRatio);
        v.field("finalDrive", gearbox.finalDrive);
        v.field("efficiency", gearbox.efficiency);
        v.field("automatic", gearbox.automatic);
        v.field("shiftUpRpm", gearbox.shiftUpRpm);
        v.field("shiftDownRpm", gearbox.shiftDownRpm);
        v.field("neutralSeconds", gearbox.neutralSeconds);
    });
    visitor.enumeration("driveAxle", driveAxle, kAxleNames);
    visitor.field("maxBrakeTorque", maxBrakeTorque);
    visitor.field("frontBrakeShare", frontBrakeShare);
    visitor.field("handbrakeTorque", handbrakeTorque);
    visitor.field("maxSteerAngle", maxSteerAngle);
    visitor.field("highSpeedSteerAngle", highSpeedSteerAngle);
    visitor.field("highSpeedKmh", highSpeedKmh);
    visitor.field("antiRollStiffness", antiRollStiffness);
    visitor.field("centerOfMass", centerOfMass);
    visitor.field("dragCoefficient", dragCoefficient);
    visitor.field("rollingResistance", rollingResistance);
    visitor.field("reverseBelowKmh", reverseBelowKmh);
    visitor.field("engineSound", engineSound);
    visitor.field("minPitch", minPitch);
    visitor.field("maxPitch", maxPitch);
    visitor.field("openDoorSound", openDoorSound);
    visitor.field("closeDoorSound", closeDoorSound);
}

// Gives null for an index past the list, an empty reference or an object without the collider, so
// rebuild() can test all three cases with one call.
engine::WheelCollider* CarController::wheel(std::size_t i) const {
    if (i >= wheels.size() || wheels[i].get() == nullptr) {
        return nullptr;
    }
    return wheels[i].get()->getComponent<engine::WheelCollider>();
}

void CarController::start() {
    rebuild();
}

// The first fault found is the one reported, as each later check is skipped once fault is set. On
// success a new Drivetrain replaces the old one, so a rebuild while driving puts the revolutions
// back to idle.
void CarController::rebuild() {
    std::optional<std::string> fault;
    if (wheels.size() != kWheels) {
        fault = "needs four wheels";
    } else {
        for (std::size_t i = 0; i < kWheels && !fault; ++i) {
            if (wheel(i) == nullptr) {
                fault = "a wheel has no WheelCollider";
            }
        }
    }
    if (getComponent<engine::Rigidbody>() == nullptr && !fault) {
        fault = "no Rigidbody";
    }
    if (!fault) {
        fault = drivetrainFault(engine, gearbox);
    }
    if (!fault) {
        const float values[] = {maxBrakeTorque,      frontBrakeShare, handbrakeTorque,   maxSteerAngle,
                                highSpeedSteerAngle, highSpeedKmh,    antiRollStiffness, dragCoefficient,
                                rollingResistance,   reverseBelowKmh, centerOfMass.x,    centerOfMass.y,
                                centerOfMass.z};
        // Finiteness is tested before the ranges because comparisons with NaN are false, so a NaN
        // would slip through them. highSpeedKmh must be above zero since steerLockAt() divides by
        // it.
        if (std::any_of(std::begin(values), std::end(values), [](float v) { return !std::isfinite(v); })) {
            fault = "a setting is not a number";
        } else if (maxBrakeTorque < 0.0f || handbrakeTorque < 0.0f || antiRollStiffness < 0.0f ||
                   dragCoefficient < 0.0f || rollingResistance < 0.0f || frontBrakeShare < 0.0f ||
                   frontBrakeShare > 1.0f || highSpeedKmh <= 0.0f) {
            fault = "a negative torque or share out of range";
        }
    }
    m_parked = fault.has_value();
    if (m_parked) {
        m_drivetrain.reset();
        // The flag stays set, so repeated rebuilds of a faulty car do not flood the log.
        if (!m_warned) {
            m_warned = true;
            engine::Log::warning("CarController '" + gameObject().name() + "': " + *fault + "; parked");
        }
        park();
        return;
    }
    m_drivetrain = std::make_unique<Drivetrain>(engine, gearbox);
    getComponent<engine::Rigidbody>()->setCenterOfMass(centerOfMass);
}

// Walks the actual list rather than kWheels and skips null wheels, because a wrong count or a
// missing collider may be the very reason for parking.
void CarController::park() {
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (engine::WheelCollider* w = wheel(i)) {
            w->setMotorTorque(0.0f);
            w->setBrakeTorque(kParkBrakeTorque);
            w->setSteerAngle(0.0f);
        }
    }
}

// Blends linearly and treats reversing like driving forwards. With the defaults, 65 km/h is half
// of 130, so the lock is 36 + (9 - 36) * 0.5 = 22.5 degrees; above 130 it stays at 9.
float CarController::steerLockAt(float speed) const {
    const float t = std::clamp(std::abs(speed) / highSpeedKmh, 0.0f, 1.0f);
    return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

float CarController::enginePitch() const {
    if (m_drivetrain == nullptr || !m_drivetrain->running()) {
        return minPitch;
    }
    // Halfway between idle and limiter gives 0.8 + 1.4 * 0.5 = 1.5 with the default pitches. The
    // divisor is positive for settings that passed drivetrainFault(), which demands idle below
    // limiter.
    const float t = std::clamp(
        (m_drivetrain->engineRpm() - engine.idleRpm) / (engine.limiterRpm - engine.idleRpm), 0.0f, 1.0f);
    return minPitch + (maxPitch - minPitch) * t;
}

void CarController::applyAntiRoll(engine::Rigidbody& body, std::size_t left, std::size_t right) const {
    engine::WheelCollider* l = wheel(left);
    engine::WheelCollider* r = wheel(right);
    if (!l->isGrounded() || !r->isGrounded()) {
        return;
    }
    // The bar twists by the difference in compression and pushes the compressed side up, the other down,
    // which resists roll without stiffening the springs for bumps under both wheels.
    const float force = (l->compression() - r->compression()) * antiRollStiffness;
    // The two forces are equal and opposite along the body's own up axis, so they add roll torque
    // but no net lift. With the default stiffness, 0.02 m more compression on the left gives 180 N
    // up there and 180 N down on the right.
    const engine::Vector3 up = body.transform().up();
    body.addForceAtPosition(up * force, l->transform().position());
    body.addForceAtPosition(up * -force, r->transform().position());
}

void CarController::fixedUpdate() {
    // Covers a physics step that comes before any rebuild. A parked car is not checked again here;
    // it stays parked until rebuild() is called.
    if (m_drivetrain == nullptr && !m_parked) {
        rebuild();
    }
    if (m_parked) {
        park();
        return;
    }
    auto* body = getComponent<engine::Rigidbody>();
    if (body == nullptr) {
        return;
    }
    const float dt = engine::Time::fixedDeltaTime();
    AIVehicle* ai = getComponent<AIVehicle>();
    const VehicleStatus status = ai != nullptr ? ai->status : VehicleStatus::EmptyOff;
    const VehicleInputs in = inputsForStatus(status, ai != nullptr ? ai->inputs : VehicleInputs{});
    m_applied = in;
    Drivetrain& drive = *m_drivetrain;
    drive.setRunning(engineRunsFor(status));

    const engine::Vector3 velocity = body->velocity();
    // Only the part of the velocity along the car's nose counts, so a sideways slide reads near
    // zero and reversing reads negative.
    m_speedKmh = engine::Vector3::dot(velocity, transform().forward()) * kMpsToKmh;

    // In the player's hands an automatic box reverses on the brake held at a standstill, and the brake
    // pedal then drives backwards while the throttle brakes; traffic drivers hold the brake to stand.
    float throttle = in.throttle;
    float brake = in.brake;
    if (gearbox.automatic) {
        const bool standing = std::abs(m_speedKmh) < reverseBelowKmh;
        // The gap between 0.1 and 0.05 means that pressing both pedals changes nothing. Shifting
        // comes before the swap below, so the pedals are read for the gear just chosen.
        if (drive.currentGear() > 0 && status == VehicleStatus::Player && standing && brake > 0.1f &&
            throttle < 0.05f) {
            drive.shiftTo(0);
        } else if (drive.currentGear() == 0 && standing && throttle > 0.1f && brake < 0.05f) {
            drive.shiftTo(1);
        }
        // Drivetrain::step() has a negative ratio in gear 0, so the swapped brake pedal, passed as
        // throttle, yields backward torque. m_applied was stored earlier and keeps the pedals
        // unswapped.
        if (drive.currentGear() == 0) {
            std::swap(throttle, brake);
        }
    }

    // Same order as wheels: the front pair, then the rear. All differs from both Rear and Front,
    // so it drives four; the count is never zero, which the divisions below need.
    const std::array<bool, kWheels> driven = {driveAxle != DriveAxle::Rear, driveAxle != DriveAxle::Rear,
                                              driveAxle != DriveAxle::Front, driveAxle != DriveAxle::Front};
    float wheelRpm = 0.0f;
    int drivenCount = 0;
    for (std::size_t i = 0; i < kWheels; ++i) {
        if (driven[i]) {
            wheelRpm += wheel(i)->rpm();
            ++drivenCount;
        }
    }
    wheelRpm /= static_cast<float>(drivenCount);
    const DriveOutput out = drive.step(throttle, wheelRpm, dt);
    // An open differential splits the torque evenly between the driven wheels.
    const float perWheel = out.wheelTorque / static_cast<float>(drivenCount);

    m_steerAngle = in.steer * steerLockAt(m_speedKmh);
    for (std::size_t i = 0; i < kWheels; ++i) {
        engine::WheelCollider* w = wheel(i);
        const bool front = i < 2;
        w->setMotorTorque(driven[i] ? perWheel : 0.0f);
        const float share = front ? frontBrakeShare : 1.0f - frontBrakeShare;
        // The factor 2 makes maxBrakeTorque the mean over both axles. At full brake with the
        // defaults each front wheel gets 1250 * 2 * 0.62 = 1550 and each rear wheel 950.
        float brakeTorque = brake * maxBrakeTorque * 2.0f * share;
        if (!front && in.handbrake) {
            brakeTorque += handbrakeTorque;
        }
        w->setBrakeTorque(brakeTorque);
        w->setSteerAngle(front ? m_steerAngle : 0.0f);
    }
    applyAntiRoll(*body, 0, 1);
    applyAntiRoll(*body, 2, 3);
    const float speed = velocity.magnitude();
    // Keeps the division by speed below away from zero.
    if (speed > 0.01f) {
        // Air drag grows with the square of speed; rolling resistance is steady once the car moves.
        const float rolling = rollingResistance * body->mass() * 9.81f * std::min(1.0f, speed);
        // Multiplying by velocity supplies one factor of speed, so drag comes out as coefficient *
        // speed², 176 N at 20 m/s by default, and rolling / speed leaves a plain rolling force.
        // Its min(1, speed) fades it out below 1 m/s, so it does not jolt a nearly still car.
        body->addForce(velocity * (-(dragCoefficient * speed + rolling / speed)));
    }

    if (ai != nullptr) {
        ai->telemetry.gear = drive.currentGear();
        ai->telemetry.speedKmh = m_speedKmh;
        ai->telemetry.automatic = drive.automatic();
        ai->telemetry.neutral = drive.neutral();
        ai->telemetry.engineRpm = drive.engineRpm();
        ai->telemetry.shiftPower = drive.shiftPower();
    }
}

void CarController::lateUpdate() {
    // Stops at the shorter list, since drawn wheels are optional and may be fewer than the
    // colliders.
    for (std::size_t i = 0; i < wheelMeshes.size() && i < wheels.size(); ++i) {
        engine::WheelCollider* w = wheel(i);
        engine::GameObject* mesh = wheelMeshes[i].get();
        if (w == nullptr || mesh == nullptr) {
            continue;
        }
        engine::Vector3 position;
        engine::Quaternion rotation;
        w->getWorldPose(position, rotation);
        mesh->transform().setPosition(position);
        mesh->transform().setRotation(rotation);
    }
    if (engine::GameObject* sound = engineSound.get()) {
        if (auto* source = sound->getComponent<engine::AudioSource>()) {
            source->setPitch(enginePitch());
        }
    }
}

} // namespace kit
