/*
 * Copies mission descriptors and applies their object switches. Both copy operations list the
 * fields by hand because myLevel must keep pointing at its own record, so a new field has to be
 * added to each of them.
 */
#include "missions/level.hpp"

#include "platform/game_object.hpp"

namespace kex::GameDreln {

// Leaving myLevel out of the list lets its default initializer set it to the new object.
Level::Level(const Level& other)
    : titleOfLevel(other.titleOfLevel), objectiveOfLevel(other.objectiveOfLevel),
      typeOfLevel(other.typeOfLevel), activatePolice(other.activatePolice),
      timeToComplete(other.timeToComplete), rewardOfLevel(other.rewardOfLevel), target(other.target),
      MissionPrefab(other.MissionPrefab), isEnableMission(other.isEnableMission), Actives(other.Actives),
      Deactives(other.Deactives) {}

Level& Level::operator=(const Level& other) {
    if (this != &other) {
        titleOfLevel = other.titleOfLevel;
        objectiveOfLevel = other.objectiveOfLevel;
        typeOfLevel = other.typeOfLevel;
        activatePolice = other.activatePolice;
        timeToComplete = other.timeToComplete;
        rewardOfLevel = other.rewardOfLevel;
        target = other.target;
        MissionPrefab = other.MissionPrefab;
        isEnableMission = other.isEnableMission;
        Actives = other.Actives;
        Deactives = other.Deactives;
    }
    return *this;
}

void Level::EnableMission() {
    if (!isEnableMission) {
        return;
    }
    for (const auto& go : Actives) {
        if (go) {
            go->setActive(true);
        }
    }
    // Hiding comes second, so an object in both lists ends up hidden.
    for (const auto& go : Deactives) {
        if (go) {
            go->setActive(false);
        }
    }
}

} // namespace kex::GameDreln
