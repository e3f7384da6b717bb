/*
 * Runs the game through a shell pipe, gathers its output to the end, and only then collects its
 * exit status.
 */
#include "support/run_app.hpp"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace kex::test {

AppRun runApp(const std::string& env, const std::string& args) {
    const std::string command = "env " + env + " '" + std::string(KEX_APP_PATH) + "' " + args + " 2>&1";
    AppRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    // A normal exit with code 3 gives 3; a shell ended by a signal gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace kex::test
