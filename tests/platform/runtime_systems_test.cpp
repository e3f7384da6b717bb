#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int>* g_calls = nullptr;

template <int N> struct Chained : engine::RuntimeSystem {
    void frameBegin() override {
        g_calls->push_back(N);
        // The first use of another system from inside a hook, as a download callback that plays a
        // sound for the first time does; the list of systems grows while it is being walked.
        if constexpr (N < 4) {
            engine::Runtime::current()->system<Chained<N + 1>>();
        }
    }
};

TEST(RuntimeSystems, AHookMayCreateAnotherSystem) {
    std::vector<int> calls;
    g_calls = &calls;
    {
        engine::Runtime runtime;
        runtime.system<Chained<0>>();
        runtime.step(0.02f);
        // Systems made during the walk join it in the same frame, after the existing ones.
        EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3, 4}));
        calls.clear();
        runtime.step(0.02f);
        EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3, 4}));
    }
    g_calls = nullptr;
}

} // namespace
