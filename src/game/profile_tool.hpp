#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity profile list | get KEY | set KEY VALUE --int|--float|--string | delete KEY | clear
/// [--profile PATH]`: inspects and edits the saved profile. args are the words after "profile".
/// Returns the exit status: 0 done, 1 the key does not exist (get, delete), 2 bad arguments or a profile
/// that cannot be used (reported, never set aside or replaced). Errors are one line on err.
int runProfileTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
