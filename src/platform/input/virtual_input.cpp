/*
 * Forwards free-function calls on named axes and buttons to the input system of the current
 * runtime. No state is kept here: the system is looked up again on each call, so a change of
 * runtime takes effect at the next one. Without a runtime, queries and registrations return false,
 * an axis reads 0, and the remaining calls do nothing.
 */
#include "platform/input/virtual_input.hpp"

#include "platform/input/input_system.hpp"
#include "platform/runtime.hpp"

namespace engine::VirtualInput {
namespace {
// Null when no runtime is current, so callers test the pointer before using it.
InputSystem* system() {
    Runtime* rt = Runtime::current();
    return rt != nullptr ? &rt->system<InputSystem>() : nullptr;
}
} // namespace

bool axisExists(std::string_view name) {
    const InputSystem* s = system();
    return s != nullptr && s->virtualAxisExists(name);
}

// A false result can mean that no runtime is current as well as that the system refused the name.
bool registerAxis(const std::string& name) {
    InputSystem* s = system();
    return s != nullptr && s->registerVirtualAxis(name);
}

void removeAxis(std::string_view name) {
    if (InputSystem* s = system()) {
        s->unregisterVirtualAxis(name);
    }
}

bool setAxis(std::string_view name, float value) {
    InputSystem* s = system();
    return s != nullptr && s->setVirtualAxis(name, value);
}

// The 0 returned without a runtime looks the same as an axis at rest; axisExists tells them apart.
float axis(std::string_view name) {
    const InputSystem* s = system();
    return s != nullptr ? s->virtualAxis(name) : 0.0f;
}

bool buttonExists(std::string_view name) {
    const InputSystem* s = system();
    return s != nullptr && s->virtualButtonExists(name);
}

bool registerButton(const std::string& name) {
    InputSystem* s = system();
    return s != nullptr && s->registerVirtualButton(name);
}

void removeButton(std::string_view name) {
    if (InputSystem* s = system()) {
        s->unregisterVirtualButton(name);
    }
}

void pressButton(const std::string& name) {
    if (InputSystem* s = system()) {
        s->pressVirtualButton(name);
    }
}

void releaseButton(const std::string& name) {
    if (InputSystem* s = system()) {
        s->releaseVirtualButton(name);
    }
}

bool button(std::string_view name) {
    const InputSystem* s = system();
    return s != nullptr && s->virtualButton(name);
}

bool buttonDown(std::string_view name) {
    const InputSystem* s = system();
    return s != nullptr && s->virtualButtonDown(name);
}

bool buttonUp(std::string_view name) {
    const InputSystem* s = system();
    return s != nullptr && s->virtualButtonUp(name);
}

} // namespace engine::VirtualInput
