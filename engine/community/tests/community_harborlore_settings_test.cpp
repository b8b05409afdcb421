/*
 * Checks that the language, unit and dataset path setters of HarborloreCommunity reach the library
 * settings in the expected form. The settings are one shared instance, so values outlast a test,
 * and a test that depends on a start value sets it first.
 */
#include "engine/community/poi/orv_harborlore_community.h"

#include <gtest/gtest.h>

#include "engine/community/poi/orv_hldb_global_settings.h"
#include "engine/foundation/text/orv_locales.h"

using namespace Orvane;

namespace {

std::string Language() { return OrvHLDBGlobalSettings::GetInstance().GetLanguageCode().cString(); }

TEST(HarborloreCommunityTest, LanguageCode_StoresTheLocaleWithEnglishAsAmerican) {
    struct Case {
        const char* locale;
        const char* stored;
    };
    const Case kCases[] = {
        {"en_GB", "en_US"}, {"en", "en_US"},    {"en_US", "en_US"},
        {"pt_PT", "pt_PT"}, {"ja_JP", "ja_JP"}, {"ro", "ro"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.locale);
        EXPECT_TRUE(HarborloreCommunity::SetLanguageCode(OrvLanguageCodeOf(c.locale)));
        EXPECT_EQ(Language(), c.stored);
    }
    // An unknown code names the localisation's fallback locale.
    EXPECT_TRUE(HarborloreCommunity::SetLanguageCode(12345));
    EXPECT_EQ(Language(), "en_GB");
}

TEST(HarborloreCommunityTest, Units_ReachTheLibrarySettings) {
    // Gives a known start value, so that the first change to feet reports true and the repeat,
    // which changes nothing, reports false.
    HarborloreCommunity::SetDepthUnit(DepthUnit::Meters);
    EXPECT_TRUE(HarborloreCommunity::SetDepthUnit(DepthUnit::Feet));
    EXPECT_FALSE(HarborloreCommunity::SetDepthUnit(DepthUnit::Feet));
    EXPECT_EQ(OrvHLDBGlobalSettings::GetInstance().GetDepthUnit(), DepthUnit::Feet);

    struct Case {
        int unit;
        int setting;
    };
    // Units 1 and 2 trade numbers, 3 shares setting 1 with unit 2, and 0 and 4 both give 0.
    const Case kCases[] = {{1, 2}, {2, 1}, {3, 1}, {0, 0}, {4, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.unit);
        HarborloreCommunity::SetDistanceUnit(static_cast<DistanceUnit>(c.unit));
        EXPECT_EQ(HarborloreCommunity::GetUnitCallsForTests().distanceSetting, c.setting);
    }
}

TEST(HarborloreCommunityTest, DatasetPath_IsStoredInFolderForm) {
    // Backslashes and doubled separators become single forward slashes, and a closing slash is
    // added.
    HarborloreCommunity::SetDatasetPath(UNI::String("/app\\data//VMH"));
    EXPECT_EQ(std::string(OrvHLDBGlobalSettings::GetInstance().GetEmbeddedDataPath().cString()),
              "/app/data/VMH/");
}

}  // namespace
