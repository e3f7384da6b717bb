/*
 * Drives tweens frame by frame through a Runtime and checks values, callbacks and handles after
 * known numbers of frames. The usual path is to start a tween with a static Tween call, chain
 * settings on the returned handle, run frames and read the target back. Frames last 1/64 s, so
 * 0.25 s is 16 frames and 0.5 s is 32, which gives the frame counts below. The later tests start
 * tweens from inside callbacks and updates, and use a handle while no runtime exists.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::TweenHandle;
using engine::Vector3;

class TweenTest : public ::testing::Test {
  protected:
    /// A binary fraction, so frame times add up exactly: 32 frames are half a second.
    static constexpr float kFrame = 1.0f / 64.0f;

    // Declared before box because members are built in this order: the runtime has to exist when
    // the object is created.
    engine::Runtime runtime;
    GameObject& box = GameObject::create("Box");
    engine::Transform& t = box.transform();
};

TEST_F(TweenTest, AScaleReachesItsTargetOnTimeAndReportsOnce) {
    int done = 0;
    TweenHandle h = Tween::scale(t, {2, 2, 2}, 0.5f).onComplete([&] { ++done; });
    runtime.runFrames(16, kFrame);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.5f) << "half-way at 0.25 s";
    EXPECT_TRUE(h.isActive());
    // 16 + 15 = 31 frames, or 0.484375 s: one frame short of the end, so the completion call must
    // not have come yet.
    runtime.runFrames(15, kFrame);
    EXPECT_EQ(done, 0);
    runtime.step(kFrame);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.isActive());
    runtime.runFrames(10, kFrame);
    EXPECT_EQ(done, 1);
    h.setEase(Ease::OutBack).kill(); // a finished tween's handle does nothing
}

TEST_F(TweenTest, EasingShapesTheWay) {
    t.setLocalPosition({0, 0, 0});
    Tween::moveLocal(t, {100, 0, 0}, 0.5f).setEase(Ease::OutQuad);
    runtime.runFrames(16, kFrame);
    // OutQuad is 0.75 at half time, so x is 75 of the 100 units.
    EXPECT_NEAR(t.localPosition().x, 75.0f, 1e-3f);
    // A kill without the finish flag leaves x at 75, and that is the value the next tween starts
    // from.
    Tween::kill(t);
    Tween::moveLocal(t, {0, 0, 0}, 0.5f).setEase(Ease::InElastic);
    runtime.runFrames(16, kFrame);
    // InElastic is -0.015625 at half time, so x moves away from its target first: 75 + 75 ·
    // 0.015625 = 76.171875.
    EXPECT_NEAR(t.localPosition().x, 75.0f + (0.0f - 75.0f) * -0.015625f, 1e-3f)
        << "elastic pulls back first";
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadWhenItStarts) {
    Tween::moveLocalZ(t, 10.0f, 0.25f).setDelay(0.25f);
    runtime.runFrames(8, kFrame);
    // Frame 8 of a 16-frame delay. Had the start been read when the tween was made, z would run
    // from its old value and not from 4.
    t.setLocalPosition({5, 6, 4}); // moved by game code while the tween waits
    runtime.runFrames(8, kFrame);
    EXPECT_FLOAT_EQ(t.localPosition().z, 4.0f) << "not started yet";
    runtime.runFrames(8, kFrame);
    EXPECT_FLOAT_EQ(t.localPosition().z, 7.0f) << "half-way from 4 to 10";
    // Checks that the z tween writes z alone: the new x and y must still be there after its last
    // frame.
    t.setLocalPosition({9, 6, t.localPosition().z}); // x and y stay free
    runtime.runFrames(8, kFrame);
    EXPECT_EQ(t.localPosition(), (Vector3{9, 6, 10}));
}

TEST_F(TweenTest, RepeatsRestartOrGoBackAndForth) {
    struct Case {
        int loops;
        LoopType type;
        int frames;       ///< frames of 1/64 s run
        float scaleAfter; ///< x scale then
        int completions;
        const char* why;
    };
    // A finished Restart tween rests at its end value, while a running one wraps at a pass
    // boundary. So 48 frames of three passes give 2.0, but 640 frames of the endless one, exactly
    // 40 passes, give 1.0. A Yoyo pass counts as one loop in either direction, so two loops end at
    // the start value.
    const Case cases[] = {
        {3, LoopType::Restart, 40, 1.5f, 0, "third pass half-way (0.625 s into three of 0.25 s)"},
        {3, LoopType::Restart, 48, 2.0f, 1, "three passes done"},
        {2, LoopType::Yoyo, 24, 1.5f, 0, "on the way back"},
        {2, LoopType::Yoyo, 32, 1.0f, 1, "back where it started"},
        {-1, LoopType::Restart, 640, 1.0f, 0, "for ever: never done (ten seconds in, at a pass boundary)"},
        {0, LoopType::Restart, 16, 2.0f, 1, "no repeat count is one pass"},
    };
    for (const Case& c : cases) {
        // A runtime for each row, so the endless tween of one row cannot run on into the next.
        engine::Runtime rt;
        GameObject& go = GameObject::create("Pulse");
        int done = 0;
        Tween::scale(go.transform(), {2, 2, 2}, 0.25f).setLoops(c.loops, c.type).onComplete([&] { ++done; });
        rt.runFrames(c.frames, kFrame);
        EXPECT_FLOAT_EQ(go.transform().localScale().x, c.scaleAfter) << c.why;
        EXPECT_EQ(done, c.completions) << c.why;
    }
}

TEST_F(TweenTest, ATweenOnAnObjectDestroyedMidWayStopsQuietly) {
    struct Case {
        bool destroyParent;
        int framesBeforeDestroy;
        const char* why;
    };
    const Case cases[] = {
        {false, 10, "its own object"},
        {true, 10, "the object above it"},
        {false, 0, "before it ever ran"},
    };
    for (const Case& c : cases) {
        engine::Runtime rt;
        GameObject& parent = GameObject::create("Panel");
        GameObject& child = GameObject::create("Badge");
        child.transform().setParent(&parent.transform());
        auto& group = child.addComponent<engine::CanvasGroup>();
        int done = 0;
        int updates = 0;
        // The handle is kept past the object's destruction on purpose, to show that it can still
        // be asked and called afterwards.
        TweenHandle h =
            Tween::alpha(group, 0.0f, 0.5f).onComplete([&] { ++done; }).onUpdate([&](float) { ++updates; });
        rt.runFrames(c.framesBeforeDestroy, kFrame);
        const int updatesBefore = updates;
        engine::Object::destroy(c.destroyParent ? parent : child);
        // 60 frames are 0.9375 s, longer than the 0.5 s tween, so a tween that survived the
        // destroy call would have both updated and completed by now.
        rt.runFrames(60, kFrame);
        EXPECT_EQ(done, 0) << c.why;
        EXPECT_EQ(updates, updatesBefore) << c.why << ": not a step after the destroy call";
        EXPECT_FALSE(h.isActive()) << c.why;
        // On a live tween kill(true) makes the completion call, so the count staying at 0 shows
        // that the handle no longer reaches anything.
        h.setLoops(3).kill(true); // still harmless
        EXPECT_EQ(done, 0) << c.why;
    }
}

TEST_F(TweenTest, KillingByTargetStopsOrFinishes) {
    auto& group = box.addComponent<engine::CanvasGroup>();
    int done = 0;
    Tween::scale(t, {3, 3, 3}, 1.0f).onComplete([&] { ++done; });
    Tween::alpha(group, 0.0f, 1.0f).onComplete([&] { ++done; });
    runtime.runFrames(16, kFrame);
    EXPECT_TRUE(Tween::isTweening(box));
    // The flag asks for a jump to the end value with its completion call; the result is the number
    // of tweens killed.
    EXPECT_EQ(Tween::kill(group, true), 1) << "the group's tween only";
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f) << "jumped to its end";
    EXPECT_EQ(done, 1);
    // The scale tween targets the transform, not the object, yet killing by object finds it. The
    // alpha tween has already gone, so the count is 1.
    EXPECT_EQ(Tween::kill(box), 1) << "a game object's components' tweens";
    EXPECT_EQ(done, 1) << "a plain kill makes no completion call";
    // A quarter of the way from 1 to 3, so 1.5; the plain kill neither finishes the tween nor puts
    // the old scale back.
    const Vector3 held = t.localScale();
    runtime.runFrames(16, kFrame);
    EXPECT_EQ(t.localScale(), held);
    EXPECT_FALSE(Tween::isTweening(box));
}

TEST_F(TweenTest, RealTimeTweensRunThroughAPause) {
    auto& label = box.addComponent<engine::Text>();
    label.setColor({1, 1, 1, 0});
    auto& group = box.addComponent<engine::CanvasGroup>();
    // setUpdate(true) makes this tween follow real time. At a time scale of 0 it still gains 0.25
    // s over 16 frames and reaches half alpha, while the group's tween gains nothing.
    Tween::alpha(label, 1.0f, 0.5f).setUpdate(true);
    Tween::alpha(group, 0.0f, 0.5f);
    engine::Time::setTimeScale(0.0f);
    runtime.runFrames(16, kFrame);
    EXPECT_FLOAT_EQ(label.color().a, 0.5f) << "real time";
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f) << "game time stands still";
    engine::Time::setTimeScale(1.0f);
}

TEST_F(TweenTest, AnchoredPositionAndImageAlpha) {
    GameObject& canvas = GameObject::create("Canvas");
    GameObject& panel = GameObject::create("Panel");
    panel.transform().setParent(&canvas.transform(), false);
    auto& rt = engine::RectTransform::of(panel);
    auto& image = panel.addComponent<engine::Image>();
    rt.setAnchoredPosition({-400, 0});
    Tween::anchoredPosition(rt, {0, 100}, 0.5f).setEase(Ease::OutBack);
    Tween::alpha(image, 0.2f, 0.5f);
    runtime.runFrames(16, kFrame);
    // OutBack is 1.0876975 at half time, so x is about 35.08, beyond the target of 0. The last
    // frame must still land exactly on the target.
    EXPECT_NEAR(rt.anchoredPosition().x, -400.0f + 400.0f * 1.0876975f, 1e-2f)
        << "past the target: back ease";
    EXPECT_NEAR(image.color().a, 0.6f, 1e-5f);
    runtime.runFrames(16, kFrame);
    EXPECT_EQ(rt.anchoredPosition(), (engine::Vector2{0, 100}));
}

TEST_F(TweenTest, ACompletionCallMayStartTheNextTween) {
    std::vector<float> seen;
    // The first tween ends in frame 16, and the one started from its completion call ends 16
    // frames later, in frame 32.
    Tween::moveLocalX(t, 1.0f, 0.25f).onComplete([&] {
        Tween::moveLocalX(t, 0.0f, 0.25f).onComplete([&] { seen.push_back(t.localPosition().x); });
    });
    runtime.runFrames(16, kFrame);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);
    runtime.runFrames(16, kFrame);
    // One entry of 0 shows that the end value is written before the completion call is made.
    EXPECT_EQ(seen, (std::vector<float>{0.0f}));
}

TEST_F(TweenTest, ACompletionCallMayBringUpTheFirstInterfaceElement) {
    // The element's first appearance starts the event system from inside the tween pass.
    engine::Image* shown = nullptr;
    Tween::scale(t, {2, 2, 2}, 0.25f).onComplete([&] {
        GameObject& banner = GameObject::create("Banner");
        shown = &banner.addComponent<engine::Image>();
    });
    // Must come after the Tween call above, which brings in the tweens' system. It leaves a system
    // still to be stepped at the moment the callback adds another one.
    static_cast<void>(runtime.system<engine::InputSystem>()); // a system after the tweens' one
    // The tween completes in frame 16; four more frames run with the newly added system.
    runtime.runFrames(20, kFrame);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(runtime.findSystem<engine::EventSystem>(), nullptr);
}

/// Starts a tween from its update, as game code does.
class Starter : public engine::Behaviour {
    ENGINE_COMPONENT(Starter)
  public:
    void update() override {
        // Without this guard every frame would start another tween, and the value counts in the
        // test below would no longer hold.
        if (!started) {
            started = true;
            Tween::value(*this, 0.0f, 1.0f, 1.0f, [this](float v) { values.push_back(v); });
        }
    }
    bool started{false};
    std::vector<float> values;
};

TEST_F(TweenTest, ATweenMadeDuringAFrameTakesItsFirstStepInTheNext) {
    auto& s = box.addComponent<Starter>();
    runtime.step(kFrame);
    // The step ran update(), which started the tween, but the tween has not reported a value. The
    // next step gives its first one: 1/64 of the way from 0 to 1 in one second.
    EXPECT_TRUE(s.values.empty());
    runtime.step(kFrame);
    ASSERT_EQ(s.values.size(), 1u);
    EXPECT_FLOAT_EQ(s.values[0], kFrame);
}

// Uses no fixture, since TweenTest would create a runtime. A handle that stands for no tween still
// accepts chained settings and reports itself inactive.
TEST(TweenWithoutRuntime, StartsNothing) {
    engine::Runtime* none = engine::Runtime::current();
    ASSERT_EQ(none, nullptr);
    TweenHandle h;
    EXPECT_FALSE(h.setEase(Ease::InQuad).isActive());
}

} // namespace
