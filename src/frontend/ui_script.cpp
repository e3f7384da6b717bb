/*
 * Turns script text into a list of commands, and turns commands back into words for messages.
 * parse cuts the text into lines, splitWords cuts a line into words, and readCommand fills one
 * Command from them, handing conditions to readCondition. A quoted word keeps a leading quote mark
 * on its way through, so code that accepts quoted text has to strip the mark before storing it.
 * The readers return an error string that is empty on success, and parse stops at the first error.
 * The kConditions table serves both reading and printing.
 */
#include "frontend/ui_script.hpp"

#include "platform/quoted_text.hpp"

#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

namespace kex::script {

// Scans the line once, left to right. On failure the words found before the open quote stay in
// words, so a caller has to go by the return value; why is written only in that case.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A hash starts a comment only where a word could start: "click A # note" gives two words,
        // while "A#1" stays one word.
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
                // The backslash is dropped and the next character is taken as it is, so an escaped
                // quote does not close the word. A backslash that ends the line has nothing to
                // escape; it is kept, and the word then counts as unterminated.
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
            // No separator is needed after the closing quote: "a"b gives a quoted word and then a
            // bare one.
            continue;
        }
        // A bare word never begins with a quote, since that case was taken above; a quote further
        // in, as in A"b, is an ordinary character. The mark test in bare and quoted rests on this.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

namespace {

// splitWords makes no empty words, as even an empty quoted text is stored as the lone mark. The
// empty test keeps front() valid for any other input.
bool bare(const std::string& w) {
    return !w.empty() && w.front() != '"';
}

bool quoted(const std::string& w) {
    return !w.empty() && w.front() == '"';
}

// Reads a number from 0 to 1000000; distances and speeds use it too, not just times. out may
// already hold a rejected value when this returns false, so callers must drop the command on
// failure.
bool parseSeconds(const std::string& w, double& out) {
    if (!bare(w)) {
        return false;
    }
    const char* end = w.data() + w.size();
    const auto [p, ec] = std::from_chars(w.data(), end, out);
    // The whole word has to be consumed, so "5s" fails. from_chars also accepts "inf" and "nan",
    // which is why the finite test is needed.
    return ec == std::errc{} && p == end && std::isfinite(out) && out >= 0.0 && out <= 1.0e6;
}

/// Any finite number of a sane size, signed.
bool parseNumber(const std::string& w, double& out) {
    if (!bare(w)) {
        return false;
    }
    const char* end = w.data() + w.size();
    const auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc{} && p == end && std::isfinite(out) && std::fabs(out) <= 1.0e9;
}

// Compares whole words, so the order of "<" and "<=" in the table does not matter. A quoted
// operator fails because of its mark, and out is left alone when nothing matches.
bool parseCompare(const std::string& w, Compare& out) {
    static constexpr std::pair<std::string_view, Compare> kOps[] = {
        {"<", Compare::Less},      {"<=", Compare::LessOrEqual},    {"==", Compare::Equal},
        {"!=", Compare::NotEqual}, {">=", Compare::GreaterOrEqual}, {">", Compare::Greater},
    };
    for (const auto& [text, op] : kOps) {
        if (w == text) {
            out = op;
            return true;
        }
    }
    return false;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

struct ConditionWord {
    std::string_view word;
    Expectation kind;
};

// One row for each Expectation value. A new kind needs a row here to be readable and printable,
// and a case in both readCondition and conditionText.
constexpr ConditionWord kConditions[] = {
    {"shown", Expectation::Shown},
    {"hidden", Expectation::Hidden},
    {"interactable", Expectation::Interactable},
    {"not-interactable", Expectation::NotInteractable},
    {"text", Expectation::Text},
    {"logged", Expectation::Logged},
    {"completed", Expectation::Completed},
    {"failed", Expectation::Failed},
    {"cash", Expectation::Cash},
    {"near", Expectation::Near},
    {"height", Expectation::Height},
    {"driving", Expectation::Driving},
    {"on-foot", Expectation::OnFoot},
    {"visible", Expectation::Visible},
    {"speed", Expectation::Speed},
};

// The result points into the static table, so it stays valid for the whole run. Null means the
// word names no condition, which readCommand uses to tell the two forms of expect apart.
const ConditionWord* conditionWord(const std::string& w) {
    for (const ConditionWord& c : kConditions) {
        if (w == c.word) {
            return &c;
        }
    }
    return nullptr;
}

/// Reads the condition in w[from, to) into c; returns the error, empty when it reads.
std::string readCondition(const std::vector<std::string>& w, std::size_t from, std::size_t to, Command& c) {
    // Guards the read of w[from]. Both "until" alone and "until within 5" arrive here with from
    // and to equal to 1.
    if (from >= to) {
        return "a condition is missing";
    }
    const ConditionWord* word = conditionWord(w[from]);
    if (word == nullptr) {
        return "unknown condition " + w[from];
    }
    c.expectation = word->kind;
    // The count includes the condition word itself, so "near A/B 3" has n equal to 3. In the cases
    // below the count is tested first, which keeps the later indexes inside the range.
    const std::size_t n = to - from;
    const std::string& name = w[from];
    switch (word->kind) {
    case Expectation::Shown:
    case Expectation::Hidden:
    case Expectation::Interactable:
    case Expectation::NotInteractable:
    case Expectation::Visible:
        if (n != 2 || !bare(w[from + 1])) {
            return name + " takes one path";
        }
        c.path = w[from + 1];
        return {};
    case Expectation::Text:
        if (n != 3 || !bare(w[from + 1]) || !quoted(w[from + 2])) {
            return "text takes a path and one quoted text";
        }
        c.path = w[from + 1];
        // Drops the quote mark. An empty quoted text is the mark alone, and substr(1) then gives
        // an empty string.
        c.text = w[from + 2].substr(1);
        return {};
    case Expectation::Logged:
        if (n != 2 || !quoted(w[from + 1])) {
            return "logged takes one quoted text";
        }
        c.text = w[from + 1].substr(1);
        return {};
    case Expectation::Completed:
    case Expectation::Failed:
    case Expectation::Driving:
    case Expectation::OnFoot:
        if (n != 1) {
            return name + " takes nothing";
        }
        return {};
    case Expectation::Cash:
        if (n != 3 || !parseCompare(w[from + 1], c.compare) || !parseNumber(w[from + 2], c.number)) {
            return "cash takes an operator (< <= == != >= >) and a number";
        }
        return {};
    case Expectation::Speed:
        if (n != 3 || !parseCompare(w[from + 1], c.compare) || !parseSeconds(w[from + 2], c.number)) {
            return "speed takes an operator (< <= == != >= >) and a speed in m/s, 0 or more";
        }
        return {};
    case Expectation::Near:
        // The distance goes through parseSeconds for its range, so it has to lie between 0 and
        // 1000000.
        if (n != 3 || !bare(w[from + 1]) || !parseSeconds(w[from + 2], c.number)) {
            return "near takes a path and a distance in m, 0 or more";
        }
        c.path = w[from + 1];
        return {};
    case Expectation::Height:
        if (n != 4 || !bare(w[from + 1]) || !parseCompare(w[from + 2], c.compare) ||
            !parseNumber(w[from + 3], c.number)) {
            return "height takes a path, an operator (< <= == != >= >) and a height in m";
        }
        c.path = w[from + 1];
        return {};
    }
    // Each listed kind returns inside the switch, so this is reached only by a value outside the
    // enum.
    return "unknown condition " + name;
}

/// Reads an optional trailing "within S" of w[from, end); to becomes where what precedes it ends.
bool readWithin(const std::vector<std::string>& w, std::size_t from, std::size_t& to, Command& c) {
    to = w.size();
    // At least two words must follow from. For walk-to, where from is 2, "walk-to within 5" is
    // therefore read as a path named "within" with a radius of 5.
    if (w.size() >= from + 2 && w[w.size() - 2] == "within") {
        to = w.size() - 2;
        return parseSeconds(w.back(), c.within);
    }
    return true;
}

/// Reads one line's words into c; returns the error, empty when it reads.
std::string readCommand(const std::vector<std::string>& w, Command& c) {
    const std::string& verb = w[0];
    if (verb == "wait") {
        c.verb = Verb::Wait;
        if (w.size() != 2 || !parseSeconds(w[1], c.seconds)) {
            return "wait takes seconds, 0 to 1000000";
        }
    } else if (verb == "click") {
        c.verb = Verb::Click;
        // The size tests come first so that w[1] and w[2] exist when they are read. Without the
        // third word c.seconds keeps its default 0, so "click A" and "click A 0" give the same
        // command.
        if (w.size() < 2 || w.size() > 3 || !bare(w[1]) ||
            (w.size() == 3 && !parseSeconds(w[2], c.seconds))) {
            return "click takes one path and, optionally, the seconds to hold it";
        }
        c.path = w[1];
    } else if (verb == "dump") {
        c.verb = Verb::Dump;
        if (w.size() != 1) {
            return "dump takes nothing";
        }
    } else if (verb == "expect") {
        c.verb = Verb::Expect;
        // The condition form wins when the first word is a condition name: "expect shown hidden"
        // tests that the object at path "hidden" is shown. Such a path cannot be used in the older
        // form.
        if (w.size() >= 2 && conditionWord(w[1]) != nullptr) {
            return readCondition(w, 1, w.size(), c);
        }
        // The menu tool's older form: the path first, then its state.
        if (w.size() < 3 || !bare(w[1])) {
            return "expect takes a path and a state";
        }
        const std::string& state = w[2];
        // Text is the one state with a fourth word, so it is taken before the check for exactly
        // three words.
        if (state == "text" && w.size() == 4 && quoted(w[3])) {
            c.path = w[1];
            c.expectation = Expectation::Text;
            c.text = w[3].substr(1);
            return {};
        }
        if (w.size() != 3) {
            return "expect PATH text takes one quoted text; other states no more";
        }
        const ConditionWord* word = conditionWord(state);
        // The older form knows just these four states besides text; "expect A visible" is refused,
        // while "expect visible A" reads.
        if (word == nullptr ||
            (word->kind != Expectation::Shown && word->kind != Expectation::Hidden &&
             word->kind != Expectation::Interactable && word->kind != Expectation::NotInteractable)) {
            return "unknown state " + state;
        }
        c.path = w[1];
        c.expectation = word->kind;
    } else if (verb == "until") {
        c.verb = Verb::Until;
        std::size_t to = 0;
        // The trailing clause is cut off first, because readCondition counts its words exactly. In
        // "until cash >= 10 within 30" it leaves to at 4, so the condition sees three words.
        if (!readWithin(w, 1, to, c)) {
            return "within takes seconds, 0 to 1000000";
        }
        return readCondition(w, 1, to, c);
    } else if (verb == "press") {
        c.verb = Verb::Press;
        if (w.size() < 2 || w.size() > 3 || !bare(w[1]) ||
            (w.size() == 3 && !parseSeconds(w[2], c.seconds))) {
            return "press takes a key and, optionally, the seconds to hold it";
        }
        c.key = engine::keyCodeFromName(w[1]);
        if (c.key == engine::KeyCode::None) {
            return "unknown key " + w[1];
        }
    } else if (verb == "key") {
        c.verb = Verb::Key;
        if (w.size() != 3 || !bare(w[1]) || (w[2] != "down" && w[2] != "up")) {
            return "key takes a key and down or up";
        }
        c.key = engine::keyCodeFromName(w[1]);
        if (c.key == engine::KeyCode::None) {
            return "unknown key " + w[1];
        }
        c.down = w[2] == "down";
    } else if (verb == "axis") {
        c.verb = Verb::Axis;
        if (w.size() != 3 || w[1].empty() || !parseNumber(w[2], c.number) || std::fabs(c.number) > 1.0) {
            return "axis takes a name and a value, -1 to 1";
        }
        // An axis name may be quoted, which allows spaces in it. A quoted empty name is just the
        // mark, becomes empty here and is refused below.
        c.name = w[1].front() == '"' ? w[1].substr(1) : w[1];
        if (c.name.empty()) {
            return "axis takes a name and a value, -1 to 1";
        }
    } else if (verb == "drag") {
        c.verb = Verb::Drag;
        // The two offsets are signed and the duration is not, hence the two different number
        // readers.
        if (w.size() != 5 || !bare(w[1]) || !parseNumber(w[2], c.dx) || !parseNumber(w[3], c.dy) ||
            !parseSeconds(w[4], c.seconds)) {
            return "drag takes a path, the pixels across and up, and seconds";
        }
        c.path = w[1];
    } else if (verb == "walk-to" || verb == "drive-to") {
        const bool walk = verb == "walk-to";
        c.verb = walk ? Verb::WalkTo : Verb::DriveTo;
        // The default radius has to be set before the parse below, which overwrites it only when a
        // third word is given.
        c.radius = walk ? 1.0 : 4.0;
        std::size_t to = 0;
        const bool within = readWithin(w, 2, to, c);
        // Here to counts the words before the within clause. "walk-to A 2 within 30" has five
        // words and gives to 3, radius 2 and within 30; "walk-to A" gives to 2 and keeps both
        // defaults. The test for to below 2 must stay ahead of the read of w[1].
        if (!within || to < 2 || to > 3 || !bare(w[1]) || (to == 3 && !parseSeconds(w[2], c.radius))) {
            return verb + " takes a path, optionally a distance in m, and optionally within seconds";
        }
        c.path = w[1];
    } else if (verb == "aim") {
        c.verb = Verb::Aim;
        if (w.size() != 2 || !bare(w[1])) {
            return "aim takes one path";
        }
        c.path = w[1];
    } else if (verb == "fire") {
        c.verb = Verb::Fire;
        if (w.size() > 2 || (w.size() == 2 && !parseSeconds(w[1], c.seconds))) {
            return "fire takes, optionally, the seconds to hold it";
        }
    } else if (verb == "attack") {
        c.verb = Verb::Attack;
        if (w.size() != 1) {
            return "attack takes nothing";
        }
    } else {
        return "unknown command " + verb;
    }
    return {};
}

} // namespace

// On an error the commands read before it stay in the result, so callers must test error before
// using commands.
Parsed parse(std::string_view text) {
    Parsed parsed;
    int lineNo = 0;
    std::size_t start = 0;
    // The bound is inclusive so that the text after the last newline is read too, even when it is
    // empty. Without a further newline start moves to size + 1, which ends the loop; for "dump\n"
    // that means two passes, the second over an empty line.
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view line =
            text.substr(start, nl == std::string_view::npos ? text.size() - start : nl - start);
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the script.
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
        // A fresh Command for each line keeps values from leaking from one line into the next.
        Command c;
        c.line = lineNo;
        if (const std::string error = readCommand(w, c); !error.empty()) {
            parsed.error = lineError(lineNo, error);
            return parsed;
        }
        parsed.commands.push_back(std::move(c));
    }
    return parsed;
}

std::string_view verbName(Verb verb) {
    switch (verb) {
    case Verb::Wait:
        return "wait";
    case Verb::Click:
        return "click";
    case Verb::Expect:
        return "expect";
    case Verb::Dump:
        return "dump";
    case Verb::Until:
        return "until";
    case Verb::Press:
        return "press";
    case Verb::Key:
        return "key";
    case Verb::Axis:
        return "axis";
    case Verb::Drag:
        return "drag";
    case Verb::WalkTo:
        return "walk-to";
    case Verb::Aim:
        return "aim";
    case Verb::Fire:
        return "fire";
    case Verb::Attack:
        return "attack";
    case Verb::DriveTo:
        return "drive-to";
    }
    // Reached only by a value outside the enum; a new verb needs its own case above.
    return "?";
}

std::string_view compareText(Compare op) {
    switch (op) {
    case Compare::Less:
        return "<";
    case Compare::LessOrEqual:
        return "<=";
    case Compare::Equal:
        return "==";
    case Compare::NotEqual:
        return "!=";
    case Compare::GreaterOrEqual:
        return ">=";
    case Compare::Greater:
        return ">";
    }
    return "?";
}

// Equality is exact, with no tolerance, so a measured value rarely meets "==". If either side is
// NaN, only "!=" holds.
bool compare(double a, Compare op, double b) {
    switch (op) {
    case Compare::Less:
        return a < b;
    case Compare::LessOrEqual:
        return a <= b;
    case Compare::Equal:
        return a == b;
    case Compare::NotEqual:
        return a != b;
    case Compare::GreaterOrEqual:
        return a >= b;
    case Compare::Greater:
        return a > b;
    }
    return false;
}

std::string conditionText(const Command& c) {
    std::ostringstream out;
    // The default of six digits would print 1234567 as 1.23457e+06. Ten digits are enough to show
    // whole numbers up to the reader's limit of 1000000000 in full.
    out.precision(10);
    for (const ConditionWord& w : kConditions) {
        if (w.kind == c.expectation) {
            out << w.word;
            break;
        }
    }
    // The order of the parts follows what readCondition accepts, so the two switches have to
    // change together.
    switch (c.expectation) {
    case Expectation::Shown:
    case Expectation::Hidden:
    case Expectation::Interactable:
    case Expectation::NotInteractable:
    case Expectation::Visible:
        out << " " << c.path;
        break;
    case Expectation::Text:
        out << " " << c.path << " " << engine::quotedText(c.text);
        break;
    case Expectation::Logged:
        out << " " << engine::quotedText(c.text);
        break;
    case Expectation::Cash:
    case Expectation::Speed:
        out << " " << compareText(c.compare) << " " << c.number;
        break;
    case Expectation::Near:
        out << " " << c.path << " " << c.number;
        break;
    case Expectation::Height:
        out << " " << c.path << " " << compareText(c.compare) << " " << c.number;
        break;
    case Expectation::Completed:
    case Expectation::Failed:
    case Expectation::Driving:
    case Expectation::OnFoot:
        break;
    }
    return out.str();
}

} // namespace kex::script
