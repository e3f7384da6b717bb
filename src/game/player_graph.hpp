#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
struct AnimatorController;
}

namespace kex {

/// Resource name of the player character's animation graph.
inline constexpr std::string_view kPlayerGraph = "PlayerCharacter";

/// The committed graph file, content/characters/player.animator.json.
[[nodiscard]] std::string playerGraphPath();
/// The player's graph (on foot, and in and out of cars, helicopters and bikes), read from its file on
/// first use and kept in Resources; nullptr, with one error line, when the file cannot be read.
[[nodiscard]] std::shared_ptr<const engine::AnimatorController> playerGraph();

} // namespace kex
