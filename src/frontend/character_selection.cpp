/*
 * Drives a character picker and, separately, a turning model. The picker's shared state is the
 * shown index: the arrows move it, and SetStats redraws the sliders and picks the confirm or
 * purchase button from it and the stored ownership value. Buying takes cash, stores ownership and
 * redraws, so the confirm button replaces the purchase button. Confirming stores the index and
 * hands over to the mode screen.
 */
#include "frontend/character_selection.hpp"

#include "frontend/ui_helpers.hpp"
#include "frontend/ui_manager.hpp"
#include "game/game_configuration.hpp"
#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/input/touch.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace kex {

namespace {

// Ownership is stored per list position, for example the prefix followed by 2 for the third
// character, so reordering the list would move purchases to other characters.
std::string characterKey(int index) {
    return GameConfiguration::characterKey + std::to_string(index);
}

void setSlider(engine::Slider* slider, int value) {
    if (slider != nullptr) {
        slider->setValue(static_cast<float>(value));
    }
}

void setInteractable(engine::Button* button, bool value) {
    if (button != nullptr) {
        button->setInteractable(value);
    }
}

} // namespace

void CharacterSelection::fields(engine::FieldVisitor& visitor) {
    visitor.field("curr_selected", curr_selected);
}

void CharacterSelection::start() {
    if (purchase_btn) {
        purchase_btn->onClick().addListener([this] { BuyCharacter(); });
    }
    if (next_btn) {
        next_btn->onClick().addListener([this] { OnNext(); });
    }
    if (right) {
        right->onClick().addListener([this] { Next(); });
    }
    if (left) {
        left->onClick().addListener([this] { Prev(); });
    }
    for (engine::Slider* s : {speedSldr.get(), damageSldr.get(), healthSldr.get()}) {
        if (s != nullptr) {
            // The range has to be in place before SetStats below writes stats of up to 100.
            s->setMaxValue(100.0f);
        }
    }
    SetStats();
}

bool CharacterSelection::shownIsValid() const {
    return ui::checkIndex("characters", curr_selected, characters.size());
}

void CharacterSelection::SetStats() {
    if (!shownIsValid()) {
        return;
    }
    const Character& c = characters[static_cast<std::size_t>(curr_selected)];
    setSlider(speedSldr.get(), c.speed);
    setSlider(damageSldr.get(), c.damage);
    setSlider(healthSldr.get(), c.health);
    // Only a stored 1 counts as owned; any other value offers the purchase.
    const bool owned = GameConfiguration::GetIntegerGameKeyValue(characterKey(curr_selected)) == 1;
    ui::show(next_btn.get(), owned);
    ui::show(purchase_btn.get(), !owned);
    // The price label is looked up as the button's first child, so the order of its children
    // matters.
    if (!owned && purchase_btn && purchase_btn->gameObject().childCount() > 0) {
        if (auto* label = purchase_btn->gameObject().child(0)->getComponent<engine::Text>()) {
            label->setText(std::to_string(c.price));
        }
    }
}

void CharacterSelection::Next() {
    const int count = static_cast<int>(characters.size());
    // With an empty list count - 1 is -1, so index 0 already returns here.
    if (curr_selected >= count - 1) {
        return;
    }
    ++curr_selected;
    SetStats();
    if (cam_animator && shownIsValid()) {
        cam_animator->play(characters[static_cast<std::size_t>(curr_selected)].anim_name);
    }
    // With three characters, stepping from 1 to 2 reaches the last one and turns the right arrow
    // off. The left arrow comes on after each step, as there is now a character before this one.
    if (curr_selected == count - 1) {
        setInteractable(right.get(), false);
    }
    setInteractable(left.get(), true);
}

void CharacterSelection::Prev() {
    if (curr_selected <= 0) {
        return;
    }
    --curr_selected;
    SetStats();
    if (cam_animator && shownIsValid()) {
        cam_animator->play(characters[static_cast<std::size_t>(curr_selected)].anim_name);
    }
    if (curr_selected == 0) {
        setInteractable(left.get(), false);
    }
    setInteractable(right.get(), true);
}

void CharacterSelection::BuyCharacter() {
    if (!shownIsValid()) {
        return;
    }
    const int price = characters[static_cast<std::size_t>(curr_selected)].price;
    const int cash = ui::gameCash();
    if (cash < price) {
        engine::Log::info("no cash");
        return;
    }
    ui::addGameCash(ui::negated(price));
    // Ownership must be stored before SetStats runs below, because SetStats reads it back to swap
    // the buttons.
    GameConfiguration::SetIntegerGameKeyValue(characterKey(curr_selected), 1);
    engine::Log::info("curr= " + std::to_string(curr_selected));
    if (UIManager* manager = UIManager::instance.get()) {
        manager->UpdateCash();
    }
    SetStats();
}

void CharacterSelection::OnNext() {
    // Ownership isn't tested here; SetStats shows next_btn for owned characters only.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::characterSelected, curr_selected);
    ui::show(modeScreen.get(), true);
    gameObject().setActive(false);
}

void CharacterRotation::fields(engine::FieldVisitor& visitor) {
    visitor.field("speed", speed);
}

void CharacterRotation::update() {
    // At speed 2 the idle turn is -0.2 per second. A finger resting still keeps this turn, since
    // only the Moved phase replaces the angle.
    float angle = speed * -0.1f * engine::Time::deltaTime();
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::getTouch(0);
        if (touch.phase == engine::TouchPhase::Moved) {
            angle = touch.deltaPosition.x * speed * -0.8f * engine::Time::deltaTime();
        }
    }
    transform().rotate(engine::Vector3{0.0f, 1.0f, 0.0f}, angle, engine::Space::World);
}

} // namespace kex
