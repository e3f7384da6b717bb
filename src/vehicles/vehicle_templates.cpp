#include "vehicles/vehicle_templates.hpp"

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/bike_controller.hpp"
#include "kits/vehicles/car_controller.hpp"

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/transform.hpp"

#include <string>

namespace kex {

namespace {

/// A mid-size front-driven saloon: 1400 kg, 4.6 m long, wheels of 0.33 m on a 2.7 m wheelbase.
void assembleSaloon(engine::GameObject& go) {
    go.setTag("Vehicle");
    go.addComponent<engine::BoxCollider>().setSize({1.8f, 0.6f, 4.6f});
    go.addComponent<engine::Rigidbody>().setMass(1400.0f);
    go.addComponent<kit::AIVehicle>();
    auto& controller = go.addComponent<kit::CarController>();
    const engine::Vector3 corners[4] = {
        {-0.78f, -0.3f, 1.35f}, {0.78f, -0.3f, 1.35f}, {-0.78f, -0.3f, -1.35f}, {0.78f, -0.3f, -1.35f}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::GameObject& w = engine::GameObject::create(names[i]);
        w.transform().setParent(&go.transform(), false);
        w.transform().setLocalPosition(corners[i]);
        auto& wheel = w.addComponent<engine::WheelCollider>();
        wheel.setRadius(0.33f);
        wheel.setMass(20.0f);
        wheel.setSuspensionSpring({45000.0f, 4500.0f, 0.5f});
        wheel.setForwardFriction({0.2f, 1.1f, 0.8f, 0.8f, 1.0f});
        wheel.setSidewaysFriction({0.15f, 1.0f, 0.5f, 0.8f, 1.0f});
        controller.wheels.emplace_back().set(&w);
    }
}

/// A 220 kg motorbike, wheels of 0.3 m 1.4 m apart.
void assembleBike(engine::GameObject& go) {
    go.setTag("Vehicle");
    go.addComponent<engine::BoxCollider>().setSize({0.4f, 0.7f, 1.8f});
    go.addComponent<engine::Rigidbody>().setMass(220.0f);
    go.addComponent<kit::AIVehicle>();
    auto& bike = go.addComponent<kit::BikeController>();
    const float zs[2] = {0.7f, -0.7f};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& w = engine::GameObject::create(i == 0 ? "WheelFront" : "WheelRear");
        w.transform().setParent(&go.transform(), false);
        w.transform().setLocalPosition({0, -0.2f, zs[i]});
        auto& wheel = w.addComponent<engine::WheelCollider>();
        wheel.setRadius(0.3f);
        wheel.setMass(10.0f);
        wheel.setSuspensionSpring({22000.0f, 2200.0f, 0.5f});
        (i == 0 ? bike.frontWheel : bike.rearWheel).set(&w);
    }
}

} // namespace

std::vector<std::string_view> vehicleTemplateNames() {
    return {"saloon", "bike"};
}

bool assembleVehicle(std::string_view name, engine::GameObject& root) {
    if (name == "saloon") {
        assembleSaloon(root);
        return true;
    }
    if (name == "bike") {
        assembleBike(root);
        return true;
    }
    return false;
}

} // namespace kex
