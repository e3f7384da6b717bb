#pragma once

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
    static inline const std::string radarKey = "radar";
    static inline const std::string pistolKey = "pistol";
    static inline const std::string SMGKey = "smg";
    static inline const std::string SniperKey = "sniper";
    static inline const std::string grenade = "grenade";
    static inline const std::string selectedWeapon = "playerWeapon";
    static inline const std::string grenadeAmo = "Grenades";
    static inline const std::string pistolAmo = "pistolAmo";
    static inline const std::string smgAmo = "smgAmo";
    static inline const std::string sniperAmo = "sniperAmo";
    static inline const std::string selectedLastWeaponTypeKey = "weaponType";
    static inline const std::string selectedLastPrimaryWeaponKey = "primaryWeapon";
    static inline const std::string selectedLastSecondaryWeaponKey = "secondaryWeapon";
    static inline const std::string gameCashKey = "Dollars";
    static inline const std::string selectedSecondaryWeapon = "playerSecondaryWeapon";
    static inline const std::string gameSoundKey = "sound";
    static inline const std::string gameMusicKey = "music";
    static inline const std::string selectedLevelKey = "selectedLevel";
    static inline const std::string levelKey = "level";
    static inline const std::string sensitivityKey = "sensitivity";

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

  private:
    static inline const std::string defaultValueKey = "default";
};

} // namespace kex
