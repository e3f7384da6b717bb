/*
 * Reads a comma-separated script of control settings and later replays it into a FlightControls as
 * time advances. The first line that is neither blank nor a comment fixes the columns; each later
 * one is checked against them and stored as a row holding only the channels it sets. Any error
 * drops all the rows and reports the line. Parsing refuses times that go back, and the replay
 * depends on that order, as it walks the rows with a single index that only moves forward.
 */
#include "flight/tools/timed_controls.hpp"

#include "platform/quoted_text.hpp"

#include <charconv>
#include <cmath>

namespace kex {

namespace {

// The result is a view into the caller's text. Dropping "\r" lets files with Windows line ends
// parse, as lines are cut at "\n" alone.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

/// The line's cells, at most maxCells of them; `more` tells whether the line holds more than that (the
/// rest is not split, so a huge row costs no more than its first cells).
std::vector<std::string_view> splitCells(std::string_view line, std::size_t maxCells, bool& more) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    more = false;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // Tested before adding, so exactly maxCells cells are not "more": with a limit of 3,
        // "a,b,c" returns at its last cell and "a,b,c,d" comes round once more. Empty cells are
        // kept, so "5,,1" gives three.
        if (cells.size() == maxCells) {
            more = true;
            return cells;
        }
        cells.push_back(trim(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) {
            return cells;
        }
        start = comma + 1;
    }
}

template <class T> bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) {
        return false;
    }
    // One sign at most: "+-1" is no number.
    if (text.front() == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    // from_chars takes no leading plus, hence the removal above. It stops quietly at the first
    // character it cannot use, so the end check refuses "1.5x", and the finite check refuses "inf"
    // and "nan", which it does accept.
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc{} && r.ptr == end && std::isfinite(out);
}

} // namespace

// A name's index is taken as the enum value, and parse goes the other way for its messages, so the
// table and the enum must keep the same order. Matching is exact, case included.
std::optional<FlightChannel> flightChannelFromName(std::string_view name) {
    for (std::size_t i = 0; i < kFlightChannelNames.size(); ++i) {
        if (kFlightChannelNames[i] == name) {
            return static_cast<FlightChannel>(i);
        }
    }
    return std::nullopt;
}

// The reference points into c and lives no longer than it. A channel without a case of its own
// ends up at the throttle.
float& controlOf(FlightControls& c, FlightChannel channel) {
    switch (channel) {
    case FlightChannel::elevator:
        return c.elevator;
    case FlightChannel::ailerons:
        return c.ailerons;
    case FlightChannel::rudder:
        return c.rudder;
    case FlightChannel::flaps:
        return c.flaps;
    case FlightChannel::gear:
        return c.gear;
    case FlightChannel::brakes:
        return c.brakes;
    case FlightChannel::pointer_x:
        return c.pointerX;
    case FlightChannel::pointer_y:
        return c.pointerY;
    case FlightChannel::button:
        return c.button;
    case FlightChannel::fire:
        return c.fire;
    default:
        return c.throttle;
    }
}

float controlMin(FlightChannel channel) {
    return channel == FlightChannel::throttle ? -1.0f : 0.0f;
}

float controlMax(FlightChannel channel) {
    return channel == FlightChannel::throttle ? 2.0f : 1.0f;
}

bool controlIsButton(FlightChannel channel) {
    return channel == FlightChannel::button || channel == FlightChannel::fire;
}

// These words repeat the limits of controlMin and controlMax for error messages, so they must
// change together.
std::string_view controlRangeText(FlightChannel channel) {
    if (controlIsButton(channel)) {
        return "0 or 1";
    }
    return channel == FlightChannel::throttle ? "from -1 to 2" : "from 0 to 1";
}

TimedControls::ParseResult TimedControls::parse(std::string_view text) {
    ParseResult result;
    std::vector<FlightChannel> columns;
    bool haveHeader = false;
    int lineNumber = 0;
    // Below any allowed time, so the first row cannot count as going back.
    double lastTime = -1.0;
    // Clearing the controls means a caller never gets the rows read before the error. The line
    // number is captured by reference and is the current one when this runs.
    const auto fail = [&](const std::string& message) {
        result.error = "line " + std::to_string(lineNumber) + ": " + message;
        result.controls = {};
        return result;
    };
    std::size_t start = 0;
    // Equality is allowed so that empty text still counts as one line; after the last line start
    // is set past the size to end the loop.
    while (start <= text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::string_view line = trim(
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start));
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        bool more = false;
        // A header names each channel at most once; a row has as many cells as its header.
        const std::vector<std::string_view> cells =
            splitCells(line, haveHeader ? columns.size() + 1 : kFlightChannelNames.size() + 1, more);
        if (!haveHeader && more) {
            return fail("the header names more columns than there are channels");
        }
        if (!haveHeader) {
            if (cells[0] != "time") {
                return fail("the header must start with \"time\"");
            }
            if (cells.size() < 2) {
                return fail("the header names no channel");
            }
            for (std::size_t i = 1; i < cells.size(); ++i) {
                const auto channel = flightChannelFromName(cells[i]);
                if (!channel) {
                    std::string known;
                    for (std::string_view name : kFlightChannelNames) {
                        known += (known.empty() ? "" : ", ") + std::string(name);
                    }
                    return fail("unknown channel " + engine::quotedText(cells[i]) + " (" + known + ")");
                }
                // With a channel in two columns, the right one would silently override the left in
                // each row.
                for (FlightChannel c : columns) {
                    if (c == *channel) {
                        return fail("channel " + engine::quotedText(cells[i]) + " named twice");
                    }
                }
                columns.push_back(*channel);
            }
            haveHeader = true;
            continue;
        }
        if (more) {
            return fail("expected " + std::to_string(columns.size() + 1) + " cells, found more");
        }
        // A short row is refused: a channel to be left alone needs an empty cell, not a missing
        // one.
        if (cells.size() != columns.size() + 1) {
            return fail("expected " + std::to_string(columns.size() + 1) + " cells, found " +
                        std::to_string(cells.size()));
        }
        Row row;
        if (!parseNumber(cells[0], row.seconds) || row.seconds < 0.0) {
            return fail("the time " + engine::quotedText(cells[0]) + " is not a number of seconds from 0");
        }
        // Equal times pass; such rows are applied in file order, so the later one wins.
        if (row.seconds < lastTime) {
            return fail("the time goes back");
        }
        lastTime = row.seconds;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string_view cell = cells[i + 1];
            // Nothing is stored for an empty cell, so the channel keeps its value when the row is
            // applied.
            if (cell.empty()) {
                continue;
            }
            float value = 0.0f;
            const FlightChannel channel = columns[i];
            // The limits are compared only once the cell has parsed. A button's 0.5 lies within
            // them, so the last test is what refuses it.
            const bool valid = parseNumber(cell, value) && value >= controlMin(channel) &&
                               value <= controlMax(channel) &&
                               (!controlIsButton(channel) || value == 0.0f || value == 1.0f);
            if (!valid) {
                const auto name = std::string(kFlightChannelNames[static_cast<std::size_t>(channel)]);
                const std::string_view range = controlRangeText(channel);
                return fail(name + " " + engine::quotedText(cell) + " is not " +
                            (controlIsButton(channel) ? "" : "a number ") + std::string(range));
            }
            row.values.emplace_back(channel, value);
        }
        result.controls.m_rows.push_back(std::move(row));
    }
    // By now the count stands at the last line, so it is set back to point at the top.
    if (!haveHeader) {
        lineNumber = 1;
        return fail("no header line (time,channel,...)");
    }
    return result;
}

// Applies each row once, in order. If a step jumps from 0.4 to 0.6 s over rows at 0.5 and 0.55,
// both run and the later wins where they share a channel. Between rows the controls are left
// untouched, and an earlier time changes nothing.
void TimedControls::applyDue(double seconds, FlightControls& controls) {
    while (m_next < m_rows.size() && m_rows[m_next].seconds <= seconds) {
        for (const auto& [channel, value] : m_rows[m_next].values) {
            controlOf(controls, channel) = value;
        }
        ++m_next;
    }
}

} // namespace kex
