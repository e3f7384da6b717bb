#pragma once

#include "game/base/profile_keys.hpp"
#include "game/base/singleton.hpp"

#include <string>
#include <string_view>

namespace kex {

/// The game's own profile keys, stored as gameName + "_" + name, and the first-run profile. Lives on an
/// object that survives scene changes; every operation is static.
class GameConfiguration : public Singleton<GameConfiguration> {
    ENGINE_COMPONENT(GameConfiguration)
  public:
    static inline const std::string gameSelectedlevel{ProfileKeys::kLevelSelected};
    static inline const std::string gameMode{ProfileKeys::kModeSelected};
    static inline const std::string carKey{ProfileKeys::kCarPrefix};
    static inline const std::string characterKey{ProfileKeys::kCharacterPrefix};
    static inline const std::string characterSelected{ProfileKeys::kCharacterSelected};
    static inline const std::string gameName{ProfileKeys::kGameName};
    static inline const std::string gameCashKey{ProfileKeys::kCash};
    static inline const std::string gameSoundKey{ProfileKeys::kSound};
    static inline const std::string gameMusicKey{ProfileKeys::kMusic};
    static inline const std::string gameSensitivityKey{ProfileKeys::kSensitivity};

    /// The stored key of a prefixed name: "kex_" + key.
    [[nodiscard]] static std::string prefixed(std::string_view key);

    /// Prefixed int, 0 when absent. The two names are the same operation.
    [[nodiscard]] static int GetIntegerGameKeyValue(std::string_view key);
    [[nodiscard]] static int GetIntegerPrefsValue(std::string_view key);
    static void SetIntegerGameKeyValue(std::string_view key, int value);
    static void SetIntegerPrefsValue(std::string_view key, int value);
    /// Prefixed string, "null" when absent or not a string.
    [[nodiscard]] static std::string GetStringPrefsValue(std::string_view key);
    static void SetStringPrefsValue(std::string_view key, std::string_view value);
    /// Game cash += c (c may be negative; nothing clamps at 0).
    static void AddCash(int c);
    static void PlayButtonSound() {}

    /// Marks the object to survive scene changes and, on a profile that has never run, writes the
    /// first-run keys: the first character owned, level 0 chosen and 300 game cash.
    void awake() override;
    /// On a profile that has never run, writes the first-run keys and their marker in one batch.
    static void writeFirstRun();
};

} // namespace kex
