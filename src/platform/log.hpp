#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log line.
enum class LogLevel : unsigned char { Info, Warning, Error };

/// One line as it was logged.
struct LogEntry {
    LogLevel level{LogLevel::Info};
    std::string text;
};

/// The engine's log. Lines go to every sink; with no sink installed they go to standard error.
/// Callers pass the exact texts the game shows; nothing is added to them.
class Log {
  public:
    using Sink = std::function<void(const LogEntry&)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    /// Installs a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    /// When false, the default standard-error output is silenced (sinks still receive lines).
    static void setConsoleEnabled(bool enabled);
};

/// Collects every line logged while it lives; for tests and tools.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogEntry>& entries() const { return m_entries; }
    /// Texts only, in order.
    [[nodiscard]] std::vector<std::string> texts() const;
    /// Texts of one level, in order.
    [[nodiscard]] std::vector<std::string> texts(LogLevel level) const;
    /// Number of lines exactly equal to text.
    [[nodiscard]] int count(std::string_view text) const;
    /// Number of lines containing part.
    [[nodiscard]] int countContaining(std::string_view part) const;
    void clear() { m_entries.clear(); }

  private:
    std::vector<LogEntry> m_entries;
    int m_sinkId{0};
    bool m_wasConsole{true};
};

[[nodiscard]] const char* toString(LogLevel level);

} // namespace engine
