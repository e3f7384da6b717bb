/*
 * Measures what a runtime frame costs per updating behaviour and sets it beside the bare cost of
 * the same arithmetic reached through virtual calls. Both benchmarks update 2,000 objects and
 * report time per update under the same counter name, so the difference between them is what the
 * runtime adds.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Spinner : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner)
  public:
    void update() override { value = value * 1.0001f + 1.0f; }
    float value{0};
};

// A frame of 2,000 updating behaviours with 200 delayed calls pending.
void BM_FrameWith2000Behaviours(benchmark::State& state) {
    engine::Runtime runtime;
    std::vector<engine::Behaviour*> behaviours;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 2000; ++i) {
        objects.push_back(&engine::GameObject::create("spinner"));
    }
    for (engine::GameObject* go : objects) {
        behaviours.push_back(&go->addComponent<Spinner>());
    }
    for (int i = 0; i < 200; ++i) {
        // The delay is a million seconds and the steps below pass a frame time of zero, so these
        // calls stay waiting throughout.
        behaviours[static_cast<std::size_t>(i)]->invoke([] {}, 1e6f);
    }
    // One step before timing keeps first-frame work out of the result.
    runtime.step(0.0f);
    for (auto _ : state) {
        runtime.step(0.0f);
    }
    // The rate is updates per second; inverting it gives the time for one update.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith2000Behaviours);

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
struct Plain final : PlainBase {
    void update() override { value = value * 1.0001f + 1.0f; }
    float value{0};
};

// The floor: 2,000 plain virtual calls over a vector of pointers.
void BM_PlainVirtualLoop2000(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    std::vector<PlainBase*> list;
    for (int i = 0; i < 2000; ++i) {
        objects.push_back(std::make_unique<Plain>());
        list.push_back(objects.back().get());
    }
    for (auto _ : state) {
        for (PlainBase* p : list) {
            p->update();
        }
        // Forces the writes to each value to be kept, since nothing reads them afterwards.
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop2000);

} // namespace
