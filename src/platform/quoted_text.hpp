#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Text that came from a file or a peer, made safe for a one-line message: in double quotes, with quotes,
/// backslashes and control characters escaped (\n, \t, \r, \xNN) and cut after maxBytes bytes of the
/// original (marked by "..." after the closing quote).
[[nodiscard]] std::string quotedText(std::string_view text, std::size_t maxBytes = 80);

/// The same without the quotes, for text already inside a message of its own.
[[nodiscard]] std::string escapedLine(std::string_view text, std::size_t maxBytes = 200);

} // namespace engine
