#pragma once

/// KEX_ASSERT(cond, message): checks a programmer error (never bad outside data, which gets a Result).
///
/// In debug and sanitized builds a false condition logs an error and aborts, so the fault is found where
/// it happens. In release builds it logs the error once per call site and evaluates to false, and the
/// caller takes the fallback its documentation names:
///
///     if (!KEX_ASSERT(index < count, "phase index out of range")) {
///         return; // documented: an unknown phase runs nothing
///     }
///
/// The condition is evaluated exactly once; the message only when the condition is false. The whole
/// macro evaluates to the condition, so it also stands alone as a statement.
///
/// KEX_ASSERT_ABORTS chooses the behaviour; define it to 0 or 1 before the first include to override
/// the build's choice (a test of the release path does this).
#ifndef KEX_ASSERT_ABORTS
#if !defined(NDEBUG)
#define KEX_ASSERT_ABORTS 1
#elif defined(__SANITIZE_ADDRESS__)
#define KEX_ASSERT_ABORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEX_ASSERT_ABORTS 1
#else
#define KEX_ASSERT_ABORTS 0
#endif
#else
#define KEX_ASSERT_ABORTS 0
#endif
#endif

#include <string_view>

namespace engine::detail {

/// Logs "Assertion failed: <message> (<condition>) at <file>:<line>" (once per site unless it aborts),
/// then aborts when asked. Returns false so the macro reads as the failed condition.
bool assertFailed(const char* condition, std::string_view message, const char* file, int line, bool abort);

} // namespace engine::detail

#define KEX_ASSERT(cond, message)                                                                            \
    (static_cast<bool>(cond) ||                                                                              \
     ::engine::detail::assertFailed(#cond, (message), __FILE__, __LINE__, KEX_ASSERT_ABORTS != 0))
