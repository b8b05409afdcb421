/*
 * Checks the table of accessibility entries as a whole, for repeats and totals, and then a sample
 * of the accessors that hand out single strings. The later tests cover what callers depend on
 * beyond the text itself: that readers on several threads get one shared string, and that
 * upper-casing works on UTF-8 letters outside ASCII.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/orvi_accessibility.h"

namespace brisel {
namespace {

TEST(Accessibility, TableHasEveryHolderAndValueOnce) {
    const auto& entries = AccessibilityEntries();
    std::set<std::string> holders;
    std::set<std::string> names;
    for (const AccessibilityEntry& e : entries) {
        holders.insert(e.holder);
        // The same property may occur under several holders, so the set keeps the joined name,
        // such as MenuPage.viewID. An insert of a name already there returns false in second.
        EXPECT_TRUE(names.insert(std::string(e.holder) + "." + e.property).second) << e.property;
    }
    EXPECT_EQ(holders.size(), 30u);
    EXPECT_EQ(entries.size(), 201u);
}

TEST(Accessibility, IdentifiersAreFixedAndLabelsAreTheirKeysWhenUntranslated) {
    // The test program's bundle has no string tables: a label is its key.
    struct Case {
        const std::string& (*read)();
        std::string expected;
    };
    // Some expected texts end in or contain bytes that are easy to miss: E2 80 8B is a zero-width
    // space, so that label is longer than it looks.
    const std::vector<Case> cases = {
        {&MenuPageAccessibility::viewID, "MenuPage"},
        {&MenuPageAccessibility::udsSwitchID, "UDS_switch"},
        {&MapViewAccessibility::markerOnFlyButtonLabel, "m markers"},
        {&LoginPageAccessibility::nextButtonLabel, "NEXT"},
        {&AskStrongConfirmViewAccessibility::deleteButtonLabel, "DELETE"},
        {&AskUDSConsentAlertAccessibility::denyButtonLabel, "DENY"},
        {&ConsentsPageAccessibility::continueButtonLabel, "Proceed\xE2\x80\x8B"},
        {&ActivityPageAccessibility::titlePage, "Welcome!\nTap on your interests"},
        {&OrviUINavigationBarAccessibility::doneButtonID, "Done"},
        {&OrviUINavigationBarAccessibility::backButtonLabel, "Back"},
        {&UDSSyncStatus::toolbarArchiveID, "ArchiveIdentifier"},
        {&MapOptionAccessibility::fathomweaveDensityCell, "Fathomweave\xE2\x84\xA2 Density"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected);
}

TEST(Accessibility, LabelsAreLookedUpOnceAndShared) {
    const std::string* seen[4] = {};
    std::vector<std::thread> readers;
    for (auto& slot : seen) {
        readers.emplace_back([&slot] { slot = &MenuPageAccessibility::logoutAlertMessage(); });
    }
    for (auto& r : readers) r.join();
    // Addresses are compared, not texts: a second copy of an equal string would fail here.
    for (const std::string* s : seen) EXPECT_EQ(s, &MenuPageAccessibility::logoutAlertMessage());
}

TEST(Accessibility, UpperCaseCoversLatinLetters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In UTF-8 these letters change case by taking 0x20 from the second byte, as C3 B6 to C3 96.
    // The division sign, C3 B7, lies among the small letters' codes and has to be left out of that
    // step.
    const Case cases[] = {{"delete", "DELETE"},
                          {"L\xC3\xB6schen", "L\xC3\x96SCHEN"},  // ö -> Ö
                          {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
                          {"a\xC3\xB7", "A\xC3\xB7"},  // the division sign stays
                          {"\xE2\x80\x8B", "\xE2\x80\x8B"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(UpperCasedLabel(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace brisel
