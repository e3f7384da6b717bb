/*
 * Plays the part of an ad network in-process: public calls change state at once and queue closures
 * on a clock that only advance() moves, and those closures raise the events. A load waits out the
 * latency, then checks the unit's key and asks for a fill from the script or the random generator.
 * Interstitial and rewarded ads share one full-screen state, so one blocks the other, while
 * banners carry a serial number that cancels outdated answers. The scene component at the end
 * builds the network from its settings and advances it every update.
 */
#include "kits/ads/simulated_ad_mediation.hpp"

#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <utility>

namespace kit {

std::string_view toString(AdUnit unit) {
    switch (unit) {
    case AdUnit::Interstitial:
        return "interstitial";
    case AdUnit::Banner:
        return "banner";
    case AdUnit::RewardedVideo:
        return "rewarded video";
    }
    return "unknown";
}

namespace {

// The enum's numeric value indexes m_keys and m_scriptAt, which have three entries, so a new ad
// unit needs both arrays enlarged.
std::size_t slot(AdUnit unit) {
    return static_cast<std::size_t>(unit);
}

std::string noKey(AdUnit unit) {
    return "no key for " + std::string(toString(unit));
}

} // namespace

// The seed is read from m_settings because the parameter has already been moved from; this relies
// on m_settings being declared before m_random.
SimulatedAdMediation::SimulatedAdMediation(SimulatedAdSettings settings)
    : m_settings(std::move(settings)), m_random(static_cast<std::uint64_t>(m_settings.seed)) {}

// Stores an absolute due time, with negative delays treated as zero. The running order number lets
// events due at the same moment fire in the order they were queued.
void SimulatedAdMediation::schedule(double delay, std::function<void()> fire) {
    m_pending.push_back({m_now + std::max(0.0, delay), m_nextOrder++, std::move(fire)});
}

void SimulatedAdMediation::advance(double realSeconds) {
    // The clock jumps the whole step before anything fires. With m_now at 0, advance(1.0) fires a
    // load due at 0.5, and a 0.5 s delay scheduled by its handler falls due at 1.5, not 1.0.
    m_now += std::max(0.0, realSeconds);
    // Only what was queued before this call: an event's own consequences wait for the next frame.
    const std::uint64_t queuedBefore = m_nextOrder;
    // Each pass searches afresh for the earliest due event, because a fired closure may add to
    // m_pending and invalidate iterators.
    for (;;) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->due <= m_now && it->order < queuedBefore &&
                (next == m_pending.end() || it->due < next->due ||
                 (it->due == next->due && it->order < next->order))) {
                next = it;
            }
        }
        if (next == m_pending.end()) {
            return;
        }
        // Taken out of the queue before it runs: the closure may call schedule(), which can
        // reallocate the vector holding it.
        std::function<void()> fire = std::move(next->fire);
        m_pending.erase(next);
        fire();
    }
}

void SimulatedAdMediation::init(std::string_view appKey, AdUnit unit) {
    // An empty key also clears one set earlier, so later loads of that unit find no key.
    m_keys[slot(unit)] = !appKey.empty();
    if (appKey.empty()) {
        engine::Log::warning(noKey(unit));
        return;
    }
    engine::Log::info("key set");
    // Rewarded videos have no public load call; setting their key starts the loading, and
    // loadRewarded() ignores a repeat while one is loading or available.
    if (unit == AdUnit::RewardedVideo) {
        loadRewarded();
    }
}

void SimulatedAdMediation::validateIntegration() {
    engine::Log::info("Ad integration checked");
}

void SimulatedAdMediation::setConsent(bool consent) {
    m_consent = consent;
}

bool SimulatedAdMediation::hasKey(AdUnit unit) const {
    return m_keys[slot(unit)];
}

bool SimulatedAdMediation::decideFill(AdUnit unit) {
    const std::vector<std::string>* script = nullptr;
    float rate = 1.0f;
    switch (unit) {
    case AdUnit::Interstitial:
        script = &m_settings.interstitialScript;
        rate = m_settings.interstitialFill;
        break;
    case AdUnit::Banner:
        script = &m_settings.bannerScript;
        rate = m_settings.bannerFill;
        break;
    case AdUnit::RewardedVideo:
        script = &m_settings.rewardedScript;
        rate = m_settings.rewardedFill;
        break;
    }
    std::size_t& at = m_scriptAt[slot(unit)];
    if (at < script->size()) {
        // Anything other than exactly "fill" counts as no fill. With the script {"fill", "no
        // fill"}, the first load succeeds, the second fails and the third is drawn from the rate;
        // scripted answers use up no random numbers.
        return (*script)[at++] == "fill";
    }
    return m_random.nextDouble() < static_cast<double>(rate);
}

void SimulatedAdMediation::loadInterstitial() {
    // A repeated request while loading or ready is dropped without an event.
    if (m_interstitialLoading || m_interstitialReady) {
        return;
    }
    m_interstitialLoading = true;
    schedule(m_settings.loadLatency, [this] {
        // Cleared before any event is raised, so a failure handler can request the next load
        // straight away. The key is checked now, not at the request, so one set during the latency
        // still counts.
        m_interstitialLoading = false;
        if (!hasKey(AdUnit::Interstitial)) {
            engine::Log::warning(noKey(AdUnit::Interstitial));
            interstitialLoadFailed.raise(noKey(AdUnit::Interstitial));
        } else if (decideFill(AdUnit::Interstitial)) {
            m_interstitialReady = true;
            interstitialReady.raise();
        } else {
            interstitialLoadFailed.raise("no fill");
        }
    });
}

void SimulatedAdMediation::showInterstitial() {
    if (m_fullScreen != FullScreen::None || !m_interstitialReady) {
        // The reason is fixed now, since the state may have changed by the time the event is
        // raised.
        const std::string why =
            m_fullScreen != FullScreen::None ? "another ad is open" : "no interstitial ready";
        schedule(0, [this, why] { interstitialShowFailed.raise(why); });
        return;
    }
    m_interstitialReady = false;
    // Taken at once rather than when the opened event fires, so a second show in the same frame is
    // refused.
    m_fullScreen = FullScreen::Interstitial;
    m_shown.emplace_back("interstitial");
    schedule(0, [this] {
        interstitialOpened.raise();
        interstitialShowSucceeded.raise();
    });
    // Queued after the opening events, so even a zero duration, or one long step covering both,
    // raises opened before closed.
    schedule(m_settings.interstitialDuration, [this] {
        // Freed before the event, so a closed handler can show another ad.
        m_fullScreen = FullScreen::None;
        interstitialClosed.raise();
    });
}

void SimulatedAdMediation::loadRewarded() {
    if (m_rewardedLoading || m_rewardedAvailable) {
        return;
    }
    m_rewardedLoading = true;
    schedule(m_settings.loadLatency, [this] {
        m_rewardedLoading = false;
        // Without a key the retrying stops here; init() with a key starts it again.
        if (!hasKey(AdUnit::RewardedVideo)) {
            engine::Log::warning(noKey(AdUnit::RewardedVideo));
            return;
        }
        if (decideFill(AdUnit::RewardedVideo)) {
            m_rewardedAvailable = true;
            rewardedVideoAvailabilityChanged.raise(true);
        } else {
            // Even with zero latency this cannot loop within one advance(), as the retry is queued
            // too late for the current call.
            loadRewarded(); // the network keeps trying after a no-fill
        }
    });
}

std::string SimulatedAdMediation::nextRewardedOutcome() {
    const std::vector<std::string>& outcomes = m_settings.rewardedOutcomes;
    if (outcomes.empty()) {
        return "completed";
    }
    // Past the end the index stays on the last entry: with two outcomes, the third and later shows
    // read index 1.
    const std::size_t at = std::min(m_outcomeAt, outcomes.size() - 1);
    ++m_outcomeAt;
    return outcomes[at];
}

void SimulatedAdMediation::showRewardedVideo(std::string_view placement) {
    if (m_fullScreen != FullScreen::None || !m_rewardedAvailable) {
        const std::string why =
            m_fullScreen != FullScreen::None ? "another ad is open" : "no rewarded video ready";
        schedule(0, [this, why] { rewardedVideoShowFailed.raise(why); });
        return;
    }
    // An outcome is used up only by a show that gets this far; refused shows leave the sequence
    // alone.
    const std::string outcome = nextRewardedOutcome();
    if (outcome == "failed") {
        // The video it had is spent: unavailable until the reload answers.
        m_rewardedAvailable = false;
        schedule(0, [this] {
            rewardedVideoShowFailed.raise("the video could not be played");
            rewardedVideoAvailabilityChanged.raise(false);
        });
        // Must follow the clearing of m_rewardedAvailable, or loadRewarded() would return early.
        // Being queued after the unavailable event, its answer also arrives after it.
        loadRewarded();
        return;
    }
    m_rewardedAvailable = false;
    m_fullScreen = FullScreen::Rewarded;
    m_shown.push_back("rewarded " + std::string(placement));
    schedule(0, [this] {
        rewardedVideoOpened.raise();
        rewardedVideoStarted.raise();
        rewardedVideoAvailabilityChanged.raise(false);
    });
    // Any outcome but "skipped" counts as completed here. A skipped 5 s video closes at 2.5 s,
    // with neither the ended nor the rewarded event.
    const bool completed = outcome != "skipped";
    const double closesAt = completed ? m_settings.rewardedDuration : m_settings.rewardedDuration * 0.5;
    // The placement is copied into the closure because the string_view may not outlive this call.
    schedule(closesAt, [this, completed, where = std::string(placement)] {
        if (completed) {
            rewardedVideoEnded.raise();
            rewardedVideoRewarded.raise(where);
        }
        // The ended and rewarded handlers above still see the ad as open, so a show from them is
        // refused; one from the closed handler is not refused for that reason.
        m_fullScreen = FullScreen::None;
        rewardedVideoClosed.raise();
        loadRewarded();
    });
}

void SimulatedAdMediation::loadBanner(BannerPosition position) {
    // Also clears m_bannerWanted, so displayBanner() has to be called after loadBanner() to take
    // effect.
    destroyBanner();
    const std::uint64_t serial = ++m_bannerSerial;
    m_bannerPosition = position;
    schedule(m_settings.loadLatency, [this, serial] {
        if (serial != m_bannerSerial) {
            return; // destroyed or replaced while loading
        }
        if (!hasKey(AdUnit::Banner)) {
            engine::Log::warning(noKey(AdUnit::Banner));
            bannerLoadFailed.raise(noKey(AdUnit::Banner));
        } else if (decideFill(AdUnit::Banner)) {
            m_bannerLoaded = true;
            bannerLoaded.raise();
            if (m_bannerWanted) {
                presentBanner();
            }
        } else {
            m_bannerPosition.reset();
            bannerLoadFailed.raise("no fill");
        }
    });
}

void SimulatedAdMediation::presentBanner() {
    // Two displayBanner() calls in one frame queue two closures; the second stops here, so the
    // banner is recorded and announced once.
    if (m_bannerPresented || !m_bannerPosition) {
        return;
    }
    m_bannerPresented = true;
    m_shown.emplace_back(*m_bannerPosition == BannerPosition::Top ? "banner top" : "banner bottom");
    bannerScreenPresented.raise();
}

void SimulatedAdMediation::displayBanner() {
    // Displayed before it has loaded: it goes on screen once it has.
    m_bannerWanted = true;
    if (m_bannerLoaded && !m_bannerPresented) {
        const std::uint64_t serial = m_bannerSerial;
        schedule(0, [this, serial] {
            // A hide, destroy or new load since the request cancels the presentation.
            if (serial == m_bannerSerial && m_bannerWanted) {
                presentBanner();
            }
        });
    }
}

// Keeps the loaded banner, so displayBanner() can bring it back without another load. The
// dismissed event is sent only if it was on screen.
void SimulatedAdMediation::hideBanner() {
    m_bannerWanted = false;
    if (m_bannerPresented) {
        m_bannerPresented = false;
        schedule(0, [this] { bannerScreenDismissed.raise(); });
    }
}

void SimulatedAdMediation::destroyBanner() {
    hideBanner();
    // Makes load answers and display requests already in the queue drop themselves when they fire.
    ++m_bannerSerial;
    m_bannerLoaded = false;
    m_bannerPosition.reset();
}

void SimulatedAdMediation::click() {
    if (m_fullScreen == FullScreen::Interstitial) {
        schedule(0, [this] { interstitialClicked.raise(); });
    } else if (m_bannerPresented) {
        schedule(0, [this] {
            bannerClicked.raise();
            bannerLeftApplication.raise();
        });
    }
}

void SimulatedAdNetwork::fields(engine::FieldVisitor& visitor) {
    visitor.field("interstitialFill", settings.interstitialFill);
    visitor.field("bannerFill", settings.bannerFill);
    visitor.field("rewardedFill", settings.rewardedFill);
    visitor.field("interstitialScript", settings.interstitialScript);
    visitor.field("bannerScript", settings.bannerScript);
    visitor.field("rewardedScript", settings.rewardedScript);
    visitor.field("loadLatency", settings.loadLatency);
    visitor.field("interstitialDuration", settings.interstitialDuration);
    visitor.field("rewardedDuration", settings.rewardedDuration);
    visitor.field("rewardedOutcomes", settings.rewardedOutcomes);
    visitor.field("seed", settings.seed);
}

// The settings are copied when the network is first made, at the latest in the first update();
// changes to them after that do not reach it.
const std::shared_ptr<SimulatedAdMediation>& SimulatedAdNetwork::mediation() {
    if (!m_mediation) {
        m_mediation = std::make_shared<SimulatedAdMediation>(settings);
    }
    return m_mediation;
}

void SimulatedAdNetwork::update() {
    // Real time, not game time: an ad shown at a pause still closes.
    mediation()->advance(engine::Time::unscaledDeltaTime());
}

} // namespace kit
