/*
 * Checks the interface widgets: toggles and their groups, sliders, images, text, fades, and
 * components created by name as a scene loader would. Each fixture builds its widgets under the
 * shared canvas, and the toggle and slider ones log what listeners hear, so a test can check the
 * order and number of notifications as well as the final state. Setup often makes notifications of
 * its own, so the log is cleared just before the step under test. Pointer tests aim with screen(),
 * which counts from the screen's centre.
 */
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/toggle_group.hpp"
#include "platform/ui/ui_components.hpp"
#include "support/ui_scene.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Image;
using engine::Slider;
using engine::Toggle;
using engine::ToggleGroup;
using engine::Vector2;

class ToggleTest : public kextest::UiScene {
  protected:
    // Makes a 100 × 100 toggle centred x units from the middle of the canvas, so click(screen(x,
    // 0)) hits it. The name is captured by value because the listener lives on after this call
    // returns.
    Toggle& toggle(const std::string& name, float x) {
        GameObject& go = element(name, canvas, {x, 0}, {100, 100});
        go.addComponent<Image>();
        Toggle& t = go.addComponent<Toggle>();
        t.onValueChanged().addListener(
            [this, name](bool on) { heard.push_back(name + (on ? ":on" : ":off")); });
        return t;
    }
    ToggleGroup& group = GameObject::create("Group").addComponent<ToggleGroup>();
    std::vector<std::string> heard;
};

TEST_F(ToggleTest, SwitchingOneOnTellsTheOthersOffFirstThenItOn) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 0);
    Toggle& c = toggle("C", 200);
    for (Toggle* t : {&a, &b, &c}) {
        group.registerToggle(*t);
    }
    a.setIsOn(true);
    heard.clear();
    // C was already off and so stays silent; a notification goes out just for a state that
    // changes. A listener that hears "B:on" can therefore rely on A being off already. The click
    // below must give the same order as the call from code.
    b.setIsOn(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:off", "B:on"}));
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(c.isOn());
    heard.clear();
    click(screen(200, 0)); // the player picks C
    EXPECT_EQ(heard, (std::vector<std::string>{"B:off", "C:on"}));
}

TEST_F(ToggleTest, TheOneOnStaysOnUnlessTheGroupAllowsAllOff) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 200);
    group.registerToggle(a);
    group.registerToggle(b);
    a.setIsOn(true);
    heard.clear();
    // A is the one on, so this click asks to leave the group with none on, and the group refuses.
    // The same click goes through once switching off is allowed.
    click(screen(-200, 0));
    EXPECT_TRUE(a.isOn()) << "a group that may not be all off keeps it on";
    group.setAllowSwitchOff(true);
    click(screen(-200, 0));
    EXPECT_FALSE(a.isOn());
    EXPECT_FALSE(group.anyTogglesOn());
}

TEST_F(ToggleTest, SettingWithoutNotifyIsSilentButTheGroupStillHolds) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 200);
    group.registerToggle(a);
    group.registerToggle(b);
    a.setIsOn(true);
    heard.clear();
    // The silence covers both sides: B reports nothing, and neither does A, though the group
    // switches it off.
    b.setIsOnWithoutNotify(true);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(a.isOn());
    EXPECT_EQ(group.activeToggles(), (std::vector<Toggle*>{&b}));
}

TEST_F(ToggleTest, AToggleJoiningOnSwitchesTheOthersOff) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 200);
    a.setGroup(&group);
    a.setIsOn(true);
    // B is not in the group yet, so both can be on for the moment. On joining, the newcomer wins:
    // A is switched off and reports it, while B's state does not change and it stays quiet.
    b.setIsOnWithoutNotify(true);
    heard.clear();
    b.setGroup(&group);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:off"}));
    EXPECT_EQ(b.group(), &group);
}

TEST_F(ToggleTest, AtStartAGroupThatMayNotBeAllOffTurnsTheFirstOn) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 200);
    group.registerToggle(a);
    group.registerToggle(b);
    // Registering turns nothing on by itself here; the group picks a toggle when the first frame
    // runs, and takes A, which was registered first.
    runtime.step(kFrame);
    EXPECT_TRUE(a.isOn());
    EXPECT_FALSE(b.isOn());
}

TEST_F(ToggleTest, AHiddenToggleLeavesItsGroup) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 200);
    group.registerToggle(a);
    group.registerToggle(b);
    // Hiding the object takes its toggle out of the group at once, and showing it puts it back.
    // The last check looks at the count alone, so the order after rejoining is left open.
    b.gameObject().setActive(false);
    EXPECT_EQ(group.toggles(), (std::vector<Toggle*>{&a}));
    b.gameObject().setActive(true);
    EXPECT_EQ(group.toggles().size(), 2u);
}

TEST_F(ToggleTest, ANonInteractableToggleIgnoresClicks) {
    Toggle& a = toggle("A", 0);
    a.setInteractable(false);
    click(screen(0, 0));
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(heard.empty());
    // The same click now works, which shows that the first was refused by the setting and had not
    // simply missed.
    a.setInteractable(true);
    click(screen(0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"A:on"}));
}

TEST_F(ToggleTest, TheCheckMarkShowsTheState) {
    Toggle& a = toggle("A", 0);
    Image& mark = element("Mark", a.gameObject(), {}, {20, 20}).addComponent<Image>();
    // Attaching the graphic applies the current state straight away: off gives alpha 0. Switching
    // on sets it to 1 with no frame stepped, so the mark does not fade here.
    a.setGraphic(&mark);
    EXPECT_FLOAT_EQ(mark.crossFadeAlphaValue(), 0.0f);
    a.setIsOn(true);
    EXPECT_FLOAT_EQ(mark.crossFadeAlphaValue(), 1.0f);
}

class SliderTest : public kextest::UiScene {
  protected:
    // Static because it runs in a member initialiser, where it should use nothing of the
    // half-built fixture but the canvas, which the base class has already made.
    static Slider& makeSlider(GameObject& parent) {
        GameObject& go = element("Volume", parent, {}, {200, 20});
        go.addComponent<Image>(); // the track the pointer hits
        return go.addComponent<Slider>();
    }
    Slider& slider = makeSlider(canvas);
    std::vector<float> heard;
    void SetUp() override {
        slider.onValueChanged().addListener([this](float v) { heard.push_back(v); });
    }
};

TEST_F(SliderTest, TheValueStaysInRangeAndListenersHearChangesOnly) {
    slider.setMaxValue(10);
    slider.setValue(4);
    slider.setValue(4);
    slider.setValue(25);
    slider.setValue(-3);
    // The repeated 4 is silent, 25 is cut to 10 and -3 is raised to 0, so four calls make three
    // notifications, each carrying the clamped value and not the one asked for.
    EXPECT_EQ(heard, (std::vector<float>{4, 10, 0}));
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    slider.setValueWithoutNotify(7);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.7f);
}

TEST_F(SliderTest, LoweringTheMaximumPullsTheValueDown) {
    slider.setMaxValue(100);
    slider.setValue(80);
    heard.clear();
    // Listeners must hear about a change forced by the new limit, just as if the value had been
    // set.
    slider.setMaxValue(50);
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
    EXPECT_EQ(heard, (std::vector<float>{50}));
}

TEST_F(SliderTest, WholeNumbersRoundHalfToEven) {
    slider.setMaxValue(10);
    slider.setWholeNumbers(true);
    struct Case {
        float in, out;
    };
    // The two ties show the rule: 2.5 goes down to 2 and 3.5 up to 4. Rounding halves away from
    // zero would turn 2.5 into 3.
    for (const Case c : {Case{2.4f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{9.7f, 10}}) {
        slider.setValue(c.in);
        EXPECT_FLOAT_EQ(slider.value(), c.out) << c.in;
    }
}

TEST_F(SliderTest, PressingAndDraggingAlongItSetsTheValue) {
    slider.setMaxValue(100);
    GameObject& fill = element("Fill", slider.gameObject(), {}, {});
    auto& fillRt = engine::RectTransform::of(fill);
    slider.setFillRect(&fillRt);
    // The track runs from -100 to 100, so -50 is 50 of 200 pixels, or 25 of 100. Pressing sets the
    // value before the pointer has moved, and at 52 it becomes 152 / 200, or 76.
    input.setMouse(screen(-50, 0), 1u); // a quarter along the 200-pixel track
    runtime.step(kFrame);
    EXPECT_NEAR(slider.value(), 25.0f, 1e-3f);
    EXPECT_NEAR(fillRt.anchorMax().x, 0.25f, 1e-5f) << "the bar follows the value";
    input.setMouse(screen(52, 0), 1u);
    runtime.step(kFrame);
    EXPECT_NEAR(slider.value(), 76.0f, 1e-3f) << "a slider drags from the first pixel";
    input.setMouse(screen(500, 0), 1u);
    runtime.step(kFrame);
    EXPECT_FLOAT_EQ(slider.value(), 100.0f) << "past the end: the maximum";
    // The button must be let go first, so that the click below is a fresh press and not part of
    // this drag.
    input.setMouse(screen(500, 0), 0u);
    runtime.step(kFrame);
    slider.setDirection(engine::SliderDirection::RightToLeft);
    // The same spot is still a quarter from the left, but measured from the right it is three
    // quarters.
    click(screen(-50, 0));
    EXPECT_NEAR(slider.value(), 75.0f, 1e-3f);
}

class GraphicTest : public kextest::UiScene {};

TEST_F(GraphicTest, ImagesKeepTheirSpriteUnderAnOverrideAndClampTheFill) {
    auto tex = std::make_shared<engine::Texture2D>(8, 8);
    auto own = engine::Sprite::create(tex);
    auto other = engine::Sprite::create(tex);
    Image& image = element("Icon", canvas, {}, {10, 10}).addComponent<Image>();
    image.setSprite(own);
    // With no override set, overrideSprite() falls back to the image's own sprite. Setting null
    // removes the override and brings that fallback back, and sprite() is unaffected throughout.
    EXPECT_EQ(image.overrideSprite(), own);
    image.setOverrideSprite(other);
    EXPECT_EQ(image.overrideSprite(), other);
    EXPECT_EQ(image.sprite(), own);
    image.setOverrideSprite(nullptr);
    EXPECT_EQ(image.overrideSprite(), own);
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{0.3f, 0.3f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}}) {
        image.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.out);
    }
}

TEST_F(GraphicTest, DrawnAlphaMultipliesColourFadeAndGroups) {
    GameObject& outer = element("Outer", canvas, {}, {100, 100});
    outer.addComponent<engine::CanvasGroup>().setAlpha(0.5f);
    GameObject& inner = element("Inner", outer, {}, {100, 100});
    inner.addComponent<engine::CanvasGroup>().setAlpha(0.5f);
    auto& text = element("Label", inner, {}, {100, 30}).addComponent<engine::Text>();
    text.setText("Cash");
    text.setColor({1, 1, 1, 0.8f});
    // Colour alpha times both groups: 0.8 × 0.5 × 0.5 = 0.2. effectOn() covers the groups alone,
    // hence 0.25. Once the inner group ignores its parents, the outer 0.5 drops out and 0.8 × 0.5
    // = 0.4 is left.
    EXPECT_FLOAT_EQ(text.drawnAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(engine::CanvasGroup::effectOn(text.gameObject()).alpha, 0.25f);
    inner.getComponent<engine::CanvasGroup>()->setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(text.drawnAlpha(), 0.4f);
}

TEST_F(GraphicTest, CrossFadeRunsOnGameTimeOrRealTime) {
    Image& image = element("Notice", canvas, {}, {10, 10}).addComponent<Image>();
    image.crossFadeAlpha(0.1f, 1.5f, false);
    runtime.runFrames(45, kFrame); // 0.75 s
    // Halfway through 1.5 seconds the fade has covered half the way from 1 to 0.1, which is 1 -
    // 0.45.
    EXPECT_NEAR(image.crossFadeAlphaValue(), 0.55f, 1e-3f);
    engine::Time::setTimeScale(0.0f);
    runtime.runFrames(60, kFrame);
    EXPECT_NEAR(image.crossFadeAlphaValue(), 0.55f, 1e-3f) << "held while the game is paused";
    // A new fade starts from the alpha reached so far: half a second of one is 0.55 + 0.45 / 2 =
    // 0.775. The last argument makes it ignore the time scale, which is still zero.
    image.crossFadeAlpha(1.0f, 1.0f, true);
    runtime.runFrames(30, kFrame);
    EXPECT_NEAR(image.crossFadeAlphaValue(), 0.775f, 1e-3f) << "a real-time fade runs on";
    // The time scale is global, so it has to be put back for the tests that follow.
    engine::Time::setTimeScale(1.0f);
}

/// Writes chosen settings through a component's field list, as a scene loader does.
class Writer : public engine::FieldVisitorBase {
  public:
    // Fields arrive by reference with their name, so assigning changes the setting, and a name
    // that does not match is left as it was. The 3.0 is out of range on purpose, to see whether
    // the component clamps what is written this way.
    void field(std::string_view name, float& v) override {
        if (name == "fillAmount") {
            v = 3.0f;
        }
        if (name == "alpha") {
            v = 0.25f;
        }
    }
    void field(std::string_view name, engine::Vector2& v) override {
        if (name == "sizeDelta") {
            v = {64, 32};
        }
    }
    void field(std::string_view name, std::string& v) override {
        if (name == "text") {
            v = "PLAY";
        }
        // A sprite is given by its resource name, and the component has to look it up.
        if (name == "sprite") {
            v = "coin";
        }
    }
    void field(std::string_view name, bool& v) override {
        if (name == "interactable") {
            v = false;
        }
    }
};

TEST_F(GraphicTest, InterfaceComponentsAreMadeByNameAndTakeTheirSettings) {
    engine::registerUiComponents();
    auto& registry = engine::ComponentRegistry::instance();
    for (const char* name : {"Canvas", "RectTransform", "CanvasGroup", "Text", "Image", "Button", "Toggle",
                             "ToggleGroup", "Slider", "ScrollRect", "RectMask2D", "EventTrigger"}) {
        EXPECT_TRUE(registry.has(name)) << name;
    }
    auto coin = engine::Sprite::create(std::make_shared<engine::Texture2D>(4, 4));
    coin->setName("coin");
    // The sprite must be registered before the fields are written, or the name "coin" would have
    // nothing to resolve to.
    engine::Resources::add<engine::Sprite>("coin", coin);
    GameObject& go = element("Loaded", canvas, {}, {10, 10});
    Writer writer;
    for (const char* type : {"RectTransform", "Image", "Text", "Button", "CanvasGroup"}) {
        // The object already has a RectTransform, so asking for another must return a usable
        // component without adding a second.
        engine::Component* c = go.addComponent(type);
        ASSERT_NE(c, nullptr) << type;
        c->fields(writer);
    }
    EXPECT_EQ(go.getComponents<engine::RectTransform>().size(), 1u) << "one rect transform per element";
    EXPECT_EQ(engine::RectTransform::of(go).sizeDelta(), (Vector2{64, 32}));
    EXPECT_FLOAT_EQ(go.getComponent<Image>()->fillAmount(), 1.0f) << "clamped on the way in";
    EXPECT_EQ(go.getComponent<Image>()->sprite(), coin);
    EXPECT_EQ(go.getComponent<engine::Text>()->text(), "PLAY");
    EXPECT_FALSE(go.getComponent<engine::Button>()->interactable());
    EXPECT_FLOAT_EQ(go.getComponent<engine::CanvasGroup>()->alpha(), 0.25f);
    // Resources are shared beyond this test, so the entry is taken out again.
    engine::Resources::remove("coin");
}

} // namespace
