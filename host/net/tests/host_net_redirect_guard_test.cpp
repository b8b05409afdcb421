/*
 * Checks the guard that keeps a transfer from being redirected to another origin, meaning another
 * scheme, host or port. The tests play the part of the transfer: they arm the guard with the
 * request's address, then pass it the header lines one by one with the current address. The status
 * line must come first, because it decides whether a later location counts as a redirect. Allows
 * answers false from the offending line on, and Refused tells afterwards whether that happened.
 */
#include "host/net/host_redirect_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::RedirectOriginGuard;

struct GuardCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* status;  // the response's status line
    // The whole header line, name included, since the guard has to recognise the header itself.
    const char* location;
    bool allowed;
};

// The request went to https://Charts.example:8443/a/b.
const GuardCase kGuardCases[] = {
    {"RelativePath", "HTTP/1.1 302 Found", "Location: /c", true},
    {"RelativeToTheFolder", "HTTP/1.1 301 Moved", "Location: c?x=1", true},
    {"SameOriginAbsolute", "HTTP/1.1 307 Moved", "Location: https://charts.example:8443/c", true},
    {"HeaderNameInLowerCase", "HTTP/2 308", "location: https://CHARTS.example:8443/c\r\n", true},
    {"AnotherPort", "HTTP/1.1 302 Found", "Location: https://charts.example:9443/c", false},
    {"DefaultPortIsAnotherPort", "HTTP/1.1 302 Found", "Location: https://charts.example/c", false},
    {"AnotherHost", "HTTP/1.1 303 See Other", "Location: https://other.example:8443/c", false},
    {"AnotherScheme", "HTTP/1.1 302 Found", "Location: http://charts.example:8443/c", false},
    {"SchemeRelativeToAnotherHost", "HTTP/1.1 302 Found", "Location: //other.example/c", false},
    {"UnreadableTarget", "HTTP/1.1 302 Found", "Location: https://[bad/c", false},
    // libcurl follows none of these, so their location goes nowhere.
    {"NotModified", "HTTP/1.1 304 Not Modified", "Location: https://other.example/c", true},
    {"Created", "HTTP/1.1 201 Created", "Location: https://other.example/c", true},
};

class RedirectGuardTest : public testing::TestWithParam<GuardCase> {};

TEST_P(RedirectGuardTest, StopsOnlyAtARedirectToAnotherOrigin) {
    const GuardCase c = GetParam();
    // The capital letter is deliberate: the cases spell the host "charts" or "CHARTS" and still
    // count as the same origin.
    const char* current = "https://Charts.example:8443/a/b";
    RedirectOriginGuard guard;
    guard.Arm(current);
    EXPECT_TRUE(guard.Allows(c.status, current));
    // A header that is no location passes and must not make the guard forget the redirect status
    // before it.
    EXPECT_TRUE(guard.Allows("Content-Length: 0\r\n", current));
    EXPECT_EQ(guard.Allows(c.location, current), c.allowed);
    EXPECT_EQ(guard.Refused(), !c.allowed);
    // Once stopped, the transfer stays stopped.
    EXPECT_EQ(guard.Allows("\r\n", current), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Targets, RedirectGuardTest, testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RedirectGuard, AnUnarmedGuardAndAnInterimAnswerLetEverythingThrough) {
    RedirectOriginGuard unarmed;
    // Without Arm the guard has no origin to compare with, so even a redirect to another host
    // passes.
    EXPECT_TRUE(unarmed.Allows("HTTP/1.1 302 Found", "http://a.example/"));
    EXPECT_TRUE(unarmed.Allows("Location: http://b.example/", "http://a.example/"));
    EXPECT_FALSE(unarmed.Refused());

    // A location header of a final answer after an interim one is no redirect.
    RedirectOriginGuard guard;
    guard.Arm("http://a.example/");
    EXPECT_TRUE(guard.Allows("HTTP/1.1 302 Found", "http://a.example/"));
    EXPECT_TRUE(guard.Allows("Location: /next", "http://a.example/"));
    // The new status line replaces the 302, so the location after it is judged under 200 and may
    // name another host.
    EXPECT_TRUE(guard.Allows("HTTP/1.1 200 OK", "http://a.example/next"));
    EXPECT_TRUE(guard.Allows("Location: http://b.example/", "http://a.example/next"));
    EXPECT_FALSE(guard.Refused());
}

}  // namespace
