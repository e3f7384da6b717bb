#include "ads/ads_manager.hpp"
#include "ads/promotion_panel.hpp"
#include "game/loading.hpp"
#include "game/scenes/scene_builders.hpp"
#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes {

namespace {

/// Seconds the boot's country lookup may take: a machine without network gives up quickly and quietly.
constexpr float kCountryLookupSeconds = 4.0f;

/// A canvas on the ads manager's own object, so a consent question raised while the boot screen is up
/// stays on screen when the menu replaces it; the menu then hands the manager its own canvas.
void addPersistentDialogCanvas(AdsManager& manager) {
    engine::GameObject& canvas = child(manager.gameObject(), "AdsCanvas");
    canvas.addComponent<engine::Canvas>().setSortingOrder(100);
    manager.CanvasObj = &canvas;
}

} // namespace

void buildBoot(engine::Scene&) {
    addCamera();
    AdsManager& ads = addPersistentObjects();
    // The one lookup of the run starts with the boot scene's manager; copies in later scenes never run it.
    ads.checkConsentAtStart = true;
    ads.geoIpTimeoutSeconds = kCountryLookupSeconds;
    addPersistentDialogCanvas(ads);

    engine::GameObject& canvas = engine::GameObject::create("LoadingCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& loading = canvas.addComponent<Loading>();
    loading.setStartScene(true);
    loading.LoadingPercentage = &label(canvas, "LoadingPercentage", "0 %");
    loading.LoadingFiller = &child(canvas, "LoadingFiller").addComponent<engine::Image>();
    loading.setTitleTexts(&label(canvas, "GameName", ""), &label(canvas, "MissionName", ""), nullptr);

    engine::Button& privacy = button(canvas, "PrivacyPolicyButton");
    engine::RectTransform& at = engine::RectTransform::of(privacy.gameObject());
    at.setSizeDelta({220.0f, 50.0f});
    at.setAnchoredPosition({500.0f, -320.0f});
    label(privacy.gameObject(), "Text", "Privacy policy");
    canvas.addComponent<Consent>().privayPolicyButton = &privacy;
}

} // namespace kex::scenes
