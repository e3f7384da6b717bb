#include "frontend/ui_script.hpp"

#include <charconv>
#include <cmath>

namespace kex::script {

bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') {
            break;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else {
                    word += c;
                }
            }
            if (!closed) {
                why = "unterminated quote";
                return false;
            }
            // A quoted word is marked so "text" can tell it from a bare word.
            words.push_back("\"" + word);
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

namespace {

bool bare(const std::string& w) {
    return !w.empty() && w.front() != '"';
}

bool parseSeconds(const std::string& w, double& out) {
    if (!bare(w)) {
        return false;
    }
    const char* end = w.data() + w.size();
    const auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc{} && p == end && std::isfinite(out) && out >= 0.0 && out <= 1.0e6;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

Parsed parse(std::string_view text) {
    Parsed parsed;
    int lineNo = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view line =
            text.substr(start, nl == std::string_view::npos ? text.size() - start : nl - start);
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::vector<std::string> w;
        std::string why;
        if (!splitWords(line, w, why)) {
            parsed.error = lineError(lineNo, why);
            return parsed;
        }
        if (w.empty()) {
            continue;
        }
        Command c;
        c.line = lineNo;
        const std::string& verb = w[0];
        if (verb == "wait") {
            c.verb = Verb::Wait;
            if (w.size() != 2 || !parseSeconds(w[1], c.seconds)) {
                parsed.error = lineError(lineNo, "wait takes seconds, 0 to 1000000");
                return parsed;
            }
        } else if (verb == "click") {
            c.verb = Verb::Click;
            if (w.size() != 2 || !bare(w[1])) {
                parsed.error = lineError(lineNo, "click takes one path");
                return parsed;
            }
            c.path = w[1];
        } else if (verb == "dump") {
            c.verb = Verb::Dump;
            if (w.size() != 1) {
                parsed.error = lineError(lineNo, "dump takes nothing");
                return parsed;
            }
        } else if (verb == "expect") {
            c.verb = Verb::Expect;
            if (w.size() < 3 || !bare(w[1])) {
                parsed.error = lineError(lineNo, "expect takes a path and a state");
                return parsed;
            }
            c.path = w[1];
            const std::string& state = w[2];
            if (state == "text" && w.size() == 4 && !bare(w[3])) {
                c.expectation = Expectation::Text;
                c.text = w[3].substr(1);
            } else if (w.size() != 3) {
                parsed.error =
                    lineError(lineNo, "expect PATH text takes one quoted text; other states no more");
                return parsed;
            } else if (state == "shown") {
                c.expectation = Expectation::Shown;
            } else if (state == "hidden") {
                c.expectation = Expectation::Hidden;
            } else if (state == "interactable") {
                c.expectation = Expectation::Interactable;
            } else if (state == "not-interactable") {
                c.expectation = Expectation::NotInteractable;
            } else {
                parsed.error = lineError(lineNo, "unknown state " + state);
                return parsed;
            }
        } else {
            parsed.error = lineError(lineNo, "unknown command " + verb);
            return parsed;
        }
        parsed.commands.push_back(std::move(c));
    }
    return parsed;
}

} // namespace kex::script
