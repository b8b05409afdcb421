#include "engine/mapdb/mdb_power.h"

#include <gtest/gtest.h>

#include "engine/platform/os/tsk.h"

namespace {

TEST(MdbPower, PowerDownActsOnlyOnAnInitialisedReaderAndReturnsItsArgument) {
    TSK_pwrp();
    MDB_pwrp();
    EXPECT_EQ(mdb_ready_get(), 0);
    EXPECT_EQ(mdb_wpt_powered_get(), 1);
    EXPECT_EQ(MDB_pwrdn(42), 42u);
    EXPECT_EQ(mdb_wpt_powered_get(), 1);  // not initialised: nothing happens

    MDB_init();
    EXPECT_EQ(mdb_ready_get(), 1);
    EXPECT_EQ(MDB_elev_in_meters_get(), 0);  // the altitude unit here is 8
    EXPECT_EQ(MDB_pwrdn(7), 7u);
    EXPECT_EQ(mdb_wpt_powered_get(), 0);

    MDB_pwrp();  // a second power-up clears the ready flag again
    EXPECT_EQ(mdb_ready_get(), 0);
}

}  // namespace
