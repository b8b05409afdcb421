/*
 * Checks the session counter and first install date kept in a credential store, and the
 * advertising identifier that depends on tracking permission. The fixture builds a new store over
 * the same files on each call, so a value written through one object and found through another
 * must have gone through those files. Some tests also read or write the raw items, which fixes
 * their names and text format.
 */
#include "app/ui/orvi_keychain_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/orvi_common_utilities.h"
#include "host/services/host_app_tracking.h"
#include "host/store/host_credential_store.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::OrviKeychainValues;

class KeychainValues : public ::testing::Test {
protected:
    std::shared_ptr<host::CredentialStore> Store() const {
        return std::make_shared<host::CredentialStore>((dir_.path() / "items" / "data").string(),
                                                       (dir_.path() / "key" / "key").string());
    }
    OrviKeychainValues Values() const { return {Store(), "com.brisel.app", "TEAM.com.brisel.app"}; }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty directory.
    testsupport::TempDir dir_;
};

TEST_F(KeychainValues, AbsentValuesReadAsZeroAndNone) {
    const OrviKeychainValues values = Values();
    EXPECT_EQ(values.getSessionCounter(), 0);
    EXPECT_EQ(values.getFirstUTCInstalDate(), std::nullopt);
}

TEST_F(KeychainValues, ValuesOutliveTheObjectAsDecimalTextItems) {
    OrviKeychainValues values = Values();
    ASSERT_TRUE(values.setSessionCounter(41));
    // Reads the stored 41 back through the object and writes 42, the way a session is counted.
    ASSERT_TRUE(values.setSessionCounter(values.getSessionCounter() + 1));
    ASSERT_TRUE(values.setFirstUTCInstalDate("2026-12-18T12:30:00Z"));
    // An absent date is refused and the stored one survives, as the read from the second object
    // shows.
    EXPECT_FALSE(values.setFirstUTCInstalDate(std::nullopt));

    const OrviKeychainValues again = Values();
    EXPECT_EQ(again.getSessionCounter(), 42);
    EXPECT_EQ(again.getFirstUTCInstalDate(), "2026-12-18T12:30:00Z");
    // Text items under the key as account, the bundle as service, the group.
    std::vector<std::uint8_t> secret;
    // The three parts are service, account and group. Changing any of them in the code would leave
    // items stored earlier out of reach.
    ASSERT_EQ(Store()->Find({"com.brisel.app", "sessionCounter", "TEAM.com.brisel.app"}, secret),
              host::CredentialStatus::Ok);
    EXPECT_EQ(std::string(secret.begin(), secret.end()), "42");
    EXPECT_EQ(Store()->Find({"com.brisel.app", "firstInstallationDateKey", "TEAM.com.brisel.app"},
                            secret),
              host::CredentialStatus::Ok);
}

TEST_F(KeychainValues, ACounterThatIsNoNumberReadsAsZero) {
    // The whole text must be a number: "12abc" does not count as 12, and the leading space in " 3"
    // is enough to reject it. A lenient parser such as strtol would accept both.
    for (const char* text : {"", "12abc", "abc", " 3"}) {
        const std::string value(text);
        ASSERT_EQ(Store()->Store({"com.brisel.app", "sessionCounter", "TEAM.com.brisel.app"},
                                 {value.begin(), value.end()}),
                  host::CredentialStatus::Ok);
        EXPECT_EQ(Values().getSessionCounter(), 0) << text;
    }
}

TEST_F(KeychainValues, WithoutAStoreNothingIsKept) {
    // With no store, writes report failure and reads give the same answers as for absent values,
    // so callers need no separate case.
    OrviKeychainValues values(nullptr, "com.brisel.app", "");
    EXPECT_FALSE(values.setSessionCounter(3));
    EXPECT_EQ(values.getSessionCounter(), 0);
    EXPECT_FALSE(values.setFirstUTCInstalDate("2026-12-18T12:30:00Z"));
    EXPECT_EQ(values.getFirstUTCInstalDate(), std::nullopt);
}

TEST(AdvertisingIdentifier, HandedOutOnlyWhileTrackingIsAuthorised) {
    host::AppTracking& tracking = host::AppTracking::Shared();
    // The tracking object is shared by the whole process, so it is reset here and again at the end
    // to keep this test's status out of others.
    tracking.Reset();
    // The identifier is set before the loop, so an empty answer in the first three rows can only
    // come from the status.
    tracking.SetDeviceAdvertisingIdentifier("6f1c2a34-1d2e-4f5a-9b8c-7d6e5f4a3b2c");
    struct Case {
        host::TrackingAuthorization status;
        std::optional<std::string> identifier;
    };
    const Case kCases[] = {
        {host::TrackingAuthorization::kNotDetermined, std::nullopt},
        {host::TrackingAuthorization::kRestricted, std::nullopt},
        {host::TrackingAuthorization::kDenied, std::nullopt},
        {host::TrackingAuthorization::kAuthorized, "6f1c2a34-1d2e-4f5a-9b8c-7d6e5f4a3b2c"},
    };
    for (const Case& c : kCases) {
        tracking.SetAuthorizationStatus(c.status);
        EXPECT_EQ(brisel::IsAdvertisingTrackEnabled(), c.identifier.has_value());
        EXPECT_EQ(brisel::GetIDFA(), c.identifier);
    }
    tracking.Reset();
}

}  // namespace
