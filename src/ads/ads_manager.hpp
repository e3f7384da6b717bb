#pragma once

#include "kits/ads/ad_mediation.hpp"

#include "ads/ads_activity.hpp"
#include "ads/ads_placement.hpp"
#include "ads/ads_types.hpp"
#include "game/base/multicast.hpp"
#include "platform/component.hpp"
#include "platform/object.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Sprite;
class WebRequest;
struct Prefab;
} // namespace engine

namespace kex {

class DialogBox;
class Loading;
using kit::AdMediation;
using kit::BannerPosition;

/// The one gateway between the game and the ad network: interstitials at the fixed placements, banners
/// and rewarded videos. Lives for the whole run; a later copy removes itself. Every placement and request
/// is recorded (requests()) and logged; an interstitial or video is shown only when the installed ad
/// network reports one ready, so with no network installed nothing is ever shown. The network is the one
/// installed with setMediation(), else the SimulatedAdNetwork on the manager's own object.
class AdsManager : public engine::Behaviour, public AdsPlacement {
    ENGINE_COMPONENT(AdsManager)
  public:
    using RewardedVideoCallBack = Multicast<RewardVideoResults, RewardType, int>;

    /// The live manager; empty when none exists (callers then skip their ads calls).
    static inline engine::Ref<AdsManager> Instance;

    /// Which of the player's details a permission question is about.
    enum class SensitiveInfo : std::int32_t { storagePermission = 0, IPAddress = 1 };
    static constexpr std::string_view STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
    /// Not read.
    static inline std::string consentValue = "false";

    /// The application key outside test mode (a scene setting; never logged or stored).
    std::string mediationAppKey;
    /// The key used in test mode (a setting with the network's published test key as default).
    std::string testAppKey{"9f3a1b40"};
    bool TestMode{false};
    /// Not driven.
    bool TestDevice{false};
    /// Development setting: wipe the whole profile when a manager is created.
    bool clearProfileAtStart{false};
    /// A banner is on screen (the network's presented / dismissed events).
    bool isBannerShowing{false};
    /// The player's two-letter country, empty until a lookup succeeds.
    std::string countryCode;
    std::string adsManagerVersion{"2.1"};

    static constexpr std::string_view kDefaultStoreAppDetailsUrl =
        "https://store.kexcity.example/apps/details?id=";
    /// The store's app-details page; the application's identifier is appended (query key "id").
    std::string storeAppDetailsUrl{kDefaultStoreAppDetailsUrl};
    /// Look the country up once the manager has started (the boot scene's manager does; one made in
    /// code, as in tests, stays off the network).
    bool checkConsentAtStart{false};
    /// The geo-IP JSON service (its reply carries "countryCode").
    std::string geoIpUrl{"https://geoip.kexcity.example/json/"};
    /// Largest geo-IP reply read.
    static constexpr std::size_t kGeoIpMaxBytes = std::size_t{16} << 10;
    float geoIpTimeoutSeconds{10.0f};

    /// The template every pop-up is made from (its root holds a DialogBox).
    std::shared_ptr<engine::Prefab> DialogBox;
    /// The loading overlay (its root holds a Loading).
    std::shared_ptr<engine::Prefab> Loading;

    /// Countries whose players are asked their age before consent is recorded, compared exactly.
    static constexpr std::string_view kConsentCountries[] = {
        "BE", "EL", "LT", "PT", "BG", "ES", "LU", "RO", "CZ", "FR", "HU", "SI", "DK", "HR", "MT", "SK",
        "DE", "IT", "NL", "FI", "EE", "CY", "AT", "SE", "IE", "LV", "PL", "UK", "CH", "NO", "IS", "LI"};
    /// Canvas under which dialogs and loading overlays are parented; screens set it.
    engine::Ref<engine::GameObject> CanvasObj;
    RewardType _rewardType{RewardType::Cash};
    int _rewardValue{0};
    RewardVideoResults _rewardVideoResults{RewardVideoResults::Completed};
    /// Subscribers to rewarded-video results.
    RewardedVideoCallBack OnRewardedVideoCallBack;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

    /// Initialises the network's three units (interstitial, banner, rewarded video) with the key.
    void Init();
    /// Validates the integration, loads an interstitial and a top banner (not displayed).
    void LoadSettings();

    void OnLoading() override;
    void OnHomeButton() override;
    void OnNextButton() override;
    void OnReplayButton() override;
    void OnGamePause() override;
    void OnGameFail() override;
    void OnGameComplete() override;
    void OnMoreGames() override;
    void OnExitScreen() override;
    void OnSettingsScreen() override;

    /// Shows an interstitial when one is ready.
    void ShowIntersitialAd();
    void ShowMediationInterstetials();
    [[nodiscard]] bool HasInterstitial();
    /// Loads a standard-size banner at the top / bottom, then displays it.
    void ShowMediationBannerTop();
    void ShowMediationBannerBottom();
    /// Hides the banner, then destroys it.
    void HideMediationBanner();
    /// Displays the loaded banner.
    void ShowMediationBanner();
    /// HideMediationBanner(), then destroys the banner once more (harmless on none).
    void HideBanner();
    void DestroyBanner();
    [[nodiscard]] bool HasRewardedVideo();
    /// Remembers the reward, arms the one-shot reward report and shows a video when one is available.
    void ShowRewardedVideo(RewardType rewardType, int rewardAmount);
    /// Shows a rewarded video when one is available, with no reward bookkeeping.
    void ShowRewardedVideosNew();
    void SetCanvas(engine::GameObject* canvas);
    [[nodiscard]] engine::GameObject* GetCanvas() const;

    /// Instantiates the Loading template under CanvasObj and starts its scene load.
    void LoadScene(std::string_view sceneName);
    void LoadScene(int sceneIndex);

    /// A generic dialog: one button with an instruction when the negative text is empty, one button
    /// without when the instruction is empty, else the full form without a bottom line.
    engine::GameObject* ShowPopUp(std::string_view popUpName, std::string_view heading,
                                  std::string_view positiveButtonText, std::string_view negativeButtonText,
                                  std::string_view instruction, std::shared_ptr<engine::Sprite> image);
    void ShowRateUsPopUp();
    void ShowIPPermissionPopUp();
    void ShowAgePopUp();
    void AskConsent();
    /// Would open the "Consent" dialog; nothing in the game opens it, so it shows nothing.
    void ShowConsentPopUp();
    void BeforeShowingAd();

    /// Looks the player's country up, then runs StartConsent().
    void CheckConsent();
    /// Asks the age question in a listed country while no consent is recorded.
    void StartConsent();
    void SetConsent(bool consent);
    void IPPermissionResult(bool permission);

    /// Installs the ad network (none by default); an enabled manager moves its subscriptions to it.
    void setMediation(std::shared_ptr<AdMediation> mediation);
    [[nodiscard]] AdMediation* mediation() const { return m_mediation.get(); }
    /// The network's "rewarded" event while a request is armed: reports Completed with the pending
    /// reward, once per request however many requests came before the video.
    void rewardedVideoRewarded();

    /// Every placement and request, by its operation name, in call order.
    [[nodiscard]] const std::vector<std::string>& requests() const { return m_requests; }
    [[nodiscard]] int requestCount(std::string_view name) const;
    /// What the run's ads did so far (placements, ads opened and closed, rewarded results, the lookup).
    [[nodiscard]] const AdsActivity& activity() const { return m_activity; }
    /// The edge of the banner last asked for: "top", "bottom", or empty before any.
    [[nodiscard]] const std::string& bannerEdge() const { return m_bannerEdge; }

  private:
    void placement(std::string_view name);
    void record(std::string_view name);
    void subscribe();
    void unsubscribe();
    void armReward();
    void countryReply(engine::WebRequest& request);
    engine::GameObject* openDialog(const std::function<void(kex::DialogBox&)>& fill);
    void putUpLoading(const std::function<void(kex::Loading&)>& start);

    std::shared_ptr<AdMediation> m_mediation;
    std::vector<std::string> m_requests;
    AdsActivity m_activity;
    std::string m_bannerEdge;
    bool m_videoRewarded{false}; ///< the open video has paid out
    bool m_rewardArmed{false};
    int m_rewardedListener{0};
    std::vector<std::function<void()>> m_unsubscribers;
    AdMediation* m_subscribedTo{nullptr};
    bool m_consentChecked{false};
};

/// The string member "countryCode" of a geo-IP reply; nothing when the reply is not a JSON object or has
/// no such string.
[[nodiscard]] std::optional<std::string> countryCodeOf(std::string_view reply);

} // namespace kex
