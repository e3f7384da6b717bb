/*
 * Runs one command against a saved profile. The words and options are sorted out first, the first
 * word is matched against a command table, and the operand count, type flag and value are checked
 * before the profile is opened, so a bad command line never touches the file. The store is then
 * opened with options that depend on the command, and a switch carries the command out. Results go
 * to out and errors to err, and the returned number is the exit status. The helpers that parse
 * hand back an error text, where empty means success.
 */
#include "game/profile_tool.hpp"

#include "game/base/profile_store.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kex {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitAbsent = 1;
// Also returned when the profile cannot be opened, written or cleared, so 2 does not mean bad
// arguments alone.
constexpr int kExitUsage = 2;

enum class Command : std::uint8_t { List, Get, Set, Delete, Clear, Help };

struct CommandInfo {
    std::string_view name;
    Command command;
    std::size_t operands; ///< words after the command name
};

// runProfileTool indexes the words by these counts, so changing one must go with the code that
// reads that command's operands.
constexpr std::array<CommandInfo, 6> kCommands{{
    {"list", Command::List, 0},
    {"get", Command::Get, 1},
    {"set", Command::Set, 2},
    {"delete", Command::Delete, 1},
    {"clear", Command::Clear, 0},
    {"help", Command::Help, 0},
}};

// The views point into the caller's args and hold only as long as that text does.
struct Arguments {
    std::vector<std::string_view> words;
    std::optional<ProfileValueType> type;
    std::optional<std::string_view> profile;
    bool help{false};
};

void printUsage(std::ostream& out) {
    out << "Usage: kexcity profile COMMAND [--profile PATH]\n"
           "Shows and edits the saved game profile.\n"
           "\n"
           "Commands:\n"
           "  list                      print every key as KEY<TAB>TYPE<TAB>VALUE, sorted by key\n"
           "  get KEY                   print the value of KEY\n"
           "  set KEY VALUE --int|--float|--string\n"
           "                            store VALUE under KEY as a 32-bit int, 32-bit float or string\n"
           "  delete KEY                remove KEY\n"
           "  clear                     remove every key\n"
           "  help                      show this text\n"
           "\n"
           "Options (anywhere among the words):\n"
           "  --profile PATH            use the profile at PATH instead of\n"
           "                            "
        << ProfileStore::defaultPath().string()
        << "\n"
           "  --                        take every later word as a key or value, even if it starts with --\n"
           "\n"
           "In list, a backslash, tab, newline or other control character in a key or value is shown as\n"
           "\\\\, \\t, \\n, \\r or \\xHH so that every entry stays on one line; get prints the value as "
           "stored.\n"
           "Exit status: 0 done, 1 no such key (get, delete), 2 bad arguments or a profile that cannot be "
           "used.\n";
}

/// Parses args into err-reportable words and options; returns the error text, empty on success.
std::string parse(std::span<const std::string_view> args, Arguments& parsed) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A single dash does not mark an option, so a value such as -5 is taken as a word without
        // needing -- before it.
        if (optionsEnded || !arg.starts_with("--")) {
            parsed.words.push_back(arg);
            continue;
        }
        // With "set name --string -- --x" the words come out as set, name and --x.
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            parsed.help = true;
        } else if (arg == "--profile" || arg.starts_with("--profile=")) {
            std::string_view path;
            if (arg == "--profile") {
                if (i + 1 == args.size()) {
                    return "--profile needs a path";
                }
                // The next word is taken as the path whatever it looks like, even if it starts
                // with --, and ++i keeps the loop from reading it again.
                path = args[++i];
            } else {
                path = arg.substr(std::string_view("--profile=").size());
            }
            // Catches both an empty word after --profile and a bare "--profile=", so a path that
            // is set is never empty.
            if (path.empty()) {
                return "--profile needs a path";
            }
            // Repeating the same path is let through; only two different ones are an error. The
            // type flags below follow the same rule.
            if (parsed.profile && *parsed.profile != path) {
                return "--profile given twice";
            }
            parsed.profile = path;
        } else if (arg == "--int" || arg == "--float" || arg == "--string") {
            const ProfileValueType type = arg == "--int"     ? ProfileValueType::Int
                                          : arg == "--float" ? ProfileValueType::Float
                                                             : ProfileValueType::String;
            if (parsed.type && *parsed.type != type) {
                return "give only one of --int, --float, --string";
            }
            parsed.type = type;
        } else {
            return "unknown option \"" + std::string(arg) + "\"";
        }
    }
    return {};
}

std::string quoted(std::string_view text) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

/// Parses text as a value of type; returns the error text, empty on success.
std::string parseValue(std::string_view text, ProfileValueType type, ProfileValue& out) {
    if (type == ProfileValueType::String) {
        out = std::string(text);
        return {};
    }
    // from_chars takes no plus sign; people type one.
    std::string_view digits = text;
    // +5 is read as 5, while +-5 keeps its plus and is refused below instead of passing as -5. A
    // lone + is refused too.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (type == ProfileValueType::Int) {
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // Tested before the trailing text, so 99999999999x is reported as out of range and not as
        // a non-integer.
        if (ec == std::errc::result_out_of_range) {
            return quoted(text) + " is out of range for a 32-bit int";
        }
        // from_chars stops at the first character it cannot use: 12x gives 12 with end at the x,
        // so end must be compared with last. Empty text fails through ec.
        if (ec != std::errc{} || end != last) {
            return quoted(text) + " is not an integer";
        }
        out = value;
        return {};
    }
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(first, last, value);
    // 1e39 ends up here, as the largest float is about 3.4e38. The words inf and nan are accepted
    // by from_chars and pass as values.
    if (ec == std::errc::result_out_of_range) {
        return quoted(text) + " is out of range for a 32-bit float";
    }
    if (ec != std::errc{} || end != last) {
        return quoted(text) + " is not a number";
    }
    out = value;
    return {};
}

// Gives strings back unescaped; get prints them that way, and list passes the result through
// escaped.
std::string formatValue(const ProfileValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* f = std::get_if<float>(&value)) {
        // Shortest text that reads back as the same float.
        std::array<char, 64> buffer{};
        const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *f);
        return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("?");
    }
    // std::get throws on any other type, so a further value type would need its own branch above.
    return std::get<std::string>(value);
}

/// Keeps a list entry on one line and its three fields apart.
std::string escaped(std::string_view text) {
    static constexpr std::string_view kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative where char
        // is signed and get caught by the < 0x20 test.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash has to be escaped as well, or a real tab and a typed backslash followed by
        // t would look the same in the list.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            // High half first: byte 0x1b gives 1 and then b, shown as \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Returns the exit status so that a caller can report and leave in one statement.
int usageError(std::ostream& err, std::string_view text) {
    err << "kexcity profile: " << text << " (see \"kexcity profile help\")\n";
    return kExitUsage;
}

} // namespace

int runProfileTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    Arguments parsed;
    // Parse errors come before help, so --help next to an unknown option is still an error.
    if (const std::string error = parse(args, parsed); !error.empty()) {
        return usageError(err, error);
    }
    if (parsed.help) {
        printUsage(out);
        return kExitOk;
    }
    if (parsed.words.empty()) {
        return usageError(err, "missing command");
    }
    const CommandInfo* info = nullptr;
    for (const CommandInfo& candidate : kCommands) {
        if (candidate.name == parsed.words.front()) {
            info = &candidate;
        }
    }
    if (info == nullptr) {
        return usageError(err, "unknown command \"" + std::string(parsed.words.front()) + "\"");
    }
    // The first word is the command itself: "get a b" has 2 operands against the 1 allowed and is
    // refused as too many.
    const std::size_t operands = parsed.words.size() - 1;
    if (operands != info->operands) {
        return usageError(err, std::string(operands < info->operands ? "too few" : "too many") +
                                   " arguments for " + std::string(info->name));
    }
    if (info->command == Command::Help) {
        printUsage(out);
        return kExitOk;
    }
    // The type is never guessed from the text, since 5 would do as an int, a float or a string.
    if (info->command == Command::Set && !parsed.type) {
        return usageError(err, "set needs one of --int, --float, --string");
    }
    if (info->command != Command::Set && parsed.type) {
        return usageError(err, "--int, --float and --string go with set only");
    }
    ProfileValue value;
    if (info->command == Command::Set) {
        // words[2] exists because the count check let set through with exactly two operands.
        // Parsing here, ahead of the open, keeps a bad value from creating a profile.
        if (const std::string error = parseValue(parsed.words[2], *parsed.type, value); !error.empty()) {
            return usageError(err, error);
        }
    }

    // The tool reports a bad file and leaves it exactly as found; only the game sets one aside.
    ProfileOpenOptions options;
    options.setAsideDamaged = false;
    options.fallbackToMemory = false;
    // Delete and clear do not create a file either, so both must cope with a store that is not
    // open.
    options.createIfMissing = info->command == Command::Set;
    options.logErrors = false;
    // Reading commands open read-only, so a profile on a read-only file or folder can still be looked at.
    options.readOnly = info->command == Command::List || info->command == Command::Get;
    const std::filesystem::path path =
        parsed.profile ? std::filesystem::path(*parsed.profile) : ProfileStore::defaultPath();
    ProfileStore store(path, options);
    const ProfileOpenResult& opened = store.openResult();
    if (!opened) {
        err << "kexcity profile: " << opened.error();
        if (store.foundDamaged()) {
            err << "; the file was left untouched (the game would move it aside and start a fresh profile)";
        }
        err << "\n";
        return kExitUsage;
    }
    // A missing profile reads as empty and is not created just to be looked at.
    const std::string key = info->operands > 0 ? std::string(parsed.words[1]) : std::string();

    switch (info->command) {
    case Command::List:
        for (const ProfileEntry& entry : store.list()) {
            // Escaping comes after formatting, so a tab inside a string value cannot be taken for
            // a field separator.
            out << escaped(entry.key) << '\t' << toString(typeOf(entry.value)) << '\t'
                << escaped(formatValue(entry.value)) << '\n';
        }
        return kExitOk;
    case Command::Get: {
        const std::optional<ProfileValue> found = store.value(key);
        if (!found) {
            // The key is escaped in messages, so control characters in it cannot break up the
            // error line.
            err << "kexcity profile: no key \"" << escaped(key) << "\"\n";
            return kExitAbsent;
        }
        out << formatValue(*found) << '\n';
        return kExitOk;
    }
    case Command::Set: {
        const ProfileWriteResult written = store.write(key, value);
        // Anything but Done is a failure here, whereas delete tells Absent and Failed apart.
        if (written.status != ProfileWriteStatus::Done) {
            err << "kexcity profile: could not save \"" << escaped(key) << "\": " << written.error << "\n";
            return kExitUsage;
        }
        return kExitOk;
    }
    case Command::Delete: {
        // A store that is not open has no key to remove, so this reports the same missing key and
        // exit status 1 without calling the store.
        const ProfileWriteResult removed =
            store.isOpen() ? store.deleteKey(key) : ProfileWriteResult{ProfileWriteStatus::Absent, {}};
        if (removed.status == ProfileWriteStatus::Absent) {
            err << "kexcity profile: no key \"" << escaped(key) << "\"\n";
            return kExitAbsent;
        }
        if (removed.status == ProfileWriteStatus::Failed) {
            err << "kexcity profile: could not delete \"" << escaped(key) << "\": " << removed.error << "\n";
            return kExitUsage;
        }
        return kExitOk;
    }
    case Command::Clear: {
        // With no open store there is nothing to clear, and success then rests on a default result
        // not having the status Failed.
        const ProfileWriteResult cleared = store.isOpen() ? store.clearAll() : ProfileWriteResult{};
        if (cleared.status == ProfileWriteStatus::Failed) {
            err << "kexcity profile: could not clear the profile: " << cleared.error << "\n";
            return kExitUsage;
        }
        return kExitOk;
    }
    // Help has already returned before the store was opened; the case keeps the switch covering
    // each Command.
    case Command::Help:
        break;
    }
    return kExitOk;
}

} // namespace kex
