/*
 * Walks a capsule character through the level that NavBlock builds and checks where its feet end
 * up at kerbs, walls and a ramp, in a jump and in a crouch. The fixture's walker() makes the
 * character, and walk() alternates one runtime frame with one call of move(), so the wanted
 * velocity is given anew each frame. Each test first walks at zero velocity for half a second, so
 * that the body has settled before anything is measured.
 */
#include "kits/character/character_mover.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using engine::GameObject;
using engine::Vector3;
using kextest::NavBlock;

constexpr float kFrame = 1.0f / 60.0f;

class CharacterMoverTest : public ::testing::Test {
  protected:
    void SetUp() override { NavBlock::build(); }

    // The capsule's centre is half its height above the origin (0.9 of 1.8), so its lowest point
    // is at y = 0 and the transform's position is the position of the feet. The mover is added
    // last, when the capsule and the body are already there.
    kit::CharacterMover& walker(const Vector3& at) {
        GameObject& go = GameObject::create("Walker");
        go.transform().setPosition(at);
        auto& capsule = go.addComponent<engine::CapsuleCollider>();
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        capsule.setCenter({0, 0.9f, 0});
        go.addComponent<engine::Rigidbody>().setMass(70.0f);
        return go.addComponent<kit::CharacterMover>();
    }

    /// Frames of walking at the wanted velocity; each gives the feet to seen (if set).
    template <class F> void walk(kit::CharacterMover& m, const Vector3& v, float seconds, F seen) {
        // The frame runs before move(), so seen gets the position that the previous call led to,
        // and the velocity from the last call takes effect in the next step after walk() returns.
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
            m.move(v, false, false);
            seen(m.transform().position());
        }
    }
    void walk(kit::CharacterMover& m, const Vector3& v, float seconds) {
        walk(m, v, seconds, [](const Vector3&) {});
    }

    engine::Runtime runtime;
    engine::LogCapture logs;
};

TEST_F(CharacterMoverTest, ClimbsTheKerbButNotTheWall) {
    struct Case {
        Vector3 start;
        Vector3 velocity;
        float expectY;
        const char* why;
    };
    // Three seconds at 2 m/s cover up to 6 m. The second walker could get from x = 8 to 14, so it
    // has the time to reach the wall and press against it.
    const Case cases[] = {
        {{0, 0, -12}, {0, 0, 2}, NavBlock::kKerb, "onto the pavement over the 0.3 m kerb"},
        {{8, 0, -14}, {2, 0, 0}, 0.0f, "against the 1 m wall it stays on the street"},
    };
    for (const Case& c : cases) {
        kit::CharacterMover& m = walker(c.start);
        walk(m, {}, 0.5f);
        walk(m, c.velocity, 3.0f);
        EXPECT_NEAR(m.transform().position().y, c.expectY, 0.08f) << c.why;
        EXPECT_TRUE(m.isGrounded()) << c.why;
        // The case's walker goes before the next one comes, as the walker made after the loop
        // starts from the same spot as the second case.
        engine::Object::destroy(m.gameObject());
    }
    kit::CharacterMover& m = walker({8, 0, -14});
    walk(m, {}, 0.5f);
    // A faster push, up to 9 m in all, checks x rather than height: the wall must stop the capsule
    // as well as not be climbed.
    walk(m, {3, 0, 0}, 3.0f);
    EXPECT_LT(m.transform().position().x, NavBlock::kWallX) << "never through the wall";
}

TEST_F(CharacterMoverTest, SlidesAlongTheWall) {
    kit::CharacterMover& m = walker({10, 0, -14});
    walk(m, {}, 0.5f);
    walk(m, {2, 0, 2}, 3.0f);
    const Vector3 p = m.transform().position();
    EXPECT_LT(p.x, NavBlock::kWallX - 0.1f);
    // Unhindered, z would grow by 6 m in 3 s. More than 3 m shows that the wall takes away the x
    // part of the velocity and leaves most of the z part.
    EXPECT_GT(p.z, -14.0f + 3.0f) << "the part of the move along the wall goes on";
}

TEST_F(CharacterMoverTest, StaysGroundedDownTheRampAndDoesNotJitterAtRest) {
    kit::CharacterMover& m = walker({-30, NavBlock::kPlatformHeight, 0});
    walk(m, {}, 0.5f);
    ASSERT_TRUE(m.isGrounded());
    int airborne = 0;
    // Grounding is asked after each move(), so a single frame in the air on the slope fails the
    // test. The walk covers up to 19.5 m, from x = -30 to about -10.5.
    walk(m, {3, 0, 0}, 6.5f, [&](const Vector3&) { airborne += m.isGrounded() ? 0 : 1; });
    EXPECT_EQ(airborne, 0) << "frames off the ground walking down";
    EXPECT_GT(m.transform().position().x, NavBlock::kRampLow) << "down at the street";
    EXPECT_NEAR(m.transform().position().y, 0.0f, 0.05f);

    walk(m, {}, 1.0f);
    const Vector3 rest = m.transform().position();
    float drift = 0;
    // Takes the largest distance seen in any frame, as a body that shakes and ends where it began
    // would pass a check of the last position alone.
    walk(m, {}, 2.0f, [&](const Vector3& p) { drift = std::max(drift, Vector3::distance(p, rest)); });
    EXPECT_LT(drift, 0.002f) << "still at rest";
}

TEST_F(CharacterMoverTest, TurnsJumpsAndCrouchesUnderNothing) {
    kit::CharacterMover& m = walker({0, 0, -14});
    walk(m, {}, 0.5f);
    walk(m, {2, 0, 0}, 1.0f);
    EXPECT_NEAR(m.transform().forward().x, 1.0f, 0.05f) << "it faces where it walks";
    runtime.step(kFrame);
    // The jump is asked for in a single frame; the walk() below passes false for it. At 5 m/s the
    // flight lasts about 1 s, so the 1.5 s that follow include the landing.
    m.move({}, false, true);
    float highest = 0;
    walk(m, {}, 1.5f, [&](const Vector3& p) { highest = std::max(highest, p.y); });
    EXPECT_GT(highest, 0.8f) << "5 m/s up rises about 1.27 m";
    EXPECT_TRUE(m.isGrounded());
    // No frame runs between move() and the checks: the crouch halves the capsule from 1.8 to 0.9
    // within the call itself.
    m.move({}, true, false);
    EXPECT_TRUE(m.isCrouching());
    EXPECT_NEAR(m.getComponent<engine::CapsuleCollider>()->height(), 0.9f, 1e-4f);
    m.move({}, false, false);
    EXPECT_FALSE(m.isCrouching()) << "nothing overhead: it stands";
}

TEST_F(CharacterMoverTest, ANonFiniteVelocityOrAKinematicBodyLeavesTheBodyAlone) {
    kit::CharacterMover& m = walker({0, 0, -14});
    walk(m, {}, 0.5f);
    auto& body = *m.getComponent<engine::Rigidbody>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 before = body.velocity();
    m.move({nan, 0, 1}, false, false);
    m.move({std::numeric_limits<float>::infinity(), 0, 0}, false, false);
    EXPECT_EQ(body.velocity(), before);
    EXPECT_EQ(logs.countContaining("not a finite number"), 1) << "one warning";
    body.setIsKinematic(true);
    m.move({3, 0, 0}, false, true);
    EXPECT_EQ(body.velocity(), before);
}

} // namespace
