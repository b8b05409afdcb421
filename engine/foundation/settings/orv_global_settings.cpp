#include "engine/foundation/settings/orv_global_settings.h"

#include "engine/chartregistry/orv_chart.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/settings/orv_global_settings_internal.h"
#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/foundation/text/orv_locales.h"
#include "engine/foundation/text/orv_localized_table.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {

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

// The script whose font the language needs.
Gr2D_FontWritingSystem WritingSystemOf(int languageCode) {
    switch (languageCode) {
        case OrvLanguageCodeOf("ja"):
        case OrvLanguageCodeOf("ja_JP"):
        case OrvLanguageCodeOf("ja_JP_JP"):
        case OrvLanguageCodeOf("zh"):
        case OrvLanguageCodeOf("zh_CN"):
            return Gr2D_FontWritingSystem::CJK;
        case OrvLanguageCodeOf("ru"):
        case OrvLanguageCodeOf("ru_RU"):
            return Gr2D_FontWritingSystem::Cyrillic;
        default:
            return Gr2D_FontWritingSystem::Latin;
    }
}

// Stores `value` and reports whether it changed.
template <class T>
bool StoreChanged(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

OrvGlobalSettings& OrvGlobalSettings::GetInstance() {
    static OrvGlobalSettings instance;
    return instance;
}

OrvGlobalSettings::OrvGlobalSettings() : mLanguage(kFallbackLanguage) {
    Lock lock(mMutex);
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceTextSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    // The stored default already reads "EN", so the language is applied
    // without the unchanged-check: localisation and the community library
    // must hear of it once.
    ApplyLanguageLocked(UNI::String(kFallbackLanguage));
}

OrvGlobalSettings::~OrvGlobalSettings() { OrvLocalizedTable::Deinitialize(); }

bool OrvGlobalSettings::SetLanguage(UNI::String language) {
    Lock lock(mMutex);
    if (language == mLanguage) return false;
    return ApplyLanguageLocked(language);
}

bool OrvGlobalSettings::ApplyLanguageLocked(const UNI::String& language) {
    int code = OrvLocalizedTable::LanguageCodeFromString(language);
    const bool accepted = Orv2DEngine::SetWritingSystem(WritingSystemOf(code));
    UNI::String effective = language;
    if (!accepted) {
        // Without the script's font the interface could not show the
        // language: localisation, the 2D engine and the community library
        // all fall back to English with the settings.
        effective = UNI::String(kFallbackLanguage);
        code = OrvLocalizedTable::LanguageCodeFromString(effective);
        Orv2DEngine::SetWritingSystem(WritingSystemOf(code));
    }
    OrvLocalizedTable::SetGlobalLanguage(effective);
    mLanguage = effective;
    HarborloreCommunity::SetLanguageCode(code);
    return accepted;
}

UNI::String OrvGlobalSettings::GetLanguage() {
    Lock lock(mMutex);
    return mLanguage;
}

int OrvGlobalSettings::GetLanguageCode() {
    Lock lock(mMutex);
    for (unsigned i = 0; i < kLanguageCount; ++i) {
        if (mLanguage == mLanguageTable[i]) return static_cast<int>(i);
    }
    return 0;
}

int OrvGlobalSettings::GetLucidorLangCode() {
    const int numeric = GetLanguageCode();
    if (numeric < 1 || numeric >= static_cast<int>(kLanguageCount)) return kDefaultLucidorLangCode;
    return kLucidorLangCodes[numeric - 1];
}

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
    HarborloreCommunity::SetDepthUnit(unit);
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
    HarborloreCommunity::SetDistanceUnit(unit);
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

bool OrvGlobalSettings::SetResourcePath(const UNI::String& path, unsigned int content) {
    if (path.empty()) return false;
    Lock lock(mMutex);
    mResourceContent = content;
    mResourcePath = Velmarsh::FileSystem::Path::Validate(path);
    UNI::String folder = mResourcePath;
    // A flat folder keeps its language tables beside everything else.
    OrvLocalizedTable::SetResourcePath(folder, (content & kResFlatFolder) == 0);
    OrvPltk::InitResPath(content, folder);
    return true;
}

void OrvGlobalSettings::ResetResourcePath() {
    Lock lock(mMutex);
    OrvLocalizedTable::Deinitialize();
    mResourcePath.clear();
    mResourceContent = 0;
    OrvPltk::ResetResPath();
}

UNI::String OrvGlobalSettings::GetResourcePath() {
    Lock lock(mMutex);
    return mResourcePath;
}

unsigned int OrvGlobalSettings::GetResourceContent() {
    Lock lock(mMutex);
    return mResourceContent;
}

bool OrvGlobalSettings::SetEmbeddedDataPath(const UNI::String& path) {
    if (path.empty()) return false;
    Lock lock(mMutex);
    OrvChart::GetInstance().EnableDataPriority(false);

    UNI::String previous = mEmbeddedDataPath;
    OrvTile::RemoveDataSet(previous);
    OrvTileOverlay::RemoveDataSet(previous);

    mEmbeddedDataPath = Velmarsh::FileSystem::Path::Validate(path);
    UNI::String folder = mEmbeddedDataPath;
    OrvTile::AddDataSet(folder, DataOrigin::Installed, UNI::String(), UNI::String(), nullptr);
    OrvTileOverlay::AddDataSet(folder);

    const UNI::String marineFolder = mEmbeddedDataPath + kMarineDataSuffix;
    HarborloreCommunity::SetDatasetPath(marineFolder);

    if (!TileManager::TileManager_Shared()) {
        TileManager::Init_SharedInstance(marineFolder.toUtf8());
    }
    if (const auto manager = TileManager::TileManager_Shared()) {
        manager->AddEmbeddedDataSet();
    }
    return OrvTile::InstallCoverageDB(folder);
}

bool OrvGlobalSettings::UnloadEmbeddedDataPath() {
    Lock lock(mMutex);
    UNI::String previous = mEmbeddedDataPath;
    OrvTile::RemoveDataSet(previous);
    OrvTileOverlay::RemoveDataSet(previous);
    if (const auto manager = TileManager::TileManager_Shared()) {
        manager->RemoveEmbeddedDataSet();
    }
    mEmbeddedDataPath.clear();
    return !previous.empty();
}

UNI::String OrvGlobalSettings::GetEmbeddedDataPath() {
    Lock lock(mMutex);
    return mEmbeddedDataPath;
}

UNI::String OrvGlobalSettings::GetEmbeddedVMHDataPath() {
    Lock lock(mMutex);
    return mEmbeddedDataPath + kMarineDataSuffix;
}

}  // namespace Orvane
