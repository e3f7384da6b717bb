/*
 * Checks how traffic and pedestrians are spawned and removed round a player: how many, where, and
 * what happens when templates or counters are not as expected. The fixture lays a grid of
 * waypoints and gives the spawner a source that reports limits, counters and templates for four
 * kinds. Tests change those arrays or move the player, then call runChecked(), which steps frames
 * and tests the rules after each one. The spawner changes the counters through the pointers in the
 * record.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/spawned_traffic.hpp"
#include "kits/vehicles/traffic_network.hpp"
#include "kits/vehicles/traffic_spawner.hpp"

#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using namespace engine;
using kit::TrafficKind;
using kit::VehicleStatus;

constexpr float kFrame = 0.02f;

// Passing false gives a template that builds an object without an AIVehicle, used to see how the
// spawner deals with it.
std::shared_ptr<Prefab> vehicleTemplate(const std::string& name, bool withAI = true) {
    auto p = std::make_shared<Prefab>();
    p->name = name;
    p->build = [withAI](GameObject& root) {
        if (withAI) {
            root.addComponent<kit::AIVehicle>();
        }
    };
    return p;
}

std::shared_ptr<Prefab> personTemplate() {
    auto p = std::make_shared<Prefab>();
    p->name = "person";
    p->build = [](GameObject&) {};
    return p;
}

/// A town of road and pavement waypoints on a 20 m grid, 600 m across, the player in its middle with a
/// camera looking north.
class SpawnerTest : public ::testing::Test {
  protected:
    SpawnerTest() {
        auto& net = GameObject::create("network").addComponent<kit::TrafficNetwork>();
        for (int x = -300; x <= 300; x += 20) {
            for (int z = -300; z <= 300; z += 20) {
                kit::TrafficWaypoint w;
                w.position = {static_cast<float>(x), 0, static_cast<float>(z)};
                // Roads and pavements alternate like a chessboard. The test is against 0 because
                // the remainder of a negative sum is negative: x = -20, z = 0 gives -1, which a
                // comparison with 1 would miss.
                w.pavement = (x / 20 + z / 20) % 2 != 0;
                net.graph.points.push_back(w);
            }
        }
        GameObject& p = GameObject::create("player");
        p.transform().setPosition({0, 1, 0});
        GameObject& cam = GameObject::create("camera");
        cam.transform().setPosition({0, 2, -5});
        camera = &cam.addComponent<Camera>();
        spawner = &GameObject::create("spawner").addComponent<kit::TrafficSpawner>();
        spawner->player = &p.transform();
        spawner->viewCamera = camera;
        templates[0] = {vehicleTemplate("saloon")};
        templates[1] = {vehicleTemplate("patrol")};
        templates[2] = {personTemplate()};
        templates[3] = {personTemplate()};
        // The record is built anew on each call, so limits or templates changed in the middle of a
        // test count from the next call on. The counters and lists are passed by address and
        // belong to the fixture.
        spawner->source = [this] {
            kit::TrafficRecord r;
            for (std::size_t k = 0; k < 4; ++k) {
                r.kinds[k] = {limits[k], &counts[k], &templates[k]};
            }
            return r;
        };
        player = &p.transform();
    }
    /// Runs frames, checking each new arrival and the limits after every frame.
    void runChecked(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
            for (std::size_t k = 0; k < 4; ++k) {
                // A failed ASSERT leaves only this helper; the calling test goes on with its next
                // statement.
                ASSERT_LE(counts[k], limits[k]);
                ASSERT_GE(counts[k], 0);
            }
            for (kit::SpawnedTraffic* s : findObjectsOfType<kit::SpawnedTraffic>()) {
                // The insert succeeds only the first time an object is met, so the place is
                // checked on the frame it appears. Later it may be nearer or in view without harm.
                if (seen.insert(s).second) {
                    const Vector3 at = s->transform().position();
                    // Distance is measured flat, leaving out height.
                    EXPECT_GE(std::hypot(at.x - player->position().x, at.z - player->position().z), 60.0f);
                    const Vector3 v = camera->worldToViewportPoint(at);
                    // In view means in front of the camera, with z above 0, and both x and y
                    // between 0 and 1.
                    EXPECT_FALSE(v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)
                        << "spawned in view";
                }
            }
        }
    }
    std::vector<kit::AIVehicle*> vehicles() { return findObjectsOfType<kit::AIVehicle>(); }

    Runtime runtime;
    Camera* camera{nullptr};
    Transform* player{nullptr};
    kit::TrafficSpawner* spawner{nullptr};
    std::array<int, 4> limits{8, 2, 8, 3};
    std::array<int, 4> counts{};
    std::array<std::vector<std::shared_ptr<Prefab>>, 4> templates;
    std::set<const void*> seen;
};

TEST_F(SpawnerTest, FillsEachKindToItsLimitOutOfViewAndFarEnough) {
    runChecked(5.0f);
    EXPECT_EQ(counts, limits);
    int police = 0;
    for (kit::AIVehicle* v : vehicles()) {
        // A true comparison adds 1. The total must match the limit of the second kind, which is 2.
        police += v->status == VehicleStatus::PoliceCar;
        EXPECT_NE(v->status, VehicleStatus::Player);
    }
    EXPECT_EQ(police, 2);
}

TEST_F(SpawnerTest, RemovesWhatIsFarButNeverThePlayersVehicleNorWhatItDidNotCreate) {
    runChecked(3.0f);
    kit::AIVehicle* mine = vehicles().front();
    mine->status = VehicleStatus::Player;
    // Puts it 540 m from where the player will stand, so distance alone would have it removed and
    // only its status can keep it.
    mine->transform().setPosition({0, 0, -250});
    Ref<GameObject> kept = &mine->gameObject();
    GameObject& missionCar = GameObject::create("mission car");
    // Made here and not by the spawner, so it carries no SpawnedTraffic, and it is even further
    // away than the player's car.
    missionCar.addComponent<kit::AIVehicle>();
    missionCar.transform().setPosition({0, 0, -280});
    struct Old {
        Ref<GameObject> object;
        Vector3 at;
    };
    std::vector<Old> old;
    // Places are noted before the player moves, because a removed object can no longer be asked
    // where it was.
    for (kit::SpawnedTraffic* t : findObjectsOfType<kit::SpawnedTraffic>()) {
        old.push_back({&t->gameObject(), t->transform().position()});
    }
    player->setPosition({0, 1, 290});
    camera->transform().setPosition({0, 2, 300}); // looking north, away from the town
    runChecked(2.0f);
    EXPECT_TRUE(kept.alive()) << "the player's car stays";
    EXPECT_TRUE(missionCar.getComponent<kit::AIVehicle>() != nullptr);
    int removed = 0;
    for (const Old& o : old) {
        // The kept car is noted as far away too, but the distance rule does not apply to it.
        if (o.object.get() == kept.get()) {
            continue;
        }
        // Both directions are tested: something noted at (0, 80) is 210 m from the player and must
        // go, while at (0, 100) it is 190 m away and must stay.
        const bool far = std::hypot(o.at.x, o.at.z - 290.0f) > 200.0f;
        EXPECT_EQ(o.object.alive(), !far) << "removed exactly when beyond 200 m";
        removed += !o.object.alive();
    }
    // Without this the loop would also pass if nothing had been far enough to remove.
    EXPECT_GT(removed, 0);
}

TEST_F(SpawnerTest, CountsStayAtZeroWhenTheManagerWasResetAndThingsGo) {
    runChecked(2.0f);
    // The counters now say zero while the objects are still there. Counting each one down as it
    // goes would reach -1, which the lower bound in runChecked() would report. Zero limits keep
    // new arrivals from hiding that.
    counts = {0, 0, 0, 0};
    limits = {0, 0, 0, 0};
    for (kit::SpawnedTraffic* s : findObjectsOfType<kit::SpawnedTraffic>()) {
        Object::destroy(s->gameObject());
    }
    runChecked(1.0f);
    EXPECT_EQ(counts, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(SpawnerTest, NoTemplatesWarnsOnceAndATemplateWithoutAIVehicleIsRemoved) {
    // The list itself stays, since the record points to it; only its contents go.
    templates[0].clear();
    templates[1] = {vehicleTemplate("broken", false)};
    LogCapture log;
    runChecked(3.0f);
    // Exactly one warning over some 150 frames: the lack must not be logged again on each try.
    EXPECT_EQ(log.countContaining("no templates for vehicles"), 1);
    // Only a lower bound, as the number of tries at the broken template is not fixed by this test.
    EXPECT_GE(log.countContaining("'broken' has no AIVehicle"), 1);
    EXPECT_EQ(counts[0], 0);
    // A spawn that is taken back must not leave its place counted as filled.
    EXPECT_EQ(counts[1], 0);
    // Trouble with the vehicle kinds must not keep pedestrians from filling up.
    EXPECT_EQ(counts[2], limits[2]);
}

} // namespace
