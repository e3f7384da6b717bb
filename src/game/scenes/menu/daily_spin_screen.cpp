/*
 * Builds the wheel screen as a hidden panel on the canvas and hands its parts to the
 * DailyBonusController on the wheel. The table drives everything: one loop turns each row into a
 * plate on the circle, a bonus item and a prize. The spin button gets no listener here; the
 * controller receives it as a pointer, along with the arrow, the sounds and the result line. The
 * title screen has to be in the build already, or the wheel is built without a button that opens
 * it.
 */
#include "frontend/daily_bonus_controller.hpp"
#include "frontend/daily_spin_manager.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace kex::scenes {

namespace {

/// The eight entries of the wheel: label, chance in percent and prize; entry i sits at i × 45 degrees.
struct WheelEntry {
    // Used twice: as the text on the plate and as the name of the controller's bonus item.
    const char* name;
    float percent;
    BonusPrize prize;
};
// The chances add up to 100 (25 + 20 + 15 + 12 + 10 + 8 + 6 + 4), so raising one row means
// lowering another.
constexpr std::array<WheelEntry, 8> kWheel = {{
    {"100", 25.0f, {BonusPrizeKind::StoreCash, 100}},
    {"200", 20.0f, {BonusPrizeKind::StoreCash, 200}},
    {"2 grenades", 15.0f, {BonusPrizeKind::Grenades, 2}},
    {"300", 12.0f, {BonusPrizeKind::StoreCash, 300}},
    {"500", 10.0f, {BonusPrizeKind::StoreCash, 500}},
    {"5 grenades", 8.0f, {BonusPrizeKind::Grenades, 5}},
    {"750", 6.0f, {BonusPrizeKind::StoreCash, 750}},
    {"1000", 4.0f, {BonusPrizeKind::StoreCash, 1000}},
}};

} // namespace

/// The daily wheel, opened from the title screen: one spin a day for store cash or grenades.
void addDailySpinScreen(MenuBuild& menu) {
    engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr;
    engine::GameObject& screen = layout::panel(menu.canvas, "DailySpinScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.07f, 0.09f, 0.14f, 0.98f}, false);
    layout::text(screen, "Title", "Daily spin", {0, 320}, {600, 60}, 40);

    engine::GameObject& wheel =
        layout::panel(screen, "Wheel", {0, 10}, {460, 460}, engine::Color{0.16f, 0.2f, 0.3f, 1});
    auto& manager = wheel.addComponent<DailySpinManager>();
    auto& controller = wheel.addComponent<DailyBonusController>();
    for (std::size_t i = 0; i < kWheel.size(); ++i) {
        const float angle = 45.0f * static_cast<float>(i);
        // The table angle is in degrees, but sin and cos take radians. Entry 1 at 45 degrees lands
        // near (-134, 134), up and to the left; entry 2 at 90 degrees lands at (-190, 0).
        const float radians = angle * std::numbers::pi_v<float> / 180.0f;
        // A positive angle turns the pointer anticlockwise from straight up.
        const engine::Vector2 at{-190.0f * std::sin(radians), 190.0f * std::cos(radians)};
        const engine::Color tint =
            i % 2 == 0 ? engine::Color{0.85f, 0.55f, 0.15f, 1} : engine::Color{0.2f, 0.55f, 0.8f, 1};
        engine::GameObject& slot = layout::panel(wheel, "Entry" + std::to_string(i), at, {130, 48}, tint);
        layout::text(slot, "Text", kWheel[i].name, {0, 0}, {130, 48}, 22);
        // Both lists grow in the same pass, so item i and prize i belong together. The angle
        // stored is the one the plate was placed by, which keeps the arrow's target and the
        // picture in step.
        controller.BonusItems.push_back({kWheel[i].name, static_cast<int>(i), kWheel[i].percent, angle});
        controller.prizes.push_back(kWheel[i].prize);
    }
    engine::GameObject& arrow =
        layout::panel(wheel, "Arrow", {0, 0}, {16, 260}, engine::Color{0.9f, 0.9f, 0.9f, 1});
    // The tip is a child of the arrow, so it turns with it. It ends 150 units from the centre,
    // short of the top plate, which starts at 166.
    layout::panel(arrow, "Tip", {0, 130}, {40, 40}, engine::Color{0.9f, 0.2f, 0.2f, 1});
    layout::panel(wheel, "Hub", {0, 0}, {60, 60}, engine::Color{0.9f, 0.9f, 0.9f, 1});
    controller.Arrow = &engine::RectTransform::of(arrow);

    auto& spinSound = wheel.addComponent<engine::AudioSource>();
    spinSound.setClip(engine::AudioClip::create("SpineSound", 0.5f));
    controller.SpineSound = &spinSound;
    engine::GameObject& ended = engine::GameObject::create("ChoiceEndedSound");
    ended.transform().setParent(&wheel.transform(), false);
    auto& endedSound = ended.addComponent<engine::AudioSource>();
    endedSound.setClip(engine::AudioClip::create("ChoiceEndedSound", 0.6f));
    controller.ChoiceEndedSound = &endedSound;

    controller.spinManager = &manager;
    controller.spinButton = &layout::labelledButton(screen, "SpinButton", "Spin", {-160, -300}, {240, 64});
    engine::Text& result = layout::text(screen, "Result", "", {420, 0}, {360, 60}, 30);
    // Starts empty and hidden; the controller keeps the pointer for showing a result.
    result.gameObject().setActive(false);
    controller.resultText = &result;
    engine::Button& back = layout::labelledButton(screen, "BackButton", "Back", {160, -300}, {240, 64});
    layout::showOnClick(back, screen, false);

    if (title != nullptr) {
        engine::Button& open =
            layout::labelledButton(*title, "DailySpinButton", "Daily spin", {500, 60}, {220, 64});
        layout::showOnClick(open, screen, true);
    }
}

} // namespace kex::scenes
