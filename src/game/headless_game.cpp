/*
 * Plays the game without a window by stepping the runtime in a loop and feeding mouse input to the
 * menu. MenuWalk is a state machine that both entry points advance once a frame while the main
 * menu is the active scene; each advance presses, releases or waits. walkMenuIntoGame stops as
 * soon as gameplay is up. runHeadlessGame goes on for the asked game time, collects scene changes,
 * loading progress and the log, and prints the profile before and after. Its report stays in a
 * buffer until the walk is through, then goes straight to the console.
 */
#include "game/headless_game.hpp"

#include "ads/ads_manager.hpp"
#include "ads/ads_report.hpp"
#include "frontend/ui_pointer.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_random.hpp"
#include "game/game_scenes.hpp"
#include "game/loading.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

namespace kex {

namespace {

bool isLevelUnlockKey(std::string_view key) {
    // "kex_m" + a level number: the unlock chain written by mission completion.
    const std::string prefix = GameConfiguration::prefixed(ProfileKeys::kLevelUnlockPrefix);
    // The size test turns down the bare prefix, which would otherwise pass below, because an empty
    // rest holds no character that is not a digit.
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) {
        return false;
    }
    // With the prefix "kex_m", the key "kex_m12" leaves "12" and counts, while "kex_mode" leaves
    // "ode" and does not.
    return key.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

// The generic lambda is compiled for each type the variant can hold, so a type added to
// ProfileValue needs a stream operator.
void printValue(std::ostream& out, const ProfileValue& value) {
    std::visit([&out](const auto& v) { out << v; }, value);
}

/// The game cash, the store cash, the chosen mode and level, and every unlocked level.
void printProfile(std::ostream& out, const char* when) {
    ProfileStore& store = ProfileStore::instance();
    out << "profile " << when << ":\n";
    // The store cash key is used as it stands, while the other three go through prefixed(). All
    // four are printed even when the profile lacks them, so the two listings line up.
    const std::string named[] = {GameConfiguration::prefixed(GameConfiguration::gameCashKey),
                                 std::string(ProfileKeys::kTotalCash),
                                 GameConfiguration::prefixed(GameConfiguration::gameMode),
                                 GameConfiguration::prefixed(GameConfiguration::gameSelectedlevel)};
    for (const std::string& key : named) {
        out << "  " << key << " = ";
        if (const auto value = store.value(key)) {
            printValue(out, *value);
        } else {
            out << "(absent)";
        }
        out << "\n";
    }
    // The number of unlocked levels is not known here, so their keys are found by going through
    // the whole store.
    for (const ProfileEntry& e : store.list()) {
        if (isLevelUnlockKey(e.key)) {
            out << "  " << e.key << " = ";
            printValue(out, e.value);
            out << "\n";
        }
    }
}

constexpr const char* kPlayButton = "MenuCanvas/MainMenuScreen/PlayButton";
constexpr const char* kCharacterNext = "MenuCanvas/CharSelectScreen/NextButton";
constexpr const char* kLevelScreen = "MenuCanvas/LevelScreen";
constexpr const char* kLevelDetails = "MenuCanvas/LevelScreen/Details";
constexpr const char* kContinueButton = "MenuCanvas/LevelScreen/ContinueButton";
/// How long a screen may take to show the button the walk clicks next.
constexpr double kScreenPatience = 10.0;

std::string modeButton(int mode) {
    return "MenuCanvas/ModeScreen/Mode" + std::to_string(mode) + "Button";
}

// Levels count from 0 in the options and the profile but from 1 in the object names: level 0 is
// the item "Level1".
std::string levelItem(int level) {
    return "MenuCanvas/LevelScreen/Levels/Level" + std::to_string(level + 1);
}

// Takes null, so a failed lookup can be passed straight in and reads as not ready.
bool clickable(const engine::GameObject* go) {
    return go != nullptr && go->activeInHierarchy() && ui::interactable(*go);
}

/// The menu walked the way a player walks it: play, keep the character, a mode and, for the missions, a
/// level and continue. Each click goes through the input feed and the hit test, one frame pressed and
/// one released, so the main loop's frame count stays the game's own. A mode or level the screens lack,
/// or one they show as locked, ends the walk with one line saying so.
class MenuWalk {
  public:
    explicit MenuWalk(const HeadlessOptions& options) : options_(options) {}

    // The step already becomes Done when the last button is pressed, so the walk is over only once
    // that press has been released too. A failure also ends it, whatever the step.
    [[nodiscard]] bool finished() const { return (step_ == Step::Done && !pressed_) || failed(); }
    [[nodiscard]] bool failed() const { return !failure_.empty(); }
    [[nodiscard]] const std::string& failure() const { return failure_; }

    /// Called before each frame once the menu scene is up.
    void advance(engine::Runtime& runtime, std::ostream& out) {
        auto& input = runtime.system<engine::InputSystem>();
        // A press from the previous call is let go at the same point. Returning here keeps press
        // and release in separate frames and stops the next click from starting in the release
        // frame.
        if (pressed_) {
            input.setMouse(pressedAt_, 0u);
            pressed_ = false;
            return;
        }
        switch (step_) {
        case Step::Play:
            clickWhenReady(runtime, kPlayButton, Step::Character, out);
            break;
        case Step::Character:
            clickWhenReady(runtime, kCharacterNext, Step::Mode, out);
            break;
        case Step::Mode: {
            // Without --mode the walk picks what the profile last chose, as a returning player would.
            const int mode = options_.mode.value_or(
                GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameMode));
            // A mode without a button fails at once. One whose button exists but cannot be clicked
            // goes on to the wait below and fails only when the patience runs out.
            if (ui::findPath(runtime, modeButton(mode)) == nullptr) {
                failure_ = "mode " + std::to_string(mode) + " is not on the mode screen";
                return;
            }
            // Only mode 0 has levels to choose from; for any other mode this is the last click of
            // the walk.
            clickWhenReady(runtime, modeButton(mode), mode == 0 ? Step::Level : Step::Done, out);
            // The step turns to Done only in the call that makes the click, and this case is not
            // entered again afterwards, so the note is printed once.
            if (mode != 0 && step_ == Step::Done && options_.level) {
                out << "  mode " << mode << " has no level screen; --level " << *options_.level
                    << " is not used\n";
            }
            break;
        }
        case Step::Level:
            // With no level asked for, the screen's own selection is kept and the walk moves on
            // without a click.
            if (!options_.level) {
                step_ = Step::Continue;
                break;
            }
            if (ui::findPath(runtime, levelItem(*options_.level)) == nullptr) {
                failure_ = "level " + std::to_string(*options_.level) + " is not on the level screen";
                return;
            }
            clickWhenReady(runtime, levelItem(*options_.level), Step::Continue, out);
            break;
        case Step::Continue:
            // The order of the tests matters: a usable button is clicked, a visible level screen
            // without one is a final refusal, and only a screen that is not up yet is given time.
            if (engine::GameObject* go = ui::findPath(runtime, kContinueButton); clickable(go)) {
                click(runtime, *go, kContinueButton, Step::Done, out);
            } else if (const engine::GameObject* screen = ui::findPath(runtime, kLevelScreen);
                       screen != nullptr && screen->activeInHierarchy()) {
                // The level screen is up and keeps continue off: the chosen level is locked, or a
                // stored one the screen does not list.
                failure_ = lockedLine(runtime);
            } else {
                waitOrFail(runtime, kContinueButton);
            }
            break;
        case Step::Done:
            break;
        }
    }

  private:
    // Listed in walking order; Level and Continue are visited for mode 0 only.
    enum class Step { Play, Character, Mode, Level, Continue, Done };

    // Leaves the step as it is while the button is not ready, so the next frame's advance tries
    // the same button again.
    void clickWhenReady(engine::Runtime& runtime, const std::string& path, Step next, std::ostream& out) {
        engine::GameObject* go = ui::findPath(runtime, path);
        if (clickable(go)) {
            click(runtime, *go, path, next, out);
        } else {
            waitOrFail(runtime, path);
        }
    }

    // Sends only the press; the next advance sends the release. The step moves on at once, which
    // is why pressed_ is checked before the step.
    void click(engine::Runtime& runtime, engine::GameObject& go, const std::string& path, Step next,
               std::ostream& out) {
        out << "click " << path << "\n";
        ui::reportCover(go, out);
        // The point is kept so that the release lands where the press did, even if the button has
        // moved in between.
        pressedAt_ = ui::clickPoint(go);
        runtime.system<engine::InputSystem>().setMouse(pressedAt_, 1u);
        pressed_ = true;
        step_ = next;
        // Each button gets the full patience of its own, whatever the one before it used up.
        waitingSince_.reset();
    }

    // The first miss only starts the clock. If a button is first missed at 3.0 s, the walk fails
    // on the first call later than 13.0 s. Unscaled time is used, so a time scale of 0 does not
    // hold the wait open.
    void waitOrFail(engine::Runtime& runtime, const std::string& path) {
        const double now = runtime.time().unscaledTime;
        if (!waitingSince_) {
            waitingSince_ = now;
        }
        if (now - *waitingSince_ > kScreenPatience) {
            // Looked up again for the message, to tell an object that is absent from one that
            // exists but could not be clicked.
            const engine::GameObject* go = ui::findPath(runtime, path);
            failure_ = "the menu never offered " + path + " (" +
                       (go != nullptr ? ui::describe(*go) : std::string("missing")) + ")";
        }
    }

    // Without a level option the number comes from the profile, and the line points to the option
    // that changes it. With one, the text of the details panel is added in brackets when there is
    // any.
    [[nodiscard]] std::string lockedLine(engine::Runtime& runtime) const {
        const int level = options_.level.value_or(
            GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel));
        if (!options_.level) {
            return "the stored level " + std::to_string(level) +
                   " is not one the level screen can continue with; choose one with --level";
        }
        std::string line = "level " + std::to_string(level) + " is locked on the level screen";
        if (const engine::GameObject* details = ui::findPath(runtime, kLevelDetails)) {
            if (const auto* text = details->getComponent<engine::Text>();
                text != nullptr && !text->text().empty()) {
                line += " (" + text->text() + ")";
            }
        }
        return line;
    }

    // Held by reference, so the options must outlive the walk.
    const HeadlessOptions& options_;
    Step step_{Step::Play};
    // True from the press until the next advance releases it.
    bool pressed_{false};
    engine::Vector2 pressedAt_{};
    // When the current button was first found not ready; empty while nothing is being waited for.
    std::optional<double> waitingSince_;
    // Doubles as the failure flag: empty means the walk has not failed, so each failure must set
    // some text.
    std::string failure_;
};

} // namespace

std::string walkMenuIntoGame(engine::Runtime& runtime, const HeadlessOptions& options, std::ostream& out) {
    MenuWalk walk(options);
    const double start = runtime.time().unscaledTime;
    // The menu walk, the loading screen and the first gameplay frame take a few seconds; a chain stuck on
    // a screen gives up on host time so a paused or broken scene cannot hold the run forever.
    constexpr double kPatience = 120.0;
    while (runtime.time().unscaledTime - start < kPatience && !runtime.quitRequested()) {
        // The frame runs first, so the scene name read next is the one this frame ended with, and
        // the input set by advance takes effect in the following step.
        runtime.step(options.frameSeconds);
        const std::string& now = runtime.scenes().activeScene().name();
        if (!walk.finished() && now == SceneNames::kMainMenu) {
            walk.advance(runtime, out);
            if (walk.failed()) {
                return walk.failure();
            }
        }
        // The scene name alone is not enough: the manager must exist as well, so that a caller can
        // use it as soon as this returns.
        if (walk.finished() && now == SceneNames::kGameplay && CustomGameManager::Instance) {
            return {};
        }
    }
    return "the gameplay scene did not come up within " + std::to_string(static_cast<int>(kPatience)) +
           " s (scene " + runtime.scenes().activeScene().name() + ")";
}

int runHeadlessGame(const HeadlessOptions& options, std::ostream& console) {
    registerGameComponents();
    // Created before the run so that messages from here on are kept for the listing at the end,
    // while the console stays free of them.
    engine::LogCapture capture;
    engine::Log::setConsoleEnabled(false);
    // Until the menu walk is through, the report is held back: a walk that fails prints one line only.
    std::ostringstream held;
    // Report lines go through this pointer, which starts at the buffer and is turned to the
    // console once the walk has succeeded.
    std::ostream* out = &held;
    MenuWalk walk(options);
    ProfileStore& store = ProfileStore::instance();
    *out << "profile file: " << (store.isPersistent() ? store.path().string() : std::string("(in memory)"))
         << "\n";
    printProfile(*out, "before");
    *out << "random seed: " << seedGameRandom(options.seed) << "\n";
    {
        // The runtime ends with this block, before the second profile listing, so that listing
        // also shows anything stored while it shuts down.
        engine::Runtime runtime;
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(0);
        *out << "scene: " << runtime.scenes().activeScene().name() << "\n";
        std::string lastScene = runtime.scenes().activeScene().name();
        std::string progress;
        std::string lastPercentage;
        bool reported = false;
        const double start = runtime.time().time;
        while (runtime.time().time - start < static_cast<double>(options.seconds) &&
               !runtime.quitRequested()) {
            runtime.step(options.frameSeconds);
            const std::string& now = runtime.scenes().activeScene().name();
            // The percentages gathered so far belong to the scene just left, so they are printed
            // before the line that names the new one.
            if (now != lastScene) {
                if (!progress.empty()) {
                    *out << "  loading:" << progress << "\n";
                    progress.clear();
                }
                *out << "scene: " << now << " at " << runtime.time().time - start << " s\n";
                lastScene = now;
                // Forgotten on a scene change, so a later loading screen that opens with the same
                // text is still recorded.
                lastPercentage.clear();
            }
            // Only a changed label is added, so a load that shows "0 %" for many frames and then
            // "90 %" gives two entries.
            if (const auto* loading = engine::findObjectOfType<Loading>();
                loading != nullptr && loading->load() != nullptr && loading->LoadingPercentage &&
                loading->LoadingPercentage->text() != lastPercentage) {
                lastPercentage = loading->LoadingPercentage->text();
                progress += " " + lastPercentage;
            }
            if (!walk.finished() && now == SceneNames::kMainMenu) {
                walk.advance(runtime, *out);
                if (walk.failed()) {
                    // Leaves the loop but not the function: the runtime is still told to quit and
                    // the console setting is still restored.
                    break;
                }
                // Reached once, since advance is not called after the walk has finished. The
                // buffer is emptied after printing so that the final print does not repeat it.
                if (walk.finished()) {
                    console << held.str();
                    held.str({});
                    out = &console;
                }
            }
            // Describes the game on the first frame that ends in the gameplay scene and not again,
            // even if that scene is loaded a second time.
            if (!reported && now == SceneNames::kGameplay) {
                reported = true;
                if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
                    *out << "  mode " << manager->modeNumber();
                    if (manager->modeNumber() == 0) {
                        *out << ", mission " << CustomGameManager::currentMissionNumber;
                    }
                    if (manager->Player) {
                        const engine::Vector3 p = manager->Player->transform().position();
                        *out << ", player at (" << p.x << ", " << p.y << ", " << p.z << ")";
                    }
                    *out << "\n";
                }
            }
            // A paused game (time scale 0) would never reach the end on game time; stop on host time.
            if (runtime.time().unscaledTime - start > static_cast<double>(options.seconds) * 4.0 + 60.0) {
                // For a run of 10 seconds the limit is 10 × 4 + 60 = 100 s.
                break;
            }
        }
        runtime.applicationQuit();
        *out << "ran " << runtime.time().frameCount << " frames, " << runtime.time().time
             << " s of game time\n";
        // Must stay inside the block, as it reads the ads manager of the running game.
        printAdsReport(*out, AdsManager::Instance.get());
    }
    printProfile(*out, "after");
    *out << "log:\n";
    for (const engine::LogEntry& e : capture.entries()) {
        *out << "  [" << engine::toString(e.level) << "] " << e.text << "\n";
    }
    // Comes before both returns, so console logging is on again whether the walk failed or not.
    engine::Log::setConsoleEnabled(true);
    // On failure the buffered report is dropped and the reason alone reaches the console.
    if (walk.failed()) {
        console << "kexcity: " << walk.failure() << "\n";
        return 2;
    }
    // Empty after a finished walk; it holds the whole report when the run ended with the walk
    // still under way.
    console << held.str();
    // Logged errors are reported above, not fatal: the game never stops on them.
    return 0;
}

} // namespace kex
