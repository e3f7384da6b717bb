#pragma once

#include <string>

namespace kex::test {

/// What a run of the game executable printed (standard output and error together) and how it ended.
struct AppRun {
    int exitCode{-1}; ///< -1 when it could not be started or did not exit by itself
    std::string out;
};

/// Runs `env kexcity args` through the shell: env is put in front as VAR=value words (may be empty),
/// args are passed as written (quote paths yourself).
AppRun runApp(const std::string& env, const std::string& args);

} // namespace kex::test
