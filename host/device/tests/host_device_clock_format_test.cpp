/*
 * Checks which locales use the 24-hour clock. A region can differ from its bare language, as en_GB
 * does from en, and "C" counts as a twelve-hour locale.
 */
#include <gtest/gtest.h>

#include "host/device/host_clock_format.h"

namespace {

TEST(HostClockFormatTest, RegionsWithAnAmPmMarkerKeepTheTwelveHourClock) {
    struct Case {
        const char* identifier;
        bool twentyFour;
    };
    const Case cases[] = {
        {"en_US", false}, {"en_GB", true}, {"it_IT", true}, {"en_AU", false},
        {"de", true},     {"en", false},   {"C", false},    {"fr_CA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(host::LocaleUses24HourClock(host::Locale::FromIdentifier(c.identifier)),
                  c.twentyFour);
    }
}

}  // namespace
