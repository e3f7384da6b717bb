#pragma once

// The scene the physics tests start from: a runtime of its own stepped at the game's fixed rate, and
// the few props most tests stand on.

#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex::test {

/// The fixed step of the physics tests, seconds.
inline constexpr float kPhysicsStep = 0.02f;

inline void expectNear(const engine::Vector3& a, const engine::Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

/// An infinite ground plane through the origin, facing up.
inline engine::GameObject& addGroundPlane(const std::string& name = "ground") {
    engine::GameObject& go = engine::GameObject::create(name);
    go.addComponent<engine::PlaneCollider>();
    return go;
}

/// A dynamic box body (size in metres, mass in kg) with its centre at a point.
inline engine::Rigidbody& addBox(const std::string& name, const engine::Vector3& at,
                                 const engine::Vector3& size = {1, 1, 1}, float mass = 1.0f) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setPosition(at);
    go.addComponent<engine::BoxCollider>().setSize(size);
    auto& rb = go.addComponent<engine::Rigidbody>();
    rb.setMass(mass);
    return rb;
}

/// A static box (no body) with its centre at a point.
inline engine::GameObject& addStaticBox(const std::string& name, const engine::Vector3& at,
                                        const engine::Vector3& size) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setPosition(at);
    go.addComponent<engine::BoxCollider>().setSize(size);
    return go;
}

/// Base fixture of the physics tests.
class PhysicsScene : public ::testing::Test {
  protected:
    /// Runs n frames of one fixed step each.
    void steps(int n, float dt = kPhysicsStep) {
        for (int i = 0; i < n; ++i) {
            runtime.step(dt);
        }
    }
    /// Runs whole seconds of fixed steps.
    void run(float seconds) { runtime.runFor(seconds, kPhysicsStep); }

    engine::Runtime runtime;
};

} // namespace kex::test
