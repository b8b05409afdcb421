#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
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

    // Whether a user is signed in: the source's answer, or without one
    // whether the engine's authentication manager reports a login status
    // other than 0 (no while the engine hands out none).
    bool userIsCorrectlyLogged() const;
    using LoginSource = std::function<bool()>;
    void setLoginSource(LoginSource source);
    // Whether the account screens have registered where the sign-in state
    // comes from. Without them nobody can sign in, so a "no" from
    // userIsCorrectlyLogged() is not a signed-out user asked to sign in.
    bool hasAccountService() const;
    // The account's e-mail address; empty without a source.
    std::string getEmail() const;
    void setEmailSource(TokenSource source);
    // The signed-in account's identifier; empty without a source.
    std::string getAccountID() const;
    void setAccountIDSource(TokenSource source);
    // A login token for a web page of the account provider: the sign-on
    // service's answer for the page's address as its "service". The
    // completion runs on a background queue with the token, or with none
    // when the request failed or nobody is signed in.
    using LoginTokenCompletion = std::function<void(std::optional<std::string> token)>;
    void getLoginTokenForUrl(const std::string& url, LoginTokenCompletion completion) const;

    // Who asks the sign-on service; the account screens register it. Until
    // they do, nobody is signed in and every answer is none.
    using LoginTokenRequest =
        std::function<void(const std::string& url, LoginTokenCompletion completion)>;
    void setLoginTokenRequest(LoginTokenRequest request);

    // The signed-in user's nickname; empty without a source.
    std::string getCurrentNickname() const;
    void setNicknameSource(TokenSource source);
    // --- the account's consents, the weak-password flag and the sign-out.
    // Consent keys to their values; no "udsConsent" entry: never answered.
    using Consents = std::map<std::string, bool, std::less<>>;
    Consents getConsents() const;
    // Stores the given entries over the others; the completion (optional)
    // runs once they are stored. Until the account screens register where
    // consents go, they stay in this process.
    void setConsents(const Consents& consents, std::function<void()> completion = {});
    using ConsentsWriter = std::function<void(const Consents& consents)>;
    void setConsentsWriter(ConsentsWriter writer);
    // No without a source.
    bool isWeakPassword() const;
    void setWeakPasswordSource(LoginSource source);
    // Signs the user out through the registered handler (none: nothing).
    void logout();
    void setLogoutHandler(std::function<void()> handler);
    // Forgets the consents, the three sources above and the consents
    // refresh below.
    void resetAccountStateForTests();

    // --- the consents refresh of this run
    // Set once the first refresh of this run has reported success; it stays
    // set for the rest of the run.
    bool sessionConsentsAreFreshed() const;
    // Asks the sign-on service for the account's consents again; the
    // completion (optional) gets the outcome, on the thread the service
    // answers on. Until the account screens register who asks, it fails at
    // once.
    using ConsentsRefreshCompletion = std::function<void(bool success)>;
    void refreshConsentsWithCompletion(ConsentsRefreshCompletion completion);
    using ConsentsRefresher = std::function<void(ConsentsRefreshCompletion done)>;
    void setConsentsRefresher(ConsentsRefresher refresher);
    // Forgets the refresher and that this run's consents were refreshed.
    void resetConsentsRefreshForTests();
    // --- the engine's authentication status
    // The engine posts its status changes as "kAuthentication_Status_Changed"
    // with the status as the integer "status"; 9 says the signed-in user
    // changed. Once observing, each change is handled on the thread that
    // posted it (observing twice observes once).
    static constexpr const char* kStatusChangedNotification = "kAuthentication_Status_Changed";
    static constexpr int kUserChangedStatus = 9;
    static constexpr const char* kUserChangedNotification = "userChanged";
    void observeAuthenticationStatus();
    // A changed user: the previous user's data is cleaned first (the
    // registered cleaner), then "userChanged" is posted, so that its
    // observers see the cleaned state. Other statuses belong to the account
    // screens' own observers.
    void authenticationStatusChanged(int status);
    // The app shell registers its user data cleaner (none: nothing cleaned).
    void setUserDataCleaner(std::function<void()> cleaner);

private:
    Consents consents_;
    ConsentsWriter consentsWriter_;
    LoginSource weakPasswordSource_;
    std::function<void()> logoutHandler_;
    ConsentsRefresher consentsRefresher_;
    bool sessionConsentsAreFreshed_ = false;

    mutable std::mutex mutex_;
    TokenSource tgtTokenSource_;
    LoginSource loginSource_;
    TokenSource emailSource_;
    TokenSource accountIDSource_;
    LoginTokenRequest loginTokenRequest_;
    TokenSource nicknameSource_;
    std::function<void()> userDataCleaner_;
    bool observingStatus_ = false;
};

}  // namespace brisel
