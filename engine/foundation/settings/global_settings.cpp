/*
 * Changes the process-wide engine settings on behalf of a facade and reports each effective change
 * as a bit mask on the event bus. The values live in the shared OrvGlobalSettings object; this
 * class itself holds just the publisher and three remembered mode flags. A single change goes to
 * the settings first and is announced only if they report a difference. A restore runs in stages:
 * read the text, parse it, check every member into a KeyFileValues, and only then apply the values
 * and send one combined event. A save goes the other way, from the settings and flags to JSON text
 * that is handed to an atomic file writer.
 */
#include "engine/foundation/settings/global_settings.h"

#include "host/store/host_atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

#include <json/json.h>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/settings/global_settings_internal.h"
#include "engine/foundation/settings/orv_global_settings.h"

using Orvane::OrvGlobalSettings;

// Defined outside the unnamed namespace below because the internal header declares it extern, so
// that code elsewhere can link to it.
std::atomic<GlobalSettingsInternal::SaveStep> GlobalSettingsInternal::gFailNextSaveAt{
    SaveStep::None};

namespace {

using GlobalSettingsInternal::SaveStep;

// Key file members.
constexpr const char* kLanguageKey = "language";
// The unit and display-mode members hold the plain integer of their enumeration, so renumbering an
// enumerator would change the meaning of files already written.
constexpr const char* kDepthUnitKey = "depth_unit";
constexpr const char* kSpeedUnitKey = "speed_unit";
constexpr const char* kDistanceUnitKey = "distance_unit";
constexpr const char* kTemperatureUnitKey = "temperature_unit";
constexpr const char* kWindSpeedUnitKey = "wind_speed_unit";
constexpr const char* kDisplayModeKey = "display_mode";
constexpr const char* kAisModeKey = "ais_mode";
// Each "_saved" member is a JSON boolean, while the mode it belongs to is an integer 0 or 1. The
// two types are not interchangeable when the file is read.
constexpr const char* kAisModeSavedKey = "ais_mode_saved";
constexpr const char* kUgcModeKey = "ugc_mode";
constexpr const char* kUgcModeSavedKey = "ugc_mode_saved";
constexpr const char* kHlcModeKey = "hlc_mode";
constexpr const char* kHlcModeSavedKey = "hlc_mode_saved";

// The longest language a setting holds is a variant locale such as
// "ja_JP_JP".
constexpr size_t kMaxLanguageBytes = 8;

// The key file's values after they passed every check; absent members stay
// empty.
struct KeyFileValues {
    // The numbers stay plain ints here and become enumerators only when they are applied, after
    // the range check has shown that the cast yields a known value.
    std::optional<std::string> language;
    std::optional<int> depthUnit;
    std::optional<int> speedUnit;
    std::optional<int> distanceUnit;
    std::optional<int> temperatureUnit;
    std::optional<int> windSpeedUnit;
    std::optional<int> displayMode;
    std::optional<int> aisMode;
    std::optional<bool> aisModeSaved;
    std::optional<int> ugcMode;
    std::optional<bool> ugcModeSaved;
    std::optional<int> hlcMode;
    std::optional<bool> hlcModeSaved;
};

// False when the member is present but not an integer in [low, high].
bool ReadInt(const Json::Value& root, const char* key, int low, int high, std::optional<int>& out) {
    // Absence counts as success and leaves out empty, so a file with only some of the members is
    // still valid. A member that is present but null is not absent: it fails the type check below.
    if (!root.isMember(key)) return true;
    const Json::Value& value = root[key];
    // Only integers written as such: 2.0 or "2" is not a unit.
    const bool integral = value.type() == Json::intValue || value.type() == Json::uintValue;
    // The type test alone would let through an integer too large for int, such as 3000000000, on
    // which asInt would throw. isInt turns that into an ordinary refusal.
    if (!integral || !value.isInt()) return false;
    const int number = value.asInt();
    if (number < low || number > high) return false;
    out = number;
    return true;
}

// Follows the contract of ReadInt: absent is fine, a wrong type is not. Numbers and strings are
// not converted, so 1 or "true" is refused.
bool ReadBool(const Json::Value& root, const char* key, std::optional<bool>& out) {
    if (!root.isMember(key)) return true;
    const Json::Value& value = root[key];
    if (!value.isBool()) return false;
    out = value.asBool();
    return true;
}

// A language is a short name or a locale: a few visible ASCII characters.
bool ReadLanguage(const Json::Value& root, std::optional<std::string>& out) {
    if (!root.isMember(kLanguageKey)) return true;
    const Json::Value& value = root[kLanguageKey];
    if (!value.isString()) return false;
    const std::string text = value.asString();
    // The length is counted in bytes: "ja_JP_JP" has exactly 8 and passes, a ninth byte is
    // refused.
    if (text.empty() || text.size() > kMaxLanguageBytes) return false;
    for (const char c : text) {
        // Bytes of non-ASCII text are refused whether char is signed or not: a signed one is
        // negative and fails the first test, an unsigned one is above '~' and fails the second.
        if (c <= ' ' || c > '~') return false;
    }
    out = text;
    return true;
}

// Stops at the first bad member, so after a false result values may be partly filled and must be
// discarded. A member added to the save needs a line here as well, with a range that covers every
// value the save can write.
bool ValidateKeyFile(const Json::Value& root, KeyFileValues& values) {
    // The parser can also deliver an array or a bare value as the root, and isMember may only be
    // asked of an object or null.
    if (!root.isObject()) return false;
    return ReadLanguage(root, values.language) &&
           ReadInt(root, kDepthUnitKey, 1, 3, values.depthUnit) &&
           ReadInt(root, kSpeedUnitKey, 1, 3, values.speedUnit) &&
           ReadInt(root, kDistanceUnitKey, 1, 3, values.distanceUnit) &&
           ReadInt(root, kTemperatureUnitKey, 1, 2, values.temperatureUnit) &&
           ReadInt(root, kWindSpeedUnitKey, 1, 3, values.windSpeedUnit) &&
           ReadInt(root, kDisplayModeKey, 1, 3, values.displayMode) &&
           ReadInt(root, kAisModeKey, 0, 1, values.aisMode) &&
           ReadBool(root, kAisModeSavedKey, values.aisModeSaved) &&
           ReadInt(root, kUgcModeKey, 0, 1, values.ugcMode) &&
           ReadBool(root, kUgcModeSavedKey, values.ugcModeSaved) &&
           ReadInt(root, kHlcModeKey, 0, 1, values.hlcMode) &&
           ReadBool(root, kHlcModeSavedKey, values.hlcModeSaved);
}

// The test hook's step names are the shared writer's.
bool ReplaceFile(const std::string& target, const std::string& text) {
    // Reading and resetting in one atomic step means that one save alone takes the requested
    // failure, and the next one runs normally.
    const SaveStep failAt = GlobalSettingsInternal::gFailNextSaveAt.exchange(SaveStep::None);
    // Indexed by the numeric value of SaveStep, so both lists must keep the same order.
    // SaveStep::Open is 1 and maps to Create, Sync is 3 and maps to Sync.
    static constexpr host::AtomicStep kSteps[] = {
        host::AtomicStep::None, host::AtomicStep::Create, host::AtomicStep::Write,
        host::AtomicStep::Sync, host::AtomicStep::Close,  host::AtomicStep::Rename};
    return host::ReplaceFileAtomically(target, text, kSteps[static_cast<int>(failAt)]);
}

}  // namespace

// The defaults go straight to the settings rather than through this class's setters, because those
// would call Announce while mPublisher is still null. As the settings are shared, constructing
// another instance resets these six values for everyone. Wind speed, temperature, consumption, AIS
// and HLC are not touched and keep what the settings hold.
GlobalSettings::GlobalSettings(orv_bus::Detail::OrvEventBus* bus) : mBus(bus) {
    OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
    settings.SetDisplayMode(Orvane::DisplayMode::Day);
    settings.SetDepthUnit(Orvane::DepthUnit::Meters);
    settings.SetDistanceUnit(Orvane::DistanceUnit::Kilometers);
    settings.SetSpeedUnit(Orvane::SpeedUnit::Knots);
    settings.SetLanguage(UNI::String("EN"));
    settings.SetUgcMode(Orvane::UgcMode::Off);
    mPublisher =
        std::make_unique<orv_bus::Detail::OrvPublisher>(*mBus, orv_bus::Detail::kSharedQueue);
}

// Defaulted here and not in the header, where OrvPublisher is only forward-declared: unique_ptr
// needs the complete type to delete it.
GlobalSettings::~GlobalSettings() = default;

// Sends whatever mask it is given, zero included. Leaving out events for unchanged values is the
// caller's job.
void GlobalSettings::Announce(uint32_t mask) {
    GlobalSettingsChangedEvent event;
    event.mask = mask;
    mPublisher->send(event, {});
}

// The pattern of all the setters: the settings decide whether the value differs, and the event
// goes out after they have taken it. The event carries only the bit, so a receiver has to ask for
// the value and may then see a newer one.
bool GlobalSettings::SetDepthUnit(Orvane::DepthUnit unit) {
    const bool changed = OrvGlobalSettings::GetInstance().SetDepthUnit(unit);
    if (changed) Announce(GlobalSettingsChangedEvent::kDepthUnit);
    return changed;
}

bool GlobalSettings::SetSpeedUnit(Orvane::SpeedUnit unit) {
    const bool changed = OrvGlobalSettings::GetInstance().SetSpeedUnit(unit);
    if (changed) Announce(GlobalSettingsChangedEvent::kSpeedUnit);
    return changed;
}

bool GlobalSettings::SetDistanceUnit(Orvane::DistanceUnit unit) {
    const bool changed = OrvGlobalSettings::GetInstance().SetDistanceUnit(unit);
    if (changed) Announce(GlobalSettingsChangedEvent::kDistanceUnit);
    return changed;
}

// Shares the SpeedUnit type with the vessel-independent speed setting but has its own stored value
// and its own bit, 8 instead of 2.
bool GlobalSettings::SetWindSpeedUnit(Orvane::SpeedUnit unit) {
    const bool changed = OrvGlobalSettings::GetInstance().SetWindSpeedUnit(unit);
    if (changed) Announce(GlobalSettingsChangedEvent::kWindSpeedUnit);
    return changed;
}

bool GlobalSettings::SetTemperatureUnit(Orvane::TemperatureUnit unit) {
    const bool changed = OrvGlobalSettings::GetInstance().SetTemperatureUnit(unit);
    if (changed) Announce(GlobalSettingsChangedEvent::kTemperatureUnit);
    return changed;
}

bool GlobalSettings::SetDisplayMode(Orvane::DisplayMode mode) {
    const bool changed = OrvGlobalSettings::GetInstance().SetDisplayMode(mode);
    if (changed) Announce(GlobalSettingsChangedEvent::kDisplayMode);
    return changed;
}

// This unit is not part of the key file: a save does not write it and a restore leaves it alone.
bool GlobalSettings::SetConsumptionUnit(Orvane::ConsumptionUnit unit) {
    const bool changed = OrvGlobalSettings::GetInstance().SetConsumptionUnit(unit);
    if (changed) Announce(GlobalSettingsChangedEvent::kConsumptionUnit);
    return changed;
}

bool GlobalSettings::SetAisMode(bool on) {
    const bool changed = OrvGlobalSettings::GetInstance().SetAisMode(on ? Orvane::AisMode::On
                                                                        : Orvane::AisMode::Off);
    if (changed) Announce(GlobalSettingsChangedEvent::kAisMode);
    return changed;
}

bool GlobalSettings::SetUgcMode(bool on) {
    const bool changed = OrvGlobalSettings::GetInstance().SetUgcMode(on ? Orvane::UgcMode::On
                                                                        : Orvane::UgcMode::Off);
    if (changed) Announce(GlobalSettingsChangedEvent::kUgcMode);
    return changed;
}

bool GlobalSettings::SetHlcMode(bool on) {
    const bool changed = OrvGlobalSettings::GetInstance().SetHlcMode(on ? Orvane::HLCMode::On
                                                                        : Orvane::HLCMode::Off);
    if (changed) Announce(GlobalSettingsChangedEvent::kHlcMode);
    return changed;
}

bool GlobalSettings::SetLanguage(const std::string& language) {
    const bool changed = OrvGlobalSettings::GetInstance().SetLanguage(UNI::String(language));
    if (changed) Announce(GlobalSettingsChangedEvent::kLanguage);
    return changed;
}

Orvane::DepthUnit GlobalSettings::GetDepthUnit() const {
    return OrvGlobalSettings::GetInstance().GetDepthUnit();
}

Orvane::SpeedUnit GlobalSettings::GetSpeedUnit() const {
    return OrvGlobalSettings::GetInstance().GetSpeedUnit();
}

Orvane::DistanceUnit GlobalSettings::GetDistanceUnit() const {
    return OrvGlobalSettings::GetInstance().GetDistanceUnit();
}

Orvane::SpeedUnit GlobalSettings::GetWindSpeedUnit() const {
    return OrvGlobalSettings::GetInstance().GetWindSpeedUnit();
}

Orvane::TemperatureUnit GlobalSettings::GetTemperatureUnit() const {
    return OrvGlobalSettings::GetInstance().GetTemperatureUnit();
}

Orvane::DisplayMode GlobalSettings::GetDisplayMode() const {
    return OrvGlobalSettings::GetInstance().GetDisplayMode();
}

Orvane::ConsumptionUnit GlobalSettings::GetConsumptionUnit() const {
    return OrvGlobalSettings::GetInstance().GetConsumptionUnit();
}

bool GlobalSettings::GetAisMode() const {
    return OrvGlobalSettings::GetInstance().GetAisMode() == Orvane::AisMode::On;
}

bool GlobalSettings::GetUgcMode() const {
    return OrvGlobalSettings::GetInstance().GetUgcMode() == Orvane::UgcMode::On;
}

bool GlobalSettings::GetHlcMode() const {
    return OrvGlobalSettings::GetInstance().GetHlcMode() == Orvane::HLCMode::On;
}

// The text is copied into the returned string, so the caller does not depend on the lifetime of
// the settings' own string.
std::string GlobalSettings::GetLanguage() const {
    return OrvGlobalSettings::GetInstance().GetLanguage().cString();
}

// Remembers the mode in this object only. It reaches disk when SaveGlobalSettings writes it as
// "ugc_mode_saved".
bool GlobalSettings::SaveUgcMode() {
    mUgcModeSaved = GetUgcMode();
    return true;
}

bool GlobalSettings::SaveHlcMode() {
    mHlcModeSaved = GetHlcMode();
    return true;
}

// The remembered flag is not cleared, so calling this twice in a row normally changes something
// only the first time. If nothing was ever saved or loaded, the flag is false and the mode is
// switched off.
bool GlobalSettings::RestoreUgcMode() {
    const bool changed = OrvGlobalSettings::GetInstance().SetUgcMode(
        mUgcModeSaved ? Orvane::UgcMode::On : Orvane::UgcMode::Off);
    if (changed) Announce(GlobalSettingsChangedEvent::kUgcMode);
    return changed;
}

// Works like RestoreUgcMode, with its own flag and event bit, so the two modes can be saved and
// restored independently.
bool GlobalSettings::RestoreHlcMode() {
    const bool changed = OrvGlobalSettings::GetInstance().SetHlcMode(
        mHlcModeSaved ? Orvane::HLCMode::On : Orvane::HLCMode::Off);
    if (changed) Announce(GlobalSettingsChangedEvent::kHlcMode);
    return changed;
}

// The integers written here must lie within the ranges ValidateKeyFile accepts, since a single
// value outside them makes the restore refuse the whole file.
bool GlobalSettings::SaveGlobalSettings(const UNI::String& path) {
    OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
    Json::Value root(Json::objectValue);
    root[kLanguageKey] = settings.GetLanguage().cString();
    root[kDepthUnitKey] = static_cast<int>(settings.GetDepthUnit());
    root[kSpeedUnitKey] = static_cast<int>(settings.GetSpeedUnit());
    root[kDistanceUnitKey] = static_cast<int>(settings.GetDistanceUnit());
    root[kTemperatureUnitKey] = static_cast<int>(settings.GetTemperatureUnit());
    root[kWindSpeedUnitKey] = static_cast<int>(settings.GetWindSpeedUnit());
    root[kDisplayModeKey] = static_cast<int>(settings.GetDisplayMode());
    root[kAisModeKey] = static_cast<int>(settings.GetAisMode());
    // The saved flags come from this object, not from the settings. This one is changed only by
    // RestoreGlobalSettings, so a save passes on what was last loaded, or false.
    root[kAisModeSavedKey] = mAisModeSaved;
    root[kUgcModeKey] = static_cast<int>(settings.GetUgcMode());
    root[kUgcModeSavedKey] = mUgcModeSaved;
    root[kHlcModeKey] = static_cast<int>(settings.GetHlcMode());
    root[kHlcModeSavedKey] = mHlcModeSaved;

    // The styled form: indented by three blanks, one member a line.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["commentStyle"] = "None";
    // The complete text is built in memory before the file is touched. The writer ends without a
    // line break, hence the one added. JsonCpp keeps members sorted by key, so the file starts
    // with "ais_mode" whatever the order of the assignments above.
    const std::string text = Json::writeString(builder, root) + "\n";
    return ReplaceFile(path.toUtf8(), text);
}

bool GlobalSettings::RestoreGlobalSettings(const UNI::String& path) {
    std::ifstream file(path.toUtf8(), std::ios::in | std::ios::binary);
    // A missing file ends here with the settings and flags untouched. An empty one opens, but then
    // fails to parse.
    if (!file.is_open()) return false;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return false;

    Json::CharReaderBuilder builder;
    // Comments in the file do not make it invalid; they are just not kept with the values.
    builder["collectComments"] = false;
    Json::Value root;
    std::string errors;
    std::istringstream input(text.str());
    if (!Json::parseFromStream(builder, input, &root, &errors)) return false;

    KeyFileValues values;
    // Nothing has been applied up to this point. With "depth_unit" 2 and "speed_unit" 9, the valid
    // depth unit is dropped together with the bad speed unit.
    if (!ValidateKeyFile(root, values)) return false;

    OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
    uint32_t mask = 0;
    // Collects the bits while the settings are changed directly; this class's own setters would
    // send an event for each change. If the language and the depth unit both change, the mask is
    // 256 | 1 = 257.
    auto note = [&mask](bool changed, uint32_t bit) {
        if (changed) mask |= bit;
    };
    if (values.language) {
        note(settings.SetLanguage(UNI::String(*values.language)),
             GlobalSettingsChangedEvent::kLanguage);
    }
    // An absent member leaves the current setting as it is rather than resetting it to a default.
    if (values.depthUnit) {
        note(settings.SetDepthUnit(static_cast<Orvane::DepthUnit>(*values.depthUnit)),
             GlobalSettingsChangedEvent::kDepthUnit);
    }
    if (values.speedUnit) {
        note(settings.SetSpeedUnit(static_cast<Orvane::SpeedUnit>(*values.speedUnit)),
             GlobalSettingsChangedEvent::kSpeedUnit);
    }
    if (values.distanceUnit) {
        note(settings.SetDistanceUnit(static_cast<Orvane::DistanceUnit>(*values.distanceUnit)),
             GlobalSettingsChangedEvent::kDistanceUnit);
    }
    if (values.temperatureUnit) {
        note(settings.SetTemperatureUnit(
                 static_cast<Orvane::TemperatureUnit>(*values.temperatureUnit)),
             GlobalSettingsChangedEvent::kTemperatureUnit);
    }
    if (values.windSpeedUnit) {
        note(settings.SetWindSpeedUnit(static_cast<Orvane::SpeedUnit>(*values.windSpeedUnit)),
             GlobalSettingsChangedEvent::kWindSpeedUnit);
    }
    if (values.displayMode) {
        note(settings.SetDisplayMode(static_cast<Orvane::DisplayMode>(*values.displayMode)),
             GlobalSettingsChangedEvent::kDisplayMode);
    }

    // A saved mode that was on wins over the mode stored beside it.
    if (values.aisModeSaved) mAisModeSaved = *values.aisModeSaved;
    // The flag has to be updated before this, because it decides the mode: "ais_mode" 0 with
    // "ais_mode_saved" true switches the mode on. Without the flag in the file, the one this
    // object already holds decides. A file with the flag alone updates the flag but not the mode.
    if (values.aisMode) {
        const int mode = mAisModeSaved ? 1 : *values.aisMode;
        note(settings.SetAisMode(static_cast<Orvane::AisMode>(mode)),
             GlobalSettingsChangedEvent::kAisMode);
    }
    if (values.ugcModeSaved) mUgcModeSaved = *values.ugcModeSaved;
    // If the mode was on when remembered and was then switched off, the file holds 0 and true, and
    // the restore brings the mode back on.
    if (values.ugcMode) {
        const int mode = mUgcModeSaved ? 1 : *values.ugcMode;
        note(settings.SetUgcMode(static_cast<Orvane::UgcMode>(mode)),
             GlobalSettingsChangedEvent::kUgcMode);
    }
    if (values.hlcModeSaved) mHlcModeSaved = *values.hlcModeSaved;
    if (values.hlcMode) {
        const int mode = mHlcModeSaved ? 1 : *values.hlcMode;
        note(settings.SetHlcMode(static_cast<Orvane::HLCMode>(mode)),
             GlobalSettingsChangedEvent::kHlcMode);
    }

    // Sent without a test for zero, so listeners must accept an empty mask. One arises when the
    // file matches the current settings or alters only the saved flags.
    Announce(mask);
    // True means that the file was valid and applied, not that a setting changed.
    return true;
}
