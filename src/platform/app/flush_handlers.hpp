#pragma once

#include "platform/runtime.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// Runs what must reach storage before the process may die: when the application is paused (after
/// every behaviour has seen the pause) and when it quits (after every behaviour has seen the quit).
class FlushHandlers final : public RuntimeSystem {
  public:
    using Id = std::uint64_t;

    Id add(std::function<void()> handler);
    void remove(Id id);
    /// Runs every handler now, in the order they were added.
    void flush();
    [[nodiscard]] std::size_t count() const { return m_handlers.size(); }

    void afterApplicationPause(bool paused) override;
    void applicationQuit() override;

  private:
    std::vector<std::pair<Id, std::function<void()>>> m_handlers;
    Id m_next{0};
};

namespace Application {
/// Registers a flush with the running game (see FlushHandlers); returns an id for
/// removeFlushHandler, or 0 (with a warning) when no runtime runs.
FlushHandlers::Id addFlushHandler(std::function<void()> handler);
void removeFlushHandler(FlushHandlers::Id id);
/// Runs the running game's flush handlers now.
void flush();
} // namespace Application

} // namespace engine
