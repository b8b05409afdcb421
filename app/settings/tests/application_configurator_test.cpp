/*
 * Checks the fallback settings that the configurator builds and the bar rule of the downloads
 * cell. Each configurator test gets its own temporary folder and settings store, so what the
 * configurator writes to disk or to the store can be checked without touching real settings. The
 * cell test needs neither.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/application_configurator.h"
#include "app/settings/progress_table_view_cell.h"
#include "host/archive/host_archiver.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_value_controls.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

class ConfiguratorTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Must stay declared after dir: members are built in this order, and the store's path comes
    // from dir. Destruction runs the other way, so the store goes before its folder.
    host::SettingsStore defaults{(dir / "defaults").string()};
};

TEST_F(ConfiguratorTest, FallbacksFollowTheLocaleAndTheDevice) {
    struct Case {
        bool metric;
        bool pad;
        std::int64_t units;
        std::int64_t safetyDepth;
        std::int64_t centerY;
    };
    // The first row is a metric phone, the second a non-metric pad. All five unit keys share one
    // expected value per row, 1 or 2.
    for (const Case c : {Case{true, false, 1, 5, 5624000}, Case{false, true, 2, 18, 5024000}}) {
        const ApplicationConfigurator configurator(dir.path().string(), defaults, c.metric, c.pad);
        const host::SettingValue::Dictionary values = configurator.getDefaultValues();
        for (const char* key : {"FuelUnit", "DepthUnit", "temperatureUnit", "boatDraftDisplayUnit",
                                "boatSensorDepthDisplayUnit"}) {
            EXPECT_EQ(values.at(key), host::SettingValue::Integer(c.units)) << key;
        }
        EXPECT_EQ(values.at("SafetyDepth"), host::SettingValue::Integer(c.safetyDepth));
        EXPECT_EQ(values.at("Center-y"), host::SettingValue::Integer(c.centerY));
        EXPECT_EQ(values.at("Center-x"), host::SettingValue::Integer(-11382300));
        EXPECT_EQ(values.at("Zoom"), host::SettingValue::Float(5000.0f));
        EXPECT_EQ(values.at("LengthUnit"), host::SettingValue::Integer(2));
        EXPECT_EQ(values.at("Pin2Centery"), host::SettingValue::Integer(-1));
        EXPECT_EQ(values.at("lastTimeUpdatedMaps"),
                  host::SettingValue::Date(host::SettingDate{0.0}));
        // Pins the size of the whole dictionary: adding or dropping a fallback key fails here
        // until the number is changed too.
        EXPECT_EQ(values.size(), 47u);
    }
}

TEST_F(ConfiguratorTest, BuildingMakesTheXmlFolderAndMarksTheTilesTutorial) {
    const ApplicationConfigurator configurator(dir.path().string(), defaults, true, false);
    const host::SettingValue::Dictionary values = configurator.getDefaultValues();
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Documents" / "xml"));
    // HasStoredValue tells a value really written from a registered fallback; the ContoursDepth
    // check at the end rests on the same difference.
    EXPECT_TRUE(defaults.HasStoredValue("TutorialUserDefaultKeyTilesDownload"));
    EXPECT_TRUE(defaults.Bool("TutorialUserDefaultKeyTilesDownload"));
    // The two lists are archives of an empty array.
    for (const char* key : {"historyArray", "favoritesArray"}) {
        const auto* bytes = values.at(key).AsData();
        // An assertion, not an expectation, because the pointer is dereferenced just below.
        ASSERT_NE(bytes, nullptr) << key;
        host::Unarchiver unarchiver;
        ASSERT_EQ(unarchiver.Load(*bytes), host::ArchiveError::None) << key;
        const auto* array = unarchiver.RootValue().AsArray();
        ASSERT_NE(array, nullptr) << key;
        EXPECT_TRUE(array->empty()) << key;
    }
    // Registered, they are fallbacks only: read back, never written.
    defaults.RegisterDefaults(values);
    EXPECT_EQ(defaults.Integer("ContoursDepth"), 255);
    EXPECT_FALSE(defaults.HasStoredValue("ContoursDepth"));
}

// One cell goes through all the types in turn, so the switch from hidden to shown (1 to 2) and
// back (3 to 4) is covered as well.
TEST(ProgressCell, ShowsItsBarForLayoutTypesTwoAndThreeOnly) {
    ProgressTableViewCell cell("download");
    for (const auto& [type, shown] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true},
                                      std::pair{3, true}, std::pair{4, false}}) {
        cell.setLayoutType(type);
        EXPECT_EQ(cell.progressBar().isHidden(), !shown) << type;
    }
}

}  // namespace
}  // namespace brisel
