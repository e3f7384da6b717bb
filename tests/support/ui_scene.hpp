#pragma once

#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kextest {

/// Sets the screen to 1280 × 720 for the life of a test world and puts it back after.
struct ScreenSize {
    ScreenSize() { engine::Screen::setResolution(1280, 720); }
    ~ScreenSize() { engine::Screen::setResolution(1280, 720); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

/// A runtime with a 1280 × 720 screen-space canvas, and the player's pointer driven through the
/// host's input feed, as a window would drive it.
struct UiWorld : ScreenSize {
    static constexpr float kFrame = 1.0f / 60.0f;

    /// An element under parent, anchored at the parent's centre.
    static engine::GameObject& element(const std::string& name, engine::GameObject& parent,
                                       engine::Vector2 position, engine::Vector2 size) {
        engine::GameObject& go = engine::GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        engine::RectTransform& rt = engine::RectTransform::of(go);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(position);
        return go;
    }

    static engine::GameObject& makeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject& go = engine::GameObject::create(name);
        go.addComponent<engine::Canvas>().setSortingOrder(sortingOrder);
        return go;
    }

    /// Screen point of a canvas point given from the screen's centre.
    static engine::Vector2 screen(float x, float y) { return {640.0f + x, 360.0f + y}; }

    /// Left button down at a point, one frame, up at another, one frame.
    void click(engine::Vector2 down, engine::Vector2 up) {
        input.setMouse(down, 1u);
        runtime.step(kFrame);
        input.setMouse(up, 0u);
        runtime.step(kFrame);
    }
    void click(engine::Vector2 at) { click(at, at); }

    engine::Runtime runtime;
    engine::InputSystem& input = runtime.system<engine::InputSystem>();
    engine::GameObject& canvas = makeCanvas("Canvas");
};

/// A test fixture holding one UiWorld.
class UiScene : public ::testing::Test, public UiWorld {};

} // namespace kextest
