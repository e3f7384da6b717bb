/*
 * Sends each log line to standard error while the console is enabled, and to every registered sink
 * whether it is or not. The level shortcuts end in write(), which reads the sinks and the console
 * flag from one shared LogState. LogCapture uses the same path: it registers a sink that stores
 * entries while it lives, and its queries scan that list.
 */
#include "platform/log.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct SinkSlot {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkSlot> sinks;
    int nextId{1};
    bool console{true};
};

// Built on first use, so logging from another file's static initialiser finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    const LogEntry entry{level, std::string(text)};
    if (s.console) {
        // A string_view need not end in a zero byte, so the length is passed explicitly.
        std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may remove itself while being called: iterate over a copy.
    const std::vector<SinkSlot> sinks = s.sinks;
    // A sink removed by an earlier one during this loop still gets this line.
    for (const SinkSlot& slot : sinks) {
        slot.sink(entry);
    }
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    const int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    auto& sinks = state().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkSlot& s) { return s.id == id; }),
                sinks.end());
}

void Log::setConsoleEnabled(bool enabled) {
    state().console = enabled;
}

LogCapture::LogCapture() {
    m_wasConsole = state().console;
    m_sinkId = Log::addSink([this](const LogEntry& e) { m_entries.push_back(e); });
}

LogCapture::~LogCapture() {
    // The sink's lambda holds a raw this, so it must go before m_entries is destroyed.
    Log::removeSink(m_sinkId);
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const LogEntry& e : m_entries) {
        out.push_back(e.text);
    }
    return out;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogEntry& e : m_entries) {
        if (e.level == level) {
            out.push_back(e.text);
        }
    }
    return out;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) { return e.text == text; }));
}

int LogCapture::countContaining(std::string_view part) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        // An empty part is found in every text and so counts all entries.
        return e.text.find(part) != std::string::npos;
    }));
}

} // namespace engine
