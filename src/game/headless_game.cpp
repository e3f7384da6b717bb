#include "game/headless_game.hpp"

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
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace kex {

namespace {

bool isLevelUnlockKey(std::string_view key) {
    // "kex_m" + a level number: the unlock chain written by mission completion.
    const std::string prefix = GameConfiguration::prefixed(ProfileKeys::kLevelUnlockPrefix);
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) {
        return false;
    }
    return key.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

void printValue(std::ostream& out, const ProfileValue& value) {
    std::visit([&out](const auto& v) { out << v; }, value);
}

/// The game cash, the store cash, the chosen mode and level, and every unlocked level.
void printProfile(std::ostream& out, const char* when) {
    ProfileStore& store = ProfileStore::instance();
    out << "profile " << when << ":\n";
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
    for (const ProfileEntry& e : store.list()) {
        if (isLevelUnlockKey(e.key)) {
            out << "  " << e.key << " = ";
            printValue(out, e.value);
            out << "\n";
        }
    }
}

/// The menu's gameplay button, as a player would press it.
bool pressGameplayButton() {
    engine::GameObject* go = engine::GameObject::find("GamePlayButton");
    auto* button = go != nullptr ? go->getComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
        return false;
    }
    button->click();
    return true;
}

} // namespace

int runHeadlessGame(const HeadlessOptions& options, std::ostream& out) {
    registerGameComponents();
    engine::LogCapture capture;
    engine::Log::setConsoleEnabled(false);
    ProfileStore& store = ProfileStore::instance();
    out << "profile file: " << (store.isPersistent() ? store.path().string() : std::string("(in memory)"))
        << "\n";
    printProfile(out, "before");
    out << "random seed: " << seedGameRandom(options.seed) << "\n";
    {
        engine::Runtime runtime;
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(0);
        out << "scene: " << runtime.scenes().activeScene().name() << "\n";
        std::string lastScene = runtime.scenes().activeScene().name();
        std::string progress;
        std::string lastPercentage;
        bool pressed = false;
        bool reported = false;
        const double start = runtime.time().time;
        while (runtime.time().time - start < static_cast<double>(options.seconds) &&
               !runtime.quitRequested()) {
            runtime.step(options.frameSeconds);
            const std::string& now = runtime.scenes().activeScene().name();
            if (now != lastScene) {
                if (!progress.empty()) {
                    out << "  loading:" << progress << "\n";
                    progress.clear();
                }
                out << "scene: " << now << " at " << runtime.time().time - start << " s\n";
                lastScene = now;
                lastPercentage.clear();
            }
            if (const auto* loading = engine::findObjectOfType<Loading>();
                loading != nullptr && loading->load() != nullptr && loading->LoadingPercentage &&
                loading->LoadingPercentage->text() != lastPercentage) {
                lastPercentage = loading->LoadingPercentage->text();
                progress += " " + lastPercentage;
            }
            if (!pressed && now == SceneNames::kMainMenu) {
                // The menu's choices, written as its mode and level screens would.
                if (options.mode) {
                    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, *options.mode);
                }
                if (options.level) {
                    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel,
                                                              *options.level);
                }
                pressed = true;
                out << (pressGameplayButton() ? "pressed the gameplay button\n"
                                              : "the menu has no gameplay button\n");
            }
            if (!reported && now == SceneNames::kGameplay) {
                reported = true;
                if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
                    out << "  mode " << manager->modeNumber();
                    if (manager->modeNumber() == 0) {
                        out << ", mission " << CustomGameManager::currentMissionNumber;
                    }
                    if (manager->Player) {
                        const engine::Vector3 p = manager->Player->transform().position();
                        out << ", player at (" << p.x << ", " << p.y << ", " << p.z << ")";
                    }
                    out << "\n";
                }
            }
            // A paused game (time scale 0) would never reach the end on game time; stop on host time.
            if (runtime.time().unscaledTime - start > static_cast<double>(options.seconds) * 4.0 + 60.0) {
                break;
            }
        }
        runtime.applicationQuit();
        out << "ran " << runtime.time().frameCount << " frames, " << runtime.time().time
            << " s of game time\n";
    }
    printProfile(out, "after");
    out << "log:\n";
    for (const engine::LogEntry& e : capture.entries()) {
        out << "  [" << engine::toString(e.level) << "] " << e.text << "\n";
    }
    engine::Log::setConsoleEnabled(true);
    // Logged errors are reported above, not fatal: the game never stops on them.
    return 0;
}

} // namespace kex
