/*
 * Drives the AIS store from armoured payload to table entry, using messages from the payload
 * builder, and checks the distress tests directly. The fixture powers the store up before each
 * test, which empties its tables, so a target's index is its order of arrival within that test.
 */
#include "engine/devices/ais/ais_store.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/devices/ais/tests/ais_payload_builder.h"
#include "engine/platform/ais/ais_ac.h"
#include "engine/platform/os/tsk.h"

namespace {

using ais_test::minutes_e4;

class AisStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The task layer comes up before the store because AIS_pwrp creates semaphores.
        TSK_pwrp();
        ais_ac_init();
        AIS_pwrp();
    }
    // Gives null for an index at or past the count, which is how a test sees that the table is
    // empty.
    static const AIS_vessel_data_type* vessel(uint32_t index) {
        ais_data_lock();
        uint32_t count = 0;
        const AIS_vessel_data_type* table = ais_vessel_tbl_get(&count);
        ais_data_unlock();
        return index < count ? &table[index] : nullptr;
    }
    static int decode(const std::string& payload) {
        return ais_proc_vdm_payload(payload.c_str(), static_cast<uint32_t>(payload.size()));
    }
};

TEST_F(AisStoreTest, PositionReport_NotAvailableValuesBecome1e25) {
    // 1023, 3600 and 511 are the "not available" codes of speed, course and heading.
    ASSERT_EQ(decode(ais_test::position_report(244000001, 0, minutes_e4(10), minutes_e4(20), 1023,
                                               3600, 511)),
              1);
    const AIS_vessel_data_type* v = vessel(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->sog, AIS_FLOAT_INVALID);
    EXPECT_EQ(v->cog, AIS_FLOAT_INVALID);
    EXPECT_EQ(v->heading, AIS_FLOAT_INVALID);
    // The builder sends a rate of turn of 0, which is a real value and must not turn into 1e25.
    EXPECT_EQ(v->rot, 0.0f);
    // One degree is 2^31 / 180, about 11930465 units, so 10 degrees are stored as 119304650.
    EXPECT_EQ(v->position.lat, static_cast<int32_t>(10.0 * 11930465.0));
    EXPECT_EQ(v->utc_second, 30);

    ASSERT_EQ(
        decode(ais_test::position_report(244000002, 0, minutes_e4(10), ais_test::kLonNotAvailable)),
        1);
    // Only the longitude was sent as missing, yet both coordinates must become invalid, so half a
    // position is never stored.
    EXPECT_EQ(vessel(1)->position.lat, AIS_POSN_INVALID);
    EXPECT_EQ(vessel(1)->position.lon, AIS_POSN_INVALID);
}

TEST_F(AisStoreTest, Tables_HoldAtMost100TargetsAndPowerUpEmptiesThem) {
    for (uint32_t i = 0; i < AIS_MAX_VESSELS; ++i) {
        ASSERT_EQ(decode(ais_test::position_report(244000000 + i, 0, minutes_e4(1), minutes_e4(1))),
                  1);
    }
    // The 101st MMSI finds no room and is refused, but a report from a target already in the table
    // needs no new slot and is still stored.
    EXPECT_EQ(decode(ais_test::position_report(245000000, 0, minutes_e4(1), minutes_e4(1))), 0);
    EXPECT_EQ(decode(ais_test::position_report(244000050, 0, minutes_e4(2), minutes_e4(1))),
              1);  // known target
    EXPECT_EQ(AIS_vessel_remove(244000050), 1);
    // Removal marks the entry and leaves it in its slot, so 244000050, the 51st target added, is
    // still at index 50.
    EXPECT_EQ(vessel(50)->signal_state, AIS_SIGNAL_REMOVED);
    EXPECT_EQ(AIS_vessel_remove(1), 0);
    AIS_pwrp();
    EXPECT_EQ(vessel(0), nullptr);
    AIS_pwrdn();
}

TEST_F(AisStoreTest, DistressTests_JudgeStatusAndTheFirstThreeDigits) {
    struct Case {
        int (*test)(uint32_t, uint8_t);
        uint32_t mmsi;
        uint8_t status;
        int expected;
    };
    // The last two rows pin down that the leading decimal digits are compared, not a range of
    // numbers: 97 is too short to match "972", while 9740 begins with "974" and passes.
    const Case kCases[] = {
        {AIS_check_if_epirb, 974000001, 14, 1},
        {AIS_check_if_epirb, 974000001, 15, 0},
        {AIS_check_if_epirb_test, 974000001, 15, 1},
        {AIS_check_if_mob, 972000001, 14, 1},
        {AIS_check_if_mob_test, 972000001, 15, 1},
        {AIS_check_if_sart, 970000001, 14, 1},
        {AIS_check_if_sart_test, 970000001, 15, 1},
        {AIS_check_if_sart, 971000001, 14, 0},
        {AIS_check_if_mob, 97, 14, 0},
        {AIS_check_if_epirb, 9740, 14, 1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.test(c.mmsi, c.status), c.expected) << c.mmsi << "/" << int(c.status);
}

}  // namespace
