#pragma once

// The scene every aircraft test starts from: a runtime of its own, the flight components registered, and
// the process-wide flight statics (registered aircraft, drop point, pauses, named values, wind) clean
// before and after each test so that no test sees another's state.

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kex::test {

/// A new node under parent at a local position (the parent's frame, not kept in world space).
inline engine::GameObject& childNode(engine::GameObject& parent, const std::string& name,
                                     engine::Vector3 localPosition = {}) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.transform().setLocalPosition(localPosition);
    return go;
}

/// Base fixture of the flight tests that build aircraft in a scene.
class AircraftScene : public ::testing::Test {
  protected:
    void SetUp() override {
        resetFlightStatics();
        registerFlightComponents();
    }
    void TearDown() override { resetFlightStatics(); }

    /// Runs n frames of one fixed step each.
    void steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) {
            runtime.step(dt);
        }
    }

    engine::Runtime runtime;
};

} // namespace kex::test
