// The token handler's timer on the virtual clock: refreshes 240, 180, 120
// and 60 s before the expiry, then the expiry itself.

#include <algorithm>

#include "engine/account/tests/sign_on_fixture.h"
#include "engine/account/vmh_jwts_handler.h"

namespace signon_test {
namespace {

// Gives the tests refresh counts from the fake account server and expiry times relative to the
// clock's start, so that the numbers in them are plain seconds.
class JWTsHandlerTest : public SignOnTest {
protected:
    // Counts requests that have reached the server. They arrive some time after the clock moves,
    // so callers poll this when they expect a rise.
    int Refreshes() {
        const auto paths = Paths(fake.Account());
        return static_cast<int>(
            std::count(paths.begin(), paths.end(), "/Authentication/refresh-token"));
    }
    static Velmarsh::UTL::DateTime At(std::int64_t secondsFromStart) {
        return Velmarsh::UTL::DateTime(
            static_cast<unsigned long>(testsupport::kFakeNowSeconds + secondsFromStart));
    }
};

TEST_F(JWTsHandlerTest, RefreshesAt240_180_120And60SecondsBeforeExpiry) {
    // Every refresh fails, so the token stays the same and each point comes.
    fake.Account().On("POST", "/Authentication/refresh-token", testsupport::JsonAnswer(500, "{}"));
    vmh::JWTsHandler handler(manager, clock);
    std::vector<vmh::eJWTClientId> expired;
    std::mutex mutex;
    handler.SetExpiredJwtCB([&](vmh::eJWTClientId c) {
        std::lock_guard lock(mutex);
        expired.push_back(c);
    });
    // Trusted time has to be known before AddToken, which decides there and then whether the token
    // is valid.
    handler.SignalUTCAvailable();
    handler.HandleConnectivityChange(true);
    handler.AddToken(vmh::eJWTClientId::kApp, UNI::String("a.b.c"), At(1000));
    EXPECT_TRUE(handler.GetJWT(vmh::eJWTClientId::kApp).second);
    // The expiry at 1000 less 240 s gives the first refresh point.
    EXPECT_EQ(handler.TimerDeadline(), At(760));
    struct Step {
        std::int64_t at;
        int refreshes;
        std::int64_t next;
    };
    // Each step holds the time, the refreshes sent so far and the next deadline. After the fourth
    // refresh at 940 only the expiry at 1000 is left.
    const Step steps[] = {{760, 1, 820}, {820, 2, 880}, {880, 3, 940}, {940, 4, 1000}};
    std::int64_t now = 0;
    // A point reached while a refresh is still out starts no second one, so each round ends only
    // when the answer is in.
    for (const Step& s : steps) {
        // Advance takes a difference: 760 s in the first round, then 60 s in each later one.
        clock.Advance(s.at - now);
        now = s.at;
        ASSERT_TRUE(testsupport::Eventually([&] { return Refreshes() == s.refreshes; }))
            << "at " << s.at << ": " << Refreshes();
        ASSERT_TRUE(testsupport::Eventually([&] { return handler.TimerDeadline() == At(s.next); }))
            << "at " << s.at;
        // Its answer (a failure) has arrived before the next point.
        ASSERT_TRUE(testsupport::Eventually(
            [&] { return !handler.IsRefreshing(vmh::eJWTClientId::kApp); }));
    }
    // Moves from 940 to 1000. A token counts only while the time is before its expiry, so reaching
    // it exactly is enough.
    clock.Advance(60);
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard lock(mutex);
        return expired.size() == 1;
    }));
    EXPECT_FALSE(handler.GetJWT(vmh::eJWTClientId::kApp).second);
}

TEST_F(JWTsHandlerTest, TokensCountOnlyOnceTrustedTimeIsKnown_AndOfflineOnlyTheTimerRuns) {
    vmh::JWTsHandler handler(manager, clock);
    handler.AddToken(vmh::eJWTClientId::kApp, UNI::String("a.b.c"), At(100));
    // Without trusted time the token is kept but not valid, and no deadline is set.
    EXPECT_FALSE(handler.GetJWT(vmh::eJWTClientId::kApp).second);
    EXPECT_FALSE(handler.TimerDeadline());
    handler.SignalUTCAvailable();
    handler.AddToken(vmh::eJWTClientId::kWebShop, UNI::String("d.e.f"), At(500));
    EXPECT_TRUE(handler.GetJWT(vmh::eJWTClientId::kWebShop).second);
    // Offline: the nearest expiry, and no refresh although 100 s are left.
    EXPECT_EQ(handler.TimerDeadline(), At(100));
    EXPECT_EQ(Refreshes(), 0);
    // A client with no entry gets an empty token and false.
    EXPECT_EQ(handler.GetJWT(vmh::eJWTClientId::kCommunity), (std::pair<UNI::String, bool>{}));
    // Removing the nearest token reschedules at once, moving the deadline from 100 to 500.
    handler.RevokeJWT(vmh::eJWTClientId::kApp);
    EXPECT_EQ(handler.TimerDeadline(), At(500));
}

}  // namespace
}  // namespace signon_test
