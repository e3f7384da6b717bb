#pragma once

#include <iosfwd>

namespace kex {

class AdsManager;

/// The main job's "ads:" section for a run's manager: the key in use (never the key itself), every
/// placement heard and whether it showed an interstitial, the full-screen ads opened and closed, the
/// banner's state, rewarded requests and results, and the country lookup with its consent question.
void printAdsReport(std::ostream& out, const AdsManager* manager);

} // namespace kex
