#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex::GameDreln {

/// The kinds of mission; the HUD picks its mission panel by it.
enum class LevelType : std::int32_t {
    Ultimate_Killing = 0,
    Kill_Gangsters = 1,
    Vehicle_Steeling_Roaming = 2,
    Bike_Steeling_Roaming = 3,
    Box_Delivery = 4,
    Agent_PickDrop = 5,
    Superman_kill = 6,
};

/// Enumerator names by value, for settings.
inline constexpr std::array<std::string_view, 7> kLevelTypeNames{
    "Ultimate_Killing", "Kill_Gangsters", "Vehicle_Steeling_Roaming", "Bike_Steeling_Roaming", "Box_Delivery",
    "Agent_PickDrop",   "Superman_kill"};

/// A plain mission descriptor. The game keeps its own mission data in the mission points and the
/// controller's per-mission lists; nothing in the game holds one of these.
struct Level {
    Level() = default;
    // myLevel names the record itself, so a copy names the copy, not the original.
    Level(const Level& other);
    Level& operator=(const Level& other);

    Level* myLevel{this};
    std::string titleOfLevel{"Level Title..."};
    std::string objectiveOfLevel{"Level Objective..."};
    LevelType typeOfLevel{LevelType::Ultimate_Killing};
    bool activatePolice{false};
    /// Seconds.
    float timeToComplete{120.0f};
    int rewardOfLevel{10};
    int target{0};
    std::shared_ptr<engine::Prefab> MissionPrefab;
    bool isEnableMission{false};
    std::vector<engine::Ref<engine::GameObject>> Actives;
    std::vector<engine::Ref<engine::GameObject>> Deactives;

    [[nodiscard]] const std::shared_ptr<engine::Prefab>& getMissionPrefab() const { return MissionPrefab; }
    [[nodiscard]] int getTotalTarget() const { return target; }
    void setObjective(std::string obj) { objectiveOfLevel = std::move(obj); }
    [[nodiscard]] const std::string& getObjective() const { return objectiveOfLevel; }
    [[nodiscard]] const std::string& getTitle() const { return titleOfLevel; }
    [[nodiscard]] int getReward() const { return rewardOfLevel; }
    [[nodiscard]] float getTime() const { return timeToComplete; }
    /// When isEnableMission is set: shows every object of Actives in order, then hides every one of
    /// Deactives. Entries that no longer exist are passed over.
    void EnableMission();
};

} // namespace kex::GameDreln
