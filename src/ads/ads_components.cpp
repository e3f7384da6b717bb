/*
 * Puts the component types of the ads code and the ad kit's simulated network into the shared
 * component registry; a new type joins them by a line here.
 */
#include "ads/ads_components.hpp"

#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"
#include "ads/dialog_box.hpp"
#include "ads/promotion_panel.hpp"
#include "platform/registry.hpp"

namespace kex {

void registerAdsComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    registry.add<AdsManager>();
    registry.add<DialogBox>();
    registry.add<DynamicMissionScreen>();
    registry.add<MissionItem>();
    registry.add<CustomAd>();
    registry.add<Consent>();
    registry.add<kit::SimulatedAdNetwork>();
}

} // namespace kex
