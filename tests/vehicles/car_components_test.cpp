/*
 * Runs cars, tanks, bikes and their drivers in a live runtime and checks what happens over
 * simulated time: traffic counters going down, used vehicles disappearing, a tank firing on a
 * rhythm, drivers being put out of their seats. The fixture creates the traffic manager before
 * each test, and vehicles are assembled by hand from empty child objects. Time passes only when a
 * test runs frames, so a test calls a vehicle method, often once per frame, advances, and then
 * reads counters, animator flags, clips or the captured log. Objects expected to disappear are
 * watched through Ref and alive(), because a plain reference to them would dangle.
 */
#include "kits/character/projectile.hpp"
#include "kits/vehicles/spawned_traffic.hpp"
#include "kits/vehicles/traffic_spawner.hpp"

#include "platform/animation/animator.hpp"
#include "platform/animation/animator_controller.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;
using kex::AIContoller;
using kex::BikeComponents;
using kex::CarComponents;

// 50 frames make a second, so the loop counts below convert directly: 200 frames are 4 s, 12
// frames are 0.24 s.
constexpr float kFrame = 0.02f;

// One state and no transitions are enough here, since the tests read only the two Bool parameters.
// Both must be declared, as the getOff tests look at them by name.
std::shared_ptr<AnimatorController> driverGraph() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Driving", AnimatorParameterType::Bool}, {"Police", AnimatorParameterType::Bool}};
    AnimatorLayer base;
    base.states = {{"Sit", 1.0f, true}};
    c->layers = {base};
    return c;
}

/// A driver with an animator and a voice, seated in a vehicle.
GameObject& addDriver(GameObject& vehicle) {
    GameObject& d = GameObject::create("driver");
    d.transform().setParent(&vehicle.transform(), false);
    d.addComponent<Animator>().setController(driverGraph());
    d.addComponent<AudioSource>();
    return d;
}

// The runtime is a member, so it is already running when SetUp creates the first object, and each
// test gets a fresh one. The traffic pointer does not own the manager; one test destroys it on
// purpose.
class VehicleDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& m = GameObject::create("traffic");
        traffic = &m.addComponent<AIContoller>();
    }
    /// A car with handle, door, seat and a driver (with voice and animator).
    CarComponents& addCar(const std::string& name = "car") {
        GameObject& car = GameObject::create(name);
        auto& c = car.addComponent<CarComponents>();
        // The two offsets reappear as expected values further down: a driver thrown out lands at
        // the handle's x of -1.5, and a missile starts at the fire point's z of 2.
        for (const char* part : {"handle", "door", "seat", "firePoint"}) {
            GameObject& p = GameObject::create(part);
            p.transform().setParent(&car.transform(), false);
            if (std::string(part) == "handle") {
                p.transform().setLocalPosition({-1.5f, 0, 0});
            }
            if (std::string(part) == "firePoint") {
                p.transform().setLocalPosition({0, 1, 2});
            }
            // The last branch takes whatever the first three do not match, so a part name added to
            // the loop needs its own branch here or it overwrites MissileFirePoint.
            NodeReference& ref = std::string(part) == "handle" ? c.handleTrigger
                                 : std::string(part) == "door" ? c.door
                                 : std::string(part) == "seat" ? c.sitPoint
                                                               : c.MissileFirePoint;
            ref.set(&p);
        }
        // Missile stays unset. Tests that want shots assign a prefab first, and the launcher
        // warning test relies on its absence.
        c.driver.set(&addDriver(car));
        return c;
    }
    void frames(int n) { runtime.runFrames(n, kFrame); }
    void seconds(float s) { runtime.runFor(s, kFrame); }

    Runtime runtime;
    AIContoller* traffic{nullptr};
};

TEST_F(VehicleDataTest, ManagerRegistersOnceAndKeepsItsDefaults) {
    EXPECT_EQ(AIContoller::manager.get(), traffic);
    // A second manager while the first is alive must not take over the registration.
    auto& second = GameObject::create("second").addComponent<AIContoller>();
    EXPECT_EQ(AIContoller::manager.get(), traffic) << "the first live one stays registered";
    EXPECT_EQ(traffic->maxVehicles, 8);
    EXPECT_EQ(traffic->maxHumans, 8);
    EXPECT_EQ(traffic->maxPoliceMan, 3);
    EXPECT_EQ(traffic->maxPoliceVehicle, 2);
    EXPECT_FLOAT_EQ(traffic->updateRate, 10.0f);
    EXPECT_TRUE(traffic->showStatus);
    Object::destroy(second);
    runtime.runFor(1.0f, kFrame);
    // One frame per 0.02 s is 50 frames per second; a tolerance of 2 leaves room for how the rate
    // is averaged.
    EXPECT_NEAR(traffic->fps, 1.0f / kFrame, 2.0f);
    EXPECT_NE(traffic->statusText().find("vehicles 0/8"), std::string::npos);
    // The spawner counts through the manager's own fields.
    kit::TrafficRecord record = traffic->trafficRecord();
    // The record's count points into the manager, so raising it from 0 through the record shows up
    // as currentPoliceVehicle 1.
    ++*record.kinds[static_cast<std::size_t>(kit::TrafficKind::PoliceVehicle)].count;
    EXPECT_EQ(traffic->currentPoliceVehicle, 1);
    EXPECT_EQ(record.kinds[static_cast<std::size_t>(kit::TrafficKind::Human)].limit, 8);
}

TEST_F(VehicleDataTest, UsedCarIsRemovedAfterFiveSecondsAndCountedOutOnce) {
    CarComponents& car = addCar();
    car.DestroyedAfterUSe = true;
    car.gameObject().addComponent<kit::SpawnedTraffic>();
    // Starting at 3 makes a repeated count visible: ten calls that each took one off would not
    // leave 2.
    traffic->currentVehicles = 3;
    Ref<GameObject> go = &car.gameObject();
    for (int i = 0; i < 10; ++i) { // leaving calls it on every frame of its step
        car.DestroyCarAfterUse();
        frames(1);
    }
    EXPECT_EQ(traffic->currentVehicles, 2);
    // The ten frames of calls already took 0.2 s, so this check comes 4.7 s after the first call
    // and the next at 5.3 s, one on each side of the five seconds.
    seconds(4.5f);
    EXPECT_TRUE(go.alive());
    seconds(0.6f);
    EXPECT_FALSE(go.alive());
    EXPECT_EQ(traffic->currentVehicles, 2);
}

TEST_F(VehicleDataTest, OnlyWhatTheSpawnerCountedInIsCountedOutOfItsOwnKind) {
    struct Case {
        bool spawned;
        // Read only for rows with spawned set; the mission car row gets no SpawnedTraffic at all.
        kit::TrafficKind kind;
        int vehiclesBefore, policeBefore;
        int vehiclesAfter, policeAfter;
        const char* why;
    } const cases[] = {
        {true, kit::TrafficKind::Vehicle, 2, 1, 1, 1, "traffic car: one out of vehicles"},
        {false, kit::TrafficKind::Vehicle, 2, 1, 2, 1, "mission car never counted in"},
        {true, kit::TrafficKind::PoliceVehicle, 2, 1, 2, 0, "police car: out of its own kind"},
        {true, kit::TrafficKind::Vehicle, 0, 0, 0, 0, "never below 0"},
    };
    // The manager is shared by all rows, so both counters are set again for each. No frame runs
    // between the call and the checks, which means the counting out has to happen inside
    // DestroyCarAfterUse and not when the car finally disappears.
    for (const Case& c : cases) {
        CarComponents& car = addCar(c.why);
        car.DestroyedAfterUSe = true;
        if (c.spawned) {
            car.gameObject().addComponent<kit::SpawnedTraffic>().kind = c.kind;
        }
        traffic->currentVehicles = c.vehiclesBefore;
        traffic->currentPoliceVehicle = c.policeBefore;
        car.DestroyCarAfterUse();
        EXPECT_EQ(traffic->currentVehicles, c.vehiclesAfter) << c.why;
        EXPECT_EQ(traffic->currentPoliceVehicle, c.policeAfter) << c.why;
        EXPECT_TRUE(car.isDestroyed) << c.why;
    }
}

TEST_F(VehicleDataTest, WithoutTrafficManagerTheUsedCarStillGoes) {
    // Immediate destruction is needed because the registration is checked on the next line, before
    // a frame has run.
    Object::destroyImmediate(traffic->gameObject());
    ASSERT_FALSE(AIContoller::manager);
    CarComponents& car = addCar();
    car.DestroyedAfterUSe = true;
    Ref<GameObject> go = &car.gameObject();
    car.DestroyCarAfterUse();
    seconds(5.2f);
    EXPECT_FALSE(go.alive());
}

TEST_F(VehicleDataTest, CarKeptForAMissionIsNotRemoved) {
    CarComponents& car = addCar();
    car.DestroyedAfterUSe = false;
    Ref<GameObject> go = &car.gameObject();
    car.DestroyCarAfterUse();
    // A second longer than the removal delay, so a car that had been scheduled would be gone by
    // now.
    seconds(6.0f);
    EXPECT_TRUE(go.alive());
    EXPECT_FALSE(car.isDestroyed);
}

/// A missile template: a weightless sphere body with a projectile, remembered as it is made.
struct MissileMaker {
    // Held as Ref so that a missile destroyed in flight can still be asked about.
    std::vector<Ref<GameObject>> made;
    std::shared_ptr<Prefab> prefab() {
        auto p = std::make_shared<Prefab>();
        p->name = "Missile";
        // The lambda keeps the maker's address, so the maker has to stay alive and unmoved for as
        // long as the prefab can be built from.
        p->build = [this](GameObject& root) {
            root.addComponent<SphereCollider>();
            root.addComponent<Rigidbody>().setUseGravity(false);
            root.addComponent<kit::Projectile>();
            made.emplace_back(&root);
        };
        return p;
    }
};

TEST_F(VehicleDataTest, FireHeldFourSecondsShootsAtOneAndAHalfAndThree) {
    CarComponents& tank = addCar("tank");
    MissileMaker maker;
    tank.Missile = maker.prefab();
    tank.ignoreTags = {"Player"};
    // Bits 0 and 3, a pattern that is easy to recognise when it is read back from the projectile
    // as hitLayers.
    tank.aimTargetLayer = 0b1001;
    // Called once: the trigger counts as held until Shoot(false), and the frames do the firing.
    tank.Shoot(true);
    std::vector<float> shotTimes;
    for (int i = 1; i <= 200; ++i) { // 4 s
        // Comparing the counter around a single frame dates each shot: a change in frame 75 is
        // recorded as 75 * 0.02 = 1.5 s.
        const int before = tank.shotsFired();
        frames(1);
        if (tank.shotsFired() != before) {
            shotTimes.push_back(static_cast<float>(i) * kFrame);
        }
    }
    // The next mark would be 4.5 s, outside the four seconds, so exactly two shots fit.
    ASSERT_EQ(shotTimes.size(), 2u);
    // Frame times add up in floats: each shot may come one frame after its mark, never before.
    EXPECT_GE(shotTimes[0], 1.5f - 1e-4f);
    EXPECT_LE(shotTimes[0], 1.5f + kFrame + 1e-4f);
    EXPECT_GE(shotTimes[1], 3.0f - 1e-4f);
    // Two waits can each slip by a frame, which is why the second shot may be as late as 3.04 s
    // while the first has to come by 1.52 s.
    EXPECT_LE(shotTimes[1], 3.0f + 2 * kFrame + 1e-4f);
    tank.Shoot(false);
    // Two more seconds run past the 4.5 s mark, where a trigger still held would have fired again.
    frames(100);
    EXPECT_EQ(tank.shotsFired(), 2);

    ASSERT_EQ(maker.made.size(), 2u);
    GameObject* missile = maker.made.back().get();
    ASSERT_NE(missile, nullptr);
    const auto* p = missile->getComponent<kit::Projectile>();
    EXPECT_EQ(p->shooter.get(), &tank.transform());
    EXPECT_EQ(p->damageSender.get(), &tank.transform());
    EXPECT_EQ(p->ignoreTags, std::vector<std::string>{"Player"});
    EXPECT_EQ(p->hitLayers, 0b1001);
    EXPECT_FLOAT_EQ(p->minDamage, 50.0f);
    EXPECT_FLOAT_EQ(p->maxDamage, 200.0f);
    EXPECT_FLOAT_EQ(p->dropOffStart, 8.0f);
    EXPECT_FLOAT_EQ(p->dropOffEnd, 10.0f);
    // The tank stands at the origin, so the start z is simply the fire point's own offset.
    EXPECT_NEAR(p->startPosition.z, 2.0f, 1e-4f);
    EXPECT_NEAR(missile->getComponent<Rigidbody>()->velocity().z, 30.0f, 0.01f) << "pushed along the muzzle";
}

TEST_F(VehicleDataTest, OnlyATankFires) {
    CarComponents& engine = addCar("fire engine");
    MissileMaker maker;
    // The launcher is complete, which leaves the vehicle kind as the only reason for not firing.
    engine.Missile = maker.prefab();
    engine.myVehicle = CarComponents::vehicleType::FireBrigade;
    engine.Shoot(true);
    seconds(4.0f);
    EXPECT_EQ(engine.shotsFired(), 0);
}

TEST_F(VehicleDataTest, TankWithoutLauncherWarnsOnceAndDoesNotFire) {
    CarComponents& tank = addCar("tank");
    LogCapture log;
    tank.Shoot(true);
    // Both firing marks, 1.5 s and 3 s, pass in this time, so a count of one also shows that the
    // warning is not repeated.
    seconds(4.0f);
    EXPECT_EQ(tank.shotsFired(), 0);
    EXPECT_EQ(log.countContaining("no Missile or MissileFirePoint"), 1);
}

TEST_F(VehicleDataTest, MissileGoneBeforeItsPushIsSkippedQuietly) {
    CarComponents& tank = addCar("tank");
    MissileMaker maker;
    tank.Missile = maker.prefab();
    LogCapture log;
    // Called directly to avoid the firing wait. The missile exists when the call returns, but its
    // push comes in a later frame, and the destruction below falls into that gap.
    tank.LaunchMissile();
    ASSERT_EQ(maker.made.size(), 1u);
    Object::destroyImmediate(*maker.made[0].get());
    frames(3);
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(VehicleDataTest, CarDriverWithoutDialogueIsThrownOutSilently) {
    CarComponents& car = addCar();
    // One frame lets the components start; after it the driver's Driving flag is already set.
    frames(1);
    GameObject* driver = car.driver.get();
    Ref<GameObject> alive = driver;
    auto* voice = driver->getComponent<AudioSource>();
    EXPECT_TRUE(driver->getComponent<Animator>()->getBool("Driving"));
    for (int i = 0; i < 30; ++i) { // every frame of getting in
        car.getOff_Die();
        frames(1);
        EXPECT_FALSE(voice->isPlaying());
    }
    EXPECT_FALSE(car.driving);
    EXPECT_EQ(driver->transform().parent(), nullptr);
    EXPECT_NEAR(driver->transform().position().x, -1.5f, 1e-4f) << "put at the handle";
    EXPECT_FALSE(driver->getComponent<Animator>()->getBool("Driving"));
    // The loop used 0.6 s, so the driver is checked 8.6 s and then 10.6 s after the first throw,
    // with the removal falling in between.
    seconds(8.0f);
    EXPECT_TRUE(alive.alive());
    seconds(2.0f);
    EXPECT_FALSE(alive.alive()) << "10 s after the first throw, not after the last";
}

TEST_F(VehicleDataTest, CarDriverSpeaksThenCries) {
    CarComponents& car = addCar();
    auto line = AudioClip::create("line", 1.0f);
    auto cry = AudioClip::create("cry", 0.5f);
    car.dialogue = {line};
    car.deathSoundClips = {cry};
    frames(1);
    auto* voice = car.driver.get()->getComponent<AudioSource>();
    car.getOff_Die();
    frames(1);
    EXPECT_EQ(voice->clip(), line);
    // Together with the frame before, these calls reach 0.82 s, still inside the one-second line.
    // The extra 0.3 s leads to 1.12 s, when the cry is half a second long and just begun; a line
    // restarted by any late call would still be playing then.
    for (int i = 0; i < 40; ++i) {
        car.getOff_Die(); // while the line plays the sequence is not restarted
        frames(1);
    }
    seconds(0.3f);
    EXPECT_EQ(voice->clip(), cry);
}

TEST_F(VehicleDataTest, PoliceDriverAimsWithoutAVoiceInPoseOnly) {
    CarComponents& car = addCar();
    frames(1);
    GameObject* driver = car.driver.get();
    // The voice goes before getOff_Aim is called, so the whole sequence runs without one.
    Object::destroyImmediate(*driver->getComponent<AudioSource>());
    Ref<GameObject> alive = driver;
    LogCapture log;
    car.getOff_Aim();
    EXPECT_TRUE(driver->getComponent<Animator>()->getBool("Police"));
    seconds(1.0f);
    EXPECT_LT(driver->transform().position().x, -1.4f) << "walks to the handle";
    // Twelve seconds in all, beyond the ten after which a thrown-out driver with a voice is
    // removed.
    seconds(11.0f);
    EXPECT_TRUE(alive.alive()) << "no voice, no removal";
    // This car has no deathSoundClips either, yet without a voice even that warning stays out of
    // the log.
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(VehicleDataTest, AimingWithoutDeathClipsWarnsOnce) {
    CarComponents& car = addCar();
    frames(1);
    LogCapture log;
    car.getOff_Aim();
    frames(1);
    car.getOff_Aim();
    EXPECT_EQ(log.countContaining("no deathSoundClips"), 1);
}

TEST_F(VehicleDataTest, BikeRiderWithoutDialogueIsDetachedSilentlyAfterAFewTenths) {
    GameObject& bikeObject = GameObject::create("bike");
    auto& bike = bikeObject.addComponent<BikeComponents>();
    GameObject& seat = GameObject::create("seat");
    seat.transform().setParent(&bikeObject.transform(), false);
    bike.sitPoint.set(&seat);
    GameObject& rider = addDriver(bikeObject);
    bike.driver.set(&rider);
    Ref<GameObject> alive = &rider;
    frames(1);
    // The last five frames run without a call, so the detaching has to finish by itself once it
    // has begun.
    for (int i = 0; i < 12; ++i) { // 0.24 s of getting on
        bike.getOff_Die();
        frames(1);
    }
    EXPECT_EQ(rider.transform().parent(), &bikeObject.transform()) << "still on at 0.24 s";
    frames(5);
    EXPECT_EQ(rider.transform().parent(), nullptr) << "off by 0.34 s";
    // The bike drops its reference on detaching, so the rider is followed through the local ones
    // from here.
    EXPECT_FALSE(bike.driver);
    EXPECT_FALSE(rider.getComponent<AudioSource>()->isPlaying());
    seconds(10.5f);
    EXPECT_FALSE(alive.alive());
}

} // namespace
