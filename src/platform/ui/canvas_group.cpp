/*
 * Folds the groups on an object and its ancestors into one Effect, climbing the parents on each
 * call with nothing cached.
 */
#include "platform/ui/canvas_group.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"

#include <cmath>

namespace engine {

void CanvasGroup::setAlpha(float alpha) {
    // NaN or infinity keeps the previous alpha.
    m_alpha = std::isfinite(alpha) ? Mathf::clamp01(alpha) : m_alpha;
}

CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& go) {
    Effect e;
    for (const GameObject* g = &go; g != nullptr; g = g->parentObject()) {
        bool stop = false;
        for (const CanvasGroup* group : g->getComponents<CanvasGroup>()) {
            if (!group->enabled()) {
                continue;
            }
            // Alpha 0.5 below another 0.5 gives 0.25.
            e.alpha *= group->m_alpha;
            e.interactable = e.interactable && group->m_interactable;
            e.blocksRaycasts = e.blocksRaycasts && group->m_blocksRaycasts;
            // Ends the climb only after the other groups on this object have counted; a disabled
            // group was skipped above and cannot end it.
            stop = stop || group->m_ignoreParentGroups;
        }
        if (stop) {
            break;
        }
    }
    return e;
}

void CanvasGroup::fields(FieldVisitor& visitor) {
    float alpha = m_alpha;
    visitor.field("alpha", alpha);
    setAlpha(alpha);
    visitor.field("interactable", m_interactable);
    visitor.field("blocksRaycasts", m_blocksRaycasts);
    visitor.field("ignoreParentGroups", m_ignoreParentGroups);
}

} // namespace engine
