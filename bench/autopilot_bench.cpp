// One autopilot controller step per mode, with no status text to compose (no camera text element) and
// the pointer modes' log line off, as a scene flies it each physics step.

#include "flight/autopilot.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_AutopilotStep(benchmark::State& state) {
    kex::resetFlightStatics();
    kex::registerFlightComponents();
    engine::Runtime runtime;
    engine::GameObject& plane = engine::GameObject::create("plane");
    auto& body = plane.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setVelocity({3, 4, 60});
    auto& aircraft = plane.addComponent<kex::GAircraft>();
    aircraft.setEnabled(false);
    aircraft.globalDebugNodes = false;
    plane.transform().setPositionAndRotation({10, 300, -20}, engine::Quaternion::euler(5, 40, 350));
    engine::GameObject& target = engine::GameObject::create("target");
    target.transform().setPosition({3000, 400, 100});
    auto& controller = plane.addComponent<kex::GAircraftController>();
    controller.setEnabled(false);
    controller.start();
    controller.target.set(&target);
    controller.type = static_cast<kex::GAircraftController::TAircraftControllerType>(state.range(0));
    // The named values exist before the loop, as after a scene's first step.
    controller.step({});
    const kex::GAircraftController::Pointer pointer{{900, 500}, {1280, 720}, true};
    for (auto _ : state) {
        controller.step(pointer);
        benchmark::DoNotOptimize(controller.auto_ailerons_filtered);
    }
    state.SetLabel(
        std::string(kex::GAircraftController::kTypeNames[static_cast<std::size_t>(state.range(0))]));
    kex::resetFlightStatics();
}
BENCHMARK(BM_AutopilotStep)->DenseRange(0, 9);

} // namespace
