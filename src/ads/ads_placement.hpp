#pragma once

namespace kex {

/// The fixed moments at which the game may show an interstitial.
class AdsPlacement {
  public:
    virtual ~AdsPlacement() = default;
    virtual void OnLoading() = 0;
    virtual void OnHomeButton() = 0;
    virtual void OnNextButton() = 0;
    virtual void OnReplayButton() = 0;
    virtual void OnGamePause() = 0;
    virtual void OnGameFail() = 0;
    virtual void OnGameComplete() = 0;
    virtual void OnMoreGames() = 0;
    virtual void OnExitScreen() = 0;
    virtual void OnSettingsScreen() = 0;

  protected:
    AdsPlacement() = default;
    AdsPlacement(const AdsPlacement&) = default;
    AdsPlacement& operator=(const AdsPlacement&) = default;
};

} // namespace kex
