#include "app/settings/application_configurator.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "host/archive/host_archiver.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_device.h"
#include "host/device/host_locale.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

using host::SettingValue;

SettingValue EmptyArrayArchive() {
    const std::vector<std::shared_ptr<host::Archivable>> none;
    const std::vector<std::uint8_t> bytes = host::Archiver().ArchiveObjects(none);
    return SettingValue::Data(SettingValue::Bytes(bytes.begin(), bytes.end()));
}

}  // namespace

ApplicationConfigurator::ApplicationConfigurator(std::string homeRoot,
                                                 host::SettingsStore& defaults,
                                                 bool usesMetricSystem, bool isPad)
    : homeRoot_(std::move(homeRoot)), defaults_(defaults), metric_(usesMetricSystem), pad_(isPad) {}

ApplicationConfigurator& ApplicationConfigurator::defaultInstance() {
    static ApplicationConfigurator configurator(
        host::AppHome::Shared().root(), host::SettingsStore::Standard(),
        host::CurrentLocale().usesMetricSystem, host::Device::Current().IsPad());
    return configurator;
}

host::SettingValue::Dictionary ApplicationConfigurator::getDefaultValues() const {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(homeRoot_) / "Documents" / "xml",
                                        error);
    defaults_.SetBool("TutorialUserDefaultKeyTilesDownload", true);

    const SettingValue epoch = SettingValue::Date(host::SettingDate{0.0});
    const SettingValue metricOr = SettingValue::Integer(metric_ ? 1 : 2);
    SettingValue::Dictionary d;
    d.insert_or_assign("lastTimeRequestedRemoteParameters", epoch);
    d.insert_or_assign("OrvReaderFormat", SettingValue::Integer(-1));
    d.insert_or_assign("OrvReaderFormatSize", SettingValue::Integer(-1));
    d.insert_or_assign("newsStandTab", SettingValue::Integer(0));
    d.insert_or_assign("newsStandMyLibraryTab", SettingValue::Integer(0));
    d.insert_or_assign("newsStandOrviToolbar", SettingValue::Integer(1));
    d.insert_or_assign("newsStandFirstArticleRead", SettingValue::Bool(true));
    d.insert_or_assign("FuelConsumption", SettingValue::Integer(1));
    d.insert_or_assign("SpeedValue", SettingValue::Integer(1));
    d.insert_or_assign("nightModeAuto", SettingValue::Bool(true));
    d.insert_or_assign("ElevationContour", SettingValue::Integer(0));
    d.insert_or_assign("ContoursDepth", SettingValue::Integer(255));
    d.insert_or_assign("GPSEnabled", SettingValue::Bool(false));
    for (const char* pin : {"Pin1Centerx", "Pin1Centery", "Pin2Centerx", "Pin2Centery"}) {
        d.insert_or_assign(pin, SettingValue::Integer(-1));
    }
    d.insert_or_assign("orviLineHidden", SettingValue::Bool(true));
    d.insert_or_assign("OCMTilesUpdated", SettingValue::Bool(false));
    d.insert_or_assign("FuelPrice_distancePriceSegment", SettingValue::Integer(0));
    d.insert_or_assign("WindSpeedUnit", SettingValue::Integer(1));
    d.insert_or_assign("ugcMode", SettingValue::Bool(true));
    d.insert_or_assign("hlcMode", SettingValue::Bool(true));
    d.insert_or_assign("FishFinderLogSwitchEnabled", SettingValue::Bool(true));
    d.insert_or_assign("PlotterSyncSwitchEnabled", SettingValue::Bool(true));
    d.insert_or_assign("ContoursDepthStep", SettingValue::Integer(3));
    d.insert_or_assign("lastTimeUpdatedMaps", epoch);
    d.insert_or_assign("waterLevelCorrectionStatus", SettingValue::Bool(true));
    d.insert_or_assign("kAutolockShouldBeDisabled", SettingValue::Bool(false));
    d.insert_or_assign("historyArray", EmptyArrayArchive());
    d.insert_or_assign("favoritesArray", EmptyArrayArchive());
    for (const char* unit : {"FuelUnit", "DepthUnit", "temperatureUnit"})
        d.insert_or_assign(unit, metricOr);
    d.insert_or_assign("LengthUnit", SettingValue::Integer(2));
    d.insert_or_assign("SafetyDepth", SettingValue::Integer(metric_ ? 5 : 18));
    for (const char* unit : {"boatDraftDisplayUnit", "boatBeamDisplayUnit", "boatLenghtDisplayUnit",
                             "boatHeightDisplayUnit", "boatSensorDepthDisplayUnit"}) {
        d.insert_or_assign(unit, metricOr);
    }
    d.insert_or_assign("Center-x", SettingValue::Integer(-11382300));
    d.insert_or_assign("Center-y", SettingValue::Integer(pad_ ? 5024000 : 5624000));
    d.insert_or_assign("Zoom", SettingValue::Float(5000.0f));
    d.insert_or_assign("ShallowDepthLimit", SettingValue::Integer(0));
    d.insert_or_assign("PoolWaterLevel", SettingValue::Integer(0));
    d.insert_or_assign("DepthStrip",
                       SettingValue::FromDictionary({{"lower", SettingValue::Float(0.0f)},
                                                     {"upper", SettingValue::Float(0.0f)}}));
    return d;
}

void ApplicationConfigurator::resetMapSettings() {
    static constexpr const char* kMapDisplayKeys[] = {
        "ContoursDepth",     "ContoursDepthStep", "ElevationContour", "SafetyDepth",
        "ShallowDepthLimit", "PoolWaterLevel",    "DepthStrip",       "ugcMode",
        "hlcMode",           "orviLineHidden"};
    const SettingValue::Dictionary registered = getDefaultValues();
    for (const char* key : kMapDisplayKeys) {
        if (const auto it = registered.find(key); it != registered.end())
            defaults_.Set(key, it->second);
    }
    (void)defaults_.Synchronize();
}

}  // namespace brisel
