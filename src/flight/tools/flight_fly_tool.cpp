/*
 * Flies a model without a screen from a command line and reports what happened as text, with a
 * telemetry table and a plot on request. parseArgs turns the arguments into a FlyArgs or an exit
 * code; fly then loads the model, advances it one physics step at a time and hands the sample
 * after a step to the CSV writer and the plot recorder. Both outputs grow in temporary files that
 * replace their targets once the last step is done, and the summary is printed after that. The two
 * summary builders stand outside the unnamed namespaces, so other code can produce the same lines.
 * Errors end as one line on err and exit code 2.
 */
#include "flight/tools/flight_fly_tool.hpp"

#include "flight/autopilot.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/tools/headless_flight.hpp"
#include "flight/tools/svg_plot.hpp"
#include "flight/tools/timed_controls.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/quoted_text.hpp"
#include "platform/transform.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kex {

namespace {

namespace fs = std::filesystem;

// Printed whole by --help. The limits it quotes are enforced elsewhere: durations, step rates,
// start altitude and speed in parseArgs, the 64 MiB in kMaxInputBytes, and the telemetry columns
// in the header that fly writes. A change to one of those needs the matching change here.
constexpr std::string_view kHelp =
    "usage: kexcity flight fly FILE [--seconds S] [--hz H] [--throttle T] [--elevator E] [--ailerons A]\n"
    "                          [--rudder R] [--flaps F] [--gear G] [--brakes B] [--input TIMED.csv]\n"
    "                          [--start-altitude M [--start-speed KT]] [--csv OUT.csv] [--plot OUT.svg]\n"
    "                          [--pointer_x X] [--pointer_y Y] [--button 0|1] [--fire 0|1]\n"
    "                          [--autopilot MODE [--target X,Y,Z]]\n"
    "Flies the glTF model FILE (one root node with a rigid body, such as content/aircraft/trainer.gltf)\n"
    "from standing still on its wheels or skids over an endless flat ground at sea level, with nobody\n"
    "else in the world, and prints what happened. Two flights with the same arguments give the same bits.\n"
    "\n"
    "Options (a control keeps its value for the whole flight unless --input changes it):\n"
    "  --seconds S    length of the flight in seconds, above 0 and up to 3600 (default 60)\n"
    "  --hz H         physics steps per second, 10 to 1000 (default 50)\n"
    "  --throttle T   -1 to 2 (default 0: the engine idles and the aircraft stays where it is).\n"
    "                 1 is full power, above 1 the afterburner, below 0 reverse. On a helicopter this\n"
    "                 is the collective: how hard the main rotor lifts.\n"
    "  --elevator E   0 to 1, 0.5 neutral (default 0.5); above 0.5 pulls back (nose up). On a\n"
    "                 helicopter the forward cyclic: below 0.5 tilts the rotor forward (nose down).\n"
    "  --ailerons A   0 to 1, 0.5 neutral (default 0.5); above 0.5 rolls right. On a helicopter the\n"
    "                 side cyclic.\n"
    "  --rudder R     0 to 1, 0.5 neutral (default 0.5); above 0.5 yaws right (the tail rotor on a\n"
    "                 helicopter)\n"
    "  --flaps F      0 to 1 of the flaps' full travel (default 0)\n"
    "  --gear G       1 down, 0 up (default 1)\n"
    "  --brakes B     wheel brakes, 0 to 1 (default 0)\n"
    "  --pointer_x X, --pointer_y Y  where the pointer rests on the screen, as a fraction of its width\n"
    "                 from the left and of its height from the bottom, 0 to 1 (default 0.5, the centre;\n"
    "                 the headless screen is 1280 x 720 pixels unless the game set another size). The\n"
    "                 autopilot's pointer modes steer by it and guns aim along the main camera's ray\n"
    "                 through it\n"
    "  --button B     the primary pointer button, 1 held or 0 released (default 0): the throttle of the\n"
    "                 autopilot's pointer modes; in the game's input table it also counts as \"Fire1\"\n"
    "  --fire F       the on-screen fire button \"Fire1\" (the guns' default trigger), 1 held or 0\n"
    "                 released (default 0)\n"
    "  --start-altitude M  start in the air, the lowest wheel M metres above the ground (above 0, up\n"
    "                 to 10000; default: on the ground). The aircraft is held there, level on its\n"
    "                 heading, through its start-up steps (2 s at 50 steps per second), then placed\n"
    "                 by its own placing operation with the engine at the throttle given\n"
    "  --start-speed KT  airspeed along the nose for --start-altitude, 0 to 500 knots (default 0)\n"
    "  --input FILE   controls that change over time, a CSV file (below; a regular file of at most\n"
    "                 64 MiB); its rows override the values above from their times on\n"
    "  --csv FILE     telemetry, 10 rows per second (columns below)\n"
    "  --plot FILE    an SVG plot of altitude, airspeed, climb rate, pitch and bank and throttle\n"
    "                 against time, with lift-off, 15 m and the touchdowns marked\n"
    "  --autopilot MODE  fly under the aircraft's autopilot controller (one is added when the model has\n"
    "                 none) in MODE, a name or its number: 0 bypass, 1 helicopter_autolevel,\n"
    "                 2 airplane_autolevel, 3 airplane_goto, 4 airplaned_goto, 5 airplane2_goto,\n"
    "                 6 airplaned, 7 airplane_fast_autolevel, 8 basic_touch_control, 9 airplanep_goto.\n"
    "                 Its writes stand over the constant and timed controls of the same step. Modes\n"
    "                 that write named values only steer models whose parts read them, such as\n"
    "                 content/aircraft/autopilot-trainer.gltf\n"
    "  --target X,Y,Z the point, in metres, the target modes fly toward (a scene object named\n"
    "                 \"autopilot target\" there)\n"
    "The --csv and --plot files are written only when the flight succeeds (until then an existing file\n"
    "keeps its contents); neither may be the model or the input file.\n"
    "\n"
    "A first take-off: the trainer needs full throttle, a third of its flaps and the elevator eased back:\n"
    "  kexcity flight fly content/aircraft/trainer.gltf --throttle 1 --flaps 0.333 --elevator 0.653\n"
    "lifts off after about 250 m. The helicopter's rotor takes about 20 s to spin up whatever the\n"
    "collective; then about 0.14 lifts it and about 0.135 holds it level. Its cyclic turns it rather\n"
    "than holding an attitude: move it in short pulses and back to 0.5.\n"
    "Sample flights with timed controls lie next to the models:\n"
    "  kexcity flight fly content/aircraft/trainer.gltf --seconds 150 --input "
    "content/aircraft/trainer-circuit.csv\n"
    "  kexcity flight fly content/aircraft/jet.gltf --seconds 30 --input content/aircraft/jet-takeoff.csv\n"
    "  kexcity flight fly content/aircraft/helicopter.gltf --seconds 90 --input "
    "content/aircraft/helicopter-hop.csv\n"
    "and a strafing pass with the jet's guns (the fire control in the file):\n"
    "  kexcity flight fly content/aircraft/jet.gltf --seconds 30 --start-altitude 300 --start-speed 300 "
    "--input content/aircraft/jet-strafe.csv\n"
    "\n"
    "Timed input (--input): a header line naming \"time\" and then any of the channels throttle, elevator,\n"
    "ailerons, rudder, flaps, gear, brakes, pointer_x, pointer_y, button and fire (each at most once);\n"
    "then one row per change: a time in seconds (from 0, never before the row above) and a value in the\n"
    "channel's range for each channel (0 or 1 for button and fire), or an empty cell that leaves it as it\n"
    "is. The pointer and the two buttons reach the game through its input, as a player's would. A row's "
    "values hold from its time until a later row\n"
    "changes them (no blending). Blank lines and lines starting with # are skipped. For example\n"
    "  time,throttle,elevator\n"
    "  0,1,0.5\n"
    "  12,,0.62\n"
    "  40,0,\n"
    "\n"
    "Summary: lift-off (when the last wheel, or the skids, leave the ground), 15 m above the ground,\n"
    "time on the ground and the fastest ground speed while touching it, the climb rate at 60 s and at\n"
    "the end, the highest altitude and airspeed, the largest pitch and bank and whether it went\n"
    "inverted, each touchdown after at least 1 s in the air (sink rate, ground speed, attitude; a sink\n"
    "above 3 m/s is a hard landing, above 6 m/s a crash), crashes,\n"
    "and where it ended; for a model with guns the rounds fired, the impacts and the explosions; under\n"
    "--autopilot the mode and its last status line (bearing and elevation to the target, the attitude it\n"
    "worked with, its aileron and elevator commands, the held heading and the yaw). Units: m, m/s, s,\n"
    "degrees (ft, kt and ft/min in brackets).\n"
    "Telemetry columns (--csv): time_s, x_m, y_m, z_m (the root node's position), altitude_m (lowest\n"
    "wheel above the ground), airspeed_mps, ground_speed_mps, climb_mps, pitch_deg, roll_deg (right wing\n"
    "down), heading_deg (0 along +z, 90 along +x), then the first drive's revolutions per minute named by\n"
    "its type (propeller_rpm, turbofan_rpm, rotor_basic_rpm; flight assemble lists the drives), throttle,\n"
    "on_ground and crashed (0 or 1). Numbers are in their shortest exact form.\n"
    "Exit status: 0 flown, 2 bad arguments or a file that cannot be read, flown or written (one line).\n";
// Starts each error line, so that the message names its tool when several commands write to the
// same stream.
constexpr std::string_view kName = "kexcity flight fly: ";

// A knot is 1852 m per hour, so 1 m/s is 3600 / 1852, about 1.944 kt. Multiply to go from m/s to
// knots and divide to go back, as fly does for the start speed.
constexpr double kKnotsPerMps = 3600.0 / 1852.0;
constexpr double kFeetPerMetre = 1.0 / 0.3048;
/// The most an input file may hold.
constexpr std::uintmax_t kMaxInputBytes = 64u * 1024u * 1024u;
/// Points per plotted line (longer flights are sampled more coarsely).
constexpr double kMaxPlotPoints = 3000;

/// A number and nothing else: one optional sign, no spaces, finite.
bool parseFloat(std::string_view text, float& out) {
    // std::from_chars takes no leading plus, so one is dropped first. The look at the second
    // character keeps "+-5" from turning into a valid "-5"; a lone "+" stays and fails in the
    // parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    // The end pointer must be reached, which refuses trailing text such as "5x", and isfinite
    // refuses the "inf" and "nan" that from_chars accepts. For "5x" out has already been set to 5
    // when false comes back, so callers must not use it after a failure.
    return !text.empty() && r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}

/// Three numbers joined by commas, "X,Y,Z".
bool parsePoint(std::string_view text, engine::Vector3& out) {
    // Collected here first, so that out changes only when the three numbers are good.
    float v[3];
    for (int k = 0; k < 3; ++k) {
        const std::size_t comma = text.find(',');
        const bool last = k == 2;
        // The first two numbers must be followed by a comma and the third must not. "1,2" fails at
        // k = 1, where no comma is left, and "1,2,3,4" fails at k = 2, where the rest is "3,4".
        if (last != (comma == std::string_view::npos)) {
            return false;
        }
        if (!parseFloat(last ? text : text.substr(0, comma), v[k])) {
            return false;
        }
        // Drops the number and its comma, so the next search begins at the following number:
        // "1,2,3" becomes "2,3" and then "3". An empty part, as in "1,,3", is refused by
        // parseFloat.
        text.remove_prefix(last ? text.size() : comma + 1);
    }
    out = {v[0], v[1], v[2]};
    return true;
}

/// Fixed notation with `decimals` places; a value that rounds to zero prints without a sign.
std::string fixed(double v, int decimals) {
    char buf[64];
    // Infinity and NaN print as zero, so the summary holds plain numbers. snprintf cuts the text
    // to the buffer if a value is too long for it.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
    std::string s = buf;
    // With one decimal -0.04 prints as "-0.0". When nothing but minus, zeros and the point is
    // found the sign goes, giving "0.0"; "-0.1" keeps its sign because of the 1.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) {
        s.erase(0, 1);
    }
    return s;
}

/// Shortest text that reads back as the same number: telemetry keeps every bit.
template <class T> std::string exact(T v) {
    // 32 characters are enough for the shortest form of a double, whose longest is 24, as in
    // -2.2250738585072014e-308. to_chars writes no terminating zero, so the length comes from the
    // returned pointer.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Takes m/s and adds knots: 10 gives "10.0 m/s (19.4 kt)".
std::string speed(double mps) {
    return fixed(mps, 1) + " m/s (" + fixed(mps * kKnotsPerMps, 1) + " kt)";
}

// Takes m/s and adds feet per minute, hence the factor 60: 5 gives "5.00 m/s (984 ft/min)".
std::string climb(double mps) {
    return fixed(mps, 2) + " m/s (" + fixed(mps * kFeetPerMetre * 60.0, 0) + " ft/min)";
}

// Adds whole feet: 100 gives "100.0 m (328 ft)".
std::string metres(double m) {
    return fixed(m, 1) + " m (" + fixed(m * kFeetPerMetre, 0) + " ft)";
}

/// A file path for a message: as given when it is plain, quoted and escaped when not.
std::string shown(const std::string& path) {
    // If quoting did nothing but put quotation marks around the path, nothing in it needed
    // escaping or shortening and the bare path reads better. Any other difference means the quoted
    // form has to be shown.
    const std::string q = engine::quotedText(path, 200);
    return q == "\"" + path + "\"" ? path : q;
}

// The order of the fields must match the header line in fly, 15 columns in both. The two flags go
// out as 1 or 0 so that the row is numeric throughout.
void writeRow(std::ostream& csv, const FlightSample& s) {
    csv << exact(s.time) << ',' << exact(s.position.x) << ',' << exact(s.position.y) << ','
        << exact(s.position.z) << ',' << exact(s.altitude) << ',' << exact(s.airspeed) << ','
        << exact(s.groundSpeed) << ',' << exact(s.climb) << ',' << exact(s.pitch) << ',' << exact(s.roll)
        << ',' << exact(s.heading) << ',' << exact(s.revolutions) << ',' << exact(s.throttle) << ','
        << (s.onGround ? 1 : 0) << ',' << (s.crashed ? 1 : 0) << '\n';
}

} // namespace

// Builds the lines in the order they are printed. Events that may not happen are optionals in the
// summary, and an empty one still gives a line such as "not reached" or "none", so the labels stay
// put from flight to flight. The sample named end must be the last one, since its time serves as
// the flight's length.
std::vector<SummaryLine> flightSummaryLines(const FlightSummary& s, const FlightSample& end) {
    std::vector<SummaryLine> lines;
    const auto add = [&lines](std::string label, std::string text) {
        lines.push_back({std::move(label), std::move(text)});
    };
    // A helicopter on skids lifts off when they leave the ground.
    const std::string liftOff = s.onSkids ? "skids left the ground" : "lift-off";
    if (s.liftOffTime) {
        add(liftOff, fixed(*s.liftOffTime, 2) + " s, " + metres(s.liftOffDistance) +
                         " along the ground, airspeed " + speed(s.liftOffAirspeed));
    } else {
        add(liftOff, "not reached");
    }
    // Tested apart from the lift-off, because an aircraft can leave the ground without ever
    // getting 15 m above it.
    if (s.clearTime) {
        add("15 m (50 ft) above the ground",
            fixed(*s.clearTime, 2) + " s, " + metres(s.clearDistance) + " along the ground");
    } else {
        add("15 m (50 ft) above the ground", "not reached");
    }
    add("on the ground", fixed(s.groundTime, 1) + " s of " + fixed(end.time, 1) +
                             " s, fastest while touching " + speed(s.maxGroundSpeedTouching));
    // Empty when no climb rate was noted at 60 s; the line then gives the flight's length as the
    // reason.
    if (s.climbAt60) {
        add("climb rate at 60 s", climb(*s.climbAt60));
    } else {
        add("climb rate at 60 s", "not reached (the flight lasts " + fixed(end.time, 1) + " s)");
    }
    add("climb rate at the end", climb(end.climb));
    add("maximum altitude", metres(s.maxAltitude) + " above the ground");
    add("maximum airspeed", speed(s.maxAirspeed));
    add("maximum pitch",
        fixed(s.maxPitchUp, 1) + " deg nose up, " + fixed(s.maxPitchDown, 1) + " deg nose down");
    add("maximum bank", fixed(s.maxBank, 1) + " deg");
    add("inverted", s.invertedTime ? "yes, first at " + fixed(*s.invertedTime, 2) + " s" : std::string("no"));
    if (s.touchdowns.empty()) {
        add("touchdowns", "none");
    } else {
        add("touchdowns", std::to_string(s.touchdowns.size()));
    }
    for (std::size_t i = 0; i < s.touchdowns.size(); ++i) {
        const FlightTouchdown& t = s.touchdowns[i];
        // Touchdowns are numbered from 1, and the two leading spaces in the label set them under
        // the count. A crash takes precedence over a hard landing, so one touchdown carries at
        // most one of the two remarks.
        add("  touchdown " + std::to_string(i + 1),
            fixed(t.time, 2) + " s, sinking " + climb(t.sinkRate) + ", ground speed " + speed(t.groundSpeed) +
                ", pitch " + fixed(t.pitch, 1) + " deg, bank " + fixed(t.roll, 1) + " deg" +
                (t.crashed ? ", crashed" : (t.hard ? ", hard landing" : "")));
    }
    add("crashed", s.crashTime ? "yes, at " + fixed(*s.crashTime, 2) + " s" : std::string("no"));
    add("at the end", metres(end.altitude) + " up, " + speed(end.groundSpeed) + " over the ground, " +
                          (end.onGround ? "on the ground" : "in the air"));
    // A model without guns gets no such lines at all, while one with guns that never fired shows
    // zeros.
    if (s.hasGuns) {
        add("shots", std::to_string(s.shots));
        add("impacts", std::to_string(s.impacts));
        add("explosions", std::to_string(s.explosions));
    }
    return lines;
}

std::vector<SummaryLine> autopilotSummaryLines(const GAircraftController& c) {
    // The mode is a plain number behind the enum and may hold a value that has no name. It is
    // checked at both ends before it indexes the table; -1, for example, prints as "bypass (-1)".
    const auto raw = static_cast<std::int32_t>(c.type);
    const std::string mode =
        raw >= 0 && raw < static_cast<std::int32_t>(GAircraftController::kTypeNames.size())
            ? std::string(GAircraftController::kTypeNames[static_cast<std::size_t>(raw)])
            : "bypass (" + std::to_string(raw) + ")";
    // The status is put together from what the controller holds at the time of the call, so call
    // this after the last step to get the final state.
    return {{"autopilot", mode},
            {"autopilot status",
             GAircraftController::composeStatus(c.lastBearing, c.lastElevation, c.lastAttitude,
                                                c.auto_ailerons, c.auto_elevator, c.auto_rudder_target)}};
}

namespace {

/// A file written beside its target and put in its place only once everything went well, so that a failed
/// run leaves the target as it was.
class PendingOutput {
  public:
    // An empty m_temp marks an object with no file of its own: this is the state before open and
    // again after a successful commit. active() and the destructor both go by it.
    PendingOutput() = default;
    // A copy would share the temporary file's name, and the first of the two to be destroyed would
    // delete it under the other.
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    // A name still present means that commit was not reached or did not succeed, so the temporary
    // file is deleted on early returns and exceptions alike. The stream is closed first, and the
    // error_code overload keeps remove from throwing out of a destructor.
    ~PendingOutput() {
        if (!m_temp.empty()) {
            m_stream.close();
            std::error_code ec;
            fs::remove(m_temp, ec);
        }
    }

    bool open(const std::string& target, std::string& error) {
        m_target = target;
        const fs::path t(target);
        // The temporary file lies in the target's own directory, because a rename cannot cross
        // file systems. For "out/run.csv" the pattern is "out/.run.csv.XXXXXX"; a bare "run.csv"
        // uses "." as its directory.
        std::string pattern = (t.parent_path().empty() ? fs::path(".") : t.parent_path()) /
                              ("." + t.filename().string() + ".XXXXXX");
        // mkstemp creates a file under an unused name and writes that name over the six X's, which
        // is why it needs the string's own buffer. The descriptor is not kept, since the stream
        // opens the file again by name.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            error = shown(target) + ": cannot be written";
            return false;
        }
        ::close(fd);
        // Set before the stream is opened, so that the destructor also clears up when that opening
        // fails.
        m_temp = pattern;
        m_stream.open(m_temp, std::ios::binary | std::ios::trunc);
        if (!m_stream) {
            error = shown(target) + ": cannot be written";
            return false;
        }
        return true;
    }
    [[nodiscard]] bool active() const { return !m_temp.empty(); }
    std::ostream& stream() { return m_stream; }

    /// Puts the written file in the target's place.
    bool commit(std::string& error) {
        // Writes are buffered, so a full disk may show up only now. The state is read after the
        // flush, and again after close, which can fail on its own; the target is touched only if
        // both went well.
        m_stream.flush();
        const bool written = static_cast<bool>(m_stream);
        m_stream.close();
        std::error_code ec;
        if (!written || m_stream.fail()) {
            error = shown(m_target) + ": writing failed";
            return false;
        }
        // Replaces an existing target in one step, so a reader sees either the old contents or the
        // complete new ones.
        fs::rename(m_temp, m_target, ec);
        if (ec) {
            error = shown(m_target) + ": cannot be replaced (" + ec.message() + ")";
            return false;
        }
        // The temporary name no longer exists, and clearing it tells the destructor that there is
        // nothing to delete. After a failed rename it stays set and the file is removed.
        m_temp.clear();
        return true;
    }

  private:
    std::string m_target;
    std::string m_temp;
    std::ofstream m_stream;
};

/// The same file, whether or not it exists yet.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // When both exist the file system compares the files themselves, so a link to the model counts
    // as the model however its path is spelled.
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        return fs::equivalent(a, b, ec);
    }
    // With at least one missing there is nothing to compare but the paths. They are made absolute,
    // links in the existing part are resolved and dots removed, so "out.csv" and "./out.csv" match
    // before either is created.
    return fs::weakly_canonical(fs::absolute(a, ec), ec) == fs::weakly_canonical(fs::absolute(b, ec), ec);
}

/// The whole of a regular file of at most kMaxInputBytes; false with a one-line reason otherwise.
bool readInput(const std::string& path, std::string& text, std::string& error) {
    // Running out of memory in the resize below is caught here too and reported as a file that
    // cannot be read, rather than ending the tool with a different message.
    try {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (ec || !fs::exists(status)) {
            error = shown(path) + ": cannot be read";
            return false;
        }
        // Refuses directories, pipes and devices: they have no dependable size to read up to, and
        // opening a pipe could wait forever.
        if (!fs::is_regular_file(status)) {
            error = shown(path) + ": not a regular file";
            return false;
        }
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec) {
            error = shown(path) + ": cannot be read";
            return false;
        }
        // Tested before the buffer is made, so an enormous file costs no memory.
        if (size > kMaxInputBytes) {
            error = shown(path) + ": larger than 64 MiB";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = shown(path) + ": cannot be read";
            return false;
        }
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        // Fewer bytes than the size found above mean that the file shrank in between or that the
        // read failed. A partial text is not passed on to the parser.
        if (in.gcount() != static_cast<std::streamsize>(size) || in.bad()) {
            error = shown(path) + ": cannot be read";
            return false;
        }
        // A file that grew while being read is read no further than it was.
        return true;
    } catch (const std::exception&) {
        error = shown(path) + ": cannot be read";
        return false;
    }
}

/// What --plot draws, gathered during the flight.
struct PlotRecorder {
    // The vectors run in parallel: index i in each belongs to times[i]. Append through add, which
    // extends them together.
    std::vector<double> times;
    std::vector<double> altitude, airspeed, climb, pitch, bank, throttle;

    void add(const FlightSample& s) {
        times.push_back(s.time);
        altitude.push_back(s.altitude);
        airspeed.push_back(s.airspeed);
        climb.push_back(s.climb);
        pitch.push_back(s.pitch);
        bank.push_back(s.roll);
        throttle.push_back(s.throttle);
    }

    // Leaves the recorder unchanged by copying its series into the result. The curves come from
    // the recorded samples, but the markers take their times from the summary, so an event that
    // falls between two plotted points is still marked at its own time.
    PlotData plot(std::string title, std::string subtitle, const FlightSummary& sum) const {
        PlotData p;
        p.title = std::move(title);
        p.subtitle = std::move(subtitle);
        p.times = times;
        p.panels = {
            {"altitude (m)", {{"above the ground", "#1f77b4", altitude}}},
            {"airspeed (m/s)", {{"airspeed", "#2ca02c", airspeed}}},
            {"climb rate (m/s)", {{"climb rate", "#9467bd", climb}}},
            {"attitude (deg)",
             {{"pitch (nose up)", "#d62728", pitch}, {"bank (right down)", "#ff7f0e", bank}}},
            {"throttle", {{"throttle", "#8c564b", throttle}}},
        };
        // Events that did not happen are left out, so a flight that stays on the ground has no
        // lift-off marker.
        if (sum.liftOffTime) {
            p.markers.push_back({*sum.liftOffTime, sum.onSkids ? "skids off" : "lift-off"});
        }
        if (sum.clearTime) {
            p.markers.push_back({*sum.clearTime, "15 m"});
        }
        for (const FlightTouchdown& t : sum.touchdowns) {
            p.markers.push_back({t.time, "touchdown"});
        }
        return p;
    }
};

/// The command line of a flight.
struct FlyArgs {
    // Among the four file names an empty string means not given; parseArgs therefore refuses an
    // empty value for the three output and input options.
    std::string file;
    std::string inputFile;
    std::string csvFile;
    std::string plotFile;
    float seconds{60.0f};
    float hz{50.0f};
    float startAltitude{0.0f}; ///< m; 0 starts on the ground
    // In knots as typed; fly converts it to m/s.
    float startSpeedKt{0.0f};
    // The constant values, with which the first step starts. Timed input changes a copy of them in
    // fly.
    FlightControls controls;
    // Empty means that --autopilot was not given; a controller the model brings along is then left
    // as it is and not reported.
    std::optional<GAircraftController::TAircraftControllerType> autopilot;
    std::optional<engine::Vector3> target;
    // Holds the value as it was typed, not the parsed number.
    std::vector<std::string> given; ///< the constant controls given, "throttle 1", for the plot's title
};

/// Fills args; an exit code when the run must stop (help, or an error already printed).
std::optional<int> parseArgs(std::span<const std::string_view> argv, FlyArgs& args, std::ostream& out,
                             std::ostream& err) {
    // An option that takes a value moves i on once more, so its value is not looked at as an
    // argument. This lets "--throttle -0.5" through although the value starts with a minus.
    // Arguments are handled from left to right, and a repeated option overwrites the earlier
    // setting.
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return 0;
        }
        const bool hasValue = i + 1 < argv.size();
        const std::string_view value = hasValue ? argv[i + 1] : std::string_view{};
        // Control options are not listed here: whatever name flightChannelFromName knows works
        // after two dashes. The size test keeps a bare "--" from being looked up as an empty name.
        const bool isControl = a.size() > 2 && a.starts_with("--") && flightChannelFromName(a.substr(2));
        const bool takesValue = isControl || a == "--seconds" || a == "--hz" || a == "--input" ||
                                a == "--csv" || a == "--plot" || a == "--start-altitude" ||
                                a == "--start-speed" || a == "--autopilot" || a == "--target";
        // Checked once ahead of the branches, which can then use value without asking whether it
        // exists. A new option with a value must be added to takesValue, or at the end of the line
        // it would see an empty text instead of this message.
        if (takesValue && !hasValue) {
            err << kName << a << " needs a value\n";
            return 2;
        }
        if (isControl) {
            const FlightChannel channel = *flightChannelFromName(a.substr(2));
            float v = 0.0f;
            if (!parseFloat(value, v) || v < controlMin(channel) || v > controlMax(channel) ||
                (controlIsButton(channel) && v != 0.0f && v != 1.0f)) {
                err << kName << a << " takes " << (controlIsButton(channel) ? "" : "a number ")
                    << controlRangeText(channel) << "\n";
                return 2;
            }
            // controlOf yields a reference into args.controls, so the assignment sets the
            // channel's own field.
            controlOf(args.controls, channel) = v;
            args.given.push_back(std::string(a.substr(2)) + " " + std::string(value));
            ++i;
        } else if (a == "--seconds") {
            // parseFloat may already have overwritten args.seconds when the range test fails. That
            // does no harm, as the run ends here.
            if (!parseFloat(value, args.seconds) || !(args.seconds > 0.0f) || args.seconds > 3600.0f) {
                err << kName << "--seconds takes a duration above 0 and up to 3600 seconds\n";
                return 2;
            }
            ++i;
        } else if (a == "--hz") {
            if (!parseFloat(value, args.hz) || args.hz < 10.0f || args.hz > 1000.0f) {
                err << kName << "--hz takes a number of physics steps per second from 10 to 1000\n";
                return 2;
            }
            ++i;
        } else if (a == "--start-altitude") {
            // Zero is refused because startAltitude uses it to mean a start on the ground.
            if (!parseFloat(value, args.startAltitude) || !(args.startAltitude > 0.0f) ||
                args.startAltitude > 10000.0f) {
                err << kName << "--start-altitude takes a height above 0 and up to 10000 metres\n";
                return 2;
            }
            ++i;
        } else if (a == "--start-speed") {
            if (!parseFloat(value, args.startSpeedKt) || args.startSpeedKt < 0.0f ||
                args.startSpeedKt > 500.0f) {
                err << kName << "--start-speed takes an airspeed from 0 to 500 knots\n";
                return 2;
            }
            ++i;
        } else if (a == "--autopilot") {
            GAircraftController::TAircraftControllerType type{};
            if (!GAircraftController::parseType(value, type)) {
                err << kName << "--autopilot takes a mode name or number from 0 to 9 (--help lists them)\n";
                return 2;
            }
            args.autopilot = type;
            ++i;
        } else if (a == "--target") {
            engine::Vector3 p;
            if (!parsePoint(value, p)) {
                err << kName << "--target takes a point X,Y,Z in metres (three numbers)\n";
                return 2;
            }
            args.target = p;
            ++i;
        } else if (a == "--input" || a == "--csv" || a == "--plot") {
            // An empty name would look the same as an option that was not given.
            if (value.empty()) {
                err << kName << a << " takes a file name\n";
                return 2;
            }
            (a == "--input" ? args.inputFile
             : a == "--csv" ? args.csvFile
                            : args.plotFile) = std::string(value);
            ++i;
        } else if (!a.empty() && a[0] == '-') {
            // A model whose name starts with a minus lands here too and has to be given with a
            // path, such as "./-model.gltf". The text is escaped and shortened to keep the error
            // on one line.
            err << kName << "unknown option '" << engine::escapedLine(a, 80) << "' (--help lists them)\n";
            return 2;
        } else if (args.file.empty()) {
            // An empty argument leaves the name empty, so it ends in the missing-file error below.
            args.file = std::string(a);
        } else {
            err << kName << "only one model file can be flown at a time\n";
            return 2;
        }
    }
    if (args.file.empty()) {
        err << kName << "no model file given (--help shows how to call it)\n";
        return 2;
    }
    // Rules that join two options wait until the arguments are read through, so the options may
    // come in either order.
    if (args.target && !args.autopilot) {
        err << kName << "--target needs --autopilot\n";
        return 2;
    }
    if (args.startSpeedKt > 0.0f && args.startAltitude == 0.0f) {
        err << kName
            << "--start-speed needs --start-altitude (a start on the ground is from standing still)\n";
        return 2;
    }
    // Outputs are written last and never over what the flight reads.
    for (const std::string* output : {&args.csvFile, &args.plotFile}) {
        if (output->empty()) {
            continue;
        }
        // Compares each output that was given with the model and the input file. The pointer, not
        // the text, tells which of the two matched, which picks the wording of the message.
        for (const std::string* input : {&args.file, &args.inputFile}) {
            if (!input->empty() && sameFile(*output, *input)) {
                err << kName << shown(*output) << ": is "
                    << (input == &args.file ? "the model file" : "the input file")
                    << "; choose another output\n";
                return 2;
            }
        }
    }
    // With one target for both, the second rename would replace the telemetry with the plot.
    if (!args.csvFile.empty() && !args.plotFile.empty() && sameFile(args.csvFile, args.plotFile)) {
        err << kName << "--csv and --plot name the same file\n";
        return 2;
    }
    return std::nullopt;
}

/// Shows how far a long flight has got, on a terminal only.
class Progress {
  public:
    // Descriptor 2 is standard error, where the progress goes. If that is redirected to a file or
    // a pipe, update does nothing.
    explicit Progress(double total) : m_total(total), m_start(Clock::now()), m_enabled(::isatty(2) == 1) {}
    ~Progress() {
        if (m_shown) {
            // Blanks the line so that the summary starts on a clean one. The longest text, "flown
            // 3600 of 3600 s", has 20 characters, well within the 40 spaces.
            std::cerr << "\r" << std::string(40, ' ') << "\r" << std::flush;
        }
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(double flown) {
        if (!m_enabled) {
            return;
        }
        const auto now = Clock::now();
        // Silent for the first ten seconds of real time, so short runs show nothing, then at most
        // two updates a second. The return to the line's start in the text makes each update write
        // over the one before.
        if (now - m_start < std::chrono::seconds(10) || now - m_last < std::chrono::milliseconds(500)) {
            return;
        }
        m_last = now;
        m_shown = true;
        std::cerr << "\rflown " << fixed(flown, 0) << " of " << fixed(m_total, 0) << " s" << std::flush;
    }

  private:
    using Clock = std::chrono::steady_clock;
    double m_total;
    Clock::time_point m_start;
    Clock::time_point m_last{};
    bool m_enabled;
    bool m_shown{false};
};

// Works through the flight in an order that brings out cheap failures first: the timed input is
// read before the model is loaded, and the outputs are opened before the first step. Nothing goes
// to out until the files are in place, so a failed run prints its error line and no summary.
int fly(const FlyArgs& args, std::ostream& out, std::ostream& err) {
    std::optional<TimedControls> timed;
    if (!args.inputFile.empty()) {
        std::string text;
        std::string error;
        if (!readInput(args.inputFile, text, error)) {
            err << kName << error << "\n";
            return 2;
        }
        auto parsed = TimedControls::parse(text);
        if (!parsed.ok()) {
            err << kName << shown(args.inputFile) << ": " << parsed.error << "\n";
            return 2;
        }
        timed = std::move(parsed.controls);
    }

    // Log lines (an importer's warnings, a crash) would interleave with the summary: keep them out.
    engine::Log::setConsoleEnabled(false);
    // Takes in the log lines of the loading and the flight. The loop empties it after each step,
    // so a long flight does not pile them up.
    engine::LogCapture quiet;
    std::string error;
    engine::Result<std::unique_ptr<HeadlessFlight>> loaded = HeadlessFlight::load(args.file, args.hz);
    if (!loaded) {
        err << kName << loaded.error() << "\n";
        return 2;
    }
    std::unique_ptr<HeadlessFlight> flight = std::move(*loaded);
    if (args.startAltitude > 0.0f) {
        // For example 300 kt / 1.944 gives about 154.3 m/s. This comes before the first step of
        // the loop, whose count therefore covers the flight from the placing on.
        flight->startInTheAir(args.startAltitude, static_cast<float>(args.startSpeedKt / kKnotsPerMps));
    }
    GAircraftController* autopilot = nullptr;
    if (args.autopilot) {
        autopilot = flight->root().getComponent<GAircraftController>();
        // The model's own controller is used if it has one; either way the mode from the command
        // line replaces the one it held.
        if (autopilot == nullptr) {
            autopilot = &flight->root().addComponent<GAircraftController>();
        }
        autopilot->type = *args.autopilot;
        if (args.target) {
            // The target modes follow an object rather than a point, so one is made at the given
            // place. The controller gets both the object and its name.
            engine::GameObject& target = engine::GameObject::create("autopilot target");
            target.transform().setPosition(*args.target);
            autopilot->target.set(&target);
            autopilot->targetNodeName = "autopilot target";
        }
    }
    // Both objects are destroyed when fly is left, by a return or an exception, and take their
    // uncommitted temporary files with them.
    PendingOutput csv;
    PendingOutput svg;
    if ((!args.csvFile.empty() && !csv.open(args.csvFile, error)) ||
        (!args.plotFile.empty() && !svg.open(args.plotFile, error))) {
        err << kName << error << "\n";
        return 2;
    }

    const double hz = static_cast<double>(args.hz);
    // Rounded rather than cut off, because the seconds come from a float. 0.7 is stored as
    // 0.69999999, and times 50 that is just below 35; cutting it off would lose a step.
    const auto steps = static_cast<long>(std::llround(static_cast<double>(args.seconds) * hz));
    // Ten points a second up to 300 s, and beyond that the flight's length divided by 3000: 60 s
    // gives 0.1 s between points, 3600 s gives 1.2 s.
    const double plotEvery = std::max(0.1, static_cast<double>(args.seconds) / kMaxPlotPoints);
    PlotRecorder recorder;
    Progress progress(static_cast<double>(args.seconds));
    // A working copy that lives across the steps, so a value set by a timed row holds until a
    // later row changes it.
    FlightControls controls = args.controls;
    // Below the first possible row number, 0, so the first step gets a row. The same goes for the
    // plot's counter.
    long lastRow = -1;
    long lastPlotted = -1;
    for (long n = 1; n <= steps; ++n) {
        if (timed) {
            // Step n begins at (n - 1) / hz, and rows due by then apply to it. At 50 steps per
            // second rows at time 0 act in step 1 and a row at 12 s acts in step 601.
            timed->applyDue(static_cast<double>(n - 1) / hz, controls);
        }
        flight->step(controls);
        quiet.clear();
        const FlightSample& s = flight->sample();
        // lastRow is negative only in the first step, so the header is written once, ahead of the
        // first row. The column for the revolutions is named after the drive, such as
        // propeller_rpm, and the columns must keep the order of writeRow.
        if (csv.active() && lastRow < 0) {
            csv.stream() << "time_s,x_m,y_m,z_m,altitude_m,airspeed_mps,ground_speed_mps,climb_mps,pitch_deg,"
                            "roll_deg,heading_deg,"
                         << flight->revolutionsOf() << "_rpm,throttle,on_ground,crashed\n";
        }
        // Telemetry at 10 Hz: the first step at or after each tenth of a second.
        const auto row = static_cast<long>(std::floor(static_cast<double>(n) * 10.0 / hz + 1e-9));
        // At 50 steps per second rows fall on steps 1, 5, 10, 15 and so on: step 4 gives 0.8,
        // still row 0, and step 5 gives 1. The small addition before the floor keeps a quotient
        // that lands a hair below a whole number from being pushed to the next step. With at least
        // 10 steps per second no row is skipped.
        if (row > lastRow) {
            if (csv.active()) {
                writeRow(csv.stream(), s);
            }
            lastRow = row;
        }
        const auto plotted = static_cast<long>(std::floor(s.time / plotEvery + 1e-9));
        // The last step is added even between two plot points, so the curves reach the end of the
        // flight.
        if (svg.active() && (plotted > lastPlotted || n == steps)) {
            recorder.add(s);
            lastPlotted = plotted;
        }
        // Reading the clock in each step would be wasted work, so progress is offered once in 256
        // steps.
        if (n % 256 == 0) {
            progress.update(s.time);
        }
    }
    if (svg.active()) {
        std::string controlsText;
        for (const std::string& g : args.given) {
            controlsText += (controlsText.empty() ? "" : ", ") + g;
        }
        // Names the timed file after the constant controls, since its rows override them from
        // their times on. With throttle and an input file the subtitle reads "throttle 1, then
        // circuit.csv from its times on".
        if (!args.inputFile.empty()) {
            const std::string file = fs::path(args.inputFile).filename().string();
            controlsText = controlsText.empty() ? "controls from " + file
                                                : controlsText + ", then " + file + " from its times on";
        } else if (controlsText.empty()) {
            controlsText = "all controls at rest";
        }
        // Written after the loop, because the markers need the finished summary.
        writeSvgPlot(svg.stream(),
                     recorder.plot(fs::path(args.file).filename().string() + ": " + fixed(args.seconds, 1) +
                                       " s at " + fixed(args.hz, 0) + " steps per second",
                                   controlsText, flight->summary()));
    }
    // An output that was not asked for is inactive and skipped. The files are committed before the
    // summary is printed, so a printed summary means that the requested files are in place.
    if ((csv.active() && !csv.commit(error)) || (svg.active() && !svg.commit(error))) {
        err << kName << error << "\n";
        return 2;
    }
    out << "flight: " << shown(args.file) << ", " << fixed(args.seconds, 1) << " s at " << fixed(args.hz, 0)
        << " steps per second\n";
    for (const SummaryLine& line : flightSummaryLines(flight->summary(), flight->sample())) {
        out << line.label << ": " << line.text << "\n";
    }
    // Set only when --autopilot was given. The controller belongs to the flight, which is still
    // alive here, and holds the values of the last step.
    if (autopilot != nullptr) {
        for (const SummaryLine& line : autopilotSummaryLines(*autopilot)) {
            out << line.label << ": " << line.text << "\n";
        }
    }
    return 0;
}

} // namespace

// An exit code from parseArgs ends the run before anything is loaded: 0 after the help text, 2
// after an error.
int runFlightFlyTool(std::span<const std::string_view> argv, std::ostream& out, std::ostream& err) {
    FlyArgs args;
    if (const std::optional<int> code = parseArgs(argv, args, out, err)) {
        return *code;
    }
    try {
        // Exceptions are caught out here, after fly has been unwound, so its temporary outputs are
        // already removed when the message is printed. bad_alloc has to be caught before its base
        // class to get its own wording.
        return fly(args, out, err);
    } catch (const std::bad_alloc&) {
        err << kName << "out of memory\n";
    } catch (const std::exception& e) {
        // The exception's text may hold line breaks, so it is escaped to keep to one error line.
        err << kName << engine::escapedLine(e.what()) << "\n";
    }
    return 2;
}

} // namespace kex
