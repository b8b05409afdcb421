#pragma once

#include <string>
#include <string_view>

// libcurl sends a transfer's own header lines (tokens among them) to every
// host a redirect leads to. A transfer that carries such lines and follows
// redirects feeds every response header line through this guard: it ends
// the transfer at the "Location" line of a redirect to another origin
// (scheme, host and port), before libcurl opens any connection there.
namespace host {

class RedirectOriginGuard {
public:
    // Watches redirects away from the origin of `url`. A guard never armed
    // lets everything through.
    void Arm(const std::string& url);
    bool Armed() const { return armed_; }

    // False when the transfer must stop at this line: a redirect's target
    // is another origin, or cannot be read as a URL at all. `currentUrl` is
    // the URL the response answers, against which a relative target
    // resolves.
    bool Allows(std::string_view line, const char* currentUrl);
    // Whether the transfer was stopped for a redirect it must not follow.
    bool Refused() const { return refused_; }

private:
    bool armed_ = false;
    bool redirecting_ = false;
    bool refused_ = false;
    std::string scheme_;
    std::string host_;
    std::string port_;
};

}  // namespace host
