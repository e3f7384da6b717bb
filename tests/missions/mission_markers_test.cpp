/*
 * Checks three small mission pieces in bare runtimes with hand-built objects: which mission point
 * holds the static registration, when the target arrow shows and where it turns, and how the
 * arrest fade runs in time. The fade tests also need a CustomGameManager, because the fade reaches
 * the arrest animation through it. Each test creates its Runtime first, since objects and
 * components live in it, and steps it wherever start code, deferred destruction or timed fading
 * has to take effect.
 */
#include "game/custom_game_manager.hpp"
#include "missions/fade_pim.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/image.hpp"

#include <gtest/gtest.h>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

// The registration is first come, first kept: enabling another point replaces it just when the
// registered one is gone.
TEST(MissionPointTest, FirstEnabledPointRegistersUntilItIsGone) {
    engine::Runtime runtime;
    auto& first = GameObject::create("First").addComponent<MissionPoint>();
    auto& second = GameObject::create("Second").addComponent<MissionPoint>();
    EXPECT_EQ(MissionPoint::instance.get(), &first);
    // Switching the object off and on runs the enable code of the second point again, which is its
    // chance to take the registration.
    second.gameObject().setActive(false);
    second.gameObject().setActive(true);
    EXPECT_EQ(MissionPoint::instance.get(), &first) << "a live registered point is kept";
    engine::Object::destroy(first.gameObject());
    // Destruction is deferred to the step, so a step of zero seconds completes it without
    // advancing time.
    runtime.step(0.0f);
    EXPECT_EQ(MissionPoint::instance.get(), nullptr);
    second.gameObject().setActive(false);
    second.gameObject().setActive(true);
    EXPECT_EQ(MissionPoint::instance.get(), &second) << "the next point enabled takes over";
}

TEST(MissionPointTest, DisableSelfHidesTheMarkerAndSwitchesTheTriggerOff) {
    engine::Runtime runtime;
    GameObject& go = GameObject::create("Point");
    auto& point = go.addComponent<MissionPoint>();
    auto& trigger = go.addComponent<engine::SphereCollider>();
    GameObject& marker = GameObject::create("Marker");
    // The order of these setParent calls matters, because DisableSelf() takes the first child as
    // the marker; swapping them would hide the other object.
    marker.transform().setParent(&go.transform(), false);
    GameObject& other = GameObject::create("Other");
    other.transform().setParent(&go.transform(), false);
    point.DisableSelf();
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_TRUE(other.activeSelf()) << "only the first child is the marker";
    EXPECT_FALSE(trigger.enabled());
    EXPECT_TRUE(go.activeSelf());

    GameObject& bare = GameObject::create("Bare");
    bare.addComponent<MissionPoint>().DisableSelf(); // no marker, no trigger: nothing to do
}

TEST(TargetLocatorTest, ArrowShowsOnlyWithATargetAndTurnsTowardsIt) {
    engine::Runtime runtime;
    GameObject& go = GameObject::create("TargetLocator");
    auto& locator = go.addComponent<TargetLocator>();
    GameObject& pointer = GameObject::create("Pointer");
    pointer.transform().setParent(&go.transform(), false);
    pointer.setActive(false);
    locator.Pointer = &pointer.transform();
    // The locator registers itself when it starts, which takes a frame; the pointer is assigned
    // before that.
    runtime.step(kFrame);
    EXPECT_EQ(TargetLocator::instance.get(), &locator);

    GameObject& goal = GameObject::create("Goal");
    goal.transform().setPosition({10.0f, 0.0f, 0.0f});
    locator.setTarget(&goal.transform(), true);
    EXPECT_TRUE(pointer.activeSelf());
    runtime.step(kFrame);
    // Both vectors have length 1, so a dot product of 1 means the same direction. The goal lies at
    // x = 10 from the origin, so the locator's forward must have turned to +x.
    EXPECT_NEAR(engine::Vector3::dot(go.transform().forward(), engine::Vector3::right()), 1.0f, 1e-5f);
    locator.setTarget(nullptr, false);
    EXPECT_FALSE(pointer.activeSelf());
    EXPECT_FALSE(locator.canShowTarget);

    // Unlike the mission point, the locator lets a newcomer replace a live instance.
    auto& later = GameObject::create("Later").addComponent<TargetLocator>();
    runtime.step(kFrame);
    EXPECT_EQ(TargetLocator::instance.get(), &later) << "the most recently started locator";
}

TEST(FadePimTest, ArrestFadeGoesInShowsTheArrestThenGoesOut) {
    engine::Runtime runtime;
    GameObject& managerObject = GameObject::create("GameManager");
    auto& manager = managerObject.addComponent<CustomGameManager>();
    GameObject& arrested = GameObject::create("ArrestedAnimation");
    arrested.setActive(false);
    manager.arrestedAnim = &arrested;
    GameObject& go = GameObject::create("Fade");
    auto& fade = go.addComponent<FadePim>();
    GameObject& fader = GameObject::create("Fader");
    auto& image = fader.addComponent<engine::Image>();
    // The image starts partly opaque at 0.3, so the check after fadeIn() can tell a fade from
    // clear from one that carries on from the old alpha.
    image.setColor({0.0f, 0.0f, 0.0f, 0.3f});
    fade.fader = &fader;
    runtime.step(kFrame);
    EXPECT_FALSE(fader.activeSelf()) << "hidden at start";

    engine::LogCapture log;
    fade.fadeIn();
    EXPECT_TRUE(fader.activeSelf());
    EXPECT_EQ(log.count("entered"), 1);
    // One frame adds at most 0.75 / 60 = 0.0125, so the old 0.3 would fail here.
    EXPECT_LE(image.color().a, 0.75f * kFrame + 1e-6f) << "the fade starts from clear";
    runtime.runFor(1.0f, kFrame);
    EXPECT_NEAR(image.color().a, 0.75f, 0.02f) << "0.75 a second";
    EXPECT_FALSE(arrested.activeSelf());
    // Full black needs 1 / 0.75 = 1.33 s; the total is now 1.4 s, so the turn to fading out lies
    // within these 0.4 s.
    runtime.runFor(0.4f, kFrame);
    EXPECT_TRUE(arrested.activeSelf()) << "full black shows the arrest";
    EXPECT_TRUE(fade.fadingOut());
    runtime.runFor(1.0f, kFrame);
    // A second of fading out takes 0.75 off full black and leaves about 0.25. The tolerance is
    // wider because the fade-out had already begun before this second.
    EXPECT_NEAR(image.color().a, 0.25f, 0.05f);
    runtime.runFor(0.5f, kFrame);
    EXPECT_FALSE(fader.activeSelf());
    EXPECT_FALSE(fade.fadingOut());
    // An exact comparison works because the end of the fade leaves alpha at precisely 0 and not at
    // a small remainder.
    EXPECT_EQ(image.color().a, 0.0f);
}

TEST(FadePimTest, SecondFadeInDuringAFadeStartsNoSecondFadeOut) {
    engine::Runtime runtime;
    GameObject& managerObject = GameObject::create("GameManager");
    auto& manager = managerObject.addComponent<CustomGameManager>();
    GameObject& arrested = GameObject::create("ArrestedAnimation");
    arrested.setActive(false);
    manager.arrestedAnim = &arrested;
    GameObject& go = GameObject::create("Fade");
    auto& fade = go.addComponent<FadePim>();
    GameObject& fader = GameObject::create("Fader");
    auto& image = fader.addComponent<engine::Image>();
    fade.fader = &fader;
    runtime.step(kFrame);

    fade.fadeIn();
    runtime.runFor(0.5f, kFrame);
    fade.fadeIn(); // arrested again while the first fade is still going in
    // One fade in and out lasts 2 x 1.33 = 2.67 s. By now 0.5 + 2.4 = 2.9 s have passed since the
    // first call, so it is over.
    runtime.runFor(2.4f, kFrame);
    EXPECT_FALSE(fade.fadingOut());
    EXPECT_FALSE(fader.activeSelf()) << "one fade-out, done";
    EXPECT_EQ(image.color().a, 0.0f);
    // Hidden by hand so that a leftover fade-out would be seen switching it on again; the 1.5 s
    // that follow exceed a whole 1.33 s leg.
    arrested.setActive(false);
    runtime.runFor(1.5f, kFrame);
    EXPECT_FALSE(arrested.activeSelf()) << "no second fade-out shows the arrest again";
    EXPECT_FALSE(fader.activeSelf());
    EXPECT_EQ(image.color().a, 0.0f);
}

} // namespace
} // namespace kex
