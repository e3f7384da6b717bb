/*
 * Decides whether a text can be used as a web address and returns either the full address or the
 * reason for refusing it. checkWebAddress() works in stages: it rejects unusable characters,
 * settles the scheme or adds https, then looks for a host in the completed text. The first failed
 * stage returns with only error set; url is filled at the very end.
 */
#include "platform/net/web_address.hpp"

#include <cctype>

namespace engine {
namespace {

// A letter followed by letters, digits, '+', '-' or '.'. Host names such as "localhost" pass too,
// so the caller must rule out a port before it treats the text as a scheme.
bool isSchemeText(std::string_view s) {
    if (s.empty() || std::isalpha(static_cast<unsigned char>(s[0])) == 0) {
        return false;
    }
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0 && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

WebAddress checkWebAddress(std::string_view url, bool assumeHttps) {
    WebAddress out;
    if (url.empty()) {
        out.error = "the address is empty";
        return out;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Covers the space, the control characters below it and DEL. Bytes above 0x7f pass, so
        // non-ASCII text is not refused here.
        if (u <= 0x20 || u == 0x7f) {
            out.error = "the address contains spaces or control characters";
            return out;
        }
    }
    std::string full;
    const std::size_t sep = url.find("://");
    if (sep != std::string_view::npos && isSchemeText(url.substr(0, sep))) {
        const std::string_view scheme = url.substr(0, sep);
        if (!equalsNoCase(scheme, "http") && !equalsNoCase(scheme, "https")) {
            out.error = "only http and https addresses are allowed, not '" + std::string(scheme) + "'";
            return out;
        }
        full = std::string(url);
    } else {
        // "name:rest" is a scheme unless rest starts with a port number ("host:8080/path").
        const std::size_t colon = url.find(':');
        const std::size_t slash = url.find('/');
        // A colon after the first slash belongs to the path or query and says nothing about a
        // scheme.
        if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
            const std::string_view head = url.substr(0, colon);
            std::size_t digits = colon + 1;
            while (digits < url.size() && std::isdigit(static_cast<unsigned char>(url[digits])) != 0) {
                ++digits;
            }
            // In "host:8080/x" the digits end at the slash, so it is a port. "mailto:a" has no
            // digits after the colon and is refused as a scheme.
            const bool port = digits > colon + 1 && (digits == url.size() || url[digits] == '/' ||
                                                     url[digits] == '?' || url[digits] == '#');
            if (!port && isSchemeText(head)) {
                out.error = "only http and https addresses are allowed, not '" + std::string(head) + "'";
                return out;
            }
        }
        if (!assumeHttps) {
            out.error = "the address has no http or https scheme";
            return out;
        }
        if (url.starts_with("//")) {
            url.remove_prefix(2);
        }
        full = "https://" + std::string(url);
    }
    // Both branches leave a scheme in full, so the search always succeeds.
    const std::size_t hostStart = full.find("://") + 3;
    const std::size_t hostEnd = full.find_first_of("/?#", hostStart);
    const std::string_view authority = std::string_view(full).substr(
        hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    const std::size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':') {
        out.error = "the address has no host";
        return out;
    }
    // authority and host are views into full, so it may be moved only after their last use.
    out.url = std::move(full);
    return out;
}

} // namespace engine
