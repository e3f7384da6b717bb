/*
 * Each update passes three gates in order, a template, the elapsed interval and the live count, so
 * the search by tag runs only once the interval is over.
 */
#include "ai/spawner.hpp"

#include "platform/game_object.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cstddef>

namespace kex {

void Spawner::fields(engine::FieldVisitor& visitor) {
    visitor.field("timeSpawnTemp", timeSpawnTemp);
    visitor.field("TimeSpawn", TimeSpawn);
    visitor.field("ObjectCount", ObjectCount);
    visitor.field("Radiun", Radiun);
}

void Spawner::start() {
    if (auto* renderer = getComponent<engine::Renderer>()) {
        renderer->setEnabled(false);
    }
}

void Spawner::update() {
    if (!ObjectSpawn) {
        return;
    }
    const float now = engine::Time::time();
    if (now < timeSpawnTemp + TimeSpawn) {
        return;
    }
    // A negative ObjectCount is raised to 0 first; cast directly to an unsigned size it would
    // become a huge quota.
    if (engine::GameObject::findGameObjectsWithTag("Enemy").size() >=
        static_cast<std::size_t>(std::max(ObjectCount, 0))) {
        return;
    }
    const int a = engine::Random::range(-Radiun, Radiun);
    const int b = engine::Random::range(-Radiun, Radiun);
    const engine::Vector3 at =
        transform().position() + engine::Vector3{static_cast<float>(a), kDropHeight, static_cast<float>(b)};
    engine::GameObject* spawned = engine::instantiate(*ObjectSpawn, at, engine::Quaternion::identity());
    if (spawned != nullptr) {
        // The upper bound of the integer range is exclusive, hence the + 1 that lets 19 be drawn.
        const auto scale = static_cast<float>(engine::Random::range(kMinScale, kMaxScale + 1));
        spawned->transform().setLocalScale(spawned->transform().localScale() * scale);
    }
    // A full quota returns before this line, so the next free place is filled without a new wait.
    timeSpawnTemp = now;
}

} // namespace kex
