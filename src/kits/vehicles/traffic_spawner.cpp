/*
 * Fills the surroundings of the player with prefab copies and removes those left far behind. Once
 * per period update asks source for a fresh record and passes it to tick, which removes first and
 * then tries at most one spawn for each kind. The counts are changed through pointers in the
 * record, while m_spawned remembers each created object until it is both gone and counted out. The
 * counted flag on the object's mark prevents it from being subtracted twice when other code has
 * already counted it out.
 */
#include "kits/vehicles/traffic_spawner.hpp"

#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace kit {

namespace {
// In the order of the TrafficKind values, because tick indexes it with the same k as the records.
constexpr std::array<std::string_view, 4> kKindNames{"vehicles", "police vehicles", "humans", "policemen"};

bool isVehicleKind(TrafficKind kind) {
    return kind == TrafficKind::Vehicle || kind == TrafficKind::PoliceVehicle;
}

float flatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Stops at 0, so a count the manager has reset meanwhile does not go negative.
void countOut(TrafficKindRecord& record) {
    if (record.count != nullptr) {
        *record.count = std::max(0, *record.count - 1);
    }
}
} // namespace

void TrafficSpawner::fields(engine::FieldVisitor& visitor) {
    visitor.field("updateRate", updateRate);
    visitor.field("minSpawnDistance", minSpawnDistance);
    visitor.field("maxSpawnDistance", maxSpawnDistance);
    visitor.field("removeDistance", removeDistance);
    visitor.field("freeRadius", freeRadius);
    visitor.field("spawnHeight", spawnHeight);
}

void TrafficSpawner::start() {
    m_random.setSeed(seed);
}

void TrafficSpawner::update() {
    m_sinceTick += engine::Time::deltaTime();
    // A rate of 4 gives a pass every 0.25 s; zero, negative, infinite or NaN rates fall back to
    // 0.1 s.
    const float period = updateRate > 0.0f && std::isfinite(updateRate) ? 1.0f / updateRate : 0.1f;
    if (m_sinceTick < period || !source) {
        return;
    }
    // Reset rather than reduced by the period, so a long frame leads to one pass and not a burst
    // of them.
    m_sinceTick = 0.0f;
    TrafficRecord record = source();
    tick(record);
}

bool TrafficSpawner::inView(const engine::Vector3& position) const {
    const engine::Camera* camera = viewCamera ? viewCamera.get() : engine::Camera::main();
    // Without a camera nothing counts as seen, and spawning and removal go by distance alone.
    if (camera == nullptr) {
        return false;
    }
    const engine::Vector3 v = camera->worldToViewportPoint(position);
    // The depth test is needed because a point behind the camera can also project into the 0..1
    // square.
    return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

void TrafficSpawner::tick(TrafficRecord& record) {
    // Removing first frees places under the limits that the loop below can fill in the same pass.
    removeFar(record);
    for (std::size_t k = 0; k < record.kinds.size(); ++k) {
        TrafficKindRecord& kind = record.kinds[k];
        if (kind.count == nullptr || *kind.count >= kind.limit) {
            continue;
        }
        if (kind.templates == nullptr || kind.templates->empty()) {
            // Passes repeat several times a second, so each kind warns only once.
            if (!m_warnedNoTemplates[k]) {
                m_warnedNoTemplates[k] = true;
                engine::Log::warning("TrafficSpawner: no templates for " + std::string(kKindNames[k]));
            }
            continue;
        }
        spawnOne(static_cast<TrafficKind>(k), kind);
    }
}

void TrafficSpawner::removeFar(TrafficRecord& record) {
    const engine::Transform* p = player.get();
    for (Spawned& s : m_spawned) {
        TrafficKindRecord& kind = record.kinds[static_cast<std::size_t>(s.kind)];
        engine::GameObject* go = s.object.get();
        if (go == nullptr) {
            // Gone by other hands: count it out unless it was counted out already (used and removed).
            if (s.counted) {
                countOut(kind);
                s.counted = false;
            }
            continue;
        }
        // The flag is copied while the object lives, since the mark goes with it; the branch above
        // then relies on the last copy.
        if (SpawnedTraffic* mark = s.mark.get()) {
            s.counted = mark->counted;
        }
        if (p == nullptr) {
            continue;
        }
        if (const AIVehicle* ai = go->getComponent<AIVehicle>();
            ai != nullptr && (ai->status == VehicleStatus::Player || ai->status == VehicleStatus::EmptyOn)) {
            continue; // the player's, or left running by the player
        }
        const engine::Vector3 at = go->transform().position();
        // Both conditions must hold, so a distant object still on screen is not seen to vanish.
        if (flatDistance(at, p->position()) > removeDistance && !inView(at)) {
            if (s.counted) {
                countOut(kind);
                s.counted = false;
                if (SpawnedTraffic* mark = s.mark.get()) {
                    // Cleared before the destroy call, so code that looks at the mark afterwards
                    // does not count the object out again.
                    mark->counted = false;
                }
            }
            engine::Object::destroy(*go);
            s.object = nullptr;
        }
    }
    // An entry goes only when its object is gone and its count settled.
    std::erase_if(m_spawned, [](const Spawned& s) { return !s.object && !s.counted; });
}

void TrafficSpawner::spawnOne(TrafficKind kind, TrafficKindRecord& record) {
    const engine::Transform* p = player.get();
    TrafficNetwork* n = network ? network.get() : TrafficNetwork::current.get();
    if (p == nullptr || n == nullptr) {
        return;
    }
    const TrafficGraph& g = n->graph;
    const bool pavement = !isVehicleKind(kind);
    std::vector<int> candidates;
    for (std::size_t i = 0; i < g.points.size(); ++i) {
        const TrafficWaypoint& w = g.points[i];
        const float d = flatDistance(w.position, p->position());
        if (w.pavement != pavement || d < minSpawnDistance || d > maxSpawnDistance || inView(w.position)) {
            continue;
        }
        // Checks only objects this spawner created; other things near the waypoint do not block
        // it.
        const bool taken = std::any_of(m_spawned.begin(), m_spawned.end(), [&](const Spawned& s) {
            const engine::GameObject* go = s.object.get();
            return go != nullptr && flatDistance(go->transform().position(), w.position) < freeRadius;
        });
        if (!taken) {
            candidates.push_back(static_cast<int>(i));
        }
    }
    if (candidates.empty()) {
        return;
    }
    const int at = candidates[m_random.nextU32() % candidates.size()];
    const TrafficWaypoint& w = g.points[static_cast<std::size_t>(at)];
    // Faces the first linked waypoint, as traffic there would travel. Without a valid link, or
    // with one directly above or below, the default rotation stays, since a zero direction cannot
    // be normalised.
    engine::Quaternion facing = engine::Quaternion::identity();
    if (!w.links.empty() && g.valid(w.links.front())) {
        engine::Vector3 ahead = g.points[static_cast<std::size_t>(w.links.front())].position - w.position;
        ahead.y = 0.0f;
        if (ahead.sqrMagnitude() > 1e-6f) {
            facing = engine::Quaternion::lookRotation(ahead.normalized());
        }
    }
    const auto& templates = *record.templates;
    // The modulo needs a non-empty list, which tick checks before calling.
    const std::shared_ptr<engine::Prefab>& chosen = templates[m_random.nextU32() % templates.size()];
    if (!chosen) {
        return;
    }
    engine::GameObject* go =
        engine::instantiate(*chosen, w.position + engine::Vector3::up() * spawnHeight, facing);
    if (go == nullptr) {
        return;
    }
    if (isVehicleKind(kind)) {
        auto* ai = go->getComponent<AIVehicle>();
        if (ai == nullptr) {
            engine::Log::warning("TrafficSpawner: template '" + chosen->name + "' has no AIVehicle; removed");
            // Happens before the object is marked and counted, so there is nothing to undo.
            engine::Object::destroyImmediate(*go);
            return;
        }
        // TrafficDriver acts only on these two statuses, so without this the vehicle would not
        // drive itself.
        ai->status = kind == TrafficKind::PoliceVehicle ? VehicleStatus::PoliceCar : VehicleStatus::AI;
    }
    auto& mark = go->addComponent<SpawnedTraffic>();
    mark.kind = kind;
    // Reached only after every early return, so a failed spawn leaves the count as it was. The
    // count and the m_spawned entry must be added together, or removal could not balance them.
    ++*record.count;
    m_spawned.push_back({go, &mark, kind, true});
}

} // namespace kit
