#pragma once

#include "platform/input/key_code.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The line script that drives the game headless: one command a line, "#" starts a comment. One reader
/// serves the menu tool (`kexcity ui`) and the mission runner (`kexcity play`); each runs the verbs it
/// knows and refuses the others before anything runs.
///   wait S                      run S seconds of game time
///   click PATH [S]              click an object through the pointer (held S seconds), PATH from its root
///   expect PATH STATE           STATE: shown | hidden | interactable | not-interactable | text "..."
///   expect COND                 the condition holds now
///   dump                        print the shown interface tree
/// The mission runner adds:
///   until COND [within S]       run until COND holds, at most S seconds (default 120)
///   press KEY [S]               hold KEY for S seconds (default one frame)
///   key KEY down|up             press or release KEY and keep it so
///   axis NAME V                 hold the named axis at V, -1 to 1
///   drag PATH DX DY S           press on PATH, move the pointer by DX, DY pixels over S seconds, release
///   walk-to PATH [R] [within S] walk with the movement axes until within R m of PATH (default 1)
///   aim PATH                    turn the look onto PATH through the look axes
///   fire [S]                    hold the fire button S seconds (default one frame)
///   attack                      tap the attack button
///   drive-to PATH [R] [within S] drive the player's vehicle by the road network to PATH (default 4 m)
/// Conditions: shown PATH, hidden PATH, interactable PATH, not-interactable PATH, text PATH "TEXT",
/// logged "TEXT", completed, failed, cash OP N, near PATH R, height PATH OP H, driving, on-foot,
/// visible PATH (shown and not faded out by a canvas group), speed OP V (m/s over the last 0.1 s, the player
/// or its vehicle). OP is one of < <= == != >= >. A PATH ending in "/*" names the first shown child of what
/// precedes it.
namespace kex::script {

enum class Verb : std::uint8_t {
    Wait,
    Click,
    Expect,
    Dump,
    Until,
    Press,
    Key,
    Axis,
    Drag,
    WalkTo,
    Aim,
    Fire,
    Attack,
    DriveTo,
};

/// What `expect` and `until` test.
enum class Expectation : std::uint8_t {
    Shown,
    Hidden,
    Interactable,
    NotInteractable,
    Text,
    Logged,
    Completed,
    Failed,
    Cash,
    Near,
    Height,
    Driving,
    OnFoot,
    Visible,
    Speed,
};

/// A comparison of `cash` and `height`.
enum class Compare : std::uint8_t { Less, LessOrEqual, Equal, NotEqual, GreaterOrEqual, Greater };

/// The default patience of `until`, `walk-to` and `drive-to`, seconds of game time.
inline constexpr double kDefaultWithin = 120.0;

/// One command of a script.
struct Command {
    Verb verb{Verb::Wait};
    int line{0};       ///< 1-based line in the script
    double seconds{0}; ///< wait, press, click, drag, fire: how long; 0 for press/click/fire is one frame
    std::string path;  ///< click, drag, walk-to, aim, drive-to, and the condition's object
    Expectation expectation{Expectation::Shown};
    std::string text; ///< expect ... text "...", logged "..."
    Compare compare{Compare::Equal};
    double number{0};                           ///< cash N, height H, speed V, near R, axis V
    double radius{0};                           ///< walk-to, drive-to: m
    double within{kDefaultWithin};              ///< until, walk-to, drive-to: s
    engine::KeyCode key{engine::KeyCode::None}; ///< press, key
    bool down{false};                           ///< key
    std::string name;                           ///< axis
    double dx{0}, dy{0};                        ///< drag: pixels
};

/// A read script, or the first error with its line.
struct Parsed {
    std::vector<Command> commands;
    std::string error; ///< empty when the script is sound
};

/// The words of a line: spaces separate, a double-quoted word may hold spaces and \" and \\ escapes.
/// Returns false (with why) for an unterminated quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why);

/// Reads a whole script; an unknown verb, a missing or extra word, or a bad number is an error.
[[nodiscard]] Parsed parse(std::string_view text);

/// The verb as written in scripts.
[[nodiscard]] std::string_view verbName(Verb verb);
/// The command's condition as written after `expect`/`until` ("shown A/B", "cash >= 10").
[[nodiscard]] std::string conditionText(const Command& c);
/// The operator as written ("<=").
[[nodiscard]] std::string_view compareText(Compare op);
/// a OP b.
[[nodiscard]] bool compare(double a, Compare op, double b);

} // namespace kex::script
