// One physics step's drive and surface work for a busy aircraft: 100 labelled surfaces (the list's limit)
// washed by 4 propellers, and the plain surface-force computation alone. The step runs for every aircraft
// at the physics rate (50 per second), so it should stay in the tens of microseconds.

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/surface_step.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::GameObject;

// The parent is set without keeping the world placement, and the local values follow, so pos and
// scale are relative to the aircraft.
void child(GameObject& parent, const std::string& name, engine::Vector3 pos, engine::Vector3 scale) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.transform().setLocalPosition(pos);
    go.transform().setLocalScale(scale);
}

void BM_DrivesAndSurfacesOfOneStep(benchmark::State& state) {
    engine::Log::setConsoleEnabled(false);
    // Clears shared flight state before and after, so the benchmark neither inherits nor leaves
    // any.
    kex::resetFlightStatics();
    kex::registerFlightComponents();
    engine::Runtime runtime;
    GameObject& root = GameObject::create("bench_aircraft");
    auto& body = root.addComponent<engine::Rigidbody>();
    body.setMass(5000);
    for (int i = 0; i < 100; ++i) {
        // A grid of 25 columns and 4 rows: part 30 lands at x = -7, z = -1. Every third name asks
        // for laminar flow, the others for a naca shape.
        const float x = static_cast<float>(i % 25 - 12);
        const float z = static_cast<float>(i / 25) - 2.0f;
        child(root, "s" + std::to_string(i) + (i % 3 == 0 ? "_surface_laminarflow_" : "_surface_shape:naca_"),
              {x, 0, z}, {1, 0.1f, 1.2f});
    }
    for (int i = 0; i < 4; ++i) {
        child(root, "p" + std::to_string(i) + "_drive_type:propeller_rpms:2700_",
              {static_cast<float>(i) * 4 - 6, 0, 3}, {1, 1, 1});
    }
    auto& a = root.addComponent<kex::GAircraft>();
    a.globalDebugNodes = false;
    a.globalRenderForceVectors = false;
    // One step runs before the timing, so work done on the first step is not measured. The forces
    // are switched on only after it.
    runtime.step(0.02f);
    a.simulationForcesActive = true;
    a.inputThrottle_output = 1.0f;
    // Forward at 40 m/s with 1 m/s of sink, so the air meets the surfaces at about 1.4 degrees.
    body.setVelocity({0, -1, 40});
    for (auto _ : state) {
        a.ProcessDrives({});
        a.ProcessLiftnDrag({});
        benchmark::DoNotOptimize(a.stall);
    }
    // Counts surfaces, not steps: 20 microseconds a step would show as 5 million items a second.
    state.SetItemsProcessed(state.iterations() * 100);
    kex::resetFlightStatics();
}
BENCHMARK(BM_DrivesAndSurfacesOfOneStep)->Unit(benchmark::kMicrosecond);

void BM_SurfaceForcesOfOneElement(benchmark::State& state) {
    kex::aero::SurfaceFlowInputs in;
    in.velocity = {1.5f, -4.0f, 42.0f};
    in.size = {2.0f, 0.1f, 1.0f};
    // Each area is the product of the other two sizes: 0.1 x 1, 2 x 1 and 2 x 0.1.
    in.area = {0.1f, 2.0f, 0.2f};
    in.liftCoefficient[6] = 0.1f;
    in.faceLaminar.fill(true);
    in.kdrag = in.klift = 5.98f;
    for (auto _ : state) {
        // Makes the compiler treat the input as changed on each round, or it could compute the
        // result once and reuse it.
        benchmark::DoNotOptimize(in.velocity);
        benchmark::DoNotOptimize(kex::aero::computeSurfaceFlow(in));
    }
}
BENCHMARK(BM_SurfaceForcesOfOneElement);

} // namespace
