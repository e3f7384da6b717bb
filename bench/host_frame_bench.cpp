/*
 * Times whole window frames for three kinds of load: the game's own scene, a large field of boxes
 * with some moving, and a canvas full of buttons. Each benchmark opens a window, fills a runtime
 * with its content, draws ten untimed frames and then averages the statistics the window gives
 * after each timed frame. The window is created before the runtime, so it is also destroyed after
 * it.
 */
#include "host/window_host.hpp"

#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "platform/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

// Frames of the window host at 1280 × 720 on whatever GL the machine has (Mesa's llvmpipe with
// SDL_VIDEODRIVER=offscreen on a server). Counters: the time to issue a frame's drawing ("submit_ms",
// which on llvmpipe includes the driver's vertex work done inside the calls), the host's own walk over
// the scene in it ("gather_ms"), draw calls, and frames per second including the swap.

namespace {

// Returns null when no window can be opened, with the benchmark already marked as skipped. Callers
// must then return without entering their timing loop.
std::unique_ptr<host::WindowHost> openWindow(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment, so a run can still use a real
    // display. It has to come before the window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    host::WindowSettings settings;
    // With vsync on, the swap would wait for the display and cap the frame rate being measured.
    settings.vsync = false;
    settings.sound = false;
    std::string error;
    auto window = host::WindowHost::open(settings, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
    }
    return window;
}

// The first ten frames are untimed, so one-off work such as first uploads stays out of the
// averages. The statistics describe only the latest frame, so they are added up after each one and
// divided by the iteration count at the end.
void frames(benchmark::State& state, host::WindowHost& window, engine::Runtime& runtime) {
    for (int i = 0; i < 10; ++i) {
        window.frame(runtime, 1.0f / 60.0f);
    }
    double submit = 0.0;
    double gather = 0.0;
    double calls = 0.0;
    for (auto _ : state) {
        window.frame(runtime, 1.0f / 60.0f);
        submit += window.lastStats().submitMs;
        gather += window.lastStats().gatherMs;
        calls += window.lastStats().drawCalls;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["submit_ms"] = submit / n;
    state.counters["gather_ms"] = gather / n;
    state.counters["draw_calls"] = calls / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}

// Builds a cube of edge 1 centred on the origin, with 24 vertices and 36 indices. Faces do not
// share vertices, so the recalculated normals stay flat on each side instead of being blended at
// the corners.
std::shared_ptr<engine::Mesh> box() {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::Vector3> v;
    std::vector<int> t;
    const engine::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float s : {1.0f, -1.0f}) {
            const engine::Vector3 n = axes[a] * s;
            const engine::Vector3 u = axes[(a + 1) % 3];
            // Taking the second edge direction from the signed normal flips it for the opposite
            // face, so both wind the same way seen from outside. For +X the edges are +Y and +Z;
            // for -X they are +Y and -Z.
            const engine::Vector3 w = engine::Vector3::cross(n, u);
            // Must be read before the four corners are added. The second face starts at 4 and gets
            // the triangles 4, 5, 6 and 4, 6, 7.
            const auto base = static_cast<int>(v.size());
            for (const auto& [cu, cw] :
                 {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                v.push_back((n + u * cu + w * cw) * 0.5f);
            }
            for (int i : {0, 1, 2, 0, 2, 3}) {
                t.push_back(base + i);
            }
        }
    }
    mesh->setVertices(std::move(v));
    mesh->setTriangles(std::move(t));
    mesh->recalculateNormals();
    return mesh;
}

void BM_GameplaySceneFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) {
        return;
    }
    kex::registerGameComponents();
    engine::Runtime runtime;
    kex::addGameScenes(runtime.scenes());
    // The scene is looked up by name, so the scenes must have been added first.
    runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf("Gameplay"));
    frames(state, *window, runtime);
}
BENCHMARK(BM_GameplaySceneFrame)->Unit(benchmark::kMillisecond);

// A city block: 5,000 boxes that never move (they join static batches) and 100 that circle.
void BM_StaticBoxesFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) {
        return;
    }
    engine::Runtime runtime;
    const auto mesh = box();
    const engine::Color colours[4] = {
        {0.8f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.3f, 1}, {0.3f, 0.3f, 0.8f, 1}, {0.8f, 0.8f, 0.3f, 1}};
    std::shared_ptr<engine::Material> materials[4];
    for (int i = 0; i < 4; ++i) {
        materials[i] = engine::Material::create("Standard");
        materials[i]->setColor(colours[i]);
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& go = engine::GameObject::create("Building");
        // Rows of 100, spaced 6 apart: box 250 is in column 50 of row 2, at x 0 and z 12. With
        // 5,000 boxes the last row lies at z 294.
        go.transform().setPosition(
            {static_cast<float>(i % 100) * 6.0f - 300.0f, 2.0f, static_cast<float>(i / 100) * 6.0f});
        go.transform().setLocalScale({4.0f, 4.0f + static_cast<float>(i % 7), 4.0f});
        go.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        // All boxes share one mesh and only four materials, so they differ just in transform and
        // colour.
        go.addComponent<engine::MeshRenderer>().setSharedMaterial(materials[i % 4]);
    }
    std::vector<engine::GameObject*> moving;
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& go = engine::GameObject::create("Car");
        go.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        go.addComponent<engine::MeshRenderer>().setSharedMaterial(materials[i % 4]);
        moving.push_back(&go);
    }
    engine::GameObject& eye = engine::GameObject::create("Camera");
    eye.transform().setPosition({0, 120, -80});
    eye.transform().lookAt({0, 0, 150});
    eye.addComponent<engine::Camera>().farClipPlane = 2000.0f;
    float t = 0.0f;
    // Repeats the warm-up of frames(), which is not used here because the cars must be moved
    // before each timed frame.
    for (int i = 0; i < 10; ++i) {
        window->frame(runtime, 1.0f / 60.0f);
    }
    double submit = 0.0;
    double gather = 0.0;
    double calls = 0.0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (std::size_t i = 0; i < moving.size(); ++i) {
            // 0.0628 is about a hundredth of a full turn, so the 100 cars are spread evenly round
            // a circle of radius 100 centred on z 150. Car 25 starts about a quarter turn ahead of
            // car 0. The angle grows by one radian per simulated second.
            const float a = t + static_cast<float>(i) * 0.0628f;
            moving[i]->transform().setPosition({std::cos(a) * 100.0f, 1.0f, 150.0f + std::sin(a) * 100.0f});
        }
        window->frame(runtime, 1.0f / 60.0f);
        submit += window->lastStats().submitMs;
        gather += window->lastStats().gatherMs;
        calls += window->lastStats().drawCalls;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["submit_ms"] = submit / n;
    state.counters["gather_ms"] = gather / n;
    state.counters["draw_calls"] = calls / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StaticBoxesFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A menu: 200 graphics (buttons with labels) on one canvas.
void BM_MenuCanvasFrame(benchmark::State& state) {
    auto window = openWindow(state);
    if (!window) {
        return;
    }
    engine::Runtime runtime;
    engine::GameObject& canvas = engine::GameObject::create("Menu");
    canvas.addComponent<engine::Canvas>();
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& button = engine::GameObject::create("Button" + std::to_string(i));
        button.transform().setParent(&canvas.transform(), false);
        auto& rt = engine::RectTransform::of(button);
        rt.setAnchors({0, 0}, {0, 0});
        rt.setSizeDelta({110, 50});
        // Ten buttons to a row, 120 apart across and 65 apart in height, which leaves gaps of 10
        // and 15 between them. Button 37 is in column 7 of row 3, at 910, 235. The last one is at
        // 1150, 625, inside a 1280 × 720 frame.
        rt.setAnchoredPosition(
            {70.0f + static_cast<float>(i % 10) * 120.0f, 40.0f + static_cast<float>(i / 10) * 65.0f});
        button.addComponent<engine::Image>().setColor({0.2f, 0.4f, 0.8f, 0.9f});
        engine::GameObject& label = engine::GameObject::create("Label");
        label.transform().setParent(&button.transform(), false);
        auto& lt = engine::RectTransform::of(label);
        // Anchored to opposite corners of the button with no extra size, the label covers the
        // whole button, and the centred text sits in its middle.
        lt.setAnchors({0, 0}, {1, 1});
        lt.setSizeDelta({0, 0});
        lt.setAnchoredPosition({0, 0});
        auto& text = label.addComponent<engine::Text>();
        text.setText("Item " + std::to_string(i));
        text.setAlignment(engine::TextAnchor::MiddleCenter);
        text.setColor(engine::Color::white());
    }
    frames(state, *window, runtime);
}
BENCHMARK(BM_MenuCanvasFrame)->Unit(benchmark::kMillisecond);

} // namespace
