/*
 * Drives the inspector the way a player would, with key events put on SDL's queue, and judges it
 * by the frames that come back. A test sets up a small scene, changes the inspector's state, asks
 * for frames so the change takes effect, then compares pixels or component values.
 */
#include "host/inspector.hpp"
#include "host_fixture.hpp"

#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"

#include <SDL.h>

namespace hosttest {
namespace {

class InspectorTest : public HostTest {
  protected:
    static void pressF1() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_F1;
            SDL_PushEvent(&e);
        }
    }
    static int differing(const host::FrameImage& a, const host::FrameImage& b) {
        int n = 0;
        // Four bytes make a pixel and the fourth, alpha, is left out. A pixel counts once however
        // many of its channels differ.
        for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4) {
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        }
        return n;
    }
};

TEST_F(InspectorTest, F1ShowsAndHidesItAndTheGameNeverSeesTheKey) {
    engine::GameObject::create("Camera").addComponent<engine::Camera>();
    cube("Cube", {0, 0, 3}, engine::Color::red());
    const host::FrameImage before = frames(2);
    EXPECT_FALSE(window->inspector().visible());

    pressF1();
    // The queued press is acted on while this frame runs, so the checks on visibility and input
    // must follow it.
    const host::FrameImage shown = frames();
    EXPECT_TRUE(window->inspector().visible());
    EXPECT_FALSE(engine::Input::getKeyDown(engine::KeyCode::F1));
    EXPECT_FALSE(engine::Input::getKey(engine::KeyCode::F1));
    EXPECT_GT(differing(before, shown), kWidth * kHeight / 10) << "its windows cover part of the frame";

    pressF1();
    const host::FrameImage hidden = frames(2);
    EXPECT_FALSE(window->inspector().visible());
    // Exact equality works because nothing in the scene moves between the two captures.
    EXPECT_EQ(differing(before, hidden), 0);
}

TEST_F(InspectorTest, DrawsAnyComponentsFieldsWithoutTouchingThem) {
    engine::GameObject& go = engine::GameObject::create("Camera");
    auto& camera = go.addComponent<engine::Camera>();
    camera.fieldOfView = 42.0f;
    cube("Cube", {0, 0, 3}, engine::Color::red()).transform().setParent(&go.transform());
    window->inspector().setVisible(true);
    window->inspector().select(go);
    frames(3);
    EXPECT_EQ(window->inspector().selectedName(), "Camera");
    // Showing the settings reads them through fields() and leaves them as they were.
    EXPECT_EQ(camera.fieldOfView, 42.0f);
}

} // namespace
} // namespace hosttest
