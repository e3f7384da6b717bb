#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

namespace kit {
class AIVehicle;
class ShooterManager;
class VehicleCamera;
} // namespace kit

namespace kex {

class CarSelection;

/// The gameplay controls that follow what the player is doing (on foot, armed, in a car or bike, in a
/// helicopter), the car dashboard, the big map and the roadside buy-car prompt.
class GameUI : public engine::Behaviour {
    ENGINE_COMPONENT(GameUI)
  public:
    struct Panels {
        engine::Ref<engine::GameObject> tachometer;
        engine::Ref<engine::GameObject> miniMap;
        engine::Ref<engine::GameObject> bigMap;
        engine::Ref<engine::CanvasGroup> vehicleControl;
        engine::Ref<engine::CanvasGroup> playerControl;
        engine::Ref<engine::CanvasGroup> shooterController;
        engine::Ref<engine::CanvasGroup> normalController;
        engine::Ref<engine::CanvasGroup> heliController;
    };
    struct VehicleUI {
        engine::Ref<engine::Image> tachometerNeedle;
        engine::Ref<engine::Image> barShiftGUI;
        engine::Ref<engine::Text> speedText;
        engine::Ref<engine::Text> gearText;
    };

    static inline engine::Ref<GameUI> instance;

    engine::Ref<engine::GameObject> carBuyParent;
    engine::Ref<engine::Button> carBuy_btn;
    engine::Ref<engine::Text> price;
    engine::Ref<CarSelection> currCar;
    engine::Ref<engine::GameObject> driveAirplaneBtn;
    Panels panels;
    VehicleUI vehicleUI;
    engine::Ref<kit::ShooterManager> shooterManager;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> camera;
    int gearst{0};
    float thisAngle{-150.0f};
    engine::Ref<kit::AIVehicle> AIVehicleComponent;
    std::vector<engine::Ref<engine::CanvasGroup>> ControllerUI;
    std::string CurrentControlls;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// The dashboard from the driven vehicle: speed, gear, rev needle and shift bar.
    void ShowVehicleUI();
    void ShowCarBuy(CarSelection& car);
    void HideCarBuy();
    void OnClickBuyCar();
    void ShowBigMap(bool active);
    /// Fades in the controller group of that name over 0.2 s and hides the others at once.
    void ActivateUI(const std::string& nameOfController);
    void ChangeUIControlls(const std::string&) {}

  private:
    /// The traffic manager's vehicle camera while it is on (the player is in a vehicle), else nullptr.
    [[nodiscard]] kit::VehicleCamera* drivingCamera() const;
    [[nodiscard]] bool armed() const;
};

/// A roadside car for sale: walking up shows the buy prompt; once bought the real car takes its place,
/// in every later run too.
class CarSelection : public engine::Behaviour {
    ENGINE_COMPONENT(CarSelection)
  public:
    int carID{0};
    int price{0};
    engine::Ref<engine::GameObject> carComponents;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    /// Buys the car with game cash when there is enough; otherwise the prompt stays.
    void OnBuyClick();

    /// The profile key that marks this car bought.
    [[nodiscard]] std::string boughtKey() const;

  private:
    void showBought(bool bought);
};

} // namespace kex
