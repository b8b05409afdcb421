#pragma once

#include <string>

namespace brisel {

// Makes the authentication manager answer token as the web sign-on token
// (empty: nobody signed in).
void SetTgtTokenForTests(const std::string& token);

// Makes the authentication manager report a signed-in user with that
// e-mail address (signedIn false: nobody, and no address).
void SetSignedInUserForTests(bool signedIn, const std::string& email);

}  // namespace brisel
