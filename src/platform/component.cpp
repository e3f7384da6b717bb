/*
 * Links components to their game object, and behaviours to the current runtime, which holds their
 * timers, coroutines and start queue. Enabling and disabling keep onEnable and onDisable strictly
 * paired through m_enableCalled. On destruction a component takes itself out of the type index and
 * a behaviour out of the runtime, so neither is left with a dangling pointer.
 */
#include "platform/component.hpp"

#include "platform/component_index.hpp"
#include "platform/coroutine.hpp"
#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

namespace engine {

const std::vector<std::unique_ptr<Component>>& detail::componentsOf(const GameObject& go) {
    return go.components();
}

Component::~Component() {
    if (m_index != nullptr) {
        m_index->destroyed(*this);
    }
}

Transform& Component::transform() const {
    // The owner is still null while the component is being constructed, so these forwarding calls
    // work only once it is attached.
    return m_gameObject->transform();
}
const std::string& Component::name() const {
    return m_gameObject->name();
}
const std::string& Component::tag() const {
    return m_gameObject->tag();
}
bool Component::compareTag(std::string_view tag) const {
    return m_gameObject->compareTag(tag);
}
void Component::fields(FieldVisitor& /*visitor*/) {}

Behaviour::~Behaviour() {
    // A behaviour may outlive the runtime, in which case there is nothing to unregister from. The
    // timer and coroutine methods below have no such check and need a current runtime.
    if (Runtime* rt = Runtime::current()) {
        rt->stopCoroutines(*this);
        rt->cancelInvokes(*this, nullptr);
        rt->unregisterBehaviour(*this);
    }
}

void Behaviour::setEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    // The flag is stored even when the object is inactive or being destroyed; only the callbacks
    // are skipped.
    m_enabled = enabled;
    if (!gameObject().activeInHierarchy() || isDestroying()) {
        return;
    }
    if (enabled && !m_enableCalled) {
        // Set before onEnable runs, so a setEnabled(false) made inside it still gets its matching
        // onDisable.
        m_enableCalled = true;
        onEnable();
        Runtime::current()->queueStart(*this);
    } else if (!enabled && m_enableCalled) {
        m_enableCalled = false;
        onDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return m_enabled && gameObject().activeInHierarchy();
}

void Behaviour::invoke(std::function<void()> fn, float delaySeconds, std::string name) {
    // The repeat interval of -1 marks a call that fires once.
    Runtime::current()->addInvoke(*this, std::move(fn), delaySeconds, -1.0f, std::move(name));
}

void Behaviour::invokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds,
                                std::string name) {
    Runtime::current()->addInvoke(*this, std::move(fn), delaySeconds, repeatSeconds, std::move(name));
}

void Behaviour::cancelInvoke() {
    // Null in place of a name covers every pending invoke of this behaviour.
    Runtime::current()->cancelInvokes(*this, nullptr);
}

void Behaviour::cancelInvoke(std::string_view name) {
    // The runtime takes a pointer to a std::string, so the view is copied into a local that lasts
    // through the call.
    const std::string n(name);
    Runtime::current()->cancelInvokes(*this, &n);
}

bool Behaviour::isInvoking() const {
    return Runtime::current()->hasInvokes(*this, nullptr);
}

bool Behaviour::isInvoking(std::string_view name) const {
    const std::string n(name);
    return Runtime::current()->hasInvokes(*this, &n);
}

std::uint64_t Behaviour::startCoroutine(Coroutine coroutine) {
    return Runtime::current()->startCoroutine(*this, std::move(coroutine));
}

void Behaviour::stopCoroutine(std::uint64_t id) {
    Runtime::current()->stopCoroutine(*this, id);
}

void Behaviour::stopAllCoroutines() {
    Runtime::current()->stopCoroutines(*this);
}

} // namespace engine
