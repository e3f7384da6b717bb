#pragma once

#include "kits/ads/ad_mediation.hpp"

#include "platform/component.hpp"
#include "platform/random.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

/// How the simulated network behaves. A unit's script ("fill", "no fill", ...) decides its loads in order;
/// once it runs out the unit's fill rate (0 to 1) decides, drawn from the seeded generator.
struct SimulatedAdSettings {
    float interstitialFill{1.0f};
    float bannerFill{1.0f};
    float rewardedFill{1.0f};
    std::vector<std::string> interstitialScript;
    std::vector<std::string> bannerScript;
    std::vector<std::string> rewardedScript;
    /// Seconds of real time from a load request to its answer.
    float loadLatency{0.5f};
    /// Seconds of real time a full-screen ad stays open.
    float interstitialDuration{3.0f};
    float rewardedDuration{5.0f};
    /// How rewarded videos end, in order ("completed", "skipped" or "failed"); the last one repeats.
    std::vector<std::string> rewardedOutcomes{"completed"};
    int seed{1};
};

/// An ad network that runs inside the game: loads answer after a latency, full-screen ads open and close on
/// real time, and every event arrives in a later advance(), never inside the call that caused it.
/// Application keys are kept only in memory and never written anywhere.
class SimulatedAdMediation : public AdMediation {
  public:
    explicit SimulatedAdMediation(SimulatedAdSettings settings = {});

    void init(std::string_view appKey, AdUnit unit) override;
    void validateIntegration() override;
    void setConsent(bool consent) override;
    void loadInterstitial() override;
    [[nodiscard]] bool isInterstitialReady() override { return m_interstitialReady; }
    void showInterstitial() override;
    void loadBanner(BannerPosition position) override;
    void displayBanner() override;
    void hideBanner() override;
    void destroyBanner() override;
    [[nodiscard]] bool isRewardedVideoAvailable() override { return m_rewardedAvailable; }
    void showRewardedVideo(std::string_view placement) override;

    /// Moves the network's clock on by that much real time and raises the events now due that were
    /// queued before this call.
    void advance(double realSeconds);
    /// The player taps the open full-screen ad, or else the banner on screen.
    void click();

    /// Every ad put on screen, in order: "interstitial", "banner top", "rewarded <placement>".
    [[nodiscard]] const std::vector<std::string>& shown() const { return m_shown; }
    [[nodiscard]] bool fullScreenOpen() const { return m_fullScreen != FullScreen::None; }
    [[nodiscard]] bool bannerOnScreen() const { return m_bannerPresented; }
    /// The consent last passed, if any.
    [[nodiscard]] std::optional<bool> consent() const { return m_consent; }
    [[nodiscard]] bool hasPendingEvents() const { return !m_pending.empty(); }
    [[nodiscard]] const SimulatedAdSettings& settings() const { return m_settings; }

  private:
    enum class FullScreen : std::uint8_t { None, Interstitial, Rewarded };
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> fire;
    };

    void schedule(double delay, std::function<void()> fire);
    [[nodiscard]] bool hasKey(AdUnit unit) const;
    [[nodiscard]] bool decideFill(AdUnit unit);
    void loadRewarded();
    [[nodiscard]] std::string nextRewardedOutcome();
    void presentBanner();

    SimulatedAdSettings m_settings;
    engine::SeededRandom m_random;
    std::vector<Pending> m_pending;
    std::uint64_t m_nextOrder{0};
    double m_now{0};
    bool m_keys[3]{false, false, false};
    std::size_t m_scriptAt[3]{0, 0, 0};
    std::size_t m_outcomeAt{0};
    std::optional<bool> m_consent;

    bool m_interstitialLoading{false};
    bool m_interstitialReady{false};
    bool m_rewardedLoading{false};
    bool m_rewardedAvailable{false};
    FullScreen m_fullScreen{FullScreen::None};

    std::uint64_t m_bannerSerial{0}; ///< bumped on every load or destroy; stale answers are dropped
    std::optional<BannerPosition> m_bannerPosition;
    bool m_bannerLoaded{false};
    bool m_bannerWanted{false};
    bool m_bannerPresented{false};
    std::vector<std::string> m_shown;
};

/// The simulated network's settings in a scene (the boot scene holds one, beside the ads manager). It
/// advances the network on the host's real time, so ads open and close while the game is paused.
class SimulatedAdNetwork : public engine::Behaviour {
    ENGINE_COMPONENT(SimulatedAdNetwork)
  public:
    SimulatedAdSettings settings;

    void fields(engine::FieldVisitor& visitor) override;
    void update() override;

    /// The network, made from the settings on first use.
    [[nodiscard]] const std::shared_ptr<SimulatedAdMediation>& mediation();

  private:
    std::shared_ptr<SimulatedAdMediation> m_mediation;
};

} // namespace kit
