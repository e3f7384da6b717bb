/*
 * Builds the menu's character screen from a constant table. Each table row becomes a model in the
 * world, a state in a camera animator and an entry in the selection component, all in the same
 * order. The selection component then gets pointers to the animator, stat bars and buttons made
 * here, so those objects have to live as long as it uses them. If the menu has a manager, it
 * receives the screen, camera and models, and a Back button is added.
 */
#include "frontend/character_selection.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/animation/animator.hpp"
#include "platform/animation/animator_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <memory>
#include <string>

namespace kex::scenes {

namespace {

// One table row; the name serves both as the model object's name and as the ending of its camera
// state's name.
struct CharacterData {
    const char* name;
    int price;
    int speed;
    int damage;
    int health;
};

/// Character 0 is owned on a new profile; the others cost game cash.
constexpr std::array<CharacterData, 4> kCharacters{{
    {"Rookie", 0, 50, 40, 60},
    {"Runner", 250, 85, 35, 50},
    {"Bruiser", 600, 40, 80, 85},
    {"Veteran", 1200, 70, 75, 75},
}};

// Builds a display-only bar: the slider sits on the dark track and resizes the green child it
// holds as its fill rect.
engine::Slider& statSlider(engine::GameObject& parent, const std::string& name, engine::Vector2 at) {
    engine::GameObject& back =
        layout::panel(parent, name, at, {300, 24}, engine::Color{0.2f, 0.2f, 0.26f, 1});
    engine::GameObject& fill =
        layout::panel(back, "Fill", {0, 0}, {300, 24}, engine::Color{0.3f, 0.75f, 0.4f, 1});
    engine::RectTransform& rt = engine::RectTransform::of(fill);
    // Anchored to the track's corners with no extra size, the fill takes its extent from the track
    // instead of the fixed 300 by 24 it was created with.
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    auto& slider = back.addComponent<engine::Slider>();
    slider.setFillRect(&rt);
    slider.setInteractable(false);
    return slider;
}

} // namespace

/// The character screen: four characters with price and stats, a camera animator state each, buy and
/// confirm, and the arrows between them.
void addCharacterScreen(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "CharSelectScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.08f, 0.1f, 0.16f, 1}, false);
    layout::text(screen, "Title", "Choose your character", {0, 300}, {700, 60}, 40);
    auto& selection = screen.addComponent<CharacterSelection>();

    engine::GameObject& camera = engine::GameObject::create("CharacterCamera");
    camera.setActive(false);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "CharacterCamera";
    // The loop below adds its states to the front layer, so one must exist first.
    controller->layers.emplace_back();
    engine::GameObject& models = engine::GameObject::create("CharacterModels");
    for (std::size_t i = 0; i < kCharacters.size(); ++i) {
        const CharacterData& d = kCharacters[i];
        CharacterSelection::Character c;
        // The same string names the animator state pushed below, so the selection can find it:
        // "Rookie" gives "ShowRookie" in both places.
        c.anim_name = std::string("Show") + d.name;
        c.price = d.price;
        c.speed = d.speed;
        c.damage = d.damage;
        c.health = d.health;
        engine::GameObject& model = engine::GameObject::create(d.name);
        model.transform().setParent(&models.transform(), false);
        // Models stand in a row 3 units apart, at x = 0, 3, 6 and 9, so none overlaps its
        // neighbour's origin.
        model.transform().setLocalPosition({3.0f * static_cast<float>(i), 0.0f, 0.0f});
        model.addComponent<CharacterRotation>();
        c.model = &model;
        controller->layers.front().states.push_back(
            engine::AnimatorState{c.anim_name, 1.0f, false, 1.0f, {}});
        selection.characters.push_back(c);
    }
    auto& animator = camera.addComponent<engine::Animator>();
    animator.setController(controller);
    selection.cam_animator = &animator;

    layout::text(screen, "SpeedLabel", "Speed", {-260, 80}, {180, 30});
    selection.speedSldr = &statSlider(screen, "SpeedSlider", {0, 80});
    layout::text(screen, "DamageLabel", "Damage", {-260, 30}, {180, 30});
    selection.damageSldr = &statSlider(screen, "DamageSlider", {0, 30});
    layout::text(screen, "HealthLabel", "Health", {-260, -20}, {180, 30});
    selection.healthSldr = &statSlider(screen, "HealthSlider", {0, -20});

    selection.left = &layout::labelledButton(screen, "LeftButton", "<", {-480, 0}, {100, 100});
    // The first character has none before it, so the left arrow starts disabled.
    selection.left->setInteractable(false);
    selection.right = &layout::labelledButton(screen, "RightButton", ">", {480, 0}, {100, 100});
    // Select and purchase occupy the same spot and size, so only one of them can be of use at a
    // time.
    selection.next_btn = &layout::labelledButton(screen, "NextButton", "Select", {0, -180}, {280, 70});
    selection.purchase_btn = &layout::labelledButton(screen, "PurchaseButton", "0", {0, -180}, {280, 70});
    selection.modeScreen = menu.modeScreen;

    // Without a manager the screen is still built, but it has no Back button.
    if (menu.manager != nullptr) {
        UIManager& m = *menu.manager;
        m.CharSelectScreen = &screen;
        m.charCamera = &camera;
        m.charRotCamera = &models;
        engine::Button& back = layout::labelledButton(
            screen, "BackButton", "Back", {-500, 300}, {180, 56}, m, [&m] { m.backBtnClick(); },
            "UIManager.backBtnClick");
        layout::showOnClick(back, screen, false);
        // The main menu must already be registered with the manager here; otherwise Back closes
        // this screen without showing the menu.
        if (m.MainMenuScreen) {
            layout::showOnClick(back, *m.MainMenuScreen, true);
        }
    }
}

} // namespace kex::scenes
