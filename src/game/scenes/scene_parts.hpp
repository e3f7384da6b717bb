#pragma once

#include "platform/fwd.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
struct Prefab;
}

namespace kex {
class AdsManager;
}

namespace kex::scenes {

/// A new object named name under parent, active or not.
engine::GameObject& child(engine::GameObject& parent, const std::string& name, bool active = true);

/// A text label under parent showing text.
engine::Text& label(engine::GameObject& parent, const std::string& name, const std::string& text);

/// A button with its image under parent, with no listener.
engine::Button& button(engine::GameObject& parent, const std::string& name);

/// A button bound in the scene to an operation of target (skipped once target is gone).
engine::Button& button(engine::GameObject& parent, const std::string& name, engine::Object& target,
                       std::function<void()> onClick, const std::string& call);

/// The scene's main camera.
void addCamera();

/// The game configuration with its loot keys and the ads manager (test mode, on the simulated network,
/// with its dialog and loading templates): they survive every scene change, and a later copy removes
/// itself. Returns the scene's manager for the scene's own settings.
AdsManager& addPersistentObjects();

/// The overlay the ads manager's scene loads put up: a full-screen panel with the progress bar and its
/// percentage (ui data, nothing drawn here).
[[nodiscard]] std::shared_ptr<engine::Prefab> makeLoadingOverlayTemplate();

} // namespace kex::scenes
