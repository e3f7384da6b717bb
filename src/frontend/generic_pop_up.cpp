/*
 * A message box that is filled through setPopUp and destroys its own object when either button
 * handler runs. Both handlers go through close, which also restores normal time; only
 * ButtonCLicked may go on to show the cars panel.
 */
#include "frontend/generic_pop_up.hpp"

#include "kits/vehicles/vehicle_camera.hpp"

#include "frontend/ui_helpers.hpp"
#include "frontend/ui_manager.hpp"
#include "frontend/vehicle_selection.hpp"
#include "game/sound_controller.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace kex {

void GenericPopUp::start() {
    mainMenu = engine::findObjectOfType<UIManager>();
    vehicleCamera = engine::findObjectOfType<kit::VehicleCamera>();
    soundController = engine::findObjectOfType<SoundController>();
    vehicleSelection = engine::findObjectOfType<VehicleSelection>(true);
}

void GenericPopUp::setPopUp(const std::string& setTitle, const std::string& setMsg,
                            const std::string& setBtnText, const std::string& /*text2*/) {
    ui::setText(title.get(), setTitle);
    ui::setText(msg.get(), setMsg);
    ui::setText(btnText.get(), setBtnText);
}

void GenericPopUp::close() {
    engine::Object::destroy(&gameObject());
    // Sets the scale to 1 whatever it was before, so a slowed or paused game resumes at normal
    // speed.
    engine::Time::setTimeScale(1.0f);
}

void GenericPopUp::ButtonCLicked() {
    // Read before close asks for this object's destruction. A visible back button means that the
    // cars panel is left alone.
    const bool fromBack = backBtn && backBtn->activeSelf();
    close();
    if (!fromBack && vehicleSelection) {
        ui::show(vehicleSelection->carsPanel.get(), true);
    }
}

void GenericPopUp::BackButtonCLicked() {
    if (mainMenu) {
        engine::Log::info("game over ");
    }
    close();
}

} // namespace kex
