// The surface and drive steps on assembled aircraft: what reaches the rigid body, where, and what is
// published. Each step is followed by one physics world step; the force and torque the body received are
// read back from its change of velocity and angular velocity.

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_wind_basic.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GAircraft;
using kex::GPivot;
using Method = kex::gaircraft::TSurfaceMethod;

// 0.5 × sea-level density × the default multiplier 10.
constexpr double kK = 0.5 * 1.196 * 10.0;

// The tolerance scales with the length of the whole expected vector, so a component expected to be
// zero gets the slack of the large one: for {0, 430.56, 0} each axis may be off by about 0.043.
// The added 1e-6 keeps the check usable when the expected vector is zero.
void expectVectorNear(const Vector3& actual, const Vector3& expected, double relative = 1e-4) {
    const double tolerance = relative * expected.magnitude() + 1e-6;
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// SetUp() puts this on all three axes and step() divides by it in turn to get torque back from the
// spin change, so both must use the same number. Equal axes make that a plain scalar product,
// whatever the body's orientation.
constexpr float kInertia = 100.0f;

/// Force and torque one step gave the body.
struct Delivered {
    Vector3 force{};
    Vector3 torque{};
};

/// A runtime, clean flight statics and an aircraft root with a weightless-flight rigid body (no gravity,
/// no damping, round inertia). Steps run the drives and then the surfaces, as the physics step does, with
/// forces switched on, then step the physics world once and put the body's pose and velocities back, so
/// a flight stays steady from step to step.
class AeroScene : public kex::test::AircraftScene {
  protected:
    // The base fixture is set up first because the objects made here need the scene it prepares.
    // The rigid body is stripped of gravity and angular drag, so a change of velocity over a step
    // comes from the forces under test.
    void SetUp() override {
        AircraftScene::SetUp();
        // The aircraft's own physics step stays out of the way: these tests run its parts by hand.
        GAircraft::isSimulationPaused = true;
        root = &GameObject::create("plane");
        body = &root->addComponent<engine::Rigidbody>();
        body->setUseGravity(false);
        body->setAngularDrag(0.0f);
        // A clamp on spin would cut short the change of angular velocity from which step()
        // computes torque, so the limit is moved far out of reach.
        body->setMaxAngularVelocity(1e6f);
        body->setInertiaTensor({kInertia, kInertia, kInertia});
    }

    // Position and scale are local to the parent, which is the aircraft root unless another is
    // given. The name matters: labels inside it, such as surface_ or drive_type:, configure the
    // part. The tests create their parts before calling assemble().
    GameObject& part(const std::string& name, Vector3 position = {}, Vector3 scale = {1, 1, 1},
                     GameObject* parent = nullptr) {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&(parent != nullptr ? *parent : *root).transform(), false);
        go.transform().setLocalPosition(position);
        go.transform().setLocalScale(scale);
        return go;
    }
    /// A flat wing: 4 wide, 0.2 thick, 1 deep.
    GameObject& wing(const std::string& name, Vector3 position = {}) {
        return part(name, position, {4, 0.2f, 1});
    }

    // Adds the aircraft component once the parts exist and gives it one runtime frame before the
    // tests touch its surfaces and drives. The velocity source is set to the rigid body, so a test
    // can simply call setVelocity(); the tests of the movement-based methods change it afterwards.
    GAircraft& assemble() {
        aircraft = &root->addComponent<GAircraft>();
        aircraft->globalDebugNodes = false;
        aircraft->kineticsSurfaceMethod = Method::rigidbodyGetPointVelocity;
        runtime.step(0.02f);
        // Set after the first frame, so the value holds when the test begins, whatever that frame
        // did to it.
        aircraft->simulationForcesActive = true;
        return *aircraft;
    }
    // Repeats the drive and surface passes n times, each followed by one physics step. Needs
    // assemble() first, because it works through the aircraft pointer. After several repeats,
    // delivered holds the last one only.
    void step(int n = 1, Vector3 vibration = {}) {
        const float dt = engine::Time::fixedDeltaTime();
        for (int i = 0; i < n; ++i) {
            const Vector3 v = body->velocity();
            const Vector3 w = body->angularVelocity();
            aircraft->ProcessDrives(vibration);
            aircraft->ProcessLiftnDrag(vibration);
            // The pose is saved after the drives have run, not before. A turn that a drive gives
            // the root directly, such as the rotor's gyroscopic correction, therefore survives,
            // and only the movement made by the physics step is undone.
            const Vector3 position = root->transform().position();
            const engine::Quaternion rotation = root->transform().rotation();
            engine::PhysicsWorld::of(*root->scene()).fixedStep(dt);
            // Force is mass times change of velocity over time: with mass 2 and a 0.02 s step, a
            // gain of 1 unit per second means a force of 100. The mass is read afresh, so tests
            // may change it between steps.
            delivered.force = (body->velocity() - v) * (body->mass() / dt);
            delivered.torque = (body->angularVelocity() - w) * (kInertia / dt);
            // Velocities return to their values from before the drives ran, so the next step meets
            // the same airflow and its result does not depend on how many steps went before.
            body->setVelocity(v);
            body->setAngularVelocity(w);
            root->transform().setPosition(position);
            root->transform().setRotation(rotation);
        }
    }
    // Surfaces configured by node name, in the order the tests create them. The index must exist
    // and assemble() must have run. Surfaces added as GSurface components are read through their
    // own reference instead.
    GAircraft::LabeledSurfaceDesc& surface(int i) {
        return *aircraft->labeled_surfaces[static_cast<std::size_t>(i)];
    }
    GAircraft::LabeledSurfaceDriveDesc& drive(int i) {
        return *aircraft->labeled_surfacedrives[static_cast<std::size_t>(i)];
    }

    engine::LogCapture logs;
    GameObject* root{nullptr};
    engine::Rigidbody* body{nullptr};
    // Null until assemble() sets it; step(), surface() and drive() all go through it.
    GAircraft* aircraft{nullptr};
    // Overwritten by each step, so a test that compares two steps has to copy the first result.
    Delivered delivered;
};

// ---- Surfaces.

TEST_F(AeroScene, AWingFlyingForwardLiftsAtItsOwnPosition) {
    wing("wing_surface_", {1, 0, 0});
    assemble();
    body->setVelocity({0, 0, 30});
    step();
    // Lift coefficient 0.1, speed squared 900, the front face 4 × 0.2 = 0.8, and kK = 5.98: 0.1 ×
    // 900 × 0.8 × 5.98 = 430.56.
    const double lift = 0.1 * 900.0 * (4.0 * 0.2) * kK;
    expectVectorNear(surface(0).lift, {0, float(lift), 0});
    EXPECT_EQ(surface(0).drag, Vector3{});
    expectVectorNear(delivered.force, {0, float(lift), 0});
    // Applied one unit to the right of the centre of mass: it rolls the aircraft about its forward axis.
    expectVectorNear(delivered.torque, {0, 0, float(lift)});
    // With the aircraft at height zero the density is the sea-level figure, and the factor shared
    // by lift and drag is exactly kK. The expected forces in the other tests rest on these two
    // values.
    EXPECT_NEAR(aircraft->airdensity, 1.196f, 1e-6);
    EXPECT_NEAR(aircraft->kdrag, kK, 1e-5);
    EXPECT_NEAR(aircraft->tmp_z, 30.0f, 1e-4);
}

// One flight direction for a single wing. Expectations are in world axes, so a turned wing also
// checks the conversion out of its local frame. Sinking at 3 gives 9 × 4 × 5.98 = 215.28 upward.
// Rolled by 90° the wing's upper side points to −X, so moving left at 5 gives 25 × 4 × 5.98 = 598
// toward +X.
struct AxisCase {
    const char* reason;
    Vector3 euler;    ///< the wing node's rotation, degrees
    Vector3 velocity; ///< the body's, world frame
    Vector3 drag;     ///< expected, world frame
    Vector3 lift;     ///< expected, world frame
};

// Areas of the flat wing: X face 0.2, Y face 4, Z face 0.8.
const AxisCase kAxisCases[] = {
    {"sinking: the lower face drags upward", {}, {0, -3, 0}, {0, float(9 * 4 * kK), 0}, {}},
    {"climbing: the upper face drags downward", {}, {0, 3, 0}, {0, float(-9 * 4 * kK), 0}, {}},
    {"sideways: an edge, no force", {}, {5, 0, 0}, {}, {}},
    {"backward: no lift coefficient that way", {}, {0, 0, -30}, {}, {}},
    {"rolled on its side moving left: the face opposes the motion",
     {0, 0, 90},
     {-5, 0, 0},
     {float(25 * 4 * kK), 0, 0},
     {}},
    {"turned to face +X, flying along +X: lift along its up",
     {0, 90, 0},
     {30, 0, 0},
     {},
     {0, float(0.1 * 900 * 0.8 * kK), 0}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failing case would be shown as raw bytes instead of its reason.
void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.reason;
}

class WingAxes : public AeroScene, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(WingAxes, ReachTheBodyAsTheFormulasSay) {
    const AxisCase& c = GetParam();
    // Only the wing node is turned; the root stays level, so the case tests the wing's own
    // orientation and not the aircraft's.
    wing("wing_surface_").transform().setLocalEulerAngles(c.euler);
    assemble();
    body->setVelocity(c.velocity);
    step();
    expectVectorNear(surface(0).drag, c.drag);
    expectVectorNear(surface(0).lift, c.lift);
    // The body must receive drag and lift together, which shows that the published pair is what
    // was applied.
    expectVectorNear(delivered.force, c.drag + c.lift);
}

// Makes one test out of each table row; a new row needs no further code.
INSTANTIATE_TEST_SUITE_P(Table, WingAxes, ::testing::ValuesIn(kAxisCases));

// The same sinking wing three times, set up through component fields instead of name labels. The
// base drag is 9 × 4 × 5.98 = 215.28, multiplied by 1.15 for a plane and by the custom 0.25. The
// third keeps its default shape, so its factor stays 1 although a coefficient is set.
TEST_F(AeroScene, ComponentSurfacesUseTheirShapesAndCoefficients) {
    auto& plane = part("a", {}, {4, 0.2f, 1}).addComponent<kex::GSurface>();
    plane.shapeYNegative = kex::gsurface::TSurfaceShapeType::plane;
    auto& custom = part("b", {}, {4, 0.2f, 1}).addComponent<kex::GSurface>();
    custom.shapeYNegative = kex::gsurface::TSurfaceShapeType::custom_shape;
    custom.coefficientYDragWhenYNegativeFlow = 0.25f;
    auto& ignored = part("c", {}, {4, 0.2f, 1}).addComponent<kex::GSurface>();
    ignored.coefficientYDragWhenYNegativeFlow = 0.25f; // default shape: its own coefficient is not used
    assemble();
    body->setVelocity({0, -3, 0});
    step();
    EXPECT_NEAR(plane.drag.y, 9 * 4 * kK * 1.15, 1e-3);
    EXPECT_NEAR(custom.drag.y, 9 * 4 * kK * 0.25, 1e-3);
    EXPECT_NEAR(ignored.drag.y, 9 * 4 * kK, 1e-3);
}

// The shapes come from labels in the node names: a sphere multiplies the 215.28 of drag by 0.47.
// The parent shape is looked up on the aircraft, so setting the global default after assembly
// still decides the second wing, here the cube's 1.05.
TEST_F(AeroScene, LabelledShapesAndParentShapeReachTheFaces) {
    wing("a_surface_shapeynegative:sphere_");
    wing("b_surface_shapeynegative:parent_");
    assemble();
    aircraft->globalShapeDefaultSurface = kex::gsurface::TSurfaceShapeType::cube;
    body->setVelocity({0, -3, 0});
    step();
    EXPECT_NEAR(surface(0).drag.y, 9 * 4 * kK * 0.47, 1e-3);
    EXPECT_NEAR(surface(1).drag.y, 9 * 4 * kK * 1.05, 1e-3);
}

// The shape tables' answers are kept between steps; a shape, the parent shape or a custom coefficient
// changed during the flight still counts from the next step.
TEST_F(AeroScene, ShapesAndCoefficientsChangedInFlightCountFromTheNextStep) {
    // Shape and coefficient are changed one at a time with a single step between, so a stale kept
    // factor would show up in the very next expectation.
    auto& s = part("a", {}, {4, 0.2f, 1}).addComponent<kex::GSurface>();
    assemble();
    body->setVelocity({0, -3, 0});
    step();
    EXPECT_NEAR(s.drag.y, 9 * 4 * kK, 1e-3) << "default shape";
    s.shapeYNegative = kex::gsurface::TSurfaceShapeType::sphere;
    step();
    EXPECT_NEAR(s.drag.y, 9 * 4 * kK * 0.47, 1e-3);
    // The aircraft's global default has not been touched yet, so this step also pins its initial
    // value: plane, factor 1.15.
    s.shapeYNegative = kex::gsurface::TSurfaceShapeType::parent_shape;
    step();
    EXPECT_NEAR(s.drag.y, 9 * 4 * kK * 1.15, 1e-3) << "the parent shape, plane";
    aircraft->globalShapeDefaultSurface = kex::gsurface::TSurfaceShapeType::cube;
    step();
    EXPECT_NEAR(s.drag.y, 9 * 4 * kK * 1.05, 1e-3) << "a new parent shape";
    s.shapeYNegative = kex::gsurface::TSurfaceShapeType::custom_shape;
    s.coefficientYDragWhenYNegativeFlow = 0.5f;
    step();
    EXPECT_NEAR(s.drag.y, 9 * 4 * kK * 0.5, 1e-3);
    s.coefficientYDragWhenYNegativeFlow = 0.25f;
    step();
    EXPECT_NEAR(s.drag.y, 9 * 4 * kK * 0.25, 1e-3) << "a custom coefficient is read every step";
}

TEST_F(AeroScene, MeasuredFromMovementTheVelocityIsTheStepsDisplacement) {
    wing("wing_surface_");
    assemble();
    aircraft->kineticsSurfaceMethod = Method::deltaFiltered;
    // Gives the surface a previous position to measure from. The next step then sees 0.6 units in
    // 0.02 s, which is 30 units per second, while the rigid body itself has no velocity.
    step();
    root->transform().setPosition({0, 0, 0.6f}); // 30 units per second at 0.02 s steps
    step();
    EXPECT_NEAR(surface(0).lift.y, 0.1 * 900.0 * 0.8 * kK, 1e-2);
    EXPECT_EQ(surface(0).lastPosition, (Vector3{0, 0, 0.6f}));
}

// Moving the aircraft 100 units by hand would read as 100 / 0.02 = 5000 units per second. With the
// drop flag up the step counts as standing still but still records the new position, so the first
// step after the flag is lowered measures no movement either.
TEST_F(AeroScene, ADropPointStandsStillAndForgetsThePreviousPosition) {
    wing("wing_surface_");
    assemble();
    aircraft->kineticsSurfaceMethod = Method::deltaFiltered;
    root->transform().setPosition({0, 0, 100}); // a placement
    GAircraft::GAircraftDropPointVelocity = true;
    step();
    EXPECT_EQ(surface(0).lift, Vector3{});
    EXPECT_EQ(delivered.force, Vector3{});
    EXPECT_EQ(aircraft->speed_lastPosition, (Vector3{0, 0, 100}));
    // The flag is static and so shared by all aircraft; it is lowered here to let the next step
    // measure movement again.
    GAircraft::GAircraftDropPointVelocity = false;
    step();
    EXPECT_EQ(surface(0).lift, Vector3{}) << "no jump left to measure";
}

TEST_F(AeroScene, HoldingZSuspendsTheSurfaceForcesButNotTheirComputation) {
    wing("wing_surface_");
    assemble();
    aircraft->globalDebugNodes = true; // a debugging aid only
    body->setVelocity({0, 0, 30});
    auto& input = runtime.system<engine::InputSystem>();
    input.pressKey(engine::KeyCode::Z);
    // The input system needs a runtime frame to take in the key change before the surface step can
    // see it; the release below needs one as well.
    runtime.step(0.02f);
    step();
    // Lift is still computed and published while Z is held; only its application to the body is
    // held back.
    EXPECT_GT(surface(0).lift.y, 0.0f);
    EXPECT_EQ(delivered.force, Vector3{});
    input.releaseKey(engine::KeyCode::Z);
    runtime.step(0.02f);
    step();
    EXPECT_GT(delivered.force.y, 0.0f);
}

// Counterpart of the debug case above: the same key with the debug flag off must leave the forces
// alone. ProcessInput() is called by hand because the aircraft's own physics step is paused, and
// the 40 rounds cover 40 × 0.02 = 0.8 s.
TEST_F(AeroScene, WithoutTheDebugFlagZTogglesTheTrailAndTheWingsKeepLifting) {
    wing("wing_surface_");
    assemble();
    ASSERT_FALSE(aircraft->globalDebugNodes);
    // Both trail values start from a known state, so the final checks show what holding the key
    // did.
    aircraft->inputTrails_internal = 0.0f;
    aircraft->inputTrails_internal_enabled = false;
    body->setVelocity({0, 0, 30});
    auto& input = runtime.system<engine::InputSystem>();
    input.pressKey(engine::KeyCode::Z);
    runtime.step(0.02f);
    for (int i = 0; i < 40; ++i) { // held most of a second
        aircraft->ProcessInput();
        step();
        ASSERT_GT(delivered.force.y, 0.0f) << "step " << i << ": the wing still lifts";
    }
    input.releaseKey(engine::KeyCode::Z);
    EXPECT_TRUE(aircraft->inputTrails_internal_enabled) << "Z keeps its trail meaning";
    EXPECT_GT(aircraft->inputTrails_internal, 0.8f) << "the trail is running up";
}

// Two independent switches hold the forces back, and either one is enough. The second half turns
// the first switch on again so that only globalApplyForceVectors can be the cause.
TEST_F(AeroScene, ForcesAreComputedButNotAppliedWhileSwitchedOff) {
    wing("wing_surface_");
    assemble();
    body->setVelocity({0, 0, 30});
    aircraft->simulationForcesActive = false;
    step();
    EXPECT_GT(surface(0).lift.y, 0.0f);
    EXPECT_EQ(delivered.force, Vector3{});
    aircraft->simulationForcesActive = true;
    aircraft->globalApplyForceVectors = false;
    step();
    EXPECT_EQ(delivered.force, Vector3{});
}

TEST_F(AeroScene, HugeForcesAreCappedPerUnitOfMass) {
    wing("wing_surface_");
    assemble();
    body->setMass(2.0f);
    // The cap is this limit times the body's mass: 50 × 2 = 100. Uncapped, the lift would be 0.1 ×
    // 90000 × 0.8 × 5.98 = 43056, and the published lift is the capped one.
    aircraft->kineticsLiftForceByMassUnitLimit = 50.0f;
    body->setVelocity({0, 0, 300});
    step();
    EXPECT_NEAR(surface(0).lift.magnitude(), 100.0f, 1e-3);
    aircraft->simulationForcesActive = false; // the cap applies only to forces that are applied
    step();
    EXPECT_GT(surface(0).lift.magnitude(), 1000.0f);
}

// The areas come from the flat wing: 4 for the lower face and 0.8 for the front. The total counts
// both wings, 9.6, while the stall ratio uses the labelled wing alone: 4.8 stalled of 4.8 analysed
// gives 1.
TEST_F(AeroScene, StallFiguresCountTheAnalysedAreaThatIsStalled) {
    wing("a_surface_laminarflow_");
    wing("b_surface_");
    assemble();
    body->setVelocity({0, -20, 20}); // 45° between the flow and each struck axis
    step();
    // a: its Y- drag face and its forward lift term are analysed and stalled; b is not analysed.
    EXPECT_NEAR(aircraft->analysis_surfaces, 4.0f + 0.8f, 1e-5);
    EXPECT_NEAR(aircraft->stalled_surfaces, 4.0f + 0.8f, 1e-5);
    EXPECT_FLOAT_EQ(aircraft->stall, 1.0f);
    EXPECT_NEAR(aircraft->total_surfaces, 2 * (4.0f + 0.8f), 1e-5);
    EXPECT_EQ(surface(0).drag, Vector3{}) << "fully turbulent";
    EXPECT_GT(surface(1).drag.y, 0.0f);

    // Level flight straight ahead must bring the stall figure back to zero in one step, so it
    // follows the current flow and does not latch.
    body->setVelocity({0, 0, 20});
    step();
    EXPECT_EQ(aircraft->stall, 0.0f);
}

TEST_F(AeroScene, WindAndShakeCountAsAirThroughTheSurfaces) {
    GameObject& windNode = GameObject::create("wind");
    windNode.transform().setEulerAngles({0, 180, 0}); // blowing toward −Z: the aircraft meets it head on
    auto& wind = windNode.addComponent<kex::GWindBasic>();
    wing("wing_surface_");
    assemble();
    // The wind strength is asked of the wind itself, so the expected lift follows its settings.
    // The body stands still, which leaves the wind as the only source of airflow.
    const float w = wind.calcWindForce();
    step();
    EXPECT_NEAR(surface(0).lift.y, 0.1 * w * w * 0.8 * kK, 1e-3);
    EXPECT_NEAR(aircraft->neg_windspeed.z, w, 1e-4) << "the surface step keeps the negated wind";

    // A shake toward the rear reads like more head wind.
    step(1, {0, 0, -3});
    EXPECT_NEAR(surface(0).lift.y, 0.1 * (w + 3) * (w + 3) * 0.8 * kK, 1e-2);
}

TEST_F(AeroScene, HeightOffsetThinsTheAir) {
    wing("wing_surface_");
    assemble();
    // The root sits at y 0, so the whole 60000 comes from this offset. Density falls as 0.00055 to
    // the power of height / 60000; here the exponent is 1.
    aircraft->height = 60000.0f;
    step();
    EXPECT_NEAR(aircraft->airdensity, 1.196f * 0.00055f, 1e-7);
    // The huge distance is the value reported when the probe hits nothing.
    EXPECT_EQ(aircraft->distanceToGround, 1000000000.0f) << "no ground below without physics";
}

TEST_F(AeroScene, DebugLineAndLogDescribeTheSurface) {
    wing("w_surface_debug_", {0, 2, 0});
    assemble();
    aircraft->globalDebugNodes = true;
    body->setVelocity({0, 0, 30});
    step();
    // The line starts at the wing's world position and ends above it, since the wing is lifting.
    const engine::LineRenderer* line = surface(0).lineRenderer.get();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->getPosition(0), (Vector3{0, 2, 0}));
    EXPECT_GT(line->getPosition(1).y, 2.0f);
    EXPECT_EQ(line->startColor, aircraft->kColorGreen) << "thin along Y, laminar";
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    // The expected text stops after the first lift component, which leaves the exact lift out of
    // the comparison.
    EXPECT_EQ(logs.countContaining("surf name(w_surface_debug_) flags(000000-000000100000) speed(0, 0, 30) "
                                   "turbulence(1, 1, 1) drag-n-lift(0, 0, 0) shape-lift(0, "),
              1);
    // Turning this flag off stops the log line even with the debug nodes on: the count stays at 1
    // after another step.
    aircraft->globalDebugMore = false;
    step();
    EXPECT_EQ(logs.countContaining("surf name("), 1);
}

TEST_F(AeroScene, TheGroundProbeFindsTheGroundBelowButNotTriggersOrIgnoredLayers) {
    GameObject& ground = GameObject::create("ground");
    ground.setLayer(8);
    ground.transform().setPosition({0, -2, 0});
    ground.addComponent<engine::PlaneCollider>();
    // This volume and the glass below it both lie between the aircraft and the ground, so a probe
    // that accepted either would report a shorter distance.
    GameObject& zone = GameObject::create("checkpoint"); // a trigger volume is not ground
    zone.setLayer(8);
    zone.transform().setPosition({0, -1, 0});
    zone.addComponent<engine::BoxCollider>().setIsTrigger(true);
    GameObject& glass = GameObject::create("glass"); // the default layer is not probed
    glass.transform().setPosition({0, -0.5f, 0});
    glass.addComponent<engine::BoxCollider>();
    wing("wing_surface_", {0, 3, 0});
    root->transform().setPosition({0, 10, 0});
    assemble();
    step();
    // Measured from the root at y 10 down to the ground at y −2, not from the wing at y 13. The
    // reported distance is 0.01 less than the geometric one.
    EXPECT_NEAR(aircraft->distanceToGround, 12.0f - 0.01f, 1e-3);
    EXPECT_NEAR(aircraft->yPositionOfGround, -2.0f, 1e-4);
}

TEST_F(AeroScene, GroundEffectRisesAsTheGroundComesCloser) {
    GameObject& ground = GameObject::create("ground");
    ground.setLayer(8);
    ground.addComponent<engine::PlaneCollider>();
    wing("wing_surface_");
    assemble();
    aircraft->kineticsGroundEffect = kex::gaircraft::TGroundEffectType::airplane;
    // The force cap grows with mass, as the capping test shows, so a heavier body leaves more room
    // for the large forces close to the ground.
    body->setMass(100.0f);
    body->setVelocity({0, 0, 30});
    float previous = 0.0f;
    // The heights must descend, because each in-range force is compared with the one before it.
    // Heights beyond the probe's reach leave the plain lift in previous, so the first height
    // inside must already exceed that.
    for (const float h : {30.0f, 16.0f, 8.0f, 4.0f, 2.0f, 1.0f}) {
        root->transform().setPosition({0, h, 0});
        step();
        EXPECT_NEAR(aircraft->distanceToGround, h - 0.01f, 1e-3);
        const double k = kK * std::pow(0.00055, h / 60000.0); // the air thins with height
        const double lift = 0.1 * 900.0 * 0.8 * k;
        if (h < aircraft->kineticsGroundEffectProbeMaxDistance) {
            // The flow is bent down toward the wing: its lower face drags it upward, more the lower it is.
            const double sink = 30.0 * 10.0 / std::pow(100.0, h / 10.0);
            const double expected = sink * sink * 4.0 * k + lift;
            EXPECT_NEAR(delivered.force.y, expected, 1e-3 * expected) << "at height " << h;
            EXPECT_GT(delivered.force.y, previous) << "at height " << h;
        } else {
            EXPECT_NEAR(delivered.force.y, lift, 1e-3 * lift) << "out of the probe's reach";
        }
        previous = delivered.force.y;
    }
}

// ---- Wash.

TEST_F(AeroScene, WashBehindATurningPropellerIsStrongerThanWellAheadOfIt) {
    // The propeller sits at z 2, with one wing 1 unit behind and the other 4 units ahead. The
    // aircraft stands still, so any lift comes from the wash. A conversion filter of 1 brings the
    // propeller to full speed within a single step.
    part("prop_drive_type:propeller_rpms:3000_conversionFilter:1_", {0, 0, 2});
    wing("behind_surface_", {0, 0, 1});
    wing("ahead_surface_", {0, 0, 6});
    assemble();
    aircraft->kineticsSurfaceMethod = Method::deltaFilteredWithPropwash;
    aircraft->inputThrottle_output = 1.0f;
    step(2); // the first step measures the air, the second turns the propeller in it
    EXPECT_GT(drive(0).bladeWashSpeed, 0.0f);
    const float behind = surface(0).lift.y;
    const float ahead = surface(1).lift.y;
    EXPECT_GT(behind, 0.0f);
    EXPECT_GT(ahead, 0.0f) << "fades ahead but never vanishes";
    EXPECT_GT(behind, 10.0f * ahead);
}

// ---- Drives.

TEST_F(AeroScene, FullThrottlePropellerConvergesThroughTheFilterAndPushesAlongItsAxis) {
    // The node is turned so that its axis points along +X; the push must follow the propeller's
    // own axis and not the aircraft's nose.
    part("prop_drive_type:propeller_rpms:2000_", {0, 0, 3}).transform().setLocalEulerAngles({0, 90, 0});
    assemble();
    aircraft->inputThrottle_output = 1.0f;
    step(300);
    // Without a filter label each step closes 0.005 of the gap to the target speed. After 300
    // steps 0.995^300, about 0.222, of it remains, so the speed is near 1555 of 2000.
    EXPECT_NEAR(drive(0).drive_rpm, 2000.0 * (1.0 - std::pow(0.995, 300)), 0.05);
    EXPECT_NEAR(GPivot::getAnyPivot("engine.rpm"), drive(0).drive_rpm, 1e-3);
    const Vector3 f = delivered.force;
    EXPECT_GT(f.x, 0.0f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4 * f.x);
    EXPECT_NEAR(f.z, 0.0f, 1e-4 * f.x);
    EXPECT_NEAR(f.x, drive(0).drive_output, 1e-4 * f.x);
    EXPECT_NEAR(aircraft->total_engine_force, drive(0).drive_output, 1e-3);
}

struct JetCase {
    const char* reason;
    float throttle;
    float force;
};

const JetCase kJetCases[] = {
    {"idle", 0.0f, 5.0f},
    {"half throttle", 0.5f, 52.5f},
    {"full dry thrust", 1.0f, 100.0f},
    {"full afterburner", 2.0f, 150.0f},
};

void PrintTo(const JetCase& c, std::ostream* os) {
    *os << c.reason;
}

class JetThrust : public AeroScene, public ::testing::WithParamInterface<JetCase> {};

// The filter label of 1 makes one step enough to reach the thrust for the given throttle. The
// engine sits at the root, so its push is straight along +Z.
TEST_P(JetThrust, PushesForwardWithItsThrottleLevel) {
    part("jet_engine_type:turbofan_idleForce:5_dryForce:100_aftForce:150_conversionFilter:1_");
    assemble();
    aircraft->inputThrottle_output = GetParam().throttle;
    step();
    expectVectorNear(delivered.force, {0, 0, GetParam().force});
}

INSTANTIATE_TEST_SUITE_P(Table, JetThrust, ::testing::ValuesIn(kJetCases));

TEST_F(AeroScene, TailRotorPedalGivesASideForceAndAYawOfTheRightSense) {
    part("tail_drive_type:tailrotor_rpms:3000_conversionFilter:1_", {0, 0, -6});
    assemble();
    step(); // air density for the blades
    aircraft->inputRudder_output = 0.8f;
    step();
    // Copied, because the next step overwrites delivered.
    const Vector3 right = delivered.force;
    const Vector3 rightTorque = delivered.torque;
    EXPECT_LT(right.x, 0.0f) << "the tail is pushed to the left";
    EXPECT_NEAR(right.y, 0.0f, 1e-6);
    // A positive torque about +Y swings the nose toward +X: right pedal, nose right.
    EXPECT_GT(rightTorque.y, 0.0f);
    // The rotor is 6 units behind the centre, so the yaw torque is six times the side force with
    // the opposite sign.
    EXPECT_NEAR(rightTorque.y, -right.x * 6.0f, 1e-3 * rightTorque.y);

    aircraft->inputRudder_output = 0.2f;
    step();
    EXPECT_GT(delivered.force.x, 0.0f);
    EXPECT_LT(delivered.torque.y, 0.0f);

    // Half is the neutral pedal: 0.8 and 0.2 lie on either side of it and push in opposite
    // directions.
    aircraft->inputRudder_output = 0.5f;
    step();
    EXPECT_NEAR(delivered.force.x, 0.0f, 1e-6);
}

TEST_F(AeroScene, MainRotorLiftsThroughFourQuartersAndItsCyclicPitches) {
    part("main_drive_type:rotor_rpms:300_conversionFilter:1_bladeLength:4_", {0, 1, 0});
    assemble();
    body->setMass(1000.0f); // the blades' share of the mass stays small
    // The first step only provides the air density that the blades need; the throttle is raised
    // after it.
    step();
    aircraft->inputThrottle_output = 0.5f;
    step();
    const Vector3 level = delivered.force;
    EXPECT_GT(level.y, 0.0f);
    EXPECT_NEAR(level.y, drive(0).drive_output, 1e-3 * level.y);
    // With the cyclic centred the front and rear quarters balance, so no pitching torque is left
    // over.
    EXPECT_NEAR(delivered.torque.x, 0.0f, 1e-3 * level.y);
    EXPECT_GT(aircraft->kineticsGroundEffectForce, 0.0f) << "the rotor sits 1 above the ground plane y 0";

    aircraft->inputElevator_output = 0.8f; // pulling back lifts the front quarter more
    step();
    EXPECT_LT(delivered.torque.x, 0.0f) << "nose up";
}

// The only step already pulls the axis from 20° to about 5° off vertical, so the remembered axis
// starts out upright. Afterwards the corrected axis is stored as the reference for the next step.
// The turn is visible here because step() saves the pose after the drives have run.
TEST_F(AeroScene, RotorResistsTiltingItsAxisByItsShareOfTheMass) {
    part("main_drive_type:rotor_");
    root->transform().setEulerAngles({0, 0, 20});
    assemble();
    body->setMass(1.0f); // blades 3 × 1: the rotor holds three quarters of its old axis
    step();
    const float tilt = Vector3::angle(root->transform().up(), Vector3::up());
    EXPECT_NEAR(tilt, 20.0f * 0.25f, 0.5f);
    expectVectorNear(drive(0).rotorGyroscopicLastUp, root->transform().up());
    EXPECT_NEAR(drive(0).rotorGyroscopicCoefficient, 0.75f, 1e-6);
}

struct HeadingCase {
    const char* reason;
    float yaw; ///< degrees
};

const HeadingCase kHeadings[] = {
    {"flying along +z", 0.0f},
    {"flying along +x", 90.0f},
    {"flying back along -z", 180.0f},
    {"flying north-west", -45.0f},
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << c.reason;
}

class RotorGyroscope : public AeroScene, public ::testing::WithParamInterface<HeadingCase> {};

// The correction turns the rotor's axis back toward where it was, in the world: whatever the heading, a
// 20° roll becomes 5° of roll, with no pitch and no turn of the heading.
TEST_P(RotorGyroscope, CorrectsARollTheSameWayAtEveryHeading) {
    part("main_drive_type:rotor_");
    const float yaw = GetParam().yaw;
    root->transform().setEulerAngles({0, yaw, 20});
    assemble();
    body->setMass(1.0f); // blades 3 × 1: the rotor holds three quarters of its old axis
    // Taken after the yaw and roll are set. A roll about the nose leaves the nose level, so a
    // correct righting turn must leave this direction as it was.
    const Vector3 forwardBefore = root->transform().forward();
    step();
    const Vector3 up = root->transform().up();
    const Vector3 forward = root->transform().forward();
    EXPECT_NEAR(Vector3::angle(up, Vector3::up()), 5.0f, 0.5f);
    // A correction worked out in the wrong frame could look right at one heading and pitch the
    // nose at another, which is why this is checked for each table row.
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "no nose-up or nose-down kick";
    EXPECT_NEAR(Vector3::angle(forward, forwardBefore), 0.0f, 0.05f) << "the heading is kept";
}

INSTANTIATE_TEST_SUITE_P(Headings, RotorGyroscope, ::testing::ValuesIn(kHeadings));

TEST_F(AeroScene, OscillatorsPublishTheSineOfTheShaftAndNeverPush) {
    part("a_drive_type:sin_pivotId:wave_rpms:600_conversionFilter:1_");
    part("b_drive_type:cos_pivotId:wave2_rpms:600_conversionFilter:1_");
    assemble();
    aircraft->inputThrottle_output = 1.0f;
    step(10);
    const float shaft = drive(0).drive_shaft;
    // 600 turns a minute is 10 a second, or 0.2 per step of 0.02 s, so ten steps bring the shaft
    // to 2.
    EXPECT_NEAR(shaft, 10 * 600.0f / 60.0f * 0.02f, 1e-4);
    // The shaft in revolutions goes to the sine unconverted, as radians.
    EXPECT_FLOAT_EQ(GPivot::getAnyPivot("wave"), std::sin(shaft));
    EXPECT_FLOAT_EQ(GPivot::getAnyPivot("wave2"), std::cos(drive(1).drive_shaft));
    // Unlike engines and propellers, an oscillator publishes its wave under its own name and adds
    // no .rpm entry.
    EXPECT_EQ(GPivot::anyPivots->count("wave.rpm"), 0u);
    EXPECT_EQ(delivered.force, Vector3{});
}

TEST_F(AeroScene, ACrashedAircraftsDrivesPublishZeroAndAddNoEngineForce) {
    part("jet_engine_type:turbofan_force:100_conversionFilter:1_pivotId:jet_");
    assemble();
    aircraft->inputThrottle_output = 1.0f;
    step();
    // Shows that a non-zero value was published first, so the zeros after the crash are written by
    // the step and are not just unset entries.
    EXPECT_GT(GPivot::getAnyPivot("jet.rpm"), 0.0f);
    aircraft->isCrashed = true;
    step();
    EXPECT_EQ(GPivot::getAnyPivot("jet"), 0.0f);
    EXPECT_EQ(GPivot::getAnyPivot("jet.rpm"), 0.0f);
    EXPECT_EQ(aircraft->total_engine_force, 0.0f);
    EXPECT_EQ(drive(0).drive_rpm, 0.0f);
}

TEST_F(AeroScene, ADriveSteeredByANamedValueRunsAtIdleUntilItIsSet) {
    part("x_engine_type:turbofan_powerControlByPivot:lever_idleForce:2_force:50_conversionFilter:1_");
    assemble();
    aircraft->inputThrottle_output = 1.0f; // not this drive's control
    step();
    // The lever has not been set yet, so the drive stays at its idle 2 although the throttle is
    // full. For this engine type drive_rpm holds the thrust level, which reaches 50 once the lever
    // is at 1.
    EXPECT_FLOAT_EQ(drive(0).drive_rpm, 2.0f);
    GPivot::setAnyPivot("lever", 1.0f);
    step();
    EXPECT_FLOAT_EQ(drive(0).drive_rpm, 50.0f);
}

TEST_F(AeroScene, ComponentRotorLogsItsControls) {
    auto& rotor = part("rotor").addComponent<kex::GDrive>();
    rotor.type = kex::gdrive::TDriveType::rotor;
    assemble();
    aircraft->globalDebugNodes = true;
    aircraft->inputThrottle_output = 0.25f;
    // The throttle is passed on as 0.25, while the untouched forward and side controls appear in
    // the log at their neutral 0.5.
    step();
    EXPECT_EQ(logs.count("rotor control: engine_throttle = 0.25; engine_forward_throttle = 0.5; "
                         "engine_side_throttle = 0.5;"),
              1);
    EXPECT_GT(rotor.drive_rpm, 0.0f);
}

TEST_F(AeroScene, EngineSpeedModelsTakeTurnsAtTheThreshold) {
    auto& slow =
        part("slow_enginelospeed_pivotId:prop_rpmThreshold:100_").addComponent<engine::MeshRenderer>();
    auto& fast =
        part("fast_enginehispeed_pivotId:prop_rpmThreshold:100_").addComponent<engine::MeshRenderer>();
    assemble();
    // No drive exists in this scene; the test writes the named speed itself, and the models follow
    // it through their pivotId label.
    GPivot::setAnyPivot("prop.rpm", 50.0f);
    step();
    EXPECT_TRUE(slow.enabled());
    EXPECT_FALSE(fast.enabled());
    // Exactly at the threshold the fast model is the one shown, so the slow one needs a speed
    // strictly below 100.
    GPivot::setAnyPivot("prop.rpm", 100.0f);
    step();
    EXPECT_FALSE(slow.enabled());
    EXPECT_TRUE(fast.enabled());
}

TEST_F(AeroScene, SetDrivesJumpsEveryDriveToTheThrottlesSpeed) {
    part("a_drive_rpms:400_");
    auto& component = part("b").addComponent<kex::GDrive>();
    component.throttleRpmConversionRatio = 10.0f;
    component.drive_shaft = 7.0f;
    assemble();
    aircraft->kThrottle_ntr_multiplier = 3.0f;
    aircraft->kThrottle_ntr_time = 2.0f;
    // Skips the filter and needs no step: speed is throttle times each drive's own ratio, 0.5 ×
    // 400 = 200 and 0.5 × 10 = 5. The shaft angle and the two throttle settings changed above
    // return to their neutral values.
    aircraft->SetDrives(0.5f);
    EXPECT_EQ(drive(0).drive_rpm, 200.0f);
    EXPECT_EQ(component.drive_rpm, 5.0f);
    EXPECT_EQ(component.drive_shaft, 0.0f);
    EXPECT_EQ(aircraft->kThrottle_ntr_multiplier, 1.0f);
    EXPECT_EQ(aircraft->kThrottle_ntr_time, 0.0f);
}

// The drive's counterpart of the surface switch test: the output is worked out in full while the
// body receives nothing.
TEST_F(AeroScene, ForcesOfDrivesWaitForTheSimulationToBeActive) {
    part("jet_engine_force:100_conversionFilter:1_");
    assemble();
    aircraft->simulationForcesActive = false;
    aircraft->inputThrottle_output = 1.0f;
    step();
    EXPECT_EQ(delivered.force, Vector3{});
    EXPECT_EQ(drive(0).drive_output, 100.0f) << "speeds and outputs run regardless";
}

} // namespace
