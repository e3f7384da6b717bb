#pragma once

#include "platform/object.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// Identifies a listener added by code, for removeListener (0 is never used).
using ListenerId = std::uint64_t;

/// An interface event (a click, a value change) with two kinds of listeners: persistent ones, bound
/// in the scene's data, and runtime ones added by code. removeAllListeners drops only the runtime
/// ones, so a screen that rebinds a button at run time keeps the scene's own wiring.
///
/// invoke calls the persistent listeners, then the runtime ones, each in the order added. A listener
/// removed while the event runs is not called afterwards; one added while it runs is first called by
/// the next invoke. A persistent listener bound to a target object is skipped once that object is
/// destroyed.
template <class... Args> class Event {
  public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    /// A listener from the scene's data; label names the call for inspectors ("Shopping.SelectPlayer").
    void addPersistentListener(Callback fn, std::string label = {}) {
        add(m_persistent, std::move(fn), std::move(label), nullptr);
    }
    /// A persistent listener calling into target; skipped once target is destroyed.
    void addPersistentListener(Object& target, Callback fn, std::string label = {}) {
        add(m_persistent, std::move(fn), std::move(label), &target);
    }
    /// A listener added by code; the id removes it again.
    ListenerId addListener(Callback fn) { return add(m_runtime, std::move(fn), {}, nullptr); }
    /// Removes a listener added by code; false when no such listener is attached.
    bool removeListener(ListenerId id) {
        for (auto& e : m_runtime) {
            if (e->id == id && !e->removed) {
                e->removed = true;
                compactLater();
                return true;
            }
        }
        return false;
    }
    /// Removes every listener added by code; the persistent ones stay.
    void removeAllListeners() {
        for (auto& e : m_runtime) {
            e->removed = true;
        }
        compactLater();
    }
    /// Removes the scene's bindings too (used when a scene's data is reloaded onto the object).
    void removeAllPersistentListeners() {
        for (auto& e : m_persistent) {
            e->removed = true;
        }
        compactLater();
    }

    [[nodiscard]] int persistentListenerCount() const { return count(m_persistent); }
    /// Runtime listeners attached.
    [[nodiscard]] int listenerCount() const { return count(m_runtime); }
    /// Label of the i-th persistent listener (empty when out of range).
    [[nodiscard]] std::string persistentListenerLabel(int index) const {
        int i = 0;
        for (const auto& e : m_persistent) {
            if (!e->removed && i++ == index) {
                return e->label;
            }
        }
        return {};
    }

    void invoke(Args... args) {
        ++m_depth;
        run(m_persistent, args...);
        run(m_runtime, args...);
        if (--m_depth == 0 && m_dirty) {
            compact();
        }
    }

  private:
    struct Entry {
        ListenerId id{0};
        Callback fn;
        std::string label;
        Ref<Object> target;
        bool bound{false};
        bool removed{false};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    ListenerId add(List& list, Callback fn, std::string label, Object* target) {
        auto e = std::make_shared<Entry>();
        e->id = ++m_lastId;
        e->fn = std::move(fn);
        e->label = std::move(label);
        e->bound = target != nullptr;
        e->target = Ref<Object>(target);
        list.push_back(std::move(e));
        return m_lastId;
    }

    void run(List& list, Args&... args) {
        // Only the listeners present when the call began; the list may grow meanwhile, and the
        // local copy keeps an entry alive while its own callback removes it.
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n && i < list.size(); ++i) {
            std::shared_ptr<Entry> e = list[i];
            if (e->removed || !e->fn || (e->bound && !e->target)) {
                continue;
            }
            e->fn(args...);
        }
    }

    static int count(const List& list) {
        int n = 0;
        for (const auto& e : list) {
            n += e->removed ? 0 : 1;
        }
        return n;
    }

    void compactLater() {
        m_dirty = true;
        if (m_depth == 0) {
            compact();
        }
    }

    void compact() {
        const auto gone = [](const std::shared_ptr<Entry>& e) { return e->removed; };
        std::erase_if(m_persistent, gone);
        std::erase_if(m_runtime, gone);
        m_dirty = false;
    }

    List m_persistent;
    List m_runtime;
    ListenerId m_lastId{0};
    int m_depth{0};
    bool m_dirty{false};
};

} // namespace engine
