#pragma once

#include "game/base/profile_keys.hpp"
#include "platform/component.hpp"
#include "platform/object.hpp"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace kex {

class GameConfiguration;

/// The loot and weapon keys, stored under their plain names, and their first-run defaults. Sits on the
/// game configuration's object; a second copy of that object arriving with a later scene removes itself.
class GameConfigurationLoot : public engine::Behaviour {
    ENGINE_COMPONENT(GameConfigurationLoot)
  public:
    static inline const std::string radarKey{ProfileKeys::kRadar};
    static inline const std::string pistolKey{ProfileKeys::kPistol};
    static inline const std::string SMGKey{ProfileKeys::kSmg};
    static inline const std::string SniperKey{ProfileKeys::kSniper};
    static inline const std::string grenade{ProfileKeys::kGrenade};
    static inline const std::string selectedWeapon{ProfileKeys::kPlayerWeapon};
    static inline const std::string grenadeAmo{ProfileKeys::kGrenades};
    static inline const std::string pistolAmo{ProfileKeys::kPistolAmmo};
    static inline const std::string smgAmo{ProfileKeys::kSmgAmmo};
    static inline const std::string sniperAmo{ProfileKeys::kSniperAmmo};
    static inline const std::string selectedLastWeaponTypeKey{ProfileKeys::kWeaponType};
    static inline const std::string selectedLastPrimaryWeaponKey{ProfileKeys::kPrimaryWeapon};
    static inline const std::string selectedLastSecondaryWeaponKey{ProfileKeys::kSecondaryWeapon};
    static inline const std::string gameCashKey{ProfileKeys::kDollars};
    static inline const std::string selectedSecondaryWeapon{ProfileKeys::kPlayerSecondaryWeapon};
    static inline const std::string gameSoundKey{ProfileKeys::kSound};
    static inline const std::string gameMusicKey{ProfileKeys::kMusic};
    static inline const std::string selectedLevelKey{ProfileKeys::kSelectedLevel};
    static inline const std::string levelKey{ProfileKeys::kLevel};
    static inline const std::string sensitivityKey{ProfileKeys::kLootSensitivity};

    /// The game configuration that owns the loot configuration (the first one created).
    static inline engine::Ref<GameConfiguration> instance;

    [[nodiscard]] static int GetIntegerGameKeyValue(std::string_view keyname);
    static void SetIntegerGameKeyValue(std::string_view keyName, int value);
    [[nodiscard]] static float GetFloatGameKeyValue(std::string_view keyName);
    static void SetFloatGameKeyValue(std::string_view keyName, float value);
    /// "null" when absent or not a string.
    [[nodiscard]] static std::string GetStringGameKeyValue(std::string_view keyName);
    static void SetStringGameKeyValue(std::string_view keyName, std::string_view value);
    /// Adds value to the stored int, flooring the result at 0.
    static void SetVariableIntegerGameKeyValue(std::string_view keyName, int value);
    /// Shows or hides a scene object; nothing for none.
    static void ShowHideObject(engine::GameObject* object, bool show);
    /// Plays the "ButtonClick" object's audio source when the plain "sound" key reads 0 (sound on).
    static void PlayButtonSound();

    void awake() override;
    /// On a profile without the loot defaults, writes them and their marker in one batch.
    static void writeDefaults();

  private:
    static inline const std::string defaultValueKey{ProfileKeys::kLootDefault};
};

} // namespace kex
