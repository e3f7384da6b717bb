#pragma once

#include "platform/fwd.hpp"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

/// Small pieces the menu screens share: showing optional objects, labels, the two cash counters and
/// index checks on values that come from the profile or a button.
namespace kex::ui {

/// Shows or hides go; nothing when it is missing.
void show(engine::GameObject* go, bool visible);
/// Shows or hides the object of a component; nothing when it is missing.
void show(engine::Component* component, bool visible);
/// Sets a label's text; nothing when it is missing.
void setText(engine::Text* label, std::string text);

/// Game cash (the prefixed "cash" key).
[[nodiscard]] int gameCash();
/// Writes game cash + amount, held to the 32-bit range and never below 0.
void addGameCash(int amount);
/// Store cash as read directly ("TotalCash", 0 when absent).
[[nodiscard]] int storeCash();
/// Writes store cash + amount directly (no change event), held to the 32-bit range and never below 0.
void addStoreCashDirect(int amount);

/// -value without overflow (the lowest int becomes the highest).
[[nodiscard]] constexpr int negated(int value) {
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

/// True when index names an entry of a list of size count; otherwise logs one error line naming the
/// field and the index.
[[nodiscard]] bool checkIndex(std::string_view field, int index, std::size_t count);

/// Percent-encodes a query value (everything but unreserved characters).
[[nodiscard]] std::string percentEncode(std::string_view value);

} // namespace kex::ui
