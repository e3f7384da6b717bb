/*
 * Resolves a vehicle's clip names and missile template when it awakes, hands the results to the
 * car or bike component on the same object, then lifts the object by liftOnSpawn. A name or
 * component that can't be found is logged and the remaining steps still run.
 */
#include "vehicles/vehicle_assets.hpp"

#include "platform/audio/audio_clip.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"

#include <cmath>
#include <memory>

namespace kex {

namespace {

/// The clips of names and lengths: the held clip of a name, else a silent one of its length. A name
/// without a length, or a length below 0, is skipped with a warning.
std::vector<std::shared_ptr<engine::AudioClip>> clips(const engine::GameObject& go, std::string_view what,
                                                      const std::vector<std::string>& names,
                                                      const std::vector<float>& lengths) {
    std::vector<std::shared_ptr<engine::AudioClip>> out;
    // A mismatch is only logged; the loop ends with the shorter list, so 3 names and 2 lengths
    // give at most two clips.
    if (names.size() != lengths.size()) {
        engine::Log::warning("VehicleAssets '" + go.name() + "': " + std::to_string(names.size()) + " " +
                             std::string(what) + " names but " + std::to_string(lengths.size()) +
                             " lengths; the extra ones are skipped");
    }
    for (std::size_t i = 0; i < names.size() && i < lengths.size(); ++i) {
        // A held clip is taken before its length is checked, so the listed length has no effect on
        // it.
        if (auto held = engine::Resources::load<engine::AudioClip>(names[i])) {
            out.push_back(std::move(held));
            continue;
        }
        // The negated comparison also rejects NaN, for which >= is false. Skipped entries leave no
        // gap, so an index in the result may differ from the index in names.
        if (!(lengths[i] >= 0.0f) || names[i].empty()) {
            engine::Log::warning("VehicleAssets '" + go.name() + "': " + std::string(what) + " clip '" +
                                 names[i] + "' needs a name and a length of 0 s or more; skipped");
            continue;
        }
        out.push_back(engine::AudioClip::create(names[i], lengths[i]));
    }
    return out;
}

} // namespace

void VehicleAssets::fields(engine::FieldVisitor& visitor) {
    visitor.field("dialogue", dialogue);
    visitor.field("dialogueLengths", dialogueLengths);
    visitor.field("deathSoundClips", deathSoundClips);
    visitor.field("deathSoundLengths", deathSoundLengths);
    visitor.field("missileTemplate", missileTemplate);
    visitor.field("liftOnSpawn", liftOnSpawn);
}

void VehicleAssets::awake() {
    engine::GameObject& go = gameObject();
    auto lines = clips(go, "dialogue", dialogue, dialogueLengths);
    auto cries = clips(go, "death", deathSoundClips, deathSoundLengths);
    std::shared_ptr<engine::Prefab> missile;
    // An empty name means no missile and no warning; a name that fails to load is logged and
    // leaves missile null.
    if (!missileTemplate.empty()) {
        missile = engine::Resources::load<engine::Prefab>(missileTemplate);
        if (!missile) {
            engine::Log::warning("VehicleAssets '" + go.name() + "': no missile template named '" +
                                 missileTemplate + "'");
        }
    }
    // The car component is tried first, so an object with both kinds has only that one filled. The
    // clip lists are replaced even when the new ones are empty, whereas Missile keeps its earlier
    // value if none was loaded.
    if (auto* car = go.getComponent<CarComponents>()) {
        car->dialogue = std::move(lines);
        car->deathSoundClips = std::move(cries);
        if (missile) {
            car->Missile = std::move(missile);
        }
    } else if (auto* bike = go.getComponent<BikeComponents>()) {
        // A bike receives the two clip lists only.
        bike->dialogue = std::move(lines);
        bike->deathSoundClips = std::move(cries);
    } else {
        engine::Log::warning("VehicleAssets '" + go.name() + "': no CarComponents or BikeComponents to fill");
    }
    // NaN differs from 0 and would pass the first test, so isfinite keeps it and infinities out of
    // the position. A lift of 0.5 raises the object by half a unit, and a negative one lowers it.
    if (liftOnSpawn != 0.0f && std::isfinite(liftOnSpawn)) {
        transform().setPosition(transform().position() + engine::Vector3::up() * liftOnSpawn);
    }
}

} // namespace kex
