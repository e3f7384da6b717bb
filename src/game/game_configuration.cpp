#include "game/game_configuration.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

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
    SetIntegerGameKeyValue(gameCashKey, saturatingAdd(GetIntegerGameKeyValue(gameCashKey), c));
}

void GameConfiguration::awake() {
    engine::dontDestroyOnLoad(gameObject());
    ProfileStore& store = ProfileStore::instance();
    if (store.readInt(ProfileKeys::kFirstRun) != 0) {
        return;
    }
    store.writeInt(ProfileKeys::kFirstRun, 1);
    SetIntegerGameKeyValue(characterKey + "0", 1);
    SetIntegerGameKeyValue(gameSelectedlevel, 0);
    AddCash(300);
}

} // namespace kex
