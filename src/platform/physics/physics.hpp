#pragma once

#include "platform/layers.hpp"
#include "platform/math.hpp"
#include "platform/physics/physics_types.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

/// Scene-wide physics queries and settings, as game code calls them. Queries search the active
/// scene's world and the surviving-objects scene's world.
class Physics {
  public:
    /// Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~LayerMask::bit(2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Nearest collider hit by a ray within maxDistance (metres; infinity for no limit), on the layers
    /// of layerMask. Trigger colliders are skipped unless asked for. Rays starting inside a collider
    /// do not hit it.
    [[nodiscard]] static std::optional<RaycastHit>
    raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
            std::uint32_t layerMask = LayerMask::kAll,
            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider hit, one hit per collider, nearest first.
    [[nodiscard]] static std::vector<RaycastHit>
    raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
               std::uint32_t layerMask = LayerMask::kAll,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Acceleration of gravity, m/s², for every body with useGravity (default (0, −9.81, 0)).
    [[nodiscard]] static Vector3 gravity();
    /// Non-finite values are refused with a warning.
    static void setGravity(const Vector3& gravity);
    /// Whether queries asked with UseGlobal report triggers (default false).
    [[nodiscard]] static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    /// Whether ray casts hit the back faces of mesh colliders (default false).
    [[nodiscard]] static bool queriesHitBackfaces();
    static void setQueriesHitBackfaces(bool hit);
    /// Applies transform changes made since the last step to the worlds now, for queries.
    static void syncTransforms();
};

} // namespace engine
