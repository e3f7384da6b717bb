/*
 * Builds a small wreck in a bare engine runtime and checks how Destroyables blows it apart. SetUp
 * leaves the wreck inactive, so a test can fill BodyParts first; activating the wreck and stepping
 * the runtime then sets off the burst. The results are read from the parts themselves: their
 * rigidbodies, colliders, parents, children and velocities. A counter raised by the effect prefab
 * tells how many explosions were spawned.
 */
#include "missions/destroyables.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

/// A wreck at the origin whose parts sit under a shell, as a ruin is authored; not yet started.
class DestroyablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wreck = &GameObject::create("Wreck");
        wreck->setActive(false);
        debris = &wreck->addComponent<Destroyables>();
        shell = &GameObject::create("Shell");
        shell->transform().setParent(&wreck->transform(), false);
        // The prefab's builder does nothing but count, so effects equals the number of instances
        // made from it.
        debris->ExplosionEffect =
            std::make_shared<engine::Prefab>(engine::Prefab{"Smoke", [this](GameObject&) { ++effects; }});
    }

    // The shell and the wreck stay at the origin, so the local position given here is also the
    // part's offset from the wreck.
    GameObject& part(const std::string& name, const Vector3& at) {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&shell->transform(), false);
        go.transform().setLocalPosition(at);
        return go;
    }

    // Drops the vertical speed, which gravity changes, so that blast speeds can be compared alone.
    static Vector3 flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

    engine::Runtime runtime;
    GameObject* wreck{nullptr};
    GameObject* shell{nullptr};
    Destroyables* debris{nullptr};
    int effects{0};
};

TEST_F(DestroyablesTest, BurstsOnStartIntoLoosePartsBlownOutwardThatGoAfterTenSeconds) {
    // Both parts are 3 units out, on different axes. One blast must therefore give them equal
    // horizontal speeds, along x for East and along z for North.
    GameObject& east = part("East", {3.0f, 0.0f, 0.0f});
    GameObject& north = part("North", {0.0f, 0.0f, 3.0f});
    debris->BodyParts = {&east, &north};
    wreck->setActive(true);
    runtime.step(kFrame);

    for (GameObject* p : {&east, &north}) {
        SCOPED_TRACE(p->name());
        ASSERT_NE(p->getComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(p->getComponent<engine::BoxCollider>(), nullptr);
        EXPECT_EQ(p->transform().parent(), nullptr) << "detached from the wreck";
        ASSERT_EQ(p->transform().childCount(), 1) << "the explosion effect rides on the part";
    }
    EXPECT_EQ(effects, 2);
    runtime.runFrames(2, kFrame);
    const Vector3 ve = east.getComponent<engine::Rigidbody>()->velocity();
    const Vector3 vn = north.getComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(ve.x, 0.1f) << "blown away from the wreck";
    EXPECT_NEAR(ve.z, 0.0f, 1e-3f);
    EXPECT_GT(vn.z, 0.1f);
    // Three frames of free fall would give -9.81 * 3 / 60, about -0.49; a higher value shows the
    // upward share of the blast.
    EXPECT_GT(ve.y, -9.81f * 3.0f * kFrame) << "from below: the blast lifts as well as gravity pulls";
    EXPECT_NEAR(flat(ve).magnitude(), flat(vn).magnitude(), 1e-3f) << "one blast for both";

    // The reference turns false once the part is destroyed, where the plain east reference would
    // dangle.
    engine::Ref<GameObject> gone = &east;
    // Three frames have already passed, so the part is about 9.85 s old after this run and 10.25 s
    // after the next, one on either side of the limit.
    runtime.runFor(9.8f, kFrame);
    EXPECT_TRUE(gone);
    runtime.runFor(0.4f, kFrame);
    EXPECT_FALSE(gone) << "a part lives 10 seconds";
}

TEST_F(DestroyablesTest, PartsListedTwiceGoneOrAlreadyLooseAreTakenOnce) {
    GameObject& twice = part("Twice", {3.0f, 0.0f, 0.0f});
    GameObject& once = part("Once", {-3.0f, 0.0f, 0.0f});
    GameObject& loose = part("Loose", {0.0f, 0.0f, 3.0f});
    loose.addComponent<engine::Rigidbody>();
    GameObject& gone = part("Gone", {0.0f, 0.0f, -3.0f});
    debris->BodyParts = {&twice, &once, &twice, &gone, nullptr, &loose};
    engine::Object::destroy(gone);
    // The wreck is still inactive in this frame, so nothing bursts yet and the list is left with
    // an entry whose object is destroyed.
    runtime.step(kFrame);
    engine::LogCapture log;
    wreck->setActive(true);
    runtime.runFrames(3, kFrame);

    EXPECT_TRUE(log.texts(engine::LogLevel::Warning).empty());
    EXPECT_EQ(twice.transform().childCount(), 1) << "one effect";
    // The two parts lie 3 units out on opposite sides, so equal pushes give mirrored x speeds. A
    // second push for the repeated entry would break the match.
    EXPECT_NEAR(twice.getComponent<engine::Rigidbody>()->velocity().x,
                -once.getComponent<engine::Rigidbody>()->velocity().x, 1e-3f)
        << "listed twice, blown once";
    EXPECT_EQ(loose.getComponent<engine::BoxCollider>(), nullptr) << "a part already loose is only blown";
    EXPECT_EQ(loose.transform().parent(), &shell->transform());
    EXPECT_EQ(loose.transform().childCount(), 0);
    EXPECT_GT(loose.getComponent<engine::Rigidbody>()->velocity().z, 0.1f);
    EXPECT_EQ(effects, 2);
}

TEST_F(DestroyablesTest, AnEmptyListWarnsOnceAndBlowsNothing) {
    // It sits nearer than the 3 units at which listed parts are blown in the other tests, so a
    // blast that took bodies by distance would move it.
    GameObject& bystander = part("Bystander", {2.0f, 0.0f, 0.0f});
    bystander.addComponent<engine::Rigidbody>();
    engine::LogCapture log;
    wreck->setActive(true);
    runtime.runFrames(3, kFrame);
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_LT(flat(bystander.getComponent<engine::Rigidbody>()->velocity()).magnitude(), 1e-4f)
        << "only listed parts are blown";
    EXPECT_EQ(effects, 0);
}

} // namespace
} // namespace kex
