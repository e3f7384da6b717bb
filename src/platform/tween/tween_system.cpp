/*
 * Steps the tweens once a frame: lateUpdatePhase hands a live entry its delta, advance uses up the
 * delay, has begin read the start value and writes progress through applyAt, and finish ends the
 * last pass. Stopping a tween only marks its entry dead, because callbacks may kill tweens while
 * the loop is running; the outermost lateUpdatePhase erases the marked ones. Until then lookups
 * and counts pass over them.
 */
#include "platform/tween/tween_system.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"

#include <algorithm>

namespace engine {

std::uint64_t TweenSystem::add(std::unique_ptr<Entry> entry) {
    // Ids start at 1, so the 0 of a default handle finds nothing.
    entry->id = ++m_lastId;
    entry->createdFrame = Time::frameCount();
    m_tweens.push_back(std::move(entry));
    return m_lastId;
}

TweenSystem::Entry* TweenSystem::find(std::uint64_t id) {
    // Ids grow with creation and the list keeps creation order.
    const auto it =
        std::lower_bound(m_tweens.begin(), m_tweens.end(), id,
                         [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
    if (it == m_tweens.end() || (*it)->id != id || (*it)->dead) {
        return nullptr;
    }
    return it->get();
}

bool TweenSystem::targetGone(const Entry& e) {
    const Object* target = e.target.get();
    if (target == nullptr || target->isDestroying()) {
        return true;
    }
    // Destroying an object (or one above it) takes its components at the end of the frame: stop now.
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (const auto* c = dynamic_cast<const Component*>(target)) {
        go = &c->gameObject();
    }
    for (const GameObject* g = go; g != nullptr; g = g->parentObject()) {
        if (g->isDestroying()) {
            return true;
        }
    }
    return false;
}

bool TweenSystem::belongsTo(const Entry& e, const Object& target) {
    const Object* t = e.target.get();
    if (t == &target) {
        return true;
    }
    const auto* c = dynamic_cast<const Component*>(t);
    return c != nullptr && static_cast<const Object*>(&c->gameObject()) == &target;
}

void TweenSystem::applyAt(Entry& e, float t) {
    if (targetGone(e)) {
        e.dead = true;
        return;
    }
    // Passes count from 0, so Yoyo reverses the odd ones: in pass 1, t = 0.25 is eased as 0.75.
    const bool backwards = e.loopType == LoopType::Yoyo && e.pass % 2 == 1;
    const float k = ease(e.ease, backwards ? 1.0f - t : t);
    if (e.apply) {
        e.apply(k);
    }
    // apply may have destroyed the target, so it is checked again.
    if (e.onUpdate && !targetGone(e)) {
        e.onUpdate(k);
    }
}

void TweenSystem::finish(Entry& e) {
    if (e.dead) {
        return;
    }
    // A tween completed during its delay has not read its start value yet; begin must run before
    // apply.
    if (!e.started) {
        e.started = true;
        if (e.begin) {
            e.begin();
        }
    }
    // The end value depends on the last pass: Yoyo with 2 loops ends in pass 1, back at eased
    // progress 0. An endless tween ends in the pass it is in.
    if (e.loops > 0) {
        e.pass = e.loops - 1;
    }
    applyAt(e, 1.0f);
    if (e.dead) {
        return;
    }
    // Marked before the completion call, so that code in it which kills or queries this tween
    // finds it gone.
    e.dead = true;
    if (auto done = std::move(e.onComplete)) {
        done();
    }
}

void TweenSystem::advance(Entry& e, float dt) {
    if (e.delay > 0.0f) {
        e.delay -= dt;
        if (e.delay > 0.0f) {
            return;
        }
        // Time beyond the delay goes to the tween: 0.25 s left and a step of 0.5 s give a first
        // step of 0.25 s.
        dt = -e.delay;
        e.delay = 0.0f;
    }
    if (!e.started) {
        e.started = true;
        if (e.begin) {
            e.begin();
        }
    }
    e.elapsed += dt;
    while (!e.dead) {
        if (e.duration > 0.0f && e.elapsed < e.duration) {
            applyAt(e, e.elapsed / e.duration);
            return;
        }
        // A pass is over; time beyond it carries into the next, so repeats keep their rhythm.
        const bool last = e.loops >= 0 && e.pass + 1 >= e.loops;
        if (last) {
            finish(e);
            return;
        }
        // A long step still writes the end of each pass it crosses: with duration 1 and elapsed
        // 2.25, passes 0 and 1 write their ends and pass 2 goes on at 0.25.
        applyAt(e, 1.0f);
        ++e.pass;
        if (e.duration <= 0.0f) {
            e.elapsed = 0.0f;
            return; // an instant tween repeats once a frame
        }
        e.elapsed -= e.duration;
    }
}

void TweenSystem::lateUpdatePhase() {
    const Runtime* rt = Runtime::current();
    if (rt == nullptr || m_tweens.empty()) {
        return;
    }
    const TimeState& time = rt->time();
    ++m_depth;
    // Callbacks may start tweens (appended, they wait for the next frame) or kill them (marked).
    const std::size_t n = m_tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The entry lives behind a unique_ptr, so this reference holds when a callback's new tween
        // makes the vector grow.
        Entry& e = *m_tweens[i];
        if (e.dead) {
            continue;
        }
        if (targetGone(e)) {
            e.dead = true;
            continue;
        }
        if (e.createdFrame >= time.frameCount) {
            continue;
        }
        const float dt = e.unscaled ? time.unscaledDeltaTime : time.frameDeltaTime;
        // A zero step leaves a timed tween alone, but lets an instant one through.
        if (dt <= 0.0f && e.duration > 0.0f) {
            continue;
        }
        advance(e, dt);
    }
    if (--m_depth == 0) {
        std::erase_if(m_tweens, [](const std::unique_ptr<Entry>& e) { return e->dead; });
    }
}

void TweenSystem::kill(std::uint64_t id, bool complete) {
    Entry* e = find(id);
    if (e == nullptr) {
        return;
    }
    if (complete && !targetGone(*e)) {
        finish(*e);
    }
    e->dead = true;
}

int TweenSystem::killTarget(const Object& target, bool complete) {
    int killed = 0;
    // Goes by index, since a completion call may append to the list and invalidate iterators.
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        Entry& e = *m_tweens[i];
        if (e.dead || !belongsTo(e, target)) {
            continue;
        }
        if (complete && !targetGone(e)) {
            finish(e);
        }
        e.dead = true;
        ++killed;
    }
    return killed;
}

bool TweenSystem::isTweening(const Object& target) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [&](const std::unique_ptr<Entry>& e) {
        return !e->dead && belongsTo(*e, target) && !targetGone(*e);
    });
}

int TweenSystem::count() const {
    return static_cast<int>(std::count_if(m_tweens.begin(), m_tweens.end(),
                                          [](const std::unique_ptr<Entry>& e) { return !e->dead; }));
}

void TweenSystem::killAll() {
    for (auto& e : m_tweens) {
        e->dead = true;
    }
}

} // namespace engine
