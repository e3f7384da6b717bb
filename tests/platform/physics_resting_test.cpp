// Props stay where they are put: single boxes, columns and pyramids at rest on the ground plane and on
// static boxes hold their place for a minute of simulated time.

#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kex::test::addBox;
using kex::test::addGroundPlane;
using kex::test::addStaticBox;

/// The ground: the infinite plane, or a wide static box with its top at y = 0.
void addGround(bool plane) {
    if (plane) {
        addGroundPlane();
    } else {
        addStaticBox("ground", {0, -0.5f, 0}, {20, 1, 20});
    }
}

/// A column of 1 m, 10 kg boxes standing on the ground.
std::vector<Rigidbody*> addColumn(int count) {
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < count; ++i) {
        boxes.push_back(
            &addBox("box " + std::to_string(i), {0, 0.5f + static_cast<float>(i), 0}, {1, 1, 1}, 10.0f));
    }
    return boxes;
}

std::vector<Vector3> positions(const std::vector<Rigidbody*>& bodies) {
    std::vector<Vector3> out;
    for (const Rigidbody* b : bodies) {
        out.push_back(b->transform().position());
    }
    return out;
}

/// How far any of the bodies got from where it was.
float largestDrift(const std::vector<Rigidbody*>& bodies, const std::vector<Vector3>& start) {
    float drift = 0.0f;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        drift = std::max(drift, Vector3::distance(bodies[i]->transform().position(), start[i]));
    }
    return drift;
}

struct GroundCase {
    const char* name;
    bool plane;
};

const GroundCase kGrounds[] = {{"on the ground plane", true}, {"on a static box", false}};

TEST(RestingTest, ABoxAtRestStaysWithinHalfAMillimetreForAMinute) {
    for (const GroundCase& c : kGrounds) {
        SCOPED_TRACE(c.name);
        Runtime local;
        addGround(c.plane);
        Rigidbody& box = addBox("crate", {0, 0.5f, 0}, {1, 1, 1}, 20.0f);
        local.runFor(1.0f, kex::test::kPhysicsStep); // settled on its contact
        const Vector3 start = box.transform().position();
        local.runFor(60.0f, kex::test::kPhysicsStep);
        EXPECT_LT(Vector3::distance(box.transform().position(), start), 0.5e-3f);
        EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
    }
}

TEST(RestingTest, AColumnOfTenBoxesStandsAMinuteWithItsTopWithinACentimetre) {
    for (const GroundCase& c : kGrounds) {
        SCOPED_TRACE(c.name);
        Runtime local;
        addGround(c.plane);
        const std::vector<Rigidbody*> column = addColumn(10);
        const Vector3 top = column.back()->transform().position();
        local.runFor(60.0f, kex::test::kPhysicsStep);
        EXPECT_LT(Vector3::distance(column.back()->transform().position(), top), 0.01f);
    }
}

class PyramidTest : public kex::test::PhysicsScene {};

TEST_F(PyramidTest, APyramidOfFiftyFiveBoxesStands) {
    addGroundPlane();
    std::vector<Rigidbody*> boxes;
    for (int row = 0; row < 10; ++row) {
        const int width = 10 - row;
        for (int i = 0; i < width; ++i) {
            boxes.push_back(&addBox("box",
                                    {static_cast<float>(i) - 0.5f * static_cast<float>(width - 1),
                                     0.5f + static_cast<float>(row), 0},
                                    {1, 1, 1}, 10.0f));
        }
    }
    const std::vector<Vector3> start = positions(boxes);
    run(60.0f);
    EXPECT_LT(largestDrift(boxes, start), 0.02f);
    EXPECT_NEAR(boxes.back()->transform().position().y, 9.5f, 0.02f);
}

} // namespace
