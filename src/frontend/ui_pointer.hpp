#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <iosfwd>
#include <string>

namespace kex::script {
struct Command;
}

/// Finding menu objects by path and clicking them the way a player does: through the input feed and
/// the event system's hit test. Shared by `kexcity ui` and the headless main job.
namespace kex::ui {

/// The object at a path from its scene root ("MenuCanvas/LevelScreen/ContinueButton"), hidden ones
/// included, in the loaded scenes; nullptr when nothing is there.
[[nodiscard]] engine::GameObject* findPath(engine::Runtime& runtime, const std::string& path);

/// True when go has an enabled, interactable selectable.
[[nodiscard]] bool interactable(const engine::GameObject& go);

/// True when go is shown and its canvas groups leave it drawn (their alphas multiply to more than 0).
[[nodiscard]] bool visible(const engine::GameObject& go);

/// One line of state: shown or hidden, interactable, text, toggle, slider, fill and sprite.
[[nodiscard]] std::string describe(const engine::GameObject& go);

/// Whether go is in the state c expects of an object: shown, hidden, interactable, not-interactable or
/// showing a text. False for conditions that are not about one object.
[[nodiscard]] bool stateHolds(const script::Command& c, const engine::GameObject& go);

/// Whether the pointer at the middle of go lands on go or inside it (true when no event system runs);
/// when not, landsOn names what it lands on ("nothing" for empty space).
[[nodiscard]] bool clickReaches(engine::GameObject& go, std::string& landsOn);

/// Where a click on go lands: the middle of its screen rectangle.
[[nodiscard]] engine::Vector2 clickPoint(engine::GameObject& go);

/// Says on out when the pointer at the middle of go hits something else that covers it.
void reportCover(engine::GameObject& go, std::ostream& out);

/// A left click at the middle of go: pressed for one frame, released for the next.
void pointerClick(engine::Runtime& runtime, engine::GameObject& go, std::ostream& out, float frameSeconds);

} // namespace kex::ui
