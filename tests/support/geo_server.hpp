/*
 * Serves canned geo-IP replies over loopback HTTP from a thread of its own, looked up by the name
 * in the path. The port is chosen in start(), so url() is useful only after it. The handler reads
 * the reply table without a lock, so set replies while no request is running.
 */
#pragma once

#include "support/silent_server.hpp"

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kex::test {

/// A loopback geo-IP service: each path answers with its status and body.
class GeoServer {
  public:
    GeoServer() {
        // The capture is the key: "/home/json/" looks up "home", and a name without a reply gets
        // 404.
        m_server.Get(R"(/(\w+)/json/)", [this](const httplib::Request& req, httplib::Response& res) {
            const auto it = m_replies.find(req.matches[1]);
            if (it == m_replies.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, "application/json");
        });
    }
    void start() {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the listen loop, so that a stop() soon afterwards finds it running and the
        // join can finish.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~GeoServer() {
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    void reply(const std::string& name, int status, std::string body) {
        m_replies[name] = {status, std::move(body)};
    }
    [[nodiscard]] std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name + "/json/";
    }

  private:
    httplib::Server m_server;
    std::map<std::string, std::pair<int, std::string>> m_replies;
    int m_port{0};
    std::thread m_thread;
};

} // namespace kex::test
