#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brisel {

// Makes the authentication manager answer token as the web sign-on token
// (empty: nobody signed in).
void SetTgtTokenForTests(const std::string& token);

// Makes the authentication manager report a signed-in user with that
// e-mail address (signedIn false: nobody, and no address).
void SetSignedInUserForTests(bool signedIn, const std::string& email);
// Makes the authentication manager's login-token requests answer `token`
// (none: a failed request) on a background thread, recording each address
// asked into `asked` when given; ClearLoginTokenForTests goes back to the
// default (nobody signed in).
void SetLoginTokenForTests(std::optional<std::string> token,
                           std::shared_ptr<std::vector<std::string>> asked = nullptr);
void ClearLoginTokenForTests();

}  // namespace brisel
