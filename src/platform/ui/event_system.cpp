/*
 * Keeps lists of graphics and canvases, finds what lies under a screen point, and turns each
 * frame's touches or mouse buttons into handler calls. frameBegin fits the canvases to the screen;
 * inputPhase then feeds each pointer through process, which handles a press first and then either
 * a release or a drag. The press picks the objects that own the gesture and keeps them as Refs in
 * the Pointer; drag and release act on those, and release tests the point again to decide on a
 * click. Handlers may destroy objects, so drag and release fetch raw pointers from the Refs again
 * after handler calls.
 */
#include "platform/ui/event_system.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/graphic.hpp"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

/// Whether a component may take events now.
bool usable(const Component& c) {
    // A Behaviour has an enabled state of its own; for other components only the object's active
    // state counts.
    if (const auto* b = dynamic_cast<const Behaviour*>(&c)) {
        return b->isActiveAndEnabled();
    }
    return c.gameObject().activeInHierarchy();
}

// Handlers are found by the interface they implement. A disabled handler counts as none, so
// handlerUpwards goes on to the parent instead of stopping at an object that would ignore the
// event.
template <class H> bool hasHandler(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (dynamic_cast<H*>(c.get()) != nullptr && usable(*c)) {
            return true;
        }
    }
    return false;
}

/// The first object from go up the hierarchy with a usable H, or nullptr.
template <class H> GameObject* handlerUpwards(GameObject* go) {
    for (GameObject* g = go; g != nullptr; g = g->parentObject()) {
        if (hasHandler<H>(*g)) {
            return g;
        }
    }
    return nullptr;
}

/// Sends an event to every usable H on go. Walks by index and re-checks each component, since a
/// handler may add components or hide the object.
template <class H, class Arg> void execute(GameObject* go, PointerEventData& data, void (H::*fn)(Arg)) {
    if (go == nullptr) {
        return;
    }
    // A handler may destroy go itself, so the loop tests this Ref before each use of the raw
    // pointer. The size is read again on each pass for the same reason.
    const Ref<GameObject> alive(go);
    for (std::size_t i = 0; alive && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (auto* h = dynamic_cast<H*>(c); h != nullptr && usable(*c)) {
            (h->*fn)(data);
        }
    }
}

/// Sibling indices from the top of the tree down to go: in drawing order, a prefix (a parent) comes
/// before its children and a smaller index before a larger one.
std::vector<int> drawPath(const GameObject& go) {
    // Indices are gathered from go upwards and then reversed: an object at index 1, under a parent
    // at 2, under a root at 0, gives 1, 2, 0 and then {0, 2, 1}.
    std::vector<int> path;
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        path.push_back(t->siblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

EventSystem* EventSystem::current() {
    Runtime* rt = Runtime::current();
    return rt != nullptr ? &rt->system<EventSystem>() : nullptr;
}

// Adding the same graphic twice leaves one entry; a second one would make it show up twice in
// raycastAll.
void EventSystem::addGraphic(Graphic& graphic) {
    for (const Ref<Graphic>& g : m_graphics) {
        if (g.get() == &graphic) {
            return;
        }
    }
    m_graphics.emplace_back(&graphic);
}

// Also sweeps out entries whose graphic is already gone, so expired Refs do not pile up.
void EventSystem::removeGraphic(const Graphic& graphic) {
    std::erase_if(m_graphics, [&](const Ref<Graphic>& g) { return !g || g.get() == &graphic; });
}

void EventSystem::addCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : m_canvases) {
        if (c.get() == &canvas) {
            return;
        }
    }
    m_canvases.emplace_back(&canvas);
}

void EventSystem::removeCanvas(const Canvas& canvas) {
    std::erase_if(m_canvases, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

// Filters the registered graphics first, storing the sort keys with each hit so that the tree is
// walked once per hit and not once per comparison. The keys are dropped again before returning.
std::vector<EventSystem::RaycastResult> EventSystem::raycastAll(Vector2 screenPoint) const {
    struct Hit {
        RaycastResult result;
        std::uint64_t rootCanvas;
        std::vector<int> path;
    };
    std::vector<Hit> hits;
    for (const Ref<Graphic>& ref : m_graphics) {
        Graphic* g = ref.get();
        // Expired Refs stay in the list until the next removeGraphic, so null is a normal case
        // here.
        if (g == nullptr || !g->isActiveAndEnabled() || !g->raycastTarget() || g->isDestroying()) {
            continue;
        }
        Canvas* canvas = g->canvas();
        // canvas() gives the nearest canvas, whose order is used for sorting, while
        // isOnEnabledCanvas() also rejects a graphic with a disabled canvas further up.
        if (canvas == nullptr || !g->isOnEnabledCanvas()) {
            continue;
        }
        if (!g->raycast(screenPoint, nullptr)) {
            continue;
        }
        GameObject& go = g->gameObject();
        if (!CanvasGroup::effectOn(go).blocksRaycasts) {
            continue; // the pointer passes through to whatever lies under it
        }
        hits.push_back(
            {{g, &go, canvas->effectiveSortingOrder()}, canvas->rootCanvas().instanceId(), drawPath(go)});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.result.sortingOrder != b.result.sortingOrder) {
            return a.result.sortingOrder > b.result.sortingOrder;
        }
        if (a.rootCanvas != b.rootCanvas) {
            return a.rootCanvas > b.rootCanvas;
        }
        // The arguments are swapped to sort in descending order, last drawn first: {0, 2, 1} comes
        // before its parent {0, 2}, which comes before {0, 1, 5}.
        return std::lexicographical_compare(b.path.begin(), b.path.end(), a.path.begin(), a.path.end());
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) {
        out.push_back(h.result);
    }
    return out;
}

GameObject* EventSystem::raycastTop(Vector2 screenPoint) const {
    const std::vector<RaycastResult> hits = raycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Tests the present position afresh and does not look at the pointers in progress. Any negative id
// means the mouse; a finger that is not touching gives false.
bool EventSystem::isPointerOverGameObject(int pointerId) const {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return false;
    }
    const InputSystem& input = rt->system<InputSystem>();
    if (pointerId < 0) {
        return raycastTop(input.mousePosition()) != nullptr;
    }
    for (const Touch& t : input.touches()) {
        if (t.fingerId == pointerId) {
            return raycastTop(t.position) != nullptr;
        }
    }
    return false;
}

void EventSystem::frameBegin() {
    // Canvases follow the screen before anything of this frame reads a layout.
    for (std::size_t i = 0; i < m_canvases.size(); ++i) {
        if (Canvas* c = m_canvases[i].get()) {
            c->applyScreen();
        }
    }
}

// Finds the pointer or adds it; the button is set only on adding. The reference is good until
// m_pointers next grows or loses entries.
EventSystem::Pointer& EventSystem::pointer(int id, PointerButton button) {
    for (Pointer& p : m_pointers) {
        if (p.data.pointerId == id) {
            return p;
        }
    }
    Pointer p;
    p.data.pointerId = id;
    p.data.button = button;
    m_pointers.push_back(p);
    return m_pointers.back();
}

void EventSystem::inputPhase() {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return;
    }
    // Gestures in progress are forgotten without an up or end drag, so handlers must not count on
    // one arriving after this switch goes off.
    if (!sendPointerEvents) {
        m_pointers.clear();
        return;
    }
    const InputSystem& input = rt->system<InputSystem>();
    const std::vector<Touch> touches = input.touches();
    if (!touches.empty()) {
        for (const Touch& t : touches) {
            // A cancelled touch takes the release path too, so the pressed object still gets its
            // up.
            const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            Pointer& p = pointer(t.fingerId, PointerButton::Left);
            p.data.position = t.position;
            p.data.delta = t.deltaPosition;
            // The id is copied out because handlers run inside process and p may no longer be a
            // valid reference afterwards.
            const int id = t.fingerId;
            process(p, t.phase == TouchPhase::Began, released);
            if (released) {
                // Forgetting the finger makes a later touch with the same id start from a fresh
                // Pointer.
                std::erase_if(m_pointers, [id](const Pointer& q) { return q.data.pointerId == id; });
            }
        }
        return;
    }
    // Each button is a pointer with its own press and drag state: b = 1 reads the key after Mouse0
    // and has id -2 and PointerButton::Right. These entries stay in the list between frames.
    for (int b = 0; b < 3; ++b) {
        const auto key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
        Pointer& p = pointer(-1 - b, static_cast<PointerButton>(b));
        p.data.position = input.mousePosition();
        p.data.delta = input.mouseDelta();
        process(p, input.keyDown(key), input.keyUp(key));
    }
}

void EventSystem::process(Pointer& p, bool pressed, bool released) {
    // Handlers may add pointers (a nested runtime step is not expected, but the list must not move
    // under us): work on a copy and store it back by id.
    Pointer local = p;
    const int id = local.data.pointerId;
    // Press comes before release, so a button that goes down and up within one frame still gives a
    // full click. Movement on the release frame sends no drag.
    if (pressed) {
        processPress(local);
    }
    if (released) {
        processRelease(local);
    } else {
        processDrag(local);
    }
    for (Pointer& q : m_pointers) {
        if (q.data.pointerId == id) {
            q = local;
        }
    }
}

void EventSystem::processPress(Pointer& p) {
    PointerEventData& d = p.data;
    d.eligibleForClick = true;
    // Zero movement makes the processDrag that follows in the same frame return at once, so no
    // drag starts on the press frame.
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    GameObject* hit = raycastTop(d.position);
    d.pointerCurrentRaycast = hit;
    const Ref<GameObject> hitRef(hit);

    GameObject* target = handlerUpwards<IPointerDownHandler>(hit);
    d.pointerPress = target;
    if (target != nullptr) {
        execute<IPointerDownHandler>(target, d, &IPointerDownHandler::onPointerDown);
    } else {
        target = handlerUpwards<IPointerClickHandler>(hit);
    }
    p.press = Ref<GameObject>(target);
    // The down handler may have destroyed the hit object, in which case there is nothing to search
    // upwards from and no drag owner.
    p.drag = Ref<GameObject>(hitRef ? handlerUpwards<IDragHandler>(hitRef.get()) : nullptr);
    d.pointerPress = p.press.get();
    d.pointerDrag = p.drag.get();
    if (GameObject* drag = p.drag.get()) {
        execute<IInitializePotentialDragHandler>(drag, d,
                                                 &IInitializePotentialDragHandler::onInitializePotentialDrag);
    }
}

void EventSystem::processRelease(Pointer& p) {
    PointerEventData& d = p.data;
    d.pointerPress = p.press.get();
    d.pointerDrag = p.drag.get();
    GameObject* hit = raycastTop(d.position);
    d.pointerCurrentRaycast = hit;
    const Ref<GameObject> hitRef(hit);
    if (GameObject* press = p.press.get()) {
        execute<IPointerUpHandler>(press, d, &IPointerUpHandler::onPointerUp);
    }
    // Read again because the up handler may have destroyed the pressed object.
    GameObject* press = p.press.get();
    GameObject* clickHandler = hitRef ? handlerUpwards<IPointerClickHandler>(hitRef.get()) : nullptr;
    // Both must be the same object. If a child takes the down and only its parent takes clicks,
    // press is the child and clickHandler the parent, so no click is sent.
    if (press != nullptr && press == clickHandler && d.eligibleForClick) {
        execute<IPointerClickHandler>(press, d, &IPointerClickHandler::onPointerClick);
    }
    // End drag goes out only if begin drag did; an object that was merely a candidate hears
    // nothing here.
    if (GameObject* drag = p.drag.get(); drag != nullptr && d.dragging) {
        execute<IEndDragHandler>(drag, d, &IEndDragHandler::onEndDrag);
    }
    // Mouse pointers live on after release, so the gesture must be cleared, or processDrag would
    // go on dragging with no button held.
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    p.press.reset();
    p.drag.reset();
}

void EventSystem::processDrag(Pointer& p) {
    PointerEventData& d = p.data;
    // Runs each frame for mouse buttons that are up as well; the empty drag Ref stops those. A
    // pointer that holds still sends nothing.
    if (!p.drag || d.delta.sqrMagnitude() <= 0.0f) {
        return;
    }
    d.pointerPress = p.press.get();
    d.pointerDrag = p.drag.get();
    if (!d.dragging) {
        const auto threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root, and measures the straight distance from the press, not
        // the path travelled. With a threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and
        // starts the drag.
        const bool far = (d.position - d.pressPosition).sqrMagnitude() >= threshold * threshold;
        if (d.useDragThreshold && !far) {
            return;
        }
        // Set before the call so the begin handler already sees dragging as true. The same pass
        // goes on to send the first onDrag.
        d.dragging = true;
        execute<IBeginDragHandler>(p.drag.get(), d, &IBeginDragHandler::onBeginDrag);
    }
    // When one object is both pressed and dragged this is skipped, so it keeps its press and can
    // still be clicked on release.
    if (GameObject* press = p.press.get(); press != nullptr && press != p.drag.get()) {
        // Another object took the gesture: the pressed one is let go and gets no click.
        execute<IPointerUpHandler>(press, d, &IPointerUpHandler::onPointerUp);
        d.eligibleForClick = false;
        p.press.reset();
        d.pointerPress = nullptr;
    }
    if (GameObject* drag = p.drag.get()) {
        execute<IDragHandler>(drag, d, &IDragHandler::onDrag);
    }
}

} // namespace engine
