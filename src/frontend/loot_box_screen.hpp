#pragma once

#include "game/base/multicast.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/ui/event.hpp"

#include <functional>

namespace kex::LootBox {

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
    engine::Ref<engine::GameObject> pnl_WatchVideo;
    engine::Ref<engine::GameObject> pnl_NoVideo;

    void awake() override;

    /// Runs every OpenBoxButton callback (logs when none is registered).
    void OnOpenBox();
    /// With val, shows the watch-video panel whose button runs video; then the screen opens.
    void InitWatchVideoPanel(bool val, std::function<void()> video);
    /// With val, shows the no-video panel (without its cancel button); then the screen opens.
    void InitNoVideoPanel(bool val);
    /// Shows or hides the screen's first child and that child's first child.
    void SetScreens(bool val);

  private:
    /// The watch-video button's confirm action added by the last opening (0: none).
    engine::ListenerId m_watchVideoListener{0};
};

} // namespace kex::LootBox
