#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <string>

namespace kit {
class VehicleCamera;
}

namespace kex {

class UIManager;
class SoundController;
class VehicleSelection;

/// A titled message with one button; closing it removes it, lets time run again and, from the
/// garage, brings back the cars panel.
class GenericPopUp : public engine::Behaviour {
    ENGINE_COMPONENT(GenericPopUp)
  public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> msg;
    engine::Ref<engine::Text> btnText;
    engine::Ref<engine::GameObject> backBtn;
    engine::Ref<UIManager> mainMenu;                ///< looked up at start
    engine::Ref<kit::VehicleCamera> vehicleCamera;  ///< looked up at start
    engine::Ref<SoundController> soundController;   ///< looked up at start
    engine::Ref<VehicleSelection> vehicleSelection; ///< looked up at start

    void start() override;

    /// Fills the three labels; text2 is not shown.
    void setPopUp(const std::string& setTitle, const std::string& setMsg, const std::string& setBtnText,
                  const std::string& text2);
    void ButtonCLicked();
    void BackButtonCLicked();

  private:
    void close();
};

} // namespace kex
