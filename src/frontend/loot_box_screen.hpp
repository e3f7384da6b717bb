#pragma once

#include "game/base/multicast.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/ui/event.hpp"

#include <functional>
#include <memory>

namespace kex::LootBox {

class LootBoxController;

/// The gameplay scene's loot-box screen: the open button while the player stands at a box, and the
/// watch-video and no-video panels that opening leads to.
class LootBoxScreen : public engine::Behaviour {
    ENGINE_COMPONENT(LootBoxScreen)
  public:
    /// Callbacks run by the open button; the gameplay controller adds its handler while it is enabled.
    static inline Multicast<> OpenBoxButton;

    engine::Ref<engine::Button> btn_OpenBox;
    engine::Ref<engine::Button> btn_WatchVideo;
    engine::Ref<engine::Button> btn_Cancel;
    engine::Ref<engine::Button> btn_CollectReward;
    engine::Ref<engine::Button> btn_OK;
    engine::Ref<engine::Image> img_Prize;
    engine::Ref<engine::GameObject> pnl_WatchVideo;
    engine::Ref<engine::GameObject> pnl_CollectReward;
    engine::Ref<engine::GameObject> pnl_NoVideo;
    /// The box the player stands at, or none.
    engine::Ref<LootBoxController> currentLootBox;

    /// Binds the open, cancel and OK buttons.
    void awake() override;

    /// Runs every OpenBoxButton callback (logs when none is registered).
    void OnOpenBox();
    /// With val, shows the watch-video panel whose button runs video; then the screen opens.
    void InitWatchVideoPanel(bool val, std::function<void()> video);
    /// With val, shows the no-video panel (without its cancel button); then the screen opens.
    void InitNoVideoPanel(bool val);
    /// Shows or hides the screen's first child and that child's first child.
    void SetScreens(bool val);
    /// Closes the watch and collect panels and forgets their actions.
    void OnCancel();
    /// Closes the no-video panel and the screen, forgetting the box.
    void OnOK();
    /// Shows the screen object.
    void InitScreen();
    /// With val, shows spr as the prize and the collect panel whose button runs reward.
    void InitCollectRewardPanel(bool val, std::shared_ptr<engine::Sprite> spr, std::function<void()> reward);
    /// Offers box: shows the open button.
    void RegisterThisLootBox(LootBoxController* box);
    /// Hides the open button and forgets the current box.
    void UnRegisterThisLootBox(LootBoxController* box);
    /// The rewarded video ended: the current box's prize can be collected (nothing for an opened box).
    void VideoCompleted();
    /// Removes the actions the watch-video and collect buttons were given.
    void RemoveListeners();

  private:
    /// The watch-video button's confirm action added by the last opening (0: none).
    engine::ListenerId m_watchVideoListener{0};
};

} // namespace kex::LootBox
