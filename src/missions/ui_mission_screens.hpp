#pragma once

#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace kex {

/// Types text into a label, one code point at a time, so a half-typed text is always whole UTF-8.
/// The owner stops it when its screen hides.
class Typewriter {
  public:
    /// Clears target and starts typing text on owner; a running typing is stopped first.
    /// perFrame waits for the end of each frame between characters, else pause seconds.
    void start(engine::Behaviour& owner, engine::Ref<engine::Text> target, std::string text, bool perFrame,
               float pause, std::function<void()> done = {});
    void stop(engine::Behaviour& owner);
    [[nodiscard]] bool running() const { return m_id != 0; }

  private:
    engine::Coroutine run(engine::Ref<engine::Text> target, std::string text, bool perFrame, float pause,
                          std::function<void()> done);
    std::uint64_t m_id{0};
};

/// The mission offer.
class UICallMission : public engine::Behaviour {
    ENGINE_COMPONENT(UICallMission)
  public:
    engine::Ref<engine::GameObject> MessageBox;
    engine::Ref<engine::GameObject> MissionBody;
    engine::Ref<engine::Text> ObjectiveTxt;
    engine::Ref<engine::Text> RewardTxt;
    engine::Ref<engine::Text> TimeTxt;
    engine::Ref<engine::Button> AcceptBtn;
    engine::Ref<engine::Button> DeclineBtn;

    void onEnable() override;
    void SetMissionScreenStatus(bool show);
    void SetGangsterMissionAttributes(const std::string& objective, int reward, float time, int totalTarget);
    void SetRidingVehicleMissionAttributes(const std::string& objective, int reward, float totalRidingTime,
                                           const std::string& ridingType);
    void SetUltimateKillingMissionAttributes(const std::string& objective, int reward, float time);
    void setDetails(const std::string& objective);
    void OnAcceptMission();
    void OnDeclineMission();

    [[nodiscard]] float missionTimeValue() const { return missionTime; }
    [[nodiscard]] int missionTargetValue() const { return missionTarget; }

  private:
    void bindAccept();
    float missionTime{0};
    float rideTime{0};
    int missionTarget{0};
};

/// The completion and failure screens share their layout: objective, typed description, reward.
class UIMissionResultScreen : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> objTxt;
    engine::Ref<engine::Text> descriptionTxt;
    engine::Ref<engine::Text> rewardTxt;
    engine::Ref<engine::Button> AcceptBtn;

    void onEnable() override;
    void onDisable() override;
    void SetScreenAttributes(const std::string& missionObj, const std::string& description, int rewards);
    [[nodiscard]] bool typing() const { return m_typewriter.running(); }
    [[nodiscard]] int rewardValue() const { return reward; }

  protected:
    UIMissionResultScreen() = default;

  private:
    Typewriter m_typewriter;
    std::string des;
    int reward{0};
};

/// The congratulation screen.
class UICompletedMission : public UIMissionResultScreen {
    ENGINE_COMPONENT(UICompletedMission)
};

/// The failure screen; showing it tells the ads manager of the failure.
class UIFailedMission : public UIMissionResultScreen {
    ENGINE_COMPONENT(UIFailedMission)
  public:
    void onEnable() override;
};

/// The phone call: a random caller line typed out, then a random reply; either button hangs up.
class UICallerMission : public engine::Behaviour {
    ENGINE_COMPONENT(UICallerMission)
  public:
    std::vector<std::string> callerMessages;
    std::vector<std::string> playerMessages;
    engine::Ref<engine::Text> playerMsg;
    engine::Ref<engine::Text> callerMsg;
    engine::Ref<engine::Button> yesBtn;
    engine::Ref<engine::Button> noBtn;

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onDisable() override;

  private:
    void hangUp();
    /// A uniformly random line of lines, or nullptr (one warning per screen) when there is none.
    const std::string* pick(const std::vector<std::string>& lines, bool& warned, const char* what);
    Typewriter m_caller;
    Typewriter m_player;
    bool m_warnedCaller{false};
    bool m_warnedPlayer{false};
};

/// The death screen: a rewarded video offered for timeToPay seconds, then the pay panel.
class UIPlayerDie : public engine::Behaviour {
    ENGINE_COMPONENT(UIPlayerDie)
  public:
    static constexpr int kVideoReward = 200;

    float timeToPay{5.0f};
    engine::Ref<engine::Text> TimeTxt;
    engine::Ref<engine::Text> descriptionTxt;
    engine::Ref<engine::Text> fineTxt;
    engine::Ref<engine::Button> PayFineBtn;
    engine::Ref<engine::Button> WatchVideoBtn;
    engine::Ref<engine::GameObject> PayCashPanel;
    engine::Ref<engine::GameObject> WatchVideoPanel;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void SetAttributes(const std::string& recoverMsg, int fine);
    /// With a rewarded video ready, asks for one and adds its cash at once; without an ads manager,
    /// nothing.
    void OnWatchVideo();
    void OnPayingFee() {}
    [[nodiscard]] bool timeIsUp() const { return timesUp; }

  private:
    Typewriter m_typewriter;
    float timer{0};
    bool timesUp{false};
    int fine{0};
    std::string des;
};

/// The pause screen with the look-sensitivity slider.
class UIPauseGame : public engine::Behaviour {
    ENGINE_COMPONENT(UIPauseGame)
  public:
    engine::Ref<engine::Button> NoBtn;
    engine::Ref<engine::Button> YesBtn;
    engine::Ref<engine::Text> TitleTxt;
    engine::Ref<engine::Text> DescriptionTxt;
    engine::Ref<engine::Slider> SensSlider;
    engine::Ref<engine::Text> SensTxt;
    float SensValue{1.0f};

    /// Hiding the screen resumes time.
    void onDisable() override;
    void UpdateSensTxt(float Value);
    void LeaveThisMission();
    void GoToMainMenu();
    void ClosePanel();
};

/// A mission briefing typed from `message[currentMissionNumber]`; appends again each time it shows.
class PlayingText : public engine::Behaviour {
    ENGINE_COMPONENT(PlayingText)
  public:
    std::vector<std::string> message;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> myText;
    float letterPause{0.1f};

    void onEnable() override;
    void update() override;
    [[nodiscard]] const std::string& typed() const { return currentWord; }

  private:
    engine::Coroutine typeText(std::string text);
    std::string currentWord;
    int i{0};
};

/// The first briefing typed at the configured pause.
class playingTextUpdated : public engine::Behaviour { // NOLINT(readability-identifier-naming)
    ENGINE_COMPONENT(playingTextUpdated)
  public:
    std::vector<std::string> message;
    engine::Ref<engine::Text> myText;
    float letterPause{0.1f};

    void start() override;
    void update() override;

  private:
    engine::Coroutine typeText(std::string text);
    std::string currentWord;
    int i{0};
};

/// The current objective: the mission's message once accepted, else a fixed sentence.
class ShowObjective : public engine::Behaviour {
    ENGINE_COMPONENT(ShowObjective)
  public:
    static constexpr const char* kNoMission = "你没有任何任务。阅读/获取任务目标。";

    std::vector<std::string> message;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Text> myText;
    float letterPause{0.1f};

    void onEnable() override;
    void update() override;

  private:
    std::string currentWord;
    int i{0};
};

} // namespace kex
