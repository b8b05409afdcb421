/*
 * Holds community records and turns them into feature records and object descriptions. The manager
 * walks or looks up its records under its mutex and hands them to a callback together with an
 * untyped user pointer. The OrvUGCCallback functions cast that pointer to the structure they
 * expect and fill it from the record, and in a walk their result decides whether it goes on. The
 * billboard table is separate and has its own mutex.
 */
#include "engine/community/poi/orv_ugc_manager.h"

#include <algorithm>

#include "engine/community/poi/orv_harborlore_community_internal.h"
#include "engine/features/orv_feature_info.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

constexpr int kObjnam = 116;
constexpr int kPortServicesFirst = 258;
constexpr int kPortServicesLast = 267;
constexpr int kPortServiceCategory = 214;
constexpr int kPartnerCategory = 258;

struct BillboardTable {
    std::mutex mutex;
    std::set<int> allowed;
};

BillboardTable& Billboards() {
    static BillboardTable table;
    return table;
}

}  // namespace

void CommunityInternal::SetBillboardAllowed(int objectCode, bool allowed) {
    BillboardTable& table = Billboards();
    std::lock_guard<std::mutex> guard(table.mutex);
    if (allowed)
        table.allowed.insert(objectCode);
    else
        table.allowed.erase(objectCode);
}

void CommunityInternal::ClearBillboardAllowed() {
    BillboardTable& table = Billboards();
    std::lock_guard<std::mutex> guard(table.mutex);
    table.allowed.clear();
}

bool OrvUGCcatalog::GetBilboardUgcAllowed(int objectCode) {
    BillboardTable& table = Billboards();
    std::lock_guard<std::mutex> guard(table.mutex);
    return table.allowed.count(objectCode) != 0;
}

// ---- object data

void OrvUGCData::SetAttribute(int code, uint16_t value, int kind) {
    mAttributes[code] = Value{kind, value, UNI::String(), {}};
}

void OrvUGCData::SetAttribute(int code, const UNI::String& text) {
    mAttributes[code] = Value{kText, 0, text, {}};
}

void OrvUGCData::SetAttribute(int code, const std::vector<uint16_t>& values) {
    // The first value is also kept as the plain number, so the single-value GetAttribute can
    // answer for a list: {5, 9} gives 5, an empty list gives 0.
    mAttributes[code] =
        Value{kList, values.empty() ? uint16_t{0} : values.front(), UNI::String(), values};
}

bool OrvUGCData::GetAttribute(int code, std::vector<uint16_t>& values) const {
    const auto found = mAttributes.find(code);
    // An attribute of another kind counts as missing here, and the caller's vector stays as it
    // was.
    if (found == mAttributes.end() || found->second.kind != kList) return false;
    values = found->second.list;
    return true;
}

// The result is the kind, or 0 when the code is absent and both outputs are left alone. Otherwise
// both are written: a text comes with the number 0, and a list with its first value and an empty
// text.
int OrvUGCData::GetAttribute(int code, uint16_t& value, UNI::String& text) const {
    const auto found = mAttributes.find(code);
    if (found == mAttributes.end()) return 0;
    value = found->second.number;
    text = found->second.text;
    return found->second.kind;
}

std::vector<std::pair<int, int>> OrvUGCData::GetAttributeCodes() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& [code, value] : mAttributes) out.emplace_back(code, value.kind);
    return out;
}

// ---- records

PartnerCode OrvUGCRecord::GetPartnerCode() const {
    // The partner flag alone is not enough; the record's first code must be the partner category
    // as well.
    return partner && FirstCode() == kPartnerCategory ? 1 : 0;
}

bool OrvUGCRecord::CreateFeature(int /*handle*/, OrvFeatureInfo& info) const {
    // Only records that stand for a feature of their own are turned into one; the others belong to
    // an existing feature, see LinkToFeature.
    if (status != kUgcCreate || objects.empty()) return false;
    info.mPosition = OrvGeoPoint(x, y);
    double lat = 0.0;
    double lon = 0.0;
    // ToLatLon gives the latitude first, while the point takes the longitude first. If the
    // conversion fails, the old geographic position stays.
    if (info.mPosition.ToLatLon(lat, lon)) info.mGeoPosition = OrvGeoPoint(lon, lat);
    info.SetCategoryID(FirstCode());
    uint16_t number = 0;
    UNI::String name;
    // The name is replaced only when the first object holds it as text.
    if (objects.front().GetAttribute(kObjnam, number, name) == OrvUGCData::kText)
        info.SetName(name.toUtf8());
    return true;
}

void OrvUGCRecord::InitializeFeature(OrvFeatureInfo& info) const {
    // The result is ignored on purpose of the flow: status and partner code are set below even
    // when no feature could be made from the record.
    if (status == kUgcCreate) CreateFeature(0, info);
    info.SetUgcStatus(status);
    info.SetPartnerCode(GetPartnerCode());
}

bool OrvUGCRecord::LinkToFeature(int /*handle*/, OrvFeatureInfo& info) const {
    if (status == kUgcCreate || status == kUgcInvalid) return false;
    // The casts drop any fraction of the feature's position, so the match is on whole units and
    // has no tolerance.
    return static_cast<int32_t>(info.mPosition.x) == x &&
           static_cast<int32_t>(info.mPosition.y) == y;
}

bool OrvUGCRecord::IsLinkedFeature(const UgcLinkKey& key) const {
    return key.x == x && key.y == y && key.code == FirstCode();
}

void OrvUGCData::AddDescriptionItems(PltkObjDescr& description, std::set<int>* held) const {
    for (const auto& [code, kind] : GetAttributeCodes()) {
        uint16_t number = 0;
        UNI::String text;
        GetAttribute(code, number, text);
        PltkObjectDescrItem item;
        item.header = kPltkItemAttribute;
        item.code = code;
        if (kind == kText) {
            item.valueType = kPltkValueText;
            item.value.setValue(text);
        } else {
            // A list also lands here and is described as an integer holding its first value.
            item.valueType = kind == kEnum ? kPltkValueEnum : kPltkValueInteger;
            item.value.setValue(static_cast<int>(number));
        }
        description.items.push_back(item);
        // Codes are only added to the set, so a caller can gather them over several objects; null
        // means that nobody needs them.
        if (held != nullptr) held->insert(code);
    }
}

bool OrvUGCRecord::LoadDescription(std::vector<PltkObjDescr>& out, bool /*all*/) const {
    out.clear();
    for (const OrvUGCData& object : objects) {
        PltkObjDescr description;
        PltkObjectDescrItem head;
        head.header = kPltkItemObject;
        head.code = object.objectCode;
        // The object item goes in before its attributes, so each description starts with the
        // object's code.
        description.items.push_back(head);
        object.AddDescriptionItems(description, nullptr);
        out.push_back(std::move(description));
    }
    return !out.empty();
}

// ---- manager

bool OrvUGCManager::PassesFilter(int code, ChartDataFilter filter) {
    // The value 255 lets every code through, even those that no single bit covers, such as 0 or
    // 300.
    if (filter == 255) return true;
    // Code 214 lies inside this range but has a bit of its own: a filter of 1 passes 213 and 215
    // but not 214, which needs 4.
    if ((filter & 1) != 0 && code >= 1 && code <= kPortServicesFirst - 1 &&
        code != kPortServiceCategory)
        return true;
    if ((filter & 4) != 0 && code == kPortServiceCategory) return true;
    // Either of the two bits admits the whole range, so 260 passes with 8 as well as with 16.
    if ((filter & (8 | 16)) != 0 && code >= kPortServicesFirst && code <= kPortServicesLast)
        return true;
    return false;
}

bool OrvUGCManager::ProcessRecordsLoop(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                       UgcRecordProc proc, void* user, bool /*all*/,
                                       ChartDataFilter filter, int statusMask,
                                       const UNI::String& /*name*/) {
    // The mutex stays locked while the callback runs, so a callback must not call a manager method
    // that takes it again. The record reference should not be kept beyond the call either, as the
    // lock no longer protects it then.
    std::lock_guard<std::mutex> guard(mMutex);
    // The corners may come in any order; sorting them here makes the box test below valid. For x0
    // = 50 and x1 = 10 the box runs from 10 to 50, both edges included.
    const int32_t left = std::min(x0, x1);
    const int32_t right = std::max(x0, x1);
    const int32_t bottom = std::min(y0, y1);
    const int32_t top = std::max(y0, y1);
    for (std::size_t i = 0; i < mRecords.size(); ++i) {
        const OrvUGCRecord& record = mRecords[i];
        // The mask selects by shared bits: a record passes when its status has at least one bit in
        // common with it.
        if ((record.status & statusMask) == 0) continue;
        if (!PassesFilter(record.FirstCode(), filter)) continue;
        if (record.x < left || record.x > right || record.y < bottom || record.y > top) continue;
        // The index passed on is the handle that ProcessRecord accepts. A callback ends the walk
        // by returning false, and the method still returns true.
        if (proc != nullptr && !proc(record, static_cast<int>(i), user)) break;
    }
    return true;
}

bool OrvUGCCallback::CreateFeature(const OrvUGCRecord& record, int handle, void* data) {
    auto* create = static_cast<CreateData*>(data);
    if (create == nullptr || create->info == nullptr) return false;
    create->created = record.CreateFeature(handle, *create->info);
    // Returns the opposite of success, because false ends the walk: it goes on past records that
    // make no feature and stops at the first that does.
    return !create->created;
}

bool OrvUGCManager::ProcessRecord(int64_t handle, UgcRecordProc proc, void* user) {
    std::lock_guard<std::mutex> guard(mMutex);
    // The negative check has to come first, since the cast would turn -1 into a huge unsigned
    // number.
    if (handle < 0 || static_cast<uint64_t>(handle) >= mRecords.size() || proc == nullptr)
        return false;
    // The callback's own result is dropped; true below only says that the record existed and the
    // callback ran.
    proc(mRecords[static_cast<std::size_t>(handle)], static_cast<int>(handle), user);
    return true;
}

bool OrvUGCCallback::InitializeFeature(const OrvUGCRecord& record, int, void* data) {
    auto* init = static_cast<InitializeData*>(data);
    if (init == nullptr || init->info == nullptr) return false;
    if (init->data != nullptr) *init->data = record.objects;
    record.InitializeFeature(*init->info);
    // Says that a record was reached, not that a feature was created from it.
    init->found = true;
    return false;
}

bool OrvUGCCallback::CopyData(const OrvUGCRecord& record, int, void* data) {
    // Replaces the target instead of appending, so in a walk over several records the last one's
    // objects remain.
    if (auto* sets = static_cast<std::vector<OrvUGCData>*>(data)) *sets = record.objects;
    return true;
}

bool OrvUGCCallback::GetInfo(const OrvUGCRecord& record, int, void* data) {
    auto* info = static_cast<InfoData*>(data);
    if (info == nullptr) return false;
    info->text = record.text;
    info->dateTime = record.dateTime;
    info->hasDate = record.hasDate;
    // Ratings are stored in tenths: 45 becomes 4.5. Any negative value becomes -1, so an unrated
    // record cannot be mistaken for a rating of 0.
    info->rating = record.rating < 0 ? -1.0f : static_cast<float>(record.rating) / 10.0f;
    info->ratingsCount = record.ratingsCount;
    info->reviewsCount = record.reviewsCount;
    info->filled = true;
    return false;
}

int OrvUGCcatalog::GetCategoryID(int, int) { return 0; }

bool OrvUGCcatalog::IsObjectAllowedForReview(const OrvFeatureInfo& info) {
    // Comes before the category test, so an unselectable feature is refused whatever its category.
    if (!info.IsSelectable()) return false;
    switch (info.GetCategoryID()) {
        case 2:
        case OrvFeatureInfo::PORT_ID:
        case OrvFeatureInfo::HUT_ID:
        case OrvFeatureInfo::RESORT_ID:
            return true;
        default:
            return false;
    }
}

bool OrvUGCcatalog::LoadAttributes(int /*category*/, int /*subCategory*/,
                                   std::vector<OrvUGCData>& /*sets*/) {
    return false;
}

void OrvUGCcatalog::LoadSlaveAttributes(int /*attribute*/, int /*value*/, OrvUGCData& /*set*/) {}

}  // namespace Orvane
