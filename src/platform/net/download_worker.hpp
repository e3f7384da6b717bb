#pragma once

#include "platform/net/web_request.hpp"
#include "platform/render/texture.hpp"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::detail {

/// A transfer handed to the worker.
struct DownloadJob {
    std::uint64_t id{0};
    std::string url;
    WebRequestKind kind{WebRequestKind::Text};
    WebRequestOptions options;
    std::string userAgent;
};

/// What the worker made of a transfer.
struct DownloadOutcome {
    std::uint64_t id{0};
    WebRequestResult result{WebRequestResult::ConnectionError};
    std::string error;
    long responseCode{0};
    std::string body;
    DecodedImage image; ///< texture requests that succeeded
};

/// The schemes a transfer starting at url may be redirected to: from https only https (a redirect may
/// never drop the encryption), from http both.
[[nodiscard]] const char* redirectProtocolsFor(std::string_view url);

/// The download thread. It alone touches libcurl; the main thread talks to it only through the
/// mutex-guarded queues below. The destructor stops and joins it (within a poll interval).
class DownloadWorker {
  public:
    DownloadWorker();
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    /// False when the thread could not be started (every job then fails at once).
    [[nodiscard]] bool running() const { return m_thread.joinable(); }
    void submit(DownloadJob job);
    void cancel(std::uint64_t id);
    [[nodiscard]] std::vector<DownloadOutcome> takeFinished();

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<DownloadJob> m_jobs;
    std::vector<std::uint64_t> m_cancels;
    std::vector<DownloadOutcome> m_finished;
    bool m_stopping{false};
    std::thread m_thread;
};

} // namespace engine::detail
