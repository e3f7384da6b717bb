/*
 * Adds the interface component types to the one shared component registry, RectTransform through a
 * factory of its own and the others by type alone.
 */
#include "platform/ui/ui_components.hpp"

#include "platform/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_mask_2d.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/toggle_group.hpp"

namespace engine {

// A further interface component that should be registered with these needs its header included
// above and a line in this function.
void registerUiComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    // An element has one rect transform: the loader asking for it again gets the existing one.
    registry.add(RectTransform::kTypeName,
                 [](GameObject& go) -> Component* { return &RectTransform::of(go); });
    // These need no special factory, as they have no rule here about handing back an existing
    // instance.
    registry.add<Canvas>();
    registry.add<CanvasGroup>();
    registry.add<Text>();
    registry.add<Image>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<Slider>();
    registry.add<ScrollRect>();
    registry.add<RectMask2D>();
    registry.add<EventTrigger>();
}

} // namespace engine
