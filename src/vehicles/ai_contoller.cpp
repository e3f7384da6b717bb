/*
 * Holds the traffic limits and live counts, offers itself as the shared manager and measures the
 * frame rate. Creation claims the manager slot if it is free, and destruction frees it if this
 * object holds it, so a second instance neither replaces nor clears the first. The record built
 * for the spawner points at the same counters that countOut lowers, so both sides work on one set
 * of numbers.
 */
#include "vehicles/ai_contoller.hpp"

#include "kits/vehicles/spawned_traffic.hpp"
#include "kits/vehicles/traffic_spawner.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kex {

void AIContoller::fields(engine::FieldVisitor& visitor) {
    // The prefab lists are not visited, so they have to be filled by other means.
    visitor.field("showStatus", showStatus);
    visitor.field("maxVehicles", maxVehicles);
    visitor.field("maxHumans", maxHumans);
    visitor.field("maxPoliceMan", maxPoliceMan);
    visitor.field("maxPoliceVehicle", maxPoliceVehicle);
    visitor.field("vehicleCamera", vehicleCamera);
    visitor.field("playerCamera", playerCamera);
    visitor.field("currentVehicles", currentVehicles);
    visitor.field("currentHumans", currentHumans);
    visitor.field("currentPoliceMan", currentPoliceMan);
    visitor.field("currentPoliceVehicle", currentPoliceVehicle);
    visitor.field("updateRate", updateRate);
}

void AIContoller::awake() {
    if (!manager) {
        manager = this;
    }
    if (engine::GameObject* camera = playerCamera.get()) {
        player = &camera->transform();
    }
}

void AIContoller::start() {
    // Scene references resolve after creation; take the player from them if creation came too early.
    if (!player) {
        if (engine::GameObject* camera = playerCamera.get()) {
            player = &camera->transform();
        }
    }
}

void AIContoller::update() {
    ++frameCount;
    dt += engine::Time::unscaledDeltaTime();
    // An updateRate of 10 gives a period of 0.1 s. Zero, negative, infinite or NaN rates would
    // give no usable period and fall back to 0.1 s too.
    const float period = updateRate > 0.0f && std::isfinite(updateRate) ? 1.0f / updateRate : 0.1f;
    if (dt >= period) {
        // Divides by the time that really passed, as the last frame usually overshoots the period:
        // 7 frames in 0.112 s give 62.5. The time is unscaled, so slowing the game does not change
        // the result.
        fps = static_cast<float>(frameCount) / dt;
        frameCount = 0;
        dt = 0.0f;
    }
}

void AIContoller::onDestroy() {
    if (manager.get() == this) {
        manager = nullptr;
    }
}

int& AIContoller::countOf(kit::TrafficKind kind) {
    switch (kind) {
    case kit::TrafficKind::PoliceVehicle:
        return currentPoliceVehicle;
    case kit::TrafficKind::Human:
        return currentHumans;
    case kit::TrafficKind::PoliceMan:
        return currentPoliceMan;
    case kit::TrafficKind::Vehicle:
        // Plain vehicles, and any value outside the listed kinds, share the return below.
        break;
    }
    return currentVehicles;
}

bool AIContoller::countOut(engine::GameObject& object) {
    auto* mark = object.getComponent<kit::SpawnedTraffic>();
    if (mark == nullptr || !mark->counted) {
        return false;
    }
    // Cleared before the count drops, so a second call for the same object returns false and
    // cannot lower the count again.
    mark->counted = false;
    int& count = countOf(mark->kind);
    count = std::max(0, count - 1);
    return true;
}

kit::TrafficRecord AIContoller::trafficRecord() {
    kit::TrafficRecord record;
    // Each entry is placed by its kind's enum value, so the order of these assignments does not
    // matter. Counters and prefab lists go in by address, which is why the record must not outlive
    // this component.
    record.kinds[static_cast<std::size_t>(kit::TrafficKind::Vehicle)] = {maxVehicles, &currentVehicles,
                                                                         &vehiclesPrefabs};
    record.kinds[static_cast<std::size_t>(kit::TrafficKind::PoliceVehicle)] = {
        maxPoliceVehicle, &currentPoliceVehicle, &policeVehiclePrefabs};
    record.kinds[static_cast<std::size_t>(kit::TrafficKind::Human)] = {maxHumans, &currentHumans,
                                                                       &humansPrefabs};
    record.kinds[static_cast<std::size_t>(kit::TrafficKind::PoliceMan)] = {maxPoliceMan, &currentPoliceMan,
                                                                           &policeManPrefabs};
    return record;
}

std::string AIContoller::statusText() const {
    char text[160];
    // snprintf cuts the text to fit the buffer, so very large counts shorten the line and cannot
    // overrun it.
    std::snprintf(text, sizeof text,
                  "fps %.0f  vehicles %d/%d  police vehicles %d/%d  humans %d/%d  policemen %d/%d",
                  static_cast<double>(fps), currentVehicles, maxVehicles, currentPoliceVehicle,
                  maxPoliceVehicle, currentHumans, maxHumans, currentPoliceMan, maxPoliceMan);
    return text;
}

} // namespace kex
