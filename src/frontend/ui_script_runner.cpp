/*
 * Plays a menu script against a headless game and reports each step as text. runUiTool reads the
 * arguments and the file, has the script parsed, and lets unsupported turn away commands the menus
 * cannot serve, all before a runtime exists. run then boots the first scene and carries out the
 * commands in order, looking up each clicked or tested object anew by path. Bad input and an
 * unknown path give exit code 2, a failed expectation gives 1.
 */
#include "frontend/ui_script_runner.hpp"

#include "frontend/ui_pointer.hpp"
#include "frontend/ui_script.hpp"
#include "game/base/profile_store.hpp"
#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/quoted_text.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kex {

namespace {

// Shared by waits and clicks, so both use the same frame length of a sixtieth of a second.
constexpr float kFrame = 1.0f / 60.0f;

using ui::describe;
using ui::findPath;
using ui::interactable;

// An inactive object ends the walk there, so its whole subtree is left out of the output. Each
// level indents by two spaces.
void dumpTree(const engine::GameObject& go, int depth, std::ostream& out) {
    if (!go.activeInHierarchy()) {
        return;
    }
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << go.name() << " (" << describe(go)
        << ")\n";
    for (int c = 0; c < go.childCount(); ++c) {
        dumpTree(*go.child(c), depth + 1, out);
    }
}

void dump(engine::Runtime& runtime, std::ostream& out) {
    out << "scene " << runtime.scenes().activeScene().name() << ":\n";
    for (engine::GameObject* root : runtime.scenes().activeScene().rootObjects()) {
        // Only roots that carry a Canvas themselves are printed; a canvas deeper under another
        // root is not searched for.
        if (root->getComponent<engine::Canvas>() != nullptr) {
            dumpTree(*root, 1, out);
        }
    }
}

std::string expectationText(const script::Command& c) {
    switch (c.expectation) {
    case script::Expectation::Shown:
        return "shown";
    case script::Expectation::Hidden:
        return "hidden";
    case script::Expectation::Interactable:
        return "interactable";
    case script::Expectation::NotInteractable:
        return "not-interactable";
    case script::Expectation::Text:
        return "text " + engine::quotedText(c.text);
    default:
        // Refused before the run.
        return script::conditionText(c);
    }
}

/// The menus have no player: the mission runner's verbs and conditions are refused before anything runs.
std::string unsupported(const std::vector<script::Command>& commands) {
    for (const script::Command& c : commands) {
        const bool verb = c.verb == script::Verb::Wait || c.verb == script::Verb::Dump ||
                          (c.verb == script::Verb::Click && c.seconds == 0.0) ||
                          c.verb == script::Verb::Expect;
        // Relies on the order of Expectation: Shown to Text are the five states the menus can
        // test, and what follows Text is refused. Inserting or moving a value there changes which
        // scripts are accepted.
        const bool condition = c.verb != script::Verb::Expect || c.expectation <= script::Expectation::Text;
        if (!verb || !condition) {
            const std::string what =
                !verb ? std::string(script::verbName(c.verb)) : "expect " + script::conditionText(c);
            return "line " + std::to_string(c.line) + ": " + what + " is for kexcity play, not the menus";
        }
    }
    return {};
}

// Expects commands that passed unsupported. What is neither a wait, a dump nor a click is treated
// as an expectation on an object.
int run(const std::vector<script::Command>& commands, std::ostream& out) {
    registerGameComponents();
    engine::LogCapture capture;
    engine::Log::setConsoleEnabled(false);
    int code = 0;
    {
        engine::Runtime runtime;
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(0);
        for (const script::Command& c : commands) {
            const std::string where = "line " + std::to_string(c.line) + ": ";
            if (c.verb == script::Verb::Wait) {
                runtime.runFor(static_cast<float>(c.seconds), kFrame);
                continue;
            }
            if (c.verb == script::Verb::Dump) {
                dump(runtime, out);
                continue;
            }
            // Waits and dumps are done by now, and the accepted clicks and expectations each carry
            // a path. The lookup is repeated for each command because earlier steps may have
            // changed the scene.
            engine::GameObject* go = findPath(runtime, c.path);
            if (go == nullptr) {
                out << where << "no object at " << c.path << " in scene "
                    << runtime.scenes().activeScene().name() << "\n";
                code = 2;
                break;
            }
            if (c.verb == script::Verb::Click) {
                // A click on an inactive or non-interactable object is reported but does not stop
                // the script or change the exit code; a later expect has to catch its effect.
                if (!go->activeInHierarchy() || !interactable(*go)) {
                    out << where << "click " << c.path << " not performed: " << describe(*go) << "\n";
                    continue;
                }
                out << "click " << c.path << "\n";
                ui::pointerClick(runtime, *go, out, kFrame);
                continue;
            }
            if (!ui::stateHolds(c, *go)) {
                out << where << "expected " << c.path << " " << expectationText(c) << ", found "
                    << describe(*go) << "\n";
                code = 1;
                break;
            }
            out << "ok " << c.path << " " << expectationText(c) << "\n";
        }
        // The breaks above leave only the loop, so a failed script also shuts the game down
        // through this call.
        runtime.applicationQuit();
    }
    engine::Log::setConsoleEnabled(true);
    return code;
}

} // namespace

// Options and the script path may come in any order. Help returns as soon as it is met, and a
// repeated --profile replaces the earlier path.
int runUiTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    static constexpr const char* kUsage = "usage: kexcity ui SCRIPT [--profile PATH]\n";
    std::string scriptPath;
    std::string profile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--profile") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "kexcity ui: --profile needs a path\n";
                return 2;
            }
            // The increment consumes the path so that the loop does not take it for the script
            // name.
            profile = std::string(args[++i]);
        } else if (scriptPath.empty() && !a.empty() && a.front() != '-') {
            scriptPath = std::string(a);
        } else {
            err << "kexcity ui: unexpected argument " << engine::quotedText(a) << "\n" << kUsage;
            return 2;
        }
    }
    if (scriptPath.empty()) {
        err << kUsage;
        return 2;
    }
    // Binary mode leaves line ends as they are; splitWords treats a carriage return as a
    // separator, so both line end styles read alike.
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file) {
        err << "kexcity ui: cannot read " << engine::quotedText(scriptPath) << "\n";
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    const script::Parsed parsed = script::parse(text.str());
    if (!parsed.error.empty()) {
        err << "kexcity ui: " << scriptPath << ": " << parsed.error << "\n";
        return 2;
    }
    if (const std::string why = unsupported(parsed.commands); !why.empty()) {
        err << "kexcity ui: " << scriptPath << ": " << why << "\n";
        return 2;
    }
    // Has to happen before run, which creates the runtime and loads the first scene.
    if (!profile.empty()) {
        ProfileStore::setInstancePath(profile);
    }
    return run(parsed.commands, out);
}

} // namespace kex
