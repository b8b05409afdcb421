#include "engine/net/mwc_ntp_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/mwc_ntp_packet.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/tests/support/virtual_ntp_clock.h"
#include "engine/platform/tests/support/orv_get_current_testing.h"
#include "engine/platform/time/orv_get_current.h"
#include "tests/support/eventually.h"
#include "tests/support/ntp_fake.h"

namespace mwc_ntp_client_test {

using mwc::NTPClient;
using nettest::VirtualNtpClock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testsupport::NtpFake;
using Wait = VirtualNtpClock::Wait;

constexpr std::uint32_t kOctober2023 = 0xE8D1E5A0u;  // 2023-10-12 03:25:20 UTC
constexpr std::int64_t kOctober2023Unix = 1697081120;

// The trusted clock does not move while a test runs.
std::int64_t FrozenSeconds() { return 1000; }

struct QueueDrained {};

// A client over a virtual clock asking the fake; the time events on the bus
// are counted. The bus is the process's: each test starts and ends with the
// shared queue drained and the trusted time forgotten.
class NtpClientTest : public testing::Test {
protected:
    void SetUp() override {
        Orvane::OrvGetCurrent::SetSecondsSource(&FrozenSeconds);
        Orvane::ForgetTrustedTimeForTests();
        DrainSharedQueue();
        subscriber.subscribe<mw::sUtcNotification>([this](const mw::sUtcNotification& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
        });
        NTPClient::SetTimeServer({"127.0.0.1", static_cast<std::uint16_t>(server.Port())});
        client = std::make_unique<NTPClient>(OrviBus::GetSharedBus(), clock);
    }
    void TearDown() override {
        client.reset();
        DrainSharedQueue();
        NTPClient::SetTimeServer({});
        Orvane::ForgetTrustedTimeForTests();
        Orvane::OrvGetCurrent::SetSecondsSource(nullptr);
    }

    static void DrainSharedQueue() {
        auto drained = std::make_shared<std::atomic<bool>>(false);
        orv_bus::Detail::OrvPublisher marker(*OrviBus::GetSharedBus(),
                                             orv_bus::Detail::kSharedQueue);
        ASSERT_TRUE(marker.send(QueueDrained{}, [drained] { drained->store(true); }));
        ASSERT_TRUE(testsupport::Eventually([&] { return drained->load(); }));
    }

    // Runs the client to its end and returns the time events it sent.
    std::vector<mw::sUtcNotification> Finish() {
        EXPECT_TRUE(client->Join());
        DrainSharedQueue();
        std::lock_guard lock(mutex);
        return events;
    }

    static void PublishStatus(std::uint32_t status) {
        orv_bus::Detail::OrvPublisher publisher(*OrviBus::GetSharedBus(),
                                                orv_bus::Detail::kSynchronousQueue);
        NetController::ConnectionStatusType event;
        event.status = status;
        publisher.send(event);
    }

    static std::int64_t TrustedSeconds() {
        return Orvane::OrvGetCurrent::GetUTCCurrentTime().second.ToEpoch();
    }

    // The transmit timestamp of a logged request.
    static std::string Transmit(const NtpFake::Request& request) {
        return request.bytes.substr(40, 8);
    }

    NtpFake server;
    VirtualNtpClock clock;
    std::mutex mutex;
    std::vector<mw::sUtcNotification> events;
    // After what its handler touches, so that it ends first.
    orv_bus::Detail::OrvSubscriber subscriber{*OrviBus::GetSharedBus()};
    std::unique_ptr<NTPClient> client;
};

TEST_F(NtpClientTest, AnAnswerSetsTheTrustedClockAndIsAnnouncedOnce) {
    server.SetTransmitSeconds(kOctober2023);
    ASSERT_TRUE(client->Start());
    const auto sent = Finish();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].valid);
    EXPECT_EQ(sent[0].utc.ToEpoch(), kOctober2023Unix);
    EXPECT_EQ(sent[0].utc, Velmarsh::UTL::DateTime(2023, 10, 12, 3, 25, 20, 0));
    EXPECT_EQ(TrustedSeconds(), kOctober2023Unix);
    EXPECT_EQ(clock.Elapsed(), milliseconds(0));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].bytes.size(), mwc::ntp::kPacketBytes);
    EXPECT_EQ(static_cast<unsigned char>(requests[0].bytes[0]), 0x1B);
    EXPECT_EQ(requests[0].bytes.substr(1, 39), std::string(39, '\0'));
    EXPECT_NE(Transmit(requests[0]), std::string(8, '\0'));
}

// Replies a client must not believe: each is dropped, the client waits out
// its window and its pause, and its next request gets the good answer (a
// second time), which alone sets the clock.
struct Rejected {
    const char* name;
    void (*spoil)(NtpFake&);
};

const Rejected kRejected[] = {
    {"OriginateNotEchoed", [](NtpFake& f) { f.SetEchoOriginate(false); }},
    {"ClientMode", [](NtpFake& f) { f.SetHeader(0x1B, 1); }},
    {"BroadcastMode", [](NtpFake& f) { f.SetHeader(0x1D, 1); }},
    {"StratumZero", [](NtpFake& f) { f.SetHeader(0x1C, 0); }},
    {"StratumSixteen", [](NtpFake& f) { f.SetHeader(0x1C, 16); }},
    {"Unsynchronised", [](NtpFake& f) { f.SetHeader(0xDC, 2); }},
    {"Short", [](NtpFake& f) { f.SetAnswerBytes(47); }},
    {"Empty", [](NtpFake& f) { f.SetAnswerBytes(0); }},
    {"OtherSender", [](NtpFake& f) { ASSERT_TRUE(f.SetSender("127.0.0.1", 0)); }},
    {"OtherLoopbackAddress", [](NtpFake& f) { ASSERT_TRUE(f.SetSender("127.0.0.2", f.Port())); }},
    {"Before1970", [](NtpFake& f) { f.SetTransmitSeconds(0x80000064u); }},
};

class NtpRejectedReplyTest : public NtpClientTest, public testing::WithParamInterface<Rejected> {};

TEST_P(NtpRejectedReplyTest, IsDroppedAndTheNextAttemptIsBelieved) {
    server.SetTransmitSeconds(kOctober2023 + 1000);
    GetParam().spoil(server);
    ASSERT_TRUE(client->Start());
    ASSERT_TRUE(server.WaitForRequests(1));
    // The spoilt answer is already in the client's socket when its window
    // for answers runs out.
    const auto window = clock.AdvanceToDeadline();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->wait, Wait::kAnswers);
    ASSERT_TRUE(clock.AwaitBlocked(Wait::kPause));

    // From here on a well-behaved server is asked.
    server.SetMode(NtpFake::Mode::kSilent);
    NtpFake good;
    good.SetTransmitSeconds(kOctober2023);
    NTPClient::SetTimeServer({"127.0.0.1", static_cast<std::uint16_t>(good.Port())});
    ASSERT_TRUE(clock.AdvanceToDeadline().has_value());
    ASSERT_TRUE(good.WaitForRequests(1));
    const auto sent = Finish();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].utc.ToEpoch(), kOctober2023Unix);
    EXPECT_EQ(TrustedSeconds(), kOctober2023Unix);
    EXPECT_EQ(clock.Elapsed(), seconds(6));
    EXPECT_EQ(server.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, NtpRejectedReplyTest, testing::ValuesIn(kRejected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NtpClientTest, SilenceOfflineWaitsOneSecondForAnswersThenFiveBeforeAskingAgain) {
    server.SetMode(NtpFake::Mode::kSilent);
    ASSERT_TRUE(client->Start());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(server.WaitForRequests(static_cast<std::size_t>(attempt)));
        const auto window = clock.AdvanceToDeadline();
        ASSERT_TRUE(window.has_value());
        EXPECT_EQ(window->wait, Wait::kAnswers);
        EXPECT_EQ(window->left, seconds(1));
        ASSERT_TRUE(clock.AwaitBlocked(Wait::kPause));
        // The fourth request is answered.
        if (attempt == 3) server.SetMode(NtpFake::Mode::kAnswer);
        const auto pause = clock.AdvanceToDeadline();
        ASSERT_TRUE(pause.has_value());
        EXPECT_EQ(pause->wait, Wait::kPause);
        EXPECT_EQ(pause->left, seconds(5));
    }
    ASSERT_TRUE(server.WaitForRequests(4));
    const auto sent = Finish();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(clock.Elapsed(), seconds(18));

    // One socket for the one address, and a new random stamp each time.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    std::set<int> ports;
    std::set<std::string> stamps;
    for (const auto& request : requests) {
        ports.insert(request.clientPort);
        stamps.insert(Transmit(request));
    }
    EXPECT_EQ(ports.size(), 1u);
    EXPECT_EQ(stamps.size(), 4u);
}

TEST_F(NtpClientTest, SilenceOnlinePausesOneSecondThatTheStatusDoesNotShorten) {
    client->SignalOnline(true);
    server.SetMode(NtpFake::Mode::kSilent);
    ASSERT_TRUE(client->Start());
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(clock.AdvanceToDeadline().has_value());
    ASSERT_TRUE(clock.AwaitBlocked(Wait::kPause));
    PublishStatus(NetController::ConnectionStatusType::kNoConnection);
    PublishStatus(NetController::ConnectionStatusType::kConnected);
    server.SetMode(NtpFake::Mode::kAnswer);
    const auto pause = clock.AdvanceToDeadline();
    ASSERT_TRUE(pause.has_value());
    EXPECT_EQ(pause->wait, Wait::kPause);
    EXPECT_EQ(pause->left, seconds(1));
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(Finish().size(), 1u);
    EXPECT_EQ(clock.Elapsed(), seconds(2));
}

TEST_F(NtpClientTest, AReachableStatusCutsTheOfflinePause) {
    server.SetMode(NtpFake::Mode::kSilent);
    ASSERT_TRUE(client->Start());
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(clock.AdvanceToDeadline().has_value());
    ASSERT_TRUE(clock.AwaitBlocked(Wait::kPause));
    server.SetMode(NtpFake::Mode::kAnswer);
    // An unreachable status changes nothing; the reachable one wakes it.
    PublishStatus(NetController::ConnectionStatusType::kNoConnection);
    PublishStatus(NetController::ConnectionStatusType::kConnected);
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(Finish().size(), 1u);
    EXPECT_EQ(clock.Elapsed(), seconds(1));
}

TEST_F(NtpClientTest, TheServerIsLookedUpAgainForEveryAttempt) {
    // First a name that the lookup refuses without asking anyone (a label
    // longer than 63 characters), then the fake by the name of this host's
    // loopback (from the hosts file).
    NTPClient::SetTimeServer({std::string(64, 'a') + ".example", 1});
    ASSERT_TRUE(client->Start());
    // No address, so no wait for answers: straight to the pause.
    ASSERT_TRUE(clock.AwaitBlocked(Wait::kPause));
    NTPClient::SetTimeServer({"localhost", static_cast<std::uint16_t>(server.Port())});
    const auto pause = clock.AdvanceToDeadline();
    ASSERT_TRUE(pause.has_value());
    EXPECT_EQ(pause->wait, Wait::kPause);
    EXPECT_EQ(pause->left, seconds(5));
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(Finish().size(), 1u);
}

TEST_F(NtpClientTest, DestroyingItWhileItWaitsEndsTheWaitAtOnce) {
    for (const Wait wait : {Wait::kAnswers, Wait::kPause}) {
        SCOPED_TRACE(wait == Wait::kAnswers ? "answers" : "pause");
        server.SetMode(NtpFake::Mode::kSilent);
        client = std::make_unique<NTPClient>(OrviBus::GetSharedBus(), clock);
        ASSERT_TRUE(client->Start());
        if (wait == Wait::kPause) ASSERT_TRUE(clock.AdvanceToDeadline().has_value());
        ASSERT_TRUE(clock.AwaitBlocked(wait));
        const auto before = clock.Elapsed();
        client.reset();
        EXPECT_EQ(clock.Elapsed(), before);
    }
    DrainSharedQueue();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(events.empty());
}

TEST_F(NtpClientTest, ADetachedClientIsDestroyedSafelyWhileItWaits) {
    server.SetMode(NtpFake::Mode::kSilent);
    ASSERT_TRUE(client->Start());
    client->Detach();
    ASSERT_TRUE(clock.AwaitBlocked(Wait::kAnswers));
    client.reset();
    // The fake logs a request on its own thread, possibly after the client
    // began to wait for the answer.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(NtpClientTest, WithoutATimeServerOrAStartNothingIsAsked) {
    NTPClient::SetTimeServer({});
    ASSERT_TRUE(client->Start());
    EXPECT_TRUE(Finish().empty());
    EXPECT_TRUE(server.Requests().empty());
    // Never started: the destructor returns at once.
    client = std::make_unique<NTPClient>(OrviBus::GetSharedBus(), clock);
    client.reset();
    EXPECT_TRUE(server.Requests().empty());
}

TEST(NtpPacketTest, ReadsTheTransmitSecondsOfAServerReply) {
    const std::uint64_t stamp = 0x0102030405060708ull;
    const auto request = mwc::ntp::MakeRequest(stamp);
    EXPECT_EQ(request[0], 0x1B);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(request[40 + i], i + 1);

    std::uint8_t reply[48] = {0x1C, 2};
    for (std::size_t i = 0; i < 8; ++i) reply[24 + i] = static_cast<std::uint8_t>(i + 1);
    const std::uint8_t october[4] = {0xE8, 0xD1, 0xE5, 0xA0};
    for (std::size_t i = 0; i < 4; ++i) reply[40 + i] = october[i];
    reply[44] = 0xFF;  // the fraction is dropped
    EXPECT_EQ(mwc::ntp::ReadReply(reply, 48, stamp), kOctober2023Unix);
    // Version 4 servers and leap warnings 1 and 2 are fine.
    reply[0] = 0x64;
    EXPECT_EQ(mwc::ntp::ReadReply(reply, 48, stamp), kOctober2023Unix);
    reply[0] = 0xA4;
    EXPECT_EQ(mwc::ntp::ReadReply(reply, 48, stamp), kOctober2023Unix);
    // After the 32-bit seconds wrap in 2036: 100 s into the next era.
    reply[40] = 0;
    reply[41] = 0;
    reply[42] = 0;
    reply[43] = 100;
    EXPECT_EQ(mwc::ntp::ReadReply(reply, 48, stamp),
              Velmarsh::UTL::DateTime(2036, 2, 7, 6, 29, 56, 0).ToEpoch());
    // With the top bit set the seconds are of 1968 to 2036: 1968 is too early.
    reply[40] = 0x80;
    EXPECT_FALSE(mwc::ntp::ReadReply(reply, 48, stamp));
    EXPECT_FALSE(mwc::ntp::ReadReply(reply, 48, stamp + 1));
    EXPECT_FALSE(mwc::ntp::ReadReply(reply, 47, stamp));
    EXPECT_FALSE(mwc::ntp::ReadReply(nullptr, 48, stamp));
}

}  // namespace mwc_ntp_client_test
