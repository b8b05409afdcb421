/*
 * Drives the collision bridge and the target store behind it: encoded reports go in through
 * decode_vdm_payload, and targets, aids and notices come back through the retrieve functions and a
 * registered callback. The bridge state is process-wide, so the fixture powers everything up,
 * clears the bridge and names an own vessel before a test body runs. Time comes from g_now_ms
 * instead of the system timer, which lets a test age the own position without waiting. The
 * distress coding and the fixed settings need none of this and are tested without the fixture.
 */
#include "engine/platform/ais/ais_ac.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/ais/ais_store.h"
#include "engine/devices/ais/tests/ais_payload_builder.h"
#include "engine/platform/ais/ais_clock.h"
#include "engine/platform/ais/ais_fixed_settings.h"
#include "engine/platform/ais/ais_vessel_data.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/tests/support/ais_ac_testing.h"

namespace {

using ais_test::minutes_e4;

std::atomic<uint32_t> g_now_ms{1000};
uint32_t virtual_clock() { return g_now_ms.load(); }

constexpr double kPi = 3.1415926535898;
constexpr uint32_t kOwnMmsi = 111111111;

// One call of the notifier; the defaulted comparison lets a test compare the whole list at once,
// so a missing, extra or reordered notice fails.
struct Notice {
    uint8_t kind;
    uint32_t value;
    void* module;
    bool operator==(const Notice&) const = default;
};
std::vector<Notice> g_notices;
void record_notice(uint8_t kind, uint32_t value, void* module) {
    g_notices.push_back({kind, value, module});
}

class AisBridgeTest : public ::testing::Test {
protected:
    // The order matters: ais_ac_init makes the semaphore that guards the bridge state, so it comes
    // before the calls that use that state. The own MMSI is set after the reset, which would
    // otherwise forget it.
    void SetUp() override {
        TSK_pwrp();
        ais_ac_init();
        AIS_pwrp();
        // The bridge outlives the test: forget what an earlier one set.
        ais_ac_reset_for_tests();
        ais_set_clock(virtual_clock);
        g_now_ms = 1000;
        g_notices.clear();
        AIS_own_vssl_mmsi_set(kOwnMmsi);
    }
    void TearDown() override {
        ais_ac_reset_for_tests();
        // Some tests register the address of a local variable as the module; without this call the
        // bridge would keep it after the test body has returned.
        ais_ac_unregisterNotifier();
        ais_set_clock(nullptr);
    }
    // Answers 1 for an accepted report and 0 for a refused one. A null payload cannot pass through
    // std::string, so the test for it calls decode_vdm_payload directly.
    static int decode(const std::string& payload) { return decode_vdm_payload(payload.c_str()); }
};

TEST_F(AisBridgeTest, OwnPosition_BeforeAnyPositionReportsNoneAndUnsetAngles) {
    // The arrays start with other values to prove that the getters write even when they answer
    // LSM_POSN_NONE: 2147483647 marks an unset angle, while an unset velocity reads as zero.
    double ll[2] = {1.0, 2.0};
    EXPECT_EQ(LSM_data_get_ll(0, ll), LSM_POSN_NONE);
    EXPECT_EQ(ll[0], 2147483647.0);
    EXPECT_EQ(ll[1], 2147483647.0);
    float velocity[2] = {5.0f, 5.0f};
    EXPECT_EQ(LSM_data_get_2d_vel(0, velocity), LSM_POSN_NONE);
    EXPECT_EQ(velocity[0], 0.0f);
    EXPECT_EQ(velocity[1], 0.0f);
    EXPECT_EQ(LSM_update_register(), 0);
}

TEST_F(AisBridgeTest, OwnPosition_FreshnessFollowsTheClock) {
    struct Case {
        uint32_t set_at;
        uint32_t read_at;
        uint8_t expected;
    };
    // Age is a 32-bit difference, so the wrap case gives 0x00001000 - 0xFFFFF000 = 0x2000, or 8192
    // ms, inside the limit of 300000 ms. An age equal to the limit is already stale. A
    // position_time of 0 stands for no position, so one set at clock 0 must be told apart from
    // that.
    const Case kCases[] = {
        {1000, 2000, LSM_POSN_FRESH},                // a second ago
        {1000, 1000 + 299999, LSM_POSN_FRESH},       // just inside five minutes
        {1000, 1000 + 300000, LSM_POSN_STALE},       // five minutes
        {1000, 1000 + 360000, LSM_POSN_STALE},       // six minutes ago
        {0xFFFFF000u, 0x00001000u, LSM_POSN_FRESH},  // across the timer's wrap
        {0, 1000, LSM_POSN_FRESH},                   // set at timer 0 still counts as set
    };
    for (const Case& c : kCases) {
        g_now_ms = c.set_at;
        ais_ac_setOwnPosition(45.0, -90.0, 0.0f, 0.0f);
        g_now_ms = c.read_at;
        double ll[2] = {};
        EXPECT_EQ(LSM_data_get_ll(0, ll), c.expected) << c.set_at << " -> " << c.read_at;
        float velocity[2];
        EXPECT_EQ(LSM_data_get_2d_vel(0, velocity), c.expected);
        // A stale answer still delivers the position; only the returned state changes.
        EXPECT_DOUBLE_EQ(ll[0], 45.0 * kPi / 180.0);
        EXPECT_DOUBLE_EQ(ll[1], -90.0 * kPi / 180.0);
    }
    EXPECT_EQ(ais_get_now_in_ms(), 1000u);
}

TEST_F(AisBridgeTest, OwnPosition_SplitsSpeedAlongTheCourse) {
    struct Case {
        float speed, course, east, north;
    };
    // Course is in degrees clockwise from north: east is speed x sin(course) and north is speed x
    // cos(course), so speed 2 on course 45 gives 2 x 0.70711 = 1.41421 on both axes.
    const Case kCases[] = {{10, 90, 10, 0},
                           {10, 0, 0, 10},
                           {4, 180, 0, -4},
                           {2, 270, -2, 0},
                           {2, 45, 1.41421f, 1.41421f}};
    for (const Case& c : kCases) {
        ais_ac_setOwnPosition(0, 0, c.speed, c.course);
        float velocity[2];
        ASSERT_EQ(LSM_data_get_2d_vel(0, velocity), LSM_POSN_FRESH);
        EXPECT_NEAR(velocity[0], c.east, 1e-4) << "course " << c.course;
        EXPECT_NEAR(velocity[1], c.north, 1e-4) << "course " << c.course;
    }
}

TEST_F(AisBridgeTest, SafeZoneSettings_ReadBackAsSet) {
    ais_ac_setSafeZoneRange(1852);
    ais_ac_setSafeCollisionTime(600);
    uint32_t range = 0, time = 0;
    TGT_safe_zone_range_get(&range);
    TGT_time_to_safe_zone_get(&time);
    EXPECT_EQ(range, 1852u);
    EXPECT_EQ(time, 600u);
    TGT_safe_zone_range_get(nullptr);
    TGT_time_to_safe_zone_get(nullptr);
}

TEST_F(AisBridgeTest, Notifier_LimitsTheKindTo24AndStopsWhenUnregistered) {
    int module = 0;
    ais_send_notification(3, 7);  // nobody registered yet
    ais_ac_registerNotifier(record_notice, &module);
    ais_send_notification(3, 7);
    ais_send_notification(24, 8);
    // Kind 30 arrives as 24 with its value 9 unchanged; kind 24 just before shows that the limit
    // itself passes.
    ais_send_notification(30, 9);
    ais_ac_unregisterNotifier();
    ais_send_notification(4, 10);
    EXPECT_EQ(g_notices,
              (std::vector<Notice>{{3, 7, &module}, {24, 8, &module}, {24, 9, &module}}));
}

TEST_F(AisBridgeTest, OwnMmsi_TransponderTakesPrecedenceOverTheUser) {
    // The number the fixture set does not count as coming from a transponder, so the user's number
    // still replaces it. After ais_set_own_mmsi has run, user settings are ignored.
    ais_set_user_own_mmsi(222222222);
    EXPECT_EQ(AIS_own_vssl_mmsi_get(), 222222222u);
    EXPECT_EQ(ais_set_own_mmsi(333333333), 1);
    EXPECT_EQ(ais_get_own_mmsi(), 333333333u);
    ais_set_user_own_mmsi(444444444);
    EXPECT_EQ(AIS_own_vssl_mmsi_get(), 333333333u);
    // The transponder may still change it.
    ais_set_own_mmsi(555555555);
    EXPECT_EQ(AIS_own_vssl_mmsi_get(), 555555555u);
}

TEST_F(AisBridgeTest, OwnMmsi_SettingRemovesThatTargetAndDropsItsReports) {
    ASSERT_EQ(decode(ais_test::position_report(244000001, 0, minutes_e4(52), minutes_e4(4))), 1);
    EXPECT_EQ(AIS_own_vssl_mmsi_set(244000001), 1);
    ais_ac_vessel_type record{};
    retrieve_ais_vessels(&record, 1);
    // The target keeps its entry with the state AIS_SIGNAL_REMOVED instead of vanishing, so a
    // reader can learn of the removal. From then on a report under that MMSI is the own vessel's
    // and is refused with 0.
    EXPECT_EQ(record.mmsi, 244000001u);
    EXPECT_EQ(record.signal_state, AIS_SIGNAL_REMOVED);
    EXPECT_EQ(decode(ais_test::position_report(244000001, 0, minutes_e4(53), minutes_e4(4))), 0);
}

TEST_F(AisBridgeTest, RetrieveVessels_FillsStoredEntriesAndMarksTheRestEmpty) {
    ASSERT_EQ(decode(ais_test::position_report(244000001, 0, minutes_e4(45.5), minutes_e4(-73.25))),
              1);
    ASSERT_EQ(decode(ais_test::position_report(244000002, 5, minutes_e4(-33.0), minutes_e4(151.0))),
              1);
    ASSERT_EQ(
        decode(ais_test::position_report(244000003, 0, ais_test::kLatNotAvailable, minutes_e4(10))),
        1);
    // This joins the target that the second position report created; a separate entry would make
    // records[3] non-empty below.
    ASSERT_EQ(decode(ais_test::static_report(244000002, "PA1234", "SEA SPRITE")), 1);

    std::vector<ais_ac_vessel_type> records(AIS_MAX_VESSELS);
    // The filler makes an entry that the call left alone show up as a non-zero MMSI.
    std::memset(records.data(), 0xAB, records.size() * sizeof(ais_ac_vessel_type));
    retrieve_ais_vessels(records.data(), AIS_MAX_VESSELS);
    EXPECT_EQ(records[0].mmsi, 244000001u);
    EXPECT_EQ(records[1].mmsi, 244000002u);
    EXPECT_EQ(records[2].mmsi, 244000003u);
    for (uint32_t i = 3; i < AIS_MAX_VESSELS; ++i) EXPECT_EQ(records[i].mmsi, 0u) << i;

    // Positions come out in degrees (within the decoder's truncation).
    EXPECT_NEAR(records[0].latitude, 45.5, 1e-5);
    EXPECT_NEAR(records[0].longitude, -73.25, 1e-5);
    EXPECT_NEAR(records[1].latitude, -33.0, 1e-5);
    EXPECT_NEAR(records[1].longitude, 151.0, 1e-5);
    EXPECT_EQ(records[1].navigation_status, 5);
    EXPECT_STREQ(records[1].name, "SEA SPRITE");
    EXPECT_STREQ(records[1].call_sign, "PA1234");
    EXPECT_EQ(records[1].imo, 9876543u);
    EXPECT_EQ(records[1].dimensions[0], 100);
    EXPECT_EQ(records[0].distress_state, 6);  // none
    EXPECT_NEAR(records[0].sog, 10 * 0.51445621, 1e-4);
    EXPECT_NEAR(records[0].cog, kPi / 2, 1e-5);

    // A missing latitude is 1e25 in single precision; the decoder marks the
    // whole position missing.
    EXPECT_EQ(static_cast<float>(records[2].latitude), 1e25f);
    EXPECT_EQ(static_cast<float>(records[2].longitude), 1e25f);
}

TEST_F(AisBridgeTest, RetrieveAtons_CopiesTheAidsTable) {
    int module = 0;
    ais_ac_registerNotifier(record_notice, &module);
    ASSERT_EQ(decode(ais_test::aton_report(993000001, 14, "NORTH CARDINAL", minutes_e4(48.1),
                                           minutes_e4(-4.5))),
              1);
    ASSERT_EQ(decode(ais_test::aton_report(993000001, 14, "NORTH CARDINAL", minutes_e4(48.1),
                                           minutes_e4(-4.5))),
              1);
    ais_ac_aton_type records[3];
    retrieve_ais_ATONs(records, 3);
    EXPECT_EQ(records[0].mmsi, 993000001u);
    EXPECT_STREQ(records[0].name, "NORTH CARDINAL");
    EXPECT_EQ(records[0].aton_type, 14);
    EXPECT_EQ(records[0].virtual_aton, 1);
    EXPECT_EQ(records[0].valid, 1);
    EXPECT_NEAR(records[0].latitude, 48.1, 1e-5);
    EXPECT_NEAR(records[0].longitude, -4.5, 1e-5);
    EXPECT_EQ(records[1].mmsi, 0u);
    EXPECT_EQ(records[2].mmsi, 0u);
    // Only the first report was a new aid.
    EXPECT_EQ(g_notices, (std::vector<Notice>{{ORV_ATON_NEW_ATON, 0xFFFFFFFFu, &module}}));
}

TEST(AisDistressCoding, StoredKind_BecomesTheExchangedState) {
    struct Case {
        uint8_t kind;
        uint8_t state;
    };
    // Kinds index a seven-entry table: kind 2 gives 5, and 7 is the first value past the end,
    // where the answer falls back to 6.
    const Case kCases[] = {
        {AIS_DISTRESS_NONE, 6},
        {AIS_DISTRESS_EPIRB, 2},
        {AIS_DISTRESS_EPIRB_TEST, 5},
        {AIS_DISTRESS_MOB, 1},
        {AIS_DISTRESS_MOB_TEST, 4},
        {AIS_DISTRESS_SART, 0},
        {AIS_DISTRESS_SART_TEST, 3},
        {7, 6},
        {255, 6},
    };
    for (const Case& c : kCases) EXPECT_EQ(AIS_distress_state(c.kind), c.state) << int(c.kind);
}

// Only the MMSI and navigation status are set, so the answer comes from them: the leading digits
// 974, 972 or 970 choose the kind, and status 14 or 15 chooses real or test. 972123456 with 15
// gives 4, a MOB test; 973123456 and the short number 97 match no prefix and give 6.
TEST_F(AisBridgeTest, DistressState_FollowsTheOrderOfTheTests) {
    struct Case {
        uint32_t mmsi;
        uint8_t status;
        uint8_t expected;
    };
    // The exchanged distress states: 0 SART, 1 MOB, 2 EPIRB, 3 SART test,
    // 4 MOB test, 5 EPIRB test, 6 none.
    const Case kCases[] = {
        {974123456, 14, 2}, {972123456, 14, 1}, {970123456, 14, 0}, {974123456, 15, 5},
        {972123456, 15, 4}, {970123456, 15, 3}, {974123456, 0, 6},  {244123456, 14, 6},
        {97, 14, 6},        {973123456, 14, 6},
    };
    for (const Case& c : kCases) {
        AIS_vessel_data_type vessel{};
        vessel.mmsi = c.mmsi;
        vessel.navigation_status = c.status;
        EXPECT_EQ(retrieve_distressState(&vessel), c.expected) << c.mmsi << "/" << int(c.status);
    }
}

TEST_F(AisBridgeTest, UpdateStatus_RaisesADistressAlarmOnce) {
    int module = 0;
    ais_ac_registerNotifier(record_notice, &module);
    ASSERT_EQ(decode(ais_test::position_report(974000007, 14, minutes_e4(50), minutes_e4(-5))), 1);
    // A test beacon is refused while its test switch is off.
    EXPECT_EQ(decode(ais_test::position_report(972000008, 15, minutes_e4(50), minutes_e4(-5))), 0);
    ais_ac_updateStatus();
    ais_ac_updateStatus();
    EXPECT_EQ(g_notices, (std::vector<Notice>{{ORV_EPIRB_ACTIVE_TRGT_SET, 974000007u, &module}}));
    ais_ac_vessel_type record{};
    retrieve_ais_vessels(&record, 1);
    EXPECT_EQ(record.distress_state, 2);  // EPIRB
    EXPECT_EQ(record.signal_state, AIS_SIGNAL_ACTIVATED);
}

TEST_F(AisBridgeTest, Decode_RefusesPayloadsOutsideTheArmouringAlphabet) {
    std::string payload = ais_test::position_report(244000001, 0, minutes_e4(52), minutes_e4(4));
    // The alphabet ends at 'w', code 119, so this is the first character beyond it.
    payload[5] = 'x';  // code 120
    EXPECT_EQ(decode(payload), 0);
    EXPECT_EQ(decode(""), 0);
    EXPECT_EQ(decode_vdm_payload(nullptr), 0);
    EXPECT_EQ(decode(std::string(176, '0')), 0);
    ais_ac_vessel_type record{};
    // A non-zero start value shows that the entry was written as empty, meaning that none of the
    // refused payloads created a target.
    record.mmsi = 1;
    retrieve_ais_vessels(&record, 1);
    EXPECT_EQ(record.mmsi, 0u);
}

TEST(AisStubs, FixedAnswers) {
    EXPECT_EQ(AIS_on_get(), 1);
    EXPECT_EQ(AIS_mob_test_on_get(), 0);
    EXPECT_EQ(AIS_epirb_test_on_get(), 0);
    EXPECT_EQ(AIS_sart_test_on_get(), 0);
    EXPECT_EQ(TGT_safety_on_get(), 1);
    EXPECT_EQ(SYC_get_mode(), 0);
    EXPECT_EQ(SCM_get_cnvt_alt(), 8);
    EXPECT_EQ(SCM_notification_register(nullptr, nullptr), 1);
}

}  // namespace
