/*
 * Fills an alert box and puts a loading overlay under the main canvas; when a needed reference is
 * unset, either request logs an error and does nothing more.
 */
#include "frontend/ui_controller.hpp"

#include "frontend/alert_box.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/transform.hpp"

namespace kex {

void UIController::setAlert(const std::string& title, const std::string& desc, const std::string& btnMsg,
                            const std::string& act) {
    // The box is looked up on the referenced object itself and no copy is made, so a second alert
    // sets up the same box again.
    AlertBox* box = AlertBoxPrefab ? AlertBoxPrefab->getComponent<AlertBox>() : nullptr;
    if (box == nullptr) {
        engine::Log::error("UIController: AlertBoxPrefab carries no alert box");
        return;
    }
    box->Setup(title, desc, btnMsg, act);
}

void UIController::OpenScene(const std::string& /*SceneName*/) {
    if (!MainCanvas || !_LoadingPrefab.build) {
        engine::Log::error("UIController: no loading overlay or canvas to put it under");
        return;
    }
    engine::instantiate(_LoadingPrefab, MainCanvas->transform());
}

} // namespace kex
