#pragma once

#include "frontend/ui_script.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class LogCapture;
}

namespace kex {

/// `kexcity play --mission N --script FILE [--profile PATH] [--seed S] [--fps F] [--trace OUT.csv]`: plays
/// mission N from the boot scene through the menus and the script, fed only through the input system's
/// host paths. Exit 0 at the script's end, 1 when a line failed, 2 for bad arguments or a bad script.
int runPlayTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

/// Plays script commands on a running game the way a player would: keys, axes and the pointer go in
/// through the input system, the game is stepped at a fixed frame time, and conditions are read off the
/// scene. Each line is printed with the game time it finished at.
class ScriptPlayer {
  public:
    /// log: where the conditions on log lines look (lines captured before this are not counted).
    ScriptPlayer(engine::Runtime& runtime, float frameSeconds, const engine::LogCapture& log,
                 std::ostream& out);
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    /// Writes a row every half second of game time to csv (with a header first).
    void setTrace(std::ostream* csv);

    /// Runs the commands in order. False at the first line that failed; failure() says why.
    [[nodiscard]] bool run(const std::vector<script::Command>& commands);
    [[nodiscard]] const std::string& failure() const { return m_failure; }
    /// Game time since the player was made, s.
    [[nodiscard]] double elapsed() const;

    /// The player as scripts see it: the vehicle it drives, else its body; nullptr when there is none.
    [[nodiscard]] engine::GameObject* playerObject() const;

  private:
    bool perform(const script::Command& c);
    /// One frame; false when a failure came that the line does not wait for.
    bool frame();
    bool frames(double seconds, bool atLeastOne);
    void measureSpeed();
    bool holds(const script::Command& c, std::string& found);
    bool fail(const script::Command& c, const std::string& why);
    engine::GameObject* resolve(const script::Command& c);
    /// The object the command's path names when the pointer can press it, else nullptr with why.
    engine::GameObject* pointerTarget(const script::Command& c, std::string& why);
    bool click(const script::Command& c);
    bool drag(const script::Command& c);
    bool walkTo(const script::Command& c);
    bool aim(const script::Command& c);
    /// Holds the on-screen button at path when the player can press it (shown and on top), else the key
    /// the input's attack button reads.
    bool holdButton(const script::Command& c, double seconds, const std::string& onScreen);
    bool driveTo(const script::Command& c);
    void writeTrace();

    engine::Runtime& m_runtime;
    float m_frame;
    const engine::LogCapture& m_log;
    std::size_t m_logStart;
    std::ostream& m_out;
    std::ostream* m_trace{nullptr};
    double m_start;
    double m_nextTrace{0.0};
    engine::Vector3 m_lastTracePosition{};
    bool m_traceHasPosition{false};
    const script::Command* m_current{nullptr};
    bool m_failureWaitedFor{false};
    double m_speed{0.0}; ///< m/s of the player (or its vehicle) over the last tenth of a second
    const engine::GameObject* m_speedOf{nullptr};
    std::deque<engine::Vector3> m_recent; ///< its positions over those frames, oldest first
    std::string m_failure;
};

} // namespace kex
