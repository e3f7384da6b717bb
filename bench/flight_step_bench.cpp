// The aircraft's physics step with the sample trainer (11 surfaces, 7 pivots, 1 propeller, 3 wheels) rolling
// at full throttle over the ground plane. Goals: one whole trainer step (flight model and physics world)
// under 50,000 instructions, and 100 trainers under 2 ms per 50 Hz tick on one core.
//
// Instructions per step: the measured work of each benchmark is one out-of-line function, and the
// "Counted" benchmarks run a fixed number of steps, so callgrind can count exactly those steps:
//   python3 bench/instructions_per_step.py build/release
// which runs, for each counted benchmark,
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFlightModelStep*'
//     build/release/bench/flight_step_bench --benchmark_filter=FlightModelCounted
// and divides the instructions collected by the steps run.

#include "flight/g_aircraft.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string trainerFile() {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf";
}

kex::FlightControls takeOff() {
    kex::FlightControls c;
    c.throttle = 1.0f;
    c.flaps = 1.0f / 3.0f;
    c.elevator = 0.653f;
    return c;
}

/// A trainer (and copies) past its start-up steps, rolling at full throttle.
std::unique_ptr<kex::HeadlessFlight> rolling(int copies) {
    auto loaded = kex::HeadlessFlight::load(trainerFile(), 50.0f);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return nullptr;
    }
    std::unique_ptr<kex::HeadlessFlight> flight = std::move(*loaded);
    for (int i = 1; i < copies; ++i) {
        // Side by side, 30 m apart: no two wings touch.
        if (const auto copied = flight->addCopy({30.0f * static_cast<float>(i), 0, 0}); !copied) {
            std::fprintf(stderr, "%s\n", copied.error().c_str());
            return nullptr;
        }
    }
    for (int i = 0; i < 150; ++i) {
        flight->step(takeOff());
    }
    return flight;
}

/// The counted benchmarks' number of steps.
constexpr benchmark::IterationCount kCountedSteps = 500;

/// One step of the flight model alone (see BM_TrainerStepFlightModel), out of line so that callgrind can
/// collect it and nothing else.
[[gnu::noinline]] void measuredFlightModelStep(kex::GAircraft& aircraft, engine::Transform& root,
                                               const engine::Vector3& move) {
    root.setPosition(root.position() + move);
    aircraft.fixedUpdate();
}

/// One whole 50 Hz tick (frame, flight model, landing gear, physics world), out of line for callgrind.
[[gnu::noinline]] void measuredWorldStep(kex::HeadlessFlight& flight, const kex::FlightControls& c) {
    flight.step(c);
}

/// The flight model's own step (GAircraft's physics step: kinetics, input, drives, surfaces with the ground
/// probe, pivots, trails, crash measurements), without the physics world. The body keeps its velocity, so
/// every step sees the same rolling aircraft; the aircraft is moved along by that velocity each time, as the
/// physics would, so that every part's world pose is found again as in a real step. For the instruction
/// count see the top of this file.
void BM_TrainerStepFlightModel(benchmark::State& state) {
    auto flight = rolling(1);
    if (!flight) {
        state.SkipWithError("no trainer");
        return;
    }
    kex::GAircraft& aircraft = flight->aircraft();
    engine::Transform& root = aircraft.transform();
    const engine::Vector3 move = aircraft.body()->velocity() * 0.02f;
    for (auto _ : state) {
        measuredFlightModelStep(aircraft, root, move);
        benchmark::DoNotOptimize(aircraft.inputThrottle_output);
    }
}
BENCHMARK(BM_TrainerStepFlightModel);
BENCHMARK(BM_TrainerStepFlightModel)->Name("BM_TrainerStepFlightModelCounted")->Iterations(kCountedSteps);

/// One 50 Hz tick of a world with one trainer: the frame, the flight model, the landing gear and the
/// physics world with its wheels.
void BM_TrainerStepWithPhysics(benchmark::State& state) {
    auto flight = rolling(1);
    if (!flight) {
        state.SkipWithError("no trainer");
        return;
    }
    const kex::FlightControls c = takeOff();
    for (auto _ : state) {
        measuredWorldStep(*flight, c);
    }
}
BENCHMARK(BM_TrainerStepWithPhysics);
BENCHMARK(BM_TrainerStepWithPhysics)->Name("BM_TrainerStepWithPhysicsCounted")->Iterations(kCountedSteps);

/// One 50 Hz tick of 100 trainers at once, everything included.
void BM_HundredTrainersTick(benchmark::State& state) {
    auto flight = rolling(100);
    if (!flight) {
        state.SkipWithError("no trainers");
        return;
    }
    const kex::FlightControls c = takeOff();
    for (auto _ : state) {
        measuredWorldStep(*flight, c);
    }
    state.counters["per_trainer_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HundredTrainersTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredTrainersTick)->Name("BM_HundredTrainersTickCounted")->Iterations(20);

} // namespace
