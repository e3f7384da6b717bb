#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace kex {

/// A loading screen: loads a scene in the background with activation held, shows its progress, fires the
/// loading ad placement once past one half when asked to, and lets the scene in when it is ready. The
/// boot scene's screen (isStartScene) loads "MainMenu" a second after it starts.
class Loading : public engine::Behaviour {
    ENGINE_COMPONENT(Loading)
  public:
    /// Seconds from the boot screen's start to the main-menu load.
    static constexpr float kMainMenuDelay = 1.0f;

    engine::Ref<engine::Text> LoadingPercentage;
    engine::Ref<engine::Image> LoadingFiller;
    /// Fire the loading placement once the load passes one half.
    bool ShowAds{false};

    /// Scene wiring of the private settings.
    void setStartScene(bool startScene) { isStartScene = startScene; }
    void setTitleTexts(engine::Text* gameName, engine::Text* missionName, engine::Text* missionDetail);
    [[nodiscard]] bool startScene() const { return isStartScene; }
    /// The running load, or nullptr before one starts.
    [[nodiscard]] const engine::AsyncOperation* load() const { return asynchOperation.get(); }

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    /// Loads SceneName; "Gameplay" (exactly) also asks for the top banner and arms the loading placement.
    void LoadScene(std::string_view SceneName);
    void LoadScene(int SceneIndex);

    /// The percentage label's text for a load progress: progress × 100 to 2 decimals, shortest form,
    /// then " %" (0.9 reads "90 %").
    [[nodiscard]] static std::string percentageText(float progress);

  private:
    void loadMainMenu();

    std::shared_ptr<engine::AsyncOperation> asynchOperation;
    bool isStartScene{false};
    engine::Ref<engine::Text> gameNameText;
    engine::Ref<engine::Text> missionNameText;
    engine::Ref<engine::Text> missionDetailText;
};

} // namespace kex
