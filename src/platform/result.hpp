#pragma once

#include "platform/assert.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

/// Why an operation on outside data (a file, a text, a download) failed: one line a player or a content
/// author can read.
struct Error {
    std::string text;
};

/// The failure side of any Result: `return engine::fail("no such file: " + path);`. An empty text is a
/// programmer error; it becomes "unspecified error" so a failure never reads as success.
[[nodiscard]] inline Error fail(std::string text) {
    if (!KEX_ASSERT(!text.empty(), "a failure needs a reason")) {
        text = "unspecified error";
    }
    return Error{std::move(text)};
}

/// A value, or the error text saying why there is none. Operations that can fail on outside data return
/// one; programmer errors use KEX_ASSERT instead.
///
///     Result<Config> readConfig(std::string_view text) {
///         if (text.empty()) return fail("empty file");
///         return Config{...};
///     }
///     auto config = readConfig(text);
///     if (!config) { Log::warning(config.error()); return; }
///     use(config.value());
///
/// Reading value() of a failure is a programmer error: it asserts, and since there is no value to hand
/// back it aborts in every build.
template <class T> class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T>, "Result holds values, not references");
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "Result<Error> reads as its own failure");

  public:
    /// Success.
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    /// Failure (build it with fail()).
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() & { return checked(); }
    [[nodiscard]] const T& value() const& { return const_cast<Result*>(this)->checked(); }
    [[nodiscard]] T&& value() && { return std::move(checked()); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &const_cast<Result*>(this)->checked(); }
    T& operator*() & { return checked(); }
    const T& operator*() const& { return const_cast<Result*>(this)->checked(); }

    /// The value, or fallback on failure.
    [[nodiscard]] T valueOr(T fallback) const& { return ok() ? std::get<0>(m_state) : std::move(fallback); }
    [[nodiscard]] T valueOr(T fallback) && {
        return ok() ? std::move(std::get<0>(m_state)) : std::move(fallback);
    }

    /// Why it failed; empty on success.
    [[nodiscard]] const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(m_state).text;
    }

  private:
    T& checked() {
        if (!KEX_ASSERT(ok(), "value() of a failed Result")) {
            std::abort();
        }
        return std::get<0>(m_state);
    }

    std::variant<T, Error> m_state;
};

/// Success or the error text, for operations with nothing to hand back (a save, a load into an object).
/// A default-built Result<void> is a success.
template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    /// Why it failed; empty on success.
    [[nodiscard]] const std::string& error() const {
        static const std::string none;
        return m_error ? m_error->text : none;
    }

  private:
    std::optional<Error> m_error;
};

} // namespace engine
