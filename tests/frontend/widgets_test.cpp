/*
 * Builds small scenes for the interface widgets, steps them at 60 frames per second and compares
 * alpha, position, scale and visibility with what each effect should reach. A test sets up its
 * objects, triggers the effect, steps long enough for it to finish and then checks the result.
 * PopupScene and MessageScene hold the larger setups. The time scale is static state that outlives
 * a scene, so the tests that change it set it back to 1.
 */
#include "frontend/alert_box.hpp"
#include "frontend/enable_disable_panel.hpp"
#include "frontend/fade_in_out.hpp"
#include "frontend/generic_pop_up.hpp"
#include "frontend/repeat_background.hpp"
#include "frontend/ui_blinking_effect.hpp"
#include "frontend/ui_element_animation_controller.hpp"
#include "frontend/ui_popup.hpp"
#include "frontend/vehicle_selection.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kex {
namespace {

// At the normal time scale 60 steps pass one second of game time and 120 pass two. The waits below
// are chosen by that.
constexpr float kFrame = 1.0f / 60.0f;

TEST(FadeInOut, ReachesItsTargetAndSetsInputBlockingOnlyAtTheEnds) {
    struct Case {
        float timeScale;
        float target;
        int frames;  ///< frames stepped after SetAlpha
        bool blocks; ///< expected blocksRaycasts after
        const char* why;
    };
    // With a time scale of 0 or 0.1 a fade that followed game time would hardly move in one frame,
    // so these cases require a jump. At normal speed 120 frames give the fade two seconds. A
    // target of 0.5 is neither end, so blocksRaycasts keeps the false it had.
    const Case cases[] = {
        {0.0f, 1.0f, 1, true, "paused: one frame jumps to shown, blocking input"},
        {0.1f, 1.0f, 1, true, "a tenth of normal speed still jumps"},
        {1.0f, 1.0f, 120, true, "normal speed arrives smoothly"},
        {1.0f, 0.5f, 120, false, "half way leaves the flag as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime runtime;
        engine::GameObject& go = engine::GameObject::create("Fader");
        auto& group = go.addComponent<engine::CanvasGroup>();
        auto& fade = go.addComponent<FadeInOut>();
        runtime.step(kFrame);
        // Fixes the starting point. The half-way case expects false because nothing changed the
        // flag, which proves something only if it is false here.
        ASSERT_FALSE(group.blocksRaycasts());
        engine::Time::setTimeScale(c.timeScale);
        fade.SetAlpha(c.target);
        for (int i = 0; i < c.frames; ++i) {
            runtime.step(kFrame);
        }
        // Compared exactly, not within a tolerance: the fade has to finish on the target itself,
        // and isFading must be cleared with it.
        EXPECT_EQ(group.alpha(), c.target);
        EXPECT_FALSE(fade.isFading);
        EXPECT_EQ(group.blocksRaycasts(), c.blocks);
        // Only EXPECT checks stand between the change of time scale and this line, so a failed one
        // cannot return early and leave the altered scale to later tests.
        engine::Time::setTimeScale(1.0f);
    }
}

TEST(AlertBox, OnlyTheExactActionWordOkCloses) {
    engine::Runtime runtime;
    auto& box = engine::GameObject::create("Alert").addComponent<AlertBox>();
    // One word differs in case and the other has a trailing space, so the comparison may neither
    // fold case nor trim.
    for (const char* word : {"OK", "ok "}) {
        box.Setup("T", "D", "B", word);
        box.DoAction();
        EXPECT_TRUE(box.gameObject().activeSelf()) << word;
    }
    box.Setup("T", "D", "B", "ok");
    box.DoAction();
    EXPECT_FALSE(box.gameObject().activeSelf());
}

/// A pop-up with its parts named as a template names them, over a screen fader tagged "Fader".
struct PopupScene {
    static engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& go = engine::GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        engine::RectTransform::of(go);
        return go;
    }

    PopupScene() {
        engine::GameObject& faderGo = engine::GameObject::create("ScreenFader");
        // The pop-up finds its fader by this tag, so the tagged object is created before the
        // pop-up is activated.
        faderGo.setTag("Fader");
        faderGroup = &faderGo.addComponent<engine::CanvasGroup>();
        fader = &faderGo.addComponent<FadeInOut>();
        engine::GameObject& go = engine::GameObject::create("Popup");
        go.setActive(false);
        // The resting position is not the origin, so a slide that ended at (0, 0) instead of where
        // the pop-up was would fail.
        engine::RectTransform::of(go).setAnchoredPosition({10, 20});
        group = &go.addComponent<engine::CanvasGroup>();
        child(go, "Title").addComponent<engine::Text>();
        child(go, "Description").addComponent<engine::Text>();
        engine::GameObject& row = child(go, "Buttons");
        // The names run from Button1 to Button3. Each button starts inactive, so one seen active
        // later was turned on by Show.
        for (int i = 1; i <= 3; ++i) {
            engine::GameObject& b = child(row, "Button" + std::to_string(i));
            b.addComponent<engine::Button>();
            child(b, "Text").addComponent<engine::Text>();
            b.setActive(false);
        }
        // Scale 0 is the hidden state: showing the pop-up takes it to 1 and Dismiss brings it back
        // to 0.
        go.transform().setLocalScale({0, 0, 0});
        // The component is added after its children exist and the object is activated last, so the
        // parts are in place when the pop-up looks them up by name.
        popup = &go.addComponent<UIPopup>();
        go.setActive(true);
        runtime.step(kFrame);
    }
    // Steps frames until their summed length covers the given seconds. run(1.0f) takes about 60
    // steps; rounding in the float sum can decide whether one more is made.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
        }
    }

    engine::Runtime runtime;
    engine::CanvasGroup* faderGroup{nullptr};
    FadeInOut* fader{nullptr};
    engine::CanvasGroup* group{nullptr};
    UIPopup* popup{nullptr};
};

TEST(UIPopup, ShowsTheButtonsOfItsTypeOverTheFaderAndResetsWhenDismissed) {
    struct Case {
        UIPopupType type;
        std::vector<bool> shown; ///< buttons 1 to 3
        bool container;
        const char* why;
    };
    // LoadingPopup differs in more than the number of buttons: the container that holds them must
    // be off as well.
    const Case cases[] = {
        {UIPopupType::OneButtonPopup, {true, false, false}, true, "one button"},
        {UIPopupType::TwoButtonPopup, {true, true, false}, true, "two buttons"},
        {UIPopupType::ThreeButtonPopup, {true, true, true}, true, "three buttons"},
        {UIPopupType::LoadingPopup, {false, false, false}, false, "loading: text only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PopupScene scene;
        UIPopup& p = *scene.popup;
        ASSERT_TRUE(p.fade) << "the fader is found by its tag";
        ASSERT_TRUE(p.button3Text) << "labels are the buttons' first children";
        // The actions add 1, 10 and 100, so the sum tells which of them ran: exactly 1 means the
        // first button's action ran once and no other did.
        int clicked = 0;
        // All three pairs are passed for each type, so the type alone decides how many buttons
        // appear.
        p.Show(c.type, "Title", "Text",
               {{"Yes", [&] { clicked += 1; }}, {"No", [&] { clicked += 10; }}, {"Later", [&] {
                                                                                     clicked += 100;
                                                                                 }}});
        scene.run(1.0f);
        EXPECT_EQ(p.title->text(), "Title");
        EXPECT_EQ(p.description->text(), "Text");
        EXPECT_EQ(p.buttons->activeSelf(), c.container);
        // The pointers are collected while the pop-up is shown and used again after Dismiss, which
        // hides the buttons but keeps the objects.
        const std::vector<engine::Button*> buttons{p.button1.get(), p.button2.get(), p.button3.get()};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->gameObject().activeSelf(), c.shown[i]) << "button " << i + 1;
        }
        // The loading case shows no button, so it skips the click and leaves clicked at 0.
        if (c.shown[0]) {
            EXPECT_EQ(p.button1Text->text(), "Yes");
            p.button1->onClick().invoke();
            EXPECT_EQ(clicked, 1) << "each button runs its own action";
        }
        EXPECT_FLOAT_EQ(p.transform().localScale().x, 1.0f) << "scaled in exactly";
        EXPECT_FLOAT_EQ(scene.group->alpha(), 1.0f);
        EXPECT_FLOAT_EQ(scene.faderGroup->alpha(), 1.0f) << "the screen behind is faded";
        EXPECT_TRUE(p.isVisible());

        p.Dismiss();
        // Gives the pop-up and the fader one second to get back to 0 before the hidden state is
        // checked.
        scene.run(1.0f);
        EXPECT_FALSE(p.isVisible());
        EXPECT_FLOAT_EQ(p.transform().localScale().x, 0.0f);
        EXPECT_FLOAT_EQ(scene.faderGroup->alpha(), 0.0f);
        for (engine::Button* b : buttons) {
            EXPECT_FALSE(b->gameObject().activeSelf()) << "reset hides every button";
        }
        // Invoking the hidden button directly would still run an action that had been kept, and
        // clicked would then go from 1 to 2. In the loading case it would go from 0 to 1, which
        // this bound does not tell apart.
        p.button1->onClick().invoke();
        EXPECT_LE(clicked, 1) << "and drops their actions";
    }
}

TEST(UIPopup, SlidesInFromTheSideItIsGivenToWhereItWas) {
    struct Case {
        PopupInEffects effect;
        engine::Vector2 start;
        const char* why;
    };
    // PopupScene puts the pop-up at (10, 20). Left and Right move only x and Top and Bottom only
    // y, while the other coordinate keeps its resting value. Top adds to y, so y grows upwards
    // here.
    const Case cases[] = {
        {PopupInEffects::Left, {10 - UIPopup::kSlideDistanceX, 20}, "from the left"},
        {PopupInEffects::Right, {10 + UIPopup::kSlideDistanceX, 20}, "from the right"},
        {PopupInEffects::Top, {10, 20 + UIPopup::kSlideDistanceY}, "from the top"},
        {PopupInEffects::Bottom, {10, 20 - UIPopup::kSlideDistanceY}, "from the bottom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PopupScene scene;
        auto& rect = engine::RectTransform::of(scene.popup->gameObject());
        scene.popup->Show(c.effect, UIPopupType::OneButtonPopup, "T", "D", {{"OK", nullptr}});
        // Checked before any frame is stepped: Show itself must place the pop-up at its start, or
        // it could appear for a frame at its resting place.
        EXPECT_EQ(rect.anchoredPosition(), c.start);
        scene.run(1.0f);
        EXPECT_NEAR(rect.anchoredPosition().x, 10.0f, 1e-3f);
        EXPECT_NEAR(rect.anchoredPosition().y, 20.0f, 1e-3f);
        // The scene begins at scale 0, so a slide must also bring the scale to 1 or the pop-up
        // would arrive unseen.
        EXPECT_FLOAT_EQ(scene.popup->transform().localScale().x, 1.0f);
    }
}

TEST(UIPopup, TooFewButtonPairsShowOnlyThoseGivenAndSaySo) {
    PopupScene scene;
    engine::LogCapture log;
    // Three buttons are asked for but one pair is given. Show must stop at the pairs it has, leave
    // button 2 hidden and log one message. The null action does no harm here, as the button is not
    // clicked.
    scene.popup->Show(UIPopupType::ThreeButtonPopup, "T", "D", {{"Only", nullptr}});
    EXPECT_TRUE(scene.popup->button1->gameObject().activeSelf());
    EXPECT_FALSE(scene.popup->button2->gameObject().activeSelf());
    EXPECT_EQ(log.countContaining("UIPopup.Show"), 1);
}

/// A garage whose cars panel is hidden, and a message pop-up over it.
struct MessageScene {
    MessageScene() {
        engine::GameObject& garageGo = engine::GameObject::create("Garage");
        garageGo.setActive(false);
        garage = &garageGo.addComponent<VehicleSelection>();
        carsPanel = &engine::GameObject::create("CarsPanel");
        // The panel starts hidden, so a test can see whether closing the pop-up brought it back.
        carsPanel->setActive(false);
        garage->carsPanel = carsPanel;
        engine::GameObject& go = engine::GameObject::create("MsgPopUp");
        backBtn = &engine::GameObject::create("Back");
        backBtn->transform().setParent(&go.transform(), false);
        popup = &go.addComponent<GenericPopUp>();
        popup->backBtn = backBtn;
        runtime.step(kFrame);
        // Time is stopped only after the first frame has been stepped. Closing the pop-up then has
        // a stopped clock to restart, which the tests check by expecting a scale of 1.
        engine::Time::setTimeScale(0.0f);
    }
    // Runs at the end of the scope even when a failed ASSERT returns from the test early, so a
    // stopped clock does not reach the next test.
    ~MessageScene() { engine::Time::setTimeScale(1.0f); }
    // A copy would restore the time scale when it was destroyed, while the first scene still
    // relied on 0.
    MessageScene(const MessageScene&) = delete;
    MessageScene& operator=(const MessageScene&) = delete;

    engine::Runtime runtime;
    VehicleSelection* garage{nullptr};
    engine::GameObject* carsPanel{nullptr};
    engine::GameObject* backBtn{nullptr};
    GenericPopUp* popup{nullptr};
};

TEST(GenericPopUp, ClosingRemovesItRestoresTimeAndBringsBackTheCarsOnlyWithoutABackButton) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back button shown" : "no back button");
        // Each pass needs its own scene, because closing the pop-up destroys it.
        MessageScene scene;
        ASSERT_EQ(scene.popup->vehicleSelection.get(), scene.garage) << "the garage is found though hidden";
        scene.backBtn->setActive(back);
        scene.popup->ButtonCLicked();
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // No frame is stepped after the click, so this checks that destruction has been requested
        // while the object can still be asked.
        EXPECT_TRUE(scene.popup->gameObject().isDestroying());
        // The back button's visibility decides: when it is hidden the cars panel returns, and when
        // it is shown the panel stays hidden.
        EXPECT_EQ(scene.carsPanel->activeSelf(), !back);
    }
    // The constructor stops time again after the loop's scenes have set it to 1, so the check for
    // 1 below depends on BackButtonCLicked alone.
    MessageScene scene;
    engine::LogCapture log;
    scene.popup->BackButtonCLicked();
    EXPECT_EQ(log.count("game over "), 0) << "said only in front of the main menu";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(scene.popup->gameObject().isDestroying());
}

TEST(UIElementAnimationController, EachShowingSlidesFromTheStartAfterTheWait) {
    engine::Runtime runtime;
    engine::GameObject& go = engine::GameObject::create("Banner");
    go.setActive(false);
    auto& slide = go.addComponent<UIElementAnimationController>();
    EXPECT_EQ(slide.type, engine::Ease::OutBack);
    // Start, target and timing are set while the object is inactive, so they are in place before
    // the first showing begins.
    slide.SetStartPos({-400, 0, 0});
    slide.moveToPos = {0, 50, 0};
    slide.speed = 0.5f;
    slide.startWait = 0.25f;
    auto& rect = engine::RectTransform::of(go);
    for (int pass = 0; pass < 2; ++pass) {
        go.setActive(true);
        runtime.step(kFrame);
        // One frame is far shorter than the wait of 0.25, so the banner must still stand at its
        // start. In the second pass this shows that showing it again moves it back from (0, 50),
        // where the first pass left it.
        EXPECT_EQ(rect.anchoredPosition(), (engine::Vector2{-400, 0})) << "pass " << pass;
        for (int i = 0; i < 60; ++i) {
            runtime.step(kFrame);
        }
        // OutBack overshoots its end value before it settles, so the position is checked only
        // after the full second of steps.
        EXPECT_NEAR(rect.anchoredPosition().x, 0.0f, 1e-3f);
        EXPECT_NEAR(rect.anchoredPosition().y, 50.0f, 1e-3f);
        go.setActive(false);
    }
}

TEST(UIBlinkingEffect, PulsesFromTheScaleItHasWhenEnabled) {
    engine::Runtime runtime;
    engine::GameObject& alert = engine::GameObject::create("Alert");
    alert.transform().setLocalScale({2, 2, 2});
    engine::GameObject& go = engine::GameObject::create("Blink");
    go.setActive(false);
    go.addComponent<UIBlinkingEffect>().AlertObj = &alert;
    // The effect takes its base scale when it is enabled, so the target object is assigned and
    // scaled to 2 first.
    go.setActive(true);
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        runtime.step(kFrame);
        // The scale falls again after the peak, so the largest value seen is kept instead of the
        // last one.
        largest = std::max(largest, alert.transform().localScale().x);
    }
    // From the enabled scale of 2 the peak is 2 * 1.2 = 2.4, and the tolerance accepts 2.1 to 2.7.
    // No pulse at all would give 2.0 and fail, and so would a pulse from scale 1 that peaks at
    // 1.2.
    EXPECT_NEAR(largest, 2.4f, 0.3f) << "one pulse reaches about 1.2 times the enabled scale";
}

TEST(EnableDisablePanel, FadesToATraceAndHidesItselfEachTimeItIsShown) {
    engine::Runtime runtime;
    engine::GameObject& go = engine::GameObject::create("Notice");
    auto& image = go.addComponent<engine::Image>();
    go.addComponent<EnableDisablePanel>();
    // The second pass starts from an object that the first one hid, so the fade and its timer have
    // to begin anew.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        go.setActive(true);
        // 80 frames make 1.33 s and the 20 that follow bring the total to 1.67 s, so the two
        // checks lie on either side of 1.5 s.
        for (int i = 0; i < 80; ++i) {
            runtime.step(kFrame);
        }
        EXPECT_TRUE(go.activeSelf()) << "still up after 1.33 s";
        for (int i = 0; i < 20; ++i) {
            runtime.step(kFrame);
        }
        EXPECT_FALSE(go.activeSelf()) << "gone after 1.5 s";
    }
    EXPECT_NEAR(image.crossFadeAlphaValue(), EnableDisablePanel::kFadedAlpha, 1e-3f);
}

TEST(repeatBackground, ScrollsItsTextureUpwardsWithGameTime) {
    engine::Runtime runtime;
    engine::GameObject& go = engine::GameObject::create("Background");
    auto& renderer = go.addComponent<engine::MeshRenderer>();
    renderer.setMaterial(engine::Material::create("Standard"));
    auto& background = go.addComponent<repeatBackground>();
    EXPECT_FLOAT_EQ(background.scrollSpeed, 0.5f);
    for (int i = 0; i < 120; ++i) {
        runtime.step(kFrame);
    }
    const engine::Vector2 offset = renderer.material()->mainTextureOffset();
    EXPECT_FLOAT_EQ(offset.x, 0.0f);
    EXPECT_NEAR(offset.y, engine::Time::time() * 0.5f, 1e-4f);
    // Two seconds at 0.5 per second give an offset of about 1. Without this check a clock stuck at
    // 0 would satisfy the comparison above with an offset of 0.
    EXPECT_GT(offset.y, 0.9f);
}

} // namespace
} // namespace kex
