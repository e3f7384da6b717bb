/*
 * Looks up menu objects by path, tells their state in words or as a yes or no, and clicks them
 * through simulated mouse input. pointerClick ties the parts together: it reports a cover through
 * clickReaches, takes the target's middle from clickPoint, then feeds a press and a release while
 * stepping the runtime. A cover is only reported, and the click is sent all the same. No state is
 * kept between calls.
 */
#include "frontend/ui_pointer.hpp"

#include "frontend/ui_script.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/quoted_text.hpp"
#include "platform/render/sprite.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

#include <ostream>
#include <sstream>
#include <vector>

namespace kex::ui {

// Splits the path at '/' and follows it down from each root of that name. "A/B/C" takes the first
// child B of A and does not go back to a second B if C is missing there, but it does try another
// root called A. An empty part, as in "/A" or "A//B", finds nothing, while a trailing slash is
// ignored because getline yields no part after it.
engine::GameObject* findPath(engine::Runtime& runtime, const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, '/');) {
        if (part.empty()) {
            return nullptr;
        }
        parts.push_back(part);
    }
    // An empty path yields no parts, and parts[0] below needs at least one.
    if (parts.empty()) {
        return nullptr;
    }
    for (engine::Scene* scene : runtime.scenes().loadedScenes()) {
        for (engine::GameObject* root : scene->rootObjects()) {
            if (root->name() != parts[0]) {
                continue;
            }
            engine::GameObject* at = root;
            for (std::size_t i = 1; i < parts.size() && at != nullptr; ++i) {
                engine::GameObject* next = nullptr;
                for (int c = 0; c < at->childCount(); ++c) {
                    if (at->child(c)->name() == parts[i]) {
                        next = at->child(c);
                        break;
                    }
                }
                // A null here ends the descent, and the search goes on with the next root.
                at = next;
            }
            if (at != nullptr) {
                return at;
            }
        }
    }
    return nullptr;
}

bool interactable(const engine::GameObject& go) {
    const auto* s = go.getComponent<engine::Selectable>();
    return s != nullptr && s->enabled() && s->isInteractable();
}

// Alpha matters as well as the active flag: nested groups of 0.5 and 0.5 leave 0.25, which counts
// as visible, while a single 0 hides everything under it.
bool visible(const engine::GameObject& go) {
    return go.activeInHierarchy() && engine::CanvasGroup::effectOn(go).alpha > 0.0f;
}

// Parts come in a fixed order and only for components the object has, so an active object with
// none of them reads just "shown".
std::string describe(const engine::GameObject& go) {
    std::string d = go.activeInHierarchy() ? "shown" : "hidden";
    if (go.getComponent<engine::Selectable>() != nullptr) {
        d += interactable(go) ? ", interactable" : ", not-interactable";
    }
    if (const auto* t = go.getComponent<engine::Text>()) {
        d += ", text " + engine::quotedText(t->text());
    }
    if (const auto* toggle = go.getComponent<engine::Toggle>()) {
        d += toggle->isOn() ? ", on" : ", off";
    }
    if (const auto* slider = go.getComponent<engine::Slider>()) {
        d += ", value " + std::to_string(slider->value());
    }
    if (const auto* image = go.getComponent<engine::Image>()) {
        if (image->type() == engine::ImageType::Filled) {
            d += ", fill " + std::to_string(image->fillAmount());
        }
        if (image->overrideSprite() && !image->overrideSprite()->name().empty()) {
            d += ", sprite " + image->overrideSprite()->name();
        }
    }
    return d;
}

bool stateHolds(const script::Command& c, const engine::GameObject& go) {
    switch (c.expectation) {
    case script::Expectation::Shown:
        return go.activeInHierarchy();
    case script::Expectation::Hidden:
        return !go.activeInHierarchy();
    case script::Expectation::Visible:
        return visible(go);
    case script::Expectation::Interactable:
        return interactable(go);
    case script::Expectation::NotInteractable:
        // Not simply the opposite of Interactable: an object without a selectable meets neither
        // condition.
        return go.getComponent<engine::Selectable>() != nullptr && !interactable(go);
    case script::Expectation::Text: {
        const auto* t = go.getComponent<engine::Text>();
        return t != nullptr && t->text() == c.text;
    }
    default:
        return false;
    }
}

// Climbs from the topmost hit through its parents, so a hit on a label inside a button counts as
// the button. landsOn is written only when the result is false.
bool clickReaches(engine::GameObject& go, std::string& landsOn) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) {
        return true;
    }
    engine::GameObject* top = events->raycastTop(clickPoint(go));
    for (const engine::GameObject* g = top; g != nullptr;
         g = g->transform().parent() != nullptr ? &g->transform().parent()->gameObject() : nullptr) {
        if (g == &go) {
            return true;
        }
    }
    landsOn = top != nullptr ? top->name() : std::string("nothing");
    return false;
}

engine::Vector2 clickPoint(engine::GameObject& go) {
    // A rectangle at x 100, y 50, 200 wide and 40 high gives (200, 70).
    const engine::Rect r = engine::RectTransform::of(go).screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void reportCover(engine::GameObject& go, std::ostream& out) {
    if (std::string landsOn; !clickReaches(go, landsOn)) {
        out << "  the pointer lands on " << landsOn << ", which covers it\n";
    }
}

void pointerClick(engine::Runtime& runtime, engine::GameObject& go, std::ostream& out, float frameSeconds) {
    reportCover(go, out);
    // Taken once, so press and release share a point even if the first frame moves the object. go
    // is not touched after this, and the click may hide or remove it.
    const engine::Vector2 at = clickPoint(go);
    auto& input = runtime.system<engine::InputSystem>();
    input.setMouse(at, 1u);
    // The press needs a frame of its own; setting the release straight away would overwrite it
    // before the runtime had seen it.
    runtime.step(frameSeconds);
    input.setMouse(at, 0u);
    runtime.step(frameSeconds);
}

} // namespace kex::ui
