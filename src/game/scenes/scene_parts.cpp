#include "game/scenes/scene_parts.hpp"

#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"
#include "ads/ads_templates.hpp"
#include "game/game_configuration.hpp"
#include "game/game_configuration_loot.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include <utility>

namespace kex::scenes {

using engine::GameObject;

GameObject& child(GameObject& parent, const std::string& name, bool active) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.setActive(active);
    return go;
}

engine::Text& label(GameObject& parent, const std::string& name, const std::string& text) {
    auto& t = child(parent, name).addComponent<engine::Text>();
    t.setText(text);
    return t;
}

engine::Button& button(GameObject& parent, const std::string& name) {
    GameObject& go = child(parent, name);
    go.addComponent<engine::Image>();
    return go.addComponent<engine::Button>();
}

engine::Button& button(GameObject& parent, const std::string& name, engine::Object& target,
                       std::function<void()> onClick, const std::string& call) {
    engine::Button& b = button(parent, name);
    b.onClick().addPersistentListener(target, std::move(onClick), call);
    return b;
}

void addCamera() {
    GameObject::create("Main Camera").setTag("MainCamera");
}

void addPersistentObjects() {
    GameObject& config = GameObject::create("GameConfiguration");
    config.addComponent<GameConfiguration>();
    config.addComponent<GameConfigurationLoot>();
    GameObject& ads = GameObject::create("AdsManager");
    ads.addComponent<kit::SimulatedAdNetwork>();
    auto& manager = ads.addComponent<AdsManager>();
    manager.TestMode = true;
    manager.DialogBox = makeDialogBoxTemplate();
}

} // namespace kex::scenes
