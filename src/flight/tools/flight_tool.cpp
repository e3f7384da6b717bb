/*
 * Hands a command line to the aircraft tool named by its first argument. The table kTools drives
 * both the dispatch and the help text, and a tool's exit code is passed through unchanged.
 */
#include "flight/tools/flight_tool.hpp"

#include "flight/tools/flight_assemble_tool.hpp"
#include "flight/tools/flight_fly_tool.hpp"
#include "flight/tools/flight_polar_tool.hpp"

namespace kex {

namespace {

using ToolFunction = int (*)(std::span<const std::string_view>, std::ostream&, std::ostream&);

struct FlightToolEntry {
    std::string_view name;
    ToolFunction run;
    std::string_view summary;
};

// A new tool needs an entry here; the unknown-tool message in runFlightTool lists the names by
// hand and needs it too.
constexpr FlightToolEntry kTools[] = {
    {"assemble", runFlightAssembleTool,
     "builds a glTF model as an aircraft and prints its surfaces, pivots, drives, size and mass"},
    {"fly", runFlightFlyTool,
     "flies a model over flat ground with constant or timed controls; prints what happened"},
    {"polar", runFlightPolarTool,
     "measures a model's idle glides over a sweep of elevator settings and its stall speed"},
};

void printHelp(std::ostream& out) {
    out << "usage: kexcity flight TOOL [ARGS...]   (kexcity flight TOOL --help for each tool)\n"
           "Aircraft tools. The sample models are content/aircraft/*.gltf; timed control files to fly\n"
           "them are next to them (content/aircraft/*.csv).\n";
    // Names are padded to 10 characters. A longer one would wrap the unsigned subtraction and make
    // the string constructor throw.
    for (const FlightToolEntry& t : kTools) {
        out << "  " << t.name << std::string(10 - t.name.size(), ' ') << t.summary << "\n";
    }
}

} // namespace

int runFlightTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    // Help that was asked for goes to out with 0; a call without arguments is an error, so the
    // same text goes to err with 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(args.empty() ? err : out);
        return args.empty() ? 2 : 0;
    }
    for (const FlightToolEntry& t : kTools) {
        if (args[0] == t.name) {
            return t.run(args.subspan(1), out, err);
        }
    }
    err << "kexcity flight: unknown tool (assemble, fly, polar; kexcity flight --help)\n";
    return 2;
}

} // namespace kex
