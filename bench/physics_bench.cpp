// Cost of one physics step per body: a free body, wheeled bodies on our wheels, and the same body on
// Bullet's own raycast vehicle for comparison (measured in the same run).

#include "platform/game_object.hpp"
#include "platform/layers.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

// Both engines advance by this step, so the 2 s run-ups here and the 100 steps given to Bullet
// cover the same simulated time.
constexpr float kStep = 0.02f;
constexpr float kMass = 1200.0f;
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kSpring = 35000.0f;
constexpr float kDamper = 4500.0f;
// Full edge lengths; Bullet's box shape takes half extents, so BulletVehicles halves them.
const Vector3 kChassis{1.8f, 0.6f, 4.2f};
/// Three wheels, two in front and one behind, each carrying a third; tops below the chassis centre.
const Vector3 kWheels[3] = {{-0.8f, -0.3f, 1.0f}, {0.8f, -0.3f, 1.0f}, {0.0f, -0.3f, -2.0f}};
constexpr float kSpacing = 12.0f;

// Rows of ten, 12 m apart: slot 23 is at (36, 0.9, 24). At this height the wheel mounts are 0.6 m
// above the ground, within the 0.65 m of travel plus radius, so the wheels reach it from the
// start.
Vector3 slot(int i) {
    return {kSpacing * static_cast<float>(i % 10), 0.9f, kSpacing * static_cast<float>(i / 10)};
}

/// A wide static box as the ground, for both engines.
void addGround() {
    GameObject& ground = GameObject::create("ground");
    // The box is 1 m thick, so its top lies at y = 0. It covers -150 to 250 on x and z, which
    // holds the 100 slots (0 to 108) with room to spare.
    ground.transform().setPosition({50, -0.5f, 50});
    ground.addComponent<BoxCollider>().setSize({400, 1, 400});
}

// The wheels are child objects of the car, placed in its local space, so they follow wherever the
// car is put afterwards.
void addWheeledBody(int i) {
    GameObject& car = GameObject::create("car");
    car.transform().setPosition(slot(i));
    car.addComponent<BoxCollider>().setSize(kChassis);
    car.addComponent<Rigidbody>().setMass(kMass);
    for (int w = 0; w < 3; ++w) {
        GameObject& go = GameObject::create("wheel");
        go.transform().setParent(&car.transform(), false);
        go.transform().setLocalPosition(kWheels[w]);
        auto& wheel = go.addComponent<WheelCollider>();
        wheel.setRadius(kRadius);
        wheel.setSuspensionDistance(kTravel);
        wheel.setSuspensionSpring({kSpring, kDamper, 0.5f});
        wheel.setMotorTorque(w < 2 ? 60.0f : 0.0f); // creeping forward: the tyres work every step
        wheel.setSteerAngle(w < 2 ? 5.0f : 0.0f);
    }
}

void counters(benchmark::State& state, int bodies) {
    // The invariant rate is bodies times iterations over time, and kInvert turns it into seconds
    // per body per step. With 100 bodies, 1000 steps in 0.2 s read as 2 µs.
    state.counters["body_step"] =
        benchmark::Counter(static_cast<double>(bodies),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FreeBody(benchmark::State& state) {
    Runtime runtime;
    GameObject& go = GameObject::create("box");
    go.addComponent<BoxCollider>().setSize(kChassis);
    auto& rb = go.addComponent<Rigidbody>();
    rb.setMass(kMass);
    // Without gravity and with nothing to hit, the body keeps drifting and turning, so no contact
    // work enters the figure.
    rb.setUseGravity(false);
    rb.setAngularVelocity({0.3f, 1.0f, 0.2f});
    rb.setVelocity({1, 0, 0});
    // One untimed step, so that whatever the first step has to set up is not measured.
    runtime.step(kStep);
    for (auto _ : state) {
        runtime.step(kStep);
    }
    benchmark::DoNotOptimize(go.transform().position());
    counters(state, 1);
}
BENCHMARK(BM_FreeBody);

void BM_WheeledBodies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Runtime runtime;
    addGround();
    for (int i = 0; i < count; ++i) {
        addWheeledBody(i);
    }
    runtime.runFor(2.0f, kStep); // settled on the suspension
    for (auto _ : state) {
        runtime.step(kStep);
    }
    counters(state, count);
}
// One body shows the fixed cost of a step; with 100 that cost is spread thin and the figure nears
// the cost of a body.
BENCHMARK(BM_WheeledBodies)->Arg(1)->Arg(100);

/// Bullet's raycast vehicle on the same chassis, ground, wheel layout and suspension.
class BulletVehicles {
  public:
    explicit BulletVehicles(int count)
        : m_dispatcher(&m_configuration), m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration),
          m_raycaster(&m_world), m_groundShape(btVector3(200, 0.5f, 200)),
          m_chassisShape(btVector3(kChassis.x / 2, kChassis.y / 2, kChassis.z / 2)) {
        m_world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet treats a body of zero mass as static, which is why no inertia is worked out for
        // the ground.
        m_ground = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &m_groundShape, btVector3(0, 0, 0)));
        m_ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(50, -0.5f, 50)));
        m_world.addRigidBody(m_ground.get());
        btVector3 inertia;
        // Worked out once, because all the chassis share one shape and one mass.
        m_chassisShape.calculateLocalInertia(kMass, inertia);
        // Bullet's tuning is per unit of chassis mass; its wheels share the load three ways here.
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = kSpring / kMass * 3.0f;
        tuning.m_suspensionDamping = kDamper / kMass * 3.0f;
        tuning.m_suspensionCompression = kDamper / kMass * 3.0f;
        // This field is in centimetres: 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
        tuning.m_maxSuspensionForce = 100000.0f;
        tuning.m_frictionSlip = 1.0f;
        for (int i = 0; i < count; ++i) {
            const Vector3 at = slot(i);
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, &m_chassisShape, inertia));
            // No motion state was passed to the constructor, so the start position has to be set
            // here, before the body joins the world.
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
            // Keeps Bullet from putting a slow body to sleep, which would make later steps cheaper
            // and spoil the comparison.
            body->setActivationState(DISABLE_DEACTIVATION);
            m_world.addRigidBody(body.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &m_raycaster);
            // Axis indices for right, up and forward: x, y and z.
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 3; ++w) {
                const Vector3& p = kWheels[w];
                // The suspension points down and the axle along -x; kTravel is passed as the rest
                // length. The last argument marks the two front wheels.
                vehicle->addWheel(btVector3(p.x, p.y, p.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel,
                                  kRadius, tuning, w < 2);
            }
            for (int w = 0; w < 2; ++w) {
                // Bullet takes a force at the rim, not a torque: 60 / 0.35 is about 171 N. The
                // vehicle keeps the value, so setting it once is enough.
                vehicle->applyEngineForce(60.0f / kRadius, w);
                // Five degrees in radians, about 0.087.
                vehicle->setSteeringValue(5.0f * 3.14159265f / 180.0f, w);
            }
            // As an action, the vehicle is updated by the world inside each step; without this its
            // wheels would do nothing.
            m_world.addAction(vehicle.get());
            // Moving the pointer leaves the body at its address, so the pointers held by the world
            // and the vehicle stay valid.
            m_bodies.push_back(std::move(body));
            m_vehicles.push_back(std::move(vehicle));
        }
    }
    // The world holds plain pointers and its destructor still visits the bodies it contains. They
    // are destroyed before it, so everything is taken out here first.
    ~BulletVehicles() {
        for (auto& v : m_vehicles) {
            m_world.removeAction(v.get());
        }
        for (auto& b : m_bodies) {
            m_world.removeRigidBody(b.get());
        }
        m_world.removeRigidBody(m_ground.get());
    }
    // The world and raycaster point at members of this object, so a copy would refer to the wrong
    // ones.
    BulletVehicles(const BulletVehicles&) = delete;
    BulletVehicles& operator=(const BulletVehicles&) = delete;

    // Zero substeps selects Bullet's variable step: each call does exactly one step of kStep, with
    // no interpolation.
    void step() { m_world.stepSimulation(kStep, 0, kStep); }

  private:
    // The declaration order matters. Each part is built after those it is given, and destruction
    // runs backwards: vehicles go before bodies, bodies before their shapes and the world.
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    btDefaultVehicleRaycaster m_raycaster;
    btBoxShape m_groundShape;
    btBoxShape m_chassisShape;
    std::unique_ptr<btRigidBody> m_ground;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> m_vehicles;
};

void BM_BulletRaycastVehicles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BulletVehicles vehicles(count);
    for (int i = 0; i < 100; ++i) {
        vehicles.step();
    }
    for (auto _ : state) {
        vehicles.step();
    }
    counters(state, count);
}
BENCHMARK(BM_BulletRaycastVehicles)->Arg(1)->Arg(100);

/// A city block grid: static boxes of various heights on a ground box.
void addCity(int buildings) {
    addGround();
    // Rounded down: 5000 gives 70 columns, and the remainder spills into a 72nd row.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(buildings)));
    for (int i = 0; i < buildings; ++i) {
        GameObject& b = GameObject::create("building");
        // Heights run from 4 to 26 m in a fixed, repeatable pattern: buildings 0, 1 and 2 are 4,
        // 11 and 18 m. Placing the centre at h / 2 stands each one on the ground.
        const float h = 4.0f + static_cast<float>((i * 7919) % 23);
        b.transform().setPosition({-150.0f + 4.0f * static_cast<float>(i % side), h / 2,
                                   -150.0f + 4.0f * static_cast<float>(i / side)});
        b.addComponent<BoxCollider>().setSize({3, h, 3});
    }
}

/// The step's own cost of a big static world: one wheeled body among 5000 static colliders.
void BM_WheeledBodyInACity(benchmark::State& state) {
    Runtime runtime;
    addCity(5000);
    addWheeledBody(0);
    // Slot 0 is the origin, in the middle of the blocks. They end near x = 128 and z = 136, and
    // the ground at 250, so the car has clear floor here.
    GameObject::find("car")->transform().setPosition({200, 0.9f, 200}); // in the open, past the blocks
    runtime.runFor(2.0f, kStep);
    for (auto _ : state) {
        runtime.step(kStep);
    }
    counters(state, 1);
}
BENCHMARK(BM_WheeledBodyInACity);

/// Ground probes into the same city: straight down from above, 10⁹ m long, as the flight model casts.
void BM_RaycastDownInACity(benchmark::State& state) {
    Runtime runtime;
    addCity(5000);
    runtime.step(kStep);
    int i = 0;
    for (auto _ : state) {
        // 37 and 53 share no factor with 300, so x and z each pass through all 300 whole-metre
        // values before the pattern repeats. Ray 10 falls at x = -80, z = 80.
        const float x = -150.0f + static_cast<float>((i * 37) % 300);
        const float z = -150.0f + static_cast<float>((i * 53) % 300);
        // The start at 500 m is well above the tallest roof, and the mask leaves out layer 2.
        benchmark::DoNotOptimize(Physics::raycast({x, 500, z}, {0, -1, 0}, 1.0e9f, ~LayerMask::bit(2)));
        ++i;
    }
    state.counters["ray"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaycastDownInACity);

/// Resting stacks: a ten-row pyramid of 55 1 m boxes on a ground plane, a pile that only has to stand still.
void BM_BoxPyramid(benchmark::State& state) {
    Runtime runtime;
    GameObject::create("ground").addComponent<PlaneCollider>();
    int placed = 0;
    for (int row = 0; row < 10; ++row) {
        const int width = 10 - row;
        for (int i = 0; i < width; ++i, ++placed) {
            GameObject& box = GameObject::create("box");
            // Centres each row on x = 0: ten boxes run from -4.5 to 4.5, the next nine from -4 to
            // 4, so each box rests across two below. The heights make the faces just touch.
            box.transform().setPosition({static_cast<float>(i) - 0.5f * static_cast<float>(width - 1),
                                         0.5f + static_cast<float>(row), 0});
            box.addComponent<BoxCollider>().setSize({1, 1, 1});
            box.addComponent<Rigidbody>().setMass(10.0f);
        }
    }
    runtime.runFor(2.0f, kStep);
    for (auto _ : state) {
        runtime.step(kStep);
    }
    // placed has counted the boxes over all rows, 10 + 9 + ... + 1 = 55, so the figure is per box.
    counters(state, placed);
}
BENCHMARK(BM_BoxPyramid);

} // namespace
