/*
 * Writes a text summary of the ads from what the manager has already collected, reading its
 * settings, current network and activity record without changing any of them. Lists pass through
 * joined() to become one line, and placements are first tallied by name in placementsLine(). A
 * null manager ends the section after one line.
 */
#include "ads/ads_report.hpp"

#include "kits/ads/simulated_ad_mediation.hpp"

#include "ads/ads_manager.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace kex {

namespace {

/// "a, b, c", or "none".
std::string joined(const std::vector<std::string>& items) {
    if (items.empty()) {
        return "none";
    }
    std::string line;
    for (const std::string& item : items) {
        // The separator depends on the text gathered so far, so "a" then "b" gives "a, b" with no
        // comma in front.
        line += (line.empty() ? "" : ", ") + item;
    }
    return line;
}

/// Each placement once, in the order first heard: "OnLoading (1 heard, 1 shown)".
std::string placementsLine(const AdsActivity& activity) {
    struct Tally {
        std::string name;
        int heard{0};
        int shown{0};
    };
    // A vector searched in order keeps the first-heard order. OnLoading shown, OnHomeButton not
    // shown, then OnLoading not shown gives "OnLoading (2 heard, 1 shown), OnHomeButton (1 heard,
    // 0 shown)".
    std::vector<Tally> tallies;
    for (const AdsActivity::Placement& p : activity.placements) {
        // Searched afresh for each entry, because emplace_back() below may move the tallies and
        // leave an older pointer dangling.
        Tally* tally = nullptr;
        for (Tally& t : tallies) {
            if (t.name == p.name) {
                tally = &t;
            }
        }
        if (tally == nullptr) {
            tally = &tallies.emplace_back(Tally{p.name});
        }
        ++tally->heard;
        tally->shown += p.shown ? 1 : 0;
    }
    std::vector<std::string> items;
    for (const Tally& t : tallies) {
        items.push_back(t.name + " (" + std::to_string(t.heard) + " heard, " + std::to_string(t.shown) +
                        " shown)");
    }
    return joined(items);
}

} // namespace

void printAdsReport(std::ostream& out, const AdsManager* manager) {
    out << "ads:\n";
    if (manager == nullptr) {
        out << "  no ads manager\n";
        return;
    }
    const AdsActivity& a = manager->activity();
    // Which key, never the key: it is a secret of the publisher's account.
    const char* key = manager->TestMode                   ? "test key"
                      : !manager->mediationAppKey.empty() ? "key set"
                                                          : "no key";
    // The cast yields null both for no network and for one of another kind, so mediation() is
    // tested again below to tell "none" from "installed".
    const auto* simulated = dynamic_cast<const kit::SimulatedAdMediation*>(manager->mediation());
    const char* network = simulated != nullptr              ? "simulated"
                          : manager->mediation() != nullptr ? "installed"
                                                            : "none";
    out << "  network: " << network << ", " << key << "\n";
    if (simulated != nullptr) {
        out << "  put on screen: " << joined(simulated->shown()) << "\n";
    }
    out << "  placements heard: " << placementsLine(a) << "\n";
    out << "  interstitials: " << a.interstitialsOpened << " shown, " << a.interstitialsClosed << " closed\n";
    out << "  banner: " << (manager->isBannerShowing ? "showing" : "not showing");
    // The edge is that of the last request, so it can be printed even while the banner is not
    // showing.
    if (!manager->bannerEdge().empty()) {
        out << ", last asked at the " << manager->bannerEdge();
    }
    out << " (" << a.bannersPresented << " presented, " << a.bannersDismissed << " dismissed)\n";
    out << "  rewarded requests: " << joined(a.rewardedRequests) << "\n";
    out << "  rewarded results: " << joined(a.rewardedResults) << "\n";
    out << "  country lookup: " << a.countryLookup << "\n";
    if (!a.consentQuestion.empty()) {
        out << "  consent: " << a.consentQuestion << "\n";
    }
}

} // namespace kex
