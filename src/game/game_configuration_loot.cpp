/*
 * Gives loot and weapon data direct access to the profile store under unprefixed keys, and seeds
 * their defaults. Waking first settles which copy of the configuration object stays, then writes
 * the defaults, so both steps run even for a copy that is being removed. The static helpers can be
 * called without an instance.
 */
#include "game/game_configuration_loot.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"
#include "game/game_configuration.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace kex {

int GameConfigurationLoot::GetIntegerGameKeyValue(std::string_view keyname) {
    return ProfileStore::instance().readInt(keyname, 0);
}

void GameConfigurationLoot::SetIntegerGameKeyValue(std::string_view keyName, int value) {
    ProfileStore::instance().writeInt(keyName, value);
}

float GameConfigurationLoot::GetFloatGameKeyValue(std::string_view keyName) {
    return ProfileStore::instance().readFloat(keyName, 0.0f);
}

void GameConfigurationLoot::SetFloatGameKeyValue(std::string_view keyName, float value) {
    ProfileStore::instance().writeFloat(keyName, value);
}

std::string GameConfigurationLoot::GetStringGameKeyValue(std::string_view keyName) {
    return ProfileStore::instance().readString(keyName, "null");
}

void GameConfigurationLoot::SetStringGameKeyValue(std::string_view keyName, std::string_view value) {
    ProfileStore::instance().writeString(keyName, value);
}

// The sum is stored first and then read back for the floor: 5 with -8 stores -3, then 0, while 5
// with 4 stays at 9.
void GameConfigurationLoot::SetVariableIntegerGameKeyValue(std::string_view keyName, int value) {
    ProfileStore& store = ProfileStore::instance();
    store.writeInt(keyName, saturatingAdd(store.readInt(keyName, 0), value));
    if (store.readInt(keyName, 0) <= 0) {
        store.writeInt(keyName, 0);
    }
}

void GameConfigurationLoot::ShowHideObject(engine::GameObject* object, bool show) {
    if (object != nullptr) {
        object->setActive(show);
    }
}

void GameConfigurationLoot::PlayButtonSound() {
    // This is the plain key; GameConfiguration keeps its sound setting under the prefixed form, a
    // separate entry. An absent key reads 0, so a new profile plays the click.
    if (ProfileStore::instance().readInt(gameSoundKey, 0) != 0) {
        return;
    }
    if (engine::GameObject* click = engine::GameObject::find("ButtonClick")) {
        if (auto* source = click->getComponent<engine::AudioSource>()) {
            source->play();
        }
    }
}

void GameConfigurationLoot::awake() {
    auto* own = getComponent<GameConfiguration>();
    // When the registered instance is this object's own configuration, neither branch runs and
    // nothing changes.
    if (instance && instance.get() != own) {
        // A later scene brought its own copy: the first one stays. The defaults below still run.
        engine::Object::destroy(gameObject());
    } else if (!instance) {
        instance = own;
        engine::dontDestroyOnLoad(gameObject());
    }
    ProfileStore& store = ProfileStore::instance();
    store.writeString(ProfileKeys::kIsManualShoot, "YES");
    writeDefaults();
    // Written on each awake, outside the marker check, so a stored level choice goes back to 1
    // whenever this object wakes.
    store.writeInt(selectedLevelKey, 1);
}

void GameConfigurationLoot::writeDefaults() {
    ProfileStore& store = ProfileStore::instance();
    // Cash is set to 300 here and not added, so the marker is what protects a balance already
    // earned.
    if (store.readInt(defaultValueKey, 0) == 0) {
        // The marker and the defaults it stands for land together or not at all: a run killed halfway
        // must not leave a marker without its defaults.
        const std::array<ProfileEntry, 7> defaults{{
            {defaultValueKey, std::int32_t{1}},
            {selectedWeapon, std::int32_t{0}},
            {grenadeAmo, std::int32_t{5}},
            {gameMusicKey, std::int32_t{0}},
            {gameSoundKey, std::int32_t{0}},
            {gameCashKey, std::int32_t{300}},
            {selectedLastWeaponTypeKey, std::string("SideArms")},
        }};
        store.writeBatch(defaults);
    }
}

} // namespace kex
