/*
 * Fills a reusable pop-up and animates it in and out. awake binds the child objects, and both Show
 * forms go through fill, which darkens the fader, replaces the texts and buttons and sets a target
 * scale of 1. update then moves scale and alpha towards the target frame by frame until isScaling
 * drops. Dismiss aims at 0 instead, and the buttons are cleared once that is reached. Parts that
 * awake did not find are skipped.
 */
#include "frontend/ui_popup.hpp"

#include "frontend/fade_in_out.hpp"
#include "frontend/ui_helpers.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <cmath>

namespace kex {

namespace {

engine::GameObject* childNamed(engine::Transform& parent, std::string_view name) {
    engine::Transform* t = parent.find(name);
    return t != nullptr ? &t->gameObject() : nullptr;
}

// The label has to be the button's first child; with another child in front the button gets no
// label reference.
engine::Text* firstChildText(engine::GameObject* go) {
    if (go == nullptr || go->childCount() == 0) {
        return nullptr;
    }
    return go->child(0)->getComponent<engine::Text>();
}

int buttonCount(UIPopupType type) {
    switch (type) {
    case UIPopupType::OneButtonPopup:
        return 1;
    case UIPopupType::TwoButtonPopup:
        return 2;
    case UIPopupType::ThreeButtonPopup:
        return 3;
    case UIPopupType::LoadingPopup:
        break;
    }
    // Reached by LoadingPopup and by values outside the enum, so neither gets buttons.
    return 0;
}

} // namespace

void UIPopup::fields(engine::FieldVisitor& visitor) {
    visitor.field("visibility", visibility);
    visitor.field("timeToScale", timeToScale);
}

void UIPopup::awake() {
    canvasGroup = gameObject().getComponent<engine::CanvasGroup>();
    engine::Transform& self = transform();
    if (engine::GameObject* go = childNamed(self, "Title")) {
        title = go->getComponent<engine::Text>();
    }
    if (engine::GameObject* go = childNamed(self, "Description")) {
        description = go->getComponent<engine::Text>();
    }
    if (engine::GameObject* container = childNamed(self, "Buttons")) {
        buttons = container;
        const std::array<engine::Ref<engine::Button>*, 3> slots{&button1, &button2, &button3};
        const std::array<engine::Ref<engine::Text>*, 3> labels{&button1Text, &button2Text, &button3Text};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Slot 0 looks for "Button1", slot 2 for "Button3". A missing one leaves its slot
            // empty, and fill passes over it.
            engine::GameObject* go = childNamed(container->transform(), "Button" + std::to_string(i + 1));
            if (go != nullptr) {
                *slots[i] = go->getComponent<engine::Button>();
                *labels[i] = firstChildText(go);
            }
        }
    }
    if (engine::GameObject* fader = engine::GameObject::findWithTag(kFaderTag)) {
        fade = fader->getComponent<FadeInOut>();
    }
    // The resting place is read before any slide has moved the pop-up; reading it in Show could
    // catch a position halfway through an earlier slide.
    if (auto* rect = gameObject().getComponent<engine::RectTransform>()) {
        m_home = rect->anchoredPosition();
        m_homeKnown = true;
    }
}

// Sets only the goal, and update does the moving. Scale and velocity are kept, so a call during an
// animation turns it round from where it stands without a jump.
void UIPopup::isVisible(bool v) {
    visibility = v;
    targetScale = v ? 1.0f : 0.0f;
    isScaling = true;
}

// On game time: a paused game (time scale 0) holds the pop-up where it is.
void UIPopup::update() {
    if (!isScaling) {
        return;
    }
    engine::Transform& t = transform();
    currentScale = engine::Mathf::smoothDamp(t.localScale().x, targetScale, currentVelocity, timeToScale,
                                             engine::Time::deltaTime());
    // Smooth damping only creeps up on its target, so the last hundredth is snapped: 0.995 becomes
    // 1 and 0.008 becomes 0. This is also what ends the animation.
    if (std::fabs(currentScale - targetScale) < 0.01f) {
        currentScale = targetScale;
        isScaling = false;
    }
    t.setLocalScale({currentScale, currentScale, currentScale});
    if (canvasGroup) {
        canvasGroup->setAlpha(currentScale);
    }
    // The exact comparison holds because isVisible sets the target to precisely 0 or 1. Listeners
    // stay attached until this point, and the pop-up's own object remains active at scale 0.
    if (!isScaling && targetScale == 0.0f) {
        ResetPopup();
    }
}

void UIPopup::ResetPopup() {
    for (auto* button : {&button1, &button2, &button3}) {
        if (*button) {
            (*button)->onClick().removeAllListeners();
            (*button)->gameObject().setActive(false);
        }
    }
}

void UIPopup::fill(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
                   const std::vector<PopupButton>& buttonparams) {
    if (fade) {
        fade->SetAlpha(1.0f);
    }
    // Clears what the last use left behind. Without it a two-button pop-up shown after a
    // three-button one would keep the third button, and old actions would run along with the new
    // ones.
    ResetPopup();
    ui::setText(title.get(), titleText);
    ui::setText(description.get(), descriptionText);
    const int wanted = buttonCount(type);
    if (buttons) {
        buttons->setActive(type != UIPopupType::LoadingPopup);
    }
    // A shortage is logged but does not stop the pop-up: with three wanted and two given, two are
    // filled and the third stays hidden. Surplus pairs are ignored.
    if (static_cast<int>(buttonparams.size()) < wanted) {
        engine::Log::error("UIPopup.Show: " + std::to_string(wanted) + " buttons asked, " +
                           std::to_string(buttonparams.size()) + " given");
    }
    const std::array<engine::Button*, 3> slots{button1.get(), button2.get(), button3.get()};
    const std::array<engine::Text*, 3> labels{button1Text.get(), button2Text.get(), button3Text.get()};
    for (std::size_t i = 0; i < slots.size() && static_cast<int>(i) < wanted && i < buttonparams.size();
         ++i) {
        if (slots[i] == nullptr) {
            continue;
        }
        ui::setText(labels[i], buttonparams[i].first);
        // A button without an action is still shown; it just gets no listener.
        if (buttonparams[i].second) {
            slots[i]->onClick().addListener(buttonparams[i].second);
        }
        slots[i]->gameObject().setActive(true);
    }
    gameObject().setActive(true);
    isVisible(true);
}

void UIPopup::Show(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
                   const std::vector<PopupButton>& buttonparams) {
    fill(type, titleText, descriptionText, buttonparams);
}

void UIPopup::Show(PopupInEffects effect, UIPopupType type, const std::string& titleText,
                   const std::string& descriptionText, const std::vector<PopupButton>& buttonparams) {
    fill(type, titleText, descriptionText, buttonparams);
    auto* rect = gameObject().getComponent<engine::RectTransform>();
    // Without a rectangle or a known resting place the pop-up still appears, only without the
    // slide.
    if (rect == nullptr || !m_homeKnown) {
        return;
    }
    // From a resting place of (0, 0), Left starts at (-900, 0) and Top at (0, 600).
    engine::Vector2 from = m_home;
    switch (effect) {
    case PopupInEffects::Left:
        from.x -= kSlideDistanceX;
        break;
    case PopupInEffects::Right:
        from.x += kSlideDistanceX;
        break;
    case PopupInEffects::Top:
        from.y += kSlideDistanceY;
        break;
    case PopupInEffects::Bottom:
        from.y -= kSlideDistanceY;
        break;
    }
    // An earlier slide that is still running would go on writing the position against the new one,
    // so it is ended before the start point is set.
    engine::Tween::kill(*rect);
    rect->setAnchoredPosition(from);
    engine::Tween::anchoredPosition(*rect, m_home, kSlideSeconds).setEase(engine::Ease::OutCubic);
}

// The fader is lifted at once, while the pop-up itself shrinks over the following frames in
// update.
void UIPopup::Dismiss() {
    isVisible(false);
    if (fade) {
        fade->SetAlpha(0.0f);
    }
}

} // namespace kex
