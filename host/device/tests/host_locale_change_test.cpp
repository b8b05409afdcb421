#include <gtest/gtest.h>

#include <optional>

#include "host/device/host_locale.h"
#include "host/foundation/host_notification_center.h"

// Screens that show times follow the user's clock: a change of the current
// locale is announced, and only a real change is.
namespace {

TEST(HostLocaleChange, ChangingTheLocaleIsAnnouncedOnce) {
    host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
    int told = 0;
    int observer = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        &observer, host::kCurrentLocaleDidChangeNotification, nullptr,
        [&told](const host::Notification&) { ++told; });
    host::SetCurrentLocale(host::Locale::FromIdentifier("de_DE"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(host::CurrentLocale().identifier, "de_DE");
    // The same locale again is no change.
    host::SetCurrentLocale(host::Locale::FromIdentifier("de_DE"));
    EXPECT_EQ(told, 1);
    host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
    EXPECT_EQ(told, 2);
    host::NotificationCenter::defaultCenter().removeObserver(&observer);
    host::SetCurrentLocale(std::nullopt);
}

}  // namespace
