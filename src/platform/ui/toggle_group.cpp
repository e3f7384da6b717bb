/*
 * Keeps a list of toggles and switches the others off when one goes on. Toggles enter and leave
 * through add and remove, and report going on through notifyToggleOn. The group answers by calling
 * Toggle::set on the other members, which in turn asks anyTogglesOn and allowSwitchOff whether
 * going off is permitted.
 */
#include "platform/ui/toggle_group.hpp"

#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/ui/toggle.hpp"

#include <algorithm>

namespace engine {

void ToggleGroup::registerToggle(Toggle& toggle) {
    if (toggle.group() != this) {
        if (ToggleGroup* old = toggle.group()) {
            old->remove(toggle);
        }
        // The group is written directly, not through setGroup, so no notifyToggleOn runs here.
        // Leaving the old group first keeps the toggle out of two lists.
        toggle.m_group = Ref<ToggleGroup>(this);
    }
    add(toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    remove(toggle);
}

void ToggleGroup::add(Toggle& toggle) {
    const bool present = std::any_of(m_toggles.begin(), m_toggles.end(),
                                     [&](const Ref<Toggle>& t) { return t.get() == &toggle; });
    if (!present) {
        m_toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::remove(const Toggle& toggle) {
    // References whose toggle is gone are dropped in the same pass.
    std::erase_if(m_toggles, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::notifyToggleOn(Toggle& toggle, bool notify) {
    const bool member = std::any_of(m_toggles.begin(), m_toggles.end(),
                                    [&](const Ref<Toggle>& t) { return t.get() == &toggle; });
    if (!member) {
        Log::error("Toggle " + toggle.name() + " is not part of ToggleGroup " + name());
        return;
    }
    // A copy: listeners may join or leave the group while hearing about it.
    const std::vector<Ref<Toggle>> members = m_toggles;
    for (const Ref<Toggle>& r : members) {
        Toggle* other = r.get();
        if (other == nullptr || other == &toggle) {
            continue;
        }
        // The toggle that went on must already read as on here. Otherwise the last other member to
        // go off would find none on and, in a group without allowSwitchOff, turn itself back on.
        other->set(false, notify);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : m_toggles) {
        if (t && t->isOn()) {
            out.push_back(t.get());
        }
    }
    return out;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : m_toggles) {
        if (t) {
            out.push_back(t.get());
        }
    }
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool allowed = m_allowSwitchOff;
    // Without this, Toggle::set would turn the last member back on; the group's own setting
    // returns after the loop.
    m_allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        t->set(false, notify);
    }
    m_allowSwitchOff = allowed;
}

void ToggleGroup::ensureValidState() {
    const std::vector<Toggle*> members = toggles();
    if (!m_allowSwitchOff && !anyTogglesOn() && !members.empty()) {
        members.front()->setIsOn(true);
    }
    const std::vector<Toggle*> on = activeToggles();
    // Starts at 1 to spare the first: with B, C and D on, C and D go off and B stays.
    for (std::size_t i = 1; i < on.size(); ++i) {
        on[i]->setIsOn(false);
    }
}

void ToggleGroup::start() {
    ensureValidState();
}

void ToggleGroup::fields(FieldVisitor& visitor) {
    // Members are not visited; toggles add themselves when they are enabled.
    visitor.field("allowSwitchOff", m_allowSwitchOff);
}

} // namespace engine
