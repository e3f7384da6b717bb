// The helicopter's physics step beside the trainer's: the basic rotor model alone, the aircraft's whole
// flight-model step (inertia, channels, drives, surfaces, pivots, trails, crash checks) without the physics
// world, and the full fixed step with the physics world integrating the body.

#include "flight/g_aircraft.hpp"
#include "flight/rotor_basic.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/log.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

std::string model(const char* name) {
    return std::string(KEX_CONTENT_DIR) + "/aircraft/" + name + ".gltf";
}

/// Controls that keep each sample busy: the helicopter holds 10 m, the trainer runs at full throttle.
void control(const kex::HeadlessFlight& f, bool helicopter, kex::FlightControls& c) {
    if (helicopter) {
        const kex::FlightSample& s = f.sample();
        c.throttle = std::clamp(0.136f + 0.05f * (10.0f - s.altitude) - 0.08f * s.climb, 0.0f, 1.0f);
    } else {
        c.throttle = 1.0f;
        c.elevator = f.sample().airspeed > 30.0f ? 0.56f : 0.5f;
    }
}

/// A flight of the sample, flown for `seconds` first (start-up steps, rotor run-up, take-off roll).
std::unique_ptr<kex::HeadlessFlight> flying(const char* name, float seconds, kex::FlightControls& c) {
    auto loaded = kex::HeadlessFlight::load(model(name), 50.0f);
    if (!loaded) {
        return nullptr;
    }
    std::unique_ptr<kex::HeadlessFlight> f = std::move(*loaded);
    const bool helicopter = std::string(name) == "helicopter";
    for (int i = 0; i < static_cast<int>(seconds * 50.0f); ++i) {
        control(*f, helicopter, c);
        f->step(c);
    }
    return f;
}

void BM_RotorBasicModel(benchmark::State& state) {
    const kex::rotor::RotorBasicSettings settings{};
    kex::rotor::RotorBasicShared shared;
    kex::rotor::RotorBasicInputs in;
    in.mass = 5000.0f;
    in.airdensity = 1.196f;
    in.kdrag = 5.98f;
    in.poweredFactor = 1.0f;
    in.firstFramesComplete = true;
    in.throttle = 0.136f;
    float z = 0.0f;
    for (auto _ : state) {
        // A changing forward airspeed, so the over-speed powers are not the same every time.
        z = z > 150.0f ? 0.0f : z + 0.37f;
        in.airVelocity = {0.5f, -0.2f, z};
        const kex::rotor::RotorBasicResult r = kex::rotor::stepRotorBasic(settings, in, shared);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RotorBasicModel);

/// The aircraft's own step, the body standing still between calls (no physics world step).
void BM_FlightModelStep(benchmark::State& state, const char* name) {
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture quiet;
    kex::FlightControls c;
    auto f = flying(name, 12.0f, c);
    if (!f) {
        state.SkipWithError("cannot load the sample");
        return;
    }
    kex::GAircraft& aircraft = f->aircraft();
    for (auto _ : state) {
        aircraft.fixedUpdate();
        quiet.clear();
    }
}
BENCHMARK_CAPTURE(BM_FlightModelStep, helicopter, "helicopter");
BENCHMARK_CAPTURE(BM_FlightModelStep, trainer, "trainer");

/// One full fixed step: the flight model, the landing gear and the physics world. The flight starts again
/// every 1000 steps (outside the timing), so the numbers stay those of hover and of the take-off run.
void BM_FullStep(benchmark::State& state, const char* name) {
    engine::Log::setConsoleEnabled(false);
    engine::LogCapture quiet;
    const bool helicopter = std::string(name) == "helicopter";
    kex::FlightControls c;
    std::unique_ptr<kex::HeadlessFlight> f;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            f.reset();
            c = {};
            f = flying(name, 12.0f, c);
            left = 1000;
            state.ResumeTiming();
            if (!f) {
                state.SkipWithError("cannot load the sample");
                return;
            }
        }
        control(*f, helicopter, c);
        f->step(c);
        quiet.clear();
        --left;
    }
}
BENCHMARK_CAPTURE(BM_FullStep, helicopter, "helicopter");
BENCHMARK_CAPTURE(BM_FullStep, trainer, "trainer");

} // namespace
