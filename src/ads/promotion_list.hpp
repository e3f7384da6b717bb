#pragma once

#include "platform/registry.hpp"
#include "platform/result.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kex {

/// One app of the downloaded promotion list.
struct MissionStats {
    std::string name;
    std::string status; ///< not used
    std::string bundle_id;
    std::string thumbnail_id;
    std::string game_link;
    int index{0};

    void fields(engine::FieldVisitor& visitor);
};

/// Largest list text and entry count read.
inline constexpr std::size_t kPromotionListMaxBytes = std::size_t{64} << 10;
inline constexpr std::size_t kPromotionListMaxEntries = 256;
inline constexpr std::size_t kPromotionPictureMaxBytes = std::size_t{4} << 20;
inline constexpr std::size_t kThumbnailIdMaxLength = 256;

/// A parsed list: its entries and a line for each entry dropped (a member of the wrong type).
struct PromotionList {
    std::vector<MissionStats> entries;
    std::vector<std::string> dropped;
};

/// Reads the list text: a JSON array of at most 256 objects. Anything else is an error, and nothing is
/// shown; an entry with a wrong-typed member is dropped; missing members keep their defaults.
[[nodiscard]] engine::Result<PromotionList> parsePromotionList(std::string_view text);

/// The slots of ArrangeData: each entry at its index when 0 <= index < the count, later entries
/// overwriting earlier ones. `refusals` gets a line for each entry left out and each one overwritten.
[[nodiscard]] std::vector<std::optional<MissionStats>>
arrangeSlots(const std::vector<MissionStats>& data, std::vector<std::string>* refusals = nullptr);
/// The slot this app would show: slot 0 unless it names this app, then slot 1 when it holds an entry.
[[nodiscard]] std::optional<std::size_t> chooseSlot(const std::vector<std::optional<MissionStats>>& slots,
                                                    std::string_view appId);

/// Whether a picture's file id may be put into an address: 1 to 256 letters, digits, '-', '_' or '.',
/// and not "." or "..". Empty text when fine, else why not.
[[nodiscard]] std::string thumbnailIdProblem(std::string_view id);
/// Whether an address is http or https.
[[nodiscard]] bool isWebAddress(std::string_view url);
/// The picture's address on the file host: base + "/s/" + id + "?dl=1".
[[nodiscard]] std::string pictureAddress(std::string_view fileHost, std::string_view thumbnailId);

} // namespace kex
