/*
 * Feeds synthetic SDL events through the window host and checks what the engine makes of them: key
 * states, button clicks, stick drags, the flush on close, and pause on focus loss. The helpers
 * only put events in SDL's queue; nothing reaches the engine until window->frame runs, so a test
 * alternates pushes with frames, and the number of frames between pushes is part of what it
 * checks. Key mapping is the exception, tested by calling keyCodeFor directly.
 */
#include "host/sdl_input.hpp"
#include "host_fixture.hpp"

#include "game/base/profile_store.hpp"
#include "platform/app/flush_handlers.hpp"
#include "platform/input/input.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/rect_transform.hpp"

#include <SDL.h>

namespace hosttest {
namespace {

/// An on-screen stick as the game's would be: dragging it sets a virtual axis from the drag's
/// offset, 100 px for full deflection.
class DragStick final : public engine::Behaviour,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
    ENGINE_COMPONENT(DragStick)
  public:
    // Registers the axis before any drag can write to it.
    void awake() override { engine::VirtualInput::registerAxis("StickX"); }
    void onDrag(const engine::PointerEventData& e) override {
        // The offset is taken from the press point, not from the last event, so moves do not
        // accumulate: 50 px right of the press gives 0.5, and 150 px is clamped to 1.
        engine::VirtualInput::setAxis("StickX",
                                      std::clamp((e.position.x - e.pressPosition.x) / 100.0f, -1.0f, 1.0f));
    }
    void onEndDrag(const engine::PointerEventData&) override {
        // Without this the axis would keep the value of the last drag.
        engine::VirtualInput::setAxis("StickX", 0.0f);
    }
};

class HostInputTest : public HostTest {
  protected:
    // SDL copies the event into its queue, so passing a local is fine. A result other than 1 means
    // it was not queued; the assertion then leaves this helper only, and the calling test carries
    // on.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        push(e);
    }
    /// Window coordinates: pixels from the top left.
    static void mouseButton(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    /// A 100 × 100 px element centred on the screen.
    engine::GameObject& centreElement() {
        engine::GameObject& canvas = engine::GameObject::create("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::GameObject& go = engine::GameObject::create("Element");
        go.transform().setParent(&canvas.transform(), false);
        engine::RectTransform::of(go).setSizeDelta({100, 100});
        go.addComponent<engine::Image>();
        return go;
    }
};

TEST_F(HostInputTest, KeyEventGoesDownInExactlyOneFrameAndIsHeldAfter) {
    key(SDLK_w, true);
    window->frame(runtime, kFrame);
    EXPECT_TRUE(engine::Input::getKeyDown(engine::KeyCode::W));
    EXPECT_TRUE(engine::Input::getKey(engine::KeyCode::W));
    // No new event arrives for this frame, so the down edge must clear while the held state stays.
    window->frame(runtime, kFrame);
    EXPECT_FALSE(engine::Input::getKeyDown(engine::KeyCode::W));
    EXPECT_TRUE(engine::Input::getKey(engine::KeyCode::W));
    key(SDLK_w, false);
    window->frame(runtime, kFrame);
    EXPECT_TRUE(engine::Input::getKeyUp(engine::KeyCode::W));
    EXPECT_FALSE(engine::Input::getKey(engine::KeyCode::W));
}

TEST_F(HostInputTest, KeysMapToTheEngineKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        engine::KeyCode engine;
    };
    const Case cases[] = {{SDLK_a, engine::KeyCode::A},           {SDLK_z, engine::KeyCode::Z},
                          {SDLK_0, engine::KeyCode::Alpha0},      {SDLK_9, engine::KeyCode::Alpha9},
                          {SDLK_F1, engine::KeyCode::F1},         {SDLK_F12, engine::KeyCode::F12},
                          {SDLK_UP, engine::KeyCode::UpArrow},    {SDLK_LEFT, engine::KeyCode::LeftArrow},
                          {SDLK_SPACE, engine::KeyCode::Space},   {SDLK_LSHIFT, engine::KeyCode::LeftShift},
                          {SDLK_KP_1, engine::KeyCode::Keypad1},  {SDLK_KP_0, engine::KeyCode::Keypad0},
                          {SDLK_PAGEUP, engine::KeyCode::PageUp}, {SDLK_ESCAPE, engine::KeyCode::Escape}};
    for (const Case& c : cases) {
        EXPECT_EQ(host::keyCodeFor(c.sdl), c.engine) << engine::toString(c.engine);
    }
    // A key without an engine counterpart maps to None.
    EXPECT_EQ(host::keyCodeFor(SDLK_AC_BACK), engine::KeyCode::None);
}

TEST_F(HostInputTest, ClickOnAButtonFiresItsClickOnce) {
    engine::GameObject& go = centreElement();
    int clicks = 0;
    // The listener refers to a local counter, so the frames that may deliver a click must run
    // within this test body.
    go.addComponent<engine::Button>().onClick().addListener([&clicks] { ++clicks; });
    window->frame(runtime, kFrame);
    // On the 320 by 240 window the element spans x 110 to 210 and y 70 to 170, so (160, 120) hits
    // it and the later (5, 5) misses. Press and release are given separate frames.
    mouseButton(kWidth / 2, kHeight / 2, true);
    window->frame(runtime, kFrame);
    mouseButton(kWidth / 2, kHeight / 2, false);
    window->frame(runtime, kFrame);
    // An extra frame without input would expose a click that fires again after the release.
    window->frame(runtime, kFrame);
    EXPECT_EQ(clicks, 1);
    // A click outside its rectangle does nothing.
    mouseButton(5, 5, true);
    window->frame(runtime, kFrame);
    mouseButton(5, 5, false);
    window->frame(runtime, kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HostInputTest, DragOnAnOnScreenStickMovesItsAxisAndReleaseCentresIt) {
    centreElement().addComponent<DragStick>();
    window->frame(runtime, kFrame);
    mouseButton(kWidth / 2, kHeight / 2, true);
    window->frame(runtime, kFrame);
    // Five moves of 10 px, each in its own frame, end 50 px from the press, which the stick turns
    // into 50 / 100 = 0.5.
    for (int dx = 10; dx <= 50; dx += 10) {
        mouseMove(kWidth / 2 + dx, kHeight / 2);
        window->frame(runtime, kFrame);
    }
    EXPECT_NEAR(engine::VirtualInput::axis("StickX"), 0.5f, 0.01f);
    // Released where the last move ended, so the return to zero comes from the end of the drag and
    // not from a further move.
    mouseButton(kWidth / 2 + 50, kHeight / 2, false);
    window->frame(runtime, kFrame);
    EXPECT_EQ(engine::VirtualInput::axis("StickX"), 0.0f);
}

TEST_F(HostInputTest, WindowCloseRunsTheFlushHandlersAndTheValueReachesTheProfile) {
    int flushes = 0;
    // A component that keeps a value until the game flushes, as the game's settings do.
    engine::Application::addFlushHandler([&flushes] {
        // Counting the calls catches a close that flushes twice, which the stored value alone
        // would not show since it would still be 42.
        ++flushes;
        kex::ProfileStore::instance().writeInt("hostCloseTest", 42);
    });
    window->frame(runtime, kFrame);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The frame that meets the quit event returns false, which tells a main loop to stop; the
    // handlers have already run by the time it returns.
    EXPECT_FALSE(window->frame(runtime, kFrame));
    EXPECT_TRUE(window->closeRequested());
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(flushes, 1);
    // The fallback of 0 differs from 42, so a value that was never written cannot pass.
    EXPECT_EQ(kex::ProfileStore::instance().readInt("hostCloseTest", 0), 42);
}

/// Notes every pause and resume it hears.
class PauseWatch final : public engine::Behaviour {
    ENGINE_COMPONENT(PauseWatch)
  public:
    // Keeps the calls in order, so a repeated or missing notification shows up in the comparison.
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
    std::vector<bool> pauses;
};

TEST_F(HostInputTest, FocusLossPausesAndFocusRegainResumes) {
    auto& watch = engine::GameObject::create("Watch").addComponent<PauseWatch>();
    // Gives the component a frame before the focus events arrive.
    window->frame(runtime, kFrame);
    // Focus is lost twice and regained once, all queued for a single frame. The repeated loss must
    // not pause again, and the regain must not cancel the loss unseen, so the watcher hears
    // exactly true, then false.
    for (Uint8 what :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    window->frame(runtime, kFrame);
    EXPECT_EQ(watch.pauses, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace hosttest
