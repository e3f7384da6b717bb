#pragma once

// A saloon built in code for the vehicle tests and benchmarks: a 1400 kg box body on four wheels with
// a CarController and an AIVehicle, standing on a ground plane.

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/car_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/transform.hpp"

#include <array>
#include <string>

namespace kex::test {

struct CarRig {
    engine::GameObject* root{nullptr};
    engine::Rigidbody* body{nullptr};
    kit::CarController* controller{nullptr};
    kit::AIVehicle* ai{nullptr};
    std::array<engine::WheelCollider*, 4> wheels{};

    /// A saloon at a position, facing a yaw (degrees), its driver status given.
    static CarRig build(const std::string& name = "saloon", const engine::Vector3& at = {0, 0.9f, 0},
                        float yawDeg = 0.0f, kit::VehicleStatus status = kit::VehicleStatus::Player) {
        engine::GameObject& go = engine::GameObject::create(name);
        go.transform().setPosition(at);
        go.transform().setRotation(engine::Quaternion::euler(0, yawDeg, 0));
        return assemble(go, status);
    }

    /// Makes an existing object (a template's root) the saloon.
    static CarRig assemble(engine::GameObject& go, kit::VehicleStatus status = kit::VehicleStatus::AI) {
        CarRig car;
        const std::string name = go.name();
        go.addComponent<engine::BoxCollider>().setSize({1.8f, 0.6f, 4.6f});
        car.body = &go.addComponent<engine::Rigidbody>();
        car.body->setMass(1400.0f);
        car.root = &go;
        car.ai = &go.addComponent<kit::AIVehicle>();
        car.ai->status = status;
        car.controller = &go.addComponent<kit::CarController>();
        const engine::Vector3 corners[4] = {
            {-0.78f, -0.3f, 1.35f}, {0.78f, -0.3f, 1.35f}, {-0.78f, -0.3f, -1.35f}, {0.78f, -0.3f, -1.35f}};
        for (std::size_t i = 0; i < 4; ++i) {
            engine::GameObject& w = engine::GameObject::create(name + "_wheel" + std::to_string(i));
            w.transform().setParent(&go.transform(), false);
            w.transform().setLocalPosition(corners[i]);
            auto& wheel = w.addComponent<engine::WheelCollider>();
            wheel.setRadius(0.33f);
            wheel.setMass(20.0f);
            wheel.setSuspensionSpring({45000.0f, 4500.0f, 0.5f});
            wheel.setForwardFriction({0.2f, 1.1f, 0.8f, 0.8f, 1.0f});
            wheel.setSidewaysFriction({0.15f, 1.0f, 0.5f, 0.8f, 1.0f});
            car.wheels[i] = &wheel;
            car.controller->wheels.emplace_back().set(&w);
        }
        return car;
    }

    [[nodiscard]] float speedKmh() const { return controller->speedKmh(); }
    void drive(float throttle, float brake, float steer, bool handbrake = false) const {
        ai->inputs = {throttle, brake, steer, handbrake};
    }
    /// Degrees the body leans about its long axis.
    [[nodiscard]] float rollDeg() const {
        const engine::Vector3 up = root->transform().up();
        const engine::Vector3 fwd = root->transform().forward();
        const engine::Vector3 side = engine::Vector3::cross(engine::Vector3::up(), fwd).normalized();
        return std::asin(std::clamp(engine::Vector3::dot(up, side), -1.0f, 1.0f)) * 57.29578f;
    }
};

} // namespace kex::test
