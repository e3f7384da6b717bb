/*
 * Loads a scene from a coroutine and copies the operation's progress to a field and a fill image
 * each frame. A press raises m_loading, starts the coroutine and then notifies the ads manager if
 * there is one.
 */
#include "frontend/loading_bar.hpp"

#include "ads/ads_manager.hpp"
#include "platform/coroutine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"
#include "platform/ui/image.hpp"

namespace kex {

void LoadingBar::fields(engine::FieldVisitor& visitor) {
    visitor.field("value", value);
    visitor.field("SceneName", SceneName);
}

void LoadingBar::ContinueBtnPressed() {
    // A double tap, or a mode button and then continue, must not start a second load and a second
    // loading placement.
    if (m_loading) {
        return;
    }
    m_loading = true;
    loadAsync(SceneName);
    if (AdsManager* ads = AdsManager::Instance.get()) {
        ads->OnLoading();
    }
}

void LoadingBar::loadAsync(const std::string& levelName) {
    startCoroutine(loadRoutine(levelName));
}

// Takes the name by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Coroutine LoadingBar::loadRoutine(std::string levelName) {
    co_await engine::seconds(0.1f);
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(levelName);
    if (!op) {
        engine::Log::error("LoadingBar: no scene named " + levelName + " to load");
        // Lowering the flag lets the button start another attempt after a failed one.
        m_loading = false;
        co_return;
    }
    while (!op->isDone) {
        value = op->progress;
        if (loadingSlider) {
            loadingSlider->setFillAmount(op->progress);
        }
        co_await engine::nextFrame();
    }
}

} // namespace kex
