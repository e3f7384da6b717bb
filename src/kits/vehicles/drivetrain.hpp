#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kit {

/// The engine's torque curve: full-throttle torque rises linearly from idle to the peak, falls linearly
/// to the limiter and is cut above it. A closed throttle brakes with a torque that grows with revolutions.
struct EngineSettings {
    float idleRpm{850.0f};
    float peakRpm{4200.0f};
    float limiterRpm{6500.0f};
    float peakTorque{250.0f};          ///< N·m at peakRpm
    float idleTorqueFraction{0.6f};    ///< of peakTorque at idleRpm
    float limiterTorqueFraction{0.7f}; ///< of peakTorque at limiterRpm
    float engineBrakeTorque{45.0f};    ///< N·m at limiterRpm with the throttle closed
};

/// Gears and final drive. Forward gears are 1..n; gear 0 is reverse.
struct GearboxSettings {
    std::vector<float> forwardRatios{3.5f, 2.05f, 1.4f, 1.05f, 0.82f};
    float reverseRatio{3.3f};
    float finalDrive{3.7f};
    float efficiency{0.9f}; ///< share of the engine torque that reaches the wheels
    bool automatic{true};
    float shiftUpRpm{5600.0f};
    float shiftDownRpm{2400.0f};
    float neutralSeconds{0.2f}; ///< time in neutral while a shift goes through
};

/// Why settings cannot drive, or nothing when they can (no gears, a ratio 0 or below, a negative torque,
/// a NaN, revolutions out of order).
[[nodiscard]] std::optional<std::string> drivetrainFault(const EngineSettings& engine,
                                                         const GearboxSettings& gearbox);

/// Full-throttle torque at rpm, N·m (0 above the limiter).
[[nodiscard]] float engineTorqueAt(const EngineSettings& engine, float rpm);

/// What the drivetrain does in one step.
struct DriveOutput {
    float wheelTorque{0.0f}; ///< N·m summed over the driven wheels (negative drives backwards)
    float engineRpm{0.0f};
};

/// Engine and gearbox of one vehicle: from throttle and the driven wheels' mean spin to the torque on
/// them. The engine is coupled to the wheels above idle and slips its clutch below.
class Drivetrain {
  public:
    Drivetrain(const EngineSettings& engine, const GearboxSettings& gearbox);

    /// One step: throttle 0..1, driven wheels' mean spin in rpm (positive forwards), seconds.
    DriveOutput step(float throttle, float wheelRpm, float dt);

    /// Current gear: 0 reverse, 1.. forward. During a shift, the gear being engaged.
    [[nodiscard]] int currentGear() const { return m_gear; }
    [[nodiscard]] bool neutral() const { return m_neutralLeft > 0.0f; }
    [[nodiscard]] float engineRpm() const { return m_rpm; }
    /// 0..100: revolutions between the shift-down and shift-up points.
    [[nodiscard]] float shiftPower() const;
    [[nodiscard]] bool automatic() const { return m_gearbox.automatic; }
    [[nodiscard]] int forwardGears() const { return static_cast<int>(m_gearbox.forwardRatios.size()); }

    /// Shifts to gear (0 reverse, 1.. forward) through neutral; out-of-range gears are ignored.
    void shiftTo(int gear);
    void shiftUp() { shiftTo(m_gear + 1); }
    void shiftDown() { shiftTo(m_gear - 1); }
    /// Engine stopped: no torque, revolutions 0.
    void setRunning(bool running) { m_running = running; }
    [[nodiscard]] bool running() const { return m_running; }

  private:
    [[nodiscard]] float ratio(int gear) const;

    EngineSettings m_engine;
    GearboxSettings m_gearbox;
    int m_gear{1};
    float m_neutralLeft{0.0f};
    float m_rpm{0.0f};
    bool m_running{true};
};

} // namespace kit
