/*
 * Feeds small hand-built cities to the map's problem check and compares the returned lines word
 * for word. The fixture supplies the ground and an empty root, soundCity() fills the root with the
 * markers a valid city needs, a case adds its own, and problems() attaches the map and runs the
 * check. Markers have to be in place before that last call, because the map is refreshed there.
 */
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::Vector3;

/// A city made in code: flat ground on the ground layer and, unless a case leaves them out, every mission's
/// root and spawn point on it and a 900 m runway, so each case shows the one fault it adds.
class CityChecksTest : public ::testing::Test {
  public:
    // The ground is not a child of the root, so a case can destroy the root and start over without
    // losing the surface that spawn points stand on.
    void SetUp() override {
        registerGameComponents();
        GameObject& ground = GameObject::create("Ground");
        ground.setLayer(CityMap::kGroundLayer);
        ground.addComponent<engine::PlaneCollider>();
        root = &GameObject::create("City");
    }

    // Hangs the object under the root, then sets its world position. The default mission of -1 is
    // for markers that belong to no mission, and the returned reference lets the caller fill in
    // size, chain or next.
    CityMarker& marker(const std::string& name, const std::string& kind, const Vector3& at,
                       int mission = -1) {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&root->transform(), false);
        go.transform().setPosition(at);
        auto& m = go.addComponent<CityMarker>();
        m.kind = kind;
        m.mission = mission;
        return m;
    }

    // Spaces the nine missions 10 m apart along x, so mission 8 is at x = 80, with each root 10 m
    // in z from its spawn point. The height applies to mission 0 alone, which leaves one spawn
    // point to blame.
    void soundCity(bool runway, float spawn0Height = 0.0f) {
        for (int m = 0; m < 9; ++m) {
            const auto x = static_cast<float>(10 * m);
            marker("MissionRoot" + std::to_string(m), "MissionRoot", {x, 0, 10}, m);
            marker("SpawnPoint" + std::to_string(m), "SpawnPoint", {x, m == 0 ? spawn0Height : 0.0f, 0}, m);
        }
        if (runway) {
            CityMarker& r = marker("Runway", "Runway", {0, 0, 500});
            r.size = {30, 0, 900};
        }
    }

    // Call this once per root, as it adds a map component each time. No frame runs in these tests,
    // so the colliders' transforms are pushed to physics by hand before the check casts its rays
    // down.
    std::vector<std::string> problems() {
        CityMap& city = root->addComponent<CityMap>();
        city.refresh();
        engine::Physics::syncTransforms();
        return city.problems();
    }

    engine::Runtime runtime;
    GameObject* root{nullptr};
};

TEST_F(CityChecksTest, EachFaultIsOneLineNamingWhatToMend) {
    struct Case {
        const char* why;
        bool runway;
        std::function<void(CityChecksTest&)> add;
        std::vector<std::string> expected;
    };
    // Three checkpoints give two gaps: at 350 m they sit at x = 0, 350 and 700, hence two expected
    // lines, while gaps of 299 m give none.
    const auto chain = [](CityChecksTest& t, float gap) {
        for (int i = 0; i < 3; ++i) {
            CityMarker& c = t.marker("Checkpoint1_" + std::to_string(i), "Checkpoint",
                                     {gap * static_cast<float>(i), 0, 50}, 1);
            c.chain = "Checkpoints1";
            c.index = i;
        }
    };
    const Case cases[] = {
        {"a sound city", true, [](CityChecksTest&) {}, {}},
        {"checkpoints 299 m apart are fine", true, [&](CityChecksTest& t) { chain(t, 299.0f); }, {}},
        {"checkpoints 350 m apart",
         true,
         [&](CityChecksTest& t) { chain(t, 350.0f); },
         {"checkpoint chain \"Checkpoints1\" has a gap of 350 m between \"Checkpoint1_0\" and "
          "\"Checkpoint1_1\"",
          "checkpoint chain \"Checkpoints1\" has a gap of 350 m between \"Checkpoint1_1\" and "
          "\"Checkpoint1_2\""}},
        {"two chains are not one",
         true,
         [](CityChecksTest& t) {
             // These markers are 2000 m apart but carry different chain names, so the distance
             // between them is not a gap.
             for (int m : {0, 2}) {
                 CityMarker& c = t.marker("Checkpoint" + std::to_string(m), "Checkpoint",
                                          {1000.0f * static_cast<float>(m), 0, 50}, m);
                 c.chain = "Checkpoints" + std::to_string(m);
             }
         },
         {}},
        {"no runway", false, [](CityChecksTest&) {}, {"the city has no runway (marker \"Runway\")"}},
        {"a short runway",
         false,
         [](CityChecksTest& t) {
             t.marker("Runway", "Runway", {0, 0, 500}).size = {30, 0, 700};
         },
         {"the runway is 700 m long, shorter than 800 m"}},
        {"a spawn point in the air",
         true,
         [](CityChecksTest& t) {
             t.marker("SpawnPoint9", "SpawnPoint", {0, 5, 0}, 9);
         },
         {}},
        {"a lane waypoint whose next names no junction",
         true,
         [](CityChecksTest& t) {
             CityMarker& w = t.marker("Lane_A_0", "LaneWaypoint", {0, 0, -20});
             w.chain = "Lane_A";
             w.next = "Lane_A_1";
         },
         {"traffic lane \"Lane_A\" ends without a junction"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The destruction has to be immediate: no frame is stepped that could carry out a deferred
        // one, and the last case's markers would mix with the new ones.
        engine::Object::destroyImmediate(*root);
        root = &GameObject::create("City");
        soundCity(c.runway);
        c.add(*this);
        EXPECT_EQ(problems(), c.expected);
    }
}

TEST_F(CityChecksTest, ASpawnPointAboveTheGroundIsNotStandingOnIt) {
    soundCity(true, 3.0f);
    const std::vector<std::string> found = problems();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0],
              "spawn point \"SpawnPoint0\" at (0.0, 3.0, 0.0) is not on a pavement or road: the ray down "
              "meets \"Ground\" at (0.0, 0.0, 0.0)");
}

} // namespace
} // namespace kex
