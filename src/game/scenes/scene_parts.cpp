/*
 * Helpers that scene builders call to assemble objects in code. child is the base: it creates an
 * object and hangs it under a parent, and label and button add their components to such a child.
 * addPersistentObjects creates the configuration and the ads manager, and hands the manager its
 * two templates. The loading overlay's template holds a function, so its objects come into being
 * when that function runs on a root, not when the template is made.
 */
#include "game/scenes/scene_parts.hpp"

#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"
#include "ads/ads_templates.hpp"
#include "game/game_configuration.hpp"
#include "game/game_configuration_loot.hpp"
#include "game/loading.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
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

// Builds the plain button through the overload above, then moves the handler into its click event
// together with the target and the call text.
engine::Button& button(GameObject& parent, const std::string& name, engine::Object& target,
                       std::function<void()> onClick, const std::string& call) {
    engine::Button& b = button(parent, name);
    b.onClick().addPersistentListener(target, std::move(onClick), call);
    return b;
}

void addCamera() {
    GameObject::create("Main Camera").setTag("MainCamera");
}

AdsManager& addPersistentObjects() {
    GameObject& config = GameObject::create("GameConfiguration");
    config.addComponent<GameConfiguration>();
    config.addComponent<GameConfigurationLoot>();
    GameObject& ads = GameObject::create("AdsManager");
    ads.addComponent<kit::SimulatedAdNetwork>();
    auto& manager = ads.addComponent<AdsManager>();
    manager.TestMode = true;
    manager.DialogBox = makeDialogBoxTemplate();
    manager.Loading = makeLoadingOverlayTemplate();
    return manager;
}

std::shared_ptr<engine::Prefab> makeLoadingOverlayTemplate() {
    // The lambda captures nothing and works only on the root it is given, so each run wires a new
    // Loading component to that root's own text and bar.
    return std::make_shared<engine::Prefab>(engine::Prefab{
        "LoadingOverlay", [](GameObject& root) {
            engine::RectTransform::of(root).setSizeDelta({1280.0f, 720.0f});
            // Alpha 1 makes the panel opaque, so what lies behind it does not show through.
            root.addComponent<engine::Image>().setColor(engine::Color{0.05f, 0.06f, 0.1f, 1.0f});
            auto& loading = root.addComponent<Loading>();
            engine::Text& percentage = label(root, "LoadingPercentage", "0 %");
            engine::RectTransform::of(percentage.gameObject()).setAnchoredPosition({0.0f, -100.0f});
            loading.LoadingPercentage = &percentage;
            GameObject& filler = child(root, "LoadingFiller");
            engine::RectTransform& bar = engine::RectTransform::of(filler);
            bar.setSizeDelta({800.0f, 40.0f});
            bar.setAnchoredPosition({0.0f, -40.0f});
            auto& fill = filler.addComponent<engine::Image>();
            fill.setType(engine::ImageType::Filled);
            fill.setFillMethod(engine::FillMethod::Horizontal);
            // The bar starts empty to agree with the "0 %" text above.
            fill.setFillAmount(0.0f);
            loading.LoadingFiller = &fill;
        }});
}

} // namespace kex::scenes
