/*
 * Answers physics queries for the whole game by asking the physics world of each loaded scene and
 * merging the results, and holds the settings that belong to no single world. Each query turns its
 * trigger option into a plain flag once, then walks the worlds in place. The settings are a system
 * of the current runtime. Without a runtime a static copy answers instead, and queries find no
 * world and return nothing.
 */
#include "platform/physics/physics.hpp"

#include "platform/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine {

namespace {

/// Settings of the running game's physics; a new runtime starts from the defaults.
class PhysicsSettings final : public RuntimeSystem {
  public:
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers{false};
    bool queriesHitBackfaces{false};
    bool warnedGravity{false};
};

// Without a current runtime, reads and writes go to the static fallback, so a gravity set at that
// time does not reach a runtime that starts later.
PhysicsSettings& settings() {
    static PhysicsSettings fallback;
    Runtime* rt = Runtime::current();
    return rt != nullptr ? rt->system<PhysicsSettings>() : fallback;
}

bool hitTriggers(QueryTriggerInteraction q) {
    switch (q) {
    case QueryTriggerInteraction::Ignore:
        return false;
    case QueryTriggerInteraction::Collide:
        return true;
    case QueryTriggerInteraction::UseGlobal:
        break;
    }
    return settings().queriesHitTriggers;
}

/// Calls f on each world queries search: the active scene's, then the surviving objects' (those that
/// exist). Walked in place, not gathered into a list: flight probes cast every step.
template <class F> void forEachQueryWorld(F&& f) {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return;
    }
    for (Scene* s : rt->scenes().loadedScenes()) {
        if (PhysicsWorld* w = s->findExtension<PhysicsWorld>()) {
            f(*w);
        }
    }
}

} // namespace

std::optional<RaycastHit> Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    const bool withTriggers = hitTriggers(triggers);
    std::optional<RaycastHit> best;
    forEachQueryWorld([&](PhysicsWorld& w) {
        std::optional<RaycastHit> hit = w.raycast(origin, direction, maxDistance, layerMask, withTriggers);
        // Strictly nearer wins, so at equal distances the hit of the world visited first stays: 5
        // m then 3 m takes the second, 5 m then 5 m keeps the first.
        if (hit && (!best || hit->distance < best->distance)) {
            best = hit;
        }
    });
    return best;
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    const bool withTriggers = hitTriggers(triggers);
    std::vector<RaycastHit> hits;
    std::size_t worlds = 0;
    forEachQueryWorld([&](PhysicsWorld& w) {
        w.raycastAll(origin, direction, maxDistance, layerMask, withTriggers, hits);
        ++worlds;
    });
    // Each world appends its own hits already sorted, so a single world needs no second sort. With
    // two, 1 and 4 followed by 2 and 3 become 1, 2, 3, 4, and the stable sort keeps the visiting
    // order of equal distances.
    if (worlds > 1) {
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }
    return hits;
}

Vector3 Physics::gravity() {
    return settings().gravity;
}

void Physics::setGravity(const Vector3& gravity) {
    if (!gravity.isFinite()) {
        // exchange sets the flag and returns its old value, so the first refused value is logged
        // and later ones are dropped silently.
        if (!std::exchange(settings().warnedGravity, true)) {
            Log::warning("Physics: gravity is not a finite number; ignored");
        }
        return;
    }
    settings().gravity = gravity;
}

bool Physics::queriesHitTriggers() {
    return settings().queriesHitTriggers;
}

void Physics::setQueriesHitTriggers(bool hit) {
    settings().queriesHitTriggers = hit;
}

bool Physics::queriesHitBackfaces() {
    return settings().queriesHitBackfaces;
}

void Physics::setQueriesHitBackfaces(bool hit) {
    settings().queriesHitBackfaces = hit;
}

void Physics::syncTransforms() {
    forEachQueryWorld([](PhysicsWorld& w) { w.syncTransforms(); });
}

} // namespace engine
