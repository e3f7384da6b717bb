// Random geo-IP replies through the country reader of the consent check.

#include "ads/ads_manager.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kex::countryCodeOf(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
