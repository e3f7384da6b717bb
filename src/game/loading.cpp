/*
 * Starts a scene load with activation held, then follows it frame by frame until the scene may
 * enter. LoadScene stores the operation that update polls; without one, update does nothing.
 * ShowAds links the two: the overload taking a name sets or clears it, and update uses it up.
 */
#include "game/loading.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/scene_names.hpp"
#include "platform/application.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <charconv>
#include <cmath>

namespace kex {

namespace {
constexpr const char* kMainMenuLoad = "LoadMainMenu";
}

void Loading::fields(engine::FieldVisitor& visitor) {
    visitor.field("ShowAds", ShowAds);
    visitor.field("isStartScene", isStartScene);
}

void Loading::setTitleTexts(engine::Text* gameName, engine::Text* missionName, engine::Text* missionDetail) {
    gameNameText = gameName;
    missionNameText = missionName;
    missionDetailText = missionDetail;
}

void Loading::start() {
    if (isStartScene) {
        // The call is given a name so that loadMainMenu can cancel it by that name.
        invoke([this] { loadMainMenu(); }, kMainMenuDelay, kMainMenuLoad);
    }
    if (gameNameText) {
        gameNameText->setText(engine::Application::productName());
    }
    if (missionNameText) {
        missionNameText->setText("Mission");
    }
}

void Loading::loadMainMenu() {
    LoadScene(SceneNames::kMainMenu);
    cancelInvoke(kMainMenuLoad);
}

void Loading::LoadScene(std::string_view SceneName) {
    if (SceneName == SceneNames::kGameplay) {
        if (AdsManager* ads = AdsManager::Instance.get()) {
            ads->ShowMediationBannerTop();
        }
        ShowAds = true;
    } else {
        // Clears a flag left by an earlier load or by the scene's own settings.
        ShowAds = false;
    }
    asynchOperation = engine::SceneManager::LoadSceneAsync(SceneName);
    if (asynchOperation) {
        asynchOperation->allowSceneActivation = false;
    }
}

void Loading::LoadScene(int SceneIndex) {
    // Leaves ShowAds as it was and asks for no banner, whichever scene the index stands for.
    asynchOperation = engine::SceneManager::LoadSceneAsync(SceneIndex);
    if (asynchOperation) {
        asynchOperation->allowSceneActivation = false;
    }
}

void Loading::update() {
    if (!asynchOperation) {
        return;
    }
    const float progress = asynchOperation->progress;
    if (LoadingFiller) {
        LoadingFiller->setFillAmount(progress);
    }
    if (progress > 0.5f && ShowAds) {
        if (AdsManager* ads = AdsManager::Instance.get()) {
            ads->OnLoading();
        }
        // Cleared even when there is no ads manager, so the placement is tried once for each time
        // it is armed.
        ShowAds = false;
    }
    // An exact comparison: activation is released only on a frame that reports 0.9f itself.
    if (progress == 0.9f) {
        asynchOperation->allowSceneActivation = true;
    }
    if (LoadingPercentage) {
        LoadingPercentage->setText(percentageText(progress));
    }
}

std::string Loading::percentageText(float progress) {
    // Rounded to hundredths of a percent (half to even, the default rounding mode), then printed as
    // briefly as it reads back.
    const double percent = static_cast<double>(progress * 100.0f);
    // A progress of 0.33333 gives 33.333, then 3333.3, which rounds to 3333 and reads "33.33 %".
    const double rounded = std::nearbyint(percent * 100.0) / 100.0;
    char buffer[32];
    // The test for zero turns a negative zero into a plain one, which would otherwise print as
    // "-0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0.0 ? 0.0 : rounded);
    return std::string(buffer, result.ptr) + " %";
}

} // namespace kex
