/*
 * Answers region questions by building a short-lived data set on the asked subset and turning the
 * library's lists into plain strings. Two streams run beside that. Visible-region events come from
 * the shared bus, are turned into a map, stored under the mutex and posted as a notification.
 * Installed region codes come from the downloader module or from loadInstalledRegions and are
 * posted to the delegate. The module calls back into the filter through a raw pointer, so the
 * filter has to outlive it. configureWithRequestParameters supplies the downloader's folders,
 * texts and embedded files.
 */
#include "engine/products/orvi_region_filter.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/api/map/quenmar.h"
#include "engine/downloads/orv_regions_downloader.h"
#include "engine/downloads/visible_regions_controller.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/plotter/orvi_transfer_item_info.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "host/bundle/host_app_home.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

using Orvane::OrvRegionsDataSet;

// The regions downloader with the filter as its listener; its progress,
// status and error notices are not passed on.
class OrvRegionsModule final : public Orvane::OrvRegionsDownloader {
public:
    explicit OrvRegionsModule(OrviRegionFilter* listener) : mListener(listener) {}
    // Shutdown belongs in this destructor: once the base destructor runs, virtual calls no longer
    // reach the overrides below, and mListener is gone.
    ~OrvRegionsModule() override { Shutdown(); }

    bool IsEmbedded(const UNI::String& fileName, UNI::String& path,
                    Velmarsh::UTL::DateTime& modified) override {
        std::string found;
        host::SettingDate date;
        // On false, path and modified stay as the caller passed them.
        if (!mListener->regionsModuleIsEmbedded(fileName.toUtf8(), found, date)) return false;
        path = UNI::String(found);
        // The clamp keeps a date before 1970 from reaching the unsigned cast, which is undefined
        // for negative values: -5 gives 0, 12.9 gives 12.
        modified = Velmarsh::UTL::DateTime(
            static_cast<unsigned long>(std::max(0.0, std::floor(date.secondsSince1970))));
        return true;
    }
    void InstallRegionsComplete(const Orvane::OrvList<UNI::String>& codes) override {
        OrviRegionFilter::RegionCodes list;
        for (const UNI::String& code : codes) list.push_back(code.toUtf8());
        mListener->regionsModuleDidLoadRegions(list);
    }

private:
    OrviRegionFilter* mListener;
};

namespace {

constexpr char kRegionsTempFolder[] = "Documents/Charts/temp";
constexpr char kGeoRegionDidUpdate[] = "GeoRegionDidUpdate";

// Index to library subset by way of convertSubset: 3 gives kBasic, 9 gives kEmpty. Callers test
// for kEmpty before they use the result.
OrvRegionsDataSet::OrvRegionsSubset Subset(std::int32_t index) {
    return static_cast<OrvRegionsDataSet::OrvRegionsSubset>(OrviRegionFilter::convertSubset(index));
}

Orvane::OrvGeoPoint RegionGeoPoint(const OrviMercatorPoint& p) {
    return Orvane::OrvGeoPoint(static_cast<double>(p.x), static_cast<double>(p.y));
}

Orvane::OrvGeoRect RegionGeoRect(const OrviMercatorRect& r) {
    return Orvane::OrvGeoRect(RegionGeoPoint(r.lowerLeft), RegionGeoPoint(r.upperRight));
}

// A data set on the subset, or none when the subset is EMPTY or missing:
// EMPTY holds no region, so every list is none and every check no.
std::optional<OrvRegionsDataSet> DataSetOn(std::int32_t index) {
    const OrvRegionsDataSet::OrvRegionsSubset subset = Subset(index);
    if (subset == OrvRegionsDataSet::kEmpty) return std::nullopt;
    // Builds the data set inside the optional itself, so no separate object has to be copied or
    // moved in.
    std::optional<OrvRegionsDataSet> set(std::in_place);
    if (!set->SetRegionSubSet(subset)) return std::nullopt;
    return set;
}

// Keeps the order of the list, which the distance-sorted query relies on. An empty list becomes
// none, so callers see the same answer for no hits as for no data set.
std::optional<OrviRegionFilter::RegionCodes> Codes(const Orvane::OrvList<UNI::String>& list) {
    if (list.empty()) return std::nullopt;
    OrviRegionFilter::RegionCodes codes;
    for (const UNI::String& code : list) codes.push_back(code.toUtf8());
    return codes;
}

// A missing key and a value that is not a string both give an empty text, so configuration goes on
// and the downloader's Configure judges the result.
std::string RegionText(const host::SettingValue::Dictionary& p, const char* key) {
    const auto found = p.find(key);
    if (found == p.end()) return {};
    const std::string* text = found->second.AsString();
    return text ? *text : std::string();
}

// These texts are the keys of the visible regions map and of the notification's user info, so
// changing one changes what observers have to look up.
const char* GroupKey(RegionSubset group) {
    switch (group) {
        case RegionSubset::kBasic:
            return "kRegionBasic";
        case RegionSubset::kPremium:
            return "kRegionPremium";
        case RegionSubset::kStandard:
            return "kRegionStandard";
        case RegionSubset::kHidden:
            return "kRegionHidden";
        case RegionSubset::kAll:
            return "kRegionAll";
    }
    return "";
}

// Regions application type of the engine parameter "applicationMode".
std::int32_t ApplicationType(std::int64_t mode) {
    // Not a plain offset: modes 2 and 3 share type 1, while 4 gives 4 and 5 gives 3. A mode
    // outside 1 to 5 gives 0, as does the default 0 that configureWithRequestParameters asks for.
    switch (mode) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 1;
        case 4:
            return 4;
        case 5:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

// The filler may be null; then pointer and context stay null and the destructor has nothing to
// release. Otherwise mRegionsFiller only borrows the object that mFillerOwner keeps alive.
OrviRegionFilter::OrviRegionFilter(std::int32_t mask, std::shared_ptr<OrviRegionsFiller> filler)
    : mFeaturesMask(mask), mFillerOwner(std::move(filler)) {
    orv_bus::Detail::OrvEventBus* bus = OrviBus::GetSharedBus();
    mVisibleRegionsController = std::make_unique<VisibleRegionsController>(bus);
    mVisibleRegionsController->SetCheckThresholds(0, 0, 0);
    mSubscriber = std::make_unique<orv_bus::Detail::OrvSubscriber>(*bus);
    // The callback captures this object, so the subscription must not outlive it. The event is
    // turned into strings here, on the bus's thread, before it is stored.
    mSubscriber->subscribe<VisibleRegions>(
        [this](const VisibleRegions& event) { regionDidChange(VisibleRegionsDictionary(event)); });
    mRegionsDownloader = std::make_unique<OrvRegionsModule>(this);
    if (mFillerOwner) {
        mRegionsFiller = mFillerOwner->getPointer();
        if (mRegionsFiller) mRegionsContext = mRegionsFiller->CreateContext();
    }
}

OrviRegionFilter::~OrviRegionFilter() {
    // The subscription first: no visible-regions event reaches a filter
    // being taken apart.
    mSubscriber.reset();
    // The context goes back to the filler that made it while mFillerOwner still holds that filler;
    // members are destroyed only after this body ends.
    if (mRegionsFiller && mRegionsContext) (void)mRegionsFiller->ReleaseContext(mRegionsContext);
    mRegionsContext = nullptr;
    mRegionsFiller = nullptr;
    // Destroying the module runs its Shutdown while the embedded files and the delegate, which its
    // callbacks read, still exist.
    mRegionsDownloader.reset();
    mVisibleRegionsController.reset();
}

// The plotter folder and the application mode come from the engine parameters, the other values
// from the given dictionary. False means that the temporary folder could not be made or that the
// downloader did not answer eCONFIG_OK.
bool OrviRegionFilter::configureWithRequestParameters(const host::SettingValue::Dictionary& p) {
    const auto plotterPath = Quenmar::parameterValueForKey("plotterRegionsPath");
    const std::string* plotterText = plotterPath ? plotterPath->AsString() : nullptr;
    const std::int64_t mode = Quenmar::integerParameter("applicationMode", 0);
    // Takes a file only as a pair, with a string path and a real date. If either is missing or of
    // another type, the value kept from an earlier call stays as it was.
    const auto embedded = [&p](const char* pathKey, const char* dateKey,
                               std::optional<EmbeddedFile>& kept) {
        const auto path = p.find(pathKey);
        const auto date = p.find(dateKey);
        if (path == p.end() || date == p.end()) return;
        const std::string* text = path->second.AsString();
        const host::SettingDate* when = date->second.AsDate();
        if (text && when) kept = EmbeddedFile{*text, *when};
    };
    // Stored before Configure, so the module's IsEmbedded can already find them if it is asked
    // during that call. They also remain stored when a later step answers false.
    embedded("embeddedRegionsPath", "embeddedRegionsDate", mEmbeddedFile);
    embedded("embeddedPlotterRegionsPath", "embeddedPlotterRegionsDate", mEmbeddedPlotterFile);

    const std::filesystem::path temp =
        std::filesystem::path(host::AppHome::Shared().root()) / kRegionsTempFolder;
    // With an error code these calls report file system failures here instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(temp, error)) {
        std::filesystem::create_directories(temp, error);
        // The return value of create_directories is no test, being false also for a folder that
        // already exists. So the error and a second look at the disk decide; a plain file of that
        // name ends here too.
        if (error || !std::filesystem::is_directory(temp, error)) return false;
    }
    // The plotter group only where the app has a plotter folder: the
    // downloader refuses a group without a folder, and an app without
    // plotters has none.
    Orvane::OrvRegionsDownloader::RegionsGroups groups = {
        {Orvane::kRegionsGroupEmbedded,
         Orvane::OrvGlobalSettings::GetInstance().GetEmbeddedDataPath()}};
    if (plotterText != nullptr && !plotterText->empty())
        groups.emplace_back(Orvane::kRegionsGroupPlotter, UNI::String(*plotterText));
    // The path ends in "temp" without a separator; the added slash lets a file name be appended
    // directly.
    return mRegionsDownloader->Configure(RegionText(p, "appName"), RegionText(p, "appVersion"),
                                         RegionText(p, "language"), temp.string() + "/",
                                         RegionText(p, "applicationToken"), ApplicationType(mode),
                                         RegionText(p, "serverUrl"), groups) == Orvane::eCONFIG_OK;
}

bool OrviRegionFilter::setApplicationToken(const std::string& token) {
    return mRegionsDownloader->SetApplicationToken(UNI::String(token));
}

bool OrviRegionFilter::downloadRegions() {
    // Only the status of the request is judged here. Installed codes reach the delegate
    // separately, through InstallRegionsComplete.
    return mRegionsDownloader->Download().statusCode == Orvane::eREQUEST_OK;
}

// Index 1 has no case of its own: like -1 or 6 it falls to the default and gives kEmpty. The
// result is the library's value, no longer an index, so it must not be converted a second time.
std::int32_t OrviRegionFilter::convertSubset(std::int32_t subsetIndex) {
    switch (subsetIndex) {
        case 0:
            return OrvRegionsDataSet::kAll;
        case 2:
            return OrvRegionsDataSet::kStandard;
        case 3:
            return OrvRegionsDataSet::kBasic;
        case 4:
            return OrvRegionsDataSet::kPremium;
        case 5:
            return OrvRegionsDataSet::kHidden;
        default:
            return OrvRegionsDataSet::kEmpty;
    }
}

// Asks the library's static lookup, so no data set is built. The empty subset is answered
// beforehand, as in DataSetOn.
bool OrviRegionFilter::isSetContainsRegion(std::int32_t subsetIndex,
                                           const std::string& code) const {
    const OrvRegionsDataSet::OrvRegionsSubset subset = Subset(subsetIndex);
    if (subset == OrvRegionsDataSet::kEmpty) return false;
    return OrvRegionsDataSet::IsSetContainsRegion(UNI::String(code), subset);
}

OrviMercatorPoint OrviRegionFilter::getCenterForRegion(const std::string& code) const {
    Orvane::OrvGeoPoint centre;
    if (!OrvRegionsDataSet::GetCenterForRegion(UNI::String(code), centre)) return {0, 0};
    // Cuts the fraction on both sides of zero: 1234.9 gives 1234 and -1234.9 gives -1234. The
    // centre has to fit 32 bits, as the cast is undefined beyond that.
    return {static_cast<std::int32_t>(std::trunc(centre.x)),
            static_cast<std::int32_t>(std::trunc(centre.y))};
}

std::optional<OrviRegionFilter::RegionCodes> OrviRegionFilter::getRegionListForPoint(
    const OrviMercatorPoint& point, std::int32_t subsetIndex) const {
    const auto set = DataSetOn(subsetIndex);
    if (!set) return std::nullopt;
    Orvane::OrvList<UNI::String> list;
    // The list starts empty, so if the query adds nothing, Codes turns it into none.
    set->GetRegionsListForPoint(RegionGeoPoint(point), OrvRegionsDataSet::kRegionsInside, list);
    return Codes(list);
}

std::optional<OrviRegionFilter::RegionCodes> OrviRegionFilter::getRegionListForRect(
    const OrviMercatorRect& rect, std::int32_t subsetIndex) const {
    const auto set = DataSetOn(subsetIndex);
    if (!set) return std::nullopt;
    Orvane::OrvList<UNI::String> list;
    set->GetRegionsListForRect(RegionGeoRect(rect), OrvRegionsDataSet::kRegionsInside, list);
    return Codes(list);
}

std::optional<OrviRegionFilter::RegionCodes> OrviRegionFilter::getRegionListInSet(
    std::int32_t subsetIndex) const {
    const auto set = DataSetOn(subsetIndex);
    if (!set) return std::nullopt;
    Orvane::OrvList<UNI::String> list;
    // SetRegionSubSet has already narrowed the set inside DataSetOn, so the call needs no subset
    // of its own.
    set->GetRegionsList(list);
    return Codes(list);
}

std::optional<OrviRegionFilter::RegionCodes>
OrviRegionFilter::getRegionsListSortedByDistanceForPoint(const OrviMercatorPoint& point,
                                                         std::int32_t subsetIndex) const {
    const auto set = DataSetOn(subsetIndex);
    if (!set) return std::nullopt;
    Orvane::OrvList<UNI::String> list;
    // The order is the library's; Codes copies it front to back and must not sort.
    set->GetRegionsListSortedByDistance(RegionGeoPoint(point), list);
    return Codes(list);
}

bool OrviRegionFilter::geoRectIntersectSet(const OrviMercatorRect& rect,
                                           std::int32_t subsetIndex) const {
    const auto set = DataSetOn(subsetIndex);
    if (!set) return false;
    const int check = set->CheckRect(RegionGeoRect(rect), UNI::String());
    // Wider than the point check below: result 2 counts for a rectangle but not for a point.
    return check == 2 || check == 4;
}

bool OrviRegionFilter::geoPointContainedInSet(const OrviMercatorPoint& point,
                                              std::int32_t subsetIndex) const {
    const auto set = DataSetOn(subsetIndex);
    // The test of the optional comes first, because without a data set there is nothing to
    // dereference.
    return set && set->CheckPoint(RegionGeoPoint(point), UNI::String()) == 4;
}

std::optional<OrviRegionFilter::VisibleRegionsMap> OrviRegionFilter::getVisibleRegions() const {
    // The returned copy is made before the lock is released, so the bus thread cannot replace the
    // map halfway through.
    std::lock_guard lock(mVisibleMutex);
    return mVisibleRegions;
}

bool OrviRegionFilter::addRegionToCustomIntersectionCheck(const std::string& name) {
    return mVisibleRegionsController->AddCustomIntersectionCheck(UNI::String(name));
}

bool OrviRegionFilter::removeRegionFromCustomIntersectionCheck(const std::string& name) {
    return mVisibleRegionsController->RemoveCustomIntersectionCheck(UNI::String(name));
}

// None and an empty vector differ here: none means the comparison failed, an empty vector that it
// succeeded and listed no file.
std::optional<std::vector<std::shared_ptr<OrviTransferItemInfo>>>
OrviRegionFilter::getToUpdateRegionsList(const std::string& folder, const std::string& regionCode) {
    Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem> items;
    if (!mRegionsDownloader->GetToUpdateRegionsList(
            UNI::String(folder), Orvane::kRegionsGroupPlotter, items, UNI::String(regionCode))) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<OrviTransferItemInfo>> infos;
    for (const Orvane::OrvPlotterLinkTransferItem& item : items) {
        infos.push_back(std::make_shared<OrviTransferItemInfo>(item));
    }
    return infos;
}

bool OrviRegionFilter::loadInstalledRegions() {
    std::vector<UNI::String> codes;
    (void)OrvRegionsDataSet::LoadInstalledRegions(codes);
    // The result of loading is not looked at; the delegate is told the codes that were collected,
    // even an empty list.
    RegionCodes list;
    for (const UNI::String& code : codes) list.push_back(code.toUtf8());
    regionsModuleDidLoadRegions(list);
    return false;
}

bool OrviRegionFilter::regionsModuleIsEmbedded(const std::string& fileName, std::string& path,
                                               host::SettingDate& modified) const {
    // Compares only the last part of the kept path: "/a/b/regions.bin" matches "regions.bin" but
    // not "b/regions.bin". An unset file matches nothing.
    const auto matches = [&fileName](const std::optional<EmbeddedFile>& file) {
        return file && std::filesystem::path(file->path).filename().string() == fileName;
    };
    const std::optional<EmbeddedFile>* file = nullptr;
    // The embedded regions file is tried first, so it wins if both files have the same name.
    if (matches(mEmbeddedFile)) {
        file = &mEmbeddedFile;
    } else if (matches(mEmbeddedPlotterFile)) {
        file = &mEmbeddedPlotterFile;
    } else {
        return false;
    }
    path = (*file)->path;
    // Whole seconds: the date components carry no sub-second part.
    modified.secondsSince1970 = std::floor((*file)->lastUpdate.secondsSince1970);
    return true;
}

void OrviRegionFilter::regionsModuleDidLoadRegions(const RegionCodes& codes) {
    // The task holds its own copies of the weak delegate and the codes and never touches the
    // filter, which may be gone when it runs. A delegate set after the post does not receive this
    // notice.
    host::main_queue::post([delegate = mDelegate, codes] {
        if (auto d = delegate.lock()) d->orviRegionFilterDidLoadRegions(codes);
    });
}

OrviRegionFilter::VisibleRegionsMap OrviRegionFilter::VisibleRegionsDictionary(
    const VisibleRegions& event) {
    VisibleRegionsMap regions;
    const auto add = [&regions](const std::string& key, const std::vector<UNI::String>& codes) {
        // A group without codes gets no key. For the same reason an empty later entry does not
        // clear an earlier one of its name.
        if (codes.empty()) return;
        // A later entry of the same name replaces the earlier one.
        RegionCodes& list = regions[key];
        list.clear();
        for (const UNI::String& code : codes) list.push_back(code.toUtf8());
    };
    for (RegionSubset group : {RegionSubset::kAll, RegionSubset::kBasic, RegionSubset::kStandard,
                               RegionSubset::kPremium, RegionSubset::kHidden}) {
        const auto found = event.groups.find(group);
        if (found != event.groups.end()) add(GroupKey(group), found->second);
    }
    // Custom checks share the key space of the groups and come last. If kBasic held A and B, a
    // custom check named "kRegionBasic" with C would leave only C under that key.
    for (const auto& [name, codes] : event.customChecks) add(name.toUtf8(), codes);
    return regions;
}

void OrviRegionFilter::regionDidChange(const VisibleRegionsMap& regions) {
    {
        // The new map replaces the old one as a whole, so a group absent from this event
        // disappears. The block ends the lock before the notification is posted, so observers
        // calling getVisibleRegions do not wait on it.
        std::lock_guard lock(mVisibleMutex);
        mVisibleRegions = regions;
    }
    host::UserInfo info;
    for (const auto& [key, codes] : regions) {
        // Each list travels as its own constant copy, so observers on the main queue read it
        // without the mutex while later events replace the stored map.
        info.setObject(key, std::make_shared<const RegionCodes>(codes));
    }
    host::NotificationCenter::defaultCenter().postOnMainQueue(kGeoRegionDidUpdate, this, info);
}
