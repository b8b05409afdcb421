/*
 * Checks the engine-wide settings singleton: what its setters return, what they store and what
 * they pass on to the 2D engine, the localised tables, the community library, the charts and the
 * tile registries. The fixture powers up those followers, then puts the singleton back to its
 * constructed state. A test calls a setter and reads back the settings together with the calls or
 * registrations the followers recorded. Derived fixtures set a further starting point: English
 * with an empty writing system record, or no data folder and no tile manager. The last test uses
 * the singleton from several threads at once.
 */
#include "engine/foundation/settings/orv_global_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/community/poi/orv_hldb_global_settings.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/settings/tests/settings_test_followers.h"
#include "engine/foundation/settings/tests/settings_test_fonts.h"
#include "engine/foundation/settings/tests/settings_test_util.h"
#include "engine/foundation/tests/support/orv_global_settings_testing.h"
#include "engine/foundation/text/orv_localized_table.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/tm_data_set_manager.h"
#include "tests/support/temp_dir.h"

using namespace Orvane;

namespace {

using settings_test::Settings;

// Converting to std::string makes EXPECT_EQ compare characters instead of pointers and print both
// texts on a failure.
std::string Text(const UNI::String& s) { return s.cString(); }

// A path that doesn't exist gives false, not an exception, so a folder that was never created
// shows up as a plain failed expectation.
bool IsFolder(const std::filesystem::path& path) { return std::filesystem::is_directory(path); }

// GetAllDataSet yields weak references, so each one is locked before use and an expired one is
// skipped. The locked reference keeps the data set alive while its path is compared.
bool HasDataSet(TileManager::OrvTileDataManager& manager, const std::string& path) {
    for (const auto& dataSet : manager.GetAllDataSet()) {
        const auto live = dataSet.lock();
        if (live && live->GetPath() == path) return true;
    }
    return false;
}

// The instance lives for the whole process: every test starts from its
// constructed state, whatever ran before.
class OrvGlobalSettingsTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so the followers are already up when the
    // reset unloads folders and re-applies English through them.
    void SetUp() override { ResetGlobalSettingsForTests(); }

    // Being a member, it is powered down after TearDown, so a derived fixture can still unload
    // data through live followers there.
    SettingsFollowersUp followers;
};

TEST_F(OrvGlobalSettingsTest, FreshInstance_HoldsTheDefaults) {
    OrvGlobalSettings& s = Settings();
    EXPECT_EQ(Text(s.GetLanguage()), "EN");
    EXPECT_EQ(s.GetLanguageCode(), 0);
    EXPECT_EQ(s.GetLucidorLangCode(), 96646193);
    EXPECT_EQ(s.GetTimeOffset(), 0);
    EXPECT_EQ(s.GetDepthUnit(), DepthUnit::Meters);
    EXPECT_EQ(s.GetSpeedUnit(), SpeedUnit::Knots);
    EXPECT_EQ(s.GetWindSpeedUnit(), SpeedUnit::Knots);
    EXPECT_EQ(s.GetFuelCapacityUnit(), FuelCapacityUnit::Default);
    EXPECT_EQ(s.GetConsumptionUnit(), ConsumptionUnit::LitersPerHour);
    EXPECT_EQ(s.GetDistanceUnit(), DistanceUnit::NauticalMiles);
    EXPECT_EQ(s.GetTemperatureUnit(), TemperatureUnit::Celsius);
    EXPECT_EQ(s.GetDisplayMode(), DisplayMode::Day);
    EXPECT_EQ(s.GetPresentation(), PresentationType::Second);
    EXPECT_EQ(s.GetAisMode(), AisMode::Off);
    EXPECT_EQ(s.GetUgcMode(), UgcMode::Off);
    EXPECT_EQ(s.GetHlcMode(), HLCMode::Off);
    EXPECT_EQ(s.GetClockFormat(), ClockFormat::Hours24);
    EXPECT_FALSE(s.IsDemoEnabled());
    EXPECT_TRUE(s.GetResourcePath().empty());
    EXPECT_EQ(s.GetResourceContent(), 0u);
    EXPECT_TRUE(s.GetEmbeddedDataPath().empty());
    // The VMH path is the data folder plus "VMH/", so with no data folder set it is this bare
    // relative path and not empty.
    EXPECT_EQ(Text(s.GetEmbeddedVMHDataPath()), "VMH/");

    // Construction put English everywhere and the interface texts in slot 3.
    EXPECT_EQ(Text(OrvLocalizedTable::GetGlobalLanguage()), "en_GB");
    // The community library gets a different English locale from the localised tables: en_US here,
    // en_GB there. The fallback test further down relies on the same pair.
    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetLanguageCode()), "en_US");
    EXPECT_EQ(Text(OrvLocalizedTable(3).GetStringInTable(204, OrvLocalizedTable::Current)),
              "Sunday");
}

TEST_F(OrvGlobalSettingsTest, TimeOffset_AcceptsUpTo780MinutesEitherWay) {
    // The cases run in order on one instance, and each builds on the value the previous one
    // stored. False covers two outcomes: 781 is refused because it is beyond the limit, while the
    // second 780 is within it but changes nothing. In both, the getter must still give 780.
    struct Case {
        int minutes;
        bool accepted;
        int stored;
    };
    // The first case expects true for 780, which needs a different value stored beforehand.
    Settings().SetTimeOffset(0);
    const Case kCases[] = {
        {780, true, 780},    {781, false, 780}, {780, false, 780}, {-780, true, -780},
        {-781, false, -780}, {0, true, 0},      {0, false, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Settings().SetTimeOffset(c.minutes), c.accepted) << c.minutes;
        EXPECT_EQ(Settings().GetTimeOffset(), c.stored) << c.minutes;
    }
}

// Sets a, then b twice: the first change and only it reports true.
template <class T, class Set, class Get>
void ExpectChangeReportedOnce(Set set, Get get, T a, T b) {
    // The result of setting a is left unchecked, because a is often the default already in force
    // and the setter would then return false. The two values must differ, or the expected true for
    // b can't happen.
    OrvGlobalSettings& s = Settings();
    (s.*set)(a);
    EXPECT_EQ((s.*get)(), a);
    EXPECT_TRUE((s.*set)(b));
    EXPECT_EQ((s.*get)(), b);
    EXPECT_FALSE((s.*set)(b));
    EXPECT_EQ((s.*get)(), b);
}

TEST_F(OrvGlobalSettingsTest, UnitAndModeSetters_ReportOnlyChanges) {
    using S = OrvGlobalSettings;
    // Each call names a setter with its own getter, so a setter that wrote to a neighbouring field
    // would fail on the read-back. The first value is the default, the second differs from it.
    ExpectChangeReportedOnce(&S::SetDepthUnit, &S::GetDepthUnit, DepthUnit::Meters,
                             DepthUnit::Fathoms);
    ExpectChangeReportedOnce(&S::SetSpeedUnit, &S::GetSpeedUnit, SpeedUnit::Knots,
                             SpeedUnit::KilometersPerHour);
    ExpectChangeReportedOnce(&S::SetWindSpeedUnit, &S::GetWindSpeedUnit, SpeedUnit::Knots,
                             SpeedUnit::MilesPerHour);
    ExpectChangeReportedOnce(&S::SetFuelCapacityUnit, &S::GetFuelCapacityUnit,
                             FuelCapacityUnit::Default, static_cast<FuelCapacityUnit>(2));
    ExpectChangeReportedOnce(&S::SetConsumptionUnit, &S::GetConsumptionUnit,
                             ConsumptionUnit::LitersPerHour, ConsumptionUnit::GallonsPerHour);
    ExpectChangeReportedOnce(&S::SetDistanceUnit, &S::GetDistanceUnit, DistanceUnit::NauticalMiles,
                             DistanceUnit::StatuteMiles);
    ExpectChangeReportedOnce(&S::SetTemperatureUnit, &S::GetTemperatureUnit,
                             TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit);
    ExpectChangeReportedOnce(&S::SetDisplayMode, &S::GetDisplayMode, DisplayMode::Day,
                             DisplayMode::S57);
    ExpectChangeReportedOnce(&S::SetPresentation, &S::GetPresentation, PresentationType::Second,
                             PresentationType::First);
    ExpectChangeReportedOnce(&S::SetAisMode, &S::GetAisMode, AisMode::Off, AisMode::On);
    ExpectChangeReportedOnce(&S::SetUgcMode, &S::GetUgcMode, UgcMode::Off, UgcMode::On);
    ExpectChangeReportedOnce(&S::SetHlcMode, &S::GetHlcMode, HLCMode::Off, HLCMode::On);
    ExpectChangeReportedOnce(&S::SetClockFormat, &S::GetClockFormat, ClockFormat::Hours24,
                             ClockFormat::Hours12);
    ExpectChangeReportedOnce(&S::EnableDemo, &S::IsDemoEnabled, false, true);
    // Values outside an enumeration are stored as given.
    ExpectChangeReportedOnce(&S::SetDisplayMode, &S::GetDisplayMode, DisplayMode::Day,
                             static_cast<DisplayMode>(7));
}

TEST_F(OrvGlobalSettingsTest, DepthUnit_ReachesCommunityOnEveryCallDistanceOnlyOnChange) {
    // Both units are set before the record is cleared, so the counts below start from known values
    // and exclude this preparation.
    Settings().SetDepthUnit(DepthUnit::Feet);
    Settings().SetDistanceUnit(DistanceUnit::NauticalMiles);
    HarborloreCommunity::ClearCallsForTests();

    // Setting Feet again returns false, yet the community library is told again and its count
    // becomes 1. The repeated distance unit is held back, so its count stays 0. The return value
    // therefore says whether the setting changed, not whether anyone was notified.
    EXPECT_FALSE(Settings().SetDepthUnit(DepthUnit::Feet));
    EXPECT_FALSE(Settings().SetDistanceUnit(DistanceUnit::NauticalMiles));
    auto calls = HarborloreCommunity::GetUnitCallsForTests();
    EXPECT_EQ(calls.depthUnitCalls, 1);
    EXPECT_EQ(calls.lastDepthUnit, DepthUnit::Feet);
    EXPECT_EQ(calls.distanceUnitCalls, 0);

    // Real changes reach the library for both units: the depth count goes from 1 to 2 and the
    // distance count from 0 to 1.
    EXPECT_TRUE(Settings().SetDepthUnit(DepthUnit::Fathoms));
    EXPECT_TRUE(Settings().SetDistanceUnit(DistanceUnit::Kilometers));
    calls = HarborloreCommunity::GetUnitCallsForTests();
    EXPECT_EQ(calls.depthUnitCalls, 2);
    EXPECT_EQ(calls.lastDepthUnit, DepthUnit::Fathoms);
    // The depth unit also has to arrive in the community library's own settings object, not just
    // in the recorded call.
    EXPECT_EQ(OrvHLDBGlobalSettings::GetInstance().GetDepthUnit(), DepthUnit::Fathoms);
    EXPECT_EQ(calls.distanceUnitCalls, 1);
    EXPECT_EQ(calls.lastDistanceUnit, DistanceUnit::Kilometers);
    EXPECT_EQ(calls.distanceSetting, 2);
}

class OrvGlobalSettingsLanguageTest : public OrvGlobalSettingsTest {
protected:
    // Every test starts from English, which needs no font.
    void SetUp() override {
        // The base reset must come first, since it applies a language itself and would undo a
        // choice made before it.
        OrvGlobalSettingsTest::SetUp();
        // The result is ignored because the reset has normally left "EN" in place and the call
        // then returns false. The assertion after it checks the state instead, and a failure there
        // keeps the test body from running.
        Settings().SetLanguage(UNI::String("EN"));
        ASSERT_EQ(Text(Settings().GetLanguage()), "EN");
        // Drops the writing system calls made during the set-up, so a test sees just the ones it
        // causes.
        Orv2DEngine::ClearCallsForTests();
    }
};

TEST_F(OrvGlobalSettingsLanguageTest, SameLanguage_ReturnsFalseAndCallsNothing) {
    // With both font files present, a false result below can't come from a missing font.
    SettingsResourceFolder fonts(true, true);
    fonts.Install();
    HarborloreCommunity::ClearCallsForTests();
    // Applying a language overwrites this code, so finding "marker" afterwards proves that the
    // repeated "EN" stopped before reaching the community library.
    OrvHLDBGlobalSettings::GetInstance().SetLanguageCode(UNI::String("marker"));

    EXPECT_FALSE(Settings().SetLanguage(UNI::String("EN")));
    EXPECT_TRUE(Orv2DEngine::WritingSystemCallsForTests().empty());
    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetLanguageCode()), "marker");
}

TEST_F(OrvGlobalSettingsLanguageTest, Japanese_SelectsJapaneseEverywhere) {
    // Only the CJK font is present, which shows that Japanese doesn't depend on the other font
    // file.
    SettingsResourceFolder fonts(true, false);
    fonts.Install();

    EXPECT_TRUE(Settings().SetLanguage(UNI::String("JA")));
    EXPECT_EQ(Orv2DEngine::GetWritingSystemForTests(), Gr2D_FontWritingSystem::CJK);
    EXPECT_EQ(Text(Settings().GetLanguage()), "JA");
    EXPECT_EQ(Text(OrvLocalizedTable::GetGlobalLanguage()), "ja_JP");
    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetLanguageCode()), "ja_JP");
    EXPECT_EQ(Settings().GetLanguageCode(), 13);
    EXPECT_EQ(Settings().GetLucidorLangCode(), 100876622);
}

TEST_F(OrvGlobalSettingsLanguageTest, MissingFont_FallsBackToEnglishEverywhere) {
    SettingsResourceFolder fonts(true, false);  // no DejaVuSans.ttf
    fonts.Install();
    // Start from a script other than Latin, so the fallback has to switch it.
    ASSERT_TRUE(Settings().SetLanguage(UNI::String("ZH")));
    // Clears the call made for "ZH", so the exact list compared below holds just the attempt with
    // "RU".
    Orv2DEngine::ClearCallsForTests();

    // False does not mean that nothing changed: the language was "ZH" before and is "EN"
    // afterwards. A failed switch ends in English, not in the previous language.
    EXPECT_FALSE(Settings().SetLanguage(UNI::String("RU")));
    EXPECT_EQ(Text(Settings().GetLanguage()), "EN");
    EXPECT_EQ(Text(OrvLocalizedTable::GetGlobalLanguage()), "en_GB");
    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetLanguageCode()), "en_US");
    EXPECT_EQ(Orv2DEngine::GetWritingSystemForTests(), Gr2D_FontWritingSystem::Latin);
    // The order matters: Cyrillic is tried first and fails for lack of its font, then Latin is
    // selected. Without the second call the 2D engine would be left with a script that doesn't
    // match the English texts.
    EXPECT_EQ(Orv2DEngine::WritingSystemCallsForTests(),
              (std::vector<Gr2D_FontWritingSystem>{Gr2D_FontWritingSystem::Cyrillic,
                                                   Gr2D_FontWritingSystem::Latin}));
    EXPECT_EQ(Settings().GetLanguageCode(), 0);
    EXPECT_EQ(Settings().GetLucidorLangCode(), 96646193);
}

TEST_F(OrvGlobalSettingsLanguageTest, FontsInFlatFolderOrBareName_AreLookedUpThere) {
    // A flat folder holding the fonts: they lie beside everything else.
    testsupport::TempDir flat;
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // language is set. It lies directly in the folder, with no "fonts/" level, as kResFlatFolder
    // promises.
    std::ofstream(flat / "DejaVuSans.ttf").put('\0');
    Settings().SetResourcePath(UNI::String(flat.path().string()),
                               OrvGlobalSettings::kResFlatFolder | OrvGlobalSettings::kResFonts);
    EXPECT_TRUE(Settings().SetLanguage(UNI::String("RU")));
    EXPECT_EQ(Orv2DEngine::GetWritingSystemForTests(), Gr2D_FontWritingSystem::Cyrillic);

    // A folder marked as holding no fonts: the bare file name is tried,
    // which is not in the working folder.
    ASSERT_TRUE(Settings().SetLanguage(UNI::String("EN")));
    // The font file is still in this folder. Leaving out kResFonts is the one relevant difference
    // from the first half, so the failure below shows that the content bits decide where fonts are
    // looked for.
    Settings().SetResourcePath(
        UNI::String(flat.path().string()),
        OrvGlobalSettings::kResFlatFolder | OrvGlobalSettings::kResEngineResources);
    EXPECT_FALSE(Settings().SetLanguage(UNI::String("RU")));
    EXPECT_EQ(Text(Settings().GetLanguage()), "EN");
}

TEST_F(OrvGlobalSettingsLanguageTest, EveryKnownLanguage_HasItsCodesAndScript) {
    // numeric is compared with GetLanguageCode, lucidor with GetLucidorLangCode, and locale with
    // the global language of the localised tables.
    struct Case {
        const char* language;
        int numeric;
        int lucidor;
        const char* locale;
        Gr2D_FontWritingSystem script;
    };
    const auto latin = Gr2D_FontWritingSystem::Latin;
    const Case kCases[] = {
        {"FR", 1, 97688863, "fr_FR", latin},
        {"ES", 2, 96795103, "es_ES", latin},
        {"DE", 3, 95454463, "de_DE", latin},
        {"IT", 4, 100519103, "it_IT", latin},
        {"DA", 5, 95335305, "da_DK", latin},
        {"PT", 6, 106983967, "pt_PT", latin},
        {"NL", 7, 104898527, "nl_NL", latin},
        {"NO", 8, 104987903, "no_NO", latin},
        {"FI", 9, 97420735, "fi_FI", latin},
        {"SV", 10, 109814190, "sv_SE", latin},
        {"ZH", 11, 115861276, "zh_CN", Gr2D_FontWritingSystem::CJK},
        {"RU", 12, 108860863, "ru_RU", Gr2D_FontWritingSystem::Cyrillic},
        {"JA", 13, 100876622, "ja_JP", Gr2D_FontWritingSystem::CJK},
        // Not short names: English code and explanations, English locale.
        {"en", 0, 96646193, "en_GB", latin},
        {"de_AT", 0, 96646193, "de_AT", latin},
        {"EN", 0, 96646193, "en_GB", latin},
    };
    // The list mixes Latin, CJK and Cyrillic languages, so both font files are needed for every
    // switch to succeed.
    SettingsResourceFolder fonts(true, true);
    fonts.Install();
    // Row order counts, because setting the current language again returns false. The fixture
    // starts in "EN" and no row repeats the one before it, so each switch is a change. "EN" comes
    // last for that reason.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(Settings().SetLanguage(UNI::String(c.language)), true);
        // The language is kept as it was given: "en" stays lower case and "de_AT" isn't shortened,
        // although both use the English code 0.
        EXPECT_EQ(Text(Settings().GetLanguage()), c.language);
        EXPECT_EQ(Settings().GetLanguageCode(), c.numeric);
        EXPECT_EQ(Settings().GetLucidorLangCode(), c.lucidor);
        EXPECT_EQ(Text(OrvLocalizedTable::GetGlobalLanguage()), c.locale);
        EXPECT_EQ(Orv2DEngine::GetWritingSystemForTests(), c.script);
    }
}

TEST_F(OrvGlobalSettingsTest, ResourcePath_NormalisesAndConfiguresTheEngine) {
    OrvGlobalSettings& s = Settings();
    s.ResetResourcePath();
    // An empty path is refused whatever content bits come with it, and neither the path nor the
    // bits are stored.
    EXPECT_FALSE(s.SetResourcePath(UNI::String(), 3));
    EXPECT_TRUE(s.GetResourcePath().empty());
    EXPECT_EQ(s.GetResourceContent(), 0u);

    // The facade's form: a flat folder with engine resources and no fonts.
    const unsigned facade =
        OrvGlobalSettings::kResFlatFolder | OrvGlobalSettings::kResEngineResources;
    // Shows all three steps of the clean-up: the backslash becomes a slash, the double slash
    // becomes one, and a slash is added at the end. The 2D engine receives the cleaned path, not
    // the raw one.
    EXPECT_TRUE(s.SetResourcePath(UNI::String("/app\\res//data"), facade));
    EXPECT_EQ(Text(s.GetResourcePath()), "/app/res/data/");
    EXPECT_EQ(s.GetResourceContent(), facade);
    auto engine = Orv2DEngine::GetResourceFolderForTests();
    EXPECT_EQ(Text(engine.path), "/app/res/data/");
    // Both flags follow from the content bits: kResFonts is absent, so no fonts, and
    // kResFlatFolder is present, so no subfolders.
    EXPECT_FALSE(engine.containsFonts);
    EXPECT_FALSE(engine.hasSubfolders);

    // Without bits 0 and 1 the 2D engine keeps its folder.
    EXPECT_TRUE(s.SetResourcePath(UNI::String("/other"), 0));
    // The settings and the 2D engine now hold different folders, so one can't be used to infer the
    // other.
    EXPECT_EQ(Text(s.GetResourcePath()), "/other/");
    EXPECT_EQ(Text(Orv2DEngine::GetResourceFolderForTests().path), "/app/res/data/");

    // The font bit alone is enough to pass the folder on. Without kResFlatFolder the engine is
    // told of subfolders, and the slash already at the end isn't doubled.
    EXPECT_TRUE(s.SetResourcePath(UNI::String("/fonts/here/"), OrvGlobalSettings::kResFonts));
    engine = Orv2DEngine::GetResourceFolderForTests();
    EXPECT_EQ(Text(engine.path), "/fonts/here/");
    EXPECT_TRUE(engine.containsFonts);
    EXPECT_TRUE(engine.hasSubfolders);

    // This clears the 2D engine's folder and the localised tables as well as the settings. The
    // interface texts don't come back by themselves, which is why the reset hook embeds slot 3
    // again after calling it.
    s.ResetResourcePath();
    EXPECT_TRUE(s.GetResourcePath().empty());
    EXPECT_EQ(s.GetResourceContent(), 0u);
    engine = Orv2DEngine::GetResourceFolderForTests();
    EXPECT_TRUE(engine.path.empty());
    EXPECT_FALSE(engine.containsFonts);
    EXPECT_FALSE(engine.hasSubfolders);
    // Localisation was deinitialised: its slots are gone.
    EXPECT_TRUE(OrvLocalizedTable(3).GetStringInTable(0, OrvLocalizedTable::Current).empty());
}

class OrvGlobalSettingsDataTest : public OrvGlobalSettingsTest {
protected:
    // Destroying the shared tile manager matters because it would otherwise keep the root folder
    // of an earlier test. Data priority is switched on so that a test can see SetEmbeddedDataPath
    // switch it off.
    void SetUp() override {
        OrvGlobalSettingsTest::SetUp();
        Settings().UnloadEmbeddedDataPath();
        TileManager::Destroy_SharedInstance();
        OrvChart::GetInstance().EnableDataPriority(true);
    }
    void TearDown() override {
        // Unloading comes first, while the tile manager that holds the data set still exists. The
        // folder object is destroyed after both steps.
        Settings().UnloadEmbeddedDataPath();
        TileManager::Destroy_SharedInstance();
    }

    // The path is passed without a slash at the end, so the tests also cover the settings adding
    // it.
    static UNI::String Folder(const std::filesystem::path& path) {
        return UNI::String(path.string());
    }

    testsupport::TempDir dir;
};

TEST_F(OrvGlobalSettingsDataTest, EmptyPath_IsRefusedAndChangesNothing) {
    EXPECT_FALSE(Settings().SetEmbeddedDataPath(UNI::String()));
    EXPECT_TRUE(Settings().GetEmbeddedDataPath().empty());
    EXPECT_TRUE(OrvChart::GetInstance().IsDataPriorityEnabled());
    // After the set-up destroyed it, the shared manager stays null until a data folder is
    // accepted, so null here shows that the refusal came before that step.
    EXPECT_FALSE(TileManager::TileManager_Shared());
}

TEST_F(OrvGlobalSettingsDataTest, SetEmbeddedDataPath_RegistersTheDataEverywhere) {
    const std::string app = (dir / "app").string();
    // The folder "app" doesn't exist yet. The call itself has to create it along with the T32, T08
    // and Overlay folders checked below.
    EXPECT_TRUE(Settings().SetEmbeddedDataPath(Folder(dir / "app")));

    EXPECT_EQ(Text(Settings().GetEmbeddedDataPath()), app + "/");
    EXPECT_EQ(Text(Settings().GetEmbeddedVMHDataPath()), app + "/VMH/");
    EXPECT_FALSE(OrvChart::GetInstance().IsDataPriorityEnabled());

    // Starts with an origin other than the expected one, so the later comparison fails if the
    // lookup doesn't write it.
    DataOrigin origin = DataOrigin::Basemap;
    EXPECT_TRUE(OrvTile::IsRegisteredForTests(UNI::String(app), &origin));
    EXPECT_EQ(origin, DataOrigin::Installed);
    EXPECT_TRUE(OrvTileOverlay::IsRegisteredForTests(UNI::String(app)));
    EXPECT_TRUE(IsFolder(dir / "app" / "T32"));
    EXPECT_TRUE(IsFolder(dir / "app" / "T08"));
    EXPECT_TRUE(IsFolder(dir / "app" / "Overlay"));

    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetEmbeddedDataPath()), app + "/VMH/");

    const auto manager = TileManager::TileManager_Shared();
    ASSERT_TRUE(manager);
    // The manager's root is the VMH folder, and "/data/ngsr" is relative to it. On disk the data
    // set therefore lies in app/VMH/data/ngsr.
    EXPECT_EQ(manager->GetDataSetManager().GetRoot(), app + "/VMH/");
    EXPECT_TRUE(HasDataSet(*manager, "/data/ngsr"));
    EXPECT_TRUE(IsFolder(dir / "app" / "VMH" / "data" / "ngsr"));
}

TEST_F(OrvGlobalSettingsDataTest, NewFolder_ReplacesTheOldAndKeepsTheTileManager) {
    const std::string first = (dir / "first").string() + "/";
    const std::string second = (dir / "second").string() + "/";
    ASSERT_TRUE(Settings().SetEmbeddedDataPath(Folder(dir / "first")));
    const auto manager = TileManager::TileManager_Shared();
    ASSERT_TRUE(manager);

    // There is no unload in between: setting the second folder has to unregister the first by
    // itself.
    EXPECT_TRUE(Settings().SetEmbeddedDataPath(Folder(dir / "second")));
    EXPECT_FALSE(OrvTile::IsRegisteredForTests(UNI::String(first)));
    EXPECT_FALSE(OrvTileOverlay::IsRegisteredForTests(UNI::String(first)));
    EXPECT_TRUE(OrvTile::IsRegisteredForTests(UNI::String(second)));
    EXPECT_TRUE(OrvTileOverlay::IsRegisteredForTests(UNI::String(second)));
    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetEmbeddedDataPath()), second + "VMH/");
    // The shared tile manager was made once, for the first folder.
    EXPECT_EQ(TileManager::TileManager_Shared(), manager);
    // Tiles, overlays and the community library have moved to the second folder, while the
    // manager's root stays at the first. Getting a new root takes destroying the shared instance,
    // as the fixture does.
    EXPECT_EQ(manager->GetDataSetManager().GetRoot(), first + "VMH/");
}

TEST_F(OrvGlobalSettingsDataTest, UncreatableCoverageFolders_MakeTheResultFalse) {
    // A file where the data folder should be: nothing can be created inside.
    std::ofstream(dir / "file").put('x');
    // False thus has two meanings: an empty path changes nothing, whereas here the new path is in
    // force although its folders couldn't be made.
    EXPECT_FALSE(Settings().SetEmbeddedDataPath(Folder(dir / "file")));
    // The folder is stored and registered all the same.
    EXPECT_EQ(Text(Settings().GetEmbeddedDataPath()), (dir / "file").string() + "/");
    EXPECT_TRUE(OrvTile::IsRegisteredForTests(Settings().GetEmbeddedDataPath()));
}

TEST_F(OrvGlobalSettingsDataTest, Unload_UnregistersTheFolderOnce) {
    const std::string app = (dir / "app").string() + "/";
    ASSERT_TRUE(Settings().SetEmbeddedDataPath(Folder(dir / "app")));
    // Setting the folder turned the priority off. It is switched on again so that the check below
    // can tell whether unloading touches it.
    OrvChart::GetInstance().EnableDataPriority(true);

    EXPECT_TRUE(Settings().UnloadEmbeddedDataPath());
    EXPECT_TRUE(Settings().GetEmbeddedDataPath().empty());
    EXPECT_EQ(Text(Settings().GetEmbeddedVMHDataPath()), "VMH/");
    EXPECT_FALSE(OrvTile::IsRegisteredForTests(UNI::String(app)));
    EXPECT_FALSE(OrvTileOverlay::IsRegisteredForTests(UNI::String(app)));
    // The manager itself survives the unload and just loses the data set.
    const auto manager = TileManager::TileManager_Shared();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(HasDataSet(*manager, "/data/ngsr"));
    // Neither the priority nor the community library is touched.
    EXPECT_TRUE(OrvChart::GetInstance().IsDataPriorityEnabled());
    EXPECT_EQ(Text(OrvHLDBGlobalSettings::GetInstance().GetEmbeddedDataPath()), app + "VMH/");

    // With the path already empty there is nothing left to unload, and the call reports that with
    // false.
    EXPECT_FALSE(Settings().UnloadEmbeddedDataPath());
}

TEST_F(OrvGlobalSettingsTest, ConcurrentCallers_SeeWholeValues) {
    // The path is stored once before the threads start and never changed by them, so every read
    // must give exactly "/res/".
    Settings().SetResourcePath(UNI::String("/res"), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop goes on changing t while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                OrvGlobalSettings& s = OrvGlobalSettings::GetInstance();
                // Adding t makes the threads write different units in the same round: for i = 0
                // they store 1, 2, 3 and 1. The result always lies in 1 to 3.
                s.SetDepthUnit(static_cast<DepthUnit>(1 + (i + t) % 3));
                s.SetTimeOffset((i % 2) ? 60 : -60);
                // Another thread may write between this thread's set and get, so the test can't
                // expect its own value back. It can rule out the initial 0, because this thread
                // has already written and all writers store 60 or -60.
                const int offset = s.GetTimeOffset();
                EXPECT_TRUE(offset == 60 || offset == -60);
                EXPECT_EQ(Text(s.GetResourcePath()), "/res/");
                const auto depth = static_cast<int>(s.GetDepthUnit());
                EXPECT_TRUE(depth >= 1 && depth <= 3);
            }
        });
    }
    // A std::thread that is destroyed while still joinable ends the program, and the fixture must
    // outlive the calls.
    for (auto& thread : threads) thread.join();
}

}  // namespace
