/*
 * Runs a loading screen from reset to hand-over. Enabling it clears the display, start picks the
 * target and begins a background load, and each update copies the load's progress to the bar and
 * the label. Both OpenScene overloads store the operation in AsyncLoading and set isLoadingScene,
 * and update does nothing until both are in place.
 */
#include "game/scene_loading.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <cstdio>

namespace kex {

void SceneLoading::fields(engine::FieldVisitor& visitor) {
    visitor.field("percentage", percentage);
    visitor.field("fillerAmount", fillerAmount);
    visitor.field("ShowAds", ShowAds);
    visitor.field("nextScene", nextScene);
}

void SceneLoading::onEnable() {
    // The failure panel may have left the game paused on its way here.
    engine::Time::setTimeScale(1.0f);
    percentage = 0.0f;
    fillerAmount = 0.0f;
    if (PercentageTxt) {
        PercentageTxt->setText("00%");
    }
    if (BarFiller) {
        BarFiller->setFillAmount(0.0f);
    }
}

// The target index is worked out only to catch a screen that would load itself. On that early
// return isLoadingScene stays false, so update leaves the display at its reset values.
void SceneLoading::start() {
    const engine::Scene* own = gameObject().scene();
    engine::Runtime* runtime = engine::Runtime::current();
    const int target = nextScene.empty()
                           ? kDefaultSceneIndex
                           : (runtime != nullptr ? runtime->scenes().buildIndexOf(nextScene) : -1);
    if (own != nullptr && target == own->buildIndex()) {
        engine::Log::error("SceneLoading: '" + own->name() +
                           "' would load itself; name another scene in nextScene");
        return;
    }
    if (nextScene.empty()) {
        OpenScene(kDefaultSceneIndex);
    } else {
        OpenScene(nextScene);
    }
}

void SceneLoading::OpenScene(int SceneID) {
    AsyncLoading = engine::SceneManager::LoadSceneAsync(SceneID);
    isLoadingScene = true;
}

void SceneLoading::OpenScene(std::string_view SceneName) {
    AsyncLoading = engine::SceneManager::LoadSceneAsync(SceneName);
    isLoadingScene = true;
}

void SceneLoading::update() {
    // Once the operation is done the display is no longer refreshed, so it keeps the progress read
    // on the last update before that.
    if (!isLoadingScene || !AsyncLoading || AsyncLoading->isDone) {
        return;
    }
    const float progress = AsyncLoading->progress;
    fillerAmount = progress;
    percentage = progress * 100.0f;
    if (BarFiller) {
        BarFiller->setFillAmount(progress);
    }
    if (PercentageTxt) {
        PercentageTxt->setText(percentageText(percentage));
    }
}

std::string SceneLoading::percentageText(float value) {
    // Whole percent, rounded as the engine rounds (halves to even), at least two digits.
    char buffer[24];
    // 7.4 gives "07%", 42.5 gives "42%" and 100 gives "100%". The buffer has room for the longest
    // 32-bit int, the sign, "%" and the terminator.
    std::snprintf(buffer, sizeof buffer, "%02d%%", engine::Mathf::roundToInt(value));
    return buffer;
}

} // namespace kex
