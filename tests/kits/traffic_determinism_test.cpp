/*
 * Runs the same traffic town twice from scratch and requires the same hash of the final state, so
 * any dependence on leftovers of an earlier run shows up. Each run builds its own runtime, two
 * rings of road, a player and a spawner that may keep ten vehicles. The spawner asks its source
 * for limits, counters and prefabs while the frames run. After the last frame each vehicle's
 * position, rotation and speed goes into the hash.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/traffic_spawner.hpp"

#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/bit_hash.hpp"
#include "support/car_rig.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace engine;

/// Two one-way rings of road round the player, 80 m and 120 m out, 5 m between waypoints.
void buildRings(kit::TrafficGraph& g) {
    for (float radius : {80.0f, 120.0f}) {
        const int first = static_cast<int>(g.points.size());
        // Rounded down to whole waypoints: 100 on the 80 m ring and 150 on the 120 m ring.
        const int n = static_cast<int>(2.0f * 3.14159265f * radius / 5.0f);
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
            kit::TrafficWaypoint w;
            w.position = {radius * std::cos(a), 0, radius * std::sin(a)};
            // The modulo closes the ring. On the second ring, which starts at index 100, the last
            // waypoint (i = 149) links back to 100.
            w.links = {first + (i + 1) % n};
            g.points.push_back(w);
        }
    }
}

/// The town at its traffic limits for 10,000 steps; the hash of every vehicle's pose and speed.
std::uint64_t runTown() {
    Runtime runtime;
    GameObject::create("ground").addComponent<PlaneCollider>();
    buildRings(GameObject::create("network").addComponent<kit::TrafficNetwork>().graph);
    GameObject& player = GameObject::create("player");
    GameObject& eye = GameObject::create("camera");
    eye.transform().setPosition({0, 300, 0});
    eye.transform().setRotation(
        Quaternion::euler(-90, 0, 0)); // looking up at the sky: everything out of view
    auto& camera = eye.addComponent<Camera>();
    auto saloon = std::make_shared<Prefab>();
    saloon->name = "saloon";
    saloon->build = [](GameObject& root) {
        kex::test::CarRig::assemble(root);
        root.addComponent<kit::TrafficDriver>();
    };
    // The record handed out below holds pointers to these counters and lists, so they must live
    // until the frames have run.
    std::array<int, 4> counts{};
    const std::vector<std::shared_ptr<Prefab>> cars{saloon};
    const std::vector<std::shared_ptr<Prefab>> none;
    auto& spawner = GameObject::create("spawner").addComponent<kit::TrafficSpawner>();
    spawner.player = &player.transform();
    spawner.viewCamera = &camera;
    spawner.source = [&] {
        kit::TrafficRecord r;
        // Both vehicle kinds share one prefab, with room for 8 and 2. The other two kinds have a
        // limit of 0 and an empty list, so just vehicles are in play.
        r.kinds[0] = {8, &counts[0], &cars};
        r.kinds[1] = {2, &counts[1], &cars};
        r.kinds[2] = {0, &counts[2], &none};
        r.kinds[3] = {0, &counts[3], &none};
        return r;
    };
    // 10,000 steps of 0.02 s make 200 seconds of simulated time.
    runtime.runFrames(10000, 0.02f);
    kex::test::BitHash hash;
    int vehicles = 0;
    for (const kit::AIVehicle* v : findObjectsOfType<kit::AIVehicle>()) {
        hash.add(v->transform().position());
        hash.add(v->transform().rotation());
        hash.add(v->speedKmh());
        ++vehicles;
    }
    // Checked against the scene as well as the counters below, so a counter that drifts from the
    // real number of vehicles is noticed.
    EXPECT_EQ(vehicles, 10) << "the town stays at its limits";
    EXPECT_EQ(counts[0] + counts[1], 10);
    return hash.value();
}

TEST(TrafficDeterminism, SameSeedSameBitsTwice) {
    // Equality is on the hash, with no tolerance: close positions are not enough. The first
    // runtime is gone before the second run starts, whichever operand is evaluated first.
    EXPECT_EQ(runTown(), runTown());
}

} // namespace
