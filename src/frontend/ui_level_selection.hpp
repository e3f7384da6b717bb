#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kex {

class LoadingBar;
class UILevelSelection;

/// A level's data: its name is also the prefixed key that holds 1 once it is unlocked.
struct LevelItem {
    std::string lvl_name;
    std::string lvl_details;
    engine::Ref<engine::GameObject> lvl_Object;  ///< not driven
    engine::Ref<engine::GameObject> lvl_Preview; ///< not driven
    std::shared_ptr<engine::Sprite> unlocked_lvl_Image;
    std::shared_ptr<engine::Sprite> locked_lvl_Image;
    int lvl_Index{0}; ///< the level number stored as the selection
};

/// One level button.
class ItemGameLevel : public engine::Behaviour {
    ENGINE_COMPONENT(ItemGameLevel)
  public:
    LevelItem level;
    engine::Ref<engine::Button> btn_Level;
    engine::Ref<engine::Image> img_Icon;
    engine::Ref<engine::Image> img_Selected;
    engine::Ref<engine::Text> txt_LevelName;
    engine::Ref<UILevelSelection> myManager;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;

    void InitLevel(UILevelSelection& manager);
    void SetImageSelected(bool val);
    void OnLevel();
};

/// The level screen: which levels are unlocked, the chosen one and the continue button.
class UILevelSelection : public engine::Behaviour {
    ENGINE_COMPONENT(UILevelSelection)
  public:
    std::vector<engine::Ref<ItemGameLevel>> levels;
    engine::Ref<engine::Text> detailsTxt;
    engine::Ref<engine::GameObject> lock_obj;
    engine::Ref<engine::Button> btn_Next;
    engine::Ref<LoadingBar> loadingScreen;
    engine::Ref<engine::GameObject> item_Level;        ///< not driven
    engine::Ref<engine::GameObject> pnl_LevelShowCase; ///< not driven
    std::shared_ptr<engine::Sprite> locked_sprt;       ///< not driven
    std::shared_ptr<engine::Sprite> unlocked_sprt;     ///< not driven

    void awake() override;
    void start() override;

    void InitLevelSelection();
    /// Selects lv when it is unlocked; otherwise shows the lock and keeps continue disabled.
    void InitLevelItem(ItemGameLevel& lv);
    void OnNext();
};

} // namespace kex
