// Random promotion lists through the reader, the slot arrangement, the choice of entry and the address
// checks, as the panel and `kexcity promo check` run them.

#include "ads/promotion_list.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Result<kex::PromotionList> list = kex::parsePromotionList(text);
    if (!list) {
        return 0;
    }
    std::vector<std::string> refusals;
    const auto slots = kex::arrangeSlots(list.value().entries, &refusals);
    if (const auto chosen = kex::chooseSlot(slots, "city.kex.game")) {
        const kex::MissionStats& shown = *slots.at(*chosen);
        if (kex::thumbnailIdProblem(shown.thumbnail_id).empty()) {
            const std::string address = kex::pictureAddress("https://files.example", shown.thumbnail_id);
            if (address.find("/../") != std::string::npos) {
                __builtin_trap(); // a checked id never climbs out of the file host's folder
            }
        }
        (void)kex::isWebAddress(shown.game_link);
    }
    return 0;
}
