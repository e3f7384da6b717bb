#pragma once

#include <string_view>

/// Every key the game keeps in its profile, named once. Prefixed names are stored as
/// `kGameName` + "_" + name through `GameConfiguration`; the others are stored as they stand. A key
/// built from a name and a number ("character" + index) takes the number in decimal without sign.
namespace kex::ProfileKeys {

// Stored with the game's prefix.
inline constexpr std::string_view kGameName = "kex";
inline constexpr std::string_view kLevelSelected = "levelSlctd";
inline constexpr std::string_view kModeSelected = "modeSlctd";
inline constexpr std::string_view kCarPrefix = "carKey";          ///< + car id: 1 = bought
inline constexpr std::string_view kCharacterPrefix = "character"; ///< + index: 1 = owned
inline constexpr std::string_view kCharacterSelected = "charSelected";
inline constexpr std::string_view kCash = "cash";           ///< game cash
inline constexpr std::string_view kSensitivity = "sens";    ///< named, never used as a key
inline constexpr std::string_view kLevelUnlockPrefix = "m"; ///< + level number: 1 = unlocked

// Stored under the same name with the prefix (game configuration) and without it (loot configuration).
inline constexpr std::string_view kSound = "sound";
inline constexpr std::string_view kMusic = "music";

// Plain keys.
inline constexpr std::string_view kFirstRun = "firstt";     ///< game configuration's marker
inline constexpr std::string_view kTotalCash = "TotalCash"; ///< store cash
inline constexpr std::string_view kSelectedPlayer = "SelectedPlayer";
inline constexpr std::string_view kGameTime = "GameTime";
inline constexpr std::string_view kKillsCivilians = "Kills_Civilians";
inline constexpr std::string_view kKillsGangster = "Kills_Gangster";
inline constexpr std::string_view kPlayMusics = "PlayMusics";
inline constexpr std::string_view kPlaySounds = "PlaySounds";
inline constexpr std::string_view kInitialized = "Initialized"; ///< music controller's marker
inline constexpr std::string_view kMouseSensitivity = "MouseSensitivity";
inline constexpr std::string_view kMissionSet = "MissionSet"; ///< main menu's marker
inline constexpr std::string_view kRateZ = "rateZ";
inline constexpr std::string_view kRateUsClicked = "RateUsClicked";
inline constexpr std::string_view kUnlockPlayerPrefix = "UnlockPlayer"; ///< + index
inline constexpr std::string_view kStatusSuffix = "_Status";            ///< player-shop item name + this
inline constexpr std::string_view kUnlockedMelee = "unlockedMelee";     ///< + index: weapon list item owned
inline constexpr std::string_view kUnlockedWeapon = "unlockedWeapon";   ///< + index
inline constexpr std::string_view kUnlockedMan = "unlockedMan";         ///< + index
inline constexpr std::string_view kDailyLoginDay = "DailyLoginDay";     ///< also + day + `kClaimedSuffix`
inline constexpr std::string_view kClaimedSuffix = "isClaimed";
inline constexpr std::string_view kDailyLoginStarted = "DailyLoginStarted";
inline constexpr std::string_view kDailyLoginTime = "DailyLoginTime";
inline constexpr std::string_view kConsentReceived = "ConsentReceived";
inline constexpr std::string_view kUserConsent = "UserConsent";
inline constexpr std::string_view kIPPermission = "IPPermission";
inline constexpr std::string_view kPermissionGranted = "PermissionGranted";
inline constexpr std::string_view kVehicleControl = "VehicleControl";
inline constexpr std::string_view kVehiclePrefix = "Vehicle_"; ///< + index: 1 = owned
inline constexpr std::string_view kColorPrefix = "Color_";     ///< + index: 1 = owned
inline constexpr std::string_view kSelectedVehicle = "SelectedVehicle";
inline constexpr std::string_view kSelectedVehicleColor = "SelectedVehicleColor";

// The loot configuration's plain keys.
inline constexpr std::string_view kLootDefault = "default"; ///< loot configuration's marker
inline constexpr std::string_view kIsManualShoot = "isManualShoot";
inline constexpr std::string_view kSelectedLevel = "selectedLevel";
inline constexpr std::string_view kPlayerWeapon = "playerWeapon";
inline constexpr std::string_view kGrenades = "Grenades";
inline constexpr std::string_view kDollars = "Dollars";
inline constexpr std::string_view kWeaponType = "weaponType";
inline constexpr std::string_view kRadar = "radar";
inline constexpr std::string_view kPistol = "pistol";
inline constexpr std::string_view kSmg = "smg";
inline constexpr std::string_view kSniper = "sniper";
inline constexpr std::string_view kGrenade = "grenade";
inline constexpr std::string_view kPistolAmmo = "pistolAmo";
inline constexpr std::string_view kSmgAmmo = "smgAmo";
inline constexpr std::string_view kSniperAmmo = "sniperAmo";
inline constexpr std::string_view kPrimaryWeapon = "primaryWeapon";
inline constexpr std::string_view kSecondaryWeapon = "secondaryWeapon";
inline constexpr std::string_view kPlayerSecondaryWeapon = "playerSecondaryWeapon";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kLootSensitivity = "sensitivity";

} // namespace kex::ProfileKeys
