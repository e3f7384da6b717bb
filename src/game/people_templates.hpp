#pragma once

#include "platform/fwd.hpp"

#include <string_view>

namespace kex {

/// A wandering civilian (tag "Human") under AICharacterControl: flinches, pleads, flees and dies into a
/// ragdoll.
inline constexpr std::string_view kCivilianTemplate = "Civilian";
/// A pedestrian under FreeRoamingAI, walked by its AiController; falls to fast cars.
inline constexpr std::string_view kPedestrianTemplate = "Pedestrian";
/// A gang member (tag "Enemy") who fights with fists and a foot.
inline constexpr std::string_view kGangsterTemplate = "Gangster";
/// The gang member the Spawner drops: the same, made to arrive life-size whatever it is scaled by.
inline constexpr std::string_view kDroppedGangsterTemplate = "DroppedGangster";
/// A second of blood where a civilian was hurt.
inline constexpr std::string_view kBloodTemplate = "BloodParticle";

/// Puts the people's templates into the resource store (idempotent), on top of the character templates.
void addPeopleTemplates();
/// Gives a gangster a pistol in its right hand; it then shoots from range instead of closing in.
void armWithPistol(engine::GameObject& gangster);

} // namespace kex
