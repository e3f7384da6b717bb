// One autopilot controller step per mode, with no status text to compose (no camera text element) and
// the pointer modes' log line off, as a scene flies it each physics step; allocs_per_step counts the
// allocations the steps made.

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

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the process is counted, so the benchmark can report the controller's per step.
namespace {
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// GCC takes the replaced pair for a mismatch when it inlines them into one function.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}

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
    const long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        controller.step(pointer);
        benchmark::DoNotOptimize(controller.auto_ailerons_filtered);
    }
    // The goal is none: a step without a status text allocates nothing.
    state.counters["allocs_per_step"] =
        static_cast<double>(g_allocations.load(std::memory_order_relaxed) - before) /
        static_cast<double>(state.iterations());
    state.SetLabel(
        std::string(kex::GAircraftController::kTypeNames[static_cast<std::size_t>(state.range(0))]));
    kex::resetFlightStatics();
}
BENCHMARK(BM_AutopilotStep)->DenseRange(0, 9);

} // namespace
