/*
 * Checks how OrviURLScheme turns a scheme name and a query into an address, probes an app's list
 * of schemes and builds its store parameters. The openable schemes belong to one shared host
 * application, so the fixture resets it before and after every test. Tests register names with the
 * .qztp suffix but pass bare names to the probes, which add it.
 */
#include "app/shell/orvi_url_scheme.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/device/host_application.h"

namespace brisel {
namespace {

class UrlSchemeTest : public ::testing::Test {
protected:
    void SetUp() override { host::Application::Shared().Reset(); }
    void TearDown() override { host::Application::Shared().Reset(); }
};

TEST_F(UrlSchemeTest, TheUrlIsTheSchemeWithTheSuffixAndTheQuery) {
    EXPECT_EQ(OrviURLScheme::getURLForScheme("orvfish", "skipDisclaimer=YES"),
              std::optional<std::string>("orvfish.qztp://?skipDisclaimer=YES"));
    // An empty query still leaves the question mark at the end.
    EXPECT_EQ(OrviURLScheme::getURLForScheme("orvfish", ""),
              std::optional<std::string>("orvfish.qztp://?"));
}

TEST_F(UrlSchemeTest, ProbesTryTheSchemesInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> schemes;
        bool canOpen;
        std::optional<std::string> url;
    };
    const Case kCases[] = {
        {"only the second registered",
         {"first", "second"},
         true,
         "second.qztp://?skipDisclaimer=YES"},
        {"the first that opens wins",
         {"third", "second"},
         true,
         "third.qztp://?skipDisclaimer=YES"},
        {"none registered", {"first", "fourth"}, false, std::nullopt},
        {"no schemes", {}, false, std::nullopt},
        // A message's text cannot turn the address into another kind.
        {"not a scheme name", {"https://evil.example/?", "2nd", ""}, false, std::nullopt},
    };
    host::Application::Shared().SetOpenableSchemes(
        {"second.qztp", "third.qztp", "https", "evil.example"});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const OrvaneApplicationParameters app{"1234567", c.schemes};
        EXPECT_EQ(OrviURLScheme::canOpenApp(app), c.canOpen);
        EXPECT_EQ(OrviURLScheme::getOpeningUrlWithApp(app, "skipDisclaimer=YES"), c.url);
    }
}

TEST_F(UrlSchemeTest, OnlyTheSchemeDecidesTheProbe) {
    host::Application::Shared().SetOpenableSchemes({"orvfish.qztp"});
    const OrvaneApplicationParameters app{"1", {"orvfish"}};
    EXPECT_TRUE(OrviURLScheme::canOpenApp(app));
    // The query comes out as given, with its ampersand unescaped.
    EXPECT_EQ(OrviURLScheme::getOpeningUrlWithApp(app, "a=b&c"),
              std::optional<std::string>("orvfish.qztp://?a=b&c"));
}

TEST_F(UrlSchemeTest, StoreParametersNameTheItem) {
    const OrvaneApplicationParameters app{"987654321", {"x"}};
    const auto parameters = OrviURLScheme::SKStoreProductParametersWithApp(app);
    EXPECT_EQ(parameters, (std::map<std::string, std::string>{
                              {kSKStoreProductParameterITunesItemIdentifier, "987654321"}}));
    // Here the bare item number goes in, without an app or schemes.
    EXPECT_EQ(OrviURLScheme::SKStoreProductParametersForAppID("42").size(), 1u);
}

}  // namespace
}  // namespace brisel
