#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

/// Where a banner sits on the screen.
enum class BannerPosition : std::uint8_t { Top = 0, Bottom = 1 };

/// The three kinds of ad the network serves; each is initialised with the application key on its own.
enum class AdUnit : std::uint8_t { Interstitial = 0, Banner = 1, RewardedVideo = 2 };
[[nodiscard]] std::string_view toString(AdUnit unit);

/// One event of the ad network. Raising works on a snapshot: a listener may remove itself (or others)
/// while it runs, and one added during a raise hears from the next raise on.
template <class... Args> class AdEvent {
  public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for remove() (never 0); an empty listener is ignored and gets 0.
    int add(Listener fn) {
        if (!fn) {
            return 0;
        }
        m_listeners.push_back({++m_lastId, std::make_shared<Listener>(std::move(fn))});
        return m_lastId;
    }
    bool remove(int id) {
        const auto it =
            std::find_if(m_listeners.begin(), m_listeners.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_listeners.end()) {
            return false;
        }
        m_listeners.erase(it);
        return true;
    }
    [[nodiscard]] std::size_t size() const { return m_listeners.size(); }

    void raise(Args... args) const {
        const std::vector<Entry> snapshot = m_listeners;
        for (const Entry& e : snapshot) {
            if (std::any_of(m_listeners.begin(), m_listeners.end(),
                            [&](const Entry& l) { return l.id == e.id; })) {
                (*e.fn)(args...);
            }
        }
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> m_listeners;
    int m_lastId{0};
};

/// The ad-mediation network as the game drives it. Events are raised on the main thread, never inside
/// the call that causes them.
class AdMediation {
  public:
    virtual ~AdMediation() = default;

    /// Initialises one ad unit with the application key.
    virtual void init(std::string_view appKey, AdUnit unit) = 0;
    virtual void validateIntegration() = 0;
    /// Passes the player's consent to personalised ads.
    virtual void setConsent(bool consent) = 0;

    virtual void loadInterstitial() = 0;
    [[nodiscard]] virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;

    /// Loads a standard-size banner at that edge (not yet displayed).
    virtual void loadBanner(BannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;

    [[nodiscard]] virtual bool isRewardedVideoAvailable() = 0;
    virtual void showRewardedVideo(std::string_view placement) = 0;

    // Interstitial events.
    AdEvent<> interstitialReady;
    AdEvent<std::string> interstitialLoadFailed;
    AdEvent<> interstitialShowSucceeded;
    AdEvent<std::string> interstitialShowFailed;
    AdEvent<> interstitialClicked;
    AdEvent<> interstitialOpened;
    AdEvent<> interstitialClosed;
    // Banner events.
    AdEvent<> bannerLoaded;
    AdEvent<std::string> bannerLoadFailed;
    AdEvent<> bannerClicked;
    AdEvent<> bannerScreenPresented;
    AdEvent<> bannerScreenDismissed;
    AdEvent<> bannerLeftApplication;
    // Rewarded-video events.
    AdEvent<> rewardedVideoOpened;
    AdEvent<> rewardedVideoClosed;
    AdEvent<bool> rewardedVideoAvailabilityChanged;
    AdEvent<> rewardedVideoStarted;
    AdEvent<> rewardedVideoEnded;
    AdEvent<std::string> rewardedVideoRewarded; ///< the placement shown
    AdEvent<std::string> rewardedVideoShowFailed;

  protected:
    AdMediation() = default;
    AdMediation(const AdMediation&) = default;
    AdMediation& operator=(const AdMediation&) = default;
};

} // namespace kit
