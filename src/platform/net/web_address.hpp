#pragma once

#include <string>
#include <string_view>

namespace engine {

/// An address checked for fetching or opening: only http and https, no spaces or control
/// characters, a host present.
struct WebAddress {
    std::string url;   ///< the address to use (https:// added when it had no scheme and that was allowed)
    std::string error; ///< why it is refused; empty when accepted
    [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Checks url. With assumeHttps an address without a scheme ("example.org/x", "host:8080/x") is
/// taken as https; without it, such an address is refused.
[[nodiscard]] WebAddress checkWebAddress(std::string_view url, bool assumeHttps);

} // namespace engine
