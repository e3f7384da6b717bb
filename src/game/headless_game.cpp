#include "game/headless_game.hpp"

#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <ostream>
#include <string>

namespace kex {

int runHeadlessGame(const HeadlessOptions& options, std::ostream& out) {
    registerGameComponents();
    engine::LogCapture capture;
    engine::Log::setConsoleEnabled(false);
    {
        engine::Runtime runtime;
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(0);
        out << "scene: " << runtime.scenes().activeScene().name() << "\n";
        std::string lastScene = runtime.scenes().activeScene().name();
        const double start = runtime.time().time;
        while (runtime.time().time - start < static_cast<double>(options.seconds) &&
               !runtime.quitRequested()) {
            runtime.step(options.frameSeconds);
            const std::string& now = runtime.scenes().activeScene().name();
            if (now != lastScene) {
                out << "scene: " << now << " at " << runtime.time().time - start << " s\n";
                lastScene = now;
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
    out << "log:\n";
    for (const engine::LogEntry& e : capture.entries()) {
        out << "  [" << engine::toString(e.level) << "] " << e.text << "\n";
    }
    engine::Log::setConsoleEnabled(true);
    // Logged errors are reported above, not fatal: the game never stops on them.
    return 0;
}

} // namespace kex
