// The facade's parameter dictionary: defaults, bulk replacement, single
// changes with the setters behind the keys, resets, category names and the
// migration of an earlier app version's settings.

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_date_utilities.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_internal.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/foundation/settings/global_settings.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "host/bundle/host_app_home.h"

using quenmar_internal::Facade;
using quenmar_internal::Instance;
using Value = Quenmar::Value;
using Dictionary = Quenmar::Dictionary;

namespace {

// What a single change does with a key.
enum class Rule {
    Store,    // stored, YES
    StoreNo,  // stored, NO
    Apply,    // the setter decides; stored and YES when it accepts
    ApplyNo,  // as Apply, but NO even when stored
    Refused,  // nothing stored, NO
};

// Kind is checked before a value reaches the dictionary or a setter. In the table, Any goes only
// with Refused, and setParameter turns a refused key away before it looks at the kind, so Any lets
// no value through.
enum class Kind { Text, Number, Dictionary, Date, Any };

// One row per key known to the single change. A key without a row is refused just like one marked
// Refused, so a new changeable parameter needs a row here, and a branch in Facade::apply if it
// must do more than be stored. Bulk replacement and migration choose their keys from their own
// lists below.
struct KeyRule {
    const char* key;
    Rule rule;
    Kind kind;
};

// In the order the single change tests them.
constexpr KeyRule kKeyRules[] = {
    {"remoteConfigurationParams", Rule::Store, Kind::Dictionary},
    {"appName", Rule::Store, Kind::Text},
    {"developerToken", Rule::Refused, Kind::Any},
    {"appVersion", Rule::Store, Kind::Text},
    {"iOSVersion", Rule::Store, Kind::Text},
    {"deviceID", Rule::Refused, Kind::Any},
    {"appDisplayName", Rule::Refused, Kind::Any},
    {"deviceName", Rule::Refused, Kind::Any},
    {"remoteConfigurationServer", Rule::Store, Kind::Text},
    {"language", Rule::Apply, Kind::Text},
    {"displayMode", Rule::Apply, Kind::Number},
    {"temperatureUnit", Rule::Apply, Kind::Number},
    {"ugcMode", Rule::Apply, Kind::Number},
    {"hlcMode", Rule::Apply, Kind::Number},
    {"aisMode", Rule::Apply, Kind::Number},
    {"ugcUploadSourcePath", Rule::Store, Kind::Text},
    {"ugcDownloadDestPath", Rule::Store, Kind::Text},
    {"overlayTransparecy", Rule::Refused, Kind::Any},
    {"embeddedDataPath", Rule::Apply, Kind::Text},
    {"plotterRegionsPath", Rule::Apply, Kind::Text},
    {"resourcePath", Rule::Apply, Kind::Text},
    {"contourMode", Rule::Apply, Kind::Number},
    {"mapBoundaryMode", Rule::Apply, Kind::Number},
    {"zoomMode", Rule::Apply, Kind::Number},
    {"overZoomDrawingMode", Rule::Apply, Kind::Number},
    {"customMapType", Rule::Apply, Kind::Number},
    {"backgroundOpacity", Rule::Apply, Kind::Number},
    {"maxQuickInfoResults", Rule::Apply, Kind::Number},
    {"applicationMode", Rule::Apply, Kind::Number},
    {"mapVersion", Rule::Apply, Kind::Number},
    {"enableRetinaDisplayAreas", Rule::Refused, Kind::Any},
    {"enableRetinaDisplayText", Rule::Refused, Kind::Any},
    {"enableAntialiasing", Rule::Refused, Kind::Any},
    {"enableMapCaching", Rule::Apply, Kind::Number},
    {"tracksPath", Rule::Refused, Kind::Any},
    {"shouldUploadZidarevLogs", Rule::Store, Kind::Number},
    {"weatherMode", Rule::Apply, Kind::Number},
    {"lsdEnable", Rule::Apply, Kind::Number},
    {"lsdUpdatingEnable", Rule::Apply, Kind::Number},
    {"lsdActive", Rule::Apply, Kind::Number},
    {"SharingData", Rule::StoreNo, Kind::Number},
    {"SharingLocation", Rule::StoreNo, Kind::Number},
    {"SharingSonarLogsWithRodovezir", Rule::StoreNo, Kind::Number},
    {"lsdColorScale", Rule::Apply, Kind::Dictionary},
    {"ARMaskEnable", Rule::Apply, Kind::Number},
    {"depthUnit", Rule::Apply, Kind::Number},
    {"windSpeedUnit", Rule::Apply, Kind::Number},
    {"fuelUnit", Rule::Apply, Kind::Number},
    {"lengthUnit", Rule::Apply, Kind::Number},
    {"networkLogsPath", Rule::Store, Kind::Text},
    {"mapBackgroundSquare", Rule::Store, Kind::Text},
    {"minBoatWidthInFeet", Rule::Refused, Kind::Any},
    {"maxBoatWidthInFeet", Rule::Refused, Kind::Any},
    {"boatWidthInFeet", Rule::ApplyNo, Kind::Number},
    {"minBoatHeightInFeet", Rule::Refused, Kind::Any},
    {"maxBoatHeightInFeet", Rule::Refused, Kind::Any},
    {"boatHeightInFeet", Rule::ApplyNo, Kind::Number},
    {"minBoatDraftInFeet", Rule::Refused, Kind::Any},
    {"maxBoatDraftInFeet", Rule::Refused, Kind::Any},
    {"boatDraftInFeet", Rule::ApplyNo, Kind::Number},
    {"minBoatLenghtInFeet", Rule::Refused, Kind::Any},
    {"maxBoatLenghtInFeet", Rule::Refused, Kind::Any},
    {"boatLenghtInFeet", Rule::ApplyNo, Kind::Number},
    {"boatDraftDisplayUnit", Rule::ApplyNo, Kind::Number},
    {"boatBeamDisplayUnit", Rule::ApplyNo, Kind::Number},
    {"boatLenghtDisplayUnit", Rule::ApplyNo, Kind::Number},
    {"boatHeightDisplayUnit", Rule::ApplyNo, Kind::Number},
    {"boatSensorDepthDisplayUnit", Rule::ApplyNo, Kind::Number},
    {"minSonarOffsetInFeet", Rule::Refused, Kind::Any},
    {"maxSonarOffsetInFeet", Rule::Refused, Kind::Any},
    {"sonarOffsetInFeet", Rule::ApplyNo, Kind::Number},
    {"isMetricSystem", Rule::Refused, Kind::Any},
    {"regionFilterSearch", Rule::ApplyNo, Kind::Number},
    {"regionFilterDownloadUpdate", Rule::ApplyNo, Kind::Number},
    {"regionFilterQuickInfoAndDraw", Rule::ApplyNo, Kind::Number},
    {"regionFilterAutorouting", Rule::ApplyNo, Kind::Number},
    {"sftpIPAddress", Rule::StoreNo, Kind::Text},
    {"googleServicesAPIKey", Rule::StoreNo, Kind::Text},
    {"mapStyle", Rule::StoreNo, Kind::Number},
    {"sonarLogFeedback", Rule::StoreNo, Kind::Number},
    {"tracksFormat", Rule::Refused, Kind::Any},
    {"timezoneDBPath", Rule::Refused, Kind::Any},
    {"appBundleId", Rule::Refused, Kind::Any},
    {"boatName", Rule::Apply, Kind::Text},
    {"boatType", Rule::ApplyNo, Kind::Number},
    {"SharingLocationDate", Rule::StoreNo, Kind::Date},
    {"SharingSonarLogsWithRodovezirDate", Rule::StoreNo, Kind::Date},
    {"sonarLogFeedbackDate", Rule::StoreNo, Kind::Date},
    {"overlayTransparency", Rule::Apply, Kind::Number},
    {"mapSettings", Rule::Refused, Kind::Any},
    {"invertDepthShading", Rule::Refused, Kind::Any},
    {"fishingRanges", Rule::Refused, Kind::Any},
    {"orviConverterPath", Rule::Refused, Kind::Any},
};

// Keys the bulk replacement takes over from its argument.
constexpr const char* kBulkKeys[] = {"developerToken",
                                     "appBundleId",
                                     "remoteConfigurationParams",
                                     "appName",
                                     "appVersion",
                                     "deviceID",
                                     "appDisplayName",
                                     "deviceName",
                                     "iOSVersion",
                                     "remoteConfigurationServer",
                                     "language",
                                     "displayMode",
                                     "depthUnit",
                                     "ugcMode",
                                     "hlcMode",
                                     "aisMode",
                                     "ugcUploadSourcePath",
                                     "ugcDownloadDestPath",
                                     "embeddedDataPath",
                                     "plotterRegionsPath",
                                     "resourcePath",
                                     "contourMode",
                                     "mapBoundaryMode",
                                     "zoomMode",
                                     "overZoomDrawingMode",
                                     "backgroundOpacity",
                                     "maxQuickInfoResults",
                                     "applicationMode",
                                     "lengthUnit",
                                     "windSpeedUnit",
                                     "fuelUnit",
                                     "mapVersion",
                                     "enableRetinaDisplayAreas",
                                     "enableRetinaDisplayText",
                                     "enableAntialiasing",
                                     "enableMapCaching",
                                     "tracksPath",
                                     "shouldUploadZidarevLogs",
                                     "ARMaskEnable",
                                     "SharingData",
                                     "SharingLocation",
                                     "SharingLocationDate",
                                     "SharingSonarLogsWithRodovezir",
                                     "SharingSonarLogsWithRodovezirDate",
                                     "lsdActive",
                                     "lsdEnable",
                                     "lsdUpdatingEnable",
                                     "lsdColorScale",
                                     "weatherMode",
                                     "overlayTransparency",
                                     "invertDepthShading",
                                     "fishingRanges",
                                     "networkLogsPath",
                                     "minBoatWidthInFeet",
                                     "maxBoatWidthInFeet",
                                     "boatWidthInFeet",
                                     "temperatureUnit",
                                     "minBoatHeightInFeet",
                                     "maxBoatHeightInFeet",
                                     "boatHeightInFeet",
                                     "minBoatDraftInFeet",
                                     "maxBoatDraftInFeet",
                                     "boatDraftInFeet",
                                     "boatLenghtInFeet",
                                     "boatDraftDisplayUnit",
                                     "boatBeamDisplayUnit",
                                     "boatLenghtDisplayUnit",
                                     "boatHeightDisplayUnit",
                                     "boatSensorDepthDisplayUnit",
                                     "sonarOffsetInFeet",
                                     "boatName",
                                     "boatType",
                                     "isMetricSystem",
                                     "regionFilterSearch",
                                     "regionFilterDownloadUpdate",
                                     "regionFilterQuickInfoAndDraw",
                                     "regionFilterAutorouting",
                                     "sftpIPAddress",
                                     "googleServicesAPIKey",
                                     "mapBackgroundSquare",
                                     "mapStyle",
                                     "sonarLogFeedback",
                                     "sonarLogFeedbackDate",
                                     "tracksFormat",
                                     "timezoneDBPath",
                                     "orviConverterPath"};

// Keys the migration from an earlier app version hands to the single change.
constexpr const char* kMigratedKeys[] = {"SharingData",
                                         "SharingLocation",
                                         "SharingLocationDate",
                                         "SharingSonarLogsWithRodovezir",
                                         "backgroundOpacity",
                                         "boatBeamDisplayUnit",
                                         "boatDraftDisplayUnit",
                                         "boatDraftInFeet",
                                         "boatHeightDisplayUnit",
                                         "boatHeightInFeet",
                                         "boatLenghtDisplayUnit",
                                         "boatLenghtInFeet",
                                         "boatName",
                                         "boatPlotterBrand",
                                         "boatSensorDepthDisplayUnit",
                                         "boatType",
                                         "boatWidthInFeet",
                                         "isMetricSystem",
                                         "contourMode",
                                         "depthUnit",
                                         "displayMode",
                                         "dynamicTCEnabled",
                                         "lengthUnit",
                                         "lsdActive",
                                         "lsdColorScale",
                                         "lsdEnable",
                                         "lsdUpdatingEnable",
                                         "mapStyle",
                                         "sonarLogFeedback",
                                         "sonarOffsetInFeet",
                                         "temperatureUnit",
                                         "ugcMode",
                                         "hlcMode",
                                         "windSpeedUnit"};

// Credentials the app must never persist with the rest of its settings.
constexpr const char* kCredentialKeys[] = {"developerToken", "googleServicesAPIKey"};

// A private-network address: no engine part reads it; deployments set it.
constexpr const char* kDefaultSftpAddress = "192.168.1.1";

// Guards the single change. Facade::setParameter dereferences AsString() for embeddedDataPath
// without a null test, which is sound only because a Text rule has already demanded a String here.
bool OfKind(const Value& value, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return value.kind() == Value::Kind::String;
        case Kind::Number:
            return value.IsNumber();
        case Kind::Dictionary:
            return value.kind() == Value::Kind::Dictionary;
        case Kind::Date:
            return value.kind() == Value::Kind::Date;
        case Kind::Any:
            return true;
    }
    // Reached only if kind holds a number outside the enumerators; such a value matches nothing.
    return false;
}

// The components run from 0 to 1; red, for example, is 36/255, about 0.141. Both the initial
// defaults and resetParameter take the colour from here, so a reset brings back the value the
// facade began with.
Dictionary DefaultColorScale() {
    return {{"r", Value::Float(0.14117648f)},
            {"g", Value::Float(0.70980394f)},
            {"b", Value::Float(0.99607843f)},
            {"a", Value::Float(1.0f)}};
}

// Works on its own copy, byte by byte, so "it" becomes "IT". The lambda takes an unsigned char
// because std::toupper is undefined for negative values, which a plain char can hold for bytes
// above 127.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// These three turn a value that cannot be converted into 0, false or 0.0. A setter for which zero
// has a meaning therefore cannot tell a failed conversion from a real zero, and relies on the kind
// check made earlier in setParameter.
std::int64_t IntOf(const Value& value) { return value.ToInteger().value_or(0); }
bool BoolOf(const Value& value) { return value.ToBool().value_or(false); }
double DoubleOf(const Value& value) { return value.ToDouble().value_or(0.0); }

// Reads a stored number without taking a lock, so the caller must already be protected, as
// setParameterValue is through mLock. A missing key reads as 0.0.
double DoubleParameter(const Facade& f, std::string_view key) {
    const auto it = f.defaultParameters.find(key);
    return it == f.defaultParameters.end() ? 0.0 : DoubleOf(it->second);
}

// Fetches a service object through the hooks. The result can be null, and the callers in apply
// test it before they use it.
template <class T>
std::shared_ptr<T> Shared() {
    return QuenmarHooks::create<T>();
}

// Both ends belong to the range: with the default width bounds of 1 and 99, 99 passes and 0.5 does
// not. The bounds are read from the dictionary on each call, so limits brought in by a bulk
// replacement take effect here. If both bounds were missing they would read as 0, and only 0 would
// pass.
bool InRange(const Facade& f, const Value& value, std::string_view minKey,
             std::string_view maxKey) {
    // All three numbers are compared as float, the type the default bounds are stored in. A double
    // 99.9 is thus narrowed to the same float as the 99.9f limit, and double rounding cannot
    // decide an edge case. NaN fails both comparisons and is refused.
    const auto v = static_cast<float>(DoubleOf(value));
    return static_cast<float>(DoubleParameter(f, minKey)) <= v &&
           v <= static_cast<float>(DoubleParameter(f, maxKey));
}

}  // namespace

// Turns a setting change into an action on the context manager's queue. It reports nothing back,
// so a setter that calls it cannot learn whether the action was queued.
void Facade::queueContextAction(int type, bool synchronousWhileNotStarted,
                                std::optional<Value> parameter) {
    // The local shared_ptr keeps the manager alive until the enqueue is done, even if the member
    // is reset meanwhile.
    const std::shared_ptr<OrviContextManager> manager = managers.orviContextManager;
    // Without a manager the action is dropped, not saved for later; the setters that queue it
    // carry on as usual.
    if (!manager) return;
    std::shared_ptr<OrviContextAction> action;
    if (parameter) {
        // The parameter keeps the nature of the value: text stays text, a Bool stays a bool, Float
        // and Double become double, and everything else goes through IntOf as an integer. A
        // default backgroundOpacity of 1.0f so arrives as a double, and a contourMode of 0 as an
        // integer.
        OrviContextAction::Parameter p;
        if (const std::string* text = parameter->AsString()) {
            p = *text;
        } else if (parameter->kind() == Value::Kind::Bool) {
            p = BoolOf(*parameter);
        } else if (parameter->kind() == Value::Kind::Float ||
                   parameter->kind() == Value::Kind::Double) {
            p = DoubleOf(*parameter);
        } else {
            // This catches the integer kinds, but also kinds such as a dictionary or a date, which
            // become 0 if they have no integer form.
            p = IntOf(*parameter);
        }
        action =
            std::make_shared<OrviContextAction>(type, std::vector<OrviContextAction::Parameter>{p});
    } else {
        action = std::make_shared<OrviContextAction>(type);
    }
    // The flag has to be set before the enqueue, because from then on the manager holds the action
    // too. Single changes run only once the facade is started, so this matters for setters applied
    // before that point.
    if (synchronousWhileNotStarted && !isStarted.load()) action->setSynch(true);
    manager->enqueueAction(action);
}

// Copies the device's 12 or 24 hour preference into the engine. The choice is read at the moment
// of the call and has no key in the dictionary, so a later change of the preference needs another
// call.
void Facade::setClockFormat() {
    Orvane::OrvGlobalSettings::GetInstance().SetClockFormat(OrviDateUtilities::isHHformat()
                                                                ? Orvane::ClockFormat::Hours24
                                                                : Orvane::ClockFormat::Hours12);
}

// Finds the setter by name and returns whether the value is accepted; setParameter and
// resetParameter store the value only on true. It does not store the value itself, with one side
// effect on the dictionary: depthUnit rewrites the mapSettings text. It takes no mLock, so callers
// that share the dictionary must hold it.
bool Facade::apply(std::string_view setter, const Value& value) {
    GlobalSettings& gs = *mGlobalSettings;
    // Converted once for all the numeric setters below; the text setters ignore it and read
    // AsString() instead.
    const std::int64_t v = IntOf(value);
    if (setter == "language") {
        const std::string* text = value.AsString();
        // The engine gets the code in capitals, while setParameter stores the text as it was
        // passed. Readers of the stored language therefore have to fold the case themselves, as
        // getCategoryDictionary does.
        return text != nullptr && gs.SetLanguage(Upper(*text));
    }
    if (setter == "displayMode") {
        const bool changed = gs.SetDisplayMode(static_cast<Orvane::DisplayMode>(v));
        // The action is queued whatever SetDisplayMode returned; the result only decides whether
        // the caller stores the value.
        queueContextAction(OrviContextAction::kDisplayModeChanged, true, std::nullopt);
        return changed;
    }
    // The depth unit lives in three places: the engine, the mapSettings object and its encoded
    // text in the dictionary. This branch updates them together, and a change to one of them must
    // keep the others in step.
    if (setter == "depthUnit") {
        const bool changed = gs.SetDepthUnit(static_cast<Orvane::DepthUnit>(v));
        std::optional<std::string> text;
        {
            // The change and the encoding share one lock, so the text matches exactly the settings
            // that were just changed. The lock ends before the action is queued, so the queue is
            // never entered with it held.
            std::lock_guard lock(mMapSettingsLock);
            mapSettings.setCurrentDepthUnit(static_cast<std::int32_t>(v));
            text = mapSettings.encodedString();
        }
        // If the encoding gives nothing, the earlier text stays in the dictionary. When there is
        // text it is stored even if the engine returned false above.
        if (text) defaultParameters.insert_or_assign("mapSettings", Value::String(*text));
        // Unlike the displayMode branch, this passes false, so the action is not marked
        // synchronous even before the start.
        queueContextAction(OrviContextAction::kDisplayModeChanged, false, std::nullopt);
        return changed;
    }
    // Both switches share a branch because both depend on the map mode. Any number other than zero
    // turns the mode on.
    if (setter == "ugcMode" || setter == "hlcMode") {
        {
            std::lock_guard lock(mMapSettingsLock);
            // In map mode 2, the one bulkReplace derives from s57Mode, the engine is left alone.
            // Returning true still lets setParameter store the value, so the dictionary remembers
            // the wish although the engine was not told.
            if (mapSettings.mapMode() == 2) return true;
        }
        return setter == "ugcMode" ? gs.SetUgcMode(v != 0) : gs.SetHlcMode(v != 0);
    }
    if (setter == "aisMode") return gs.SetAisMode(v != 0);
    if (setter == "temperatureUnit") {
        // Must come first, since the choice below would take every number other than 1 for
        // Fahrenheit. A 0, which is also what a failed conversion gives, is refused here.
        if (v != 1 && v != 2) return false;
        // The app's 1 (Celsius) is the engine's 2, and the other way round.
        return gs.SetTemperatureUnit(v == 1 ? Orvane::TemperatureUnit::Celsius
                                            : Orvane::TemperatureUnit::Fahrenheit);
    }
    // Changing the length unit also changes the speed unit. The default 2, for instance, is cast
    // to the distance unit and then leads to knots through the table in the next branch. The
    // numbers 1 to 3 go to the engine unchanged, so they must match the values of
    // Orvane::DistanceUnit.
    if (setter == "lengthUnit") {
        if (v < 1 || v > 3) return false;
        const bool changed = gs.SetDistanceUnit(static_cast<Orvane::DistanceUnit>(v));
        // The result is not used: the return value speaks for the distance unit alone. The range
        // was checked above, so the nested call cannot fail on it.
        apply("speedUnitByLengthUnit", value);
        return changed;
    }
    // This name has no row in kKeyRules, so a single change cannot reach it from outside; here it
    // is run by the lengthUnit branch.
    if (setter == "speedUnitByLengthUnit") {
        // Keeps the index v - 1 within the three entries of the table. A 3 gives index 2, miles
        // per hour; a 0 would otherwise read in front of the array.
        if (v < 1 || v > 3) return false;
        static constexpr Orvane::SpeedUnit kSpeedForLength[] = {
            Orvane::SpeedUnit::KilometersPerHour, Orvane::SpeedUnit::Knots,
            Orvane::SpeedUnit::MilesPerHour};
        const bool changed = gs.SetSpeedUnit(kSpeedForLength[v - 1]);
        queueContextAction(OrviContextAction::kUnitsChanged, true, Value::String("speedUnit"));
        return changed;
    }
    if (setter == "windSpeedUnit") {
        // Here the number is cast straight to the engine's SpeedUnit, without the table used for
        // the length unit, so the two numberings must not be mixed up.
        if (v < 1 || v > 3) return false;
        return gs.SetWindSpeedUnit(static_cast<Orvane::SpeedUnit>(v));
    }
    if (setter == "fuelUnit") {
        // As with the temperature, only 1 and 2 may pass, because the choice below would read any
        // other number as gallons.
        if (v != 1 && v != 2) return false;
        return gs.SetConsumptionUnit(v == 1 ? Orvane::ConsumptionUnit::LitersPerHour
                                            : Orvane::ConsumptionUnit::GallonsPerHour);
    }
    // For a single change the text arriving here is the absolute folder that setParameter has
    // built and found to exist. Other callers have to bring a usable path themselves, since only
    // null and empty text are refused here.
    if (setter == "embeddedDataPath") {
        const std::string* text = value.AsString();
        if (text == nullptr || text->empty()) return false;
        return Orvane::OrvGlobalSettings::GetInstance().SetEmbeddedDataPath(
            UNI::String(text->c_str(), -1));
    }
    if (setter == "resourcePath") {
        const std::string* text = value.AsString();
        if (text == nullptr || text->empty()) return false;
        return Orvane::OrvGlobalSettings::GetInstance().SetResourcePath(
            UNI::String(text->c_str(), -1), 0x80000001u);
    }
    // For these settings the whole effect is one queued action that carries the value. Adding a
    // pair here is enough to route another such setting, provided the key also has an Apply row in
    // kKeyRules.
    static constexpr std::pair<std::string_view, int> kDrawingActions[] = {
        {"contourMode", OrviContextAction::kContourMode},
        {"zoomMode", OrviContextAction::kZoomMode},
        {"maxQuickInfoResults", OrviContextAction::kMaxQuickInfoResults},
        {"mapBoundaryMode", OrviContextAction::kMapBoundaryMode},
        {"overZoomDrawingMode", OrviContextAction::kOverZoomDrawingMode},
        {"backgroundOpacity", OrviContextAction::kBackgroundOpacity}};
    for (const auto& [name, type] : kDrawingActions) {
        if (setter == name) {
            queueContextAction(type, true, value);
            // The value counts as accepted even if there is no manager and the action was dropped;
            // the dictionary then still holds it.
            return true;
        }
    }
    if (setter == "weatherMode") {
        // Switching weather off is accepted at once and leaves managers.weatherManager as it is.
        // Only switching it on does any work.
        if (!BoolOf(value)) return true;
        managers.weatherManager = Shared<OrviWeatherManager>();
        // With no manager to be had the change fails, so setParameter does not store a weatherMode
        // of true that nothing backs.
        return managers.weatherManager != nullptr;
    }
    // All four settings act on the same manager, so it is fetched once and the inner chain picks
    // the call. None of them can fail: with or without a manager the result is true and the value
    // is stored.
    if (setter == "lsdActive" || setter == "lsdEnable" || setter == "lsdUpdatingEnable" ||
        setter == "lsdColorScale") {
        const auto manager = Shared<OrviLiveFathomweavesManager>();
        if (!manager) return true;  // calls on an absent manager are skipped
        if (setter == "lsdActive") {
            manager->setEnabled(BoolOf(value));
        } else if (setter == "lsdEnable") {
            BoolOf(value) ? manager->startVisualizzation() : manager->stopVisualizzation();
        } else if (setter == "lsdUpdatingEnable") {
            // Only lsdColorScale is left at this point. A value that is not a dictionary changes
            // no colour.
            BoolOf(value) ? manager->startUpdating() : manager->stopUpdating();
        } else if (const Dictionary* colour = value.AsDictionary()) {
            // A component missing from the dictionary counts as 0, and that includes "a": a colour
            // given without it is passed on with an alpha of 0.
            auto component = [colour](const char* key) {
                const auto it = colour->find(key);
                return it == colour->end() ? 0.0f : static_cast<float>(DoubleOf(it->second));
            };
            manager->setColorShallowest(component("r"), component("g"), component("b"),
                                        component("a"));
        }
        return true;
    }
    if (setter == "ARMaskEnable") {
        // Without a layer the switch has no visible effect, but the value is still accepted and
        // stored.
        if (const auto layer = Shared<OrviARMaskLayer>()) {
            BoolOf(value) ? layer->startVisualizzation() : layer->stopVisualizzation();
        }
        return true;
    }
    if (setter == "enableMapCaching") {
        // A missing map manager is no failure; the wish is kept in the dictionary.
        if (managers.orviMapManager) managers.orviMapManager->setEnableMapCaching(BoolOf(value));
        return true;
    }
    // For width, height, length and sonar offset, apply is only a range check: nothing is passed
    // on to the engine, and the accepted value lives in the dictionary. Their rules are ApplyNo,
    // so the single change answers false even after it has stored such a value.
    if (setter == "boatWidthInFeet")
        return InRange(*this, value, "minBoatWidthInFeet", "maxBoatWidthInFeet");
    if (setter == "boatHeightInFeet") {
        return InRange(*this, value, "minBoatHeightInFeet", "maxBoatHeightInFeet");
    }
    if (setter == "boatLenghtInFeet") {
        return InRange(*this, value, "minBoatLenghtInFeet", "maxBoatLenghtInFeet");
    }
    if (setter == "sonarOffsetInFeet") {
        return InRange(*this, value, "minSonarOffsetInFeet", "maxSonarOffsetInFeet");
    }
    // The draft alone among the boat sizes has a live consumer, the AR mask layer. The range is
    // checked first, so a refused draft never reaches the layer.
    if (setter == "boatDraftInFeet") {
        if (!InRange(*this, value, "minBoatDraftInFeet", "maxBoatDraftInFeet")) return false;
        if (const auto layer = Shared<OrviARMaskLayer>()) {
            layer->setBoatDraft(static_cast<float>(DoubleOf(value)));
        }
        return true;
    }
    // A false here means neither a single change nor a reset stores this key. It gets into the
    // dictionary through the bulk replacement, which does not ask the setters.
    if (setter == "overlayTransparency") return false;
    // The rest live only in the dictionary (the region-filter mask is read
    // once at the start).
    return true;
}

// Fills the dictionary without calling the setters, so apart from the clock format at the end the
// engine does not learn these values here. It takes no mLock itself. The values set for the keys
// in resetParameter are repeated there and must be changed in both places.
void Facade::initializeDefaultParameters() {
    Dictionary& d = defaultParameters;
    // Existing entries are overwritten but the dictionary is not cleared, so keys that are not
    // listed here survive a second call.
    auto set = [&d](const char* key, Value value) { d.insert_or_assign(key, std::move(value)); };
    set("remoteConfigurationParams", Value::FromDictionary({}));
    // These describe the app and its device and begin as empty strings, so a lookup finds the key
    // even before the app has supplied a value.
    for (const char* key : {"appName", "developerToken", "appVersion", "iOSVersion", "deviceID",
                            "appDisplayName", "deviceName", "remoteConfigurationServer"}) {
        set(key, Value::String(""));
    }
    set("language", Value::String("EN"));
    set("displayMode", Value::Integer(1));
    set("temperatureUnit", Value::Integer(1));
    set("ugcMode", Value::Integer(0));
    set("hlcMode", Value::Integer(0));
    set("aisMode", Value::Integer(0));
    set("ugcUploadSourcePath", Value::String("/Library/Caches/xml"));
    set("ugcDownloadDestPath", Value::String("/Library/Caches/UGC"));
    set("overlayTransparecy", Value::Float(1.0f));
    set("embeddedDataPath", Value::String("/Library/Charts"));
    set("plotterRegionsPath", Value::String("/Library/PlotterRegions"));
    set("resourcePath", Value::String(""));
    set("contourMode", Value::Integer(0));
    set("mapBoundaryMode", Value::Integer(1));
    set("zoomMode", Value::Integer(1));
    set("overZoomDrawingMode", Value::Integer(0));
    set("customMapType", Value::Integer(0));
    set("backgroundOpacity", Value::Float(1.0f));
    set("maxQuickInfoResults", Value::Unsigned(150));
    set("applicationMode", Value::Integer(3));
    set("mapVersion", Value::Unsigned(0));
    set("enableRetinaDisplayAreas", Value::Bool(false));
    set("enableRetinaDisplayText", Value::Bool(false));
    set("enableAntialiasing", Value::Bool(false));
    set("enableMapCaching", Value::Bool(true));
    set("tracksPath", Value::String("/Documents/myTrack"));
    set("shouldUploadZidarevLogs", Value::Bool(true));
    set("weatherMode", Value::Bool(false));
    set("lsdEnable", Value::Bool(true));
    set("lsdUpdatingEnable", Value::Bool(true));
    set("lsdActive", Value::Bool(false));
    set("SharingData", Value::Bool(false));
    set("SharingLocation", Value::Bool(false));
    set("SharingSonarLogsWithRodovezir", Value::Bool(false));
    set("lsdColorScale", Value::FromDictionary(DefaultColorScale()));
    set("ARMaskEnable", Value::Bool(false));
    set("depthUnit", Value::Integer(2));
    set("windSpeedUnit", Value::Integer(1));
    set("fuelUnit", Value::Integer(1));
    set("lengthUnit", Value::Integer(2));
    OrviMapSettings::SetMapSettingType(1);
    {
        // Guards only the exchange of the object. No mapSettings text is stored here; that key
        // appears once bulkReplace or a depthUnit change has encoded the settings.
        std::lock_guard lock(mMapSettingsLock);
        mapSettings = OrviMapSettings();
    }
    set("networkLogsPath", Value::String("/Library/NetLogs"));
    set("mapBackgroundSquare", Value::String(""));
    set("minBoatWidthInFeet", Value::Float(1.0f));
    set("maxBoatWidthInFeet", Value::Float(99.0f));
    set("boatWidthInFeet", Value::Float(2.0f));
    set("minBoatHeightInFeet", Value::Float(1.0f));
    set("maxBoatHeightInFeet", Value::Float(99.0f));
    set("boatHeightInFeet", Value::Float(20.0f));
    set("minBoatDraftInFeet", Value::Float(1.0f));
    set("maxBoatDraftInFeet", Value::Float(99.0f));
    set("boatDraftInFeet", Value::Float(3.0f));
    set("minBoatLenghtInFeet", Value::Float(1.0f));
    set("maxBoatLenghtInFeet", Value::Float(999.0f));
    set("boatLenghtInFeet", Value::Float(20.0f));
    // The five boat measures each have a display unit of their own; the sizes themselves stay in
    // feet, as their key names say.
    for (const char* key : {"boatDraftDisplayUnit", "boatBeamDisplayUnit", "boatLenghtDisplayUnit",
                            "boatHeightDisplayUnit", "boatSensorDepthDisplayUnit"}) {
        set(key, Value::Integer(2));
    }
    set("minSonarOffsetInFeet", Value::Float(0.0f));
    set("maxSonarOffsetInFeet", Value::Float(99.9f));
    set("sonarOffsetInFeet", Value::Float(0.0f));
    set("isMetricSystem", Value::Bool(true));
    // All four region filters start switched off.
    for (const char* key : {"regionFilterSearch", "regionFilterDownloadUpdate",
                            "regionFilterQuickInfoAndDraw", "regionFilterAutorouting"}) {
        set(key, Value::Bool(false));
    }
    set("sftpIPAddress", Value::String(kDefaultSftpAddress));
    set("googleServicesAPIKey", Value::String(""));
    set("mapStyle", Value::Integer(0));
    set("sonarLogFeedback", Value::Bool(false));
    set("tracksFormat", Value::Integer(2));
    set("timezoneDBPath", Value::String("/Library/Charts/VMH/TimeZoneDb"));
    setClockFormat();
}

// Merges rather than clears: a listed key present in the argument replaces the stored value, an
// absent one keeps it, and unlisted keys are ignored, apart from the map settings handled below.
// Neither kKeyRules nor the setters are consulted, so values go in as given. The caller must hold
// mLock, as setDefaultParameters does.
void Facade::bulkReplace(const Dictionary& parameters) {
    for (const char* key : kBulkKeys) {
        const auto it = parameters.find(key);
        if (it == parameters.end()) continue;
        Value value = it->second;
        // The language is stored in capitals here, so "de" becomes "DE". A language that is not
        // text is stored unchanged.
        if (std::string_view(key) == "language" && value.AsString() != nullptr) {
            value = Value::String(Upper(*value.AsString()));
        }
        defaultParameters.insert_or_assign(key, std::move(value));
    }

    // Held to the end of the function, so no other holder sees half-converted settings. Here and
    // in the setters mLock comes first and this lock second; taking them in the opposite order
    // elsewhere could deadlock.
    std::lock_guard lock(mMapSettingsLock);
    const auto text = parameters.find("mapSettings");
    // Encoded text wins outright: when it is present, the early return means that none of the
    // older keys below is looked at, even if they are passed too.
    if (text != parameters.end() && text->second.AsString() != nullptr) {
        defaultParameters.insert_or_assign("mapSettings", text->second);
        mapSettings = OrviMapSettings::initWithEncodedString(*text->second.AsString());
        return;
    }
    // Settings saved before the JSON form: derived from the older keys.
    auto has = [&](const char* key) -> const Value* {
        // Returns a pointer into the caller's dictionary, which is const and outlives this
        // function, so the pointer stays valid. Null stands for a key that was not passed.
        const auto it = parameters.find(key);
        return it == parameters.end() ? nullptr : &it->second;
    };
    // A reference to the live settings, not a fresh object. An older key that is absent leaves its
    // current setting alone; the map mode is the exception, as it is set each time.
    OrviMapSettings& s = mapSettings;
    if (const Value* v = has("depthUnit"))
        s.setCurrentDepthUnit(static_cast<std::int32_t>(IntOf(*v)));
    if (const Value* v = has("advancedOverlayAllowed")) s.setShallowOverlayEnabled(BoolOf(*v));
    if (const Value* v = has("dynamicTCEnabled")) s.setDynamicTideAndCurrentEnabled(BoolOf(*v));
    if (const Value* v = has("presentationType"))
        s.setPresentationType(static_cast<std::int32_t>(IntOf(*v)));
    if (const Value* v = has("mapType")) {
        const std::int64_t t = IntOf(*v);
        // These five map types turn the overlay mode on and choose top-down index 3. Any other
        // type only turns the overlay off and leaves the index as it was.
        if (t == 2 || t == 4 || t == 5 || t == 8 || t == 9) {
            s.setMapOverlayMode(1);
            s.setTopdownIndex(3);
        } else {
            s.setMapOverlayMode(0);
        }
    }
    const Value* ugd = has("ugdMode");
    const Value* s57 = has("s57Mode");
    // ugdMode is asked first and wins if both are true. With ugdMode false and s57Mode true the
    // result is 2, the mode in which apply leaves the engine's ugc and hlc switches alone. If both
    // keys are missing the mode becomes 0, whatever it was before.
    s.setMapMode(ugd && BoolOf(*ugd) ? 1 : s57 && BoolOf(*s57) ? 2 : 0);
    if (const Value* v = has("easyView")) s.setEasyViewEnabled(BoolOf(*v));
    if (const Value* v = has("satelliteOnLandEnabled"))
        s.setSatelliteImageryOnlandModeEnabled(BoolOf(*v));
    if (const Value* v = has("shallowDepthLimit"))
        s.setShallowDepthLimit(static_cast<std::int32_t>(IntOf(*v)));
    if (const Value* v = has("safetyDepth")) s.setDepthAreas(static_cast<std::int32_t>(IntOf(*v)));
    if (const Value* v = has("poolWaterLevel"))
        s.setPoolWaterLevel(static_cast<std::int32_t>(IntOf(*v)));
    if (const Value* v = has("contoursDepth")) {
        const std::int64_t depth = IntOf(*v);
        s.setDepthContours(static_cast<std::int32_t>(depth));
        // 255 is the marker for all contours: it is stored as the depth like any other number and
        // also sets the flag. A depth of 100 clears the flag again.
        s.setDepthContoursAll(depth == 255);
    }
    if (const Value* v = has("contoursDepthStep")) {
        s.setDepthContoursDensity(static_cast<std::int32_t>(IntOf(*v)));
    }
    if (const Value* v = has("colouredSeabedArea")) s.setSeabedAreaEnabled(BoolOf(*v));
    if (const Value* v = has("fishingMode")) s.setFishingModeEnabled(BoolOf(*v));
    if (const Value* v = has("depthStrip")) {
        // A depthStrip that is not a dictionary is ignored, and the present fishing ranges stay.
        if (const Dictionary* strip = v->AsDictionary()) {
            // Bounds are read as double and cut towards zero, so 12.7 becomes 12. A missing bound
            // counts as 0.
            auto bound = [strip](const char* key) {
                const auto it = strip->find(key);
                return it == strip->end() ? 0 : static_cast<std::int32_t>(DoubleOf(it->second));
            };
            OrviFishingRange range;
            range.isEnabled = true;
            range.lower = bound("lower");
            range.upper = bound("upper");
            // The strip replaces the whole list of ranges with this single, enabled one.
            s.setFishingRanges({range});
        }
    }
    // Runs even if no older key was passed, so the dictionary gains a mapSettings text for the
    // settings as they now stand. If the encoding fails, the previous text remains.
    if (const auto json = s.encodedString()) {
        defaultParameters.insert_or_assign("mapSettings", Value::String(*json));
    }
}

// Checks in turn that the facade is started, that the key has an accepting rule and that the value
// has the right kind, and only then stores it. A false result does not prove that nothing was
// stored: StoreNo and ApplyNo keep the value and still answer false. The caller holds mLock.
bool Facade::setParameter(const Value& value, std::string_view key) {
    if (!isStarted.load()) return false;
    // The first matching row decides, so a second row for the same key would have no effect.
    const auto rule = std::find_if(std::begin(kKeyRules), std::end(kKeyRules),
                                   [key](const KeyRule& r) { return key == r.key; });
    if (rule == std::end(kKeyRules) || rule->rule == Rule::Refused) return false;
    if (!OfKind(value, rule->kind)) return false;
    switch (rule->rule) {
        case Rule::Store:
        case Rule::StoreNo:
            // No setter runs for these keys; whoever needs the value must read it from the
            // dictionary.
            defaultParameters.insert_or_assign(std::string(key), value);
            return rule->rule == Rule::Store;
        case Rule::Apply:
        case Rule::ApplyNo: {
            bool accepted = false;
            if (key == "embeddedDataPath") {
                // Only a folder that exists under the home is taken.
                const auto folder = quenmar_internal::JoinUnderHome(host::AppHome::Shared().root(),
                                                                    *value.AsString());
                std::error_code error;
                // With an error code is_directory answers false for a path it cannot inspect,
                // where the other overload would throw. The test order matters: folder is
                // dereferenced only after it is known to hold a path.
                accepted = folder && std::filesystem::is_directory(*folder, error) &&
                           apply(key, Value::String(*folder));
            } else {
                accepted = apply(key, value);
            }
            // On refusal the dictionary keeps its previous value, though a setter may already have
            // queued an action by then.
            if (!accepted) return false;
            defaultParameters.insert_or_assign(std::string(key), value);
            return rule->rule == Rule::Apply;
        }
        // Refused has left the function before the switch; the case is here so that every rule is
        // named.
        case Rule::Refused:
            break;
    }
    return false;
}

// Only five keys can be reset: this one, ARMaskEnable, lsdColorScale, lsdEnable and
// lsdUpdatingEnable. Any other key gives false and stays unchanged, and so does every key before
// the start.
bool Facade::resetParameter(std::string_view key) {
    if (!isStarted.load()) return false;
    if (key == "shouldUploadZidarevLogs") {
        defaultParameters.insert_or_assign("shouldUploadZidarevLogs", Value::Bool(true));
        return true;
    }
    // True is the default of the two lsd switches, which therefore need no branch of their own;
    // the chain below only replaces it for the keys that differ.
    Value value = Value::Bool(true);
    if (key == "ARMaskEnable") {
        value = Value::Bool(false);
    } else if (key == "lsdColorScale") {
        value = Value::FromDictionary(DefaultColorScale());
    } else if (key != "lsdEnable" && key != "lsdUpdatingEnable") {
        return false;
    }
    // The setter runs before the store, as in a single change, so the live objects and the
    // dictionary are reset together.
    if (!apply(key, value)) return false;
    defaultParameters.insert_or_assign(std::string(key), value);
    return true;
}

// The copy is made while the lock is held, so the caller gets a consistent snapshot that later
// changes do not touch. It still contains the credentials; persistableParameters is the variant to
// use for saving.
Dictionary Quenmar::getDefaultParameters() {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    return f.defaultParameters;
}

// Erases from the snapshot only, so the running facade keeps its credentials. A new secret
// parameter has to be added to kCredentialKeys, or it will be written out with the rest.
Dictionary Quenmar::persistableParameters() {
    Dictionary parameters = getDefaultParameters();
    for (const char* key : kCredentialKeys) parameters.erase(key);
    return parameters;
}

// Works only before the start. Afterwards the call is ignored without any sign to the caller,
// because bulkReplace would alter the dictionary without running the setters; setParameterValue is
// the way to change a running facade.
void Quenmar::setDefaultParameters(const Dictionary& parameters) {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    if (f.isStarted.load()) return;
    f.bulkReplace(parameters);
}

// Returns a copy, so it stays usable after the lock is released. An absent key gives an empty
// optional, which sets it apart from a stored empty string or zero.
std::optional<Value> Quenmar::parameterValueForKey(std::string_view key) {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    const auto it = f.defaultParameters.find(key);
    if (it == f.defaultParameters.end()) return std::nullopt;
    return it->second;
}

// The fallback covers both an absent key and a value with no integer form; a stored 0 is returned
// as 0.
std::int64_t Quenmar::integerParameter(std::string_view key, std::int64_t fallback) {
    const std::optional<Value> value = parameterValueForKey(key);
    if (!value) return fallback;
    return value->ToInteger().value_or(fallback);
}

// The lock is held while the setter runs, so the check, the engine call and the store form one
// step towards other users of the dictionary. A slow setter holds up those readers for as long.
bool Quenmar::setParameterValue(const Value& value, std::string_view key) {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    return f.setParameter(value, key);
}

bool Quenmar::resetParameterValueForKey(std::string_view key) {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    return f.resetParameter(key);
}

// Maps each English category name to its name in the current language. The English name is the
// stable key, so with EN every entry maps to itself.
std::optional<std::map<std::string, std::string>> Quenmar::getCategoryDictionary() {
    struct Names {
        const char* english;
        const char* it;
        const char* es;
        const char* de;
        const char* fr;
    };
    // One row per category, one column per language. The English names must stay distinct, because
    // emplace below keeps the first of two equal keys and drops the second.
    static constexpr Names kNames[] = {
        {"Refuge", "Rifugio", "Refugio", "H\u00fctte", "Refuge"},
        {"Resort", "Comprensorio", "Estaci\u00f3n de esqu\u00ed", "Skigebiet", "Station de ski"},
        {"First Aid", "Pronto Soccorso", "Primeros Auxilios", "Erste-Hilfe-Stelle",
         "Premiers Secours"},
        {"Hotel", "Hotel", "Hotel", "Hotel", "H\u00f4tel"},
        {"Restaurants & Bars", "Ristoranti e bar", "Restaurantes y bares", "Restaurants und Bars",
         "Restaurants et bars"},
        {"Vav Rental", "Noleggio sci", "Alquiler de esqu\u00edes", "Skiverleih", "Location de ski"},
        {"Vav School", "Scuola sci", "Escuela de esqu\u00ec", "Skischule", "\u00c9cole de ski"},
        {"Snow Park", "Snow Park", "Snowpark", "Snow Park", "Jardin des neiges"},
        {"Shops", "Negozi", "Tiendas", "L\u00e4den", "Magasins"},
        {"Ticket Office", "Biglietteria", "Venta de Entradas", "Kartenverkaufsstelle",
         "Billetterie"},
        {"Fuel Station", "Distributore carburante", "Estaci\u00f3n de combustible", "Tankstelle",
         "Station-service"},
        {"Lift", "Impianto di risalita", "Remonte", "Skilift", "Remont\u00e9e"},
        {"Mountain Peak", "Vetta", "Cima", "Bergspitze", "Sommet"},
        {"Vav Trail", "Pista da sci", "Pista De Esqu\u00ed", "Skipisten", "Piste de ski"},
        {"Marinas & Moorings", "Marina e ormeggi", "Marinas y amarraderos",
         "Marinas und Liegepl\u00e4tze", "Marinas et mouillages"},
        {"Tides", "Maree", "Mareas", "Gezeiten", "Mar\u00e9es"},
        {"Currents", "Correnti", "Corrientes", "Str\u00f6mungen", "Courants"},
        {"Dealers", "Rivenditori", "Distribuidores", "H\u00e4ndler", "Revendeurs"},
        {"Repairs", "Riparazioni", "Reparaciones", "Reparaturzentren", "R\u00e9parations"},
        {"Lakes", "Laghi", "Lago", "Seen", "Lacs"},
        {"Airport, Flying Fields And Services", "Aeroporto E Servizi Di Volo",
         "Aeropuerto Y Servicios De Vuelo", "Flughafen Und Flugdienste ",
         "A\u00e9roport Et Services De Vol"},
        {"Harbor Master", "Capitaneria di porto", "Capitan\u00eda de puerto", "Hafenmeister",
         "Capitainerie du port"},
        {"Taxi & Launch Services", "Taxi", "Taxi", "Taxi", "Taxi"},
    };
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    const auto it = f.defaultParameters.find("language");
    // The case is folded because a single change stores the language as passed: "it" has to find
    // the Italian column as well. A missing or non-text language matches no column.
    const std::string language = it != f.defaultParameters.end() && it->second.AsString()
                                     ? Upper(*it->second.AsString())
                                     : "";
    // A pointer to member picks the column once, so a single loop serves every language. A further
    // language needs a field in Names, an entry in each row and a comparison here.
    const char* Names::*column = nullptr;
    if (language == "EN")
        column = &Names::english;
    else if (language == "IT")
        column = &Names::it;
    else if (language == "ES")
        column = &Names::es;
    else if (language == "DE")
        column = &Names::de;
    else if (language == "FR")
        column = &Names::fr;
    // An unsupported language gives an empty optional instead of the English names, so a caller
    // that wants a fallback must supply it.
    if (column == nullptr) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const Names& names : kNames) out.emplace(names.english, names.*column);
    return out;
}

// Passes the old values through the ordinary single change, so they meet the same kind checks and
// setters as any other change. This needs a started facade, since setParameter refuses everything
// before that. The result is true on every path and says nothing about single keys.
bool Quenmar::migrateSettingsFromPath(const std::string& path, const Dictionary* settings) {
    (void)path;  // earlier versions kept everything in the dictionary
    if (settings == nullptr) return true;
    for (const char* key : kMigratedKeys) {
        const auto it = settings->find(key);
        // The result is ignored on purpose of flow: a refused key, such as isMetricSystem, does
        // not stop the ones after it. Each call takes mLock for itself, so other threads can read
        // or change parameters between two keys.
        if (it != settings->end()) setParameterValue(it->second, key);
    }
    const auto text = settings->find("mapSettings");
    const std::string json =
        text != settings->end() && text->second.AsString() ? *text->second.AsString() : "";
    // Comes after the loop because a migrated depthUnit edits the current map settings along the
    // way. The call is made even when the old settings have no mapSettings text; the decoder then
    // receives an empty string.
    setMapSettings(OrviMapSettings::initWithEncodedString(json));
    return true;
}
