/*
 * Plays a mission without a screen from a script of commands and reports how it went.
 * runPlayTool() reads the arguments and the script, prepares the profile, walks the menus into the
 * mission and hands the commands to a ScriptPlayer. That runs them in order through perform(),
 * which changes only the state of the input system and lets game time pass through frame(). Each
 * frame steps the runtime, measures the speed, writes the trace and stops the script if the
 * mission failed unexpectedly. Conditions are read straight from the game's objects, so they must
 * be checked while the runtime is alive.
 */
#include "game/play_tool.hpp"

#include "kits/character/third_person_camera.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/third_person_input.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/drive_law.hpp"
#include "kits/vehicles/traffic_graph.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/vehicle_camera.hpp"

#include "frontend/ui_pointer.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_random.hpp"
#include "game/game_scenes.hpp"
#include "game/headless_game.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/quoted_text.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <variant>

namespace kex {

namespace {

using engine::Vector3;

constexpr double kTraceEvery = 0.5;  ///< s of game time between trace rows
constexpr double kAimPatience = 5.0; ///< s the look may take to settle on its target
/// The HUD buttons `fire` and `attack` press.
constexpr std::string_view kFireButton = "GameplayCanvas/ControllerUI/ShooterController/FireButton";
constexpr std::string_view kAttackButton = "GameplayCanvas/ControllerUI/NormalController/AttackButton";
constexpr float kAimTolerance = 0.5f; ///< degrees
constexpr double kSpeedWindow = 0.1;  ///< s of game time the speed condition averages over

// The cash kept under the game configuration's key; the script's cash condition and the trace read
// this one, not the store's.
int gameCash() {
    return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
}

// The total under the profile's own key, a separate figure from gameCash(); the closing report
// prints both.
int storeCash() {
    return ProfileStore::instance().readInt(ProfileKeys::kTotalCash);
}

// False for an empty reference as well as for an object that is off or has a parent that is off.
bool shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// The outcome is read from the panels a player would see: a mission counts as completed while the
// congratulation screen is up. Without a manager, as in the menus, it is neither completed nor
// failed.
bool missionCompleted() {
    const CustomGameManager* manager = CustomGameManager::Instance.get();
    return manager != nullptr && shown(manager->CongratulationScreen);
}

bool missionFailed() {
    const CustomGameManager* manager = CustomGameManager::Instance.get();
    return manager != nullptr && shown(manager->MissionFailedPanel);
}

/// The failure panel's reason, when it gives one.
std::string failDetails() {
    // Each link may be missing, and the text may be empty; the message then simply goes without a
    // reason.
    const UIGamePlayManager* hud = UIGamePlayManager::Instance.get();
    if (hud != nullptr && hud->failDetails && !hud->failDetails->text().empty()) {
        return " (" + engine::quotedText(hud->failDetails->text()) + ")";
    }
    return {};
}

/// The vehicle the player drives: the one whose status is `Player`.
kit::AIVehicle* playerVehicle() {
    for (kit::AIVehicle* v : engine::findObjectsOfType<kit::AIVehicle>()) {
        if (v->status == kit::VehicleStatus::Player) {
            return v;
        }
    }
    return nullptr;
}

/// The helicopter the player flies: parked ones have their controls off.
TarnHeli::HelicopterController* flownHelicopter() {
    for (TarnHeli::HelicopterController* heli : engine::findObjectsOfType<TarnHeli::HelicopterController>()) {
        if (heli->activeControl) {
            return heli;
        }
    }
    return nullptr;
}

// One enabled vehicle camera is enough; the driving and on-foot conditions go by this rather than
// by a vehicle's status.
bool vehicleCameraOn() {
    for (kit::VehicleCamera* camera : engine::findObjectsOfType<kit::VehicleCamera>()) {
        if (camera->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The person on foot, even while seated in a vehicle; playerObject() is the one that follows the
// seat. The manager's reference comes first and the tag is the fallback for a scene whose manager
// has none.
engine::GameObject* playerBody() {
    if (const CustomGameManager* manager = CustomGameManager::Instance.get(); manager && manager->Player) {
        return manager->Player.get();
    }
    return engine::GameObject::findWithTag("Player");
}

/// The camera whose look the player's movement follows: the controller's rig, else the scene's.
kit::ThirdPersonCamera* lookOf(const engine::GameObject& body) {
    kit::ThirdPersonCamera* camera = nullptr;
    if (const auto* controller = body.getComponent<kit::ThirdPersonController>();
        controller != nullptr && controller->cameraRig.get() != nullptr) {
        camera = controller->cameraRig.get()->getComponent<kit::ThirdPersonCamera>();
    }
    if (camera == nullptr) {
        camera = engine::findObjectOfType<kit::ThirdPersonCamera>();
    }
    // A camera without a pivot counts as no camera, so callers may use pivot() unchecked once they
    // have a result.
    return camera != nullptr && camera->pivot() != nullptr ? camera : nullptr;
}

std::string position(const Vector3& p) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// Ignores height, so a target marker that floats above the ground can still be reached on foot or
// by car.
float flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

/// Where a walk or a drive towards a target stands after a frame: there (or the target taken on the way,
/// as a checkpoint is when touched), out of time, or still on its way. distance is set when it is known.
enum class Approach : std::uint8_t { Going, There, OutOfTime };
// The distance is tested before the time, so arriving on the very last frame still counts. A
// target that was hidden from the start is not taken for collected; it has to be reached by
// distance. When the target is gone, distance keeps the value the caller gave it.
Approach approach(const engine::GameObject* target, bool shownAtStart, const Vector3& from, double radius,
                  bool outOfTime, float& distance) {
    if (target == nullptr || (shownAtStart && !target->activeInHierarchy())) {
        return Approach::There;
    }
    distance = flatDistance(from, target->transform().position());
    if (distance <= static_cast<float>(radius)) {
        return Approach::There;
    }
    return outOfTime ? Approach::OutOfTime : Approach::Going;
}

float degrees(float radians) {
    return radians * 180.0f / 3.14159265358979f;
}

/// Wraps an angle difference into -180..180 degrees.
float wrapDegrees(float d) {
    // fmod keeps the sign and leaves less than one turn, so a single correction is enough: 350
    // becomes -10, -350 becomes 10, and 540 becomes 180.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

// Two decimals without a unit; the messages also use it for metres, degrees and speeds.
std::string seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << s;
    return out.str();
}

// Writes a command back in the form of the script language, for the progress lines and the failure
// message. A verb added to the language needs its case here, or only its name is printed.
std::string commandText(const script::Command& c) {
    std::ostringstream out;
    // The default of six digits would shorten a number such as 1234.5678 to 1234.57.
    out.precision(10);
    out << script::verbName(c.verb);
    switch (c.verb) {
    case script::Verb::Wait:
        out << " " << c.seconds;
        break;
    case script::Verb::Until:
        out << " " << script::conditionText(c) << " within " << c.within;
        break;
    case script::Verb::Expect:
        out << " " << script::conditionText(c);
        break;
    case script::Verb::Press:
        out << " " << engine::toString(c.key);
        if (c.seconds > 0) {
            out << " " << c.seconds;
        }
        break;
    case script::Verb::Key:
        out << " " << engine::toString(c.key) << (c.down ? " down" : " up");
        break;
    case script::Verb::Axis:
        out << " " << c.name << " " << c.number;
        break;
    case script::Verb::Click:
        out << " " << c.path;
        if (c.seconds > 0) {
            out << " " << c.seconds;
        }
        break;
    case script::Verb::Drag:
        out << " " << c.path << " " << c.dx << " " << c.dy << " " << c.seconds;
        break;
    case script::Verb::WalkTo:
    case script::Verb::DriveTo:
        out << " " << c.path << " " << c.radius << " within " << c.within;
        break;
    case script::Verb::Aim:
        out << " " << c.path;
        break;
    case script::Verb::Fire:
        if (c.seconds > 0) {
            out << " " << c.seconds;
        }
        break;
    case script::Verb::Attack:
    case script::Verb::Dump:
        break;
    }
    return out.str();
}

/// Whether the line waits for the mission to fail, so a failure while it runs is what it wants.
bool waitsForFailure(const script::Command& c) {
    return (c.verb == script::Verb::Until || c.verb == script::Verb::Expect) &&
           c.expectation == script::Expectation::Failed;
}

} // namespace

// Remembers where the log and the clock stand now. What the menus logged before this is therefore
// invisible to the logged condition, and elapsed() counts from the moment the script takes over.
ScriptPlayer::ScriptPlayer(engine::Runtime& runtime, float frameSeconds, const engine::LogCapture& log,
                           std::ostream& out)
    : m_runtime(runtime), m_frame(frameSeconds), m_log(log), m_logStart(log.entries().size()), m_out(out),
      m_start(runtime.time().time) {}

// The stream is borrowed and must outlive the run; null turns the trace off. The header line is
// written here, so set it before run().
void ScriptPlayer::setTrace(std::ostream* csv) {
    m_trace = csv;
    if (m_trace != nullptr) {
        *m_trace << "time,x,y,z,vehicle,status,speed,cash,line\n";
        m_nextTrace = 0.0;
    }
}

double ScriptPlayer::elapsed() const {
    return m_runtime.time().time - m_start;
}

// What the player moves at present: the driven vehicle, else the flown helicopter, else the body
// on foot. Speed, the near condition and the trace all measure this object, so they go on working
// when the player changes seat. Null when there is none of them.
engine::GameObject* ScriptPlayer::playerObject() const {
    if (kit::AIVehicle* vehicle = playerVehicle()) {
        return &vehicle->gameObject();
    }
    if (TarnHeli::HelicopterController* heli = flownHelicopter()) {
        return &heli->gameObject();
    }
    return playerBody();
}

// Stops at the first command that fails and leaves the reason in m_failure. A command's line is
// printed only once it has succeeded, with the time at which it ended.
bool ScriptPlayer::run(const std::vector<script::Command>& commands) {
    // The row for time zero, before a command is current, so its line column shows 0.
    writeTrace();
    for (const script::Command& c : commands) {
        // frame() and the trace need to know which line is running; the pointer refers into the
        // caller's vector and is cleared on both ways out.
        m_current = &c;
        if (!perform(c)) {
            m_current = nullptr;
            return false;
        }
        m_out << "[" << std::setw(8) << seconds(elapsed()) << " s] line " << c.line << ": " << commandText(c)
              << "\n";
    }
    m_current = nullptr;
    return true;
}

// Returns false so that a caller can store the reason and stop in a single return statement.
bool ScriptPlayer::fail(const script::Command& c, const std::string& why) {
    m_failure = "line " + std::to_string(c.line) + ": " + commandText(c) + ": " + why;
    return false;
}

// The one place where game time passes for the script. A caller must stop when this returns false,
// because the failure has been recorded by then.
bool ScriptPlayer::frame() {
    m_runtime.step(m_frame);
    measureSpeed();
    writeTrace();
    // The failure panel stays a valid state once an earlier line has waited for it, so the script
    // can go on to press its buttons. Until then, a failure ends the script at the line it happens
    // in, instead of letting that line run out of time with a misleading message.
    if (missionFailed() && !m_failureWaitedFor && m_current != nullptr && !waitsForFailure(*m_current)) {
        return fail(*m_current, "the mission failed" + failDetails() + " while the line did not wait for it");
    }
    return true;
}

void ScriptPlayer::measureSpeed() {
    // Over a few frames, not one: a frame without a physics step moves nothing. A change of seat (in
    // or out of a vehicle) starts the count again, for it is no motion.
    engine::GameObject* now = playerObject();
    if (now != m_speedOf) {
        m_speedOf = now;
        m_recent.clear();
        m_speed = 0.0;
    }
    if (now == nullptr) {
        return;
    }
    m_recent.push_back(now->transform().position());
    // At 60 frames per second this is 6 frames, so 7 positions are kept, 0.1 s from first to last.
    // At 1 frame per second the rounding gives 0, and the lower bound of 1 still leaves two
    // positions to compare.
    const auto window = static_cast<std::size_t>(std::max(1L, std::lround(kSpeedWindow / m_frame)));
    while (m_recent.size() > window + 1) {
        m_recent.pop_front();
    }
    if (m_recent.size() > 1) {
        const double seconds = static_cast<double>(m_recent.size() - 1) * m_frame;
        // The straight line between the oldest and the newest position, height included, over the
        // time between them. Until there are two positions the speed stays 0.
        m_speed = static_cast<double>((m_recent.back() - m_recent.front()).magnitude()) / seconds;
    }
}

// Runs the number of frames nearest to the given time: 0.5 s at 60 frames per second is 30. With
// atLeastOne, a time of 0 still gives one frame, which a press needs for the game to notice it.
bool ScriptPlayer::frames(double secondsToRun, bool atLeastOne) {
    // Frame counts, not summed times, so a run repeats exactly at any frame rate.
    auto n = static_cast<std::int64_t>(std::llround(secondsToRun / static_cast<double>(m_frame)));
    if (atLeastOne) {
        n = std::max<std::int64_t>(n, 1);
    }
    for (std::int64_t i = 0; i < n; ++i) {
        if (!frame()) {
            return false;
        }
    }
    return true;
}

void ScriptPlayer::writeTrace() {
    // The small allowance keeps a row from slipping by a whole frame when the summed clock falls a
    // hair short of the half second.
    if (m_trace == nullptr || elapsed() + 1e-9 < m_nextTrace) {
        return;
    }
    const engine::GameObject* player = playerObject();
    // Without a player the row is still written, with a position of zeros, so the times stay
    // evenly spaced.
    const Vector3 p = player != nullptr ? player->transform().position() : Vector3{};
    const kit::AIVehicle* vehicle = playerVehicle();
    float speed = 0.0f;
    // The vehicle's own speed is in km/h and negative in reverse; the column is m/s without a
    // sign.
    if (vehicle != nullptr) {
        speed = std::fabs(vehicle->speedKmh()) / 3.6f;
    } else if (m_traceHasPosition) {
        // On foot and in a helicopter the speed is an average since the last row: 3 m moved in 0.5
        // s gives 6. The first row has nothing to compare with and shows 0.
        speed = (p - m_lastTracePosition).magnitude() / static_cast<float>(kTraceEvery);
    }
    const char* status = missionCompleted() ? "completed" : missionFailed() ? "failed" : "running";
    std::ostringstream row;
    row << std::fixed << std::setprecision(2) << elapsed() << "," << p.x << "," << p.y << "," << p.z << ","
        << (player != nullptr && player != playerBody() ? player->name() : std::string()) << "," << status
        << "," << speed << "," << gameCash() << "," << (m_current != nullptr ? m_current->line : 0) << "\n";
    *m_trace << row.str();
    m_lastTracePosition = p;
    m_traceHasPosition = true;
    // Advances by the fixed step rather than from the present time, so late rows do not push the
    // later ones back.
    m_nextTrace += kTraceEvery;
}

engine::GameObject* ScriptPlayer::resolve(const script::Command& c) {
    const std::string& path = c.path;
    if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/*") == 0) {
        engine::GameObject* parent = ui::findPath(m_runtime, path.substr(0, path.size() - 2));
        if (parent == nullptr) {
            return nullptr;
        }
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->activeInHierarchy()) {
                return parent->child(i);
            }
        }
        return nullptr;
    }
    return ui::findPath(m_runtime, path);
}

// Tests a condition once, without letting time pass. On false, found says what was there instead,
// and the caller puts that into the failure message; a missing object makes the condition false
// rather than an error.
bool ScriptPlayer::holds(const script::Command& c, std::string& found) {
    using script::Expectation;
    switch (c.expectation) {
    case Expectation::Shown:
    case Expectation::Hidden:
    case Expectation::Interactable:
    case Expectation::NotInteractable:
    case Expectation::Text: {
        engine::GameObject* go = resolve(c);
        if (go == nullptr) {
            found = c.path + " names nothing";
            return false;
        }
        found = ui::describe(*go);
        return ui::stateHolds(c, *go);
    }
    case Expectation::Logged: {
        const auto& entries = m_log.entries();
        // Starts at the script's first log entry, not at the present command, so a line logged
        // during an earlier command still counts. The whole text must match.
        for (std::size_t i = m_logStart; i < entries.size(); ++i) {
            if (entries[i].text == c.text) {
                return true;
            }
        }
        found = "not logged";
        return false;
    }
    case Expectation::Completed:
    case Expectation::Failed: {
        const bool done = missionCompleted();
        // Both are read because the message names the other outcome: waiting for completion and
        // finding a failure says so, with the panel's reason.
        const bool lost = missionFailed();
        found = done ? "completed" : lost ? "failed" + failDetails() : "neither completed nor failed";
        return c.expectation == Expectation::Completed ? done : lost;
    }
    case Expectation::Cash: {
        const int cash = gameCash();
        found = "cash " + std::to_string(cash);
        return script::compare(cash, c.compare, c.number);
    }
    case Expectation::Near:
    case Expectation::Height: {
        engine::GameObject* go = resolve(c);
        if (go == nullptr) {
            found = c.path + " names nothing";
            return false;
        }
        const Vector3 at = go->transform().position();
        if (c.expectation == Expectation::Height) {
            found = "height " + seconds(at.y);
            return script::compare(at.y, c.compare, c.number);
        }
        const engine::GameObject* player = playerObject();
        if (player == nullptr) {
            found = "no player";
            return false;
        }
        // Measured in all three dimensions, unlike the reach of a walk or a drive: a target 5 m
        // straight above the player is 5 m away here but 0 m away there.
        const float d = (player->transform().position() - at).magnitude();
        found = seconds(d) + " m away";
        return d <= c.number;
    }
    case Expectation::Visible: {
        engine::GameObject* go = resolve(c);
        if (go == nullptr) {
            found = c.path + " names nothing";
            return false;
        }
        const bool drawn = ui::visible(*go);
        // Tells an object that is switched on but not drawn from one that is switched off.
        found = drawn ? "visible" : go->activeInHierarchy() ? "shown but faded out" : "hidden";
        return drawn;
    }
    case Expectation::Speed:
        found = "speed " + seconds(m_speed) + " m/s";
        return script::compare(m_speed, c.compare, c.number);
    case Expectation::Driving:
    case Expectation::OnFoot: {
        const bool driving = vehicleCameraOn();
        const engine::GameObject* body = playerBody();
        // A hidden body without a vehicle camera is neither driving nor on foot, as may happen
        // between two seats, so a script can tell the change from its end.
        const bool onFoot = !driving && body != nullptr && body->activeInHierarchy();
        found = driving ? "driving" : onFoot ? "on foot" : "neither driving nor on foot";
        return c.expectation == Expectation::Driving ? driving : onFoot;
    }
    }
    return false;
}

bool ScriptPlayer::perform(const script::Command& c) {
    auto& input = m_runtime.system<engine::InputSystem>();
    switch (c.verb) {
    case script::Verb::Wait:
        // A wait of 0 runs no frame at all, unlike a press.
        return frames(c.seconds, false);
    case script::Verb::Expect: {
        std::string found;
        if (!holds(c, found)) {
            return fail(c, "found " + found);
        }
        // Once a line has asked for the failure and found it, frame() no longer treats the failure
        // panel as an error for the lines that follow.
        m_failureWaitedFor = m_failureWaitedFor || c.expectation == script::Expectation::Failed;
        return true;
    }
    case script::Verb::Until: {
        // The limit in frames. The condition is tested before each frame and once more after the
        // last: within 1 s at 60 frames per second means 60 frames and up to 61 tests, and a
        // condition that already holds costs no time.
        const auto limit = static_cast<std::int64_t>(std::llround(c.within / static_cast<double>(m_frame)));
        for (std::int64_t i = 0;; ++i) {
            std::string found;
            if (holds(c, found)) {
                m_failureWaitedFor = m_failureWaitedFor || c.expectation == script::Expectation::Failed;
                return true;
            }
            if (i >= limit) {
                return fail(c, "not met within " + seconds(c.within) + " s; found " + found);
            }
            if (!frame()) {
                return false;
            }
        }
    }
    case script::Verb::Press:
        // Held for at least one frame, then released, with one more frame so the game sees the key
        // come up before the next command.
        input.pressKey(c.key);
        if (!frames(c.seconds, true)) {
            return false;
        }
        input.releaseKey(c.key);
        return frame();
    case script::Verb::Key:
        // Only sets the state, without running a frame; the game sees it in the next command that
        // lets time pass. A key set down stays down across lines until another line lifts it.
        input.setKey(c.key, c.down);
        return true;
    case script::Verb::Axis:
        // Zero hands the axis back to the keys and sticks rather than pinning it at rest.
        if (c.number == 0.0) {
            input.clearAxis(c.name);
        } else {
            input.setAxis(c.name, static_cast<float>(c.number));
        }
        return true;
    case script::Verb::Click:
        return click(c);
    case script::Verb::Drag:
        return drag(c);
    case script::Verb::WalkTo:
        return walkTo(c);
    case script::Verb::Aim:
        return aim(c);
    case script::Verb::Fire:
        return holdButton(c, c.seconds, std::string(kFireButton));
    case script::Verb::Attack:
        return holdButton(c, 0.0, std::string(kAttackButton));
    case script::Verb::DriveTo:
        return driveTo(c);
    case script::Verb::Dump:
        // Does nothing here, as runPlayTool() refuses a script with this verb before the game
        // starts.
        return true;
    }
    return true;
}

// Finds the object a press is meant for and makes sure a real pointer could press it: it must
// exist, be shown and not lie under something else. Returns null with the reason in why, so click
// and drag fail with the name of whatever is in the way.
engine::GameObject* ScriptPlayer::pointerTarget(const script::Command& c, std::string& why) {
    engine::GameObject* go = resolve(c);
    if (go == nullptr) {
        why = c.path + " names nothing";
    } else if (!go->activeInHierarchy()) {
        why = c.path + " is hidden";
    } else if (std::string landsOn; !ui::clickReaches(*go, landsOn)) {
        why = "the pointer lands on " + landsOn + ", not on " + c.path;
    } else {
        return go;
    }
    return nullptr;
}

bool ScriptPlayer::click(const script::Command& c) {
    std::string why;
    engine::GameObject* go = pointerTarget(c, why);
    if (go == nullptr) {
        return fail(c, why);
    }
    auto& input = m_runtime.system<engine::InputSystem>();
    // Taken once, before the press; a button that moves while it is held is still pressed and
    // released at this point.
    const engine::Vector2 at = ui::clickPoint(*go);
    input.setMouse(at, 1u);
    if (!frames(c.seconds, true)) {
        return false;
    }
    input.setMouse(at, 0u);
    // The frame after the release, in which the game sees the button come up, which is when a
    // click normally takes effect.
    return frame();
}

bool ScriptPlayer::drag(const script::Command& c) {
    std::string why;
    engine::GameObject* go = pointerTarget(c, why);
    if (go == nullptr) {
        return fail(c, why);
    }
    auto& input = m_runtime.system<engine::InputSystem>();
    const engine::Vector2 from = ui::clickPoint(*go);
    input.setMouse(from, 1u);
    // One frame with the pointer down and still, so the press lands on the object before the
    // movement starts.
    if (!frame()) {
        return false;
    }
    const auto n = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::llround(c.seconds / static_cast<double>(m_frame))));
    engine::Vector2 at = from;
    for (std::int64_t i = 1; i <= n; ++i) {
        // The position is computed from the start each time, not added up, so the last step ends
        // exactly on the offset. A drag of 120 across in 0.1 s at 60 frames per second takes 6
        // steps of 20.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        at = {from.x + static_cast<float>(c.dx) * t, from.y + static_cast<float>(c.dy) * t};
        input.setMouse(at, 1u);
        if (!frame()) {
            return false;
        }
    }
    input.setMouse(at, 0u);
    return frame();
}

// Walks the player to a target by pushing the movement axes, frame by frame, as a stick would. The
// corners of a path round the buildings are headed for first and the target itself last. Ends when
// the target is reached or taken, and fails when the time runs out. The axes hold their values
// until cleared, so each way out of the loop calls release(), or the player would walk on in the
// next command.
bool ScriptPlayer::walkTo(const script::Command& c) {
    engine::GameObject* body = playerBody();
    if (body == nullptr) {
        return fail(c, "there is no player");
    }
    const auto* pad = body->getComponent<kit::ThirdPersonInput>();
    // The player's input component may use axis names of its own; the common names serve when
    // there is none.
    const std::string horizontal = pad != nullptr ? pad->horizontalAxis : std::string("Horizontal");
    const std::string vertical = pad != nullptr ? pad->verticalAxis : std::string("Vertical");
    auto& input = m_runtime.system<engine::InputSystem>();
    const auto release = [&] {
        input.clearAxis(horizontal);
        input.clearAxis(vertical);
    };
    const auto limit = static_cast<std::int64_t>(std::llround(c.within / static_cast<double>(m_frame)));
    // The target is the object the path names when the walk starts: "PATH/*" must not move on to the
    // next child once the first is taken.
    const engine::Ref<engine::GameObject> target = resolve(c);
    if (!target) {
        return fail(c, c.path + " names nothing");
    }
    const bool shownAtStart = target->activeInHierarchy();
    // The way round the buildings: the navigation mesh's corners when the scene has one that reaches,
    // else straight at the target.
    std::vector<Vector3> corners;
    if (kit::NavMesh* mesh = kit::NavMesh::of(&m_runtime.scenes().activeScene());
        mesh != nullptr && mesh->hasMesh()) {
        // Both ends onto the mesh first: a body pressed against a wall stands inside the mesh's margin.
        constexpr float kSnap = 2.0f; ///< m
        const auto onMesh = [&](const Vector3& p) {
            const std::optional<kit::NavMeshHit> hit = mesh->samplePosition(p, kSnap, kit::kAllAreas);
            // A point with no mesh within the snap distance is passed on unchanged, and the path
            // search decides what to do with it.
            return hit ? hit->position : p;
        };
        const kit::NavMeshPath path =
            mesh->calculatePath(onMesh(body->transform().position()), onMesh(target->transform().position()));
        // A path of two corners is just a straight line and needs no detour. Of the corners S, A,
        // B, T, only A and B are kept.
        if (path.status != kit::NavMeshPathStatus::PathInvalid && path.corners.size() > 2) {
            // The first corner is where the walk starts; the last stands in for the target itself.
            corners.assign(path.corners.begin() + 1, path.corners.end() - 1);
        }
    }
    std::size_t corner = 0;
    constexpr float kCornerReach = 0.25f; ///< m from a corner at which the walk heads for the next
    for (std::int64_t i = 0;; ++i) {
        const Vector3 from = body->transform().position();
        float d = 0.0f;
        if (const Approach a = approach(target.get(), shownAtStart, from, c.radius, i >= limit, d);
            a != Approach::Going) {
            release();
            return a == Approach::There ? true
                                        : fail(c, "still " + seconds(d) + " m away after " +
                                                      seconds(c.within) + " s, at " + position(from));
        }
        const Vector3 to = target->transform().position();
        // A loop, not a single test, so corners that lie close together are passed within one
        // frame. The index only moves forward, so the walk does not turn back to a corner it has
        // passed.
        while (corner < corners.size() && flatDistance(from, corners[corner]) <= kCornerReach) {
            ++corner;
        }
        // The target's position is read on each frame, so a target that moves is followed once the
        // corners are used up.
        const Vector3 aim = corner < corners.size() ? corners[corner] : to;
        // The lower bound keeps the divisions below finite when the player stands almost on the
        // point.
        const float toAim = std::max(flatDistance(from, aim), 1e-3f);
        // The movement axes are camera-relative: split the way to go along the look's heading and its
        // right, as a player pushes the stick towards where the target shows on screen.
        Vector3 forward = body->transform().forward();
        if (const kit::ThirdPersonCamera* camera = lookOf(*body); camera != nullptr) {
            forward = camera->pivot()->forward();
        }
        forward.y = 0;
        // A look straight up or down has nothing left once its height is removed and could not be
        // normalized; world +z stands in for it.
        forward = forward.magnitude() < 1e-3f ? Vector3{0, 0, 1} : forward.normalized();
        // A quarter turn to the right on the ground: forward (0, 0, 1) gives right (1, 0, 0).
        const Vector3 right{forward.z, 0, -forward.x};
        const Vector3 way{(aim.x - from.x) / toAim, 0, (aim.z - from.z) / toAim};
        float h = way.x * right.x + way.z * right.z;
        float v = way.x * forward.x + way.z * forward.z;
        // Stretches the push so that the larger axis reaches 1 and the direction stays the same. A
        // way at 45 degrees gives 0.71 on both axes and becomes 1 and 1; without this a diagonal
        // walk would push the stick only part of the way.
        const float scale = std::max(std::fabs(h), std::fabs(v));
        h /= scale;
        v /= scale;
        input.setAxis(horizontal, h);
        input.setAxis(vertical, v);
        if (!frame()) {
            release();
            return false;
        }
    }
}

// Turns the look until it points at the target, through the look axes, and gives up after
// kAimPatience. It steers by the error measured on each frame instead of a turn planned ahead, so
// a moving target or player is followed.
bool ScriptPlayer::aim(const script::Command& c) {
    const engine::GameObject* body = playerBody();
    kit::ThirdPersonCamera* camera = body != nullptr ? lookOf(*body) : nullptr;
    if (camera == nullptr) {
        return fail(c, "there is no look to turn");
    }
    auto& input = m_runtime.system<engine::InputSystem>();
    const auto release = [&] {
        input.clearAxis(camera->lookXAxis);
        input.clearAxis(camera->lookYAxis);
    };
    // The pointer's move onto a button is a mouse movement, and the mouse turns the look: rest it now on
    // the button a shot or blow will press, so the look settles after that move and the press turns nothing.
    for (const std::string_view path : {kFireButton, kAttackButton}) {
        if (engine::GameObject* button = ui::findPath(m_runtime, std::string(path));
            button != nullptr && button->activeInHierarchy()) {
            // Only the first button that shows is used, and the fire button is tried first, in the
            // same places holdButton() presses later.
            input.setMousePosition(ui::clickPoint(*button));
            break;
        }
    }
    // Used as a divisor below, so a sensitivity of zero or less is replaced by 1.
    const float sensitivity = camera->lookSensitivity > 0.0f ? camera->lookSensitivity : 1.0f;
    const auto limit = static_cast<std::int64_t>(std::llround(kAimPatience / static_cast<double>(m_frame)));
    for (std::int64_t i = 0;; ++i) {
        engine::GameObject* target = resolve(c);
        if (target == nullptr) {
            release();
            return fail(c, c.path + " names nothing");
        }
        engine::Transform& pivot = *camera->pivot();
        const Vector3 way = target->transform().position() - pivot.position();
        // A target at the pivot itself has no direction, so there is nothing left to turn.
        if (way.magnitude() < 1e-3f) {
            release();
            return true;
        }
        const Vector3 dir = way.normalized();
        // Yaw about up from +z towards +x; pitch positive looking down.
        const float wantYaw = degrees(std::atan2(dir.x, dir.z));
        // The clamp guards asin against a unit vector whose height comes out slightly above 1
        // through rounding. The sign is turned because a positive pitch looks down.
        const float wantPitch = -degrees(std::asin(std::clamp(dir.y, -1.0f, 1.0f)));
        const Vector3 f = pivot.forward();
        const float yaw = degrees(std::atan2(f.x, f.z));
        const float pitch = -degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
        // Wrapped so the look takes the short way round: from -179 to 179 degrees is a turn of -2,
        // not 358.
        const float yawError = wrapDegrees(wantYaw - yaw);
        // The camera cannot pitch past its limits, so a target steeper than that counts as aimed
        // at once the look rests at the limit; otherwise the loop could not end before its time is
        // up.
        const float wantClamped = std::clamp(wantPitch, camera->minPitch, camera->maxPitch);
        const float pitchError = wantClamped - pitch;
        if (std::fabs(yawError) <= kAimTolerance && std::fabs(pitchError) <= kAimTolerance) {
            release();
            return true;
        }
        if (i >= limit) {
            release();
            return fail(c, "the look is still " + seconds(yawError) + " degrees across and " +
                               seconds(pitchError) + " up or down off it");
        }
        // One frame of the look axes turns the pivot by axis × sensitivity degrees.
        input.setAxis(camera->lookXAxis, std::clamp(yawError / sensitivity, -1.0f, 1.0f));
        input.setAxis(camera->lookYAxis, std::clamp(-pitchError / sensitivity, -1.0f, 1.0f));
        if (!frame()) {
            release();
            return false;
        }
    }
}

bool ScriptPlayer::holdButton(const script::Command& c, double secondsHeld, const std::string& onScreen) {
    // The HUD's button when it shows (its panel follows whether a gun is held), pressed by the pointer.
    if (engine::GameObject* shown = ui::findPath(m_runtime, onScreen);
        shown != nullptr && shown->activeInHierarchy() && ui::interactable(*shown)) {
        // A button that shows but lies under something else is not pressed; the shot then falls
        // through to the key below.
        if (std::string landsOn; ui::clickReaches(*shown, landsOn)) {
            auto& input = m_runtime.system<engine::InputSystem>();
            const engine::Vector2 at = ui::clickPoint(*shown);
            input.setMouse(at, 1u);
            if (!frames(secondsHeld, true)) {
                // The pointer is lifted on failure too, so the button is not left held.
                input.setMouse(at, 0u);
                return false;
            }
            input.setMouse(at, 0u);
            return frame();
        }
    }
    // Otherwise the attack button of the input on foot, through the key its table entry reads.
    const engine::GameObject* body = playerBody();
    const auto* pad = body != nullptr ? body->getComponent<kit::ThirdPersonInput>() : nullptr;
    const std::string button = pad != nullptr ? pad->attackButton : std::string("Fire1");
    auto& input = m_runtime.system<engine::InputSystem>();
    engine::KeyCode key = engine::KeyCode::None;
    for (const engine::InputAxis& a : input.axes()) {
        // The first entry of that name with a key counts; entries of the same name without one are
        // passed over.
        if (a.name == button && a.positiveButton != engine::KeyCode::None) {
            key = a.positiveButton;
            break;
        }
    }
    if (key == engine::KeyCode::None) {
        return fail(c, "no key works the " + button + " button");
    }
    input.pressKey(key);
    if (!frames(secondsHeld, true)) {
        input.releaseKey(key);
        return false;
    }
    input.releaseKey(key);
    return frame();
}

// Drives the player's vehicle to a target along the road network by setting the throttle and
// steering axes on each frame. The driving law that computes them comes from the vehicle kit; this
// loop supplies the point to look at, the wanted speed and the way out when the car is held up. As
// in walkTo(), the axes are released on each way out of the loop.
bool ScriptPlayer::driveTo(const script::Command& c) {
    kit::AIVehicle* vehicle = playerVehicle();
    if (vehicle == nullptr) {
        return fail(c, "the player drives no vehicle");
    }
    // Held by reference: a checkpoint driven through is removed, and the drive ends there, as a walk does.
    const engine::Ref<engine::GameObject> target = resolve(c);
    if (!target) {
        return fail(c, c.path + " names nothing");
    }
    const bool shownAtStart = target->activeInHierarchy();
    kit::TrafficNetwork* network = kit::TrafficNetwork::current.get();
    // The network is optional: without one, or without a waypoint near either end, the route stays
    // empty and the car heads straight for the target.
    const kit::TrafficGraph* graph = network != nullptr ? &network->graph : nullptr;
    // The route: the road network's shortest way from the nearest waypoint to the one nearest the target,
    // then the target itself.
    std::vector<Vector3> route;
    if (graph != nullptr) {
        const int from = graph->nearest(vehicle->transform().position());
        const int to = graph->nearest(target->transform().position());
        if (from >= 0 && to >= 0) {
            for (const int w : graph->shortestRoute(from, to)) {
                route.push_back(graph->points[static_cast<std::size_t>(w)].position);
            }
        }
    }
    auto& input = m_runtime.system<engine::InputSystem>();
    const auto release = [&] {
        input.clearAxis("Vertical");
        input.clearAxis("Horizontal");
    };
    const kit::DriverSettings settings;
    constexpr float kCruise = 12.0f; ///< m/s the script drives at on the roads
    std::size_t next = 0;
    const auto limit = static_cast<std::int64_t>(std::llround(c.within / static_cast<double>(m_frame)));
    constexpr float kStuckSpeed = 0.3f; ///< m/s under which a vehicle with its throttle open is held up
    // Two seconds at a standstill before backing off, and 1.5 s of backing off: 120 and 90 frames
    // at 60 frames per second. Counted in frames, like all the script's times, so a run repeats
    // exactly.
    const auto stuckFrames = static_cast<int>(std::lround(2.0 / static_cast<double>(m_frame)));
    const auto backOffFrames = static_cast<int>(std::lround(1.5 / static_cast<double>(m_frame)));
    int stuck = 0;
    int reversing = 0;
    float backOffSteer = 0.0f;
    for (std::int64_t i = 0;; ++i) {
        // Tested before the position is used, because a player thrown out or changing seat would
        // leave the script steering a car that no longer listens to these axes.
        if (!vehicle->isActiveAndEnabled() || vehicle->status != kit::VehicleStatus::Player) {
            release();
            return fail(c, "the player left the vehicle");
        }
        const Vector3 at = vehicle->transform().position();
        float d = 0.0f;
        if (const Approach a = approach(target.get(), shownAtStart, at, c.radius, i >= limit, d);
            a != Approach::Going) {
            release();
            return a == Approach::There ? true
                                        : fail(c, "still " + seconds(d) + " m away after " +
                                                      seconds(c.within) + " s, at " + position(at));
        }
        const Vector3 goal = target->transform().position();
        const float speed = vehicle->speedKmh() / 3.6f;
        const float lookAhead = kit::lookAheadAt(settings, std::fabs(speed));
        // Waypoints within the look-ahead are passed; the look point is the first beyond it.
        while (next < route.size() && flatDistance(at, route[next]) < lookAhead) {
            ++next;
        }
        kit::DriverView view;
        view.position = at;
        view.forward = vehicle->transform().forward();
        view.speedMps = speed;
        // With the waypoints used up, the car looks at the target's present position.
        view.lookPoint = next < route.size() ? route[next] : goal;
        // Slow down for the bends within twice the look-ahead, as traffic does, so a corner of the route
        // is taken on the road rather than run wide into the block beyond it.
        const float horizon = 2.0f * lookAhead;
        Vector3 heading = view.forward;
        heading.y = 0.0f;
        float turn = 0.0f;
        float travelled = 0.0f;
        Vector3 last = at;
        // Runs one step past the route's end so that the target counts as its last point. Each
        // stretch is compared with the car's present heading, not with the stretch before it: a
        // straight piece followed by a right-angled corner gives a turn of 90 degrees. The first
        // stretch to pass the horizon is still counted.
        for (std::size_t k = next; k <= route.size() && travelled < horizon; ++k) {
            const Vector3 p = k < route.size() ? route[k] : goal;
            Vector3 seg = p - last;
            seg.y = 0.0f;
            // Two points on the same spot have no direction between them, so that stretch is left
            // out.
            if (const float length = seg.magnitude(); length > 1e-3f) {
                turn = std::max(turn, Vector3::angle(heading, seg));
                travelled += length;
            }
            last = p;
        }
        // Slow down towards the target so it stops within reach instead of driving past.
        const float stopping = std::sqrt(2.0f * settings.comfortDecel * std::max(0.0f, d - 1.0f));
        // The strictest of the three limits wins: cruising, stopping at the target, or the bend
        // ahead.
        view.wantedSpeedMps = std::min({kCruise, stopping, kit::bendSpeed(settings, turn, horizon)});
        const kit::VehicleInputs in = kit::driveLaw(settings, view);
        // One axis carries both pedals, throttle as positive and brake as negative.
        float vertical = std::clamp(in.throttle - in.brake, -1.0f, 1.0f);
        float horizontal = std::clamp(in.steer, -1.0f, 1.0f);
        // Pressed against something (a car coming the other way, a wall) the throttle alone would push
        // for ever: after a while at a standstill, back off with the wheel the other way, then go on.
        if (reversing > 0) {
            // While backing off, the driving law's answer is replaced and the standstill is not
            // counted, so the reversing runs its full time before the car tries again.
            --reversing;
            vertical = -1.0f;
            horizontal = -backOffSteer;
        } else if (vertical > 0.1f && std::fabs(speed) < kStuckSpeed) {
            if (++stuck >= stuckFrames) {
                stuck = 0;
                reversing = backOffFrames;
                // Remembers the side the wheel was turned to, since the steering changes while
                // reversing. Backing up with the wheel the other way swings the nose towards the
                // side the car wanted to go.
                backOffSteer = horizontal >= 0.0f ? 1.0f : -1.0f;
            }
        } else {
            stuck = 0;
        }
        input.setAxis("Vertical", vertical);
        input.setAxis("Horizontal", horizontal);
        if (!frame()) {
            release();
            return false;
        }
    }
}

namespace {

constexpr const char* kUsage =
    "usage: kexcity play --mission N --script FILE [--profile PATH] [--seed S] [--fps F] [--trace OUT.csv]\n"
    "Plays mission N (0 to 8) from the boot scene through the menus and the script (content/missions/\n"
    "README.md), fed only through the game's input, at a fixed frame rate.\n"
    "  --profile PATH  the profile to play on (default: a fresh temporary one)\n"
    "  --seed S        the random source's seed (default 1)\n"
    "  --fps F         frames per second of game time, 1 to 1000 (default 60)\n"
    "  --trace OUT.csv a row every 0.5 s: time, position, vehicle, status, speed, cash, line\n"
    "Exit status: 0 the script ran to its end, 1 a line failed, 2 bad arguments or script.\n";

struct PlayArgs {
    // Negative means not given, which readArgs() reports once all the arguments are read.
    int mission{-1};
    std::string script;
    std::string profile;
    std::uint64_t seed{1};
    double fps{60.0};
    std::string trace;
};

template <class T> bool number(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    // The whole text has to be a number: "12" is taken, while "12x", " 12" and "+12" are refused,
    // as is a value too large for the type.
    return ec == std::errc{} && p == end;
}

/// Reads the arguments; returns the error, empty when they read.
std::string readArgs(std::span<const std::string_view> args, PlayArgs& a, bool& help) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Ends the reading at once, so help is printed even when the needed options are
            // missing or a later argument is wrong.
            help = true;
            return {};
        }
        const bool takesValue = arg == "--mission" || arg == "--script" || arg == "--profile" ||
                                arg == "--seed" || arg == "--fps" || arg == "--trace";
        if (!takesValue) {
            return "unexpected argument " + engine::quotedText(arg);
        }
        // An empty value is refused like a missing one, so an unset shell variable is reported
        // instead of quietly standing for the default.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            return std::string(arg) + " needs a value";
        }
        const std::string_view value = args[++i];
        if (arg == "--mission") {
            if (!number(value, a.mission) || a.mission < 0 || a.mission >= CustomGameManager::kMissionCount) {
                return "--mission takes a mission number, 0 to 8";
            }
        } else if (arg == "--script") {
            a.script = std::string(value);
        } else if (arg == "--profile") {
            a.profile = std::string(value);
        } else if (arg == "--seed") {
            if (!number(value, a.seed)) {
                return "--seed takes a number, 0 to 18446744073709551615";
            }
        } else if (arg == "--fps") {
            // "nan" reads as a number and would pass both range tests, since each comparison with
            // it is false; isfinite catches it.
            if (!number(value, a.fps) || !std::isfinite(a.fps) || a.fps < 1.0 || a.fps > 1000.0) {
                return "--fps takes frames per second, 1 to 1000";
            }
        } else {
            a.trace = std::string(value);
        }
    }
    if (a.mission < 0) {
        return "--mission is needed";
    }
    if (a.script.empty()) {
        return "--script is needed";
    }
    return {};
}

/// Every unlocked level's key, in the profile's order.
std::string unlockKeys() {
    const std::string prefix = GameConfiguration::prefixed(ProfileKeys::kLevelUnlockPrefix);
    std::string keys;
    for (const ProfileEntry& e : ProfileStore::instance().list()) {
        // Takes only keys that have digits and nothing else after the prefix, with the integer
        // value 1, so related keys and levels that are still locked stay out of the list.
        if (e.key.size() > prefix.size() && e.key.compare(0, prefix.size(), prefix) == 0 &&
            e.key.find_first_not_of("0123456789", prefix.size()) == std::string::npos &&
            std::holds_alternative<std::int32_t>(e.value) && std::get<std::int32_t>(e.value) == 1) {
            keys += (keys.empty() ? "" : " ") + e.key;
        }
    }
    return keys.empty() ? std::string("(none)") : keys;
}

/// A profile file of this run's own in the temporary folder, removed when the run ends.
class TemporaryProfile {
  public:
    TemporaryProfile() {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        // The process number in the name keeps runs side by side apart. Without a temporary folder
        // the working directory is used.
        m_path =
            (ec ? std::filesystem::path(".") : dir) / ("kexcity-play-" + std::to_string(::getpid()) + ".db");
        // Clears what an earlier process with the same number may have left, so the run starts on
        // an empty profile.
        remove();
    }
    ~TemporaryProfile() { remove(); }
    // Not copyable, because a copy's destructor would delete the file while the original still
    // uses it.
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

  private:
    void remove() const {
        std::error_code ec;
        // The store's database keeps side files next to the main one, and a leftover journal could
        // be applied to a new database of the same name. Errors are ignored, since a file that is
        // not there is the usual case.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::remove(m_path.string() + suffix, ec);
        }
    }
    std::filesystem::path m_path;
};

} // namespace

// Arguments, script and trace file are all checked before the profile is touched, so a run that
// ends with 2 leaves the profile as it was. After that the result is 0 or 1, and the report is
// printed in both cases.
int runPlayTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    PlayArgs a;
    bool help = false;
    if (const std::string why = readArgs(args, a, help); !why.empty()) {
        err << "kexcity play: " << why << "\n" << kUsage;
        return 2;
    }
    if (help) {
        out << kUsage;
        return 0;
    }
    std::ifstream file(a.script, std::ios::binary);
    if (!file) {
        err << "kexcity play: cannot read " << engine::quotedText(a.script) << "\n";
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    const script::Parsed parsed = script::parse(text.str());
    if (!parsed.error.empty()) {
        err << "kexcity play: " << a.script << ": " << parsed.error << "\n";
        return 2;
    }
    for (const script::Command& c : parsed.commands) {
        // Refused before the start, rather than when the line is reached after minutes of game
        // time.
        if (c.verb == script::Verb::Dump) {
            err << "kexcity play: " << a.script << ": line " << c.line
                << ": dump is for kexcity ui, not the missions\n";
            return 2;
        }
    }
    std::unique_ptr<std::ofstream> trace;
    if (!a.trace.empty()) {
        trace = std::make_unique<std::ofstream>(a.trace, std::ios::binary | std::ios::trunc);
        if (!*trace) {
            err << "kexcity play: cannot write " << engine::quotedText(a.trace) << "\n";
            return 2;
        }
    }

    // Lives until the function returns, because the closing report still reads cash and unlocked
    // levels from the profile.
    std::optional<TemporaryProfile> temporary;
    if (a.profile.empty()) {
        temporary.emplace();
        // Set before the first read or write of a key below, so that these land in this run's
        // profile. A profile named by the caller is played on directly and keeps what the run
        // changes.
        ProfileStore::setInstancePath(temporary->path());
    } else {
        ProfileStore::setInstancePath(a.profile);
    }
    // The mission mode at level N, open on the level screen so the menu lets the player continue to it.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
    // The level counts from 0 but the unlock key from 1: for mission 3 the selected level is 3 and
    // the key ends in 4.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel, a.mission);
    GameConfiguration::SetIntegerGameKeyValue(
        std::string(ProfileKeys::kLevelUnlockPrefix) + std::to_string(a.mission + 1), 1);
    // Read after the profile is chosen and before the game runs, so the report shows what the
    // mission itself changed.
    const int cashBefore = gameCash();
    const int storeBefore = storeCash();
    // Seeded before a scene is loaded, so choices made while the scenes start up repeat as well.
    seedGameRandom(a.seed);

    const auto frameSeconds = static_cast<float>(1.0 / a.fps);
    registerGameComponents();
    // Created before the runtime, so it also holds what the menus and the loading log, which the
    // report needs when the run fails early. The console stays quiet meanwhile, to keep the log
    // out of the script's output.
    engine::LogCapture capture;
    engine::Log::setConsoleEnabled(false);
    int code = 0;
    std::string failure;
    std::string where;
    std::ostringstream menu;
    double gameTime = 0.0;
    bool completed = false;
    bool failed = false;
    {
        // The block ends the runtime's life before the report. The outcome and the player's
        // position are read from its scene and so have to be copied out inside the block.
        engine::Runtime runtime;
        addGameScenes(runtime.scenes());
        runtime.scenes().loadSceneImmediate(0);
        HeadlessOptions chain;
        chain.frameSeconds = frameSeconds;
        chain.mode = 0;
        chain.level = a.mission;
        const std::string walk = walkMenuIntoGame(runtime, chain, menu);
        // An empty answer means that the mission is running; otherwise it tells where the menus
        // got stuck, and the script is not started.
        if (!walk.empty()) {
            failure = "the menus did not lead into mission " + std::to_string(a.mission) + ": " + walk;
            code = 1;
        } else {
            ScriptPlayer player(runtime, frameSeconds, capture, out);
            player.setTrace(trace.get());
            if (!player.run(parsed.commands)) {
                failure = player.failure();
                code = 1;
            }
            gameTime = player.elapsed();
            // Where the player ended, kept as text because the object does not outlive the
            // runtime.
            if (const engine::GameObject* p = player.playerObject()) {
                where = position(p->transform().position());
            }
        }
        // Read before the quit and for a failed script too, so the report tells a lost mission
        // from a script that merely stopped.
        completed = missionCompleted();
        failed = missionFailed();
        runtime.applicationQuit();
    }
    engine::Log::setConsoleEnabled(true);

    out << "mission " << a.mission << ": "
        << (completed ? "completed"
            : failed  ? "failed"
                      : "not finished")
        << ", " << seconds(gameTime) << " s of game time\n";
    out << "game cash " << cashBefore << " -> " << gameCash() << ", store cash " << storeBefore << " -> "
        << storeCash() << "\n";
    out << "unlocked: " << unlockKeys() << "\n";
    if (code != 0) {
        out << "FAILED " << failure << "\n";
        out << "player at " << (where.empty() ? std::string("(none)") : where) << "\n";
        out << "last log lines:\n";
        const auto& entries = capture.entries();
        // The last 20 entries: with 50 it starts at 30. The comparison comes first because the
        // sizes are unsigned, and 5 minus 20 would wrap round to a huge number.
        const std::size_t from = entries.size() > 20 ? entries.size() - 20 : 0;
        for (std::size_t i = from; i < entries.size(); ++i) {
            out << "  [" << engine::toString(entries[i].level) << "] " << entries[i].text << "\n";
        }
        // The menu's own account helps only when no player was found, which is the case when the
        // menus did not reach the mission.
        if (!menu.str().empty() && where.empty()) {
            out << "menu:\n" << menu.str();
        }
    }
    return code;
}

} // namespace kex
