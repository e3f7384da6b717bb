// Cost of a 50 Hz tick of AI traffic: saloons on their wheels with the car controller and the AI driver
// following a ring of waypoints, and the same cars with controller and driver switched off (the wheels
// and bodies alone), so the share of the controller and the AI can be read off; and what building one
// traffic car from its model costs the spawner.

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/car_rig.hpp"
#include "vehicles/vehicle_templates.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

/// n saloons spread round a one-way ring big enough for them all, 12 m apart at least.
void buildTown(int n, bool driven) {
    GameObject::create("ground").addComponent<PlaneCollider>();
    auto& net = GameObject::create("network").addComponent<kit::TrafficNetwork>();
    const float radius = std::max(80.0f, 14.0f * static_cast<float>(n) / (2.0f * 3.14159265f));
    const int points = static_cast<int>(2.0f * 3.14159265f * radius / 5.0f);
    for (int i = 0; i < points; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
        kit::TrafficWaypoint w;
        w.position = {radius * std::cos(a), 0, radius * std::sin(a)};
        w.links = {(i + 1) % points};
        net.graph.points.push_back(w);
    }
    for (int c = 0; c < n; ++c) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(c) / static_cast<float>(n);
        // Facing along the ring (anticlockwise seen from above: +a direction).
        const float yaw = -a * 57.29578f;
        kex::test::CarRig car = kex::test::CarRig::build("car" + std::to_string(c),
                                                         {radius * std::cos(a), 0.9f, radius * std::sin(a)},
                                                         yaw, kit::VehicleStatus::AI);
        auto& driver = car.root->addComponent<kit::TrafficDriver>();
        if (!driven) {
            driver.setEnabled(false);
            car.controller->setEnabled(false);
        }
    }
}

void runTraffic(benchmark::State& state, bool driven) {
    Runtime runtime;
    buildTown(static_cast<int>(state.range(0)), driven);
    runtime.runFrames(100, kStep); // settled and rolling
    for (auto _ : state) {
        runtime.step(kStep);
    }
    state.counters["cars"] = static_cast<double>(state.range(0));
}

void BM_AITrafficTick(benchmark::State& state) {
    runTraffic(state, true);
}
void BM_WheelsOnlyTick(benchmark::State& state) {
    runTraffic(state, false);
}

/// One motorbike ridden at full throttle with a gentle weave: drivetrain, balance and two wheels.
void BM_BikeTick(benchmark::State& state) {
    Runtime runtime;
    GameObject::create("ground").addComponent<PlaneCollider>();
    GameObject& bike = GameObject::create("bike");
    bike.transform().setPosition({0, 0.8f, 0});
    kex::assembleVehicleInCode("bike", bike);
    auto* ai = bike.getComponent<kit::AIVehicle>();
    ai->status = kit::VehicleStatus::Player;
    ai->inputs = {1.0f, 0.0f, 0.1f, false};
    runtime.runFrames(100, kStep);
    for (auto _ : state) {
        runtime.step(kStep);
    }
}

/// What the spawner pays for one traffic car: the saloon built from its model file (read, parsed, every
/// part and component made, references found); removing it again is not timed.
void BM_SaloonFromModel(benchmark::State& state) {
    Runtime runtime;
    kex::registerGameComponents();
    for (auto _ : state) {
        GameObject* car = nullptr;
        {
            ConstructionScope scope;
            car = &GameObject::create("saloon");
            if (!kex::assembleVehicle("saloon", *car)) {
                state.SkipWithError("the saloon model is missing or broken");
                return;
            }
        }
        state.PauseTiming();
        Object::destroyImmediate(*car);
        runtime.step(kStep);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SaloonFromModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BikeTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AITrafficTick)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelsOnlyTick)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
