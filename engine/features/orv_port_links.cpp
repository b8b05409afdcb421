// What belongs to a port beside its table (linked points of interest,
// panoramic photos, pilot-book pages, service and pilot-book addresses) and
// the community's edits of its fields and services.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/psg3tk_port_objects.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/search/ch2_find_by_id.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/orv_import_string.h"
#include "engine/community/poi/orv_ugc_field.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_bp_search.h"
#include "engine/features/orv_bp_services.h"
#include "engine/features/orv_category_s57_util.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_port_info.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/orv_generic_exception.h"

namespace Orvane {

const char* const OrvPortInfo::ORV_PB_DIR = "PB";

CategoryS57Util gCategoryS57Util;

namespace {

using InternalError = OrvGenericException<eInternalErrorType>;

// Fills the category map during static initialisation. The comma expression runs InitializeMap and
// then yields true for the constant. The order matters: objects of one source file are built from
// top to bottom, so gCategoryS57Util has to stay defined above this line.
[[maybe_unused]] const bool kCategoryMapFilled = (gCategoryS57Util.InitializeMap(), true);

constexpr int kFileTypePhotos = 1;
constexpr int kFileTypeObjects = 2;
constexpr int kFileTypeBp2 = 6;
constexpr uint16_t kCodeName = 109;
constexpr uint16_t kCodeCategoryOfService = 204;
constexpr uint16_t kCodeServices = 255;
constexpr uint32_t kSearchOk = 0x80000000u;
constexpr uint32_t kSearchMore = 0x10010010u;
// SearchLinked reads matches under any of these three statuses. In GetLinkedPilotbookPages
// kSearchMore asks for another call, while kSearchOk comes with the last name.
constexpr uint32_t kSearchTenFound = 0x10008103u;
// The object search of the chart library may hand the same page again: a
// search ends after this many calls, or after two calls in a row that add
// no object.
constexpr int kMostBatches = 100;
constexpr int kEmptyBatchesToStop = 2;
// Half sides of the squares the linked objects are looked for in.
constexpr double kObjectsHalfNm = 2.0;
constexpr double kPhotosHalfNm = 4.0;

// The registry's name of a chart file (name and extension), upper-cased, as
// the port-services data names the file.
void CopyFileName(const UNI::String& path, char (&out)[kBPFileNameBytes]) {
    const Velmarsh::FileSystem::Path parsed(path);
    const std::string name = parsed.FileName().toUpper().toUtf8();
    // `out` is a reference to the array, so sizeof gives its full length and not that of a
    // pointer. Clearing it first and copying at most one byte less keeps a terminating zero even
    // when a long name is cut.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.data(), std::min(name.size(), sizeof out - 1));
}

UNI::String FileNameOf(const UNI::String& path) {
    return Velmarsh::FileSystem::Path(path).FileName();
}

// A page name from the chart data as a path below the pilot-book folder:
// separators made "/", "." and empty parts dropped; empty for a name that
// is absolute or climbs out with "..".
std::string SafePageName(const std::string& raw) {
    std::string text = raw;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || text.front() == '/') return {};
    // Refuses a drive prefix: in "C:page.htm" the second character is the colon. Such a name has
    // no leading "/" and would pass the check above.
    if (text.size() > 1 && text[1] == ':') return {};
    std::string out;
    std::size_t start = 0;
    // The last part ends at text.size(), which sets start one past it and ends the loop. For
    // example "a\.\b.htm" becomes "a/./b.htm", is split into "a", "." and "b.htm", and comes out
    // as "a/b.htm".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        // One ".." refuses the whole name; it is not resolved against the parts before it, so
        // "a/../b.htm" gives an empty result too.
        if (part == "..") return {};
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

// The overload with an error code does not throw for a path that can't be examined; such a path,
// like a folder or a missing file, simply counts as no file.
bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    // Compares from the start of the ending, offset into the text by the difference in length. The
    // casts are needed because tolower is undefined for negative char values, which bytes of UTF-8
    // text beyond ASCII can be.
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// Compares two code lists as sets. The parameters are copies, so sorting them leaves the callers'
// lists in their order; {5, 3, 3} and {3, 5} count as the same.
bool SameCodes(std::vector<uint16_t> a, std::vector<uint16_t> b) {
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return a == b;
}

}  // namespace

int OrvPortInfo::SlotHandle(int fileType) const {
    if (mSlot < 0) return -1;
    return OrvChart::GetInstance().GetChartHandle(const_cast<OrvPortInfo*>(this)->GetContext(),
                                                  mSlot, fileType);
}

// Runs the chart library's paged search around the port's position and hands each newly found
// object to `each`. False means the search could not be set up. Once the loop is reached the
// result is true, even when nothing was found or a later call failed, so callers judge by what
// they collected.
bool OrvPortInfo::SearchLinked(
    int fileType, int classCode, double halfNm,
    const std::function<void(const MapContext2_tag&, const featurecontext2_tag&)>& each) {
    const int handle = SlotHandle(fileType);
    if (handle < 0) return false;
    MapDirectory2_tag* directory = GetContext().GetMapDirectory(handle, fileType);
    if (directory == nullptr) return false;
    auto query = std::make_unique<PortObjectQuery_tag>();
    std::memset(query.get(), 0, sizeof *query);
    PortObjectChart_tag& searched = fileType == kFileTypePhotos ? query->panoramic : query->poi;
    PortObjectChart_tag& other = fileType == kFileTypePhotos ? query->poi : query->panoramic;
    // The query has room for two charts, one of objects and one of photos. The one not wanted gets
    // the id -1, since the zero left by memset could be read as a handle: SlotHandle's callers
    // take 0 as valid.
    other.chartId = -1;
    searched.chartId = handle;
    searched.directory = *directory;
    CopyFileName(OrvChart::GetInstance().GetFileName(handle), searched.fileName);
    query->portCode = mCode;
    query->classFilter = classCode;
    // The photo search goes ahead only when the chart has an "EN" resource context; the object
    // search does not ask for one.
    if (fileType == kFileTypePhotos && GetContext().GetResourceContext(handle, "EN") == nullptr)
        return false;

    const QZ_MeterPoint centre{static_cast<int32_t>(mGeoPosition.x),
                               static_cast<int32_t>(mGeoPosition.y)};
    QZ_MeterPoint corner1{};
    QZ_MeterPoint corner2{};
    // A square that can't be computed ends the object search, but the photo search goes on with
    // the corners as they stand.
    if (qz_CenteredSquare(&centre, &corner1, &corner2, halfNm) != kSearchOk &&
        fileType != kFileTypePhotos)
        return false;

    auto list = std::make_unique<BPChartObjectList_tag>();
    auto matches = std::make_unique<PointMatches_tag>();
    // `list` is cleared once, before the loop, and then passed to every call, while `matches` is
    // cleared before each call. Clearing `list` inside the loop would wipe what the library keeps
    // in it between pages.
    std::memset(list.get(), 0, sizeof *list);
    // Objects already handed to `each`, so a page handed again adds nothing.
    std::vector<SXF2BaseInfo> seen;
    int empty = 0;
    // kSearchOk does not end this loop; it stops at the call limit, at two calls in a row without
    // a new object, or at another status. If the calls add 3, 0, 2, 0 and 0 objects, `empty` runs
    // 0, 1, 0, 1, 2 and the search ends after the fifth.
    for (int call = 0; call < kMostBatches && empty < kEmptyBatchesToStop; ++call) {
        std::memset(matches.get(), 0, sizeof *matches);
        // The argument after the query is 1 on the first call and 0 afterwards, which separates
        // starting the search from continuing it.
        const uint32_t status = psg3tk_GetMultipleXF2ObjectsByPortInView(
            mTable, corner1, corner2, query.get(), call == 0 ? 1 : 0, list.get(), matches.get());
        if (status != kSearchOk && status != kSearchMore && status != kSearchTenFound) break;
        // The low 16 bits of the count are used, so 0x20005 means 5. The clamp keeps the index
        // inside the arrays of `matches` whatever the library reports.
        const int count = std::clamp(matches->count & 0xFFFF, 0, kPointMatchSlots);
        bool added = false;
        for (int i = 0; i < count; ++i) {
            const MapContext2_tag& ctx = matches->contexts[i];
            const featurecontext2_tag& feature = matches->features[i];
            // The map index goes through int16_t, so 0xFFFF becomes -1. The collecting callbacks
            // narrow it the same way, which keeps the ids in mLinked and in the photo addresses
            // consistent with this one.
            const SXF2BaseInfo object{static_cast<int16_t>(ctx.map.mapIndex),
                                      static_cast<int32_t>(feature.layerOffset),
                                      static_cast<int32_t>(feature.featureOffset),
                                      static_cast<int32_t>(feature.elementOffset)};
            const bool known = std::any_of(seen.begin(), seen.end(), [&](const SXF2BaseInfo& o) {
                return o.mapId == object.mapId && o.layerOffset == object.layerOffset &&
                       o.featureOffset == object.featureOffset &&
                       o.multiFeatureOffset == object.multiFeatureOffset;
            });
            if (known) continue;
            seen.push_back(object);
            // Both references point into `matches`, which is cleared for the next call, so a
            // callback has to copy what it wants to keep.
            each(ctx, feature);
            added = true;
        }
        empty = added ? 0 : empty + 1;
    }
    return true;
}

// Replaces mLinked with what the search finds. This has to run before GetLinkedPSGByCategory,
// which reads mLinked and does not fill it itself.
bool OrvPortInfo::GetLinkedPSGObject() {
    if (mTable == nullptr) return false;
    try {
        if (SlotHandle(kFileTypeObjects) < 0) return false;
        // Cleared after the handle check, so a port without an object file keeps its former list.
        // From here on the old entries are gone, even if SearchLinked returns false.
        mLinked.clear();
        return SearchLinked(kFileTypeObjects, OrvFeatureInfo::PSGIIO_ID, kObjectsHalfNm,
                            [this](const MapContext2_tag& ctx, const featurecontext2_tag& feature) {
                                mLinked.push_back({static_cast<int16_t>(ctx.map.mapIndex),
                                                   static_cast<int32_t>(feature.layerOffset),
                                                   static_cast<int32_t>(feature.featureOffset),
                                                   static_cast<int32_t>(feature.elementOffset)});
                            });
    } catch (const InternalError&) {
        mLinked.clear();
        // An internal error drops the chart and the services as well, so the port has to be
        // initialised again before its table can be read.
        Clear();
        return false;
    }
}

bool OrvPortInfo::GetLinkedPanoramicPhotos(std::vector<UNI::String>& urls) {
    if (mTable == nullptr) return false;
    try {
        // These conditions are tested before urls is cleared: when there is no photo file or map
        // directory, the caller's list stays as it was.
        const int handle = SlotHandle(kFileTypePhotos);
        if (handle < 0 || GetContext().GetMapDirectory(handle, kFileTypePhotos) == nullptr)
            return false;
        urls.clear();
        const UNI::String file = FileNameOf(OrvChart::GetInstance().GetFileName(handle));
        return SearchLinked(kFileTypePhotos, OrvFeatureInfo::PP_ID, kPhotosHalfNm,
                            [&](const MapContext2_tag& ctx, const featurecontext2_tag& feature) {
                                // The address joins the file's bare name with the object's class,
                                // layer code, map index and offsets. The callback runs inside
                                // SearchLinked, so capturing the local `file` by reference is
                                // sound.
                                urls.push_back(OrvXF2URL(file, feature.cls, feature.layerCode,
                                                         static_cast<int16_t>(ctx.map.mapIndex),
                                                         feature.layerOffset, feature.featureOffset,
                                                         feature.elementOffset)
                                                   .Serialize());
                            });
    } catch (const InternalError&) {
        urls.clear();
        Clear();
        return false;
    }
}

bool OrvPortInfo::GetLinkedPSGByCategory(const UNI::String& service,
                                         OrvList<OrvFeatureInfo*>& features) {
    features.clear();
    try {
        UNI::String canonical = service;
        // The conversion works in place on a copy, as the category map is searched by the text
        // that comes out of it. Without loaded services the caller's text is looked up as it is.
        if (mServices) mServices->GetGroupString(canonical);
        const std::vector<uint32_t> codes = gCategoryS57Util.GetCodesByString(canonical);
        if (codes.empty()) return false;
        const int handle = SlotHandle(kFileTypeObjects);
        if (handle < 0) return false;
        // No linked objects counts as success with an empty result, unlike an unknown category or
        // a missing object file, which return false.
        if (mLinked.empty()) return true;
        const UNI::String file = FileNameOf(OrvChart::GetInstance().GetFileName(handle));
        auto layer = std::make_unique<layercontext2_tag>();
        for (const SXF2BaseInfo& linked : mLinked) {
            // The three stored offsets are enough to find the object again in the chart file; the
            // map id is needed only for the address built below.
            featurecontext2_tag id{};
            id.layerOffset = static_cast<uint32_t>(linked.layerOffset);
            id.featureOffset = static_cast<uint32_t>(linked.featureOffset);
            id.elementOffset = static_cast<uint32_t>(linked.multiFeatureOffset);
            featurecontext2_tag feature{};
            AttributeInfo_tag attribute{};
            // An object that can't be read any more, or that has no category of service, is passed
            // over without ending the search.
            if (ch2_GetSpecificFeatureWithLock(&id, handle, layer.get(), &feature) != kSearchOk ||
                ch2_GetSpecificAttributeWithLock(handle, &feature, &attribute,
                                                 kCodeCategoryOfService) != kSearchOk)
                continue;
            // Only the first value of the attribute is compared with the codes of the wanted
            // service; further values of the same object play no part.
            if (std::find(codes.begin(), codes.end(), attribute.data[0]) == codes.end()) continue;
            const UNI::String url = OrvXF2URL(file, feature.cls, feature.layerCode, linked.mapId,
                                              id.layerOffset, id.featureOffset, id.elementOffset)
                                        .Serialize();
            // The object's own details give its name, category, position and
            // icon.
            OrvXF2Object object;
            if (!object.Initialize(url)) continue;
            // The cast copies just the OrvFeatureInfo part of the local object, which itself ends
            // with this pass of the loop. The caller has to delete the copy.
            features.push_back(new OrvFeatureInfo(static_cast<const OrvFeatureInfo&>(object)));
        }
        return true;
    } catch (const InternalError&) {
        // The records made before the error are deleted here, because the caller gets an empty
        // list and could no longer free them.
        for (OrvFeatureInfo* info : features) delete info;
        features.clear();
        Clear();
        return false;
    }
}

// Turns the type and code in the address back into a group name, takes the chart's services of
// that group, and collects the objects of each through GetLinkedPSGByCategory. The result says
// whether the group could be listed, not whether an object was found.
bool OrvPortInfo::GetLinkedPSGbyServiceURL(const UNI::String& url,
                                           OrvList<OrvFeatureInfo*>& features) {
    features.clear();
    if (!mServices) return false;
    const OrvBpServiceURL address(url);
    UNI::String group;
    mServices->GetGroupString(address.GetIntAttrib(UNI::String(OrvBpServiceURL::SERVICE_TYPE)),
                              address.GetIntAttrib(UNI::String(OrvBpServiceURL::SERVICE_CODE)),
                              group);
    std::vector<UNI::String> services;
    const bool listed = GetSubServicesList(group, services, false);
    for (const UNI::String& service : services) {
        OrvList<OrvFeatureInfo*> found;
        GetLinkedPSGByCategory(service, found);
        // `found` holds bare pointers, so moving them over passes the ownership on to the caller's
        // list.
        for (OrvFeatureInfo* info : found) features.push_back(info);
    }
    return listed;
}

// Makes the address that GetLinkedPSGbyServiceURL reads: the group travels as its type and code,
// not as its name, next to the port's file name and code. Without services the address is empty.
UNI::String OrvPortInfo::BuildServiceURL(const UNI::String& group) {
    if (!mServices) return {};
    int32_t type = 0;
    int32_t code = 0;
    mServices->GetGroupCodes(group, type, code);
    OrvBpServiceURL url(OrvFeatureURL(UNI::String(GetUrl())).GetFileName(),
                        OrvFeatureInfo::PORT_SERVICE_ID, mCode);
    url.SetAttrib(UNI::String(OrvBpServiceURL::SERVICE_TYPE), type);
    url.SetAttrib(UNI::String(OrvBpServiceURL::SERVICE_CODE), code);
    return url.Serialize();
}

UNI::String OrvPortInfo::BuildPilotURL(const UNI::String& fileName) {
    OrvBpPilotURL url(fileName, OrvFeatureInfo::PORT_PILOT_ID, mCode);
    url.SetAttrib(UNI::String(OrvBpPilotURL::PORT_NAME), UNI::String(GetName()));
    return url.Serialize();
}

bool OrvPortInfo::GetLinkedPilotbookPages(std::vector<UNI::String>& pages) {
    pages.clear();
    if (mTable == nullptr) return false;
    try {
        if (SlotHandle(kFileTypeBp2) < 0) return false;
        // The folder of the port's own chart file. ORV_PB_DIR is appended to it directly below, so
        // this text has to end with its separator.
        const UNI::String base =
            Velmarsh::FileSystem::Path(OrvFeatureURL(UNI::String(GetUrl())).GetFileName())
                .GetPath();
        BPExternFile_tag file{};
        // The third argument is 1 for the first name and 0 for the following ones, so the calls
        // form one sequence for this port's code.
        uint32_t status = bp_GetExternFileName(mTable, mCode, 1, &file);
        while (status == kSearchOk || status == kSearchMore) {
            // The name sits in a field of fixed size. Ending it here keeps the conversion from
            // reading past the field when the name fills it.
            file.fileName[sizeof file.fileName - 1] = '\0';
            const std::string name = SafePageName(
                OrvImportString(reinterpret_cast<const unsigned char*>(file.fileName)).toUtf8());
            if (!name.empty()) {
                const std::string path =
                    Velmarsh::FileSystem::Path(UNI::String(base.toUtf8() + ORV_PB_DIR + "/" + name))
                        .GetFilePath()
                        .toUtf8();
                if (IsFile(path)) {
                    pages.emplace_back(path);
                } else if (EndsWithNoCase(path, ".pbp")) {
                    // A ".pbp" page that does not exist under its own name may be there as ".htm".
                    // The four characters of the ending are swapped, so "PB/harbour.pbp" is looked
                    // for as "PB/harbour.htm"; if that is missing too, the page is left out.
                    const std::string page = path.substr(0, path.size() - 4) + ".htm";
                    if (IsFile(page)) pages.emplace_back(page);
                }
            }
            if (status != kSearchMore) break;
            status = bp_GetExternFileName(mTable, mCode, 0, &file);
        }
        return !pages.empty();
    } catch (const InternalError&) {
        pages.clear();
        Clear();
        return false;
    }
}

// Sets up a port that exists only as a community edit. The category's name stands in as the port's
// name; ChartValue and Clone recognise it by comparing name and category, and treat the port as
// unnamed until SetUgcAttribute or SetUgcField gives it another one.
bool OrvPortInfo::Initialize(int32_t x, int32_t y, int32_t category) {
    mGeoPosition = OrvGeoPoint(x, y);
    mPosition = OrvGeoPoint(x, y);
    const std::string name = OrvBPCatalog::GetCategoryName(category).toUtf8();
    SetCategory(name);
    SetName(name);
    SetCategoryID(category);
    SetMore(false);
    SetUgcStatus(kUgcCreate);
    SetUrl(OrvFeatureURL(UNI::String(), category, 0).Text());
    return true;
}

// Every community edit of this class goes into the first set. A new set takes its object code from
// the category, so the category id must be known before the first edit. The reference points into
// a vector and does not survive another push_back on it.
OrvUGCData& OrvPortInfo::FirstSet() {
    if (UgcData().empty()) {
        OrvUGCData set;
        set.objectCode = GetCategoryID();
        UgcData().push_back(set);
    }
    return UgcData().front();
}

void OrvPortInfo::GetUgcData(std::vector<OrvUGCData>& sets) {
    FirstSet();
    // The caller gets a copy; changes to it do not reach the port.
    sets = GetUgcData();
}

bool OrvPortInfo::SetUgcAttribute(uint16_t code, const UNI::String& text) {
    FirstSet().SetAttribute(code, text);
    mEdited.insert(code);
    // Without a table there is no chart name to keep, so the typed name becomes the port's name at
    // once. A port with a table keeps its chart name, and the edit lives only in the attribute
    // set.
    if (code == kCodeName && mTable == nullptr) SetName(text.toUtf8());
    return true;
}

bool OrvPortInfo::ChartValue(uint16_t code, UNI::String& text) {
    text.clear();
    if (code == kCodeName) {
        if (GetName() != GetCategory()) text = UNI::String(GetName());
        return true;
    }
    if (code >= kDockageCount) return false;
    // Codes 0 to 20 are the values of DockageAttribute. Passing false keeps community edits out,
    // so the callers really fall back to the chart.
    return GetDockageAttribute(static_cast<DockageAttribute>(code), text, false);
}

UNI::String OrvPortInfo::GetUgcAttribute(uint16_t code) {
    if (!GetUgcData().empty()) {
        uint16_t number = 0;
        UNI::String text;
        // A single blank marks a value the community deleted. It is returned as empty text,
        // without falling back to the chart, which would bring the deleted value back.
        if (GetUgcData().front().GetAttribute(code, number, text) == OrvUGCData::kText)
            return text == UNI::String(" ") ? UNI::String() : text;
    }
    UNI::String text;
    ChartValue(code, text);
    return text;
}

bool OrvPortInfo::GetUgcField(const OrvUGCField& field, OrvList<UNI::String>& values) {
    values.clear();
    if (field.type != OrvUGCField::kText) return false;
    const auto code = static_cast<uint16_t>(field.code);
    UNI::String value;
    uint16_t number = 0;
    if (!GetUgcData().empty() &&
        GetUgcData().front().GetAttribute(code, number, value) == OrvUGCData::kText) {
        // A deleted value still counts as present: the caller gets true and one empty text. False
        // is left for a field that neither the community nor the chart has.
        if (value == UNI::String(" ")) value.clear();
    } else if (!ChartValue(code, value)) {
        return false;
    }
    values.push_back(value);
    return true;
}

bool OrvPortInfo::SetUgcField(const OrvUGCField& field, const OrvList<UNI::String>& values) {
    if (values.empty()) return false;
    UNI::String value = values.front();
    const auto code = static_cast<uint16_t>(field.code);
    if (field.type == OrvUGCField::kEncoded) {
        FirstSet().SetAttribute(code, value);
    } else if (field.type == OrvUGCField::kText) {
        const auto* text = dynamic_cast<const OrvUGCTextField*>(&field);
        // The limit counts bytes of UTF-8, not characters: an "é" takes two. A text that is too
        // long is refused before the set is made or the code is marked as edited.
        if (text != nullptr && value.toUtf8().size() > text->maxLength) return false;
        const auto* numeric = dynamic_cast<const OrvUGCNumericTextField*>(&field);
        UNI::String minimum;
        UNI::String maximum;
        if (numeric != nullptr && numeric->numeric && numeric->GetRange(minimum, maximum)) {
            // Out-of-range numbers are replaced by a limit, not refused: with a range of 1 to 50,
            // "72" is stored as the maximum's text. strtof reads the leading number and gives 0
            // for text without one, so such text is tested as 0.
            const float number = std::strtof(value.toUtf8().c_str(), nullptr);
            if (number < numeric->minimum) value = minimum;
            if (number > numeric->maximum) value = maximum;
        }
        FirstSet().SetAttribute(code, value);
        if (code == kCodeName && mTable == nullptr) SetName(value.toUtf8());
    } else {
        FirstSet();
    }
    mEdited.insert(code);
    return true;
}

// Loads the services on first need, the groups before the services within them. A port without a
// table gives an empty list, which SetUgcService takes to mean there is nothing to compare with.
std::vector<uint16_t> OrvPortInfo::ChartServiceCodes() {
    std::vector<uint16_t> codes;
    if (mTable == nullptr) return codes;
    if (!mServices || mServices->IsEmpty()) {
        LoadAllMainServices();
        LoadAllSubServices();
    }
    if (mServices) mServices->GetServiceUIDs(UNI::String(), codes);
    return codes;
}

// Changes one code in the community's list. With chart services {3, 5}, removing 3 stores {5} and
// returns kServicesDiffer; adding 3 again gives {5, 3}, which matches the chart, so an empty list
// is stored and kServiceUnchanged returned. kServiceAdded and kServiceRemoved reach the caller
// when the chart has no services.
int OrvPortInfo::SetUgcService(uint16_t code, bool add) {
    OrvUGCData& set = FirstSet();
    mEdited.insert(kCodeServices);
    std::vector<uint16_t> list;
    set.GetAttribute(kCodeServices, list);
    const std::vector<uint16_t> chart = ChartServiceCodes();
    bool seeded = false;
    if (list.empty()) {
        // The stored list replaces the chart's as a whole, so a first edit has to start from the
        // chart's services; otherwise adding one would hide all the others.
        list = chart;
        if (!list.empty()) {
            set.SetAttribute(kCodeServices, list);
            seeded = true;
        }
    }
    int result = kServiceUnchanged;
    const auto at = std::find(list.begin(), list.end(), code);
    if (at != list.end()) {
        if (add) {
            result = kServicesDiffer;
        } else {
            list.erase(at);
            set.SetAttribute(kCodeServices, list);
            result = kServiceRemoved;
        }
    } else if (add) {
        list.push_back(code);
        set.SetAttribute(kCodeServices, list);
        result = kServiceAdded;
    } else if (!seeded) {
        // Nothing was stored, so there is nothing to compare. After seeding, the code must go on
        // instead: the comparison below takes the copied chart list out of the set again.
        return kServiceUnchanged;
    }
    std::vector<uint16_t> stored;
    if (!chart.empty() && set.GetAttribute(kCodeServices, stored)) {
        if (SameCodes(stored, chart)) {
            // The community's list is the chart's: nothing of its own.
            set.SetAttribute(kCodeServices, std::vector<uint16_t>());
            result = kServiceUnchanged;
        } else {
            result = kServicesDiffer;
        }
    }
    return result;
}

// A community list that isn't empty decides alone. Otherwise two groups of the chart's services
// are asked, chosen by whether the port is a hut. The services are not loaded here, so the answer
// is false until something else has loaded them.
bool OrvPortInfo::GetUgcService(uint16_t code) {
    std::vector<uint16_t> list;
    // An empty list stands for the chart's own services.
    if (!GetUgcData().empty() && GetUgcData().front().GetAttribute(kCodeServices, list) &&
        !list.empty())
        return std::find(list.begin(), list.end(), code) != list.end();
    if (!mServices) return false;
    if (GetCategoryID() == HUT_ID)
        return mServices->IsServicePresent(UNI::String("Restaurants-Bars"), code) ||
               mServices->IsServicePresent(UNI::String("Vav Services"), code);
    return mServices->IsServicePresent(UNI::String("Fuel"), code) ||
           mServices->IsServicePresent(UNI::String("Repair"), code);
}

// Copies the dockage values under their own indices, which serve as the community codes 0 to 20,
// then the name and the list of services. Attributes without a value leave the target set as it
// was.
void OrvPortInfo::Clone(OrvUGCData& set, bool useCommunity) {
    for (int attribute = 0; attribute < kDockageCount; ++attribute) {
        UNI::String text;
        if (GetDockageAttribute(static_cast<DockageAttribute>(attribute), text, useCommunity))
            set.SetAttribute(attribute, text);
    }
    if (GetName() != GetCategory()) set.SetAttribute(kCodeName, UNI::String(GetName()));
    std::vector<uint16_t> list;
    if (useCommunity && !GetUgcData().empty() &&
        GetUgcData().front().GetAttribute(kCodeServices, list)) {
        set.SetAttribute(kCodeServices, list);
        // Returning here keeps the chart's services from overwriting the community's list just
        // copied.
        return;
    }
    list = ChartServiceCodes();
    if (!list.empty()) set.SetAttribute(kCodeServices, list);
}

}  // namespace Orvane
