#include "platform/assert.hpp"

#include "platform/log.hpp"

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace engine::detail {

bool assertFailed(const char* condition, std::string_view message, const char* file, int line, bool abort) {
    const std::string text = "Assertion failed: " + std::string(message) + " (" +
                             (condition ? condition : "") + ") at " + (file ? file : "?") + ":" +
                             std::to_string(line);
    if (abort) {
        // The process ends here: the line must reach standard error even where the console copy is off.
        Log::setConsoleEnabled(true);
        Log::error(text);
        std::abort();
    }
    // Release: a site that fails every frame must not flood the log. Sites are told apart by file and
    // line; the file name is kept as text because one header's path may be several pointers.
    static std::mutex mutex;
    static std::set<std::pair<std::string, int>> reported;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        first = reported.emplace(file ? file : "?", line).second;
    }
    if (first) {
        Log::error(text);
    }
    return false;
}

} // namespace engine::detail
