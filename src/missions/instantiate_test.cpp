/*
 * Spawns a police car at a point a middling distance from this object when the police button is
 * clicked. setScene supplies the candidate points and hooks the button to policeCall, which picks
 * a point, loads the prefab and instantiates it. The chosen position is kept between calls as the
 * fallback.
 */
#include "missions/instantiate_test.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"

#include <sstream>

namespace kex {

void InstantiateTest::setScene(engine::Button* button,
                               std::vector<engine::Ref<engine::Transform>> spawnPoints) {
    policeBtn = button;
    abc = std::move(spawnPoints);
    if (button != nullptr) {
        button->onClick().addPersistentListener(
            *this, [this] { policeCall(); }, "policeCall");
    }
}

void InstantiateTest::onEnable() {
    player = &gameObject();
}

engine::GameObject* InstantiateTest::policeCall() {
    const engine::Vector3 from = gameObject().transform().position();
    for (const auto& spawn : abc) {
        if (!spawn) {
            continue;
        }
        const float distance = engine::Vector3::distance(from, spawn->position());
        std::ostringstream line;
        line << "Distance : " << distance;
        engine::Log::info(line.str());
        // Both bounds are exclusive and a later match replaces an earlier one: distances of 60, 80
        // and 120 choose the point at 80.
        if (distance > kNearest && distance < kFarthest) {
            position = spawn->position();
        }
    }
    const auto car = engine::Resources::load<engine::Prefab>("PoliceCarPim");
    // The remembered position has already been updated by now, even if no car can be made.
    if (!car) {
        engine::Log::error("InstantiateTest: the resource store has no \"PoliceCarPim\"");
        return nullptr;
    }
    return engine::instantiate(*car, position);
}

} // namespace kex
