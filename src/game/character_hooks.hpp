#pragma once

namespace kex {
/// Connects the character package to the gameplay controller: the player's death fails the mission, an
/// enemy's death counts the mission down and drops cash, action zones show the action button (idempotent).
void installCharacterHooks();
} // namespace kex
