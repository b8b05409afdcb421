#include <gtest/gtest.h>

#include <functional>

#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_fakes.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/settings/orv_global_settings.h"

namespace {

using quenmar_test::ConfigureAndStart;
using quenmar_test::FacadeTest;
using quenmar_test::Log;
using Value = Quenmar::Value;

Orvane::OrvGlobalSettings& Engine() { return Orvane::OrvGlobalSettings::GetInstance(); }

// Receives what the context manager delivers.
class RecordingContext : public OrviContextActionReceiver {
public:
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override {
        std::lock_guard lock(mutex);
        actions.push_back(action);
    }
    std::vector<std::int32_t> types() {
        std::lock_guard lock(mutex);
        std::vector<std::int32_t> out;
        for (const auto& a : actions) out.push_back(a->type());
        return out;
    }
    std::mutex mutex;
    std::vector<std::shared_ptr<const OrviContextAction>> actions;
};

TEST_F(FacadeTest, FreshFacadeHasItsDefaults) {
    struct Case {
        const char* key;
        Value value;
    };
    const Case cases[] = {
        {"maxQuickInfoResults", Value::Unsigned(150)},
        {"applicationMode", Value::Integer(3)},
        {"language", Value::String("EN")},
        {"depthUnit", Value::Integer(2)},
        {"lengthUnit", Value::Integer(2)},
        {"temperatureUnit", Value::Integer(1)},
        {"tracksFormat", Value::Integer(2)},
        {"overlayTransparecy", Value::Float(1.0f)},
        {"embeddedDataPath", Value::String("/Library/Charts")},
        {"isMetricSystem", Value::Bool(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Quenmar::parameterValueForKey(c.key), c.value);
    }
    EXPECT_FALSE(Quenmar::parameterValueForKey("overlayTransparency"));
    EXPECT_FALSE(Quenmar::parameterValueForKey("mapSettings"));
    const std::optional<Value> scale = Quenmar::parameterValueForKey("lsdColorScale");
    const Quenmar::Dictionary* colour = scale ? scale->AsDictionary() : nullptr;
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->at("g"), Value::Float(0.70980394f));
}

TEST_F(FacadeTest, SingleChangesBeforeTheStartAreRefused) {
    for (const char* key : {"appName", "language", "contourMode", "lengthUnit", "boatName"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Quenmar::setParameterValue(Value::String("x"), key));
        EXPECT_FALSE(Quenmar::setParameterValue(Value::Integer(1), key));
        EXPECT_FALSE(Quenmar::resetParameterValueForKey(key));
    }
    EXPECT_EQ(Quenmar::parameterValueForKey("appName"), Value::String(""));
}

struct SetCase {
    const char* name;
    const char* key;
    Value value;
    bool result;
    bool stored;
    std::function<void()> effect;  // checks the engine side; may be empty
};

TEST_F(FacadeTest, EveryKindOfKeyFollowsItsSetRule) {
    const auto services = quenmar_test::RegisterAllHooks();
    ConfigureAndStart();
    auto context = std::make_shared<RecordingContext>();
    Quenmar::getContextManagerIstance()->addContext(context);
    auto logged = [](const std::string& entry) {
        return [entry] {
            EXPECT_NE(std::find(Log().begin(), Log().end(), entry), Log().end()) << entry;
        };
    };
    const SetCase cases[] = {
        {"store", "appName", Value::String("Harbour"), true, true, {}},
        {"store: wrong class", "appName", Value::Integer(3), false, false, {}},
        {"store no", "SharingData", Value::Bool(true), false, true, {}},
        {"store no: date", "SharingLocationDate", Value::Date({1.7e9}), false, true, {}},
        {"store no: credential", "googleServicesAPIKey", Value::String("k"), false, true, {}},
        {"refused", "developerToken", Value::String("t"), false, false, {}},
        {"refused: unknown", "noSuchKey", Value::Integer(1), false, false, {}},
        {"refused: typo key", "overlayTransparecy", Value::Float(0.5f), false, false, {}},
        {"always refusing setter", "overlayTransparency", Value::Float(0.5f), false, false, {}},
        {"length unit", "lengthUnit", Value::Integer(3), true, true,
         [] {
             EXPECT_EQ(Engine().GetDistanceUnit(), Orvane::DistanceUnit::StatuteMiles);
             EXPECT_EQ(Engine().GetSpeedUnit(), Orvane::SpeedUnit::MilesPerHour);
         }},
        {"length unit out of range", "lengthUnit", Value::Integer(4), false, false,
         [] { EXPECT_EQ(Engine().GetDistanceUnit(), Orvane::DistanceUnit::StatuteMiles); }},
        {"unchanged engine value", "lengthUnit", Value::Integer(3), false, false, {}},
        {"temperature", "temperatureUnit", Value::Integer(2), true, true,
         [] { EXPECT_EQ(Engine().GetTemperatureUnit(), Orvane::TemperatureUnit::Fahrenheit); }},
        {"temperature back", "temperatureUnit", Value::Integer(1), true, true,
         [] { EXPECT_EQ(Engine().GetTemperatureUnit(), Orvane::TemperatureUnit::Celsius); }},
        {"fuel", "fuelUnit", Value::Integer(2), true, true,
         [] { EXPECT_EQ(Engine().GetConsumptionUnit(), Orvane::ConsumptionUnit::GallonsPerHour); }},
        {"fuel out of range", "fuelUnit", Value::Integer(3), false, false, {}},
        {"language upper-cased for the engine", "language", Value::String("it"), true, true,
         [] { EXPECT_STREQ(Engine().GetLanguage().cString(), "IT"); }},
        {"draft out of range", "boatDraftInFeet", Value::Float(99.5f), false, false, {}},
        {"draft inside", "boatDraftInFeet", Value::Float(5.0f), false, true,
         logged("mask draft 5.000000")},
        {"sonar offset at its bound", "sonarOffsetInFeet", Value::Float(99.9f), false, true, {}},
        {"boat name", "boatName", Value::String("Nettuno"), true, true, {}},
        {"boat type", "boatType", Value::Integer(4), false, true, {}},
        {"region filter switch", "regionFilterSearch", Value::Bool(true), false, true, {}},
        {"contour mode", "contourMode", Value::Integer(1), true, true, {}},
        {"map caching", "enableMapCaching", Value::Bool(false), true, true,
         logged("map caching 0")},
        {"weather on", "weatherMode", Value::Bool(true), true, true,
         [] { EXPECT_TRUE(Quenmar::getWeatherManagerIstance()); }},
        {"live depth", "lsdActive", Value::Bool(true), true, true, logged("lsd enabled 1")},
        {"mask layer", "ARMaskEnable", Value::Bool(true), true, true, logged("mask start")},
        {"colour scale", "lsdColorScale", Value::FromDictionary({{"r", Value::Float(1)}}), true,
         true, logged("lsd colour 1.000000 0.000000 0.000000 0.000000")},
        {"colour scale: wrong class", "lsdColorScale", Value::Integer(1), false, false, {}},
        {"embedded folder missing",
         "embeddedDataPath",
         Value::String("/Library/NoSuchFolder"),
         false,
         false,
         {}},
        {"embedded folder leaving home",
         "embeddedDataPath",
         Value::String("/../.."),
         false,
         false,
         {}},
        // The tile registries follow the settings from the configuration
        // on: the folder is registered, its coverage installed, the value
        // stored.
        {"embedded folder", "embeddedDataPath", Value::String("/Library"), true, true,
         [] {
             EXPECT_EQ(
                 std::string(Engine().GetEmbeddedDataPath().cString()).find(quenmar_test::Home()),
                 0u);
         }},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Value> before = Quenmar::parameterValueForKey(c.key);
        EXPECT_EQ(Quenmar::setParameterValue(c.value, c.key), c.result);
        if (c.stored) {
            EXPECT_EQ(Quenmar::parameterValueForKey(c.key), c.value);
        } else {
            EXPECT_EQ(Quenmar::parameterValueForKey(c.key), before);
        }
        if (c.effect) c.effect();
    }
    ASSERT_TRUE(Quenmar::getContextManagerIstance()->waitForQueuedActions());
    const std::vector<std::int32_t> types = context->types();
    EXPECT_NE(std::find(types.begin(), types.end(), OrviContextAction::kContourMode), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), OrviContextAction::kUnitsChanged), types.end());
}

TEST_F(FacadeTest, UgcModeInS57MapModeIsStoredWithoutTheEngine) {
    ConfigureAndStart();
    OrviMapSettings s57 = Quenmar::mapSettings();
    s57.setMapMode(2);
    Quenmar::setMapSettings(s57);
    const Orvane::UgcMode before = Engine().GetUgcMode();
    const auto flipped = before == Orvane::UgcMode::On ? 0 : 1;
    EXPECT_TRUE(Quenmar::setParameterValue(Value::Integer(flipped), "ugcMode"));
    EXPECT_EQ(Quenmar::parameterValueForKey("ugcMode"), Value::Integer(flipped));
    EXPECT_EQ(Engine().GetUgcMode(), before);
}

TEST_F(FacadeTest, ResetsAfterTheStart) {
    const auto services = quenmar_test::RegisterAllHooks();
    ConfigureAndStart();
    ASSERT_TRUE(Quenmar::setParameterValue(Value::Bool(false), "shouldUploadZidarevLogs"));
    EXPECT_TRUE(Quenmar::resetParameterValueForKey("shouldUploadZidarevLogs"));
    EXPECT_EQ(Quenmar::parameterValueForKey("shouldUploadZidarevLogs"), Value::Bool(true));
    Log().clear();
    EXPECT_TRUE(Quenmar::resetParameterValueForKey("ARMaskEnable"));
    EXPECT_TRUE(Quenmar::resetParameterValueForKey("lsdEnable"));
    EXPECT_TRUE(Quenmar::resetParameterValueForKey("lsdColorScale"));
    EXPECT_FALSE(Quenmar::resetParameterValueForKey("appName"));
    const std::vector<std::string> expected = {"mask stop", "lsd start visualisation",
                                               "lsd colour 0.141176 0.709804 0.996078 1.000000"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(FacadeTest, BulkReplacementTakesListedKeysOnly) {
    Quenmar::setDefaultParameters({{"language", Value::String("de")},
                                   {"customMapType", Value::Integer(9)},
                                   {"overlayTransparecy", Value::Float(0.2f)},
                                   {"developerToken", Value::String("secret")},
                                   {"somethingElse", Value::Integer(1)}});
    EXPECT_EQ(Quenmar::parameterValueForKey("language"), Value::String("DE"));
    EXPECT_EQ(Quenmar::parameterValueForKey("customMapType"), Value::Integer(0));
    EXPECT_EQ(Quenmar::parameterValueForKey("overlayTransparecy"), Value::Float(1.0f));
    EXPECT_FALSE(Quenmar::parameterValueForKey("somethingElse"));
    // Credentials never leave through the form the app persists.
    EXPECT_EQ(Quenmar::getDefaultParameters().count("developerToken"), 1u);
    EXPECT_EQ(Quenmar::persistableParameters().count("developerToken"), 0u);
    EXPECT_EQ(Quenmar::persistableParameters().count("googleServicesAPIKey"), 0u);
    // A JSON text of map settings is taken as it is.
    OrviMapSettings settings;
    settings.setEasyViewEnabled(true);
    Quenmar::setDefaultParameters({{"mapSettings", Value::String(*settings.encodedString())}});
    EXPECT_TRUE(Quenmar::mapSettings().easyViewEnabled());
    // After the start bulk replacement is ignored.
    ConfigureAndStart();
    Quenmar::setDefaultParameters({{"appName", Value::String("late")}});
    EXPECT_EQ(Quenmar::parameterValueForKey("appName"), Value::String(""));
}

TEST_F(FacadeTest, BulkReplacementDerivesMapSettingsFromLegacyKeys) {
    Quenmar::setDefaultParameters(
        {{"mapType", Value::Integer(5)},
         {"ugdMode", Value::Bool(true)},
         {"s57Mode", Value::Bool(true)},
         {"contoursDepth", Value::Integer(255)},
         {"easyView", Value::Bool(true)},
         {"depthStrip",
          Value::FromDictionary({{"lower", Value::Float(2.7f)}, {"upper", Value::Float(9.2f)}})}});
    const OrviMapSettings s = Quenmar::mapSettings();
    EXPECT_EQ(s.mapOverlayMode(), 1);
    const auto overlays = s.mapSettings().GetTopdownOverlays().size();
    EXPECT_EQ(s.topdownIndex(), overlays > 3 ? 3u : 0u);
    EXPECT_EQ(s.mapMode(), 1);  // the community layer wins over S-57
    EXPECT_TRUE(s.depthContoursAll());
    EXPECT_TRUE(s.easyViewEnabled());
    ASSERT_EQ(s.fishingRanges().size(), 1u);
    EXPECT_TRUE(s.fishingRanges()[0].isEnabled);
    const std::optional<Value> json = Quenmar::parameterValueForKey("mapSettings");
    ASSERT_TRUE(json && json->AsString());
    EXPECT_EQ(OrviMapSettings::initWithEncodedString(*json->AsString()).compare(s), 0);
}

TEST_F(FacadeTest, CategoryNamesFollowTheLanguage) {
    Quenmar::setDefaultParameters({{"language", Value::String("it")}});
    auto names = Quenmar::getCategoryDictionary();
    ASSERT_TRUE(names);
    EXPECT_EQ(names->at("Tides"), "Maree");
    EXPECT_EQ(names->size(), 23u);
    QuenmarResetForTests();
    Quenmar::setDefaultParameters({{"language", Value::String("de")}});
    EXPECT_EQ(Quenmar::getCategoryDictionary()->at("Airport, Flying Fields And Services"),
              "Flughafen Und Flugdienste ");
    QuenmarResetForTests();
    EXPECT_EQ(Quenmar::getCategoryDictionary()->at("Lakes"), "Lakes");
    QuenmarResetForTests();
    Quenmar::setDefaultParameters({{"language", Value::String("PT")}});
    EXPECT_FALSE(Quenmar::getCategoryDictionary());
}

TEST_F(FacadeTest, MigrationTakesWhatTheSingleChangeTakes) {
    ConfigureAndStart();
    OrviMapSettings changed;
    changed.setEasyViewEnabled(true);
    Quenmar::setMapSettings(changed);
    const Quenmar::Dictionary old = {{"mapStyle", Value::Integer(3)},
                                     {"isMetricSystem", Value::Bool(false)}};
    EXPECT_TRUE(Quenmar::migrateSettingsFromPath("/ignored", &old));
    EXPECT_EQ(Quenmar::parameterValueForKey("mapStyle"), Value::Integer(3));
    EXPECT_EQ(Quenmar::parameterValueForKey("isMetricSystem"), Value::Bool(true));
    EXPECT_EQ(Quenmar::mapSettings().compare(OrviMapSettings()), 0);  // back to defaults
    EXPECT_TRUE(Quenmar::migrateSettingsFromPath("/ignored", nullptr));
}

TEST_F(FacadeTest, MapSettingsReachEveryContextWithTheirDifferenceMask) {
    ConfigureAndStart();
    auto context = std::make_shared<RecordingContext>();
    Quenmar::getContextManagerIstance()->addContext(context);
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setEasyViewEnabled(!settings.easyViewEnabled());
    Quenmar::setMapSettings(settings);
    // Synchronous: delivered before the call returned.
    ASSERT_EQ(context->types(), std::vector<std::int32_t>{OrviContextAction::kMapSettingsChanged});
    EXPECT_EQ(context->actions[0]->parameterText(1),
              std::to_string(OrviMapSettings::kChangedEasyView));
    EXPECT_EQ(Quenmar::parameterValueForKey("mapSettings"),
              Value::String(*settings.encodedString()));
}

}  // namespace
