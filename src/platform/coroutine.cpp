/*
 * Links step sequences to the task that runs them. Awaiting a nested Coroutine hands it the
 * parent's task and jumps straight into it, and its end jumps back, while awaiting a wait parks
 * the innermost frame and its condition on that shared task.
 */
#include "platform/coroutine.hpp"

#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <exception>
#include <string>

namespace engine {

std::coroutine_handle<>
Coroutine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested sequence resumes its awaiting parent directly, unless the task failed: then the
    // parents stay suspended.
    if (p.continuation && p.task != nullptr && !p.task->failed) {
        return p.continuation;
    }
    // Without a continuation this is the outermost sequence, so its end is the end of the whole
    // task.
    if (p.task != nullptr && !p.continuation) {
        p.task->finished = true;
    }
    return std::noop_coroutine();
}

void Coroutine::promise_type::unhandled_exception() {
    // A failing sequence stops quietly apart from the log line; the frame goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Coroutine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("Coroutine stopped by an exception");
    }
    // Nested frames share the task, so a throw at any depth ends it all.
    if (task != nullptr) {
        task->failed = true;
        task->finished = true;
    }
}

std::coroutine_handle<> Coroutine::await_suspend(Handle parent) noexcept {
    m_handle.promise().task = parent.promise().task;
    m_handle.promise().continuation = parent;
    return m_handle;
}

void WaitAwaiter::await_suspend(Coroutine::Handle h) {
    detail::CoroutineTask* task = h.promise().task;
    if (task == nullptr) {
        return;
    }
    task->leaf = h;
    task->wait = std::move(wait);
    Runtime* rt = Runtime::current();
    if (rt != nullptr) {
        task->wait.frame = rt->time().frameCount;
        if (task->wait.kind == detail::WaitKind::Seconds) {
            // Until now until held a duration; the clock makes it a deadline: seconds(2) awaited
            // at time 10 gives 12.
            task->wait.until += rt->time().time;
        } else if (task->wait.kind == detail::WaitKind::RealSeconds) {
            task->wait.until += rt->time().realtimeSinceStartup;
        }
    }
}

WaitAwaiter seconds(float n) {
    return WaitAwaiter{{detail::WaitKind::Seconds, n, 0, {}}};
}
WaitAwaiter realSeconds(float n) {
    return WaitAwaiter{{detail::WaitKind::RealSeconds, n, 0, {}}};
}
WaitAwaiter nextFrame() {
    return WaitAwaiter{{detail::WaitKind::NextFrame, 0, 0, {}}};
}
WaitAwaiter endOfFrame() {
    return WaitAwaiter{{detail::WaitKind::EndOfFrame, 0, 0, {}}};
}
WaitAwaiter until(std::function<bool()> pred) {
    return WaitAwaiter{{detail::WaitKind::Until, 0, 0, std::move(pred)}};
}

} // namespace engine
