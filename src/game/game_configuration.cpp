/*
 * Keeps the game's own settings in the shared profile store under prefixed names, so they cannot
 * collide with entries stored under the bare name. Typed reads and writes all build their key
 * through one helper and hold no state of their own. On waking, the component makes its object
 * persistent and then seeds a new profile.
 */
#include "game/game_configuration.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

#include <array>
#include <cstdint>

namespace kex {

std::string GameConfiguration::prefixed(std::string_view key) {
    std::string out = gameName;
    out += '_';
    out += key;
    return out;
}

int GameConfiguration::GetIntegerGameKeyValue(std::string_view key) {
    return ProfileStore::instance().readInt(prefixed(key), 0);
}

int GameConfiguration::GetIntegerPrefsValue(std::string_view key) {
    return GetIntegerGameKeyValue(key);
}

void GameConfiguration::SetIntegerGameKeyValue(std::string_view key, int value) {
    ProfileStore::instance().writeInt(prefixed(key), value);
}

void GameConfiguration::SetIntegerPrefsValue(std::string_view key, int value) {
    SetIntegerGameKeyValue(key, value);
}

std::string GameConfiguration::GetStringPrefsValue(std::string_view key) {
    return ProfileStore::instance().readString(prefixed(key), "null");
}

void GameConfiguration::SetStringPrefsValue(std::string_view key, std::string_view value) {
    ProfileStore::instance().writeString(prefixed(key), value);
}

void GameConfiguration::AddCash(int c) {
    // A read followed by a write, with the sum held at the int limits: 250 stored and c = -300
    // leaves -50.
    SetIntegerGameKeyValue(gameCashKey, saturatingAdd(GetIntegerGameKeyValue(gameCashKey), c));
}

void GameConfiguration::awake() {
    engine::dontDestroyOnLoad(gameObject());
    writeFirstRun();
}

void GameConfiguration::writeFirstRun() {
    ProfileStore& store = ProfileStore::instance();
    // The marker is read under its plain name, unlike the keys it guards, and must be written the
    // same way below. Cash is added to what is stored, so an earlier 50 becomes 350.
    if (store.readInt(ProfileKeys::kFirstRun) != 0) {
        return;
    }
    // The marker and the starter keys it stands for land together or not at all: a run killed halfway
    // must not leave a marker without the keys, or the first run would never be done again.
    const std::array<ProfileEntry, 4> firstRun{{
        {std::string(ProfileKeys::kFirstRun), std::int32_t{1}},
        {prefixed(characterKey + "0"), std::int32_t{1}},
        {prefixed(gameSelectedlevel), std::int32_t{0}},
        {prefixed(gameCashKey), saturatingAdd(GetIntegerGameKeyValue(gameCashKey), 300)},
    }};
    store.writeBatch(firstRun);
}

} // namespace kex
