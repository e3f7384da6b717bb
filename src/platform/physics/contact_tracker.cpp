/*
 * Turns the contact points Bullet holds after a step into enter, stay and exit callbacks. gather()
 * fills m_touches with one entry per collider pair, sorted by id; merge() walks that list beside
 * the sorted m_pairs of the step before, replaces m_pairs and returns the events; dispatch()
 * delivers each event to both sides. Events refer to m_touches by index, so that list must stay
 * unchanged until the last one is delivered. Callbacks can change the scene, so a pair's
 * references and registrations are checked again before each call.
 */
#include "platform/physics/contact_tracker.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/transform.hpp"

#include <algorithm>

namespace engine {

using bt::fromBt;

namespace {

// Walks up through the parents, because an object counts as going away as soon as one of its
// ancestors is being destroyed.
bool destroyingUp(const GameObject& go) {
    for (const GameObject* g = &go; g != nullptr; g = g->parentObject()) {
        if (g->isDestroying()) {
            return true;
        }
    }
    return false;
}

/// Still worth a callback: not destroyed (or about to be), not hidden.
bool liveObject(const GameObject& go) {
    return go.activeInHierarchy() && !destroyingUp(go);
}

// Being hidden is not tested here; dispatch() tests it for each receiver through liveObject().
bool usable(const Collider& c) {
    return !c.isDestroying() && !destroyingUp(c.gameObject());
}

/// Both colliders still there, in this world with the registrations the pair began with.
bool stillPaired(const Collider* a, const Collider* b, std::uint64_t genA, std::uint64_t genB,
                 const ContactSource& source) {
    return a != nullptr && b != nullptr && source.registrationOf(*a) == genA &&
           source.registrationOf(*b) == genB && usable(*a) && usable(*b);
}

} // namespace

// merge() returns the complete event list before the first callback runs, so pairCount() already
// describes the new step inside callbacks.
void ContactTracker::update(btCollisionDispatcher& dispatcher, const ContactSource& source) {
    gather(dispatcher, source);
    for (const Event& e : merge(source)) {
        dispatch(e, source);
    }
}

void ContactTracker::gather(btCollisionDispatcher& dispatcher, const ContactSource& source) {
    m_touches.clear();
    struct Point {
        std::uint64_t idA;
        std::uint64_t idB;
        Collider* a;
        Collider* b;
        ContactPoint contact; ///< as A sees it
        Vector3 impulseOnA;
    };
    std::vector<Point> points;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Points Bullet keeps beyond the offset are not touches yet: a gap of 0.02 m is
            // skipped, while 0.005 m or an overlap (negative distance) counts.
            if (pt.getDistance() > kContactOffset) {
                continue;
            }
            Collider* a = source.colliderOf(m->getBody0(), pt.m_index0);
            Collider* b = source.colliderOf(m->getBody1(), pt.m_index1);
            if (a == nullptr || b == nullptr || a == b || !usable(*a) || !usable(*b)) {
                continue;
            }
            // Bullet's normal points from body 1 to body 0.
            Vector3 normal = fromBt(pt.m_normalWorldOnB);
            Vector3 impulse = normal * pt.getAppliedImpulse();
            // The lower id becomes A, so a pair has the same key whichever way round Bullet stored
            // its bodies. Ids 7 and 3 give the key (3, 7), and the normal and impulse flip to stay
            // as A sees them.
            if (a->instanceId() > b->instanceId()) {
                std::swap(a, b);
                normal = -normal;
                impulse = -impulse;
            }
            ContactPoint c;
            c.point = fromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
            c.normal = normal;
            c.thisCollider = a;
            c.otherCollider = b;
            c.separation = pt.getDistance();
            points.push_back({a->instanceId(), b->instanceId(), a, b, c, impulse});
        }
    }
    // Sorting brings all points of a pair together, even from different manifolds, and puts the
    // pairs in the order merge() relies on. The stable sort keeps points of one pair in the order
    // they were read.
    std::stable_sort(points.begin(), points.end(), [](const Point& x, const Point& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    });
    for (const Point& p : points) {
        // Equal keys are adjacent after the sort, so comparing with the last touch is enough to
        // find where a new pair starts.
        if (m_touches.empty() || m_touches.back().idA != p.idA || m_touches.back().idB != p.idB) {
            Touch t;
            t.idA = p.idA;
            t.idB = p.idB;
            t.a = p.a;
            t.b = p.b;
            // One trigger is enough to make the whole pair a trigger pair, which gets trigger
            // callbacks instead of collision ones.
            t.trigger = p.a->isTrigger() || p.b->isTrigger();
            m_touches.push_back(std::move(t));
        }
        m_touches.back().points.push_back(p.contact);
        m_touches.back().impulseOnA += p.impulseOnA;
    }
}

// Steps through both sorted lists like a merge sort. With old pairs (1,2), (1,4) and touches
// (1,4), (2,3), and unchanged registrations, the events are Exit (1,2), Stay (1,4) and Enter
// (2,3).
std::vector<ContactTracker::Event> ContactTracker::merge(const ContactSource& source) {
    const auto less = [](std::uint64_t a0, std::uint64_t b0, std::uint64_t a1, std::uint64_t b1) {
        return a0 != a1 ? a0 < a1 : b0 < b1;
    };
    std::vector<Pair> next;
    next.reserve(m_touches.size());
    std::vector<Event> events;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < m_pairs.size() || j < m_touches.size()) {
        // An old pair is taken alone only when its key comes strictly first, meaning it has no
        // touch in this step. Equal keys fall through to the touch branch, which advances both
        // lists.
        const bool takeOld =
            j >= m_touches.size() ||
            (i < m_pairs.size() && less(m_pairs[i].idA, m_pairs[i].idB, m_touches[j].idA, m_touches[j].idB));
        if (takeOld) {
            const Pair& p = m_pairs[i++];
            // Gone colliders (switched off, hidden, destroyed, changed) end silently.
            if (stillPaired(p.a.get(), p.b.get(), p.genA, p.genB, source)) {
                events.push_back({Event::Kind::Exit, p.trigger, p.a, p.b, p.genA, p.genB, -1});
            }
            continue;
        }
        const Touch& t = m_touches[j];
        Pair pair{t.idA,
                  t.idB,
                  Ref<Collider>(t.a),
                  Ref<Collider>(t.b),
                  source.registrationOf(*t.a),
                  source.registrationOf(*t.b),
                  t.trigger};
        // A pair stays only if both registrations and the trigger flag are unchanged. Otherwise it
        // starts again as Enter, and the old pair gets no Exit.
        Event::Kind kind = Event::Kind::Enter;
        if (i < m_pairs.size() && m_pairs[i].idA == t.idA && m_pairs[i].idB == t.idB) {
            const Pair& p = m_pairs[i++];
            if (p.genA == pair.genA && p.genB == pair.genB && p.trigger == pair.trigger) {
                kind = Event::Kind::Stay;
            }
        }
        events.push_back({kind, pair.trigger, pair.a, pair.b, pair.genA, pair.genB, static_cast<int>(j)});
        next.push_back(std::move(pair));
        ++j;
    }
    // Old pairs without a touch were not copied into next, so each is forgotten here whether or
    // not it produced an Exit.
    m_pairs = std::move(next);
    return events;
}

void ContactTracker::dispatch(const Event& e, const ContactSource& source) const {
    const auto pairLive = [&e, &source]() {
        return stillPaired(e.a.get(), e.b.get(), e.genA, e.genB, source);
    };
    // An exit has no touch, so its Collision carries no contacts and a zero impulse.
    const Touch* touch = e.touch >= 0 ? &m_touches[static_cast<std::size_t>(e.touch)] : nullptr;

    // One side: every behaviour on the collider's object, then on its body's object if that is another.
    const auto deliver = [&](bool sideA) {
        // Side A's callbacks run first and may end the pair; side B then hears nothing.
        if (!pairLive()) {
            return;
        }
        Collider& self = sideA ? *e.a.get() : *e.b.get();
        Collider& other = sideA ? *e.b.get() : *e.a.get();
        Rigidbody* selfBody = source.bodyOf(self);
        // The second slot stays empty, and is skipped below, when the collider has no body or sits
        // on the body's own object. This keeps a behaviour from being called twice.
        Ref<GameObject> receivers[2] = {Ref<GameObject>(&self.gameObject()), {}};
        if (selfBody != nullptr && &selfBody->gameObject() != &self.gameObject()) {
            receivers[1] = Ref<GameObject>(&selfBody->gameObject());
        }
        Collision collision;
        if (!e.trigger) {
            Rigidbody* otherBody = source.bodyOf(other);
            collision.collider = &other;
            collision.gameObject = &other.gameObject();
            collision.rigidbody = otherBody;
            collision.transform = otherBody != nullptr ? &otherBody->transform() : &other.transform();
            // A static side has no body and counts as standing still.
            const Vector3 vSelf = selfBody != nullptr ? source.stepStartVelocity(*selfBody) : Vector3{};
            const Vector3 vOther = otherBody != nullptr ? source.stepStartVelocity(*otherBody) : Vector3{};
            collision.relativeVelocity = vOther - vSelf;
            if (touch != nullptr) {
                collision.contacts = touch->points;
                collision.impulse = sideA ? touch->impulseOnA : -touch->impulseOnA;
                // Contacts are stored as A sees them. Side B gets its own copy with normals and
                // colliders swapped, so the stored touch is not altered.
                if (!sideA) {
                    for (ContactPoint& c : collision.contacts) {
                        c.normal = -c.normal;
                        std::swap(c.thisCollider, c.otherCollider);
                    }
                }
            }
        }
        for (const Ref<GameObject>& ref : receivers) {
            GameObject* receiver = ref.get();
            if (receiver == nullptr) {
                continue;
            }
            // Indexing and reading the size again on every pass allows for a callback that adds or
            // removes components, which could invalidate iterators.
            for (std::size_t k = 0; k < receiver->components().size(); ++k) {
                // A callback may have hidden, destroyed or switched off either side.
                if (!pairLive() || !liveObject(*receiver)) {
                    break;
                }
                auto* behaviour = dynamic_cast<Behaviour*>(receiver->components()[k].get());
                if (behaviour == nullptr || behaviour->isDestroying()) {
                    continue;
                }
                if (e.trigger) {
                    switch (e.kind) {
                    case Event::Kind::Enter:
                        behaviour->onTriggerEnter(other);
                        break;
                    case Event::Kind::Stay:
                        behaviour->onTriggerStay(other);
                        break;
                    case Event::Kind::Exit:
                        behaviour->onTriggerExit(other);
                        break;
                    }
                } else {
                    switch (e.kind) {
                    case Event::Kind::Enter:
                        behaviour->onCollisionEnter(collision);
                        break;
                    case Event::Kind::Stay:
                        behaviour->onCollisionStay(collision);
                        break;
                    case Event::Kind::Exit:
                        behaviour->onCollisionExit(collision);
                        break;
                    }
                }
            }
        }
    };
    deliver(true);
    deliver(false);
}

} // namespace engine
