// The city of the "Gameplay" scene: its load time and memory, a physics step with the whole city and a
// hundred wheeled bodies resting on its roads, and a ray straight down from the sky onto it.

#include "game/city_map.hpp"
#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/layers.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;
using kex::CityMap;

constexpr float kStep = 0.02f;

/// Resident memory of the process in bytes (0 where /proc is missing).
double residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) {
        return 0.0;
    }
    long pages = 0;
    long resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0.0;
}

CityMap& loadCity() {
    CityMap::LoadResult loaded = CityMap::load(CityMap::defaultPath());
    if (!loaded.ok()) {
        std::fprintf(stderr, "city: %s\n", loaded.error.c_str());
        std::abort();
    }
    return *loaded.city;
}

void BM_CityLoad(benchmark::State& state) {
    Runtime runtime;
    kex::registerGameComponents();
    double grown = 0.0;
    for (auto _ : state) {
        const double before = residentBytes();
        CityMap& city = loadCity();
        // The first load shows the city's own memory; later ones reuse what the last one freed.
        grown = std::max(grown, residentBytes() - before);
        state.PauseTiming();
        Object::destroyImmediate(city.gameObject());
        state.ResumeTiming();
    }
    state.counters["memory_MB"] = grown / (1024.0 * 1024.0);
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

/// A three-wheeled body of the physics benchmarks, on a lane waypoint.
void addWheeledBody(const Vector3& at) {
    GameObject& car = GameObject::create("car");
    car.transform().setPosition(at + Vector3{0, 0.9f, 0});
    car.addComponent<BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
    car.addComponent<Rigidbody>().setMass(1200.0f);
    const Vector3 wheels[3] = {{-0.8f, -0.3f, 1.0f}, {0.8f, -0.3f, 1.0f}, {0.0f, -0.3f, -2.0f}};
    for (const Vector3& w : wheels) {
        GameObject& go = GameObject::create("wheel");
        go.transform().setParent(&car.transform(), false);
        go.transform().setLocalPosition(w);
        auto& wheel = go.addComponent<WheelCollider>();
        wheel.setRadius(0.35f);
        wheel.setSuspensionDistance(0.3f);
        wheel.setSuspensionSpring({35000.0f, 4500.0f, 0.5f});
    }
}

void BM_CityStepWithWheeledBodies(benchmark::State& state) {
    Runtime runtime;
    kex::registerGameComponents();
    CityMap& city = loadCity();
    const std::vector<kex::TrafficLane> lanes = city.trafficLanes();
    const auto count = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < count; ++i) {
        // Spread over the city: every seventh lane's first waypoint.
        addWheeledBody(lanes[(i * 7) % lanes.size()].waypoints.front());
    }
    runtime.runFor(2.0f, kStep); // settled on the suspension
    for (auto _ : state) {
        runtime.step(kStep);
    }
    state.counters["bodies"] = static_cast<double>(count);
}
BENCHMARK(BM_CityStepWithWheeledBodies)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CityRayDown(benchmark::State& state) {
    Runtime runtime;
    kex::registerGameComponents();
    (void)loadCity();
    runtime.step(kStep);
    int i = 0;
    for (auto _ : state) {
        const float x = -800.0f + static_cast<float>((i * 37) % 1600);
        const float z = -780.0f + static_cast<float>((i * 53) % 1700);
        // As the aircraft ground probe casts: every layer but 0, 1, 2 and 4.
        benchmark::DoNotOptimize(Physics::raycast(
            {x, 1000.0f, z}, {0, -1, 0}, 1.0e9f,
            ~(LayerMask::bit(0) | LayerMask::bit(1) | LayerMask::bit(2) | LayerMask::bit(4))));
        ++i;
    }
}
BENCHMARK(BM_CityRayDown);

} // namespace
