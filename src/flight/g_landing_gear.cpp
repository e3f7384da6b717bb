/*
 * Runs one aircraft wheel: it turns the aircraft's speed, crash state and brake and throttle
 * outputs into brake torque, tyre grip and motor torque on a platform wheel collider, then poses
 * the visible parts from that collider. Settings and node paths pass through fields(), start()
 * resolves them into live references and captures the base friction and rest position, and
 * fixedUpdate() works from those each physics step. start() has to run first, because without a
 * resolved wheel the step does nothing. The smoothed brake torque is the state carried from one
 * step to the next.
 */
#include "flight/g_landing_gear.hpp"

#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"

#include <cmath>
#include <numbers>

namespace kex {

namespace {

// Nests the five curve values under one record name. The curve is captured by reference, so a
// visitor that writes changes the caller's member directly.
void visitCurve(engine::FieldVisitor& v, std::string_view name, engine::WheelFrictionCurve& c) {
    v.record(name, [&c](engine::FieldVisitor& m) {
        m.field("extremumSlip", c.extremumSlip);
        m.field("extremumValue", c.extremumValue);
        m.field("asymptoteSlip", c.asymptoteSlip);
        m.field("asymptoteValue", c.asymptoteValue);
        m.field("stiffness", c.stiffness);
    });
}

} // namespace

void GLandingGear::fields(engine::FieldVisitor& v) {
    v.field("brakeForce_filtered", brakeForce_filtered);
    v.field("brakeForce_unfiltered", brakeForce_unfiltered);
    v.field("brakeForce_filter", brakeForce_filter);
    v.field("brakeForce", brakeForce);
    v.field("brakeForceHighSpeed", brakeForceHighSpeed);
    v.field("brakeForceHighSpeedThreshold", brakeForceHighSpeedThreshold);
    v.field("brakeForceHighSpeedExponent", brakeForceHighSpeedExponent);
    v.field("enabledParkAutoBrake", enabledParkAutoBrake);
    v.field("parkAutoBrakeSpeedThreshold", parkAutoBrakeSpeedThreshold);
    v.field("parkAutoBrakeSpeedThresholdForce", parkAutoBrakeSpeedThresholdForce);
    v.field("parkAutoBrakeForce", parkAutoBrakeForce);
    v.field("brakeResidualForce", brakeResidualForce);
    v.field("brakeBrokenForce", brakeBrokenForce);
    v.field("frictionExponentBaseCoefficient", frictionExponentBaseCoefficient);
    v.field("frictionExponentDivisorCoefficient", frictionExponentDivisorCoefficient);
    v.field("forwardFrictionExtremumValue", forwardFrictionExtremumValue);
    v.field("forwardFrictionAsymptoteValue", forwardFrictionAsymptoteValue);
    v.field("sidewaysFrictionExtremumValue", sidewaysFrictionExtremumValue);
    v.field("sidewaysFrictionAsymptoteValue", sidewaysFrictionAsymptoteValue);
    visitCurve(v, "forwardFriction", forwardFriction);
    visitCurve(v, "sidewaysFriction", sidewaysFriction);
    // The name table is listed in enumerator order, 0 to 3, so a new axis needs its name at the
    // matching position.
    v.enumeration("visibleWheelRotatingAxis", visibleWheelRotatingAxis, kLandingGearRotatingAxisNames);
    v.field("visibleWheelRotatingRpmMultiplier", visibleWheelRotatingRpmMultiplier);
    v.field("enableTorque", enableTorque);
    v.field("torqueUsePivot", torqueUsePivot);
    v.field("torqueUsePivotMultiplier", torqueUsePivotMultiplier);
    v.field("visibleWheelInitialPositionRelative", visibleWheelInitialPositionRelative);
    // These four settings bind to the NodeReference members, not to the live references that share
    // their names; start() makes the conversion.
    v.field("gAircraft", gAircraftNode);
    v.field("wheelcollider", wheelcolliderNode);
    v.field("visibleWheelRotating", visibleWheelRotatingNode);
    v.field("visibleWheelSuspension", visibleWheelSuspensionNode);
}

// Overwrites gAircraft even when the search fails, so a false result also leaves the reference
// empty.
bool GLandingGear::FindGAircraft(const engine::GameObject* obj, int maxdeep) {
    GAircraft* found = GAircraft::findGAircraft(obj, maxdeep);
    gAircraft = found;
    return found != nullptr;
}

void GLandingGear::start() {
    // A reference the file named wins; without one the gear finds its aircraft above and its wheel on
    // its own node.
    if (engine::GameObject* named = gAircraftNode.get()) {
        gAircraft = named->getComponent<GAircraft>();
    }
    // Also reached when the named node carries no GAircraft, so a wrong path falls back to the
    // search through up to 29 levels of parents.
    if (!gAircraft && !FindGAircraft(&gameObject(), 29)) {
        gAircraft.reset();
    }
    if (engine::GameObject* named = wheelcolliderNode.get()) {
        wheelcollider = named->getComponent<engine::WheelCollider>();
    }
    if (!wheelcollider) {
        wheelcollider = gameObject().getComponent<engine::WheelCollider>();
    }
    // For the two visible parts a reference already set is kept, and the named node is consulted
    // only when it is empty.
    if (!visibleWheelRotating) {
        if (engine::GameObject* named = visibleWheelRotatingNode.get()) {
            visibleWheelRotating = &named->transform();
        }
    }
    if (!visibleWheelSuspension) {
        if (engine::GameObject* named = visibleWheelSuspensionNode.get()) {
            visibleWheelSuspension = &named->transform();
        }
    }
    // The wheel's own curves replace whatever fields() loaded. The four saved values are the
    // unscaled base that fixedUpdate() multiplies by grip; the slip points and stiffness are
    // passed back unchanged.
    if (engine::WheelCollider* wheel = wheelcollider.get()) {
        forwardFriction = wheel->forwardFriction();
        forwardFrictionExtremumValue = forwardFriction.extremumValue;
        forwardFrictionAsymptoteValue = forwardFriction.asymptoteValue;
        sidewaysFriction = wheel->sidewaysFriction();
        sidewaysFrictionExtremumValue = sidewaysFriction.extremumValue;
        sidewaysFrictionAsymptoteValue = sidewaysFriction.asymptoteValue;
    }
    // Remembers the rest position in the parent's space; its x and z are put back each step so the
    // part slides only along y.
    if (engine::Transform* suspension = visibleWheelSuspension.get()) {
        visibleWheelInitialPositionRelative = suspension->localPosition();
    }
}

void GLandingGear::fixedUpdate() {
    engine::WheelCollider* wheel = wheelcollider.get();
    if (wheel == nullptr) {
        return;
    }
    // Without an aircraft, brakes, grip and torque are left alone, but the visible parts below
    // still follow the wheel.
    if (const GAircraft* aircraft = gAircraft.get()) {
        const float speed = aircraft->speed;
        const bool parkingSpeed = speed < parkAutoBrakeSpeedThreshold;
        // Brake torque: locked once crashed, the parking brake while nearly still, else the pilot's brakes.
        float raw = brakeResidualForce;
        // The order of the tests sets priority. At 1.5 m/s with full brakes and the defaults, the
        // parking brake wins and gives 25; with parkAutoBrakeSpeedThresholdForce off, the pilot's
        // brakes give 1000. Brake output within 0.1 of zero counts as released, leaving the
        // parking or residual value.
        if (aircraft->isCrashed) {
            raw = std::fabs(brakeBrokenForce);
        } else if (parkAutoBrakeSpeedThresholdForce && enabledParkAutoBrake && parkingSpeed) {
            raw = std::fabs(parkAutoBrakeForce);
        } else if (std::fabs(aircraft->inputBrakes_output) > 0.1f) {
            const float full =
                speed > brakeForceHighSpeedThreshold
                    ? std::fabs(brakeForceHighSpeed * std::pow(speed, brakeForceHighSpeedExponent))
                    : std::fabs(brakeForce);
            raw = aircraft->inputBrakes_output * full;
        } else if (enabledParkAutoBrake && parkingSpeed) {
            raw = std::fabs(parkAutoBrakeForce);
        }
        brakeForce_unfiltered = raw;
        // Exponential smoothing: with a filter of 0.25, a raw 1000 starting from 0 gives 250, then
        // 437.5. A filter of 1 follows at once and 0 never changes. The crash torque ramps up the
        // same way.
        brakeForce_filtered = brakeForce_filter * raw + (1.0f - brakeForce_filter) * brakeForce_filtered;
        wheel->setBrakeTorque(brakeForce_filtered);

        // Grip falls with speed (halving every 30 m/s with the defaults); a crashed aircraft slides.
        const float b = aircraft->isCrashed ? -10.0f : -speed;
        // With base 2 and divisor 30, 60 m/s gives 2^-2 = 0.25 of the base grip. A crashed
        // aircraft uses a fixed 2^(-1/3), about 0.79, whatever its speed.
        const float grip = std::pow(frictionExponentBaseCoefficient, b / frictionExponentDivisorCoefficient);
        // Scales from the saved base values, not from the last step's curve; otherwise the
        // reduction would compound every step.
        forwardFriction.extremumValue = forwardFrictionExtremumValue * grip;
        forwardFriction.asymptoteValue = forwardFrictionAsymptoteValue * grip;
        sidewaysFriction.extremumValue = sidewaysFrictionExtremumValue * grip;
        sidewaysFriction.asymptoteValue = sidewaysFrictionAsymptoteValue * grip;
        wheel->setForwardFriction(forwardFriction);
        wheel->setSidewaysFriction(sidewaysFriction);

        if (enableTorque) {
            const float drive = torqueUsePivot == "throttle" ? aircraft->inputThrottle_output
                                                             : GPivot::getAnyPivot(torqueUsePivot);
            wheel->setMotorTorque(drive * torqueUsePivotMultiplier);
        }
    }

    // The visible suspension follows the ground contact, along its own local y only.
    if (engine::Transform* suspension = visibleWheelSuspension.get()) {
        const engine::Transform& self = transform();
        if (wheel->getGroundHit(hit)) {
            hitPosition = hit.point;
        } else {
            // With no contact the part hangs at full suspension travel: for a travel of 0.3 and a
            // radius of 0.4, 0.7 below the wheel's centre along this node's down direction.
            hitPosition = self.transformPoint(wheel->center()) -
                          self.up() * (wheel->suspensionDistance() + wheel->radius());
        }
        // Setting the world position first lets the transform convert the contact point into the
        // parent's space; only the resulting local y is then kept.
        suspension->setPosition(hitPosition);
        const engine::Vector3 local = suspension->localPosition();
        suspension->setLocalPosition(
            {visibleWheelInitialPositionRelative.x, local.y, visibleWheelInitialPositionRelative.z});
    }

    // The visible wheel turns by the wheel's revolutions.
    if (engine::Transform* visible = visibleWheelRotating.get()) {
        const float degrees = wheel->rpm() / 60.0f / std::numbers::pi_v<float> * 0.25f;
        // The turn adds to the current rotation about the part's own axis; `none` leaves it still.
        switch (visibleWheelRotatingAxis) {
        case GLandingGearRotatingAxis::right:
            visible->rotate(engine::Vector3::right(), degrees, engine::Space::Self);
            break;
        case GLandingGearRotatingAxis::up:
            visible->rotate(engine::Vector3::up(), degrees, engine::Space::Self);
            break;
        case GLandingGearRotatingAxis::forward:
            visible->rotate(engine::Vector3::forward(), degrees, engine::Space::Self);
            break;
        default:
            break;
        }
    }
}

} // namespace kex
