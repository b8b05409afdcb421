/*
 * Pins down how the host answers a tracking request, how it counts prompts and which advertising
 * identifier it gives under each status. Requests go through Request, which blocks until the
 * completion has run and returns its status together with a thread check. The tests share one
 * fixture, reset before each of them, and set the status or the user's answer first, because both
 * the request and the identifier depend on it.
 */
#include "host/services/host_app_tracking.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using host::AppTracking;
using host::TrackingAuthorization;

// The completion's status and whether it ran on the asking thread.
std::pair<TrackingAuthorization, bool> Request(AppTracking& tracking) {
    std::promise<std::pair<TrackingAuthorization, bool>> answered;
    const std::thread::id asking = std::this_thread::get_id();
    tracking.RequestAuthorization([&answered, asking](TrackingAuthorization status) {
        answered.set_value({status, std::this_thread::get_id() == asking});
    });
    // No time limit here: a completion that never came would hang the test rather than fail it.
    return answered.get_future().get();
}

class HostAppTracking : public ::testing::Test {
protected:
    void SetUp() override { tracking_.Reset(); }
    AppTracking tracking_;
};

TEST_F(HostAppTracking, Request_PromptsOnceAndTheAnswerStands) {
    struct Case {
        TrackingAuthorization answer;
    };
    const Case kCases[] = {{TrackingAuthorization::kAuthorized}, {TrackingAuthorization::kDenied}};
    for (const Case& c : kCases) {
        // Back to undetermined with the counts at zero; otherwise the kDenied case would start out
        // already authorised and be answered without a prompt.
        tracking_.Reset();
        tracking_.SetUserAnswer(c.answer);
        EXPECT_EQ(tracking_.AuthorizationStatus(), TrackingAuthorization::kNotDetermined);
        const auto first = Request(tracking_);
        EXPECT_EQ(first.first, c.answer);
        EXPECT_FALSE(first.second) << "the completion runs on a global queue";
        // Differs from both cases' answers, so a second prompt would show up as the wrong status.
        tracking_.SetUserAnswer(TrackingAuthorization::kRestricted);
        EXPECT_EQ(Request(tracking_).first, c.answer);
        EXPECT_EQ(tracking_.PromptsShown(), 1);
        EXPECT_EQ(tracking_.RequestsMade(), 2);
    }
}

TEST_F(HostAppTracking, StatusSetInSettings_IsAnsweredWithoutPrompt) {
    tracking_.SetAuthorizationStatus(TrackingAuthorization::kRestricted);
    EXPECT_EQ(Request(tracking_).first, TrackingAuthorization::kRestricted);
    EXPECT_EQ(tracking_.PromptsShown(), 0);
}

TEST_F(HostAppTracking, AdvertisingIdentifier_IsZerosUnlessAuthorised) {
    tracking_.SetDeviceAdvertisingIdentifier("6f1c2a34-1d2e-4f5a-9b8c-7d6e5f4a3b2c");
    const TrackingAuthorization kNotAuthorised[] = {TrackingAuthorization::kNotDetermined,
                                                    TrackingAuthorization::kRestricted,
                                                    TrackingAuthorization::kDenied};
    // The device identifier is already set, so zeros here come from the status and not from a
    // missing identifier.
    for (const TrackingAuthorization status : kNotAuthorised) {
        tracking_.SetAuthorizationStatus(status);
        EXPECT_EQ(tracking_.AdvertisingIdentifier(), host::kZeroAdvertisingIdentifier);
    }
    tracking_.SetAuthorizationStatus(TrackingAuthorization::kAuthorized);
    EXPECT_EQ(tracking_.AdvertisingIdentifier(), "6f1c2a34-1d2e-4f5a-9b8c-7d6e5f4a3b2c");
}

TEST_F(HostAppTracking, AdvertisingIdentifier_MadeOnceForTheDevice) {
    tracking_.SetAuthorizationStatus(TrackingAuthorization::kAuthorized);
    const std::string first = tracking_.AdvertisingIdentifier();
    // The length of a UUID as text: 32 hex digits and 4 hyphens.
    EXPECT_EQ(first.size(), 36u);
    EXPECT_NE(first, host::kZeroAdvertisingIdentifier);
    EXPECT_EQ(tracking_.AdvertisingIdentifier(), first);
    tracking_.Reset();
    // Reset cleared the status too; without authorising again the identifier would be zeros, and
    // the check below would pass without a new one being made.
    tracking_.SetAuthorizationStatus(TrackingAuthorization::kAuthorized);
    EXPECT_NE(tracking_.AdvertisingIdentifier(), first);
}

}  // namespace
