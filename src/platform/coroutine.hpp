#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

namespace detail {

/// What a running step sequence waits for.
enum class WaitKind : unsigned char { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct CoroutineTask;

struct Wait {
    WaitKind kind{WaitKind::None};
    double until{0};        ///< game or real time to resume at
    std::uint64_t frame{0}; ///< frame in which the wait began
    std::function<bool()> predicate;
};

} // namespace detail

/// A step sequence: a C++20 coroutine started with Behaviour::startCoroutine.
/// Inside, `co_await seconds(2)`, `co_await nextFrame()`, `co_await endOfFrame()`,
/// `co_await realSeconds(1)`, `co_await until(pred)`, or `co_await` another Coroutine.
/// At time scale 0 every wait except realSeconds is held, until and WebRequest::done() included.
class Coroutine {
  public:
    struct promise_type {
        detail::CoroutineTask* task{nullptr};
        std::coroutine_handle<> continuation;

        Coroutine get_return_object() {
            return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { reset(); }

    [[nodiscard]] Handle handle() const { return m_handle; }
    Handle release() { return std::exchange(m_handle, {}); }
    [[nodiscard]] bool valid() const { return static_cast<bool>(m_handle); }

    // Awaiting another sequence runs it to completion as part of this one.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    void reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

/// Awaitable that records a wait on the running sequence.
struct WaitAwaiter {
    detail::Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};

/// Waits n seconds of game time (held while the time scale is 0).
[[nodiscard]] WaitAwaiter seconds(float n);
/// Waits n seconds of real (unscaled host) time; goes on while paused.
[[nodiscard]] WaitAwaiter realSeconds(float n);
/// Resumes in the next frame's update phase (held while the time scale is 0).
[[nodiscard]] WaitAwaiter nextFrame();
/// Resumes at the end of this frame (held while the time scale is 0).
[[nodiscard]] WaitAwaiter endOfFrame();
/// Resumes in the first update phase in which pred() is true. Held while the time scale is 0 like every
/// wait but realSeconds: pred is not even asked while paused. A screen shown while the game is paused
/// reacts through callbacks (button listeners, WebRequest::onComplete), not through a waiting sequence.
[[nodiscard]] WaitAwaiter until(std::function<bool()> pred);

} // namespace engine
