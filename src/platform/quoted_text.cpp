/*
 * Rewrites text so that it stays on one line, turning line breaks, tabs, backslashes and other
 * ASCII control bytes into visible escapes. Both public functions cut the input first and then
 * share one escaper, so the limit counts source bytes and the result can be longer.
 */
#include "platform/quoted_text.hpp"

namespace engine {

namespace {

void appendEscaped(std::string& out, std::string_view text, bool quoteMarks) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20;
        // as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += quoteMarks ? "\\\"" : "\"";
            break;
        default:
            if (u < 0x20 || u == 0x7f) {
                // High digit first: byte 0x1b becomes \x1b.
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
}

} // namespace

std::string quotedText(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    appendEscaped(out, text.substr(0, maxBytes), true);
    out += '"';
    if (text.size() > maxBytes) {
        out += "...";
    }
    return out;
}

std::string escapedLine(std::string_view text, std::size_t maxBytes) {
    std::string out;
    appendEscaped(out, text.substr(0, maxBytes), false);
    if (text.size() > maxBytes) {
        out += "...";
    }
    return out;
}

} // namespace engine
