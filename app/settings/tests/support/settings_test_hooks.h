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

// Stands for the app's user data cleaner at the authentication manager while
// it lives, recording in one ordered log each cleaning ("clean") and each
// "userChanged" heard ("userChanged"), from whichever thread.
class RecordingUserDataCleaner {
public:
    RecordingUserDataCleaner();
    ~RecordingUserDataCleaner();
    RecordingUserDataCleaner(const RecordingUserDataCleaner&) = delete;
    RecordingUserDataCleaner& operator=(const RecordingUserDataCleaner&) = delete;

    std::vector<std::string> calls() const;

private:
    struct Log;
    std::shared_ptr<Log> log_;
};

}  // namespace brisel
