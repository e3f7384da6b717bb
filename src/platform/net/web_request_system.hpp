#pragma once

#include "platform/net/web_request.hpp"
#include "platform/runtime.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
class DownloadWorker;
struct DownloadOutcome;
} // namespace detail

/// Runs the runtime's downloads: one worker thread (started with the first request) does every
/// transfer; finished results are handed to their requests at the start of the next frame, on the
/// main thread. Destroying it (with the runtime) stops the worker and fails what is still in
/// flight, without callbacks.
class WebRequestSystem final : public RuntimeSystem {
  public:
    WebRequestSystem();
    ~WebRequestSystem() override;

    void frameBegin() override;

    /// Options used by WebRequest::get without options.
    [[nodiscard]] const WebRequestOptions& defaultOptions() const { return m_defaults; }
    void setDefaultOptions(const WebRequestOptions& options) { m_defaults = options; }

    [[nodiscard]] std::size_t inFlight() const { return m_inFlight.size(); }

  private:
    friend class WebRequest;
    void send(const std::shared_ptr<WebRequest>& request);
    void abort(WebRequest& request);

    struct Entry {
        std::shared_ptr<WebRequest> request;
        std::uint64_t sentFrame{0};
    };
    std::unique_ptr<detail::DownloadWorker> m_worker;
    std::vector<Entry> m_inFlight;
    /// Results made on the main thread (refused addresses) or held for the next frame.
    std::vector<detail::DownloadOutcome> m_pending;
    WebRequestOptions m_defaults;
    std::uint64_t m_nextId{0};
};

} // namespace engine
