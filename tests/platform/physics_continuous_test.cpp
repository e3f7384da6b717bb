// Fast bodies stop at thin walls: a body that moves more than a fraction of its size in one step is swept
// along the step instead of jumping past what lies in its way.

#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace engine;

/// The wall's near face, metres along x.
constexpr float kWallX = 10.0f;
constexpr float kWallThickness = 0.2f;

enum class Wall { Box, Mesh };

/// A 0.2 m static box wall, or a one-sided triangle-mesh wall facing the incoming body.
void addWall(Wall wall) {
    GameObject& go = GameObject::create("wall");
    if (wall == Wall::Box) {
        go.transform().setPosition({kWallX + kWallThickness / 2, 0, 0});
        go.addComponent<BoxCollider>().setSize({kWallThickness, 20, 20});
        return;
    }
    // A quad in the plane x = kWallX whose front faces -x, towards the body.
    const float h = 10.0f;
    const std::vector<Vector3> v{{kWallX, -h, -h}, {kWallX, -h, h}, {kWallX, h, h}, {kWallX, h, -h}};
    const std::vector<int> i{0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(go.addComponent<MeshCollider>().setMesh(v, i));
}

struct FastCase {
    const char* name;
    Vector3 size; ///< a box of this size; a ball when only x is set (its diameter)
    float mass;   ///< kg
    float speed;  ///< m/s towards the wall
    bool sweep;   ///< continuous detection left on
    bool stops;
    float start{5.0f}; ///< metres from the wall's near face to the body's centre
};

const FastCase kCases[] = {
    {"0.5 m box at 30 m/s", {0.5f, 0.5f, 0.5f}, 20.0f, 30.0f, true, true},
    {"0.1 m ball at 25 m/s", {0.1f, 0, 0}, 0.5f, 25.0f, true, true},
    {"car at 250 km/h", {4.2f, 1.4f, 1.8f}, 1200.0f, 250.0f / 3.6f, true, true},
    {"crate thrown at 60 m/s", {0.6f, 0.6f, 0.6f}, 15.0f, 60.0f, true, true},
    // Without the sweep, a box whose steps straddle the wall passes through: the walls really are thin.
    {"0.5 m box at 60 m/s, no sweep", {0.5f, 0.5f, 0.5f}, 20.0f, 60.0f, false, false, 5.2f},
};

TEST(ContinuousCollisionTest, FastBodiesStopAtThinWallsAndOneSidedMeshes) {
    for (const Wall wall : {Wall::Box, Wall::Mesh}) {
        for (const FastCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (wall == Wall::Box ? ", box wall" : ", mesh wall"));
            Runtime runtime;
            addWall(wall);
            ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 20.0f).has_value()); // the wall faces the body
            GameObject& go = GameObject::create("body");
            go.transform().setPosition({kWallX - c.start, 0, 0});
            if (c.size.y == 0.0f) {
                go.addComponent<SphereCollider>().setRadius(c.size.x / 2);
            } else {
                go.addComponent<BoxCollider>().setSize(c.size);
            }
            auto& rb = go.addComponent<Rigidbody>();
            rb.setMass(c.mass);
            rb.setUseGravity(false);
            rb.setVelocity({c.speed, 0, 0});
            if (!c.sweep) {
                rb.setContinuousMotionThreshold(0.0f);
            }
            runtime.runFor(1.0f, kex::test::kPhysicsStep);
            const float x = go.transform().position().x;
            if (c.stops) {
                EXPECT_LT(x, kWallX);
                EXPECT_GT(x, kWallX - c.start + 1.0f); // it did travel towards the wall
            } else {
                EXPECT_GT(x, kWallX + kWallThickness);
            }
        }
    }
}

TEST(ContinuousCollisionTest, SettingsComeFromTheBodysSizeUntilSetAndRefuseNonsense) {
    Runtime runtime;
    Rigidbody& rb = kex::test::addBox("crate", {0, 5, 0}, {2, 0.5f, 1}, 10.0f);
    runtime.step(kex::test::kPhysicsStep);
    // From the thinnest side, 0.5 m (its shape's box reaches a little past the collider).
    EXPECT_NEAR(rb.continuousMotionThreshold(), 0.25f, 0.02f);
    EXPECT_NEAR(rb.continuousSweptRadius(), 0.2f, 0.02f);
    rb.setContinuousMotionThreshold(1.5f);
    rb.setContinuousSweptRadius(0.1f);
    EXPECT_FLOAT_EQ(rb.continuousMotionThreshold(), 1.5f);
    EXPECT_FLOAT_EQ(rb.continuousSweptRadius(), 0.1f);
    rb.setContinuousMotionThreshold(-1.0f);
    rb.setContinuousSweptRadius(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(rb.continuousMotionThreshold(), 1.5f);
    EXPECT_FLOAT_EQ(rb.continuousSweptRadius(), 0.1f);
    rb.resetContinuousCollision();
    EXPECT_NEAR(rb.continuousMotionThreshold(), 0.25f, 0.02f);
}

} // namespace
