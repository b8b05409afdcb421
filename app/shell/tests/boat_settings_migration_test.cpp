/*
 * Checks the one-time move of boat settings from an old release into the user profile. The
 * migration takes speed and fuel from the settings store and name, type and dimensions from the
 * engine's parameters, gathers them into a dictionary and hands that to the profile, which turns
 * it into typed settings. The fixture plays the engine through callbacks onto its own members, so
 * a test changes a flag or a parameter and runs the migration again. The last test feeds the
 * profile directly.
 */
#include "app/shell/boat_settings_migration.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/account/orvi_account_services.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

using host::SettingValue;

// Only fills in what the base class leaves open; the hand-over and the stored boat settings under
// test are the base class's own.
class ProfileManager final : public OrviUserProfileManager {
public:
    std::shared_ptr<OrviBoatInfo> getBoatInfo() const override { return nullptr; }
    void clearUserData() override {}
};

class BoatSettingsMigration : public ::testing::Test {
public:  // the cases' arrangements reach in
    // The callbacks capture the fixture and look at its members when called, so a change to
    // started or parameters counts even for an engine made earlier. The engine must not outlive
    // the fixture.
    BoatSettingsEngine Engine() {
        BoatSettingsEngine engine;
        engine.isStarted = [this] { return started; };
        engine.parameter = [this](std::string_view key) -> std::optional<SettingValue> {
            const auto found = parameters.find(std::string(key));
            // An absent parameter is reported as no value, not as a zero, so the migration can
            // leave it out.
            if (found == parameters.end()) return std::nullopt;
            return found->second;
        };
        engine.setOldNSUserDefaultsValues = [this](const SettingValue::Dictionary& values) {
            ++handOvers;
            profile.setOldNSUserDefaultsValues(values, 2);  // nautical: knots
        };
        return engine;
    }
    // A store as an old release leaves it after the user edited everything: a flag for each
    // setting, the speed and fuel values, and the older integer keys that the migration removes.
    void ChangedInAnOldRelease() {
        for (const char* flag : {"kBoatSettingsCruisingSpeedChanged",
                                 "kBoatSettingsFuelConsumptionChanged", "kBoatSettingsDraftChanged",
                                 "kBoatSettingsBeamChanged", "kBoatSettingsMaxHeightChanged",
                                 "kBoatSettingsLengthChanged", "kBoatSettingsSensorDepthChanged"}) {
            defaults.SetBool(flag, true);
        }
        defaults.SetDouble("SpeedValueDouble", 18.5);
        defaults.SetDouble("FuelConsumptionDouble", 42.0);
        defaults.SetInteger("FuelUnit", 2);
        defaults.SetInteger("SpeedValue", 3);
        defaults.SetInteger("FuelConsumption", 4);
    }

    testsupport::TempDir dir;
    // Declared after dir, because the path is built from it and the folder has to outlast the
    // store.
    host::SettingsStore defaults{(dir / "defaults").string()};
    bool started = true;
    // The keys must be spelled exactly as the migration asks for them, boatLenghtInFeet included,
    // since the lookup is by exact text.
    std::map<std::string, SettingValue> parameters = {
        {"boatName", SettingValue::String("Albatross")},
        {"boatType", SettingValue::Integer(3)},
        {"boatDraftInFeet", SettingValue::Double(4.5)},
        {"boatDraftDisplayUnit", SettingValue::Integer(2)},
        {"boatWidthInFeet", SettingValue::Double(11.0)},
        {"boatBeamDisplayUnit", SettingValue::Integer(1)},
        {"boatHeightInFeet", SettingValue::Double(30.0)},
        {"boatHeightDisplayUnit", SettingValue::Integer(2)},
        {"boatLenghtInFeet", SettingValue::Double(36.0)},
        {"boatLenghtDisplayUnit", SettingValue::Integer(2)},
        {"sonarOffsetInFeet", SettingValue::Double(1.5)},
        {"boatSensorDepthDisplayUnit", SettingValue::Integer(1)},
    };
    ProfileManager profile;
    int handOvers = 0;
};

TEST_F(BoatSettingsMigration, ChangedValuesReachTheProfileOnce) {
    ChangedInAnOldRelease();
    SetBackwardCompatibilityBoatSettings(defaults, Engine());

    OrviProfileBoatSettings expected;
    expected.boatName = "Albatross";
    expected.boatType = 3;
    expected.cruisingSpeed = 18.5;
    // This unit is in neither the store nor the parameters; it is the 2 that the hand-over
    // callback passes along.
    expected.cruisingSpeedLengthUnit = 2;
    expected.fuelConsumption = 42.0;
    expected.fuelUnit = 2;
    // A dimension joins two parameters, the value in feet and the unit to show it in: 4.5 from
    // boatDraftInFeet and 2 from boatDraftDisplayUnit.
    expected.draft = OrviProfileBoatDimension{4.5, 2};
    expected.beam = OrviProfileBoatDimension{11.0, 1};
    expected.height = OrviProfileBoatDimension{30.0, 2};
    expected.length = OrviProfileBoatDimension{36.0, 2};
    expected.sensorDepth = OrviProfileBoatDimension{1.5, 1};
    EXPECT_EQ(profile.boatSettings(), expected);
    // The old keys go; the migration is marked done and saved.
    EXPECT_FALSE(defaults.Contains("SpeedValue"));
    EXPECT_FALSE(defaults.Contains("FuelConsumption"));
    // A second store on the same file sees only what was written to disk, so this proves that the
    // mark was saved and not just set in memory.
    host::SettingsStore reread((dir / "defaults").string());
    EXPECT_TRUE(reread.Bool(kBoatSettingsDidMigrateKey));

    // A second time hands over nothing and changes nothing.
    parameters.insert_or_assign("boatName", SettingValue::String("Renamed"));
    // The changed flags no longer matter once the mark is set: the dictionary comes back empty,
    // and the new name does not reach the profile.
    EXPECT_TRUE(GetNSUserDefaultsBoatSettings(defaults, Engine()).empty());
    SetBackwardCompatibilityBoatSettings(defaults, Engine());
    EXPECT_EQ(profile.boatSettings(), expected);
}

TEST_F(BoatSettingsMigration, OnlyWhatTheUserChangedAndTheEngineHasIsCopied) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and get the fixture as an
        // argument.
        void (*arrange)(BoatSettingsMigration&);
        std::vector<std::string> keys;
    };
    // Name and type need no changed flag; they are left out when the name is empty or the type is
    // 1. A dimension needs its flag and its value: with boatDraftInFeet gone, the draft's unit is
    // dropped too. Fuel consumption is copied on its flag alone, though this case stores no
    // figure, while the missing unit stays out.
    const Case kCases[] = {
        {"nothing changed, an unnamed boat of no type",
         [](BoatSettingsMigration& t) {
             t.parameters.insert_or_assign("boatName", SettingValue::String(""));
             t.parameters.insert_or_assign("boatType", SettingValue::Integer(1));
         },
         {}},
        {"a boat type kept as text",
         [](BoatSettingsMigration& t) {
             t.parameters.insert_or_assign("boatType", SettingValue::String("2"));
         },
         {"boatName", "boatType"}},
        {"draft changed but the engine has no draft",
         [](BoatSettingsMigration& t) {
             t.defaults.SetBool("kBoatSettingsDraftChanged", true);
             t.parameters.erase("boatDraftInFeet");
         },
         {"boatName", "boatType"}},
        {"fuel consumption changed, no fuel unit kept",
         [](BoatSettingsMigration& t) {
             t.defaults.SetBool("kBoatSettingsFuelConsumptionChanged", true);
         },
         {"FuelConsumptionDouble", "boatName", "boatType"}},
        {"beam changed",
         [](BoatSettingsMigration& t) { t.defaults.SetBool("kBoatSettingsBeamChanged", true); },
         {"boatBeamDisplayUnit", "boatName", "boatType", "boatWidthInFeet"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : defaults.StoredValues()) defaults.Remove(key);
        // Puts back the parameters that an earlier case may have altered or erased, so each case
        // differs from the same start only by its own arrangement.
        parameters.insert_or_assign("boatName", SettingValue::String("Albatross"));
        parameters.insert_or_assign("boatType", SettingValue::Integer(3));
        parameters.insert_or_assign("boatDraftInFeet", SettingValue::Double(4.5));
        c.arrange(*this);
        std::vector<std::string> keys;
        for (const auto& [key, value] : GetNSUserDefaultsBoatSettings(defaults, Engine()))
            keys.push_back(key);
        // The expected lists follow the dictionary's key order, in which capitals come before
        // small letters: FuelConsumptionDouble stands before boatName.
        EXPECT_EQ(keys, c.keys);
    }
}

// The old keys have to survive this early call, or a later one, made once the engine runs, would
// find nothing to move.
TEST_F(BoatSettingsMigration, BeforeTheEngineStartsNothingIsReadOrRemoved) {
    started = false;
    ChangedInAnOldRelease();
    EXPECT_TRUE(GetNSUserDefaultsBoatSettings(defaults, Engine()).empty());
    EXPECT_TRUE(defaults.Contains("SpeedValue"));
    EXPECT_TRUE(defaults.Contains("FuelConsumption"));
}

TEST(ProfileBoatSettings, AnEmptyHandOverOrEntriesOfTheWrongKindChangeNothing) {
    ProfileManager profile;
    // An integer is accepted where a decimal number is kept, so 20 becomes 20.0, and the speed's
    // unit comes from the second argument.
    profile.setOldNSUserDefaultsValues({{"boatName", SettingValue::String("Kept")},
                                        {"SpeedValueDouble", SettingValue::Integer(20)}},
                                       1);
    const OrviProfileBoatSettings before = profile.boatSettings();
    EXPECT_EQ(before.boatName, "Kept");
    EXPECT_EQ(before.cruisingSpeed, 20.0);
    EXPECT_EQ(before.cruisingSpeedLengthUnit, 1);

    // Without entries even the unit argument is ignored: the speed unit stays 1, not 3.
    profile.setOldNSUserDefaultsValues({}, 3);
    EXPECT_EQ(profile.boatSettings(), before);
    // None of the three entries is usable: text for a number, a number for text, and a draft
    // without its display unit. With no speed taken over, the unit 3 is not stored either.
    profile.setOldNSUserDefaultsValues({{"SpeedValueDouble", SettingValue::String("fast")},
                                        {"boatName", SettingValue::Integer(5)},
                                        {"boatDraftInFeet", SettingValue::Double(3.0)}},
                                       3);
    EXPECT_EQ(profile.boatSettings(), before);
}

}  // namespace
}  // namespace brisel
