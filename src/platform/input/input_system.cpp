/*
 * Turns input reported at arbitrary moments into state that holds still for a frame. Host calls
 * and played script events change live state, set pending edges or queue touches; frameBegin then
 * latches these into the values that key, mouse, axis and touch queries read. Down and up edges
 * are kept twice, once per frame and once for fixed steps, and inFixedStep picks the set a query
 * sees. Each fixed step must be bracketed by beforeFixedStep and afterFixedStep. Named axes and
 * buttons combine configured keys with values set directly by name.
 */
#include "platform/input/input_system.hpp"

#include "platform/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::size_t index(KeyCode key) {
    return static_cast<std::size_t>(key);
}

bool valid(KeyCode key) {
    // Guards the indexing of the per-key sets; None and out-of-range codes are ignored by presses
    // and read as not held by queries.
    return key != KeyCode::None && index(key) < kKeyCodeCount;
}

KeyCode mouseKey(int button) {
    // Relies on the mouse key codes being consecutive from Mouse0. The button must not be
    // negative, so callers with outside input check validMouseButton first.
    return static_cast<KeyCode>(index(KeyCode::Mouse0) + static_cast<std::size_t>(button));
}

bool validMouseButton(int button) {
    return button >= 0 && button <= 6;
}

float keepInRange(float v) {
    // NaN and infinities become 0 rather than an end of the range; 1.7 becomes 1.
    return std::isfinite(v) ? Mathf::clamp(v, -1.0f, 1.0f) : 0.0f;
}

/// The larger magnitude wins; a tie keeps the earlier value.
void takeLarger(float& best, float candidate) {
    // The sign is kept: -0.8 replaces 0.5, while -0.5 does not.
    if (std::fabs(candidate) > std::fabs(best)) {
        best = candidate;
    }
}

} // namespace

InputSystem::InputSystem() {
    // Going through setAxes also sizes the value arrays that run parallel to m_axes.
    setAxes(InputAxis::defaults());
}

void InputSystem::pressKey(KeyCode key) {
    // A repeated press of a key already down is dropped, so key repeat from the host makes no new
    // down edge.
    if (!valid(key) || m_live[index(key)]) {
        return;
    }
    m_live[index(key)] = true;
    // The edge is stored apart from the live state, so a press and release between two frames
    // still reports both edges, though the key never reads as held.
    m_pendingDown[index(key)] = true;
}

void InputSystem::releaseKey(KeyCode key) {
    // A release without a matching press makes no up edge.
    if (!valid(key) || !m_live[index(key)]) {
        return;
    }
    m_live[index(key)] = false;
    m_pendingUp[index(key)] = true;
}

void InputSystem::setMousePosition(Vector2 position) {
    // A non-finite position would carry over into the frame delta and the mouse axes, so the last
    // good position is kept.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return;
    }
    if (!m_mouseKnown) {
        // The first position the host reports is where the pointer is, not a movement.
        m_mouseKnown = true;
        m_frameMouse = position;
    }
    m_liveMouse = position;
}

void InputSystem::setMouse(Vector2 position, unsigned buttons) {
    setMousePosition(position);
    for (int b = 0; b < 3; ++b) {
        // Bit b stands for button b: buttons = 5 sets buttons 0 and 2 down and button 1 up.
        setKey(mouseKey(b), (buttons & (1u << static_cast<unsigned>(b))) != 0);
    }
}

void InputSystem::pressMouseButton(int button) {
    if (validMouseButton(button)) {
        pressKey(mouseKey(button));
    }
}

void InputSystem::releaseMouseButton(int button) {
    if (validMouseButton(button)) {
        releaseKey(mouseKey(button));
    }
}

void InputSystem::scroll(Vector2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) {
        // Several wheel reports between two frames add up; frameBegin takes the sum and starts
        // again from zero.
        m_pendingScroll += delta;
    }
}

void InputSystem::beginTouch(int fingerId, Vector2 position) {
    // Touch calls only queue. latchTouches replays the queue in order, since what an event does
    // depends on the phase its finger has reached by then.
    m_touchEvents.push_back({InputEvent::Kind::TouchBegin, fingerId, position, true});
}

void InputSystem::moveTouch(int fingerId, Vector2 position) {
    m_touchEvents.push_back({InputEvent::Kind::TouchMove, fingerId, position, true});
}

void InputSystem::endTouch(int fingerId, Vector2 position) {
    m_touchEvents.push_back({InputEvent::Kind::TouchEnd, fingerId, position, true});
}

void InputSystem::endTouch(int fingerId) {
    // The false flag marks the position as absent, so the touch ends where it was last seen.
    m_touchEvents.push_back({InputEvent::Kind::TouchEnd, fingerId, {}, false});
}

void InputSystem::cancelTouch(int fingerId) {
    m_touchEvents.push_back({InputEvent::Kind::TouchCancel, fingerId, {}, false});
}

// The value persists across frames until it is set again or cleared. An unknown name is added,
// unlike in setVirtualAxis.
void InputSystem::setAxis(const std::string& name, float value) {
    value = keepInRange(value);
    for (auto& [n, v] : m_hostAxes) {
        if (n == name) {
            v = value;
            return;
        }
    }
    m_hostAxes.emplace_back(name, value);
}

void InputSystem::clearAxis(std::string_view name) {
    std::erase_if(m_hostAxes, [&](const auto& a) { return a.first == name; });
}

void InputSystem::feed(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::KeyDown:
        pressKey(e.key);
        break;
    case Kind::KeyUp:
        releaseKey(e.key);
        break;
    case Kind::MouseMove:
        setMousePosition(e.position);
        break;
    case Kind::MouseDown:
        // A button event also carries the pointer, so the press and its position are latched in
        // the same frame.
        setMousePosition(e.position);
        pressMouseButton(e.index);
        break;
    case Kind::MouseUp:
        setMousePosition(e.position);
        releaseMouseButton(e.index);
        break;
    case Kind::Scroll:
        scroll(e.position);
        break;
    case Kind::TouchBegin:
        beginTouch(e.index, e.position);
        break;
    case Kind::TouchMove:
        moveTouch(e.index, e.position);
        break;
    case Kind::TouchEnd:
        endTouch(e.index, e.position);
        break;
    case Kind::TouchCancel:
        cancelTouch(e.index);
        break;
    case Kind::Axis:
        setAxis(e.axis, e.value);
        break;
    }
}

void InputSystem::play(const InputScript& script) {
    const Runtime* rt = Runtime::current();
    const double now = rt != nullptr ? rt->time().realtimeSinceStartup : 0.0;
    // Starting a script does not stop one already playing: its unplayed events, whose times are
    // already absolute, are merged with the new ones.
    std::vector<InputScript::Timed> pending(m_script.begin() + static_cast<std::ptrdiff_t>(m_scriptNext),
                                            m_script.end());
    for (InputScript::Timed t : script.sorted()) {
        // Script times count from this call: at now = 10, an event at 0.5 falls due at 10.5.
        t.seconds += now;
        pending.push_back(std::move(t));
    }
    std::stable_sort(
        pending.begin(), pending.end(),
        [](const InputScript::Timed& a, const InputScript::Timed& b) { return a.seconds < b.seconds; });
    m_script = std::move(pending);
    // The merged list holds only unplayed events, so the cursor must go back to its start.
    m_scriptNext = 0;
}

// Uses the normal release and cancel paths, so the up edges and Canceled phases appear at the next
// frameBegin instead of the state just vanishing. Cancels are queued, which leaves m_touches
// unchanged while it is being walked.
void InputSystem::releaseAll() {
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
        if (m_live[i]) {
            releaseKey(static_cast<KeyCode>(i));
        }
    }
    for (const Touch& t : m_touches) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            cancelTouch(t.fingerId);
        }
    }
}

void InputSystem::reportUnknown(std::string_view kind, std::string_view name) {
    // Each kind and name pair is logged once, so a query repeated every frame does not flood the
    // log.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (std::find(m_reported.begin(), m_reported.end(), key) != m_reported.end()) {
        return;
    }
    m_reported.push_back(std::move(key));
    Log::error("Input " + std::string(kind) + " " + std::string(name) + " is not set up.");
}

void InputSystem::setAxes(std::vector<InputAxis> axes) {
    m_axes = std::move(axes);
    // Both arrays are indexed like m_axes and must be resized with it. Replacing the axes also
    // restarts key smoothing from 0.
    m_axisValue.assign(m_axes.size(), 0.0f);
    m_axisRaw.assign(m_axes.size(), 0.0f);
}

bool InputSystem::inFixedStep() const {
    return Time::inFixedTimeStep();
}

bool InputSystem::key(KeyCode k) const {
    return valid(k) && m_held[index(k)];
}

bool InputSystem::keyDown(KeyCode k) const {
    if (!valid(k)) {
        return false;
    }
    // Frame edges and fixed-step edges are separate sets, so a press is seen once by per-frame
    // code and once by fixed-step code, however the two interleave.
    return inFixedStep() ? m_fixedDown[index(k)] : m_down[index(k)];
}

bool InputSystem::keyUp(KeyCode k) const {
    if (!valid(k)) {
        return false;
    }
    return inFixedStep() ? m_fixedUp[index(k)] : m_up[index(k)];
}

bool InputSystem::anyKey() const {
    return m_held.any();
}

bool InputSystem::anyKeyDown() const {
    return inFixedStep() ? m_fixedDown.any() : m_down.any();
}

// raw matters for key axes only; mouse and scroll entries are the frame's movement times
// sensitivity, with no clamping. A movement of 4 at sensitivity 0.1 gives 0.4, or -0.4 when
// inverted.
float InputSystem::entryValue(std::size_t i, bool raw) const {
    const InputAxis& a = m_axes[i];
    float v = 0.0f;
    switch (a.source) {
    case AxisSource::Keys:
        v = raw ? m_axisRaw[i] : m_axisValue[i];
        break;
    case AxisSource::MouseX:
        v = m_frameMouseDelta.x * a.sensitivity;
        break;
    case AxisSource::MouseY:
        v = m_frameMouseDelta.y * a.sensitivity;
        break;
    case AxisSource::MouseScroll:
        v = m_frameScroll.y * a.sensitivity;
        break;
    }
    return a.invert ? -v : v;
}

// Several entries may share a name, and host and virtual axes join in; the values are not summed,
// the one furthest from zero wins. found tells an unknown name from an axis at rest.
float InputSystem::axis(std::string_view name, bool raw, bool& found) const {
    float best = 0.0f;
    found = false;
    for (std::size_t i = 0; i < m_axes.size(); ++i) {
        if (m_axes[i].name == name) {
            found = true;
            takeLarger(best, entryValue(i, raw));
        }
    }
    for (const auto& [n, v] : m_hostAxes) {
        if (n == name) {
            found = true;
            takeLarger(best, v);
        }
    }
    for (const VirtualAxisState& va : m_virtualAxes) {
        if (va.name == name) {
            found = true;
            takeLarger(best, va.value);
        }
    }
    return best;
}

bool InputSystem::button(std::string_view name, bool& found) const {
    found = false;
    bool held = false;
    for (const InputAxis& a : m_axes) {
        if (a.name == name) {
            found = true;
            // An unset button is KeyCode::None, for which key returns false, so unused alternates
            // need no check.
            held = held || key(a.positiveButton) || key(a.altPositiveButton);
        }
    }
    if (const VirtualButtonState* b = findButton(name)) {
        found = true;
        // A virtual button's held flag changes as soon as it is pressed or released, whereas key
        // waits for the next frameBegin.
        held = held || b->held;
    }
    return held;
}

bool InputSystem::buttonDown(std::string_view name, bool& found) const {
    found = false;
    bool down = false;
    for (const InputAxis& a : m_axes) {
        if (a.name == name) {
            found = true;
            // Edges are tested per key, so pressing the alternate while the main key is held
            // reports down again.
            down = down || keyDown(a.positiveButton) || keyDown(a.altPositiveButton);
        }
    }
    if (findButton(name) != nullptr) {
        found = true;
        down = down || virtualButtonDown(name);
    }
    return down;
}

bool InputSystem::buttonUp(std::string_view name, bool& found) const {
    found = false;
    bool up = false;
    for (const InputAxis& a : m_axes) {
        if (a.name == name) {
            found = true;
            up = up || keyUp(a.positiveButton) || keyUp(a.altPositiveButton);
        }
    }
    if (findButton(name) != nullptr) {
        found = true;
        up = up || virtualButtonUp(name);
    }
    return up;
}

bool InputSystem::virtualAxisExists(std::string_view name) const {
    return std::any_of(m_virtualAxes.begin(), m_virtualAxes.end(),
                       [&](const VirtualAxisState& a) { return a.name == name; });
}

bool InputSystem::registerVirtualAxis(const std::string& name) {
    if (virtualAxisExists(name)) {
        Log::error("A virtual axis named " + name + " is already registered");
        return false;
    }
    m_virtualAxes.push_back({name, 0.0f});
    return true;
}

void InputSystem::unregisterVirtualAxis(std::string_view name) {
    std::erase_if(m_virtualAxes, [&](const VirtualAxisState& a) { return a.name == name; });
}

// Only registered axes can be set; false tells the caller that the name is unknown.
bool InputSystem::setVirtualAxis(std::string_view name, float value) {
    for (VirtualAxisState& a : m_virtualAxes) {
        if (a.name == name) {
            a.value = keepInRange(value);
            return true;
        }
    }
    return false;
}

float InputSystem::virtualAxis(std::string_view name) const {
    for (const VirtualAxisState& a : m_virtualAxes) {
        if (a.name == name) {
            return a.value;
        }
    }
    return 0.0f;
}

// The pointer refers into m_virtualButtons, so use it before buttons are added or removed.
InputSystem::VirtualButtonState* InputSystem::findButton(std::string_view name) {
    for (VirtualButtonState& b : m_virtualButtons) {
        if (b.name == name) {
            return &b;
        }
    }
    return nullptr;
}

const InputSystem::VirtualButtonState* InputSystem::findButton(std::string_view name) const {
    for (const VirtualButtonState& b : m_virtualButtons) {
        if (b.name == name) {
            return &b;
        }
    }
    return nullptr;
}

bool InputSystem::virtualButtonExists(std::string_view name) const {
    return findButton(name) != nullptr;
}

bool InputSystem::registerVirtualButton(const std::string& name) {
    if (virtualButtonExists(name)) {
        Log::error("A virtual button named " + name + " is already registered");
        return false;
    }
    m_virtualButtons.push_back({name, false, {}});
    return true;
}

void InputSystem::unregisterVirtualButton(std::string_view name) {
    std::erase_if(m_virtualButtons, [&](const VirtualButtonState& b) { return b.name == name; });
}

void InputSystem::pressVirtualButton(const std::string& name) {
    VirtualButtonState* b = findButton(name);
    if (b == nullptr) {
        // Pressing an unknown name registers the button, so press works without a prior
        // registerVirtualButton.
        m_virtualButtons.push_back({name, false, {}});
        b = &m_virtualButtons.back();
    }
    if (!b->held) {
        b->held = true;
        b->edges.pendingDown = true;
    }
}

void InputSystem::releaseVirtualButton(const std::string& name) {
    VirtualButtonState* b = findButton(name);
    if (b == nullptr) {
        // The button becomes known but gets no up edge, since it was never down.
        m_virtualButtons.push_back({name, false, {}});
        return;
    }
    if (b->held) {
        b->held = false;
        b->edges.pendingUp = true;
    }
}

bool InputSystem::virtualButton(std::string_view name) const {
    const VirtualButtonState* b = findButton(name);
    return b != nullptr && b->held;
}

bool InputSystem::virtualButtonDown(std::string_view name) const {
    const VirtualButtonState* b = findButton(name);
    if (b == nullptr) {
        return false;
    }
    return inFixedStep() ? b->edges.fixedDown : b->edges.frameDown;
}

bool InputSystem::virtualButtonUp(std::string_view name) const {
    const VirtualButtonState* b = findButton(name);
    if (b == nullptr) {
        return false;
    }
    return inFixedStep() ? b->edges.fixedUp : b->edges.frameUp;
}

// Frame flags are overwritten, so they last one frame. Fixed-step flags are accumulated with ||
// because frames can pass without a fixed step: a press latched in frame 1 is still waiting if the
// next step runs in frame 3.
void InputSystem::latch(Edges& e) {
    e.frameDown = e.pendingDown;
    e.frameUp = e.pendingUp;
    e.fixedPendingDown = e.fixedPendingDown || e.pendingDown;
    e.fixedPendingUp = e.fixedPendingUp || e.pendingUp;
    e.pendingDown = false;
    e.pendingUp = false;
}

// Clearing the pending flags on hand-over means that when two steps run in one frame, only the
// first sees the edge.
void InputSystem::fixedBegin(Edges& e) {
    e.fixedDown = e.fixedPendingDown;
    e.fixedUp = e.fixedPendingUp;
    e.fixedPendingDown = false;
    e.fixedPendingUp = false;
}

void InputSystem::fixedEnd(Edges& e) {
    e.fixedDown = false;
    e.fixedUp = false;
}

// Script events are fed first, so that they are latched in this same frame along with the host's
// input.
void InputSystem::frameBegin() {
    const Runtime* rt = Runtime::current();
    const double now = rt != nullptr ? rt->time().realtimeSinceStartup : 0.0;
    const float dt = rt != nullptr ? rt->time().unscaledDeltaTime : 0.0f;
    // Script events due by now; a tolerance keeps 1/60 s steps from slipping a frame to rounding.
    while (m_scriptNext < m_script.size() && m_script[m_scriptNext].seconds <= now + 1e-9) {
        feed(m_script[m_scriptNext].event);
        ++m_scriptNext;
    }
    if (scriptFinished() && !m_script.empty()) {
        m_script.clear();
        m_scriptNext = 0;
    }

    // Plain assignment drops last frame's edges; the fixed-step sets below use |= so that theirs
    // survive until a step takes them.
    m_down = m_pendingDown;
    m_up = m_pendingUp;
    // key reads this copy, so its answer cannot change in the middle of a frame.
    m_held = m_live;
    m_fixedPendingDown |= m_pendingDown;
    m_fixedPendingUp |= m_pendingUp;
    m_pendingDown.reset();
    m_pendingUp.reset();
    for (VirtualButtonState& b : m_virtualButtons) {
        latch(b.edges);
    }

    // The delta must be taken before m_frameMouse is overwritten, or it would be zero.
    m_frameMouseDelta = m_liveMouse - m_frameMouse;
    m_frameMouse = m_liveMouse;
    m_frameScroll = m_pendingScroll;
    m_pendingScroll = {};

    latchTouches(dt);
    // Reads key, so it has to run after m_held is updated above.
    latchAxes(dt);
}

void InputSystem::latchAxes(float dt) {
    for (std::size_t i = 0; i < m_axes.size(); ++i) {
        const InputAxis& a = m_axes[i];
        if (a.source != AxisSource::Keys) {
            continue;
        }
        const bool pos = key(a.positiveButton) || key(a.altPositiveButton);
        const bool neg = key(a.negativeButton) || key(a.altNegativeButton);
        // Opposite keys held together cancel to 0, and the axis then falls back at the gravity
        // rate.
        const float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
        float& v = m_axisValue[i];
        m_axisRaw[i] = target;
        if (target != 0.0f) {
            // With snap, reversing direction starts from 0: at v = 0.6, target -1 and a step of
            // 0.06, v becomes -0.06 rather than 0.54.
            if (a.snap && v != 0.0f && (v > 0.0f) != (target > 0.0f)) {
                v = 0.0f;
            }
            // Sensitivity is a speed in units per second: 3 at dt 0.02 moves v by 0.06 a frame, so
            // full deflection takes about 17 frames.
            v = Mathf::moveTowards(v, target, a.sensitivity * dt);
        } else {
            v = Mathf::moveTowards(v, 0.0f, a.gravity * dt);
        }
        // Small remainders are set to exactly 0; the raw value was stored earlier and is
        // unaffected.
        if (std::fabs(v) < a.dead) {
            v = 0.0f;
        }
    }
}

void InputSystem::latchTouches(float dt) {
    // Finished touches were visible for the whole previous frame, so they can go now.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    std::vector<std::pair<int, Vector2>> before;
    before.reserve(m_touches.size());
    for (Touch& t : m_touches) {
        // Positions at the start of the frame are saved because several moves may follow; the
        // delta is computed once from these at the end.
        before.emplace_back(t.fingerId, t.position);
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime = dt;
    }
    const auto find = [&](int id) -> Touch* {
        for (Touch& t : m_touches) {
            if (t.fingerId == id) {
                return &t;
            }
        }
        return nullptr;
    };
    // A finger that goes down and up between two frames is reported down for one frame and up in the
    // next, so nothing that reads touches misses the tap; its later events wait with it.
    std::vector<TouchEvent> later;
    std::vector<int> deferred;
    const auto defer = [&](const TouchEvent& e) {
        later.push_back(e);
        if (std::find(deferred.begin(), deferred.end(), e.fingerId) == deferred.end()) {
            deferred.push_back(e.fingerId);
        }
    };
    for (const TouchEvent& e : m_touchEvents) {
        // Once one event of a finger waits, its later ones must wait too, or they would overtake
        // it. Other fingers carry on.
        if (std::find(deferred.begin(), deferred.end(), e.fingerId) != deferred.end()) {
            later.push_back(e);
            continue;
        }
        // Looked up afresh for each event, because adding a touch below can move the elements and
        // leave older pointers dangling.
        Touch* t = find(e.fingerId);
        const bool over = t != nullptr && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
        switch (e.kind) {
        case InputEvent::Kind::TouchBegin:
            if (over) {
                // The finger lifted earlier in this frame; its new touch waits for the next one,
                // so Ended or Canceled is still reported.
                defer(e);
            } else if (t != nullptr) {
                // Already down: the host repeated itself; read it as a move.
                t->position = e.position;
                if (t->phase != TouchPhase::Began) {
                    t->phase = TouchPhase::Moved;
                }
            } else {
                Touch n;
                n.fingerId = e.fingerId;
                n.position = e.position;
                n.deltaTime = dt;
                n.phase = TouchPhase::Began;
                m_touches.push_back(n);
            }
            break;
        case InputEvent::Kind::TouchMove:
            if (t == nullptr) {
                break;
            }
            if (over) {
                defer(e);
                break;
            }
            t->position = e.position;
            // A finger that lands and moves in one frame stays Began, at its latest position, so
            // the start of the touch is not lost.
            if (t->phase != TouchPhase::Began) {
                t->phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::Kind::TouchEnd:
        case InputEvent::Kind::TouchCancel:
            if (t == nullptr) {
                break;
            }
            // For begin, move, end in one batch, this frame shows Began at the moved position; the
            // end waits and gives Ended in the next frame, when the phase is no longer Began.
            if (t->phase == TouchPhase::Began || over) {
                defer(e);
                break;
            }
            if (e.hasPosition) {
                t->position = e.position;
            }
            t->phase = e.kind == InputEvent::Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
        default:
            break;
        }
    }
    // Waiting events lead the next frame's queue, ahead of whatever the host reports meanwhile.
    m_touchEvents = std::move(later);
    for (Touch& t : m_touches) {
        // A new touch has no earlier position to compare with, so its delta stays zero.
        if (t.phase == TouchPhase::Began) {
            continue;
        }
        for (const auto& [id, p] : before) {
            if (id == t.fingerId) {
                t.deltaPosition = t.position - p;
            }
        }
        // A finger that moved away and back within the frame has no net movement and is reported
        // as Stationary.
        if (t.phase == TouchPhase::Moved && t.deltaPosition == Vector2{}) {
            t.phase = TouchPhase::Stationary;
        }
    }
}

void InputSystem::beforeFixedStep() {
    // Hands over the edges gathered since the last step, possibly over several frames, and empties
    // the pending sets so that the following step does not see them again.
    m_fixedDown = m_fixedPendingDown;
    m_fixedUp = m_fixedPendingUp;
    m_fixedPendingDown.reset();
    m_fixedPendingUp.reset();
    for (VirtualButtonState& b : m_virtualButtons) {
        fixedBegin(b.edges);
    }
}

// Without this, an edge would still be set in the fixed-step sets after its step had finished.
void InputSystem::afterFixedStep() {
    m_fixedDown.reset();
    m_fixedUp.reset();
    for (VirtualButtonState& b : m_virtualButtons) {
        fixedEnd(b.edges);
    }
}

void InputSystem::applicationPause(bool paused) {
    // Resuming restores nothing: a key released here reads as up until the host reports a new
    // press.
    if (paused) {
        releaseAll();
    }
}

} // namespace engine
