#pragma once

#include "platform/component.hpp"

#include <string>
#include <vector>

namespace kex {

/// What a vehicle model file cannot say in its components' own settings: the driver's lines and death
/// cries as clip names with lengths, and the tank's missile template by name. On awake it hands them to
/// the CarComponents or BikeComponents beside it: a clip the game holds under that name is used as it
/// is, any other becomes a silent clip of the given length (so timing holds without sound files).
class VehicleAssets : public engine::Behaviour {
    ENGINE_COMPONENT(VehicleAssets)
  public:
    std::vector<std::string> dialogue;
    std::vector<float> dialogueLengths; ///< s, one per dialogue line
    std::vector<std::string> deathSoundClips;
    std::vector<float> deathSoundLengths; ///< s, one per death clip
    /// Name of the missile prefab (Resources); empty: none.
    std::string missileTemplate;
    /// m the vehicle is raised on awake: for templates placed at a road point rather than above it.
    float liftOnSpawn{0.0f};

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
};

} // namespace kex
