/*
 * Keeps the settings behind one mutex and tells other subsystems of changes through mPublisher
 * while that mutex is still held. Most setters only compare and store; those with an event also
 * send it before they return. A language goes through ApplyLanguageLocked, which asks for its
 * script, commits the requested language or the fallback, and then announces the one in effect.
 * The folder setters store the validated path and hand that form on. Each send checks for a null
 * publisher, because the constructor makes one only when the shared bus exists.
 */
#include "engine/foundation/settings/orv_global_settings.h"

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_global_settings_internal.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/foundation/text/orv_locales.h"
#include "engine/foundation/text/orv_localized_table.h"

namespace Orvane {

// The order matters: kLucidorLangCodes lists the same languages in the same order without "EN", so
// "FR" at index 1 pairs with entry 0 there and "JA" at 13 with entry 12. Moving a name in one
// array alone would give languages the wrong locale.
const UNI::String OrvGlobalSettings::mLanguageTable[kLanguageCount] = {
    "EN", "FR", "ES", "DE", "IT", "DA", "PT", "NL", "NO", "FI", "SV", "ZH", "RU", "JA"};

namespace {

using SettingsInternal::kFallbackLanguage;
using SettingsInternal::kInterfaceTextSlot;

// Language codes of the explanation texts, by numeric language code minus 1;
// numeric code 0 and unknown languages use that of "en_GB".
constexpr int kDefaultLucidorLangCode = OrvLanguageCodeOf("en_GB");
constexpr int kLucidorLangCodes[OrvGlobalSettings::kLanguageCount - 1] = {
    OrvLanguageCodeOf("fr_FR"), OrvLanguageCodeOf("es_ES"), OrvLanguageCodeOf("de_DE"),
    OrvLanguageCodeOf("it_IT"), OrvLanguageCodeOf("da_DK"), OrvLanguageCodeOf("pt_PT"),
    OrvLanguageCodeOf("nl_NL"), OrvLanguageCodeOf("no_NO"), OrvLanguageCodeOf("fi_FI"),
    OrvLanguageCodeOf("sv_SE"), OrvLanguageCodeOf("zh_CN"), OrvLanguageCodeOf("ru_RU"),
    OrvLanguageCodeOf("ja_JP")};

using Lock = Orvane::OrvMutexLock;

// Stores `value` and reports whether it changed.
template <class T>
bool StoreChanged(T& field, T value) {
    // The caller holds mMutex, so comparing and writing are one step and two threads setting the
    // same new value cannot both be told that it changed.
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

// The constructor sends language events while this static is still being initialised; a handler
// that called GetInstance then would re-enter the initialisation, which C++ leaves undefined.
OrvGlobalSettings& OrvGlobalSettings::GetInstance() {
    static OrvGlobalSettings instance;
    return instance;
}

OrvGlobalSettings::OrvGlobalSettings() : mLanguage(kFallbackLanguage) {
    Lock lock(mMutex);
    // Synchronous: a setter's caller relies on the subsystems having followed
    // when it returns, and the language needs the 2D engine's answer.
    if (orv_bus::Detail::OrvEventBus* bus = OrviBus::GetSharedBus()) {
        // Made only here: if the settings are first used before the shared bus exists, mPublisher
        // stays null and the setters store values without sending anything.
        mPublisher = std::make_unique<orv_bus::Detail::OrvPublisher>(
            *bus, orv_bus::Detail::kSynchronousQueue);
    }
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceTextSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    // The stored default already reads "EN", so the language is applied
    // without the unchanged-check: localisation and the community library
    // must hear of it once.
    ApplyLanguageLocked(UNI::String(kFallbackLanguage));
}

OrvGlobalSettings::~OrvGlobalSettings() { OrvLocalizedTable::Deinitialize(); }

// False stands for an unchanged and for a refused language. After a refusal mLanguage is "EN", so
// asking for the refused language again does not count as unchanged and repeats the whole
// sequence.
bool OrvGlobalSettings::SetLanguage(UNI::String language) {
    Lock lock(mMutex);
    if (language == mLanguage) return false;
    return ApplyLanguageLocked(language);
}

// The handler answers through a pointer to a local of this frame, which works only because the
// synchronous queue runs the handlers before send returns.
bool OrvGlobalSettings::AskForScriptLocked(int languageCode) {
    // Nobody up to refuse the script means nothing is missing for it.
    bool accepted = true;
    if (mPublisher) mPublisher->send(OrvLanguageScriptEvent{languageCode, &accepted});
    return accepted;
}

// Returns the answer for the requested language even when the fallback was applied. If "RU" is
// refused, `effective` and `code` become those of "EN", "EN" is stored and announced, and the
// result is false.
bool OrvGlobalSettings::ApplyLanguageLocked(const UNI::String& language) {
    int code = OrvLocalizedTable::LanguageCodeFromString(language);
    const bool accepted = AskForScriptLocked(code);
    UNI::String effective = language;
    if (!accepted) {
        // Without the script's font the interface could not show the
        // language: localisation, the 2D engine and the community library
        // all fall back to English with the settings.
        effective = UNI::String(kFallbackLanguage);
        code = OrvLocalizedTable::LanguageCodeFromString(effective);
        // The answer is ignored here, as there is no further language to fall back to.
        AskForScriptLocked(code);
    }
    OrvLocalizedTable::SetGlobalLanguage(effective);
    mLanguage = effective;
    if (mPublisher) mPublisher->send(OrvLanguageChangedEvent{code});
    return accepted;
}

UNI::String OrvGlobalSettings::GetLanguage() {
    Lock lock(mMutex);
    return mLanguage;
}

// 0 means "EN" and also a stored name that is not in the table; the result does not tell the two
// apart.
int OrvGlobalSettings::GetLanguageCode() {
    Lock lock(mMutex);
    for (unsigned i = 0; i < kLanguageCount; ++i) {
        if (mLanguage == mLanguageTable[i]) return static_cast<int>(i);
    }
    return 0;
}

// Takes no lock itself: GetLanguageCode locks mMutex, which is not recursive, so locking it here
// as well would deadlock.
int OrvGlobalSettings::GetLucidorLangCode() {
    const int numeric = GetLanguageCode();
    if (numeric < 1 || numeric >= static_cast<int>(kLanguageCount)) return kDefaultLucidorLangCode;
    return kLucidorLangCodes[numeric - 1];
}

// The limits are inclusive: 780 and -780 are accepted, 781 is not. False covers both a refused and
// an unchanged offset.
bool OrvGlobalSettings::SetTimeOffset(int minutes) {
    Lock lock(mMutex);
    if (minutes > kMaxTimeOffsetMin || minutes < -kMaxTimeOffsetMin) return false;
    return StoreChanged(mTimeOffset, static_cast<int32_t>(minutes));
}

int OrvGlobalSettings::GetTimeOffset() {
    Lock lock(mMutex);
    return mTimeOffset;
}

bool OrvGlobalSettings::SetDepthUnit(DepthUnit unit) {
    Lock lock(mMutex);
    // The community library hears of the unit on every call, changed or not.
    if (mPublisher) mPublisher->send(OrvDepthUnitEvent{unit});
    return StoreChanged(mDepthUnit, unit);
}

bool OrvGlobalSettings::SetSpeedUnit(SpeedUnit unit) {
    Lock lock(mMutex);
    return StoreChanged(mSpeedUnit, unit);
}

bool OrvGlobalSettings::SetWindSpeedUnit(SpeedUnit unit) {
    Lock lock(mMutex);
    return StoreChanged(mWindSpeedUnit, unit);
}

bool OrvGlobalSettings::SetFuelCapacityUnit(FuelCapacityUnit unit) {
    Lock lock(mMutex);
    return StoreChanged(mFuelCapacityUnit, unit);
}

bool OrvGlobalSettings::SetConsumptionUnit(ConsumptionUnit unit) {
    Lock lock(mMutex);
    return StoreChanged(mConsumptionUnit, unit);
}

bool OrvGlobalSettings::SetDistanceUnit(DistanceUnit unit) {
    Lock lock(mMutex);
    if (!StoreChanged(mDistanceUnit, unit)) return false;
    if (mPublisher) mPublisher->send(OrvDistanceUnitChangedEvent{unit});
    return true;
}

bool OrvGlobalSettings::SetTemperatureUnit(TemperatureUnit unit) {
    Lock lock(mMutex);
    return StoreChanged(mTemperatureUnit, unit);
}

bool OrvGlobalSettings::SetDisplayMode(DisplayMode mode) {
    Lock lock(mMutex);
    return StoreChanged(mDisplayMode, mode);
}

bool OrvGlobalSettings::SetPresentation(PresentationType presentation) {
    Lock lock(mMutex);
    return StoreChanged(mPresentation, presentation);
}

bool OrvGlobalSettings::SetAisMode(AisMode mode) {
    Lock lock(mMutex);
    return StoreChanged(mAisMode, mode);
}

bool OrvGlobalSettings::SetUgcMode(UgcMode mode) {
    Lock lock(mMutex);
    return StoreChanged(mUgcMode, mode);
}

bool OrvGlobalSettings::SetHlcMode(HLCMode mode) {
    Lock lock(mMutex);
    return StoreChanged(mHlcMode, mode);
}

bool OrvGlobalSettings::SetClockFormat(ClockFormat format) {
    Lock lock(mMutex);
    return StoreChanged(mClockFormat, format);
}

bool OrvGlobalSettings::EnableDemo(bool enable) {
    Lock lock(mMutex);
    return StoreChanged(mDemo, enable);
}

// The getters lock too, so a reader on another thread waits until a running setter's handlers have
// finished and then sees the settled value.
DepthUnit OrvGlobalSettings::GetDepthUnit() {
    Lock lock(mMutex);
    return mDepthUnit;
}

SpeedUnit OrvGlobalSettings::GetSpeedUnit() {
    Lock lock(mMutex);
    return mSpeedUnit;
}

SpeedUnit OrvGlobalSettings::GetWindSpeedUnit() {
    Lock lock(mMutex);
    return mWindSpeedUnit;
}

FuelCapacityUnit OrvGlobalSettings::GetFuelCapacityUnit() {
    Lock lock(mMutex);
    return mFuelCapacityUnit;
}

ConsumptionUnit OrvGlobalSettings::GetConsumptionUnit() {
    Lock lock(mMutex);
    return mConsumptionUnit;
}

DistanceUnit OrvGlobalSettings::GetDistanceUnit() {
    Lock lock(mMutex);
    return mDistanceUnit;
}

TemperatureUnit OrvGlobalSettings::GetTemperatureUnit() {
    Lock lock(mMutex);
    return mTemperatureUnit;
}

DisplayMode OrvGlobalSettings::GetDisplayMode() {
    Lock lock(mMutex);
    return mDisplayMode;
}

PresentationType OrvGlobalSettings::GetPresentation() {
    Lock lock(mMutex);
    return mPresentation;
}

AisMode OrvGlobalSettings::GetAisMode() {
    Lock lock(mMutex);
    return mAisMode;
}

UgcMode OrvGlobalSettings::GetUgcMode() {
    Lock lock(mMutex);
    return mUgcMode;
}

HLCMode OrvGlobalSettings::GetHlcMode() {
    Lock lock(mMutex);
    return mHlcMode;
}

ClockFormat OrvGlobalSettings::GetClockFormat() {
    Lock lock(mMutex);
    return mClockFormat;
}

bool OrvGlobalSettings::IsDemoEnabled() {
    Lock lock(mMutex);
    return mDemo;
}

// There is no unchanged-check, so setting the same folder twice hands it on twice. With content 3
// localisation gets true as its second argument; with bit 31 set, as in 0x80000003, it gets false.
bool OrvGlobalSettings::SetResourcePath(const UNI::String& path, unsigned int content) {
    if (path.empty()) return false;
    Lock lock(mMutex);
    mResourceContent = content;
    mResourcePath = Velmarsh::FileSystem::Path::Validate(path);
    // A flat folder keeps its language tables beside everything else.
    OrvLocalizedTable::SetResourcePath(mResourcePath, (content & kResFlatFolder) == 0);
    if (mPublisher) mPublisher->send(OrvResourceFolderEvent{mResourcePath, content});
    return true;
}

void OrvGlobalSettings::ResetResourcePath() {
    Lock lock(mMutex);
    OrvLocalizedTable::Deinitialize();
    mResourcePath.clear();
    mResourceContent = 0;
    if (mPublisher) mPublisher->send(OrvResourceFolderEvent{});
}

UNI::String OrvGlobalSettings::GetResourcePath() {
    Lock lock(mMutex);
    return mResourcePath;
}

unsigned int OrvGlobalSettings::GetResourceContent() {
    Lock lock(mMutex);
    return mResourceContent;
}

// The new folder stays stored even when the result is false because no coverage was installed.
bool OrvGlobalSettings::SetEmbeddedDataPath(const UNI::String& path) {
    if (path.empty()) return false;
    Lock lock(mMutex);
    OrvEmbeddedDataSetEvent event;
    event.previous = mEmbeddedDataPath;
    mEmbeddedDataPath = Velmarsh::FileSystem::Path::Validate(path);
    event.folder = mEmbeddedDataPath;
    // The suffix has no leading separator, so the folder has to end in one: "data/" gives
    // "data/VMH/".
    event.marineFolder = mEmbeddedDataPath + kMarineDataSuffix;
    // Stays false when no tile registry is up to install the coverage.
    bool coverageInstalled = false;
    event.coverageInstalled = &coverageInstalled;
    if (mPublisher) mPublisher->send(event);
    return coverageInstalled;
}

bool OrvGlobalSettings::UnloadEmbeddedDataPath() {
    Lock lock(mMutex);
    const UNI::String previous = mEmbeddedDataPath;
    // Sent even when no folder is stored, then with an empty `previous`.
    if (mPublisher) mPublisher->send(OrvEmbeddedDataUnloadedEvent{previous});
    mEmbeddedDataPath.clear();
    return !previous.empty();
}

UNI::String OrvGlobalSettings::GetEmbeddedDataPath() {
    Lock lock(mMutex);
    return mEmbeddedDataPath;
}

// With no folder stored this is "VMH/" alone, so only GetEmbeddedDataPath tells whether one is
// set.
UNI::String OrvGlobalSettings::GetEmbeddedVMHDataPath() {
    Lock lock(mMutex);
    return mEmbeddedDataPath + kMarineDataSuffix;
}

}  // namespace Orvane
