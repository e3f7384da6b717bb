// Start-up assembly of an aircraft with 300 nodes below it (goal: well under a millisecond).

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::GameObject;

// Parents the new node before setting its position and scale, so both are relative to the parent.
// The returned reference lets callers hang further nodes below it.
GameObject& child(GameObject& parent, const std::string& name, engine::Vector3 pos,
                  engine::Vector3 scale = {1, 1, 1}) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.transform().setLocalPosition(pos);
    go.transform().setLocalScale(scale);
    return go;
}

/// 300 nodes: 20 wing sections, each a labelled surface with a hinged control surface (pivot + surface) and a
/// few plain detail nodes, plus drives, engine-speed models, cameras, trails, a centre and plain structure.
GameObject& buildModel() {
    // The nodes differ only in name, pose and place in the tree, so the labels inside the names
    // are what tells the assembly which part each one is. Changing a label can change the counts
    // that assemble() checks.
    GameObject& root = GameObject::create("bench_aircraft");
    root.addComponent<engine::Rigidbody>().setMass(5000);
    int nodes = 0;
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(i - 10);
        const std::string n = std::to_string(i);
        GameObject& section = child(root, "section" + n, {x, 0, 0});
        child(section, "wing" + n + "_surface_id:Wing" + n + "_coefficientXDrag:0.5_shapez:naca_",
              {0, 0, 0.5f}, {1, 0.15f, 1.5f});
        GameObject& hinge = child(
            section, "flap" + n + "_pivot_axis1:flaps_axis1max:30_axis2:ailerons_axis2min:-20_axis2max:20_",
            {0, 0, -0.3f});
        child(hinge, "flap" + n + "_surface_wash:0.5_", {0, 0, -0.2f}, {1, 0.1f, 0.4f});
        for (int k = 0; k < 8; ++k) {
            child(section, "rib" + n + std::string("_").append(std::to_string(k)),
                  {0, 0, 0.1f * static_cast<float>(k)});
        }
        child(section, "light" + n + "_hide_", {0, 0.1f, 0});
        // Section, wing, hinge, flap surface, eight ribs and a light make 13, so the 20 sections
        // give 260 nodes. This must be kept in step with the child() calls above, as the filler
        // loop relies on it.
        nodes += 13;
    }
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        // The four groups use the ids p0 to p3. Blade, disc and spinner repeat the id of the
        // propeller with the same number, so these must be changed together.
        child(root,
              "prop" + n + "_drive_type:propeller_rpms:2700_bladeNumber:3_bladeLength:0.9_pivotId:p" + n +
                  "_",
              {static_cast<float>(i) * 2 - 3, 0, 2});
        child(root, "blade" + n + "_enginelospeed_pivotId:p" + n + "_", {0, 0, 2});
        child(root, "disc" + n + "_enginehispeed_pivotId:p" + n + "_", {0, 0, 2});
        child(root, "spinner" + n + "_pivotfwd_axis1:p" + n + "_", {0, 0, 2});
        child(root, "smoke" + n + "_trail_mode:throttle_width:0.3_", {0, 0, -3});
        nodes += 5;
    }
    child(root, "cockpit_camera_", {0, 1, 1});
    child(root, "chase_fixedcamera_", {0, 3, -10});
    child(root, "cg_center_", {0, 0, 0.2f});
    nodes += 3;
    GameObject* parent = &root;
    // Fills up from 283 nodes (260 + 20 + 3) to 300 with 17 unlabelled frames. Each hangs below
    // the previous one until a number divisible by 8 sends the next back to the root, giving
    // chains of 6, 8 and 3 nodes: 283 to 288, 289 to 296 and 297 to 299.
    while (nodes < 300) {
        parent = &child(*parent, std::string("frame").append(std::to_string(nodes)), {0, 0.01f, 0});
        if (nodes % 8 == 0) {
            parent = &root;
        }
        ++nodes;
    }
    return root;
}

// The model is built once, and each timed pass adds the aircraft component, starts it and destroys
// it again. Console output is off in both variants, so the logging one does not time the terminal.
void assemble(benchmark::State& state, bool logging) {
    engine::Log::setConsoleEnabled(false);
    kex::resetFlightStatics();
    engine::Runtime runtime;
    kex::registerFlightComponents();
    GameObject& root = buildModel();
    for (auto _ : state) {
        auto& aircraft = root.addComponent<kex::GAircraft>();
        aircraft.globalDebugNodes = logging;
        aircraft.start();
        benchmark::DoNotOptimize(aircraft.labeled_surfaces_count);
        // 20 wings and 20 flap surfaces make 40, and the four propellers are the drives. A
        // mismatch stops the run, so no time is reported for a partly recognised model.
        if (aircraft.labeled_surfaces_count != 40 || aircraft.labeled_surfacedrives_count != 4) {
            state.SkipWithError("unexpected part counts");
            break;
        }
        // Removes only the component and leaves the nodes, so the next pass can add a new one to
        // the same root.
        engine::Object::destroyImmediate(aircraft);
    }
    kex::resetFlightStatics();
}

void BM_Assembly300Nodes(benchmark::State& state) {
    assemble(state, false);
}
void BM_Assembly300NodesWithLogLines(benchmark::State& state) {
    assemble(state, true);
}

BENCHMARK(BM_Assembly300Nodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Assembly300NodesWithLogLines)->Unit(benchmark::kMicrosecond);

} // namespace
