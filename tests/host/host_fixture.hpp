#pragma once

#include "host/renderer.hpp"
#include "host/screenshot.hpp"
#include "host/window_host.hpp"

#include "platform/game_object.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace hosttest {

/// An RGBA pixel as read back.
struct Rgba {
    int r, g, b, a;
};

inline Rgba pixel(const host::FrameImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

/// A unit cube centred on its origin with outward faces (the winding the glTF importer produces).
inline std::shared_ptr<engine::Mesh> cubeMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::Vector3> v;
    std::vector<engine::Vector3> n;
    std::vector<int> t;
    const engine::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float s : {1.0f, -1.0f}) {
            const engine::Vector3 normal = axes[a] * s;
            const engine::Vector3 u = axes[(a + 1) % 3];
            const engine::Vector3 w = engine::Vector3::cross(normal, u);
            const auto base = static_cast<int>(v.size());
            // Corners counter-clockwise as seen from outside: u, then u×... turned by the normal.
            for (const auto& [cu, cw] :
                 {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                v.push_back((normal + u * cu + w * cw) * 0.5f);
                n.push_back(normal);
            }
            for (int i : {0, 1, 2, 0, 2, 3}) {
                t.push_back(base + i);
            }
        }
    }
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setTriangles(std::move(t));
    return mesh;
}

/// A flat-coloured material.
inline std::shared_ptr<engine::Material> colour(const engine::Color& c) {
    auto m = engine::Material::create("Standard");
    m->setColor(c);
    return m;
}

/// A cube object with a coloured material.
inline engine::GameObject& cube(const std::string& name, const engine::Vector3& at, const engine::Color& c,
                                int layer = 0) {
    engine::GameObject& go = engine::GameObject::create(name);
    go.transform().setPosition(at);
    go.setLayer(layer);
    go.addComponent<engine::MeshFilter>().setSharedMesh(cubeMesh());
    go.addComponent<engine::MeshRenderer>().setSharedMaterial(colour(c));
    return go;
}

/// A runtime and an offscreen window of 320 × 240 pixels that draws it.
class HostTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        // Real GL on Mesa without a display; sound to nowhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        host::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.vsync = false;
        std::string error;
        window = host::WindowHost::open(settings, error);
        ASSERT_TRUE(window) << error;
        window->swapAfterFrame = false;
    }
    void TearDown() override {
        window.reset();
        engine::Screen::setResolution(1280, 720);
    }

    /// Runs frames and returns what the last one drew.
    host::FrameImage frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            window->frame(runtime, kFrame);
        }
        return window->capture();
    }

    engine::Runtime runtime;
    std::unique_ptr<host::WindowHost> window;
};

} // namespace hosttest
