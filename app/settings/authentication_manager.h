#pragma once

#include <functional>
#include <mutex>
#include <string>

// The app's side of the sign-on state that screens outside the account
// screens read. The account screens register where each value comes from;
// until they do, no user is signed in and every token is empty.
namespace brisel {

class AuthenticationManager {
public:
    static AuthenticationManager& defaultAuthenticationManager();

    // The web sign-on token of the signed-in user; empty when nobody is
    // signed in.
    std::string getTgtToken() const;

    using TokenSource = std::function<std::string()>;
    // Where the web sign-on token is read; an empty source reads none.
    void setTgtTokenSource(TokenSource source);

private:
    mutable std::mutex mutex_;
    TokenSource tgtTokenSource_;
};

}  // namespace brisel
