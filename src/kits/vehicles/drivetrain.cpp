#include "kits/vehicles/drivetrain.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
/// Share of the band between the shift points at which a closed throttle shifts up.
constexpr float kEarliestUpShift = 0.6f;
} // namespace

std::optional<std::string> drivetrainFault(const EngineSettings& e, const GearboxSettings& g) {
    const float values[] = {e.idleRpm,
                            e.peakRpm,
                            e.limiterRpm,
                            e.peakTorque,
                            e.idleTorqueFraction,
                            e.limiterTorqueFraction,
                            e.engineBrakeTorque,
                            g.reverseRatio,
                            g.finalDrive,
                            g.efficiency,
                            g.shiftUpRpm,
                            g.shiftDownRpm,
                            g.neutralSeconds};
    for (float v : values) {
        if (!std::isfinite(v)) {
            return "a setting is not a number";
        }
    }
    if (g.forwardRatios.empty()) {
        return "no forward gears";
    }
    for (float r : g.forwardRatios) {
        if (!std::isfinite(r) || r <= 0.0f) {
            return "a gear ratio is 0 or below";
        }
    }
    if (g.reverseRatio <= 0.0f || g.finalDrive <= 0.0f) {
        return "a gear ratio is 0 or below";
    }
    if (e.peakTorque < 0.0f || e.idleTorqueFraction < 0.0f || e.limiterTorqueFraction < 0.0f ||
        e.engineBrakeTorque < 0.0f || g.efficiency <= 0.0f || g.neutralSeconds < 0.0f) {
        return "a negative torque or time";
    }
    if (!(e.idleRpm > 0.0f && e.idleRpm < e.peakRpm && e.peakRpm < e.limiterRpm)) {
        return "engine revolutions out of order";
    }
    if (!(g.shiftDownRpm < g.shiftUpRpm)) {
        return "shift points out of order";
    }
    return std::nullopt;
}

float engineTorqueAt(const EngineSettings& e, float rpm) {
    if (rpm > e.limiterRpm) {
        return 0.0f;
    }
    const float idle = e.peakTorque * e.idleTorqueFraction;
    const float top = e.peakTorque * e.limiterTorqueFraction;
    if (rpm <= e.idleRpm) {
        return idle;
    }
    if (rpm <= e.peakRpm) {
        return idle + (e.peakTorque - idle) * (rpm - e.idleRpm) / (e.peakRpm - e.idleRpm);
    }
    return e.peakTorque + (top - e.peakTorque) * (rpm - e.peakRpm) / (e.limiterRpm - e.peakRpm);
}

Drivetrain::Drivetrain(const EngineSettings& engine, const GearboxSettings& gearbox)
    : m_engine(engine), m_gearbox(gearbox), m_rpm(engine.idleRpm) {}

float Drivetrain::ratio(int gear) const {
    if (gear == 0) {
        return -m_gearbox.reverseRatio;
    }
    return m_gearbox.forwardRatios[static_cast<std::size_t>(gear - 1)];
}

void Drivetrain::shiftTo(int gear) {
    if (gear < 0 || gear > forwardGears() || gear == m_gear) {
        return;
    }
    m_gear = gear;
    m_neutralLeft = m_gearbox.neutralSeconds;
}

float Drivetrain::shiftPower() const {
    const float span = m_gearbox.shiftUpRpm - m_gearbox.shiftDownRpm;
    return std::clamp((m_rpm - m_gearbox.shiftDownRpm) / span * 100.0f, 0.0f, 100.0f);
}

DriveOutput Drivetrain::step(float throttle, float wheelRpm, float dt) {
    throttle = std::isnan(throttle) ? 0.0f : std::clamp(throttle, 0.0f, 1.0f);
    if (!m_running) {
        m_rpm = 0.0f;
        return {0.0f, 0.0f};
    }
    const float overall = ratio(m_gear) * m_gearbox.finalDrive;
    // Revolutions the wheels would turn the engine at; below idle the clutch slips and the engine idles.
    const float coupled = wheelRpm * overall;
    if (m_neutralLeft > 0.0f) {
        m_neutralLeft -= dt;
    }
    if (m_neutralLeft > 1e-4f) {
        // Free of the wheels the engine settles towards idle, or revs with the throttle.
        const float free = m_engine.idleRpm + throttle * (m_engine.limiterRpm - m_engine.idleRpm) * 0.5f;
        m_rpm += (free - m_rpm) * std::min(1.0f, 5.0f * dt);
        return {0.0f, m_rpm};
    }
    m_neutralLeft = 0.0f;
    m_rpm = std::max(m_engine.idleRpm, coupled);

    if (m_gearbox.automatic && m_gear > 0) {
        // A light foot shifts up early, a heavy one at the upper point; even the earliest shift leaves
        // the next gear above the lower point, so the box does not hunt.
        const float up =
            m_gearbox.shiftDownRpm + (m_gearbox.shiftUpRpm - m_gearbox.shiftDownRpm) *
                                         (kEarliestUpShift + (1.0f - kEarliestUpShift) * throttle);
        if (m_rpm > up && m_gear < forwardGears()) {
            shiftUp();
            return {0.0f, m_rpm};
        }
        if (m_rpm < m_gearbox.shiftDownRpm && m_gear > 1) {
            // Shift down only where the lower gear stays below the upper point.
            const float lower = wheelRpm * ratio(m_gear - 1) * m_gearbox.finalDrive;
            if (lower < up * 0.95f) {
                shiftDown();
                return {0.0f, m_rpm};
            }
        }
    }

    float engineTorque = throttle * engineTorqueAt(m_engine, m_rpm);
    // Engine braking grows with revolutions and only acts once the engine is turned by the wheels.
    if (throttle < 0.05f && coupled > m_engine.idleRpm) {
        engineTorque -= m_engine.engineBrakeTorque * (m_rpm / m_engine.limiterRpm);
    }
    return {engineTorque * overall * m_gearbox.efficiency, m_rpm};
}

} // namespace kit
