#pragma once

#include "kits/vehicles/drivetrain.hpp"
#include "kits/vehicles/vehicle_inputs.hpp"

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"

#include <memory>
#include <vector>

namespace engine {
class Rigidbody;
class WheelCollider;
} // namespace engine

namespace kit {

class AIVehicle;

/// A car on four wheels: engine, gearbox and open differential on the driven axle, brakes, a rear
/// handbrake, steering whose lock narrows with speed, anti-roll bars, a low centre of mass and air drag.
/// Each physics step it reads its AIVehicle's status and inputs (none: parked), drives the wheel
/// colliders and reports back; wheel meshes follow the wheels' poses and the engine sound's pitch follows
/// the revolutions. Settings that cannot drive (no wheels, a gear ratio 0, a negative torque, a NaN) park
/// the car with one warning.
class CarController : public engine::Behaviour {
    ENGINE_COMPONENT(CarController)
  public:
    /// Which wheels the engine drives.
    enum class DriveAxle : int { Front = 0, Rear = 1, All = 2 };

    /// Wheel objects carrying a WheelCollider: front left, front right, rear left, rear right.
    std::vector<engine::NodeReference> wheels;
    /// Drawn wheels in the same order (optional).
    std::vector<engine::NodeReference> wheelMeshes;
    EngineSettings engine;
    GearboxSettings gearbox;
    DriveAxle driveAxle{DriveAxle::Rear}; ///< the load moves back under power: rear wheels launch best
    float maxBrakeTorque{1250.0f};        ///< N·m per wheel at full brake: short of locking a loaded tyre
    float frontBrakeShare{0.62f};         ///< of the braking, on the front axle
    float handbrakeTorque{4000.0f};       ///< N·m on each rear wheel
    float maxSteerAngle{36.0f};           ///< degrees of lock at a standstill
    float highSpeedSteerAngle{9.0f};      ///< degrees of lock from highSpeedKmh on
    float highSpeedKmh{130.0f};
    float antiRollStiffness{9000.0f}; ///< N per metre of difference in compression across an axle
    engine::Vector3 centerOfMass{0.0f, -0.35f, 0.05f}; ///< local, m: low, keeps the car on its wheels
    float dragCoefficient{0.44f};                      ///< N per (m/s)²: ½·ρ·Cd·A
    float rollingResistance{0.015f};                   ///< of the weight, against the motion
    float reverseBelowKmh{2.0f};                       ///< holding the brake below this engages reverse
    /// Engine sound (an AudioSource, optional): pitch from minPitch at idle to maxPitch at the limiter.
    engine::NodeReference engineSound;
    float minPitch{0.8f};
    float maxPitch{2.2f};
    /// Door sounds for getting in and out (AudioSources, optional; played by vehicle entry).
    engine::NodeReference openDoorSound;
    engine::NodeReference closeDoorSound;

    CarController();
    ~CarController() override;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    /// Checks the settings again and builds the drivetrain (tests and tools that change settings in code).
    void rebuild();
    /// Parked because the settings cannot drive.
    [[nodiscard]] bool parked() const { return m_parked; }
    [[nodiscard]] const Drivetrain* drivetrain() const { return m_drivetrain.get(); }
    /// Forward speed, km/h (negative backwards).
    [[nodiscard]] float speedKmh() const { return m_speedKmh; }
    /// Steer angle of the front wheels in the last step, degrees.
    [[nodiscard]] float steerAngle() const { return m_steerAngle; }
    /// Lock at a speed, degrees.
    [[nodiscard]] float steerLockAt(float speedKmh) const;
    /// The inputs used in the last step.
    [[nodiscard]] const VehicleInputs& appliedInputs() const { return m_applied; }
    /// Pitch the engine sound gets at the current revolutions.
    [[nodiscard]] float enginePitch() const;

  private:
    [[nodiscard]] engine::WheelCollider* wheel(std::size_t i) const;
    void park();
    void applyAntiRoll(engine::Rigidbody& body, std::size_t left, std::size_t right) const;

    std::unique_ptr<Drivetrain> m_drivetrain;
    bool m_parked{false};
    bool m_warned{false};
    float m_speedKmh{0.0f};
    float m_steerAngle{0.0f};
    VehicleInputs m_applied;
};

} // namespace kit
