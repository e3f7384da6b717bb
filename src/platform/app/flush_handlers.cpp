/*
 * Keeps an ordered list of callbacks and runs them on a pause, on quit or on request. The
 * Application functions forward to the FlushHandlers system of the current runtime, so
 * registrations belong to that runtime.
 */
#include "platform/app/flush_handlers.hpp"

#include "platform/log.hpp"

#include <algorithm>
#include <exception>

namespace engine {

FlushHandlers::Id FlushHandlers::add(std::function<void()> handler) {
    if (!handler) {
        return 0;
    }
    // Ids start at 1 and count up, leaving 0 to mean "not added". Adding the same callback twice
    // gives two ids and two runs.
    m_handlers.emplace_back(++m_next, std::move(handler));
    return m_next;
}

void FlushHandlers::remove(Id id) {
    // Keeps the order of the rest; an unknown id or 0 removes nothing.
    m_handlers.erase(
        std::remove_if(m_handlers.begin(), m_handlers.end(), [id](const auto& h) { return h.first == id; }),
        m_handlers.end());
}

void FlushHandlers::flush() {
    // A handler may add or remove handlers; run a snapshot.
    const auto handlers = m_handlers;
    // A handler added during this loop waits for the next flush, and one removed during it still
    // runs this time.
    for (const auto& [id, fn] : handlers) {
        // Caught per handler, so one that throws does not stop those after it.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("Flush handler failed: ") + e.what());
        } catch (...) {
            Log::error("Flush handler failed");
        }
    }
}

void FlushHandlers::afterApplicationPause(bool paused) {
    if (paused) {
        flush();
    }
}

void FlushHandlers::applicationQuit() {
    flush();
}

namespace Application {

FlushHandlers::Id addFlushHandler(std::function<void()> handler) {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        Log::warning("Application.addFlushHandler: no game runtime is running; the handler is not kept");
        return 0;
    }
    return rt->system<FlushHandlers>().add(std::move(handler));
}

void removeFlushHandler(FlushHandlers::Id id) {
    if (Runtime* rt = Runtime::current()) {
        if (FlushHandlers* f = rt->findSystem<FlushHandlers>()) {
            f->remove(id);
        }
    }
}

void flush() {
    if (Runtime* rt = Runtime::current()) {
        if (FlushHandlers* f = rt->findSystem<FlushHandlers>()) {
            f->flush();
        }
    }
}

} // namespace Application
} // namespace engine
