#pragma once

#include <string>

namespace brisel {

// Makes the authentication manager answer token as the web sign-on token
// (empty: nobody signed in).
void SetTgtTokenForTests(const std::string& token);

}  // namespace brisel
