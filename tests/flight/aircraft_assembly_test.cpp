/*
 * Builds small trees of named nodes under an aircraft root, lets the aircraft assemble itself from
 * them, and checks the resulting part lists, derived numbers and log lines. The table cases share
 * one path: a build function shapes the tree, one runtime step runs the assembly, and a check
 * function reads the aircraft and the captured log. The separate tests after the table cover what
 * a tree alone cannot show, such as a body without physics, two aircraft sharing the static
 * singleton, inertia capture, parent lookup and the settings visitor. In each table case the tree
 * has to be finished before the step, because the scan happens inside it.
 */
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_center.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GAircraft;

using kex::test::childNode;

/// A runtime, clean flight statics and an aircraft root with a rigid body.
class Assembly : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        root = &GameObject::create("plane");
        // Assembly stops with an error on an object that has no rigid body, so the shared root
        // gets one up front.
        root->addComponent<engine::Rigidbody>();
    }

    // Adding the component does not yet scan anything; the single step does. The debug flag
    // therefore has to be set between the two, and nodes that should be found have to exist before
    // this is called.
    GAircraft& assemble(bool debug = true) {
        auto& aircraft = root->addComponent<GAircraft>();
        aircraft.globalDebugNodes = debug;
        runtime.step(0.02f);
        return aircraft;
    }

    // Nothing in these tests clears the capture, so a comparison with the whole of texts() covers
    // every line logged during that test.
    engine::LogCapture logs;
    // Created anew for each test. The test that destroys the first aircraft destroys this very
    // object, so the pointer must not be used after that.
    GameObject* root{nullptr};
};

// The build function gets the root before any aircraft is on it and should only add nodes and
// parts; the aircraft is added afterwards by assemble().
struct SceneCase {
    const char* reason;
    std::function<void(GameObject& root)> build;
    std::function<void(const GAircraft&, const engine::LogCapture&)> check;
};

const SceneCase kSceneCases[] = {
    {"one node can be two kinds of part", [](GameObject& r) { childNode(r, "x_surface_drive_"); },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         // The middle underscore of x_surface_drive_ both closes the surface label and opens the
         // drive label, so the one node is counted in both lists.
         EXPECT_EQ(a.labeled_surfaces_count, 1);
         EXPECT_EQ(a.labeled_surfacedrives_count, 1);
         EXPECT_EQ(logs.count("GAircraft: found 1 surfaces, 0 pivots and 1 drives."), 1);
     }},
    {"a component beats the label",
     [](GameObject& r) {
         // Both nodes carry a label as well as a component. The expected counts of 1 and 0 show
         // that the component is taken and the label on the same node is then passed over.
         childNode(r, "wing_surface_").addComponent<kex::GSurface>();
         childNode(r, "flap_pivot_").addComponent<kex::GPivot>();
     },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         EXPECT_EQ(a.surfaces_count, 1);
         EXPECT_EQ(a.labeled_surfaces_count, 0);
         EXPECT_EQ(a.surfacepivots_count, 1);
         EXPECT_EQ(a.labeled_surfacepivots_count, 0);
         EXPECT_EQ(logs.count("wing_surface_ has GSurface"), 1);
         EXPECT_EQ(logs.count("flap_pivot_ has GPivot"), 1);
         EXPECT_EQ(logs.countContaining("<Labeled>"), 0);
     }},
    {"an inactive node hides its whole subtree",
     [](GameObject& r) {
         GameObject& off = childNode(r, "x_surface_");
         childNode(off, "y_surface_");
         // Only the parent is switched off; y_surface_ keeps its own active flag. A surface count
         // of 0 therefore means the scan does not descend past an inactive node, while z_pivot_
         // shows that it carries on with the siblings.
         off.setActive(false);
         childNode(r, "z_pivot_");
     },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         EXPECT_EQ(a.labeled_surfaces_count, 0);
         EXPECT_EQ(a.labeled_surfacepivots_count, 1);
         EXPECT_EQ(logs.countContaining("x_surface_"), 0);
     }},
    {"nodes down to eleven levels are examined, the twelfth is not",
     [](GameObject& r) {
         GameObject* parent = &r;
         // Each new node becomes the parent of the next, giving a chain d1 to d12 below the root.
         // With d1 as level one, d11 is the last node examined, so 11 surfaces are counted.
         for (int level = 1; level <= 12; ++level) {
             parent = &childNode(*parent, std::string("d").append(std::to_string(level)).append("_surface_"));
         }
     },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         EXPECT_EQ(a.labeled_surfaces_count, 11);
         EXPECT_EQ(logs.count("d11_surface_ has <Labeled>Surface"), 1);
         EXPECT_EQ(logs.count("d12_surface_ has <Labeled>Surface"), 0);
     }},
    {"the 101st labelled surface is logged but not added",
     [](GameObject& r) {
         for (int i = 0; i < 101; ++i) {
             childNode(r, std::string("s").append(std::to_string(i)).append("_surface_"));
         }
     },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         EXPECT_EQ(a.labeled_surfaces_count, 100);
         // The found line is written even when the list is full, so 101 lines stand against 100
         // stored records. The summary line reports the stored number, not the number seen.
         EXPECT_EQ(logs.countContaining("_surface_ has <Labeled>Surface"), 101);
         EXPECT_EQ(logs.count("s100_surface_ has <Labeled>Surface"), 1);
         EXPECT_EQ(logs.count("GAircraft: found 100 surfaces, 0 pivots and 0 drives."), 1);
     }},
    {"a full camera list takes no more entries and logs nothing for them",
     [](GameObject& r) {
         for (int i = 0; i < 101; ++i) {
             childNode(r, std::string("c").append(std::to_string(i)).append("_camera_"));
         }
     },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         EXPECT_EQ(a.labeled_surfacemisc_count, 100);
         // Unlike surfaces, a camera point that finds the list full is dropped without a found
         // line: 101 nodes give exactly 100 lines.
         EXPECT_EQ(logs.countContaining("has <Labeled>CameraPosition"), 100);
     }},
    {"an aircraft without surfaces has empty bounds",
     [](GameObject& r) {
         // The pivot sits well away from the origin on purpose: if pivots counted towards the
         // bounds, a 5 would show up in the limits below.
         childNode(r, "x_pivot_", {5, 5, 5});
     },
     [](const GAircraft& a, const engine::LogCapture&) {
         EXPECT_FLOAT_EQ(a.body_min_x, 0.0f);
         EXPECT_FLOAT_EQ(a.body_min_y, 0.0f);
         EXPECT_FLOAT_EQ(a.body_min_z, 0.0f);
         EXPECT_FLOAT_EQ(a.body_max_x, 0.0001f);
         EXPECT_FLOAT_EQ(a.body_max_y, 0.0001f);
         EXPECT_FLOAT_EQ(a.body_max_z, 0.0001f);
     }},
    {"bounds hold the surface positions, flat axes get a minimal extent",
     [](GameObject& r) {
         // X runs from -2 to 3 and y from 0 to 1. Both nodes have z = 0, so the z maximum is
         // raised to 0.0001 to keep the extent above zero.
         childNode(r, "l_surface_", {-2, 0, 0});
         childNode(r, "r_surface_", {3, 1, 0});
     },
     [](const GAircraft& a, const engine::LogCapture&) {
         EXPECT_FLOAT_EQ(a.body_min_x, -2.0f);
         EXPECT_FLOAT_EQ(a.body_max_x, 3.0f);
         EXPECT_FLOAT_EQ(a.body_min_y, 0.0f);
         EXPECT_FLOAT_EQ(a.body_max_y, 1.0f);
         EXPECT_FLOAT_EQ(a.body_min_z, 0.0f);
         EXPECT_FLOAT_EQ(a.body_max_z, 0.0001f);
     }},
    {"a surface's size is its node's scale",
     [](GameObject& r) {
         childNode(r, "wing_surface_").transform().setLocalScale({5, 0.2f, 1.5f});
     },
     [](const GAircraft& a, const engine::LogCapture&) {
         const auto& s = *a.labeled_surfaces[0];
         EXPECT_NEAR(s.cachedXScale, 5.0f, 1e-5f);
         EXPECT_NEAR(s.cachedYScale, 0.2f, 1e-5f);
         EXPECT_NEAR(s.cachedZScale, 1.5f, 1e-5f);
         // Each area is the product of the other two scales: x is 0.2 * 1.5 = 0.3, y is 5 * 1.5 =
         // 7.5 and z is 5 * 0.2 = 1.
         EXPECT_NEAR(s.cachedXSurface, 0.3f, 1e-5f);
         EXPECT_NEAR(s.cachedYSurface, 7.5f, 1e-5f);
         EXPECT_NEAR(s.cachedZSurface, 1.0f, 1e-5f);
         EXPECT_EQ(s.node.get()->name(), "wing_surface_");
     }},
    {"the last centre node wins and moves the body's centre of mass",
     [](GameObject& r) {
         // The two centres differ in y and z, so the values checked tell which one was used. The
         // labelled node comes first and the component node, which has no label, comes second and
         // wins.
         childNode(r, "cg_center_", {0, -0.5f, 1});
         childNode(r, "cg2", {0, 0.25f, 2}).addComponent<kex::GCenter>();
     },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         EXPECT_NEAR(a.center.y, 0.25f, 1e-6f);
         EXPECT_NEAR(a.center.z, 2.0f, 1e-6f);
         EXPECT_NEAR(a.body()->centerOfMass().z, 2.0f, 1e-6f);
         EXPECT_EQ(logs.count("cg2 has GCenter"), 1);
         EXPECT_EQ(logs.countContaining("cg_center_ has"), 0);
     }},
    {"camera points sort by name ignoring case; other records keep their slots",
     [](GameObject& r) {
         childNode(r, "b_camera_");
         childNode(r, "x_enginelospeed_");
         childNode(r, "A_camera_");
         childNode(r, "c_fixedcamera_");
     },
     [](const GAircraft& a, const engine::LogCapture&) {
         // The assertion leaves only this lambda when it fails, which is enough to keep the
         // indexing below from reaching slots that were not filled.
         ASSERT_EQ(a.labeled_surfacemisc_count, 4);
         EXPECT_EQ(a.labeled_surfacemisc[0]->node.get()->name(), "A_camera_");
         // Before sorting, slots 0 to 3 hold b, x, A and c. The cameras b and A trade slots 0 and
         // 2 around the engine record, which stays in slot 1.
         EXPECT_EQ(a.labeled_surfacemisc[1]->node.get()->name(), "x_enginelospeed_");
         EXPECT_EQ(a.labeled_surfacemisc[2]->node.get()->name(), "b_camera_");
         EXPECT_EQ(a.labeled_surfacemisc[3]->node.get()->name(), "c_fixedcamera_");
     }},
    {"trails come from the second pass with their point rings",
     [](GameObject& r) { childNode(r, "smoke_trail_width:0.2_"); },
     [](const GAircraft& a, const engine::LogCapture& logs) {
         ASSERT_EQ(a.labeled_surfacetrails_count, 1);
         EXPECT_EQ(a.labeled_surfacetrails[0]->linePoints.size(), 300u);
         EXPECT_EQ(a.labeled_surfacetrails[0]->linePointsEnabled.size(), 300u);
         // A trail is announced with the same wording as a surface, yet it goes into its own list,
         // so the summary still says 0 surfaces.
         EXPECT_EQ(logs.count("smoke_trail_width:0.2_ has <Labeled>Surface"), 1);
         EXPECT_EQ(logs.count("GAircraft: found 0 surfaces, 0 pivots and 0 drives."), 1);
     }},
    {"nodes outside the rules give no line",
     [](GameObject& r) {
         // None of these names holds a label: the first has no keyword, the second lacks the
         // underscores, and the third has a capital S, which shows that labels are matched with
         // case.
         childNode(r, "fuselage");
         childNode(r, "surface");
         childNode(r, "wing_Surface_x");
     },
     [](const GAircraft&, const engine::LogCapture& logs) {
         EXPECT_EQ(logs.texts(),
                   (std::vector<std::string>{"GAircraft: looking for the airplane parts...",
                                             "GAircraft: found 0 surfaces, 0 pivots and 0 drives."}));
     }},
    {"parameter, id and shape lines in order",
     [](GameObject& r) { childNode(r, "w_surface_id:LeftWing_coefficientXDrag:0.5_"); },
     [](const GAircraft&, const engine::LogCapture& logs) {
         // The id is logged as written and then in lower case. The shape line appears although the
         // name sets no shape, listing the defaults, and the coefficient follows it. Comparing the
         // whole log fixes the order as well as the indentation.
         const std::string n = "w_surface_id:LeftWing_coefficientXDrag:0.5_";
         EXPECT_EQ(
             logs.texts(),
             (std::vector<std::string>{
                 "GAircraft: looking for the airplane parts...", n + " has <Labeled>Surface",
                 "  " + n + " id is [LeftWing]", "    " + n + " id is [leftwing]",
                 "  " + n + " shape is [x+default, x-default, y+default, y-default, z+default, z-default]",
                 "    " + n + " coefficientXDrag is [0.5]",
                 "GAircraft: found 1 surfaces, 0 pivots and 0 drives."}));
     }},
};

class AssemblyCases : public Assembly, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(AssemblyCases, ScansTheHierarchy) {
    const SceneCase& c = GetParam();
    SCOPED_TRACE(c.reason);
    c.build(*root);
    const GAircraft& aircraft = assemble();
    c.check(aircraft, logs);
}

// The table has to stay above this line, since both are set up in order of definition within the
// file. GoogleTest numbers the cases by position, so inserting one in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Scenes, AssemblyCases, ::testing::ValuesIn(kSceneCases));

TEST_F(Assembly, WithoutRigidBodyOnlyTheErrorIsLogged) {
    GameObject& bare = GameObject::create("bare");
    childNode(bare, "w_surface_");
    auto& aircraft = bare.addComponent<GAircraft>();
    runtime.step(0.02f);
    // The line about looking for parts is missing too, so the scan never began; that is why the
    // labelled child leaves the surface count at 0.
    EXPECT_EQ(logs.texts(), std::vector<std::string>{"GAircraft needs to be attached to a RigidBody!"});
    EXPECT_EQ(aircraft.labeled_surfaces_count, 0);
    EXPECT_FALSE(GAircraft::singleton) << "an aircraft that cannot fly does not become the singleton";
}

TEST_F(Assembly, WithoutRigidBodyTheErrorIsLoggedEvenWithDebugOff) {
    GameObject& bare = GameObject::create("bare");
    auto& aircraft = bare.addComponent<GAircraft>();
    aircraft.globalDebugNodes = false;
    runtime.step(0.02f);
    EXPECT_EQ(logs.texts(), std::vector<std::string>{"GAircraft needs to be attached to a RigidBody!"})
        << "an error is not a debug line";
}

TEST_F(Assembly, ANewAircraftTakesOverOnceTheRegisteredOneIsDestroyed) {
    GAircraft& first = assemble(false);
    ASSERT_EQ(GAircraft::singleton.get(), &first);
    engine::Object::destroy(&first.gameObject());
    runtime.step(0.02f);
    EXPECT_FALSE(GAircraft::singleton) << "a destroyed aircraft reads as none";
    // The old root went away with the first aircraft, so assemble() cannot be used here and the
    // second aircraft is put together by hand.
    GameObject& next = GameObject::create("next");
    next.addComponent<engine::Rigidbody>();
    auto& second = next.addComponent<GAircraft>();
    second.globalDebugNodes = false;
    runtime.step(0.02f);
    EXPECT_EQ(GAircraft::singleton.get(), &second);
}

TEST_F(Assembly, DebugOffWritesNothing) {
    childNode(*root, "w_surface_coefficientXDrag:0.5_surfaceEnableThin:false_");
    const GAircraft& aircraft = assemble(false);
    EXPECT_TRUE(logs.texts().empty());
    EXPECT_EQ(aircraft.labeled_surfaces_count, 1);
    // The flag was read from the node's name, so parameters are still applied when their log lines
    // are switched off.
    EXPECT_FALSE(aircraft.labeled_surfaces[0]->surfaceEnableThin);
}

TEST_F(Assembly, ParameterLinesGoThroughTheFirstAircraftBooleansThroughTheAssembledOne) {
    const GAircraft& first = assemble(false);
    EXPECT_EQ(GAircraft::singleton.get(), &first);
    GameObject& second = GameObject::create("second");
    second.addComponent<engine::Rigidbody>();
    childNode(second, "w_surface_coefficientXDrag:0.5_surfaceEnableThin:false_");
    // The debug flag keeps its default here, which has to be on for the boolean line to appear.
    // The float line is missing because it follows the first aircraft, whose flag is off.
    auto& other = second.addComponent<GAircraft>();
    runtime.step(0.02f);
    EXPECT_EQ(GAircraft::singleton.get(), &first) << "later aircraft do not replace the singleton";
    const std::string n = "w_surface_coefficientXDrag:0.5_surfaceEnableThin:false_";
    EXPECT_EQ(logs.count("    " + n + " coefficientXDrag is [0.5]"), 0) << "float lines follow the singleton";
    EXPECT_EQ(logs.count("    " + n + " surfaceEnableThin is [false]"), 1);
    EXPECT_EQ(other.labeled_surfaces_count, 1);
}

TEST_F(Assembly, StartKineticsCapturesTheInertiaOnce) {
    // Set before assembly, because the step is what copies the body's tensor into the three
    // fields.
    root->getComponent<engine::Rigidbody>()->setInertiaTensor({2, 3, 4});
    GAircraft& aircraft = assemble();
    EXPECT_EQ(aircraft.kineticsInertiaTensor, (Vector3{2, 3, 4}));
    EXPECT_EQ(aircraft.kineticsInertiaTensor_original, (Vector3{2, 3, 4}));
    EXPECT_EQ(aircraft.kineticsInertiaTensor_lastValue, (Vector3{2, 3, 4}));
    root->getComponent<engine::Rigidbody>()->setInertiaTensor({9, 9, 9});
    aircraft.StartKinetics();
    EXPECT_EQ(aircraft.kineticsInertiaTensor, (Vector3{2, 3, 4})) << "a set tensor is not read again";
}

TEST_F(Assembly, FindGAircraftClimbsAtMostMaxdeepLevels) {
    GAircraft& aircraft = assemble();
    GameObject& a = childNode(*root, "a");
    // The node b lies two levels below the aircraft. Two climbs reach it and one stops at a, while
    // a limit of 0 still examines the starting node itself.
    GameObject& b = childNode(a, "b");
    EXPECT_EQ(GAircraft::findGAircraft(root, 0), &aircraft);
    EXPECT_EQ(GAircraft::findGAircraft(&b, 2), &aircraft);
    EXPECT_EQ(GAircraft::findGAircraft(&b, 1), nullptr);
    EXPECT_EQ(GAircraft::findGAircraft(nullptr, 29), nullptr);
}

TEST_F(Assembly, SettingsAreListedThroughTheRegistry) {
    // Overriding two overloads would hide the base's other field functions, so the using
    // declaration keeps them visible.
    struct Counter : engine::FieldVisitorBase {
        int floats{0};
        bool sawThrottleKey{false};
        using FieldVisitorBase::field;
        void field(std::string_view, float&) override { ++floats; }
        void field(std::string_view name, engine::EnumField& v) override {
            // Once seen, the result stays true for the remaining fields. The name is compared
            // first, so the value is used as an index only for this one setting.
            sawThrottleKey = sawThrottleKey || (name == "inputThrottleKeyForNitro" &&
                                                v.names[static_cast<std::size_t>(v.value)] == "Tab");
        }
    } counter;
    // No step is run: the settings and the 16 vibrator slots have to be there as soon as the
    // component is added.
    GAircraft& aircraft = root->addComponent<GAircraft>();
    aircraft.fields(counter);
    // A lower bound rather than an exact number, so adding a float setting does not break the
    // test.
    EXPECT_GT(counter.floats, 150);
    EXPECT_EQ(aircraft.vibrators.size(), 16u) << "one empty slot per vibrator id";
    EXPECT_TRUE(counter.sawThrottleKey);
    EXPECT_TRUE(engine::ComponentRegistry::instance().has("GSurfaceManager"));
    EXPECT_TRUE(engine::ComponentRegistry::instance().has("GSurfaceTrail"));
}

} // namespace
