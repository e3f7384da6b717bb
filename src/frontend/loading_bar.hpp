#pragma once

#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>

namespace kex {

/// Loads a scene in the background and fills a progress image; fires the loading placement.
class LoadingBar : public engine::Behaviour {
    ENGINE_COMPONENT(LoadingBar)
  public:
    float value{0.0f};
    engine::Ref<engine::Image> loadingSlider; ///< fill amount shows the progress
    engine::Ref<engine::GameObject> ContinueBtn;
    engine::Ref<engine::GameObject> ProgressBarPanel;
    std::string SceneName{"Gameplay"};

    void fields(engine::FieldVisitor& visitor) override;

    /// Starts loading SceneName and fires the loading placement; ignored while a load runs.
    void ContinueBtnPressed();
    /// Waits 0.1 s, starts the load, then fills the bar every frame until it is done.
    void loadAsync(const std::string& levelName);

    /// True from the press until the loaded scene replaces this one.
    [[nodiscard]] bool loading() const { return m_loading; }

  private:
    engine::Coroutine loadRoutine(std::string levelName);

    bool m_loading{false};
};

} // namespace kex
