/*
 * Builds an inactive pause panel and, outside it on the canvas, a button that stays visible while
 * the panel is hidden. The four buttons call the manager, whereas the slider reports to the
 * panel's own UIPauseGame component, which also supplies its starting value. Manager and canvas
 * must exist before this runs.
 */
#include "game/custom_game_manager.hpp"
#include "game/scenes/gameplay/hud_layout.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/scene_parts.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

/// The pause panel with the look-sensitivity slider, and the button that opens it.
void addPausePanel(GameplayBuild& game) {
    CustomGameManager& manager = *game.manager;
    engine::GameObject& pause = child(*game.canvas, "PausePanel", false);
    hud::screen(pause, {520.0f, 440.0f}, "");
    auto& screen = pause.addComponent<UIPauseGame>();
    screen.TitleTxt =
        &hud::text(pause, "TitleTxt", "Pause", hud::kTop, {0.0f, -16.0f}, {480.0f, 52.0f}, 34, hud::kGold);
    screen.DescriptionTxt = &hud::text(pause, "DescriptionTxt", "Do you resume the Game?", hud::kTop,
                                       {0.0f, -70.0f}, {480.0f, 36.0f}, 22);

    // The three buttons are 56 high and placed 66 apart (-120, -186, -252), leaving gaps of 10; a
    // fourth in the same column would go at -318.
    engine::Button& resume = button(
        pause, "ResumeButton", manager, [&manager] { manager.Resume(); }, "CustomGameManager.Resume");
    hud::caption(resume, hud::kTop, {0.0f, -120.0f}, {260.0f, 56.0f}, "Resume");
    engine::Button& restart = button(
        pause, "RestartButton", manager, [&manager] { manager.Restart(); }, "CustomGameManager.Restart");
    hud::caption(restart, hud::kTop, {0.0f, -186.0f}, {260.0f, 56.0f}, "Restart");
    engine::Button& home = button(
        pause, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    hud::caption(home, hud::kTop, {0.0f, -252.0f}, {260.0f, 56.0f}, "Home", hud::kAlertColour);
    screen.NoBtn = &resume;
    screen.YesBtn = &home;
    manager.PausePanel = &pause;

    hud::text(pause, "SensCaption", "Look sensitivity", hud::kBottomLeft, {30.0f, 60.0f}, {200.0f, 30.0f},
              18);
    engine::GameObject& sliderGo = child(pause, "SensSlider");
    hud::anchor(sliderGo, hud::kBottom, {10.0f, 30.0f}, {260.0f, 24.0f});
    hud::tint(sliderGo, {0.25f, 0.28f, 0.34f, 1.0f});
    auto& slider = sliderGo.addComponent<engine::Slider>();
    slider.setMinValue(0.1f);
    slider.setMaxValue(3.0f);
    // The starting value comes from the component and raises no change event, so SensTxt keeps the
    // text it was created with until the slider moves or other code writes to it.
    slider.setValueWithoutNotify(screen.SensValue);
    screen.SensSlider = &slider;
    screen.SensTxt =
        &hud::text(pause, "SensTxt", "1.0f", hud::kBottomRight, {-24.0f, 26.0f}, {90.0f, 32.0f}, 20);
    // The listener keeps a reference to the component, which sits on the slider's parent panel, so
    // the panel must live as long as the slider can fire.
    slider.onValueChanged().addPersistentListener(
        screen, [&screen](float v) { screen.UpdateSensTxt(v); }, "UIPauseGame.UpdateSensTxt");

    // The offset of -236 is the minimap's margin of 20 and width of 200 plus a gap of 16, so it
    // has to change along with the map's size.
    engine::Button& open = button(
        *game.canvas, "PauseButton", manager, [&manager] { manager.Pause(); }, "CustomGameManager.Pause");
    // Left of the minimap in the top-right corner.
    hud::caption(open, hud::kTopRight, {-236.0f, -20.0f}, {88.0f, 48.0f}, "II");
}

} // namespace kex::scenes
