/*
 * Small helpers shared by the screens: null-tolerant widget updates, two separate cash balances,
 * an index check and URL encoding. Game cash lives in the game configuration and store cash in the
 * profile; both are changed by reading, adding and writing back.
 */
#include "frontend/ui_helpers.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"
#include "game/game_configuration.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <array>

namespace kex::ui {

void show(engine::GameObject* go, bool visible) {
    if (go != nullptr) {
        go->setActive(visible);
    }
}

void show(engine::Component* component, bool visible) {
    if (component != nullptr) {
        // Switches the whole game object, so other components on it go with it.
        component->gameObject().setActive(visible);
    }
}

void setText(engine::Text* label, std::string text) {
    if (label != nullptr) {
        label->setText(std::move(text));
    }
}

int gameCash() {
    return GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey);
}

void addGameCash(int amount) {
    // The sum saturates instead of overflowing and is then floored at zero: 100 with an amount of
    // -250 stores 0.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameCashKey,
                                              std::max(0, saturatingAdd(gameCash(), amount)));
}

int storeCash() {
    return ProfileStore::instance().readInt(ProfileKeys::kTotalCash);
}

void addStoreCashDirect(int amount) {
    ProfileStore::instance().writeInt(ProfileKeys::kTotalCash,
                                      std::max(0, saturatingAdd(storeCash(), amount)));
}

bool checkIndex(std::string_view field, int index, std::size_t count) {
    // With a count of 3, indexes 0 to 2 pass; -1 and 3 are logged and give false, as does any
    // index when count is 0.
    if (index >= 0 && static_cast<std::size_t>(index) < count) {
        return true;
    }
    engine::Log::error(std::string(field) + " index " + std::to_string(index) + " is out of range (" +
                       std::to_string(count) + " entries)");
    return false;
}

std::string percentEncode(std::string_view value) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string out;
    for (const char c : value) {
        // Plain char may be signed; a negative value would break the shift and table lookup below.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                u == '-' || u == '_' || u == '.' || u == '~';
        if (unreserved) {
            out += c;
        } else {
            // Works byte by byte, high half first: a space becomes "%20" and a two-byte UTF-8
            // letter such as C3 A9 becomes "%C3%A9".
            out += '%';
            out += kHex[u >> 4u];
            out += kHex[u & 0xFu];
        }
    }
    return out;
}

} // namespace kex::ui
