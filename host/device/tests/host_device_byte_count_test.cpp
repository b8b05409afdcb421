/*
 * Checks the text for a file size at the edges of its rounding and units, and that the settings
 * URL can be opened and is recorded.
 */
#include "host/device/host_byte_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "host/device/host_application.h"

namespace {

TEST(HostByteCount, FileStyleTexts) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // Units step by 1000. Kilobytes are whole, so 1499 gives 1 KB and 1500 gives 2 KB, while
    // larger units keep one decimal and drop a zero. 999960000 is 999.96 MB, which rounds to
    // 1000.0 and so becomes 1 GB.
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999499, "999 KB"},
        {999500, "1 MB"},  // 1000 KB reads as the next unit
        {1000000, "1 MB"},
        {2340000, "2.3 MB"},
        {2350001, "2.4 MB"},
        {999960000, "1 GB"},
        {12300000000ull, "12.3 GB"},
        {12345678901ull, "12.3 GB"},
        {5000000000000ull, "5 TB"},
        {std::numeric_limits<std::uint64_t>::max(), "18.4 EB"},
    };
    const host::Locale english = host::Locale::FromIdentifier("en_US");
    for (const Case& c : cases)
        EXPECT_EQ(host::ByteCountFileText(c.bytes, english), c.text) << c.bytes;
}

TEST(HostByteCount, UsesTheLocalesDecimalSeparator) {
    host::Locale locale = host::Locale::FromIdentifier("en_US");
    // Only the separator changes, which shows that the text takes it from the locale passed in.
    locale.decimalSeparator = ",";
    EXPECT_EQ(host::ByteCountFileText(12300000000ull, locale), "12,3 GB");
    EXPECT_EQ(host::ByteCountFileText(2000000, locale), "2 MB");
}

TEST(HostSettingsUrl, OpensAndIsRecorded) {
    host::Application& app = host::Application::Shared();
    app.Reset();
    EXPECT_TRUE(app.CanOpenURL(host::kOpenSettingsURLString));
    bool opened = false;
    app.OpenURL(host::kOpenSettingsURLString, [&](bool ok) { opened = ok; });
    EXPECT_TRUE(opened);
    ASSERT_EQ(app.OpenedURLs().size(), 1u);
    EXPECT_EQ(app.OpenedURLs()[0], "app-settings:");
    app.Reset();
}

}  // namespace
