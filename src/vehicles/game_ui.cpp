#include "vehicles/game_ui.hpp"

#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_camera.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "game/game_configuration.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/tween/tween.hpp"
#include "platform/tween/tween_handle.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "vehicles/ai_contoller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kex {

namespace {

/// Shown: opaque, interactable and blocking pointer rays; hidden: none of those. Applied only when
/// the alpha differs, so a group fading in is not snapped.
void show(const engine::Ref<engine::CanvasGroup>& group, bool visible) {
    if (!group) {
        return;
    }
    const float target = visible ? 1.0f : 0.0f;
    if (group->alpha() == target) {
        return;
    }
    group->setAlpha(target);
    group->setInteractable(visible);
    group->setBlocksRaycasts(visible);
}

void activate(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) {
        go->setActive(active);
    }
}

void setText(const engine::Ref<engine::Text>& text, const std::string& value, const engine::Color& colour) {
    if (text) {
        text->setText(value);
        text->setColor(colour);
    }
}

} // namespace

void GameUI::awake() {
    if (!instance) {
        instance = this;
    }
    if (carBuy_btn) {
        carBuy_btn->onClick().addListener([this] { OnClickBuyCar(); });
    }
}

void GameUI::onDestroy() {
    if (instance.get() == this) {
        instance.reset();
    }
}

void GameUI::start() {
    if (AIContoller* manager = AIContoller::manager.get()) {
        if (engine::GameObject* cameraObject = manager->playerCamera.get()) {
            camera = &cameraObject->transform();
            if (auto* follow = cameraObject->getComponent<kit::ThirdPersonCamera>()) {
                if (engine::GameObject* target = follow->target.get()) {
                    player = &target->transform();
                }
            }
        }
    }
    shooterManager = engine::findObjectOfType<kit::ShooterManager>();
}

kit::VehicleCamera* GameUI::drivingCamera() const {
    AIContoller* manager = AIContoller::manager.get();
    if (manager == nullptr || manager->vehicleCamera.get() == nullptr) {
        return nullptr;
    }
    auto* vehicleCamera = manager->vehicleCamera.get()->getComponent<kit::VehicleCamera>();
    return vehicleCamera != nullptr && vehicleCamera->isActiveAndEnabled() ? vehicleCamera : nullptr;
}

bool GameUI::armed() const {
    return shooterManager && shooterManager->hasRightWeapon();
}

void GameUI::update() {
    if (kit::VehicleCamera* driving = drivingCamera()) {
        if (driving->viewKind == kit::VehicleCamera::ViewKind::helicopter) {
            show(panels.heliController, true);
            show(panels.vehicleControl, false);
        } else {
            ShowVehicleUI();
            show(panels.vehicleControl, true);
            show(panels.heliController, false);
        }
        show(panels.playerControl, false);
        return;
    }
    activate(panels.tachometer, false);
    const bool gun = armed();
    show(panels.vehicleControl, false);
    show(panels.playerControl, true);
    show(panels.normalController, !gun);
    show(panels.shooterController, gun);
}

void GameUI::ShowVehicleUI() {
    kit::VehicleCamera* driving = drivingCamera();
    AIVehicleComponent.reset();
    if (driving != nullptr && driving->target) {
        engine::GameObject& vehicle = driving->target->gameObject();
        AIVehicleComponent = vehicle.getComponent<kit::AIVehicle>();
        if (!AIVehicleComponent) {
            AIVehicleComponent = vehicle.getComponentInParent<kit::AIVehicle>();
        }
    }
    if (!AIVehicleComponent) {
        return;
    }
    const kit::AIVehicle& car = *AIVehicleComponent;
    if (panels.tachometer && !panels.tachometer->activeSelf()) {
        panels.tachometer->setActive(true);
    }
    gearst = car.currentGear();
    const float speed = car.speedKmh();
    if (vehicleUI.speedText) {
        vehicleUI.speedText->setText(std::to_string(static_cast<long long>(std::trunc(speed))));
    }
    const engine::Color white{1, 1, 1, 1};
    if (car.automaticGear()) {
        if (gearst > 0 && speed > 1.0f) {
            setText(vehicleUI.gearText, std::to_string(gearst), engine::Color::green());
        } else if (speed > 1.0f) {
            setText(vehicleUI.gearText, "R", engine::Color::red());
        } else {
            setText(vehicleUI.gearText, "N", white);
        }
    } else if (car.neutral()) {
        setText(vehicleUI.gearText, "N", white);
    } else if (gearst != 0) {
        setText(vehicleUI.gearText, std::to_string(gearst), engine::Color::green());
    } else {
        setText(vehicleUI.gearText, "R", engine::Color::red());
    }
    thisAngle = std::clamp(car.engineRpm() / 20.0f - 175.0f, -180.0f, 90.0f);
    if (vehicleUI.tachometerNeedle) {
        vehicleUI.tachometerNeedle->transform().setLocalEulerAngles({0.0f, 0.0f, -thisAngle});
    }
    if (vehicleUI.barShiftGUI) {
        vehicleUI.barShiftGUI->transform().setLocalScale({car.shiftPower() / 100.0f, 1.0f, 1.0f});
    }
}

void GameUI::ShowCarBuy(CarSelection& car) {
    currCar = &car;
    activate(carBuyParent, true);
    if (price) {
        price->setText(std::to_string(car.price));
    }
}

void GameUI::HideCarBuy() {
    activate(carBuyParent, false);
}

void GameUI::OnClickBuyCar() {
    if (currCar) {
        currCar->OnBuyClick();
    }
}

void GameUI::ShowBigMap(bool active) {
    activate(panels.bigMap, active);
    activate(panels.miniMap, !active);
    activate(panels.tachometer, !active);
    // Opening hides the controls under the map; closing shows them all and the next frame sorts them.
    show(panels.playerControl, !active);
    show(panels.vehicleControl, !active);
    show(panels.normalController, !active);
}

void GameUI::ActivateUI(const std::string& nameOfController) {
    for (const engine::Ref<engine::CanvasGroup>& group : ControllerUI) {
        if (!group) {
            continue;
        }
        if (group->gameObject().name() == nameOfController) {
            engine::Ref<engine::CanvasGroup> fading = group;
            engine::Tween::alpha(*group, 1.0f, 0.2f).onComplete([fading] {
                if (fading) {
                    fading->setInteractable(true);
                    fading->setBlocksRaycasts(true);
                }
            });
        } else {
            show(group, false);
        }
    }
}

// --- Roadside car for sale ------------------------------------------------------------------------

void CarSelection::fields(engine::FieldVisitor& visitor) {
    visitor.field("carID", carID);
    visitor.field("price", price);
}

std::string CarSelection::boughtKey() const {
    return GameConfiguration::carKey + std::to_string(carID);
}

void CarSelection::showBought(bool bought) {
    if (carComponents) {
        carComponents->setActive(bought);
    }
    gameObject().setActive(!bought);
}

void CarSelection::start() {
    const bool bought = GameConfiguration::GetIntegerGameKeyValue(boughtKey()) == 1 ||
                        GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameMode) == 1;
    showBought(bought);
}

void CarSelection::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player") && GameUI::instance) {
        GameUI::instance->ShowCarBuy(*this);
    }
}

void CarSelection::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Player") && GameUI::instance) {
        GameUI::instance->HideCarBuy();
    }
}

void CarSelection::OnBuyClick() {
    const int cash = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
    if (cash < price) {
        return;
    }
    if (GameUI::instance) {
        GameUI::instance->HideCarBuy();
    }
    const int left = cash - price;
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey, left);
    if (UIGamePlayManager::Instance) {
        UIGamePlayManager::Instance->UpdateCollectedCash(left);
    }
    GameConfiguration::SetIntegerGameKeyValue(boughtKey(), 1);
    showBought(true);
}

} // namespace kex
