#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kex {

/// A list of callbacks raised together, in subscription order. add() returns an id for remove().
/// Raising works on a snapshot, so subscribers may add or remove (themselves included) while it runs; one
/// removed during a raise is not called afterwards, so a subscriber that goes away is never reached.
template <class... Args> class Multicast {
  public:
    using Callback = std::function<void(Args...)>;

    /// Subscribes fn; returns its id (never 0). An empty fn is ignored and gets 0.
    int add(Callback fn) {
        if (!fn) {
            return 0;
        }
        const int id = ++m_lastId;
        m_subscribers.push_back({id, std::make_shared<Callback>(std::move(fn))});
        return id;
    }
    /// Unsubscribes id; false when it was not subscribed.
    bool remove(int id) {
        const auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                                     [id](const Entry& e) { return e.id == id; });
        if (it == m_subscribers.end()) {
            return false;
        }
        m_subscribers.erase(it);
        return true;
    }
    void clear() { m_subscribers.clear(); }
    [[nodiscard]] bool empty() const { return m_subscribers.empty(); }
    [[nodiscard]] std::size_t size() const { return m_subscribers.size(); }
    [[nodiscard]] bool contains(int id) const {
        return std::any_of(m_subscribers.begin(), m_subscribers.end(),
                           [id](const Entry& e) { return e.id == id; });
    }

    /// Calls every subscriber; with none it does nothing.
    void invoke(Args... args) const {
        const std::vector<Entry> snapshot = m_subscribers;
        for (const Entry& e : snapshot) {
            if (contains(e.id)) {
                (*e.fn)(args...);
            }
        }
    }

  private:
    struct Entry {
        int id;
        std::shared_ptr<Callback> fn;
    };
    std::vector<Entry> m_subscribers;
    int m_lastId{0};
};

} // namespace kex
