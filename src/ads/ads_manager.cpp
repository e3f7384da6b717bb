/*
 * Runs the game's ads against one ad network and keeps counts and texts for the run's report.
 * awake() settles which manager is Instance and picks the network, onEnable() subscribes to its
 * events, and start() initialises it and loads the first ads. Requests go straight to the network,
 * while closings, banner changes and rewards come back as events. A rewarded request is remembered
 * in m_rewardArmed, _rewardType and _rewardValue until the network reports a reward, which then
 * goes out through OnRewardedVideoCallBack.
 */
#include "ads/ads_manager.hpp"

#include "kits/ads/simulated_ad_mediation.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace kex {

namespace {

/// A key is written through the settings (scene files, the inspector) but never read back out of them:
/// whatever reads the settings sees an empty text, and an empty text written leaves the key alone.
void writeOnlyKey(engine::FieldVisitor& visitor, std::string_view name, std::string& key) {
    std::string written;
    visitor.field(name, written);
    if (!written.empty()) {
        key = std::move(written);
    }
}

} // namespace

void AdsManager::fields(engine::FieldVisitor& visitor) {
    writeOnlyKey(visitor, "mediationAppKey", mediationAppKey);
    writeOnlyKey(visitor, "testAppKey", testAppKey);
    visitor.field("TestMode", TestMode);
    visitor.field("TestDevice", TestDevice);
    visitor.field("clearProfileAtStart", clearProfileAtStart);
    visitor.field("_rewardValue", _rewardValue);
    visitor.field("isBannerShowing", isBannerShowing);
    visitor.field("countryCode", countryCode);
    visitor.field("adsManagerVersion", adsManagerVersion);
    visitor.field("storeAppDetailsUrl", storeAppDetailsUrl);
    visitor.field("geoIpUrl", geoIpUrl);
    visitor.field("checkConsentAtStart", checkConsentAtStart);
    visitor.field("geoIpTimeoutSeconds", geoIpTimeoutSeconds);
}

// The first manager to wake claims Instance and outlives scene changes; a later one destroys its
// own game object. This has to run before onEnable() and start(), which both tell the real manager
// from a copy by Instance.
void AdsManager::awake() {
    if (!Instance) {
        Instance = this;
        engine::dontDestroyOnLoad(gameObject());
    } else {
        engine::Object::destroy(gameObject());
    }
    if (clearProfileAtStart) {
        engine::Log::warning("Ads manager: clearing the whole profile (clearProfileAtStart is set)");
        (void)ProfileStore::instance().clearAll();
    }
    // A network handed in earlier through setMediation() wins over the simulated one on the same
    // object.
    if (!m_mediation) {
        if (auto* simulated = gameObject().getComponent<kit::SimulatedAdNetwork>()) {
            m_mediation = simulated->mediation();
        }
    }
}

// A copy's enable runs before its deferred destroy: it must not hear the network's events, or a destroyed
// manager would act on them and interstitials would load twice. Subscriptions live from enable to disable.
void AdsManager::onEnable() {
    if (Instance.get() == this) {
        subscribe();
    }
}

void AdsManager::onDisable() {
    unsubscribe();
}

// A copy going away must leave Instance alone; only its holder clears it, so that a later manager
// can claim it.
void AdsManager::onDestroy() {
    unsubscribe();
    if (Instance.get() == this) {
        Instance = nullptr;
    }
}

void AdsManager::start() {
    if (Instance.get() != this) {
        return;
    }
    // Order matters: Init() gives the network its key and the stored consent before LoadSettings()
    // asks it for ads.
    Init();
    LoadSettings();
    // The country is looked up once a run: here, after the one manager of the run has started.
    if (checkConsentAtStart && !m_consentChecked) {
        m_consentChecked = true;
        CheckConsent();
    }
}

// A second call for the same network adds no second set of listeners; for another network the old
// subscriptions are dropped first.
void AdsManager::subscribe() {
    if (!m_mediation || m_subscribedTo == m_mediation.get()) {
        return;
    }
    unsubscribe();
    AdMediation& m = *m_mediation;
    m_subscribedTo = &m;
    // Each undo entry shares ownership of the network, so the event it refers to still exists when
    // the listener is removed, even after m_mediation has changed.
    std::shared_ptr<AdMediation> keep = m_mediation;
    auto hold = [this, keep](auto& event, auto listener) {
        const int id = event.add(std::move(listener));
        m_unsubscribers.emplace_back([keep, &event, id] { event.remove(id); });
    };
    auto ignore = [] {};
    auto ignoreText = [](const std::string&) {};
    // Of all the network's events only three act; load and show failures are heard and ignored. The
    // others only note what happened for the run's report.
    hold(m.interstitialReady, ignore);
    hold(m.interstitialLoadFailed, ignoreText);
    hold(m.interstitialShowSucceeded, ignore);
    hold(m.interstitialShowFailed, ignoreText);
    hold(m.interstitialClicked, ignore);
    hold(m.interstitialOpened, [this] { ++m_activity.interstitialsOpened; });
    // LoadSettings() loads just the first interstitial; each later one is fetched here when the
    // one before it closes.
    hold(m.interstitialClosed, [this] {
        ++m_activity.interstitialsClosed;
        if (m_mediation) {
            m_mediation->loadInterstitial();
        }
    });
    hold(m.bannerLoaded, ignore);
    hold(m.bannerLoadFailed, ignoreText);
    hold(m.bannerClicked, ignore);
    hold(m.bannerScreenPresented, [this] {
        ++m_activity.bannersPresented;
        isBannerShowing = true;
    });
    hold(m.bannerScreenDismissed, [this] {
        ++m_activity.bannersDismissed;
        isBannerShowing = false;
    });
    hold(m.bannerLeftApplication, ignore);
    hold(m.rewardedVideoOpened, [this] { m_videoRewarded = false; });
    // Closing adds a result only if no reward came: opened then closed gives "Skipped", while
    // opened, rewarded, closed gives just the "Completed" entry made below.
    hold(m.rewardedVideoClosed, [this] {
        if (!m_videoRewarded) {
            m_activity.rewardedResults.emplace_back(toString(RewardVideoResults::Skipped));
        }
        m_videoRewarded = false;
    });
    hold(m.rewardedVideoAvailabilityChanged, [](bool) {});
    hold(m.rewardedVideoStarted, ignore);
    hold(m.rewardedVideoEnded, ignore);
    // Heard before the one-shot reward handler, which is always added after this one.
    hold(m.rewardedVideoRewarded, [this](const std::string&) {
        m_videoRewarded = true;
        std::string result(toString(RewardVideoResults::Completed));
        // The request is still armed at this point, so one for Cash 250 reads "Completed Cash
        // 250"; a video with no request pending reads just "Completed".
        if (m_rewardArmed) {
            result += " " + std::string(toString(_rewardType)) + " " + std::to_string(_rewardValue);
        }
        m_activity.rewardedResults.push_back(std::move(result));
    });
    hold(m.rewardedVideoShowFailed, [this](const std::string& why) {
        m_activity.rewardedResults.push_back(std::string(toString(RewardVideoResults::Failed)) + " (" + why +
                                             ")");
    });
    // A request made before a disable or a change of network is still pending, but its handler
    // went with the old subscription. It is hung up anew, after the listeners above.
    if (m_rewardArmed) {
        armReward();
    }
}

// m_rewardArmed stays set, so subscribe() can take up a pending request again. A repeated call
// finds an empty list and a zero id and does nothing, so onDisable() and onDestroy() can both make
// it.
void AdsManager::unsubscribe() {
    for (const std::function<void()>& undo : m_unsubscribers) {
        undo();
    }
    m_unsubscribers.clear();
    if (m_subscribedTo != nullptr && m_rewardedListener != 0) {
        m_subscribedTo->rewardedVideoRewarded.remove(m_rewardedListener);
    }
    m_rewardedListener = 0;
    m_subscribedTo = nullptr;
}

void AdsManager::Init() {
    if (!m_mediation) {
        return;
    }
    const std::string& key = TestMode ? testAppKey : mediationAppKey;
    for (const kit::AdUnit unit :
         {kit::AdUnit::Interstitial, kit::AdUnit::Banner, kit::AdUnit::RewardedVideo}) {
        m_mediation->init(key, unit);
    }
    // Consent is passed to the network: without it an under-16 answer would still get personalised ads.
    ProfileStore& profile = ProfileStore::instance();
    // With no stored answer the network is told nothing, rather than given a refusal. The text
    // compared must match what SetConsent() writes.
    if (profile.hasKey(ProfileKeys::kUserConsent)) {
        m_mediation->setConsent(profile.readString(ProfileKeys::kUserConsent) == "True");
    }
}

void AdsManager::LoadSettings() {
    if (!m_mediation) {
        return;
    }
    m_mediation->validateIntegration();
    m_mediation->loadInterstitial();
    m_bannerEdge = "top";
    m_mediation->loadBanner(BannerPosition::Top);
}

void AdsManager::record(std::string_view name) {
    m_requests.emplace_back(name);
}

// Counts the names passed to record(), which are not always the method called:
// ShowMediationInterstetials() counts as "ShowIntersitialAd".
int AdsManager::requestCount(std::string_view name) const {
    return static_cast<int>(std::count(m_requests.begin(), m_requests.end(), name));
}

void AdsManager::placement(std::string_view name) {
    record(name);
    // Asked once, so the report, the log and the showing agree. Without a network it is false, and
    // the call point is still noted.
    const bool ready = m_mediation && m_mediation->isInterstitialReady();
    m_activity.placements.push_back({std::string(name), ready});
    engine::Log::info("Ad placement " + std::string(name) +
                      (ready ? ": interstitial shown" : ": no interstitial ready"));
    if (ready) {
        m_mediation->showInterstitial();
    }
}

void AdsManager::OnLoading() {
    placement("OnLoading");
}
void AdsManager::OnHomeButton() {
    placement("OnHomeButton");
}
void AdsManager::OnNextButton() {
    placement("OnNextButton");
}
void AdsManager::OnReplayButton() {
    placement("OnReplayButton");
}
void AdsManager::OnGamePause() {
    placement("OnGamePause");
}
void AdsManager::OnGameFail() {
    placement("OnGameFail");
}
void AdsManager::OnGameComplete() {
    placement("OnGameComplete");
}
void AdsManager::OnMoreGames() {
    placement("OnMoreGames");
}
void AdsManager::OnExitScreen() {
    placement("OnExitScreen");
}
void AdsManager::OnSettingsScreen() {
    placement("OnSettingsScreen");
}

void AdsManager::ShowIntersitialAd() {
    record("ShowIntersitialAd");
    const bool ready = HasInterstitial();
    m_activity.placements.push_back({"ShowIntersitialAd", ready});
    if (ready) {
        m_mediation->showInterstitial();
    }
}

void AdsManager::ShowMediationInterstetials() {
    ShowIntersitialAd();
}

bool AdsManager::HasInterstitial() {
    return m_mediation && m_mediation->isInterstitialReady();
}

void AdsManager::ShowMediationBannerTop() {
    record("ShowMediationBannerTop");
    engine::Log::info("Ad banner requested at the top");
    m_bannerEdge = "top";
    if (m_mediation) {
        m_mediation->loadBanner(BannerPosition::Top);
        m_mediation->displayBanner();
    }
}

void AdsManager::ShowMediationBannerBottom() {
    record("ShowMediationBannerBottom");
    engine::Log::info("Ad banner requested at the bottom");
    m_bannerEdge = "bottom";
    if (m_mediation) {
        m_mediation->loadBanner(BannerPosition::Bottom);
        m_mediation->displayBanner();
    }
}

void AdsManager::HideMediationBanner() {
    record("HideMediationBanner");
    if (m_mediation) {
        m_mediation->hideBanner();
        m_mediation->destroyBanner();
    }
}

// Loads nothing itself: it displays what an earlier loadBanner() brought in.
void AdsManager::ShowMediationBanner() {
    record("ShowMediationBanner");
    if (m_mediation) {
        m_mediation->displayBanner();
    }
}

// Leaves two records, "HideMediationBanner" and "DestroyBanner", and none under its own name.
void AdsManager::HideBanner() {
    HideMediationBanner();
    DestroyBanner();
}

void AdsManager::DestroyBanner() {
    record("DestroyBanner");
    if (m_mediation) {
        m_mediation->destroyBanner();
    }
}

bool AdsManager::HasRewardedVideo() {
    return m_mediation && m_mediation->isRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo(RewardType rewardType, int rewardAmount) {
    record("ShowRewardedVideo");
    _rewardValue = rewardAmount;
    _rewardType = rewardType;
    // Armed before the video is asked for, so the reward finds the request waiting however soon it
    // comes. With no video available the request stays pending, and the next rewarded video
    // reports it unless a newer request has replaced its type and amount.
    armReward();
    const bool available = HasRewardedVideo();
    std::string request = std::string(toString(rewardType)) + " " + std::to_string(rewardAmount);
    if (!available) {
        request += " (none available)";
    }
    engine::Log::info("Rewarded video requested: " + request);
    m_activity.rewardedRequests.push_back(std::move(request));
    if (available) {
        m_mediation->showRewardedVideo("DefaultRewardedVideo");
    }
}

// Sets no reward of its own: OnRewardedVideoCallBack fires only if an earlier ShowRewardedVideo()
// is still pending.
void AdsManager::ShowRewardedVideosNew() {
    record("ShowRewardedVideosNew");
    if (HasRewardedVideo()) {
        m_mediation->showRewardedVideo("DefaultRewardedVideo");
    }
}

// One handler hangs on the network's rewarded event however many requests come before the video, so one
// video reports once, with the last request's reward.
void AdsManager::armReward() {
    m_rewardArmed = true;
    // A zero id means no handler is hung up. Without a subscription only the flag is set, and
    // subscribe() adds the handler later.
    if (m_subscribedTo != nullptr && m_rewardedListener == 0) {
        m_rewardedListener = m_subscribedTo->rewardedVideoRewarded.add(
            [this](const std::string&) { rewardedVideoRewarded(); });
    }
}

void AdsManager::rewardedVideoRewarded() {
    if (!m_rewardArmed) {
        return;
    }
    // Disarmed before the callback runs: a callback that asks for another video at once arms a
    // fresh request, which clearing afterwards would wipe out.
    m_rewardArmed = false;
    if (m_subscribedTo != nullptr && m_rewardedListener != 0) {
        m_subscribedTo->rewardedVideoRewarded.remove(m_rewardedListener);
    }
    m_rewardedListener = 0;
    _rewardVideoResults = RewardVideoResults::Completed;
    OnRewardedVideoCallBack.invoke(RewardVideoResults::Completed, _rewardType, _rewardValue);
}

void AdsManager::SetCanvas(engine::GameObject* canvas) {
    CanvasObj = canvas;
}

engine::GameObject* AdsManager::GetCanvas() const {
    return CanvasObj.get();
}

void AdsManager::setMediation(std::shared_ptr<AdMediation> mediation) {
    // Comes before the swap, because m_subscribedTo is a bare pointer and m_mediation still keeps
    // the old network alive here.
    unsubscribe();
    m_mediation = std::move(mediation);
    // A disabled manager only stores the network, and its next onEnable() subscribes. Init() and
    // LoadSettings() are not run from here; start() does that.
    if (isActiveAndEnabled() && Instance.get() == this) {
        subscribe();
    }
}

} // namespace kex
