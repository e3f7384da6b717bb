#pragma once

#include <string>

namespace engine {

/// A value read from JSON, or why it could not be read.
template <class T> struct JsonResult {
    T value{};
    std::string error; ///< empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

} // namespace engine
