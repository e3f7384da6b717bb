#pragma once

#include "kits/vehicles/drivetrain.hpp"
#include "kits/vehicles/vehicle_inputs.hpp"

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"

#include <memory>

namespace engine {
class Rigidbody;
class WheelCollider;
} // namespace engine

namespace kit {

/// A motorbike on two wheels: the car's drivetrain on the rear wheel, brakes on both, steering whose
/// lock narrows with speed, and arcade balance: a torque about the long axis holds the lean that speed
/// and turn call for (upright at rest), so the bike never falls by itself. The rider leans with it.
/// Reads its AIVehicle's status and inputs like the car; settings that cannot drive park it upright
/// with one warning.
class BikeController : public engine::Behaviour {
    ENGINE_COMPONENT(BikeController)
  public:
    engine::NodeReference frontWheel; ///< objects with a WheelCollider
    engine::NodeReference rearWheel;
    engine::NodeReference frontWheelMesh;
    engine::NodeReference rearWheelMesh;
    /// Leans with the bike by riderLean of its lean (optional).
    engine::NodeReference rider;
    EngineSettings engine{850.0f, 6500.0f, 10000.0f, 60.0f, 0.6f, 0.7f, 12.0f};
    GearboxSettings gearbox{
        {2.8f, 1.9f, 1.45f, 1.18f, 1.0f}, 2.5f, 4.2f, 0.9f, true, 9000.0f, 4500.0f, 0.15f};
    float maxBrakeTorque{700.0f};    ///< N·m per wheel at full brake
    float maxSteerAngle{30.0f};      ///< degrees at a standstill
    float highSpeedSteerAngle{6.0f}; ///< degrees from highSpeedKmh on
    float highSpeedKmh{100.0f};
    float maxLean{45.0f};           ///< degrees
    float balanceStiffness{150.0f}; ///< 1/s²: how hard the balance pulls towards the wanted lean
    float balanceDamping{26.0f};    ///< 1/s: how it damps roll speed
    float riderLean{0.5f};          ///< share of the bike's lean the rider adds
    engine::Vector3 centerOfMass{0.0f, -0.2f, 0.0f};
    float dragCoefficient{0.3f}; ///< N per (m/s)²

    BikeController();
    ~BikeController() override;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    void rebuild();
    [[nodiscard]] bool parked() const { return m_parked; }
    [[nodiscard]] float speedKmh() const { return m_speedKmh; }
    /// Degrees, positive leaning right.
    [[nodiscard]] float lean() const;
    /// The lean the balance holds at a speed and steer angle, degrees.
    [[nodiscard]] static float wantedLean(float speedMps, float steerDeg, float wheelbase, float maxLean);
    [[nodiscard]] const Drivetrain* drivetrain() const { return m_drivetrain.get(); }

  private:
    [[nodiscard]] engine::WheelCollider* wheel(const engine::NodeReference& ref) const;
    void park();
    void balance(engine::Rigidbody& body, float steerDeg) const;

    std::unique_ptr<Drivetrain> m_drivetrain;
    bool m_parked{false};
    bool m_warned{false};
    float m_speedKmh{0.0f};
    float m_steerAngle{0.0f};
};

} // namespace kit
