/*
 * Drives a game frame by frame: it advances the clocks, then runs starts, fixed steps, updates,
 * delayed calls, coroutines, late updates, drawing and destruction in a set order. Behaviours,
 * starts, invokes, coroutines and destroy requests each wait in a list of their own, and step()
 * drains these at fixed points. Callbacks may change the lists while they are being walked, so the
 * code parks additions, blanks removed entries and holds weak references instead of erasing in
 * place. The Time functions read the clock of the current runtime, which fixedStep() switches to
 * fixed time for the length of each step.
 */
#include "platform/runtime.hpp"

#include "platform/assert.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/node_reference.hpp"
#include "platform/render/screen_overlay.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// Head of a chain linked through m_previous; null when no runtime exists.
Runtime* g_current = nullptr;

// A hook may bring another system into being (a service's first use); walking by index lets the
// list grow without invalidating the walk.
template <class Systems, class Fn> void forEachSystem(Systems& systems, const Fn& fn) {
    for (std::size_t i = 0; i < systems.size(); ++i) {
        fn(*systems[i].second);
    }
}
} // namespace

Runtime::Runtime() : m_previous(g_current) {
    // Runtimes nest (a tool may run one inside another); the newest is current.
    g_current = this;
    m_scenes = std::make_unique<SceneManager>(*this);
    // Frame numbers start again with every runtime: the last game's overlay items must not pass for
    // this one's.
    ScreenOverlay::instance().clear();
}

Runtime::~Runtime() {
    // Behaviours get their quit callback while the scenes still exist, even if the host never sent
    // one.
    if (!m_quitSent) {
        applicationQuit();
    }
    // Suspended coroutine frames are destroyed before the scenes, because their locals may refer
    // to objects in them.
    for (auto& t : m_tasks) {
        if (t->root) {
            t->root.destroy();
            t->root = {};
        }
    }
    m_tasks.clear();
    m_scenes.reset();
    m_invokes.clear();
    m_systems.clear();
    // A runtime that ends while a newer one is current leaves the newer one in place.
    if (g_current == this) {
        g_current = m_previous;
    }
}

Runtime* Runtime::current() {
    return g_current;
}

void Runtime::step(float realSeconds) {
    // A NaN, infinite or negative duration counts as a frame of zero length, so the clocks never
    // run backwards from it.
    if (!std::isfinite(realSeconds) || realSeconds < 0.0f) {
        realSeconds = 0.0f;
    }
    TimeState& t = m_time;
    ++t.frameCount;
    t.unscaledDeltaTime = realSeconds;
    t.unscaledTime += realSeconds;
    t.realtimeSinceStartup += realSeconds;
    // The limit applies before scaling: with a limit of 0.1 and a scale of 2, a 0.5 s frame gives
    // 0.2 s of game time. The unscaled clocks above still take the full 0.5 s.
    float dt = std::min(realSeconds, t.maximumDeltaTime) * t.timeScale;
    const int stepCap = std::max(1, t.maximumFixedStepsPerFrame);
    if (const double step = t.fixedDeltaTime; step > 0.0) {
        // Cap the steps after scaling and drop the surplus whole steps from this frame's game time, so
        // the frame clock and the fixed clock stay less than a step apart.
        const double wanted = std::floor((m_fixedAccumulator + dt + 1e-9) / step);
        // With a step of 0.02, a cap of 5, an empty accumulator and dt 0.2, ten steps are wanted;
        // the five surplus ones take 0.1 off dt and leave 0.1.
        if (wanted > stepCap) {
            dt = static_cast<float>(dt - (wanted - stepCap) * step);
        }
    }
    t.deltaTime = dt;
    // The frame values are kept a second time so that fixedStep() can put them back after
    // overwriting time and deltaTime.
    t.frameDeltaTime = dt;
    t.time += dt;
    t.frameTime = t.time;

    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.frameBegin(); });
    // Scene loads that are due, then starts.
    m_scenes->update(realSeconds);
    runPendingStarts();
    // Fixed steps on the scaled clock (a start may have changed the step length).
    m_fixedAccumulator += dt;
    const double fixedDt = t.fixedDeltaTime;
    if (fixedDt > 0.0) {
        // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
        for (int n = 0; n < stepCap && m_fixedAccumulator + 1e-9 >= fixedDt; ++n) {
            m_fixedAccumulator -= fixedDt;
            fixedStep();
        }
    }
    // Input for this frame.
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.inputPhase(); });
    // Update, delayed calls, step sequences.
    runPendingStarts();
    // The index picks the phase list and has to match the method: 0 fixedUpdate, 1 update, 2
    // lateUpdate.
    runBehaviours(1, &Behaviour::update);
    runInvokes();
    runCoroutines(false);
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.beforeLateUpdate(); });
    // Late update, interface and tweens, drawing, end of frame, destruction.
    runBehaviours(2, &Behaviour::lateUpdate);
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.lateUpdatePhase(); });
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.drawPhase(); });
    // This second coroutine pass serves only end-of-frame waits. It comes before the destroys, so
    // such a coroutine can still reach objects queued for destruction in this frame.
    runCoroutines(true);
    runDestroys();
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.endOfFramePhase(); });
}

void Runtime::runFor(float seconds, float frameSeconds) {
    // Written as a negation so that NaN is rejected along with zero and negative lengths.
    if (!(frameSeconds > 0.0f)) {
        return;
    }
    // Part of a frame counts as a whole one: 1 s at 0.3 s runs four frames. The small subtraction
    // keeps a quotient that rounding left just above a whole number from adding another.
    const auto frames = static_cast<long>(std::ceil(seconds / frameSeconds - 1e-6));
    for (long i = 0; i < frames; ++i) {
        step(frameSeconds);
    }
}

void Runtime::runFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) {
        step(frameSeconds);
    }
}

// Runs one step with time and deltaTime set to the fixed clock, so callbacks reading the ordinary
// Time functions get step values. The frame values must be restored at the end, since the update
// phase that follows reads the same fields.
void Runtime::fixedStep() {
    TimeState& t = m_time;
    t.inFixedTimeStep = true;
    t.fixedTime += t.fixedDeltaTime;
    t.time = t.fixedTime;
    t.deltaTime = t.fixedDeltaTime;
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.beforeFixedStep(); });
    // Objects created by an earlier step of this frame start here, before their first fixedUpdate.
    runPendingStarts();
    runBehaviours(0, &Behaviour::fixedUpdate);
    for (Scene* scene : m_scenes->loadedScenes()) {
        scene->stepExtensions(t.fixedDeltaTime);
    }
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.afterFixedStep(); });
    t.time = t.frameTime;
    t.deltaTime = t.frameDeltaTime;
    t.inFixedTimeStep = false;
}

void Runtime::registerBehaviour(Behaviour& b) {
    // The serial records the order of registration and breaks ties between equal execution orders.
    b.m_serial = ++m_behaviourSerial;
    b.m_order = b.executionOrder();
    b.m_listed = true;
    // Inserting into a list that is being walked would shift its entries, so the newcomer waits
    // until the outermost run ends.
    if (m_iterating) {
        m_behavioursAdded.push_back(&b);
    } else {
        insertListed(b);
    }
}

namespace {

bool runsBefore(const Behaviour* x, const Behaviour* y, int xOrder, std::uint64_t xSerial, int yOrder,
                std::uint64_t ySerial) {
    (void)x;
    (void)y;
    // Lower orders run first: order -10 goes before order 0, and of two with order 0 the one
    // registered earlier goes first.
    return xOrder != yOrder ? xOrder < yOrder : xSerial < ySerial;
}

} // namespace

// Keeps the full list and the phase lists sorted at all times, so running a phase needs no sort.
void Runtime::insertListed(Behaviour& b) {
    const auto before = [](const Behaviour* x, const Behaviour* y) {
        return runsBefore(x, y, x->m_order, x->m_serial, y->m_order, y->m_serial);
    };
    const auto insertInto = [&](std::vector<Behaviour*>& list, bool& dirty) {
        // Blank entries have to go first, because the comparison below dereferences the list's
        // pointers.
        if (dirty) {
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            dirty = false;
        }
        // A newcomer has the highest serial, so unless its order is lower than the last entry's it
        // can simply be appended. The search is for the other cases.
        if (list.empty() || !before(&b, list.back())) {
            list.push_back(&b);
        } else {
            list.insert(std::upper_bound(list.begin(), list.end(), &b, before), &b);
        }
    };
    insertInto(m_behaviours, m_behavioursDirty);
    for (int p = 0; p < 3; ++p) {
        // A set bit p means the behaviour has no use for phase p, so it is left out of that list.
        if ((b.m_unusedPhases & (1u << p)) == 0) {
            insertInto(m_phases[p], m_phaseDirty[p]);
        }
    }
}

void Runtime::unregisterBehaviour(Behaviour& b) {
    if (!b.m_listed) {
        return;
    }
    b.m_listed = false;
    // A behaviour still waiting to be inserted is in none of the sorted lists, so removing it from
    // the waiting list is enough.
    auto added = std::find(m_behavioursAdded.begin(), m_behavioursAdded.end(), &b);
    if (added != m_behavioursAdded.end()) {
        m_behavioursAdded.erase(added);
        return;
    }
    // The slot is blanked, not erased, so a loop walking the list by index neither skips nor
    // repeats a neighbour. The dirty flag leaves the clean-up to a later moment.
    const auto clear = [&](std::vector<Behaviour*>& list, bool& dirty) {
        auto it = std::find(list.begin(), list.end(), &b);
        if (it != list.end()) {
            *it = nullptr;
            dirty = true;
        }
    };
    clear(m_behaviours, m_behavioursDirty);
    for (int p = 0; p < 3; ++p) {
        clear(m_phases[p], m_phaseDirty[p]);
    }
}

void Runtime::compactBehaviours() {
    m_behaviours.erase(std::remove(m_behaviours.begin(), m_behaviours.end(), nullptr), m_behaviours.end());
    m_behavioursDirty = false;
    for (int p = 0; p < 3; ++p) {
        if (m_phaseDirty[p]) {
            auto& list = m_phases[p];
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            m_phaseDirty[p] = false;
        }
    }
}

void Runtime::runBehaviours(int phase, void (Behaviour::*fn)()) {
    // Phases are fixed update, update and late update; any other index runs nothing.
    if (!KEX_ASSERT(phase >= 0 && phase < 3, "phase index out of range")) {
        return;
    }
    // A callback can lead to another run inside this one. Only the outermost may compact the lists
    // and insert the waiting behaviours, as the inner ones would move entries under it.
    const bool outer = !m_iterating;
    m_iterating = true;
    const unsigned char bit = static_cast<unsigned char>(1u << phase);
    std::vector<Behaviour*>& list = m_phases[phase];
    // Behaviours added during the loop wait in m_behavioursAdded; their first call comes after start.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        // Blank slots, disabled behaviours and those whose start() is still to come are passed
        // over.
        if (b != nullptr && b->m_enableCalled && b->m_started) {
            (b->*fn)();
            // The bit may be set during the call itself. The slot is then blanked, and the
            // behaviour costs nothing in this phase from the next frame on.
            if ((b->m_unusedPhases & bit) != 0 && list[i] == b) {
                list[i] = nullptr;
                m_phaseDirty[phase] = true;
            }
        }
    }
    if (!outer) {
        return;
    }
    m_iterating = false;
    if (m_behavioursDirty || m_phaseDirty[0] || m_phaseDirty[1] || m_phaseDirty[2]) {
        compactBehaviours();
    }
    if (!m_behavioursAdded.empty()) {
        std::vector<Behaviour*> added;
        // Swapped out first, so the waiting list is already empty while its former contents are
        // inserted.
        added.swap(m_behavioursAdded);
        for (Behaviour* b : added) {
            insertListed(*b);
        }
    }
}

void Runtime::queueStart(Behaviour& b) {
    // The two flags keep a behaviour from being queued twice or started a second time.
    if (b.m_started || b.m_startQueued) {
        return;
    }
    b.m_startQueued = true;
    m_startQueue.emplace_back(&b);
}

void Runtime::runPendingStarts() {
    // A start() may enable or create further behaviours. Each round takes the whole queue, and
    // rounds repeat until none is left, so these start in the same call.
    while (!m_startQueue.empty()) {
        std::vector<Ref<Behaviour>> queue;
        queue.swap(m_startQueue);
        for (const Ref<Behaviour>& ref : queue) {
            Behaviour* b = ref.get();
            if (b == nullptr) {
                continue;
            }
            // Cleared even if the start is then skipped: a behaviour disabled in the meantime can
            // be queued again when it is next enabled.
            b->m_startQueued = false;
            if (b->m_enableCalled && !b->m_started && !b->isDestroying()) {
                // Set before the call, so a request made from within start() does not queue it
                // again.
                b->m_started = true;
                b->start();
            }
        }
    }
}

void Runtime::addInvoke(Behaviour& owner, std::function<void()> fn, float delay, float repeat,
                        std::string name) {
    if (!std::isfinite(delay)) {
        Log::warning("Invoke: the delay is not a finite number; the call is dropped");
        return;
    }
    // The due time counts from the current game time, which inside a fixed step is the fixed time.
    // A negative delay counts as 0.
    m_invokes.push_back(Invoke{Ref<Behaviour>(&owner), std::move(fn), m_time.time + std::max(0.0f, delay),
                               repeat, std::move(name), ++m_invokeSerial});
    m_nextInvokeDue = std::min(m_nextInvokeDue, m_invokes.back().due);
}

void Runtime::cancelInvokes(const Behaviour& owner, const std::string* name) {
    for (Invoke& inv : m_invokes) {
        if (inv.owner.get() == &owner && (name == nullptr || inv.name == *name)) {
            // Dropping the owner marks the entry as cancelled. Erasing it here could disturb
            // runInvokes(), which may be the caller further up; it sweeps such entries at its end.
            inv.owner.reset();
        }
    }
}

bool Runtime::hasInvokes(const Behaviour& owner, const std::string* name) const {
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](const Invoke& inv) {
        return inv.owner.get() == &owner && (name == nullptr || inv.name == *name);
    });
}

void Runtime::runInvokes() {
    // Delayed calls run on game time and are held while it stands still.
    if (m_time.timeScale == 0.0f || m_invokes.empty() || m_time.time < m_nextInvokeDue) {
        return;
    }
    // Serials above this mark belong to calls added during this pass, including the next round of
    // a repeating one. A repeating call therefore runs at most once a frame, however far behind it
    // is.
    const std::uint64_t batchEnd = m_invokeSerial;
    while (true) {
        // Earliest due first; calls added while running wait for the next frame.
        std::size_t best = m_invokes.size();
        for (std::size_t i = 0; i < m_invokes.size(); ++i) {
            const Invoke& inv = m_invokes[i];
            if (!inv.owner || inv.serial > batchEnd || inv.due > m_time.time) {
                continue;
            }
            // Calls due at the same moment run in the order they were added.
            if (best == m_invokes.size() || inv.due < m_invokes[best].due ||
                (inv.due == m_invokes[best].due && inv.serial < m_invokes[best].serial)) {
                best = i;
            }
        }
        if (best == m_invokes.size()) {
            break;
        }
        // Taken out of the list before it runs, because the function may add calls and so move the
        // list's storage.
        Invoke inv = std::move(m_invokes[best]);
        m_invokes.erase(m_invokes.begin() + static_cast<std::ptrdiff_t>(best));
        if (inv.repeat > 0.0f) {
            // The next round counts from the due time, not from now, so late frames do not shift
            // the rhythm: due 1.0 with repeat 0.5 gives 1.5 even if it ran at 1.2. It is queued
            // before the call so that the function can cancel its own repetition.
            Invoke again{inv.owner, inv.fn, inv.due + inv.repeat, inv.repeat, inv.name, ++m_invokeSerial};
            m_invokes.push_back(std::move(again));
        }
        if (inv.owner) {
            inv.fn();
        }
    }
    m_invokes.erase(
        std::remove_if(m_invokes.begin(), m_invokes.end(), [](const Invoke& i) { return !i.owner; }),
        m_invokes.end());
}

// Runs the coroutine up to its first wait before returning, so its opening lines take effect
// inside the caller. The id is what stopCoroutine() expects; 0 means nothing was started.
std::uint64_t Runtime::startCoroutine(Behaviour& owner, Coroutine coroutine) {
    if (!coroutine.valid()) {
        return 0;
    }
    if (!owner.gameObject().activeInHierarchy()) {
        Log::warning("Coroutine couldn't be started because the the game object '" + owner.name() +
                     "' is inactive!");
        return 0;
    }
    auto task = std::make_unique<detail::CoroutineTask>();
    task->id = ++m_taskSerial;
    task->owner = Ref<Behaviour>(&owner);
    // The task now owns the coroutine frame, which compactTasks() or the runtime's destructor
    // destroys.
    task->root = coroutine.release();
    // The promise keeps a raw pointer to its task. The task is allocated on its own, so that
    // address holds when m_tasks grows.
    task->root.promise().task = task.get();
    task->leaf = task->root;
    detail::CoroutineTask& ref = *task;
    m_tasks.push_back(std::move(task));
    // The reference outlives the call even if the coroutine stops itself, because compactTasks()
    // passes over a task marked as running.
    resumeTask(ref);
    return ref.id;
}

void Runtime::stopCoroutine(const Behaviour& owner, std::uint64_t id) {
    for (auto& t : m_tasks) {
        if (t->id == id && t->owner.get() == &owner) {
            // Only marked here. A coroutine may be stopping itself, and its frame cannot be
            // destroyed while it is executing.
            t->stopped = true;
        }
    }
    compactTasks();
}

void Runtime::stopCoroutines(const Behaviour& owner) {
    bool any = false;
    for (auto& t : m_tasks) {
        // Tasks whose owner is already gone are stopped along the way, whoever the caller asked
        // about.
        if (t->owner.get() == &owner || (!t->owner && !t->finished)) {
            t->stopped = true;
            any = true;
        }
    }
    if (any) {
        compactTasks();
    }
}

void Runtime::resumeTask(detail::CoroutineTask& task) {
    task.running = true;
    // The old wait is cleared first, so whatever is found there afterwards was set during this
    // resumption.
    task.wait = {};
    task.leaf.resume();
    task.running = false;
}

void Runtime::compactTasks() {
    // Never while a pass holds task pointers; the pass compacts when it ends.
    if (m_inCoroutinePass) {
        return;
    }
    for (auto& t : m_tasks) {
        // A running task is left for a later call, when it has suspended or finished.
        if ((t->finished || t->stopped) && !t->running && t->root) {
            t->root.destroy();
            t->root = {};
            t->finished = true;
        }
    }
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                                 [](const auto& t) { return t->finished && !t->root && !t->running; }),
                  m_tasks.end());
}

void Runtime::runCoroutines(bool endOfFrame) {
    if (m_tasks.empty()) {
        return;
    }
    const bool held = m_time.timeScale == 0.0f;
    // The count is fixed up front, because evaluating a predicate below may start coroutines and
    // lengthen the list.
    const std::size_t count = m_tasks.size();
    // Ready tasks are gathered first and resumed afterwards, so a task started by one of them is
    // not resumed again in this pass.
    std::vector<detail::CoroutineTask*> due;
    for (std::size_t i = 0; i < count; ++i) {
        detail::CoroutineTask* t = m_tasks[i].get();
        if (t->finished || t->stopped || t->running) {
            continue;
        }
        // A coroutine ends with its owner: it is marked here and destroyed when the pass compacts.
        if (!t->owner) {
            t->stopped = true;
            continue;
        }
        const detail::Wait& w = t->wait;
        bool ready = false;
        // Every wait but the end of the frame lasts at least into the next frame.
        const bool laterFrame = m_time.frameCount > w.frame;
        switch (w.kind) {
        case detail::WaitKind::Seconds:
            ready = !endOfFrame && !held && laterFrame && m_time.time >= w.until;
            break;
        // Measured on the real clock, so this wait also ends while the time scale is 0; the other
        // kinds are held then.
        case detail::WaitKind::RealSeconds:
            ready = !endOfFrame && laterFrame && m_time.realtimeSinceStartup >= w.until;
            break;
        case detail::WaitKind::NextFrame:
            ready = !endOfFrame && !held && laterFrame;
            break;
        case detail::WaitKind::EndOfFrame:
            ready = endOfFrame && !held;
            break;
        case detail::WaitKind::Until:
            ready = !endOfFrame && !held && w.predicate && w.predicate();
            break;
        case detail::WaitKind::None:
            break;
        }
        if (ready) {
            due.push_back(t);
        }
    }
    // While this is set compactTasks() does nothing, which keeps the pointers in due valid
    // whatever the coroutines stop.
    m_inCoroutinePass = true;
    for (detail::CoroutineTask* t : due) {
        // Checked again, since a task resumed earlier in this loop may have stopped this one or
        // removed its owner.
        if (!t->stopped && !t->finished && t->owner) {
            resumeTask(*t);
        }
    }
    m_inCoroutinePass = false;
    compactTasks();
}

void Runtime::requestDestroy(Object& object, float delaySeconds) {
    if (dynamic_cast<Transform*>(&object) != nullptr) {
        Log::error("Destroying the transform component is not permitted. Destroy the game object instead.");
        return;
    }
    if (delaySeconds > 0.0f && std::isfinite(delaySeconds)) {
        // The delay runs on game time, so it stands still while the time scale is 0.
        m_delayedDestroys.push_back({Ref<Object>(&object), m_time.time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        // The whole subtree reads as being destroyed at once, so finds skip a doomed car's parts too.
        // A child already going with its parent is queued as well: taken out before the frame ends,
        // its own destroy still stands.
        if (go->m_destroyRequested) {
            return;
        }
        go->m_destroyRequested = true;
        go->refreshDestroying();
        m_destroyQueue.emplace_back(&object);
        return;
    }
    // A component already marked, by an earlier request for instance, needs no second entry.
    if (object.m_destroying) {
        return;
    }
    object.m_destroying = true;
    m_destroyQueue.emplace_back(&object);
}

void Runtime::runDestroys() {
    if (!m_delayedDestroys.empty()) {
        // Expired delays go through the ordinary request, which fills the queue emptied below, so
        // these objects go in this same frame.
        for (auto& d : m_delayedDestroys) {
            if (d.target && d.due <= m_time.time) {
                requestDestroy(*d.target, 0.0f);
                d.target.reset();
            }
        }
        m_delayedDestroys.erase(std::remove_if(m_delayedDestroys.begin(), m_delayedDestroys.end(),
                                               [](const DelayedDestroy& d) { return !d.target; }),
                                m_delayedDestroys.end());
    }
    // Callbacks may ask for more destruction; rounds repeat until the queue is empty, so those
    // requests do not wait for the next frame.
    while (!m_destroyQueue.empty()) {
        std::vector<Ref<Object>> queue;
        queue.swap(m_destroyQueue);
        for (const Ref<Object>& ref : queue) {
            if (Object* o = ref.get()) {
                destroyNow(*o);
            }
        }
    }
}

namespace {

// Lists a parent before its children, an order destroyNow() follows for callbacks and reverses for
// release.
void collectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (int i = 0, n = go.childCount(); i < n; ++i) {
        collectSubtree(*go.child(i), out);
    }
}

} // namespace

// Ends an object in three passes over its subtree: disable callbacks for all, then destroy
// callbacks for all, then release. During any onDestroy() the rest of the subtree has therefore
// been disabled but not yet released by this call. A single component goes through the same steps
// alone.
void Runtime::destroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        std::vector<GameObject*> subtree;
        collectSubtree(*go, subtree);
        // Weak references, because the callbacks below may remove objects from the subtree.
        std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
        for (GameObject* g : subtree) {
            // Reparenting from a callback below must not bring an object back.
            g->m_destroyRequested = true;
            g->m_destroying = true;
        }
        // Disable, then destroy callbacks, as a deactivation followed by the end of the objects.
        for (const Ref<GameObject>& r : refs) {
            GameObject* g = r.get();
            if (g == nullptr) {
                continue;
            }
            // Remembered before the flag is cleared, since components that are not behaviours hear
            // of the change only if the object was active.
            const bool wasActive = g->m_activeInHierarchy;
            g->m_activeInHierarchy = false;
            for (std::size_t i = 0; i < g->m_components.size(); ++i) {
                Component* c = g->m_components[i].get();
                c->m_destroying = true;
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    stopCoroutines(*b);
                    if (b->m_enableCalled) {
                        // Cleared before the callback, so a nested call cannot send onDisable() a
                        // second time.
                        b->m_enableCalled = false;
                        b->onDisable();
                    }
                } else if (wasActive) {
                    c->onActiveChanged(false);
                }
            }
        }
        for (const Ref<GameObject>& r : refs) {
            GameObject* g = r.get();
            if (g == nullptr) {
                continue;
            }
            for (std::size_t i = 0; i < g->m_components.size(); ++i) {
                // Only a behaviour that has woken gets onDestroy(); clearing the flag first limits
                // it to one call.
                if (auto* b = dynamic_cast<Behaviour*>(g->m_components[i].get());
                    b != nullptr && b->m_awoken) {
                    b->m_awoken = false;
                    b->onDestroy();
                }
            }
        }
        // Children first, so no object outlives its parent's bookkeeping.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
            if (GameObject* g = it->get()) {
                if (Scene* s = g->scene()) {
                    // The scene gives up ownership here, and the object ends with the reset.
                    std::unique_ptr<GameObject> owned = s->release(*g);
                    owned.reset();
                }
            }
        }
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (c == nullptr) {
        return;
    }
    c->m_destroying = true;
    GameObject& owner = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        stopCoroutines(*b);
        if (b->m_enableCalled) {
            b->m_enableCalled = false;
            b->onDisable();
        }
        if (b->m_awoken) {
            b->m_awoken = false;
            b->onDestroy();
        }
    } else if (owner.m_activeInHierarchy) {
        c->onActiveChanged(false);
    }
    auto& list = owner.m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // The component leaves the list before it dies, so its destructor does not run while
            // the list still holds it.
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            doomed.reset();
            break;
        }
    }
}

void Runtime::beginConstruction() {
    ++m_constructionDepth;
}

void Runtime::endConstruction() {
    // Scopes nest; closing one that was never opened changes nothing.
    if (!KEX_ASSERT(m_constructionDepth > 0, "construction scope closed more often than opened")) {
        return;
    }
    // Only the outermost scope does the work below, so parts built in nested scopes wake together
    // with the whole.
    if (--m_constructionDepth > 0) {
        return;
    }
    std::vector<Ref<GameObject>> built;
    // Swapped out, so callbacks that build more objects fill a fresh list and not the one being
    // walked.
    built.swap(m_constructed);
    // A model or prefab built outside a scene build finds its references now; one built inside a scene
    // build waits for the whole scene, which its references may point into.
    if (m_scenes && !m_scenes->building()) {
        std::vector<GameObject*> objects;
        objects.reserve(built.size());
        for (const Ref<GameObject>& r : built) {
            if (GameObject* g = r.get()) {
                objects.push_back(g);
            }
        }
        resolveNodeReferences(objects);
    }
    // All pending marks are cleared before the first object is activated. In a single loop, a
    // callback of the first object would find the later ones still pending.
    for (const Ref<GameObject>& r : built) {
        if (GameObject* g = r.get()) {
            g->m_pendingActivation = false;
        }
    }
    for (const Ref<GameObject>& r : built) {
        if (GameObject* g = r.get()) {
            g->refreshActiveInHierarchy(true);
        }
    }
}

void Runtime::noteConstructed(GameObject& go) {
    m_constructed.emplace_back(&go);
}

void Runtime::applicationPause(bool paused) {
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.applicationPause(paused); });
    for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
        // Goes through the full list, not a phase list, so disabled behaviours hear of the pause
        // too as long as they have woken.
        if (Behaviour* b = m_behaviours[i]; b != nullptr && b->m_awoken) {
            b->onApplicationPause(paused);
        }
    }
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.afterApplicationPause(paused); });
}

void Runtime::applicationQuit() {
    if (m_quitSent) {
        return;
    }
    // Set before the callbacks, so a quit requested from one of them returns at once, as does the
    // destructor's later check.
    m_quitSent = true;
    m_quitRequested = true;
    for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
        if (Behaviour* b = m_behaviours[i]; b != nullptr && b->m_awoken) {
            b->onApplicationQuit();
        }
    }
    forEachSystem(m_systems, [&](RuntimeSystem& s) { s.applicationQuit(); });
}

// The runtime is remembered so that the destructor closes the scope on the one that opened it,
// even if another has become current. Without a runtime both ends do nothing.
ConstructionScope::ConstructionScope() : m_runtime(Runtime::current()) {
    if (m_runtime != nullptr) {
        m_runtime->beginConstruction();
    }
}

ConstructionScope::~ConstructionScope() {
    if (m_runtime != nullptr) {
        m_runtime->endConstruction();
    }
}

namespace Time {
namespace {
// Without a runtime the functions below read and write this fallback clock, which no step
// advances.
TimeState& state() {
    static TimeState fallback;
    Runtime* rt = Runtime::current();
    return rt != nullptr ? rt->time() : fallback;
}
} // namespace

float time() {
    return static_cast<float>(state().time);
}
float deltaTime() {
    return state().deltaTime;
}
float fixedDeltaTime() {
    return state().fixedDeltaTime;
}
void setFixedDeltaTime(float seconds) {
    // Zero, negative, NaN and infinite steps are ignored without a message, and the old length
    // stays.
    if (seconds > 0.0f && std::isfinite(seconds)) {
        state().fixedDeltaTime = seconds;
    }
}
float timeScale() {
    return state().timeScale;
}
void setTimeScale(float scale) {
    // Zero is allowed and holds game time still; NaN fails the comparison and ends in the warning.
    if (scale >= 0.0f && std::isfinite(scale)) {
        state().timeScale = scale;
    } else {
        Log::warning("Time scale must be a finite number of at least 0");
    }
}
float unscaledTime() {
    return static_cast<float>(state().unscaledTime);
}
float unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
float realtimeSinceStartup() {
    return static_cast<float>(state().realtimeSinceStartup);
}
float timeSinceLevelLoad() {
    return static_cast<float>(state().timeSinceLevelLoad());
}
std::uint64_t frameCount() {
    return state().frameCount;
}
bool inFixedTimeStep() {
    return state().inFixedTimeStep;
}
} // namespace Time

} // namespace engine
