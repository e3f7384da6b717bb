#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What Application::openURL does with an accepted address.
enum class UrlOpenMode : std::uint8_t {
    Record = 0, ///< only note it (headless runs and tests; the default)
    Launch = 1, ///< hand it to the desktop's opener ("xdg-open") too; the window host sets this
};

namespace Application {
/// Opens an http or https address in the system's browser. Anything else (other schemes, no
/// scheme, spaces or control characters anywhere) is refused with a log line. The opener is
/// started with an argument vector, never through a shell; failing to start it is logged. Returns whether
/// it was accepted and, when launching, whether the opener started.
bool openURL(std::string_view url);
void setUrlOpenMode(UrlOpenMode mode);
[[nodiscard]] UrlOpenMode urlOpenMode();
/// Every accepted address since the last clear, oldest first.
[[nodiscard]] const std::vector<std::string>& openedURLs();
void clearOpenedURLs();
} // namespace Application

} // namespace engine
