/*
 * Gives each scene object its id and life record, and passes destruction on to the current
 * runtime. The destructor clears the pointer in the record, which empties each Ref to the object;
 * the record itself lasts as long as a Ref shares it.
 */
#include "platform/object.hpp"

#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object() : m_life(std::make_shared<detail::Life>()), m_instanceId(g_nextInstanceId++) {
    m_life->object = this;
}

Object::~Object() {
    m_life->object = nullptr;
}

void Object::destroy(Object* object, float delaySeconds) {
    if (object == nullptr) {
        return;
    }
    Runtime* rt = Runtime::current();
    // Without a current runtime the request is dropped silently.
    if (rt == nullptr) {
        return;
    }
    rt->requestDestroy(*object, delaySeconds);
}

void Object::destroyImmediate(Object& object) {
    if (dynamic_cast<Transform*>(&object) != nullptr) {
        Log::error("Destroying the transform component is not permitted. Destroy the game object instead.");
        return;
    }
    if (Runtime* rt = Runtime::current()) {
        rt->destroyNow(object);
    }
}

} // namespace engine
