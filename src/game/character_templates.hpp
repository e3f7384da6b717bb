#pragma once

#include <string_view>

namespace kex {

/// The template of every walking person: the player, civilians, enemies and pedestrians.
inline constexpr std::string_view kHumanoidTemplate = "Humanoid";
/// A limp body: the humanoid's eleven bones as dynamic boxes, each hanging on its parent by a joint.
inline constexpr std::string_view kRagdollTemplate = "Ragdoll";
/// The unit cube every bone (and any other box-shaped model) is drawn with, in the resource store with
/// the templates.
inline constexpr std::string_view kUnitCubeMesh = "HumanoidBone";

/// Puts the character templates into the resource store (idempotent): "Humanoid", a capsule on a body
/// with a CharacterMover and an animator fed the mover's parameters, over a skeleton of box bones with
/// mesh renderers (switched-off colliders and no bodies while the character lives); and "Ragdoll",
/// the same bones under one root as dynamic bodies joined by cone-twist joints and hinges (elbows, knees).
void addCharacterTemplates();

} // namespace kex
