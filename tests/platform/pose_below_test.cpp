#include "platform/game_object.hpp"
#include "platform/pose_below.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/pose_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// A node's world pose composed from the local poses below a moving ancestor must be the one its
// transform gives, whatever the depth, turns and scales between them.

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

using kextest::expectSamePose;
using kextest::Level;
using kextest::node;

class PoseBelow : public ::testing::Test {
  protected:
    engine::Runtime runtime;
};

TEST_F(PoseBelow, APointInTheNodeMatchesItsTransformAtEveryDepthWithTurnsAndUnevenScales) {
    struct Case {
        const char* name;
        std::vector<Level> levels; ///< from the ancestor's first child down to the node
        Vector3 point;             ///< in the node's own space
    };
    const std::vector<Case> cases{
        {"the node's origin", {{{3, -0.5f, 1}, {0, 0, 8}}}, {}},
        {"a wheel's mount on a direct child", {{{-1.2f, -0.4f, 0.8f}, {0, 15, 0}}}, {0, 0.3f, 0}},
        {"a point on an unevenly scaled node", {{{1, 2, 3}, {10, 20, 30}, {2, 0.5f, 3}}}, {0.5f, 1, -2}},
        {"under a turned, unevenly scaled strut",
         {{{0, -0.5f, 2}, {-12, 40, 0}, {1, 3, 0.5f}}, {{0.2f, -0.3f, 0}, {0, 0, 25}}},
         {0.1f, 0.4f, 0}},
        {"three levels down",
         {{{0, 1, 0}, {0, 90, 0}, {1.5f, 1.5f, 1.5f}},
          {{2, 0, 0}, {30, 0, 0}},
          {{0, 0, 1}, {0, 0, -45}, {1, 3, 1}}},
         {1, -1, 0.5f}},
    };
    // The ancestor itself sits under a turned, scaled node, as a vehicle in a level does.
    GameObject& level = node("level", {{100, 5, -40}, {0, 30, 0}, {2, 2, 2}}, nullptr);
    GameObject& ancestor = node("vehicle", {{10, 150, 20}, {5, 120, -15}}, &level);
    for (const Case& c : cases) {
        GameObject* below = &ancestor;
        for (const Level& l : c.levels) {
            below = &node(c.name, l, below);
        }
        const engine::Transform& t = below->transform();
        const auto check = [&](const std::string& where) {
            expectSamePose(engine::poseBelow(ancestor.transform(), t, c.point), t.transformPoint(c.point),
                           t.rotation(), where);
            expectSamePose(engine::poseBelow(ancestor.transform(), t), t.position(), t.rotation(),
                           where + ", origin");
        };
        check(c.name);
        // After the ancestor moves (a physics step's write-back), and after a level between turns.
        ancestor.transform().setPositionAndRotation({-30, 80, 7}, Quaternion::euler(-20, 45, 60));
        check(std::string(c.name) + ", ancestor moved");
        t.parent()->gameObject().transform().setLocalEulerAngles({7, -3, 11});
        check(std::string(c.name) + ", a level turned");
    }
}

TEST_F(PoseBelow, TheAncestorItselfAndANodeElsewhereAreAskedDirectly) {
    GameObject& ancestor = node("vehicle", {{1, 2, 3}, {0, 45, 0}, {1, 2, 1}}, nullptr);
    GameObject& elsewhere = node("elsewhere", {{-4, 0, 9}, {30, 0, 0}}, nullptr);
    GameObject& below = node("below", {{0, 1, 0}, {0, 0, 10}, {3, 1, 1}}, &elsewhere);
    const Vector3 point{0.5f, -1, 2};
    const engine::Transform& a = ancestor.transform();
    const engine::Transform& b = below.transform();
    expectSamePose(engine::poseBelow(a, a, point), a.transformPoint(point), a.rotation(), "ancestor");
    expectSamePose(engine::poseBelow(a, a), a.position(), a.rotation(), "ancestor, origin");
    expectSamePose(engine::poseBelow(a, b, point), b.transformPoint(point), b.rotation(), "not below");
    expectSamePose(engine::poseBelow(a, b), b.position(), b.rotation(), "not below, origin");
}

} // namespace
