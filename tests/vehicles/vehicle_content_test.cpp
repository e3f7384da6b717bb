/*
 * Builds the vehicles from their model files and checks their parts and references, how they
 * drive, and what happens when a file is broken. The fixture gives its tests a runtime, a road
 * plane and a log capture; model assembles a named vehicle on that road, and ReferenceCollector
 * walks a component's settings to gather its node references. Drive figures are measured in a
 * separate runtime for each vehicle, so a model can be compared with one built in code. Later
 * tests fire the tank's gun, send the police car after a player and ask the model script whether
 * the files are current.
 */
#include "kits/character/projectile.hpp"
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/bike_controller.hpp"
#include "kits/vehicles/car_controller.hpp"
#include "kits/vehicles/traffic_driver.hpp"
#include "kits/vehicles/traffic_graph.hpp"
#include "kits/vehicles/traffic_network.hpp"

#include "game/game_components.hpp"
#include "platform/animation/animator.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/temp_dir.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/vehicle_assets.hpp"
#include "vehicles/vehicle_templates.hpp"
#include "vehicles/vehicle_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kStep = 0.02f;

/// Every node reference a component's settings hold, by setting name (also inside records and lists).
class ReferenceCollector final : public engine::FieldVisitor {
  public:
    struct Found {
        std::string name;
        // Points at the reference handed to field, not at a copy, so the finds must be read while
        // the component still lives.
        const engine::NodeReference* reference;
    };
    std::vector<Found> found;

    void field(std::string_view, bool&) override {}
    void field(std::string_view, int&) override {}
    void field(std::string_view, float&) override {}
    void field(std::string_view, double&) override {}
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, engine::Vector2&) override {}
    void field(std::string_view, engine::Vector3&) override {}
    void field(std::string_view, engine::Quaternion&) override {}
    void field(std::string_view, engine::Color&) override {}
    void field(std::string_view, engine::EnumField&) override {}
    void field(std::string_view, std::vector<float>&) override {}
    void field(std::string_view, std::vector<std::string>&) override {}
    void field(std::string_view name, engine::NodeReference& value) override {
        found.push_back({std::string(name), &value});
    }
    void field(std::string_view name, std::vector<engine::NodeReference>& value) override {
        // Every entry goes in under the list's own name, with no index, and entries with an empty
        // path are kept for the caller to sort out.
        for (const engine::NodeReference& r : value) {
            found.push_back({std::string(name), &r});
        }
    }
    void record(std::string_view, const std::function<void(engine::FieldVisitor&)>& members) override {
        // The collector visits the members itself, so records inside records are followed to any
        // depth and their finds land in the same list.
        members(*this);
    }
};

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, which the caller has to check for.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file can be read straight away.
    std::ofstream(path, std::ios::binary) << text;
}

/// The text with its first occurrence of from replaced (the test fails when from is missing).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT lets the test go on, so npos has to be kept away from replace, which would throw; the
    // text then comes back unchanged.
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Looks at direct children only, and returns the first with that name or null when there is none.
GameObject* childNamed(GameObject& root, std::string_view name) {
    for (engine::Transform* c : root.transform().children()) {
        if (c->gameObject().name() == name) {
            return &c->gameObject();
        }
    }
    return nullptr;
}

class VehicleContent : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameComponents();
        GameObject::create("road").addComponent<engine::PlaneCollider>();
    }

    /// The named vehicle from its model, standing above the road as the spawner places it.
    GameObject& model(std::string_view name, engine::Vector3 at = {0, 0.9f, 0}) {
        // The vehicle is both assembled and placed inside the scope, so it is already above the
        // road when the scope ends.
        engine::ConstructionScope scope;
        GameObject& root = GameObject::create(std::string(name));
        const auto built = assembleVehicle(name, root);
        EXPECT_TRUE(built.ok()) << built.error();
        root.transform().setPosition(at);
        return root;
    }

    engine::Runtime runtime;
    // Captures from before SetUp, so a test that counts lines either clears it first or searches
    // for text that only its own steps write.
    engine::LogCapture log;
};

TEST_F(VehicleContent, EveryModelImportsCleanlyWithEveryReferenceFound) {
    struct Case {
        std::string_view name;
        std::string_view tag;
        bool bike;
        bool tank;
    };
    const Case cases[] = {
        {"saloon", "Vehicle", false, false},
        {"saloon-blue", "Vehicle", false, false},
        {"PoliceCarPim", "PoliceCarPim", false, false},
        {"patrol-car", "Vehicle", false, false},
        {"bike", "Vehicle", true, false},
        {"tank", "Vehicle", false, true},
    };
    // A template added without a row above fails here, so no model can go unchecked.
    ASSERT_EQ(vehicleTemplateNames().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        log.clear();
        GameObject& v = model(c.name);
        // The [0] is evaluated only when the check fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(log.texts(engine::LogLevel::Warning).empty()) << log.texts(engine::LogLevel::Warning)[0];
        EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
        EXPECT_EQ(v.tag(), c.tag);
        ASSERT_NE(v.getComponent<kit::AIVehicle>(), nullptr);

        // Every reference of every component in the model points at something.
        int references = 0;
        // The list grows while it is walked, which reaches the whole tree level by level. The loop
        // goes by index because push_back may move the storage and would leave iterators dangling.
        std::vector<GameObject*> partsOf{&v};
        for (std::size_t i = 0; i < partsOf.size(); ++i) {
            for (engine::Transform* child : partsOf[i]->transform().children()) {
                partsOf.push_back(&child->gameObject());
            }
        }
        for (GameObject* part : partsOf) {
            for (const auto& component : part->components()) {
                ReferenceCollector refs;
                component->fields(refs);
                for (const auto& r : refs.found) {
                    if (r.reference->path().empty()) {
                        continue; // optional, and not named by this model
                    }
                    ++references;
                    EXPECT_NE(r.reference->get(), nullptr)
                        << component->typeName() << "." << r.name << " \"" << r.reference->path() << "\"";
                }
            }
        }
        // A lower bound, so that the loop above cannot pass by finding nothing to check.
        EXPECT_GE(references, c.bike ? 9 : 14);

        GameObject* handle = childNamed(v, "HandleTrigger");
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(handle->getComponent<engine::BoxCollider>(), nullptr);
        EXPECT_TRUE(handle->getComponent<engine::BoxCollider>()->isTrigger());
        EXPECT_LT(handle->transform().localPosition().x, -0.5f) << "at the driver's (left) side";
        GameObject* driver = childNamed(v, "Driver");
        ASSERT_NE(driver, nullptr);
        auto* animator = driver->getComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->hasParameter("Driving"));
        EXPECT_TRUE(animator->hasParameter("Police"));
        EXPECT_NE(driver->getComponent<engine::AudioSource>(), nullptr);

        if (c.bike) {
            auto* parts = v.getComponent<BikeComponents>();
            ASSERT_NE(parts, nullptr);
            EXPECT_EQ(childNamed(v, "Door"), nullptr) << "a bike has no door";
            EXPECT_EQ(parts->handleTrigger.get(), handle);
            EXPECT_EQ(parts->sitPoint.get(), childNamed(v, "SitPoint"));
            EXPECT_EQ(parts->driver.get(), driver);
            EXPECT_FALSE(parts->dialogue.empty());
            EXPECT_FALSE(parts->deathSoundClips.empty());
            EXPECT_EQ(parts->cameraViewSetting.cameraViews.size(), 2u);
            EXPECT_NE(v.getComponent<kit::BikeController>(), nullptr);
            continue;
        }
        auto* parts = v.getComponent<CarComponents>();
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->handleTrigger.get(), handle);
        EXPECT_EQ(parts->door.get(), childNamed(v, "Door"));
        EXPECT_EQ(parts->sitPoint.get(), childNamed(v, "SitPoint"));
        EXPECT_EQ(parts->driver.get(), driver);
        EXPECT_EQ(parts->cameraViewSetting.cameraViews.size(), 2u);
        ASSERT_FALSE(parts->dialogue.empty());
        ASSERT_FALSE(parts->deathSoundClips.empty());
        for (const auto& clip : parts->dialogue) {
            EXPECT_GT(clip->length(), 0.5f) << clip->name() << ": silent, but as long as the line";
        }
        auto* controller = v.getComponent<kit::CarController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->wheels.size(), 4u);
        EXPECT_EQ(parts->haveWeapon(), c.tank);
        if (c.tank) {
            EXPECT_NE(parts->Missile, nullptr);
            EXPECT_NE(parts->MissileFirePoint.get(), nullptr);
            ASSERT_NE(parts->turretTank.get(), nullptr);
            EXPECT_FLOAT_EQ(parts->turretTank.get()->transform().localPosition().z, -1.33f)
                << "the barrel's rest";
        }
        engine::Object::destroyImmediate(v);
    }
}

/// What a short test drive measures.
struct DriveFigures {
    float speedAfter8s{0};     ///< km/h at full throttle
    float brakingMetres{0};    ///< from there to a stop
    float headingAfterTurn{0}; ///< degrees turned in 4 s at half lock and half throttle
    float maxTilt{0};          ///< degrees the body leaned at most
};

/// Drives a vehicle built by build in a runtime of its own.
DriveFigures testDrive(const std::function<void(GameObject&)>& build) {
    // A fresh runtime each time, so the vehicle has the road to itself and a model and its
    // reference start from the same state.
    engine::Runtime runtime;
    registerGameComponents();
    GameObject::create("road").addComponent<engine::PlaneCollider>();
    GameObject* root = nullptr;
    {
        engine::ConstructionScope scope;
        root = &GameObject::create("vehicle");
        build(*root);
        root->transform().setPosition({0, 0.9f, 0});
    }
    auto* ai = root->getComponent<kit::AIVehicle>();
    // With this status the vehicle follows the inputs that run writes, so the test does the
    // driving.
    ai->status = kit::VehicleStatus::Player;
    DriveFigures f;
    const auto run = [&](float seconds, kit::VehicleInputs inputs) {
        // Called with exactly kStep, the loop makes one step: t = 0 is below 0.02, t = 0.02 is
        // not. The inputs are written again before each step, so a change made to them during a
        // frame does not carry over.
        for (float t = 0; t < seconds; t += kStep) {
            ai->inputs = inputs;
            runtime.step(kStep);
            // The angle between the body's up and the vertical, from its cosine; 57.3 turns
            // radians into degrees. Rounding can leave up().y a hair above 1, where acos gives
            // NaN, hence the clamp.
            f.maxTilt =
                std::max(f.maxTilt, std::acos(std::clamp(root->transform().up().y, -1.0f, 1.0f)) * 57.3f);
        }
    };
    // One second with no input lets the vehicle drop from 0.9 m and settle; its tilt counts too,
    // since run records it.
    run(1.0f, {});
    run(8.0f, {1.0f, 0.0f, 0.0f, false});
    f.speedAfter8s = ai->speedKmh();
    const engine::Vector3 from = root->transform().position();
    // Stops at 0.5 km/h. The cap of 3000 steps, 60 s at 0.02 s each, ends the loop for a vehicle
    // whose brakes never bring it that low.
    for (int i = 0; i < 3000 && ai->speedKmh() > 0.5f; ++i) {
        run(kStep, {0.0f, 1.0f, 0.0f, false});
    }
    f.brakingMetres = engine::Vector3::distance(from, root->transform().position());
    const engine::Vector3 before = root->transform().forward();
    run(4.0f, {0.5f, 0.0f, 0.5f, false});
    const engine::Vector3 after = root->transform().forward();
    // The cross product's y is the sine part and the dot product the cosine part, so atan2 gives a
    // signed angle: a quarter turn is 90 or -90 by its direction. A turn past 180 degrees would
    // come out with the other sign.
    f.headingAfterTurn =
        std::atan2(engine::Vector3::cross(before, after).y, engine::Vector3::dot(before, after)) * 57.3f;
    return f;
}

TEST(VehicleContentDriving, ModelsDriveLikeTheirReferenceOrWithinTheirKind) {
    struct Case {
        std::string_view model;
        std::string_view reference; ///< built in code; empty: checked against the bounds only
        float minSpeed, maxSpeed;   ///< km/h after 8 s
        float maxBraking;           ///< m
        float maxTilt;              ///< degrees: cars stay flat, a bike leans into the turn
    };
    const Case cases[] = {
        // The saloon's running gear is the code-built reference's, in either colour.
        {"saloon", "saloon", 70, 130, 60, 30},
        {"saloon-blue", "saloon", 70, 130, 60, 30},
        // The bike leans into the half-lock turn; its balance keeps it up.
        {"bike", "bike", 70, 140, 80, 60},
        // The police drive all four wheels with more torque: quicker than the saloon they chase.
        {"PoliceCarPim", "", 90, 160, 80, 30},
        {"patrol-car", "", 90, 160, 80, 30},
        // Nine tonnes: slow off the line, geared for about 70 km/h.
        {"tank", "", 25, 80, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model));
        const DriveFigures m =
            testDrive([&](GameObject& root) { ASSERT_TRUE(assembleVehicle(c.model, root).ok()); });
        EXPECT_GT(m.speedAfter8s, c.minSpeed);
        EXPECT_LT(m.speedAfter8s, c.maxSpeed);
        // A vehicle that hardly moved would stop in almost no distance, so there is a lower bound
        // as well.
        EXPECT_GT(m.brakingMetres, 1.0f);
        EXPECT_LT(m.brakingMetres, c.maxBraking);
        // Either direction passes here; the comparison with the reference below keeps the sign, so
        // a mirrored turn fails there.
        EXPECT_GT(std::fabs(m.headingAfterTurn), 20.0f) << "it turns";
        EXPECT_LT(m.maxTilt, c.maxTilt) << "it stays on its wheels";
        if (!c.reference.empty()) {
            const DriveFigures r =
                testDrive([&](GameObject& root) { ASSERT_TRUE(assembleVehicleInCode(c.reference, root)); });
            // The margins scale with the reference: at 100 km/h the model may be 2 km/h off, and a
            // 40 m stop may differ by 0.03 × 40 + 0.2 = 1.4 m.
            EXPECT_NEAR(m.speedAfter8s, r.speedAfter8s, 0.02f * r.speedAfter8s);
            EXPECT_NEAR(m.brakingMetres, r.brakingMetres, 0.03f * r.brakingMetres + 0.2f);
            EXPECT_NEAR(m.headingAfterTurn, r.headingAfterTurn, 3.0f);
        }
    }
}

TEST_F(VehicleContent, BrokenModelsAreRefusedWithOneLineAndSettingsOfTheWrongKindAreWarned) {
    test::TempDir dir("kex-vehicles");
    const std::string saloon = readFile(vehicleModelPath("saloon"));
    ASSERT_FALSE(saloon.empty());

    // A wheel list of the wrong kind is refused by name; the car builds, parks, and nothing crashes.
    writeFile(dir / "numbers.gltf", replaced(saloon, R"("wheels": [)", R"("wheels": 4, "unused": [)"));
    {
        // The edit gives wheels the number 4 and hands the old list to a setting called unused, so
        // the JSON stays well formed and one file draws both warnings.
        engine::ConstructionScope scope;
        GameObject& root = GameObject::create("numbers");
        auto built = assembleVehicleFile((dir / "numbers.gltf").string(), root);
        ASSERT_TRUE(built.ok()) << built.error();
        EXPECT_GE(log.countContaining("setting \"wheels\" must be a list of node path texts"), 1);
        EXPECT_GE(log.countContaining("has no setting \"unused\""), 1);
    }
    runtime.runFor(1.0f, kStep);

    // A path that finds nothing leaves the reference empty with a warning naming it.
    writeFile(dir / "lost.gltf",
              replaced(saloon, R"("sitPoint": "SitPoint")", R"("sitPoint": "Seat/Nowhere")"));
    {
        engine::ConstructionScope scope;
        GameObject& root = GameObject::create("lost");
        ASSERT_TRUE(assembleVehicleFile((dir / "lost.gltf").string(), root).ok());
    }
    EXPECT_GE(log.countContaining("Seat/Nowhere"), 1);
    runtime.runFor(0.5f, kStep);

    // Not a vehicle, or not a model: refused, and the object is left as it was given.
    writeFile(dir / "crate.gltf", replaced(saloon, R"("CarController": {)", R"("Crate": {)"));
    // Half a file breaks off inside the JSON. missing.gltf in the list below is never written, so
    // it tests a path with no file behind it.
    writeFile(dir / "torn.gltf", saloon.substr(0, saloon.size() / 2));
    for (const char* file : {"crate.gltf", "torn.gltf", "missing.gltf"}) {
        SCOPED_TRACE(file);
        GameObject* root = nullptr;
        {
            engine::ConstructionScope scope;
            root = &GameObject::create("refused");
            auto built = assembleVehicleFile((dir / file).string(), *root);
            ASSERT_FALSE(built.ok());
            EXPECT_EQ(built.error().find('\n'), std::string::npos) << built.error();
        }
        // One frame passes first, so work put off until then has had its turn before the object is
        // checked for leftovers.
        runtime.step(kStep);
        EXPECT_EQ(root->childCount(), 0);
        EXPECT_EQ(root->getComponent<kit::AIVehicle>(), nullptr);
        EXPECT_EQ(root->getComponent<engine::BoxCollider>(), nullptr);
    }

    // The tool says the same in one line and exits 2.
    std::ostringstream out, err;
    // Kept in a named string because args holds only views: a temporary would be gone before the
    // tool read it.
    const std::string crate = (dir / "crate.gltf").string();
    const std::vector<std::string_view> args = {"drive", crate};
    EXPECT_EQ(runVehicleTool(args, out, err), 2);
    const std::string line = err.str();
    EXPECT_NE(line.find("not a vehicle"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(VehicleContent, ClipListsOfUnequalLengthsAndBadLengthsAreWarnedAndSkipped) {
    GameObject* root = nullptr;
    {
        // The settings are filled in after the components are added, and no frame runs before the
        // checks, so they are put to use by the time this scope ends.
        engine::ConstructionScope scope;
        root = &GameObject::create("car");
        root->addComponent<CarComponents>();
        auto& assets = root->addComponent<VehicleAssets>();
        assets.dialogue = {"A", "B", "C"};
        // Names and lengths pair by position: A with 1.0 is kept, B with -2.0 is refused, and C
        // has no length and drops out, which leaves one clip.
        assets.dialogueLengths = {1.0f, -2.0f};
        assets.deathSoundClips = {"D"};
        assets.deathSoundLengths = {0.7f};
        assets.missileTemplate = "NoSuchMissile";
    }
    const auto* car = root->getComponent<CarComponents>();
    ASSERT_EQ(car->dialogue.size(), 1u);
    EXPECT_EQ(car->dialogue[0]->name(), "A");
    EXPECT_FLOAT_EQ(car->dialogue[0]->length(), 1.0f);
    ASSERT_EQ(car->deathSoundClips.size(), 1u);
    EXPECT_EQ(car->Missile, nullptr);
    EXPECT_EQ(log.countContaining("3 dialogue names but 2 lengths"), 1);
    EXPECT_EQ(log.countContaining("'B' needs a name and a length"), 1);
    EXPECT_EQ(log.countContaining("no missile template named 'NoSuchMissile'"), 1);
}

TEST_F(VehicleContent, TheTankModelFiresItsMissileAndTheBarrelRecoilsBack) {
    GameObject& tank = model("tank");
    auto* parts = tank.getComponent<CarComponents>();
    ASSERT_NE(parts, nullptr);
    runtime.runFor(0.5f, kStep);
    parts->Shoot(true);
    runtime.runFor(1.6f, kStep);
    // The trigger was held for 1.6 s, and that has to give exactly one shot.
    parts->Shoot(false);
    EXPECT_EQ(parts->shotsFired(), 1);
    const auto missiles = engine::findObjectsOfType<kit::Projectile>();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_FLOAT_EQ(missiles[0]->maxDamage, 200.0f);
    runtime.runFor(0.2f, kStep);
    const engine::Vector3 muzzle = parts->MissileFirePoint.get()->transform().position();
    // Projects the way from the muzzle onto the tank's forward direction, so sideways drift or a
    // drop does not count towards the 2 m.
    EXPECT_GT(engine::Vector3::dot(missiles[0]->transform().position() - muzzle, tank.transform().forward()),
              2.0f)
        << "pushed out along the barrel";
    // By the end of this wait, 0.7 s after the trigger is let go, the barrel must be within 0.001
    // of its rest again.
    runtime.runFor(0.5f, kStep);
    EXPECT_NEAR(parts->turretTank.get()->transform().localPosition().z, -1.33f, 1e-3f) << "back at rest";
}

TEST_F(VehicleContent, ThePoliceCallsCarStandsOnItsWheelsAndReachesThePlayerOnFoot) {
    // A street north from the car's road point, 5 m between waypoints; the player stands on it 120 m on.
    auto& network = GameObject::create("network").addComponent<kit::TrafficNetwork>();
    for (int i = 0; i < 40; ++i) {
        kit::TrafficWaypoint w;
        // Waypoints run from z = 0 to 195, each linked only to the next and the last to nothing,
        // so the street is one way. The player's z = 120 is level with number 24.
        w.position = {0.0f, 0.0f, 5.0f * static_cast<float>(i)};
        if (i + 1 < 40) {
            w.links.push_back(i + 1);
        }
        network.graph.points.push_back(w);
    }
    GameObject& player = GameObject::create("Player");
    player.transform().setPosition({0.5f, 0.9f, 120.0f});
    // 1.8 tall around a centre at 0.9, so the box stands exactly on the road.
    player.addComponent<engine::BoxCollider>().setSize({0.6f, 1.8f, 0.6f});
    // Registered before the load, which asks for the template by its name. The player is already
    // in the scene, since the car's driver is expected to know it as soon as the car is
    // instantiated.
    addVehicleTemplates();
    const auto prefab = engine::Resources::load<engine::Prefab>("PoliceCarPim");
    ASSERT_NE(prefab, nullptr);
    GameObject* car = engine::instantiate(*prefab, {0, 0, 0});
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "PoliceCarPim");
    EXPECT_NEAR(car->transform().position().y, 1.0f, 1e-4f) << "raised off the road point";
    auto* ai = car->getComponent<kit::AIVehicle>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->status, kit::VehicleStatus::PoliceCar);
    EXPECT_TRUE(ai->chasePlayer);
    auto* driver = car->getComponent<kit::TrafficDriver>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->player.get(), &player.transform());
    runtime.runFor(2.0f, kStep);
    EXPECT_GT(car->transform().up().y, 0.95f) << "upright on its wheels";
    float closest = 1e9f;
    // Gives up after 3000 steps, which is 60 s, so a car that never arrives fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 3000 && closest > 3.5f; ++i) {
        runtime.step(kStep);
        closest = std::min(
            closest, engine::Vector3::distance(car->transform().position(), player.transform().position()));
    }
    EXPECT_LT(closest, 3.5f) << "close enough to touch: the arrest";
}

TEST(VehicleContentFiles, TheCommittedModelsAreWhatTheScriptWrites) {
    // A trial run first: without Python the check is skipped, not failed, so the suite still runs
    // on machines that lack it.
    if (std::system("python3 -c 'import sys' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed: the vehicle script cannot be checked";
    }
    // The quotes keep a path with spaces in one piece. The script's output is thrown away, so its
    // exit status alone decides.
    const std::string command =
        "python3 '" + std::string(KEX_CONTENT_DIR) + "/tools/make_vehicles.py' --check >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 content/tools/make_vehicles.py and commit";
}

} // namespace
} // namespace kex
