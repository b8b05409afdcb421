// The sign-on records in the host's credential store.

#include <gtest/gtest.h>

#include <json/json.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/account/ios_authentication_cache.h"
#include "engine/net/sso_controller.h"
#include "tests/support/temp_dir.h"

namespace auth_cache_test {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AuthCacheTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::shared_ptr<host::CredentialStore> store = std::make_shared<host::CredentialStore>(
        (dir / "items").string(), (dir / "keys" / "key").string());
    iOSAuthenticationCache cache{store, "sign-on"};

    void PutLegacy(const std::string& json) {
        ASSERT_EQ(store->Store({"sign-on", iOSAuthenticationCache::kLegacyLoginAccount, {}},
                               std::vector<std::uint8_t>(json.begin(), json.end())),
                  host::CredentialStatus::Ok);
    }
};

TEST_F(AuthCacheTest, RecordsRoundTripAndNeverLieInClear) {
    UNI::String text("untouched");
    EXPECT_FALSE(cache.LoadUserData(text));
    EXPECT_FALSE(cache.LoadAppData(text));
    EXPECT_FALSE(cache.LoadAppToken(text));
    EXPECT_EQ(text, UNI::String("untouched"));
    const std::string secret = "{\"userToken\":\"eyJ.secret-login-token.sig\"}";
    EXPECT_TRUE(cache.SaveUserData(UNI::String(secret)));
    EXPECT_TRUE(cache.SaveAppToken(UNI::String("{\"token\":\"app_secret_token\"}")));
    EXPECT_TRUE(cache.LoadUserData(text));
    EXPECT_EQ(text, UNI::String(secret));
    // The store's file holds neither token in clear.
    const std::string file = ReadAll(dir / "items");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find("secret-login-token"), std::string::npos);
    EXPECT_EQ(file.find("app_secret_token"), std::string::npos);
    // An empty text forgets the record.
    EXPECT_TRUE(cache.SaveUserData(UNI::String()));
    EXPECT_FALSE(cache.LoadUserData(text));
}

TEST_F(AuthCacheTest, OldLoginBecomesTheUserRecordUntilTheFirstSave) {
    PutLegacy(
        "{\"private_Email\":\"ann@example.com\",\"private_Password\":\"pw1\","
        "\"private_Nickname\":\"Ann\",\"private_AccountID\":\"41\",\"private_LoginToken\":\"t.o."
        "k\","
        "\"private_EmailConfirmed\":1,\"private_FB_token\":\"\"}");
    UNI::String text;
    ASSERT_TRUE(cache.LoadUserData(text));
    Json::Value record;
    ASSERT_TRUE(SSOController::ParseRecord(text.toUtf8(), record));
    EXPECT_EQ(record["login"].asString(), "ann@example.com");
    EXPECT_EQ(record["password"].asString(), "pw1");
    EXPECT_EQ(record["userID"].asString(), "41");
    EXPECT_EQ(record["userToken"].asString(), "t.o.k");
    EXPECT_TRUE(record["mailConfirmed"].asBool());
    EXPECT_FALSE(record["socialLogin"].asBool());
    // Whatever the migration's outcome, the controller's first save (here
    // the empty record of a failed one) takes the password with it.
    EXPECT_TRUE(cache.SaveUserData(UNI::String()));
    EXPECT_FALSE(cache.LoadUserData(text));
    std::vector<std::uint8_t> left;
    EXPECT_EQ(store->Find({"sign-on", iOSAuthenticationCache::kLegacyLoginAccount, {}}, left),
              host::CredentialStatus::NotFound);
}

TEST_F(AuthCacheTest, OldLoginThatIsNoObject_IsNoRecord) {
    std::string out = "kept";
    EXPECT_FALSE(iOSAuthenticationCache::ConvertLegacyLogin("[1,2]", out));
    EXPECT_FALSE(iOSAuthenticationCache::ConvertLegacyLogin("not json", out));
    EXPECT_EQ(out, "kept");
    ASSERT_TRUE(iOSAuthenticationCache::ConvertLegacyLogin("{\"private_FB_token\":\"fb\"}", out));
    Json::Value record;
    ASSERT_TRUE(SSOController::ParseRecord(out, record));
    EXPECT_TRUE(record["socialLogin"].asBool());
}

}  // namespace
}  // namespace auth_cache_test
