#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kex {

/// `kexcity promo check FILE|URL [--app-id ID]`: reads a promotion list from a file or fetches it as the
/// game does, prints each entry with its slot, every refusal and the entry this app would show. Exit 0
/// when one would show, 1 when none, 2 for an unreadable or malformed list or bad arguments.
int runPromoTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace kex
