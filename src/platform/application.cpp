/*
 * Holds the application's names in process-wide strings and forwards quit requests to the current
 * runtime.
 */
#include "platform/application.hpp"

#include "platform/runtime.hpp"

namespace engine::Application {
namespace {
// A function-local static is built on first use, so it is ready even for callers running during
// static initialization.
std::string& idStore() {
    static std::string s = "com.kexcity.game";
    return s;
}
std::string& nameStore() {
    static std::string s = "Kex City";
    return s;
}
} // namespace

const std::string& identifier() {
    return idStore();
}
void setIdentifier(std::string id) {
    idStore() = std::move(id);
}
const std::string& productName() {
    return nameStore();
}
void setProductName(std::string name) {
    nameStore() = std::move(name);
}
const std::string& version() {
    static const std::string v = "0.1.0";
    return v;
}
void quit() {
    // Without a current runtime the request is dropped.
    if (Runtime* rt = Runtime::current()) {
        rt->requestQuit();
    }
}

} // namespace engine::Application
