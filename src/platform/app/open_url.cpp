#include "platform/app/open_url.hpp"

#include "platform/log.hpp"
#include "platform/net/web_address.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine::Application {
namespace {

struct State {
    UrlOpenMode mode{UrlOpenMode::Record};
    std::vector<std::string> opened;
};
State& state() {
    static State s;
    return s;
}

/// The address as it may appear in a log line: control characters shown as '?', and cut short.
std::string printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (url.size() > 200) {
        out += "...";
    }
    return out;
}

bool launch(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets no terminal input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::error(std::string("Application.openURL: could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool openURL(std::string_view url) {
    const WebAddress address = checkWebAddress(url, false);
    if (!address.ok()) {
        Log::warning("Application.openURL: refused '" + printable(url) + "': " + address.error);
        return false;
    }
    state().opened.push_back(address.url);
    // An opener that cannot be started has been logged; the caller hears that nothing opened.
    return state().mode != UrlOpenMode::Launch || launch(address.url);
}

void setUrlOpenMode(UrlOpenMode mode) {
    state().mode = mode;
}

UrlOpenMode urlOpenMode() {
    return state().mode;
}

const std::vector<std::string>& openedURLs() {
    return state().opened;
}

void clearOpenedURLs() {
    state().opened.clear();
}

} // namespace engine::Application
