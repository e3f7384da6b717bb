#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The line script that drives the game headless: one command a line, "#" starts a comment.
///   wait S                      run S seconds of game time
///   click PATH                  click an object through the pointer, PATH from its scene root
///   expect PATH STATE           STATE: shown | hidden | interactable | not-interactable | text "..."
///   dump                        print the shown interface tree
/// Other front ends (the mission runner) add their own verbs on the same reader.
namespace kex::script {

enum class Verb : std::uint8_t { Wait, Click, Expect, Dump };
enum class Expectation : std::uint8_t { Shown, Hidden, Interactable, NotInteractable, Text };

/// One command of a script.
struct Command {
    Verb verb{Verb::Wait};
    int line{0};       ///< 1-based line in the script
    double seconds{0}; ///< wait
    std::string path;  ///< click, expect
    Expectation expectation{Expectation::Shown};
    std::string text; ///< expect ... text "..."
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

} // namespace kex::script
