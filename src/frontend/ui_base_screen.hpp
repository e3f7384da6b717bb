#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"

#include <string>

namespace kex {

/// Base of the screens that mirror the player's statistics: while visible it hears the five profile
/// change events (store cash, selected player, play time, civilian and gangster kills) through the
/// virtual operations below and each finished scene load; it holds the sound and music switches.
class UIBaseScreen : public engine::Behaviour {
  public:
    /// Subscribes the five operations, in that order, and the scene-loaded handler, and turns music
    /// and sound on in a profile that has never set them.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    virtual void PlayerCashUpdated(int /*PlayerCash*/) {}
    virtual void PlayerInfo(const std::string& /*PlayerName*/) {}
    virtual void PlayerGameTime(float /*GameTime*/) {}
    virtual void CiviliansKills(int /*CivilianKills*/) {}
    virtual void GangsterKills(int /*GangsterKills*/) {}

    /// Asks for a 200 cash video and, when one was available, adds 200 store cash at once (no event).
    void WatchVideo();
    /// Logs "playing game" when a player is selected; loads nothing.
    void PlayGame();
    void ShareGame();
    void AddCash(int valueToAdd);

    /// Writes "PlaySounds" (1 on, 0 off).
    void ChangeSoundSettings(bool Change);
    /// Writes "PlayMusics" (1 on, 0 off).
    void ChangeMusicSettings(bool Change);

    /// A scene finished loading: the game time the previous scene ran is added to the play time once
    /// per load, however many screens hear it; each screen logs the line.
    void OnSceneLoaded(int levelNo);

  protected:
    UIBaseScreen() = default;

  private:
    void unsubscribe();

    int m_cash{0};
    int m_player{0};
    int m_gameTime{0};
    int m_civilians{0};
    int m_gangsters{0};
    int m_sceneLoaded{0};
    engine::SceneManager* m_sceneManager{nullptr};
};

} // namespace kex
