/*
 * Feeds mouse and touch states into the input, steps the runtime and checks which interface
 * elements receive the resulting pointer events. Board builds the scene: its buttons log their
 * clicks into clicks, while Recorder and ClickOnly components log the events they receive into
 * events. The first tests cover plain clicks, then tables check which element is on top and how
 * groups and flags change the outcome. The rest follow presses, drags and releases through the
 * hierarchy. A state set on the input takes effect with the next step, so each change of pointer
 * is followed by one.
 */
#include "platform/component.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "platform/ui/rect_mask_2d.hpp"
#include "support/ui_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Image;
using engine::PointerEventData;
using engine::Vector2;

/// Takes every pointer event and writes it down as "name:event".
class Recorder : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
    ENGINE_COMPONENT(Recorder)
  public:
    // The log is held by reference, so several recorders can write into one list and the test sees
    // their events in order of arrival. It must outlive the component.
    explicit Recorder(std::vector<std::string>& log) : m_log(log) {}
    void onPointerDown(const PointerEventData& e) override {
        note("down");
        lastPosition = e.position;
    }
    void onPointerUp(const PointerEventData&) override { note("up"); }
    void onPointerClick(const PointerEventData&) override { note("click"); }
    void onBeginDrag(const PointerEventData&) override { note("begin"); }
    void onDrag(const PointerEventData& e) override {
        note("drag");
        // Keeps the latest movement, not a sum, so the drag tests compare it with the last step
        // alone.
        lastDelta = e.delta;
        lastPosition = e.position;
    }
    void onEndDrag(const PointerEventData&) override { note("end"); }

    Vector2 lastPosition{};
    Vector2 lastDelta{};

  private:
    // The prefix is the object's name, which lets a test tell who received an event when several
    // recorders share a log.
    void note(const char* what) { m_log.push_back(name() + ":" + what); }
    std::vector<std::string>& m_log;
};

/// Only takes clicks.
class ClickOnly : public engine::Behaviour, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(ClickOnly)
  public:
    // Has no down handler, so a press on its object goes to a handler further up. The test with
    // the icon on the pad relies on that.
    explicit ClickOnly(std::vector<std::string>& log) : m_log(log) {}
    void onPointerClick(const PointerEventData&) override { m_log.push_back(name() + ":click"); }

  private:
    std::vector<std::string>& m_log;
};

/// A world of buttons that note their clicks.
struct Board : kextest::UiWorld {
    // The Image is what the pointer can hit and the Button is what takes the click, so the object
    // needs both.
    Button& button(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size) {
        GameObject& go = element(name, parent, pos, size);
        go.addComponent<Image>();
        Button& b = go.addComponent<Button>();
        // name is captured by value because the parameter is a reference that may be gone when the
        // click arrives.
        b.onClick().addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // An image without any handler: it can catch the pointer or cover things, but it never logs
    // anything.
    Image& panel(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size) {
        return element(name, parent, pos, size).addComponent<Image>();
    }
    Recorder& recorder(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size) {
        GameObject& go = element(name, parent, pos, size);
        go.addComponent<Image>();
        return go.addComponent<Recorder>(events);
    }

    // Filled by the listeners that button() adds, one entry for each click.
    std::vector<std::string> clicks;
    // Filled by the components given this list, as "name:event"; button clicks do not appear here.
    std::vector<std::string> events;
};

// Inheriting from Board lets the tests call its helpers directly. The test framework builds a new
// fixture for each test, so both logs start empty.
class PointerTest : public ::testing::Test, public Board {};

TEST_F(PointerTest, PressingAndReleasingOverAButtonClicksItOnce) {
    button("Play", canvas, {}, {200, 80});
    click(screen(10, 10));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    // Idle frames after the release: the click must not be reported a second time.
    runtime.runFrames(3, kFrame);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PointerTest, AClickNeedsDownAndUpOverTheSameButton) {
    button("Play", canvas, {}, {200, 80});
    // The button is 200 wide and centred, so it ends at x = 100 and a pointer at 300 is well
    // outside it.
    click(screen(0, 0), screen(300, 0)); // slid off before letting go
    click(screen(300, 0), screen(0, 0)); // went down elsewhere
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, TheRightButtonDoesNotClick) {
    button("Play", canvas, {}, {200, 80});
    // The second argument is a bit mask of held buttons: 2u is the right one here, and the other
    // tests press the left with 1u.
    input.setMouse(screen(0, 0), 2u);
    runtime.step(kFrame);
    input.setMouse(screen(0, 0), 0u);
    runtime.step(kFrame);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, ATapOnATouchScreenClicksToo) {
    button("Play", canvas, {}, {200, 80});
    input.beginTouch(0, screen(5, 5));
    // The touch begins and ends before any frame runs, so a tap shorter than a frame must still be
    // seen as a press and a release.
    input.endTouch(0, screen(5, 5));
    runtime.runFrames(2, kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST(PointerOrder, TheTopMostHitWins) {
    struct Case {
        const char* why;
        // A plain function pointer, which the lambdas convert to because they capture nothing;
        // whatever a row needs must come through the Board.
        void (*build)(Board&);
        const char* clicked;
    };
    // The rows overlap several buttons at the canvas centre, so a single click there is decided by
    // stacking, sorting or clipping. A click logs one name, which shows both who won and that the
    // others got nothing.
    const Case cases[] = {
        {"the later sibling is drawn over the earlier",
         [](Board& b) {
             b.button("Back", b.canvas, {}, {200, 200});
             b.button("Front", b.canvas, {20, 0}, {200, 200});
         },
         "Front"},
        {"a child is drawn over its parent",
         [](Board& b) {
             Button& parent = b.button("Parent", b.canvas, {}, {300, 300});
             b.button("Child", parent.gameObject(), {}, {50, 50});
         },
         "Child"},
        {"moving a sibling to the front changes the order",
         [](Board& b) {
             Button& a = b.button("A", b.canvas, {}, {200, 200});
             b.button("B", b.canvas, {}, {200, 200});
             // B was made after A and would win; moving A to the end of the sibling list puts it
             // on top.
             a.transform().setAsLastSibling();
         },
         "A"},
        {"a higher canvas sorting order beats hierarchy order",
         [](Board& b) {
             // The popup's button is made before the menu's, so the sorting order of 5 is what
             // decides and not the order of creation.
             GameObject& popup = Board::makeCanvas("Popup", 5);
             b.button("OnPopup", popup, {}, {200, 200});
             b.button("OnMenu", b.canvas, {}, {200, 200});
         },
         "OnPopup"},
        {"of two canvases with the same order, the later-made is on top",
         [](Board& b) {
             // Here the age of the canvas counts and not that of the button: OnFirst is the newer
             // button but sits on the older canvas.
             GameObject& later = Board::makeCanvas("Later", 0);
             b.button("OnLater", later, {}, {200, 200});
             b.button("OnFirst", b.canvas, {}, {200, 200});
         },
         "OnLater"},
        {"a nested canvas sorting on its own comes over its parent canvas's elements",
         [](Board& b) {
             GameObject& inner = Board::element("Inner", b.canvas, {}, {400, 400});
             auto& c = inner.addComponent<engine::Canvas>();
             // Sibling is made later in the same parent canvas and would cover Nested, so the
             // nested canvas needs its own sorting to win.
             c.setOverrideSorting(true);
             c.setSortingOrder(3);
             b.button("Nested", inner, {}, {200, 200});
             b.button("Sibling", b.canvas, {}, {200, 200});
         },
         "Nested"},
        {"a disabled canvas is not hit",
         [](Board& b) {
             GameObject& top = Board::makeCanvas("Top", 9);
             b.button("Hidden", top, {}, {200, 200});
             // With order 9 this canvas would be on top, so the click reaching Shown proves that
             // disabling it takes its elements out of the hit test.
             top.getComponent<engine::Canvas>()->setEnabled(false);
             b.button("Shown", b.canvas, {}, {200, 200});
         },
         "Shown"},
        {"a mask clips what lies outside it",
         [](Board& b) {
             b.button("Under", b.canvas, {}, {200, 200});
             GameObject& viewport = Board::element("Viewport", b.canvas, {200, 0}, {100, 100});
             viewport.addComponent<engine::RectMask2D>();
             // The offset of -200 undoes the viewport's 200, so the button covers the clicked
             // point at x = 0. The viewport spans x = 150 to 250, so the mask removes the hit
             // there and Under gets the click.
             b.button("Clipped", viewport, {-200, 0}, {200, 200}); // hangs out of the viewport
         },
         "Under"},
    };
    for (const Case& c : cases) {
        // A new board for each row, so neither elements nor logged clicks carry over.
        Board b;
        c.build(b);
        b.click(Board::screen(0, 0));
        EXPECT_EQ(b.clicks, (std::vector<std::string>{c.clicked})) << c.why;
    }
}

TEST(PointerGroups, CanvasGroupsAndInteractableFlagsDecideWhatIsClicked) {
    struct Case {
        const char* why;
        void (*cover)(Board& b, Button& play);
        // "Play" means the button was clicked, "Under" that the pointer passed through it to the
        // larger button behind, and an empty list that something caught the pointer without giving
        // a click.
        std::vector<std::string> clicked;
    };
    const Case cases[] = {
        {"nothing in the way", [](Board&, Button&) {}, {"Play"}},
        {"a hidden group blocks nothing: its button is not hit, the one under it is",
         [](Board&, Button& play) {
             auto& g = play.gameObject().addComponent<CanvasGroup>();
             g.setAlpha(0);
             g.setInteractable(false);
             // This is the setting that lets the pointer through. A later row shows that alpha 0
             // alone still catches it.
             g.setBlocksRaycasts(false);
         },
         {"Under"}},
        {"a button that is not interactable is not clicked, and still catches the pointer",
         [](Board&, Button& play) { play.setInteractable(false); },
         {}},
        {"a group that is not interactable stops the click but still catches the pointer",
         [](Board&, Button& play) { play.gameObject().addComponent<CanvasGroup>().setInteractable(false); },
         {}},
        {"an overlay in a group that blocks nothing lets the pointer through",
         [](Board& b, Button&) {
             // Made after Play, so it lies on top, and it is large enough to cover the clicked
             // point.
             Image& veil = b.panel("Veil", b.canvas, {}, {1280, 720});
             veil.gameObject().addComponent<CanvasGroup>().setBlocksRaycasts(false);
         },
         {"Play"}},
        {"an invisible overlay that blocks catches the pointer",
         [](Board& b, Button&) {
             Image& veil = b.panel("Veil", b.canvas, {}, {1280, 720});
             veil.gameObject().addComponent<CanvasGroup>().setAlpha(0);
         },
         {}},
        {"an overlay that is no raycast target lets the pointer through",
         [](Board& b, Button&) {
             b.panel("Veil", b.canvas, {}, {1280, 720}).setRaycastTarget(false);
         },
         {"Play"}},
        {"a hidden overlay object lets the pointer through",
         [](Board& b, Button&) {
             b.panel("Veil", b.canvas, {}, {1280, 720}).gameObject().setActive(false);
         },
         {"Play"}},
        {"a group's flags reach the buttons below it",
         [](Board& b, Button& play) {
             GameObject& holder = Board::element("Holder", b.canvas, {}, {400, 400});
             play.transform().setParent(&holder.transform(), false);
             // The flag sits on the holder, but it takes Play out of the hit test as well, so the
             // click falls through to Under.
             holder.addComponent<CanvasGroup>().setBlocksRaycasts(false);
         },
         {"Under"}},
        {"a group that ignores its parents is not held back by them",
         [](Board& b, Button& play) {
             GameObject& holder = Board::element("Holder", b.canvas, {}, {400, 400});
             play.transform().setParent(&holder.transform(), false);
             holder.addComponent<CanvasGroup>().setInteractable(false);
             // Play's own group keeps its default flags, and ignoring the parents cuts off the
             // holder's interactable = false. Without that call the row would give an empty list.
             play.gameObject().addComponent<CanvasGroup>().setIgnoreParentGroups(true);
         },
         {"Play"}},
        {"a disabled group has no effect",
         [](Board&, Button& play) {
             auto& g = play.gameObject().addComponent<CanvasGroup>();
             g.setBlocksRaycasts(false);
             // While enabled, this group would send the click to Under; disabled, its flag is not
             // counted.
             g.setEnabled(false);
         },
         {"Play"}},
        {"a disabled button is not clicked", [](Board&, Button& play) { play.setEnabled(false); }, {}},
    };
    for (const Case& c : cases) {
        Board b;
        // Order matters here: Under is made first so that Play lies over it, and cover() then
        // changes what the click at the centre meets.
        b.button("Under", b.canvas, {}, {600, 600});
        Button& play = b.button("Play", b.canvas, {}, {200, 80});
        c.cover(b, play);
        b.click(Board::screen(0, 0));
        EXPECT_EQ(b.clicks, c.clicked) << c.why;
    }
}

TEST_F(PointerTest, DownGoesToTheFirstHandlerUpTheHierarchy) {
    Recorder& pad = recorder("Pad", canvas, {}, {400, 400});
    // The icon is the top-most hit but has no handler, so the down event climbs to its parent. A
    // press on decoration inside a control therefore still works the control.
    panel("Icon", pad.gameObject(), {}, {50, 50}); // an image without handlers on top
    input.setMouse(screen(3, 4), 1u);
    runtime.step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"Pad:down"}));
    EXPECT_EQ(pad.lastPosition, screen(3, 4));
    input.setMouse(screen(3, 4), 0u);
    runtime.step(kFrame);
    // A release over the pressed object gives up first and then click.
    EXPECT_EQ(events, (std::vector<std::string>{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST_F(PointerTest, UpGoesToThePressedObjectWhereverThePointerIs) {
    recorder("Stick", canvas, {-300, 0}, {100, 100});
    recorder("Other", canvas, {300, 0}, {100, 100});
    input.setMouse(screen(-300, 0), 1u);
    runtime.step(kFrame);
    // The jump and the release arrive in the same frame, so no drag begins although the pointer
    // moved 600 pixels. Other is under the pointer at release but gets nothing, since the press
    // was not its own, and Stick gets no click.
    input.setMouse(screen(300, 0), 0u); // jumped without moving frames between
    runtime.step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"Stick:down", "Stick:up"}));
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndEndsOnRelease) {
    Recorder& stick = recorder("Stick", canvas, {}, {300, 300});
    input.setMouse(screen(0, 0), 1u);
    runtime.step(kFrame);
    input.setMouse(screen(6, 0), 1u);
    runtime.step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"Stick:down"})) << "6 pixels: not yet a drag";
    // The 12 pixels from the press point are past the threshold, while 6 were not. Begin and the
    // first drag come in the same frame.
    input.setMouse(screen(12, 0), 1u);
    runtime.step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"Stick:down", "Stick:begin", "Stick:drag"}));
    // The delta is the movement since the previous frame, 12 - 6 = 6, and not the 12 pixels from
    // where the press began.
    EXPECT_EQ(stick.lastDelta, (Vector2{6, 0}));
    runtime.step(kFrame);
    EXPECT_EQ(events.size(), 3u) << "no drag event without movement";
    // Moves and releases in one frame: the list below has no second drag. The point is still
    // inside the 300 by 300 area, so the drag does not cost the object its click.
    input.setMouse(screen(40, 10), 0u);
    runtime.step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"Stick:down", "Stick:begin", "Stick:drag", "Stick:up",
                                                "Stick:click", "Stick:end"}))
        << "released over the object it pressed, which is also the dragged one";
}

TEST_F(PointerTest, DraggingAScrollAreaCancelsTheButtonUnderTheFinger) {
    Recorder& list = recorder("List", canvas, {}, {600, 600});
    // The button is a child of the list and handles the press, but it does not take drags, so the
    // drag goes up to the list.
    Button& item = button("Item", list.gameObject(), {}, {200, 80});
    input.beginTouch(1, screen(0, 0));
    runtime.step(kFrame);
    EXPECT_TRUE(item.isPressed());
    EXPECT_TRUE(events.empty()) << "the button took the down";
    // 30 pixels are past the drag threshold, yet still inside the button, which reaches 40 pixels
    // up from its centre. The press is lost to the drag and not to sliding off.
    input.moveTouch(1, screen(0, 30));
    runtime.step(kFrame);
    EXPECT_FALSE(item.isPressed()) << "let go when the list took the gesture";
    input.endTouch(1, screen(0, 30));
    runtime.step(kFrame);
    // The list never got the down event, so it gets no up or click either, just the three drag
    // events.
    EXPECT_EQ(events, (std::vector<std::string>{"List:begin", "List:drag", "List:end"}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, AClickHandlerBelowTheDownHandlerGetsNoClick) {
    Recorder& pad = recorder("Pad", canvas, {}, {600, 600});
    GameObject& icon = element("Icon", pad.gameObject(), {}, {100, 100});
    icon.addComponent<Image>();
    icon.addComponent<ClickOnly>(events);
    click(screen(0, 0));
    // For a click, the object that took the press and the click handler found under the pointer
    // must be the same. Here the press climbed to Pad while the click handler found is Icon, so
    // neither gets one.
    EXPECT_EQ(events, (std::vector<std::string>{"Pad:down", "Pad:up"}))
        << "the pad was pressed; the icon's click handler is another object";
}

TEST_F(PointerTest, TwoFingersWorkTwoControlsAtOnce) {
    Recorder& left = recorder("Left", canvas, {-400, 0}, {200, 200});
    Recorder& right = recorder("Right", canvas, {400, 0}, {200, 200});
    input.beginTouch(0, screen(-400, 0));
    input.beginTouch(1, screen(400, 0));
    // Both touches begin in the same frame, and each finger must keep its own pressed object and
    // its own movement.
    runtime.step(kFrame);
    input.moveTouch(0, screen(-400, 50));
    input.moveTouch(1, screen(350, 0));
    runtime.step(kFrame);
    // Left's finger moved 50 up and Right's 50 to the left. Mixing up the two pointers would swap
    // or add the deltas.
    EXPECT_EQ(left.lastDelta, (Vector2{0, 50}));
    EXPECT_EQ(right.lastDelta, (Vector2{-50, 0}));
    input.endTouch(0, screen(-400, 50));
    runtime.step(kFrame);
    // Counts single entries instead of comparing the whole log, so the test does not depend on the
    // order in which the two fingers are handled.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Left:end"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Right:end"), 0) << "the other finger is still down";
}

/// Destroys its own object when pressed.
class SelfDestruct : public engine::Behaviour, public engine::IPointerDownHandler {
    ENGINE_COMPONENT(SelfDestruct)
  public:
    // Runs while the press is still being dispatched, so the sender must cope with the pressed
    // object going away during its own event.
    void onPointerDown(const PointerEventData&) override { engine::Object::destroy(gameObject()); }
};

TEST_F(PointerTest, AnObjectDestroyedByItsOwnHandlerIsForgottenQuietly) {
    GameObject& go = element("Bomb", canvas, {}, {100, 100});
    go.addComponent<Image>();
    go.addComponent<SelfDestruct>();
    input.setMouse(screen(0, 0), 1u);
    runtime.step(kFrame);
    // 20 pixels would begin a drag on a living object, and the release below would send it an up
    // event. Both frames have to pass without reaching the destroyed one.
    input.setMouse(screen(20, 0), 1u);
    runtime.step(kFrame);
    input.setMouse(screen(20, 0), 0u);
    runtime.step(kFrame);
    EXPECT_EQ(engine::GameObject::find("Bomb"), nullptr);
}

TEST_F(PointerTest, TheHitTestCanBeAskedDirectly) {
    Image& back = panel("Back", canvas, {}, {400, 400});
    Image& front = panel("Front", canvas, {}, {100, 100});
    engine::EventSystem& es = *engine::EventSystem::current();
    const auto hits = es.raycastAll(screen(0, 0));
    // Stops the test on a wrong count, because the next lines index the first two hits.
    ASSERT_EQ(hits.size(), 2u);
    // Hits are listed from the top down, so the later-made sibling comes first.
    EXPECT_EQ(hits[0].graphic, &front);
    EXPECT_EQ(hits[1].graphic, &back);
    // Front reaches 50 from the centre and Back 200: x = 150 lies on Back alone and x = 300 on
    // neither, which gives null.
    EXPECT_EQ(es.raycastTop(screen(150, 0)), &back.gameObject());
    EXPECT_EQ(es.raycastTop(screen(300, 0)), nullptr);
    // No button is held: being over an object depends on position alone. Unlike the direct queries
    // above, the answer needs a step after the pointer has been set.
    input.setMouse(screen(150, 0), 0u);
    runtime.step(kFrame);
    EXPECT_TRUE(es.isPointerOverGameObject());
    input.setMouse(screen(300, 0), 0u);
    runtime.step(kFrame);
    EXPECT_FALSE(es.isPointerOverGameObject());
}

TEST_F(PointerTest, AnEventTriggerPassesHoldAndReleaseToTheScenesBindings) {
    GameObject& climb = element("Climb", canvas, {500, -250}, {120, 120});
    climb.addComponent<Image>();
    auto& trigger = climb.addComponent<engine::EventTrigger>();
    bool held = false;
    // on() gives access to the event kept for that type, and the binding is added to it just as to
    // a button's click event.
    trigger.on(engine::EventTriggerType::PointerDown)
        .addPersistentListener([&](const PointerEventData&) { held = true; },
                               "HelicopterController.speedup_pointerdown");
    trigger.on(engine::EventTriggerType::PointerUp)
        .addPersistentListener([&](const PointerEventData&) { held = false; },
                               "HelicopterController.speedup_pointerup");
    input.beginTouch(3, screen(500, -250));
    runtime.step(kFrame);
    EXPECT_TRUE(held);
    runtime.runFrames(5, kFrame);
    EXPECT_TRUE(held) << "held for as long as the finger stays";
    // The element spans x = 440 to 560, so this point is outside it. The up event must reach the
    // pressed object all the same, or held would stay true.
    input.endTouch(3, screen(600, 0)); // slid off, then lifted
    runtime.step(kFrame);
    EXPECT_FALSE(held);
    EXPECT_TRUE(trigger.listensTo(engine::EventTriggerType::PointerDown));
    // Reports whether a type has bindings: nothing was added for Drag, so the trigger does not
    // claim it.
    EXPECT_FALSE(trigger.listensTo(engine::EventTriggerType::Drag));
}

TEST_F(PointerTest, AButtonCanBeClickedFromCode) {
    Button& b = button("Play", canvas, {}, {200, 80});
    // Reaches the listeners without any frame being run or pointer being set.
    b.click();
    b.setInteractable(false);
    // A click from code obeys the interactable flag too, so the list still holds the first click
    // alone.
    b.click();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

} // namespace
