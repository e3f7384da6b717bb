#pragma once

#include "platform/log.hpp"
#include "platform/random.hpp"

#include <span>
#include <string>
#include <string_view>

namespace engine::Random {

/// A uniformly chosen element of list from the shared random source, or null when the list is empty;
/// an empty list logs one warning naming what, and draws nothing from the source.
template <class T> [[nodiscard]] T* element(std::span<T> list, std::string_view what) {
    if (list.empty()) {
        Log::warning("No " + std::string(what) + " to choose from: the list is empty");
        return nullptr;
    }
    return &list[static_cast<std::size_t>(range(0, static_cast<int>(list.size())))];
}

} // namespace engine::Random
