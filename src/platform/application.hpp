#pragma once

#include <string>

namespace engine {

/// The application's identity and lifetime requests.
namespace Application {
/// Reverse-domain identifier of the application (store pages are derived from it).
[[nodiscard]] const std::string& identifier();
void setIdentifier(std::string id);
/// Name shown to the player.
[[nodiscard]] const std::string& productName();
void setProductName(std::string name);
[[nodiscard]] const std::string& version();
/// Asks the host to end the game after the current frame.
void quit();
} // namespace Application

} // namespace engine
