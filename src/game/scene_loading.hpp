#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace kex {

/// The plain loading screen: puts the time scale back to 1 when it appears, then loads the next scene in
/// the background (activation not held) and shows its progress as a whole percentage.
class SceneLoading : public engine::Behaviour {
    ENGINE_COMPONENT(SceneLoading)
  public:
    /// The scene loaded when no other is named.
    static constexpr int kDefaultSceneIndex = 1;

    /// 0 to 100.
    float percentage{0.0f};
    /// 0 to 1.
    float fillerAmount{0.0f};
    engine::Ref<engine::Text> PercentageTxt;
    engine::Ref<engine::Image> BarFiller;
    bool ShowAds{false};
    /// Name of the scene to load at start; empty loads build index 1. The screen that is itself build
    /// index 1 must name another scene, or it would load itself again and again.
    std::string nextScene;

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void start() override;
    void update() override;

    /// Starts a background load by build index / by name and marks the screen as loading.
    void OpenScene(int SceneID);
    void OpenScene(std::string_view SceneName);

    [[nodiscard]] bool loadingScene() const { return isLoadingScene; }
    /// The percentage label's text: percentage rounded to a whole number, at least two digits, then "%".
    [[nodiscard]] static std::string percentageText(float percentage);

  private:
    bool isLoadingScene{false};
    std::shared_ptr<engine::AsyncOperation> AsyncLoading;
};

} // namespace kex
