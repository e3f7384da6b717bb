#include "ads/promotion_list.hpp"

#include "platform/json/json_reader.hpp"
#include "platform/json/json_value.hpp"

#include <algorithm>
#include <cctype>

namespace kex {

void MissionStats::fields(engine::FieldVisitor& visitor) {
    visitor.field("name", name);
    visitor.field("status", status);
    visitor.field("bundle_id", bundle_id);
    visitor.field("thumbnail_id", thumbnail_id);
    visitor.field("game_link", game_link);
    visitor.field("index", index);
}

engine::Result<PromotionList> parsePromotionList(std::string_view text) {
    if (text.size() > kPromotionListMaxBytes) {
        return engine::fail("the list is over " + std::to_string(kPromotionListMaxBytes) + " bytes");
    }
    engine::Result<engine::JsonValue> parsed = engine::JsonValue::parse(text);
    if (!parsed) {
        return engine::fail("the list is not JSON: " + parsed.error());
    }
    const engine::JsonValue& doc = parsed.value();
    if (!doc.isArray()) {
        return engine::fail("the list is not a JSON array");
    }
    if (doc.size() > kPromotionListMaxEntries) {
        return engine::fail("the list has " + std::to_string(doc.size()) + " entries, over " +
                            std::to_string(kPromotionListMaxEntries));
    }
    PromotionList list;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        MissionStats stats;
        const engine::JsonApplyResult applied = engine::applyJsonFields(doc.at(i), stats);
        if (!applied.ok()) {
            list.dropped.push_back("entry " + std::to_string(i) + " dropped: " + applied.error);
        } else if (!applied.wrongType.empty()) {
            list.dropped.push_back("entry " + std::to_string(i) + " dropped: " + applied.wrongType.front());
        } else {
            list.entries.push_back(std::move(stats));
        }
    }
    return list;
}

std::vector<std::optional<MissionStats>> arrangeSlots(const std::vector<MissionStats>& data,
                                                      std::vector<std::string>* refusals) {
    std::vector<std::optional<MissionStats>> slots(data.size());
    for (const MissionStats& stats : data) {
        if (stats.index < 0 || static_cast<std::size_t>(stats.index) >= data.size()) {
            if (refusals != nullptr) {
                refusals->push_back("\"" + stats.name + "\": index " + std::to_string(stats.index) +
                                    " out of range");
            }
            continue;
        }
        std::optional<MissionStats>& slot = slots[static_cast<std::size_t>(stats.index)];
        if (slot && refusals != nullptr) {
            refusals->push_back("\"" + slot->name + "\": index " + std::to_string(stats.index) +
                                " repeated, replaced by \"" + stats.name + "\"");
        }
        slot = stats;
    }
    return slots;
}

std::optional<std::size_t> chooseSlot(const std::vector<std::optional<MissionStats>>& slots,
                                      std::string_view appId) {
    if (slots.empty() || !slots[0]) {
        return std::nullopt;
    }
    if (slots[0]->bundle_id == appId) {
        if (slots.size() >= 2 && slots[1]) {
            return std::size_t{1};
        }
        return std::nullopt;
    }
    return std::size_t{0};
}

std::string thumbnailIdProblem(std::string_view id) {
    if (id.empty()) {
        return "the picture id is empty";
    }
    if (id.size() > kThumbnailIdMaxLength) {
        return "the picture id is over " + std::to_string(kThumbnailIdMaxLength) + " characters";
    }
    if (id == "." || id == "..") {
        return "the picture id is \"" + std::string(id) + "\"";
    }
    const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) != 0 || c == '-' || c == '_' || c == '.';
    });
    return plain ? std::string()
                 : "the picture id holds characters other than letters, digits, '-', '_', '.'";
}

bool isWebAddress(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) {
            return false;
        }
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
                return false;
            }
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string pictureAddress(std::string_view fileHost, std::string_view thumbnailId) {
    return std::string(fileHost) + "/s/" + std::string(thumbnailId) + "?dl=1";
}

} // namespace kex
