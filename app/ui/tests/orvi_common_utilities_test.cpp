/*
 * Checks a set of small helpers that turn settings, URLs, file names and date strings into the
 * values the app works with. Most are plain functions fed from tables of input and expected
 * result, including the fallback for empty or malformed input. The basemap and counter tests work
 * on real files, each in its own temporary directory. The last test covers the login address built
 * for the sign-on service and the check for the store server.
 */
#include "app/ui/orvi_common_utilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/bundle/host_bundle.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::ServerKind;

// The order is store, beta, alpha; the table below depends on each name sitting in its own place.
const brisel::ServerHosts kHosts{"api.store.invalid", "api.beta.invalid", "api.alpha.invalid"};

TEST(ServerKind, FollowsTheHostOfTheServerUrl) {
    struct Case {
        std::optional<std::string> url;
        ServerKind expected;
    };
    // Only the host decides, compared as a whole and without regard to case, so a port, path,
    // query or user name changes nothing. A longer host that merely begins with the beta name is
    // still kOther.
    const Case kCases[] = {
        {"https://api.beta.invalid/", ServerKind::kBeta},
        {"https://API.Store.invalid:8443/v1?x=1", ServerKind::kStore},
        {"https://user@api.alpha.invalid", ServerKind::kAlpha},
        {"https://elsewhere.invalid/", ServerKind::kOther},
        {"api.beta.invalid", ServerKind::kOther},  // no scheme, no host
        {"https://api.beta.invalid.example.invalid/", ServerKind::kOther},
        {std::nullopt, ServerKind::kOther},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(brisel::ServerKindOf(c.url, kHosts), c.expected) << c.url.value_or("nil");
    }
}

TEST(Identity, BundlePrefixAccessGroupAndLanguages) {
    // The prefix ends at the last dot, so "a.b.app" gives "a.b"; a name without a dot comes back
    // whole.
    EXPECT_EQ(brisel::BundleIdentifierPrefix("a.b.app"), "a.b");
    EXPECT_EQ(brisel::BundleIdentifierPrefix("app"), "app");
    EXPECT_EQ(brisel::ApplicationAccessGroup("TEAM.", "a.b.app"), "TEAM.a.b.app");
    // The part before the underscore is the language, so "zh_Hant" gives "zh". When that part is
    // empty, or the list is, the answer is "en".
    EXPECT_EQ(brisel::PreferredSystemLanguage({"zh_Hant"}), "zh");
    EXPECT_EQ(brisel::PreferredSystemLanguage({}), "en");
    EXPECT_EQ(brisel::PreferredSystemLanguage({"_x"}), "en");
    // This variant returns the first entry with its region untouched, and its fallback is "en-GB"
    // rather than "en".
    EXPECT_EQ(brisel::StandardPreferredSystemLanguage({}), "en-GB");
    EXPECT_EQ(brisel::StandardPreferredSystemLanguage({"pt-BR", "en"}), "pt-BR");
    EXPECT_EQ(brisel::ServerKeyLanguageID("de"), "4");
    EXPECT_EQ(brisel::ServerKeyLanguageID("pt-BR"), "1");
    EXPECT_EQ(brisel::ServerKeyLanguageID("It"), "2");
}

TEST(DateComponents, AreTheDayAfterTheGivenDate) {
    struct Case {
        const char* text;
        brisel::DateComponents expected;
    };
    // A valid text moves on by one day, across month, year and leap day: 20240228 gives 29
    // February, 20230228 gives 1 March. Text that is not eight digits, or names no real day such
    // as 20230230, gives 1 January 1970 with no day added.
    const Case kCases[] = {
        {"20231231", {2024, 1, 1}},  {"20240228", {2024, 2, 29}}, {"20230228", {2023, 3, 1}},
        {"20230115", {2023, 1, 16}}, {"", {1970, 1, 1}},          {"20231301", {1970, 1, 1}},
        {"20230230", {1970, 1, 1}},  {"2023-1-1", {1970, 1, 1}},  {"202312311", {1970, 1, 1}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(brisel::DateComponentsFromString(c.text), c.expected) << c.text;
    }
}

TEST(BasemapWithLastUpdate, NamesEachPackagedArchiveWithTheVersionDate) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "unpacked");
    // The newline has to be stripped before the date is parsed, since a text of nine characters
    // would otherwise fall back to 1970.
    std::ofstream(dir.path() / "unpacked" / "version.txt") << "20231231\n";
    // The key ends at the first dot, so "World.v2.zip" is listed as "World". The contents are not
    // a real archive, so listing must not depend on opening it.
    std::ofstream(dir.path() / "unpacked" / "World.v2.zip") << "zip";
    std::ofstream(dir.path() / "unpacked" / "Lakes.zip") << "zip";
    const host::Bundle bundle(dir.path().string());
    const auto basemaps = brisel::BasemapWithLastUpdate(bundle);
    ASSERT_EQ(basemaps.size(), 2u);
    EXPECT_EQ(basemaps.at("World"), (brisel::DateComponents{2024, 1, 1}));
    EXPECT_EQ(basemaps.at("Lakes"), (brisel::DateComponents{2024, 1, 1}));

    // Without the version file the archives are still listed, each with a default DateComponents;
    // at() would throw if "Lakes" were missing.
    std::filesystem::remove(dir.path() / "unpacked" / "version.txt");
    EXPECT_EQ(brisel::BasemapWithLastUpdate(host::Bundle(dir.path().string())).at("Lakes"),
              brisel::DateComponents{});
}

TEST(StoredValues, CountersStartAtZeroAndPersist) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "defaults").string();
    {
        // The inner scope destroys this store before the second one opens the same path, so the
        // values read afterwards must come from the file.
        host::SettingsStore defaults(path);
        EXPECT_EQ(brisel::PushNotificationSessionCounter(defaults), 0);
        EXPECT_TRUE(brisel::ShouldShowTOS_PP(defaults));
        brisel::AddNumberOfTimePushNotificationPageWasShown(defaults);
        brisel::SetPushNotificationSessionCounter(defaults, 3);
    }
    host::SettingsStore reread(path);
    EXPECT_EQ(reread.Integer("pushNotificationPageNumberOfTimeWasShown"), 1);
    EXPECT_EQ(brisel::PushNotificationSessionCounter(reread), 3);
}

}  // namespace

namespace brisel {
namespace {

TEST(OpenUrlForService, TheSignOnLoginPageByServerKindWithItsTwoQueryItems) {
    const SignOnServiceHosts hosts{"sso.prod.invalid", "sso.test.invalid"};
    // The "=", "&" and "#" inside either value are encoded, so "t=1&2" becomes "t%3D1%262" and the
    // link keeps exactly two query items. The ":", "/" and "?" of the service address stay as they
    // are. The flag picks the first host when true and the second when false.
    EXPECT_EQ(LoginUrlForService("https://a.invalid/p?x=1#f", "t=1&2", true, hosts),
              "https://sso.prod.invalid/sso/login?logintoken=t%3D1%262"
              "&service=https://a.invalid/p?x%3D1%23f");
    EXPECT_EQ(LoginUrlForService("s", "t", false, hosts),
              "https://sso.test.invalid/sso/login?logintoken=t&service=s");
    const ServerHosts servers{"api.store.invalid", "api.beta.invalid", "api.alpha.invalid"};
    EXPECT_TRUE(IsStoreServer("https://api.store.invalid/", servers));
    EXPECT_FALSE(IsStoreServer("https://api.beta.invalid/", servers));
    EXPECT_FALSE(IsStoreServer(std::nullopt, servers));
}

}  // namespace
}  // namespace brisel
