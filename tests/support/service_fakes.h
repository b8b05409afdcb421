#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/jwt_minter.h"
#include "tests/support/loopback_server.h"

namespace testsupport {

// The fakes' clock: tokens are minted and judged against it, never against
// the wall clock. 2027-01-01T00:00:00Z unless a test sets another.
inline constexpr std::int64_t kFakeNowSeconds = 1798761600;

// "YYYY-MM-DDTHH:MM:SSZ" of seconds since 1970, the services' form of a time.
std::string UtcText(std::int64_t seconds);

// A user account the fakes know.
struct FakeUser {
    std::string email;
    std::string password;
    std::string guid;    // the tokens' "sub"
    std::string access;  // the tokens' "acc"
    std::string nickname;
    std::int64_t userId = 0;
    bool weakPassword = false;
};

// One file of the chart-files service, served for download by the same fake
// at ChartFilesUrl() + "download/" + fileName.
struct FakeChartFile {
    std::string fileName;
    std::string content;
    std::string md5;
    std::string downloadFilePath;
    std::uint64_t fileFlags = 0;
    int productIdentifier = 0;
    int creationDay = 0;
    std::uint32_t mapId = 0;
    // The area it covers, in semicircles.
    int west = 0;
    int south = 0;
    int east = 0;
    int north = 0;
    // The update check tells clients holding a file of this map to remove it.
    bool removed = false;
};

// The maker's web services as the engine's clients reach them, each an HTTPS
// loopback server with a certificate of the test's authority, sharing one
// state (users, tokens, consents, files) under one lock:
// - the main mobile service (service 9), under "api/v4": sign-in with e-mail
//   and password, installation registration, bootstrap, the user profile,
//   the remote configuration, consents, the advertising profile, user-data
//   sync and the user-data upload;
// - the account service (service 0), under "Authentication/": tokens for a
//   service ticket, refreshed, and exchanged for another client's;
// - the content-sharing service (service 5): consents under "api/v1";
// - the chart-files service: listing by area, update check, downloads;
// - the descriptions service: localised texts for keys.
// Requests that need the user's token get 401 without a valid
// "Authorization: Bearer <token>" minted here for a known user and not
// expired by the fakes' clock. Each service's answers are added in one
// function of the source; a test overrides one with the server's On().
class MakerServicesFake {
public:
    explicit MakerServicesFake(const TestAuthority& authority);
    ~MakerServicesFake();
    MakerServicesFake(const MakerServicesFake&) = delete;
    MakerServicesFake& operator=(const MakerServicesFake&) = delete;

    // Base URLs as the network settings hold them ("https://127.0.0.1:<port>/").
    std::string MainUrl() const;
    std::string AccountUrl() const;
    std::string ContentSharingUrl() const;
    std::string ChartFilesUrl() const;
    std::string DescriptionsUrl() const;
    LoopbackServer& Main() { return *main_; }
    LoopbackServer& Account() { return *account_; }
    LoopbackServer& ContentSharing() { return *contentSharing_; }
    LoopbackServer& ChartFiles() { return *chartFiles_; }
    LoopbackServer& Descriptions() { return *descriptions_; }

    const JwtMinter& Minter() const { return minter_; }
    void SetNow(std::int64_t seconds);
    std::int64_t Now() const;
    // How long the tokens handed out live (seconds; 3600 unless set).
    void SetTokenLifetime(std::int64_t seconds);

    void AddUser(FakeUser user);
    // A token for the user of that e-mail address, expiring at `exp`.
    std::string LoginToken(const std::string& email, std::int64_t exp) const;
    // A ticket the sign-on page hands out for that user; it buys one token.
    void AddServiceTicket(const std::string& ticket, const std::string& email);
    // What installation registration answers as "token".
    void SetAppToken(std::string token);
    // The remote configuration's "settings_list", in order.
    void SetRemoteSettings(std::vector<std::pair<std::string, std::string>> settings);
    // The consents of a user, by the names the main service reads them under.
    std::map<std::string, bool> Consents(const std::string& email) const;
    void SetConsents(const std::string& email, std::map<std::string, bool> consents);
    // The JSON value the advertising profile answers as "keys".
    void SetAdvertisingKeys(std::string json);
    // Objects posted to the user-data upload: (query, body) in arrival order.
    std::vector<std::pair<std::string, std::string>> StoredObjects() const;
    // The user-data sync service's answers to the list of changes and the
    // statistics (their content is the sync layer's; "{}" unless set), and
    // the objects it was sent, by UUID: (query, body) of the last one.
    void SetSyncAnswers(std::string changes, std::string stats);
    std::map<std::string, std::pair<std::string, std::string>> SyncObjects() const;
    // The collection identifier of the chart-files service ("Files/<it>").
    const std::string& ChartFilesGuid() const { return chartGuid_; }
    void AddChartFile(FakeChartFile file);
    // The descriptions service's access token and texts of a language.
    const std::string& DescriptionsToken() const { return descriptionsToken_; }
    void SetDescriptions(int languageId, std::map<std::string, std::string> texts);

    // The main service's answer to a request without a valid user token.
    static Answer Unauthorized();

private:
    struct State;

    void AddMainApiAnswers();
    void AddAccountAnswers();
    void AddContentSharingAnswers();
    void AddChartFilesAnswers();
    void AddDescriptionsAnswers();
    // The user a request's bearer token names; none when the token is
    // missing, not ours, expired or of an unknown user.
    std::optional<FakeUser> Bearer(const ReceivedRequest& request) const;
    std::string IssueToken(const FakeUser& user, const std::string& extraJson) const;
    Answer WriteConsents(const ReceivedRequest& request, bool contentSharing);

    JwtMinter minter_;
    std::string chartGuid_;
    std::string descriptionsToken_;
    std::unique_ptr<TestCertificate> certificate_;
    std::unique_ptr<State> state_;
    // Last, so that they stop before the state their answers read goes.
    std::unique_ptr<LoopbackServer> main_;
    std::unique_ptr<LoopbackServer> account_;
    std::unique_ptr<LoopbackServer> contentSharing_;
    std::unique_ptr<LoopbackServer> chartFiles_;
    std::unique_ptr<LoopbackServer> descriptions_;
};

}  // namespace testsupport
