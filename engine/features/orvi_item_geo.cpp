/*
 * Presents a chart feature as a map item. An OrviItemGeo reaches its feature record through a
 * FeatureDataProvider, and its getters copy values from the record into the item when asked; an
 * item decoded from an archive starts without a record and answers from its archived fields
 * wherever mIsSerialized is tested. Recovery looks a feature up again by name, id and position.
 * Icons are drawn from the record and brought to even sides. The recursive item lock guards the
 * fields, the shared semaphore guards work inside the engine, and where both are held the
 * semaphore is taken first.
 */
#include "engine/features/orvi_item_geo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_features_services.h"
#include "engine/features/orvi_item_quick_info_manager.h"
#include "engine/foundation/formats/orv_image.h"
#include "host/foundation/host_notification_center.h"

namespace {

constexpr std::string_view kCategoryKey = "categoryString";
constexpr std::string_view kS57CategoryKey = "s57CategoryString";
constexpr std::string_view kFeatureIdKey = "featureId";
constexpr std::string_view kIconStateKey = "iconState";
constexpr std::string_view kUgcAddedKey = "ugcAdded";
constexpr std::string_view kUgcEditedKey = "ugcEdited";
constexpr std::string_view kSearchDistanceKey = "search_distance";

// A function-local static is constructed on first use, so the mode can be set or read during the
// start-up of other files. It is atomic because it is read without a lock.
std::atomic<std::int32_t>& ApplicationMode() {
    static std::atomic<std::int32_t> mode{0};
    return mode;
}

// Map metres of a record's position, truncated toward zero and kept inside
// the 32-bit plane (a NaN gives 0).
std::int32_t TruncatedMetres(double value) {
    if (!(value == value)) return 0;
    // Both limits are exact as doubles. They are tested before the cast because casting an
    // out-of-range double is undefined: 3e9 gives INT32_MAX, while 12.9 gives 12 and -12.9 gives
    // -12.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

OrviMercatorPoint RecordPoint(const Orvane::OrvFeatureInfo& record) {
    return {TruncatedMetres(record.GetGeoPositionX()), TruncatedMetres(record.GetGeoPositionY())};
}

// "Blue Cove - Marina" gives "Blue Cove". The blanks belong to the separator, so "Stand-by" stays
// whole, and without a separator find returns npos and substr keeps the entire name.
std::string NameBeforeDash(const std::string& name) { return name.substr(0, name.find(" - ")); }

bool DecodeBool(const host::ArchiveDecoder& decoder, std::string_view key, bool fallback) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    const bool* flag = value != nullptr ? value->AsBool() : nullptr;
    return flag != nullptr ? *flag : fallback;
}

// Hands out the full 64-bit value and leaves narrowing to the caller: the feature id is cut to 32
// bits, the icon state is range-checked first.
const std::int64_t* DecodeInteger(const host::ArchiveDecoder& decoder, std::string_view key) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    return value != nullptr ? value->AsInteger() : nullptr;
}

}  // namespace

// ---- making

OrviItemGeo::OrviItemGeo()
    : mFeatureDataProvider(std::make_shared<Orvane::FeatureDataProvider>(nullptr)) {}

// Copies the record, so the item does not depend on how long the caller keeps its own.
OrviItemGeo::OrviItemGeo(const Orvane::OrvFeatureInfo& info)
    : OrviItemGeo(std::make_unique<Orvane::OrvFeatureInfo>(info)) {}

// release() hands the record over to the provider. A null record is allowed and gives an item
// whose provider has none, so the fields below keep their defaults.
OrviItemGeo::OrviItemGeo(std::unique_ptr<Orvane::OrvFeatureInfo> info)
    : mFeatureDataProvider(std::make_shared<Orvane::FeatureDataProvider>(info.release())) {
    // The plain field starts at 0; the record's category id arrives with the first call that goes
    // through FeatureIdLocked.
    featureId = 0;
    if (const Orvane::OrvFeatureInfo* record = mFeatureDataProvider->GetFeatureInfo()) {
        // Read at once rather than on first ask: lists and screens read the
        // plain field.
        itemName = record->GetName();
        // A record of another layer group leaves the position at 0,0 here, and GeoPointLocked may
        // still take it from the record later.
        if (record->LayerGroup() == Orvane::OrvFeatureInfo::LAYER_GROUP_POINTS)
            geoPoint = RecordPoint(*record);
        mSearchDistance = record->GetDistance();
    }
}

// Copies the record instead of sharing the provider, so clearing detailed info through one does
// not touch the other. A null provider, or one without a record, makes an item without a record.
OrviItemGeo::OrviItemGeo(const Orvane::FeatureDataProvider* provider)
    : OrviItemGeo(std::unique_ptr<Orvane::OrvFeatureInfo>(
          provider != nullptr && provider->GetFeatureInfo() != nullptr
              ? new Orvane::OrvFeatureInfo(*provider->GetFeatureInfo())
              : nullptr)) {}

// The lock is taken as an argument, before the delegated constructor starts, so even the base part
// is copied while the other item is held. Locking in the body would come too late for that.
OrviItemGeo::OrviItemGeo(const OrviItemGeo& other)
    : OrviItemGeo(other, std::unique_lock(other.mLock)) {}

OrviItemGeo::OrviItemGeo(const OrviItemGeo& other, std::unique_lock<std::recursive_mutex> /*held*/)
    : OrviItem(other) {
    mIsPOI = other.mIsPOI;
    mIsSerialized = other.mIsSerialized;
    featureId = other.featureId;
    mURLString = other.mURLString;
    mCategoryString = other.mCategoryString;
    mHasCategory = other.mHasCategory;
    mS57CategoryString = other.mS57CategoryString;
    mHasS57Category = other.mHasS57Category;
    mHasBeenAdded = other.mHasBeenAdded;
    mHasBeenEdited = other.mHasBeenEdited;
    mIconState = other.mIconState;
    // The go-to answer is not taken over; the copy asks its provider again when needed.
    mGoToInfo = kGoToUnknown;
    mSearchDistance = other.mSearchDistance;
    // The provider is shared, not cloned: original and copy look at the same record until one of
    // them gets another provider.
    mFeatureDataProvider = other.mFeatureDataProvider;
}

OrviItemGeo::~OrviItemGeo() = default;

// ---- archiving

OrviItemGeo::OrviItemGeo(host::ArchiveDecoder& decoder)
    : OrviItem(decoder),
      mFeatureDataProvider(std::make_shared<Orvane::FeatureDataProvider>(nullptr)) {
    // The flag, not the text, says that the category is known, so an archived empty category is
    // kept apart from a missing one.
    if (const host::ArchiveValue* value = decoder.DecodeValue(kCategoryKey)) {
        if (const std::string* text = value->AsString()) {
            mCategoryString = *text;
            mHasCategory = true;
        }
    }
    const std::int64_t* id = DecodeInteger(decoder, kFeatureIdKey);
    // Ids were archived from 32-bit fields: the low 32 bits are the id.
    featureId = id != nullptr ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*id)) : 0;
    mHasBeenAdded = DecodeBool(decoder, kUgcAddedKey, false);
    mHasBeenEdited = DecodeBool(decoder, kUgcEditedKey, false);
    // The base constructor has already decoded the image, so an archive without a state entry
    // counts an icon it holds as the normal one.
    mIconState = iconImage != nullptr ? kIconNormal : kIconNone;
    if (const std::int64_t* state = DecodeInteger(decoder, kIconStateKey)) {
        // Only the three kinds are states; anything else is no loaded icon.
        mIconState = *state >= kIconNormal && *state <= kIconNone
                         ? static_cast<std::int32_t>(*state)
                         : kIconNone;
    }
    if (const host::ArchiveValue* value = decoder.DecodeValue(kS57CategoryKey)) {
        if (const std::string* text = value->AsString()) {
            mS57CategoryString = *text;
            mHasS57Category = true;
        }
    }
    if (const host::ArchiveValue* value = decoder.DecodeValue(kSearchDistanceKey)) {
        if (const double* number = value->AsDouble())
            mSearchDistance = static_cast<float>(*number);
        else if (const std::int64_t* number = value->AsInteger())
            mSearchDistance = static_cast<float>(*number);
    }
    // From here the name, id, position, category and similar getters keep to the archived values,
    // even if recoveryUrlString later attaches a record.
    mIsSerialized = true;
    mGoToInfo = kGoToUnknown;
}

std::shared_ptr<OrviItemGeo> OrviItemGeo::decode(host::ArchiveDecoder& decoder) {
    return std::shared_ptr<OrviItemGeo>(new OrviItemGeo(decoder));
}

void OrviItemGeo::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    // The getters come first because they fill in values not yet read from the record, and the
    // record itself is not archived. They lock for themselves.
    encoder.EncodeString(kCategoryKey, getCategoryString());
    encoder.EncodeString(kS57CategoryKey, getS57CategoryString());
    encoder.EncodeInteger(kFeatureIdKey, getFeatureId());
    std::lock_guard lock(mLock);
    encoder.EncodeInteger(kIconStateKey, mIconState);
    encoder.EncodeBool(kUgcAddedKey, mHasBeenAdded);
    encoder.EncodeBool(kUgcEditedKey, mHasBeenEdited);
    encoder.EncodeDouble(kSearchDistanceKey, mSearchDistance);
    // Runs with the item lock still held, so the base fields are written from the same state as
    // the four entries above.
    OrviItem::EncodeWithArchiver(encoder);
}

// ---- values from the record

Orvane::OrvFeatureInfo* OrviItemGeo::Record() const {
    // Callers hold mLock, since the provider can be replaced at any time. The returned pointer
    // belongs to the provider and lasts no longer than it does.
    return mFeatureDataProvider != nullptr ? mFeatureDataProvider->GetFeatureInfo() : nullptr;
}

// Expects the caller to hold mLock, as do the other methods ending in Locked. A name that is
// already there is kept; the record is asked just for an empty one, and the answer is stored in
// the plain base field.
std::string OrviItemGeo::ItemNameLocked() const {
    if (itemName.empty() && !mIsSerialized) {
        if (const Orvane::OrvFeatureInfo* record = Record())
            const_cast<OrviItemGeo*>(this)->itemName = record->GetName();
    }
    return itemName;
}

std::string OrviItemGeo::getItemName() const {
    std::lock_guard lock(mLock);
    return ItemNameLocked();
}

std::int32_t OrviItemGeo::FeatureIdLocked() const {
    if (!mIsSerialized) {
        // Read anew on each call, unlike the name. A value given to setFeatureId therefore lasts
        // only for a serialized item or one without a record.
        if (const Orvane::OrvFeatureInfo* record = Record())
            const_cast<OrviItemGeo*>(this)->featureId = record->GetCategoryID();
    }
    return featureId.value_or(0);
}

std::int32_t OrviItemGeo::getFeatureId() const {
    std::lock_guard lock(mLock);
    return FeatureIdLocked();
}

OrviMercatorPoint OrviItemGeo::GeoPointLocked() const {
    // A position of 0,0 stands for "not known yet". Any other point is left alone, so an item that
    // has been moved does not jump back to its record's position.
    if (!mIsSerialized && geoPoint == OrviMercatorPoint{}) {
        if (const Orvane::OrvFeatureInfo* record = Record()) {
            const OrviMercatorPoint point = RecordPoint(*record);
            if (point != OrviMercatorPoint{} ||
                record->LayerGroup() == Orvane::OrvFeatureInfo::LAYER_GROUP_POINTS)
                const_cast<OrviItemGeo*>(this)->geoPoint = point;
        }
    }
    return geoPoint;
}

OrviMercatorPoint OrviItemGeo::getGeoPoint() const {
    std::lock_guard lock(mLock);
    return GeoPointLocked();
}

std::string OrviItemGeo::CategoryLocked() const {
    // Testing the flag instead of the text means that a record with an empty category is read once
    // and not on every call.
    if (!mHasCategory && !mIsSerialized) {
        if (const Orvane::OrvFeatureInfo* record = Record()) {
            mCategoryString = record->GetCategory();
            mHasCategory = true;
        }
    }
    return mCategoryString;
}

std::string OrviItemGeo::getCategoryString() const {
    std::lock_guard lock(mLock);
    return CategoryLocked();
}

std::string OrviItemGeo::getS57CategoryString() const {
    std::lock_guard lock(mLock);
    if (!mHasS57Category && !mIsSerialized) {
        if (const Orvane::OrvFeatureInfo* record = Record()) {
            mS57CategoryString = record->GetS57CategoryString().cString();
            mHasS57Category = true;
        }
    }
    return mS57CategoryString;
}

bool OrviItemGeo::getMoreDetail() const {
    std::lock_guard lock(mLock);
    if (!mIsSerialized) {
        // Refreshed from the record at each call, so the plain field is as current as the last
        // question.
        if (const Orvane::OrvFeatureInfo* record = Record())
            const_cast<OrviItemGeo*>(this)->moreDetail = record->HasMoreDetails();
    }
    return moreDetail;
}

std::string OrviItemGeo::getURLString() const {
    {
        std::lock_guard lock(mLock);
        if (!mURLString.empty()) return mURLString;
        // An item that is not serialized takes its URL from the record alone; the search through
        // the manager is for decoded items.
        if (!mIsSerialized) {
            if (const Orvane::OrvFeatureInfo* record = Record()) mURLString = record->GetUrl();
            return mURLString;
        }
    }
    // Asked outside the item lock: the manager takes locks of its own.
    std::string recovered = recoveryURL();
    std::lock_guard lock(mLock);
    // Tested again because another thread may have set a URL while the lock was open; that one is
    // kept and the recovered one dropped.
    if (mURLString.empty()) mURLString = std::move(recovered);
    return mURLString;
}

std::string OrviItemGeo::shortDescription() const {
    std::lock_guard lock(mLock);
    // mIsSerialized is not asked here: a decoded item that has since gained a record shows the
    // record's text, and the stored one serves while there is none.
    if (const Orvane::OrvFeatureInfo* record = Record()) {
        UNI::String text;
        record->GetShortDescription(text);
        return text.cString();
    }
    return storedShortDescription();
}

bool OrviItemGeo::hasBeenAdded() const {
    std::lock_guard lock(mLock);
    if (!mIsSerialized) {
        // The record's status overrides the stored flag; without a record, or once serialized, the
        // flag answers.
        if (const Orvane::OrvFeatureInfo* record = Record())
            mHasBeenAdded = record->GetUgcStatus() == Orvane::kUgcCreate;
    }
    return mHasBeenAdded;
}

bool OrviItemGeo::hasBeenEdited() const {
    std::lock_guard lock(mLock);
    if (!mIsSerialized) {
        if (const Orvane::OrvFeatureInfo* record = Record())
            mHasBeenEdited = record->GetUgcStatus() == Orvane::kUgcModify;
    }
    return mHasBeenEdited;
}

bool OrviItemGeo::hasBeenDeleted() const {
    std::lock_guard lock(mLock);
    // Deletion is read from the record alone and has no stored flag, so an item without a record
    // answers false.
    const Orvane::OrvFeatureInfo* record = Record();
    return record != nullptr && record->GetUgcStatus() == Orvane::kUgcDelete;
}

bool OrviItemGeo::isPOI() const {
    std::lock_guard lock(mLock);
    using Info = Orvane::OrvFeatureInfo;
    // The id decides, not the category text. The answer is worked out on each call, and mIsPOI
    // merely keeps the last one.
    const std::int32_t id = FeatureIdLocked();
    mIsPOI =
        id == Info::PSGIIO_ID || id == Info::PORT_ID || id == Info::HUT_ID || id == Info::MARINA_ID;
    return mIsPOI;
}

bool OrviItemGeo::isNearToSearchPoint() const {
    std::lock_guard lock(mLock);
    // Near means a distance of exactly zero: 0.5 already answers false. The distance kept in the
    // item counts only when there is no record.
    if (const Orvane::OrvFeatureInfo* record = Record()) return record->GetDistance() == 0.0f;
    return mSearchDistance == 0.0f;
}

std::int32_t OrviItemGeo::goToInfo() const {
    {
        std::lock_guard lock(mLock);
        // A known answer is kept and returned without loading the detailed info again.
        if (mGoToInfo != kGoToUnknown) return mGoToInfo;
    }
    // The local shared_ptr keeps the provider alive through the query, even if another thread
    // gives the item a new one meanwhile.
    std::shared_ptr<Orvane::FeatureDataProvider> provider = featureDataProvider();
    if (provider == nullptr) return kGoToUnknown;
    std::int32_t answer = kGoToUnknown;
    {
        std::lock_guard shared(getSharedSemaphore());
        if (Orvane::OrvFeatureDetailedInfo* details = provider->GetDetailedInfo()) {
            answer = details->IsGotoAllowed() ? kGoToAllowed : kGoToNotAllowed;
            // The detailed info was loaded for this one question and is dropped again while the
            // semaphore is still held.
            provider->ClearDetailedInfo();
        }
    }
    std::lock_guard lock(mLock);
    // Missing detailed info is not stored as an answer, so the next call tries again.
    if (answer != kGoToUnknown) mGoToInfo = answer;
    return mGoToInfo;
}

bool OrviItemGeo::getIsSerialized() const {
    std::lock_guard lock(mLock);
    return mIsSerialized;
}

float OrviItemGeo::getSearchDistance() const {
    std::lock_guard lock(mLock);
    return mSearchDistance;
}

std::int32_t OrviItemGeo::getIconState() const {
    std::lock_guard lock(mLock);
    return mIconState;
}

OrviMercatorPoint OrviItemGeo::getOffsetPointForMPU(float mpu, bool isEasyView) const {
    std::lock_guard lock(mLock);
    const OrviMercatorPoint point = GeoPointLocked();
    const Orvane::OrvFeatureInfo* record = Record();
    int dx = 0;
    int dy = 0;
    // Without a record or an offset the exact integer point is returned. Otherwise an offset of
    // 3,-2 pixels at an mpu of 10 moves 1000,2000 to 1030,1980. Single precision holds whole
    // numbers exactly up to 16777216, so larger coordinates may come out rounded.
    if (record == nullptr || !record->GetPixelOffsetForZoomLvl(mpu, dx, dy, isEasyView))
        return point;
    // Single-precision multiply-add, as the symbol placement of the map.
    const float x = static_cast<float>(dx) * mpu + static_cast<float>(point.x);
    const float y = static_cast<float>(dy) * mpu + static_cast<float>(point.y);
    return {TruncatedMetres(x), TruncatedMetres(y)};
}

bool OrviItemGeo::isEqual(const OrviItem& other) const {
    const auto* item = dynamic_cast<const OrviItemGeo*>(&other);
    if (item == nullptr) return false;
    if (item == this) return true;
    const Orvane::OrvFeatureInfo* mine = nullptr;
    const Orvane::OrvFeatureInfo* theirs = nullptr;
    {
        // Locks both items in one step, so two threads comparing the same pair in opposite order
        // cannot block each other.
        std::scoped_lock lock(mLock, item->mLock);
        mine = Record();
        theirs = item->Record();
    }
    if (mine != nullptr && theirs != nullptr)
        return mine == theirs || getURLString() == item->getURLString();
    // Reached when at least one side has no record. The getters lock one item at a time, and names
    // are compared up to the dash, so "Blue Cove - Marina" matches "Blue Cove" at the same point
    // and category.
    return getGeoPoint() == item->getGeoPoint() &&
           getCategoryString() == item->getCategoryString() &&
           NameBeforeDash(getItemName()) == NameBeforeDash(item->getItemName());
}

// ---- recovery and community state

std::string OrviItemGeo::recoveryURL() const {
    std::string name;
    std::int32_t id = 0;
    OrviMercatorPoint point;
    {
        // The three search values are read under one lock, so they belong to the same state of the
        // item; the manager is then asked with the lock released.
        std::lock_guard lock(mLock);
        name = ItemNameLocked();
        id = FeatureIdLocked();
        point = GeoPointLocked();
    }
    return OrviItemQuickInfoManager::defaultManager().recoveryURLForObjectWithName(name, id, point);
}

std::string OrviItemGeo::recoveryUrlString() {
    std::string name;
    std::int32_t id = 0;
    OrviMercatorPoint point;
    {
        std::lock_guard lock(mLock);
        name = ItemNameLocked();
        id = FeatureIdLocked();
        point = GeoPointLocked();
    }
    std::unique_ptr<Orvane::OrvFeatureInfo> record =
        OrviItemQuickInfoManager::defaultManager().recoveryFeatureInfoForObjectWithName(name, id,
                                                                                        point);
    // The URL has to be read before release() on the next line, which leaves this pointer null.
    const std::string url = record != nullptr ? record->GetUrl() : std::string();
    auto provider = std::make_shared<Orvane::FeatureDataProvider>(record.release());
    std::lock_guard lock(mLock);
    // Replaced whatever the search found: after a miss the item has a provider without a record
    // and an empty URL.
    mFeatureDataProvider = std::move(provider);
    mURLString = url;
    return mURLString;
}

bool OrviItemGeo::refreshFeatureInfoWhenUGCisOFF() {
    // Semaphore first, item lock second. Code that needs both has to keep this order, or two
    // threads can wait for each other forever.
    std::lock_guard shared(getSharedSemaphore());
    std::lock_guard lock(mLock);
    Orvane::OrvFeatureInfo* record = Record();
    if (record == nullptr) return false;
    const bool applied = Orvane::OrvUGCChart::GetInstance().ActivateUGCFeature(*record);
    // Read again because activation works on the record itself; the URL kept so far could belong
    // to its earlier state. This happens whether or not the activation succeeded.
    mURLString = record->GetUrl();
    return applied;
}

void OrviItemGeo::resetDetailedInfo() {
    std::shared_ptr<Orvane::FeatureDataProvider> provider = featureDataProvider();
    if (provider == nullptr) return;
    std::lock_guard shared(getSharedSemaphore());
    provider->ClearDetailedInfo();
}

// ---- icons

bool OrviItemGeo::verifyIconState(bool detailed) const {
    std::lock_guard lock(mLock);
    return mIconState == (detailed ? kIconDetailed : kIconNormal);
}

bool OrviItemGeo::imageSideIsOdd(double side) {
    // NaN fails the comparison with itself. The bound lies just under 2^53, up to which a double
    // holds every whole number, and keeps the cast below in range.
    if (!(side == side) || std::fabs(side) >= 9.0e15) return false;
    // The fraction is cut off first, so 33.5 counts as 33 and is odd. The test is against 0
    // because -3 % 2 is -1 in C++.
    return static_cast<std::int64_t>(side) % 2 != 0;
}

host::ImageRef OrviItemGeo::resizeTalvekImages(const host::ImageRef& image) {
    if (image == nullptr) return nullptr;
    const host::ImageRef upright = image->normalized();
    if (upright == nullptr) return nullptr;
    const int width = upright->pixelWidth();
    const int height = upright->pixelHeight();
    // A 33 by 21 image becomes 34 by 22, while even sides stay as they are.
    const int evenWidth = width + (imageSideIsOdd(width) ? 1 : 0);
    const int evenHeight = height + (imageSideIsOdd(height) ? 1 : 0);
    const std::vector<std::uint8_t>& from = upright->pixels();
    // Filled with zeros, so the added row and column are fully transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(evenWidth) * evenHeight * 4, 0);
    // Rows run top-down: the added row is the first, the added column the
    // last of each row.
    const int top = evenHeight - height;
    for (int row = 0; row < height; ++row) {
        // Copied row by row because the two row lengths differ when a column is added: 33 pixels
        // take 132 bytes in the source and 136 in the target.
        std::memcpy(pixels.data() + (static_cast<std::size_t>(row + top) * evenWidth) * 4,
                    from.data() + static_cast<std::size_t>(row) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    return host::Image::fromRGBA(evenWidth, evenHeight, std::move(pixels), 1.0);
}

void OrviItemGeo::getIconFromTalvekDetailed(bool detailed) {
    // Drawing needs a record, so an item without one, such as a freshly decoded item, first tries
    // to recover it. That call replaces the provider, which is why it is fetched again afterwards.
    if (featureDataProvider() == nullptr || featureDataProvider()->GetFeatureInfo() == nullptr)
        recoveryUrlString();
    std::shared_ptr<Orvane::FeatureDataProvider> provider = featureDataProvider();
    const Orvane::OrvFeatureInfo* record =
        provider != nullptr ? provider->GetFeatureInfo() : nullptr;
    // No record even after recovery clears the icon. The later failures return early instead and
    // leave the previous icon and state in place.
    if (record == nullptr) {
        std::lock_guard lock(mLock);
        iconImage = nullptr;
        return;
    }
    const std::int32_t mode = ApplicationMode();
    // Modes 1 and 4 draw at the screen's scale cut to a whole number, so 2.5 would give 2, and max
    // keeps it at 1 or more. Other modes draw at 1.
    const int scale =
        mode == 1 || mode == 4 ? std::max(1, static_cast<int>(DEVICE_SCREEN_SCALE)) : 1;
    Orvane::OrvImage drawn;
    {
        std::lock_guard shared(getSharedSemaphore());
        if (!record->GetIcon(drawn, Velmarsh::Daz::Image::PixelFormat::Argb8888,
                             detailed ? Orvane::kFeatureIconDetailed : Orvane::kFeatureIconNormal,
                             scale))
            return;
    }
    if (drawn.width <= 0 || drawn.height <= 0 || drawn.pixels == nullptr) return;
    // The engine's premultiplied 32-bit words row by row, its rows padded
    // to `stride` words.
    const std::size_t rowBytes = static_cast<std::size_t>(drawn.width) * 4;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(rowBytes * static_cast<std::size_t>(drawn.height));
    for (int row = 0; row < drawn.height; ++row) {
        // Steps by stride but copies just the visible width: with width 3 and stride 4, row 1
        // starts at byte 16 and 12 bytes are taken, so the padding is left behind.
        const std::uint8_t* from = drawn.pixels + static_cast<std::size_t>(row) * drawn.stride * 4;
        bytes.insert(bytes.end(), from, from + rowBytes);
    }
    host::ImageRef icon =
        host::Image::fromPremultipliedARGB32(drawn.width, drawn.height, std::move(bytes), scale);
    if (icon == nullptr) return;
    // The remainder is 1 for an odd side, so 33 becomes 34. This path resizes the whole icon,
    // whereas resizeTalvekImages adds an empty edge.
    const int evenWidth = drawn.width + (drawn.width % 2);
    const int evenHeight = drawn.height + (drawn.height % 2);
    if (evenWidth != drawn.width || evenHeight != drawn.height)
        icon = icon->resized(evenWidth, evenHeight);
    if (icon == nullptr) return;
    std::lock_guard lock(mLock);
    // Image and state change under one lock, because getIconImageDetailed judges by both whether
    // to draw again.
    iconImage = std::move(icon);
    mIconState = detailed ? kIconDetailed : kIconNormal;
}

host::ImageRef OrviItemGeo::getIconImageDetailed(bool detailed) {
    bool draw = false;
    {
        std::lock_guard lock(mLock);
        draw = iconImage == nullptr || mIconState != (detailed ? kIconDetailed : kIconNormal);
    }
    // Called with the item lock released: drawing takes the shared semaphore, and waiting for it
    // with the item lock held would reverse the order used in refreshFeatureInfoWhenUGCisOFF.
    if (draw) getIconFromTalvekDetailed(detailed);
    std::lock_guard lock(mLock);
    if (iconImage != nullptr) {
        // Sides are measured after division by the scale. An icon of 33 pixels at scale 1 is odd
        // and gets padded; 66 pixels at scale 2 also give 33, but scale 2.0 is exempt.
        const double width = static_cast<double>(iconImage->pixelWidth()) / iconImage->scale();
        const double height = static_cast<double>(iconImage->pixelHeight()) / iconImage->scale();
        if ((imageSideIsOdd(width) || imageSideIsOdd(height)) && iconImage->scale() != 2.0) {
            if (host::ImageRef even = resizeTalvekImages(iconImage)) iconImage = std::move(even);
        }
    } else {
        // The placeholder is stored as the icon while mIconState stays as it was, so drawing is
        // tried again on the next call if the state does not name the kind asked for.
        iconImage = resourceImage("nil_icon.png");
    }
    return iconImage;
}

host::ImageRef OrviItemGeo::loadIconImageFromResources() const {
    // Const for callers, but it may draw, recover a record and store the icon, so it can take the
    // shared semaphore and should not be called with the item lock held.
    return const_cast<OrviItemGeo*>(this)->getIconImageDetailed(false);
}

host::ImageRef OrviItemGeo::loadDetailedIconImageFromResources() {
    return getIconImageDetailed(true);
}

void OrviItemGeo::setApplicationMode(std::int32_t mode) { ApplicationMode() = mode; }

namespace {
struct ResourceImages {
    std::mutex mutex;
    OrviItemGeo::ResourceImageLookup lookup;
};
ResourceImages& Resources() {
    static ResourceImages resources;
    return resources;
}
}  // namespace

void OrviItemGeo::setResourceImageLookup(ResourceImageLookup lookup) {
    ResourceImages& resources = Resources();
    std::lock_guard lock(resources.mutex);
    resources.lookup = std::move(lookup);
}

host::ImageRef OrviItemGeo::resourceImage(std::string_view name) {
    ResourceImageLookup lookup;
    {
        ResourceImages& resources = Resources();
        std::lock_guard lock(resources.mutex);
        // Copying the function lets another thread install a new look-up while this one is still
        // running.
        lookup = resources.lookup;
    }
    // Called outside the mutex: the app's look-up may read files.
    if (lookup) return lookup(name);
    // The bundle's candidates add the scale suffix and the type themselves.
    constexpr std::string_view kPng = ".png";
    // "nil_icon.png" becomes "nil_icon", and a bare ".png" becomes empty and gives null. An
    // installed look-up gets the name with its suffix, and its answer is final, even when null.
    if (name.ends_with(kPng)) name.remove_suffix(kPng.size());
    return name.empty() ? nullptr : host::Image::named(name);
}

std::string OrviItemGeo::getPSGimageName() const {
    // Matching is exact, including case, and a category outside the lists gives an empty text.
    const std::string category = getCategoryString();
    for (const char* text : {"Repair", "Nautical repair services", "Towing & tugboat service",
                             "Transportation services"})
        if (category == text) return "marine_repair";
    for (const char* text : {"Dealer", "Boat dealers", "Boat building & repairing"})
        if (category == text) return "boat_dealer";
    for (const char* text : {"Sport Shop", "Shop", "Water sport equipment", "Fishing equipment",
                             "Navigation equipment", "Electrical repair shops"})
        if (category == text) return "shop";
    // Restaurants have an image name in application mode 3 alone.
    if ((category == "Restaurant" || category == "Eating places") && ApplicationMode() == 3)
        return "waterfront_restaurant_icon";
    return std::string();
}

// ---- provider and shared lock

std::shared_ptr<Orvane::FeatureDataProvider> OrviItemGeo::featureDataProvider() const {
    std::lock_guard lock(mLock);
    // Returns a shared copy, so callers can go on using the provider after the lock is gone and
    // even after it has been replaced.
    return mFeatureDataProvider;
}

void OrviItemGeo::setFeatureDataProvider(std::shared_ptr<Orvane::FeatureDataProvider> provider) {
    std::lock_guard lock(mLock);
    // Values already copied from the former record, such as name, category and URL, stay in the
    // item.
    mFeatureDataProvider = std::move(provider);
}

std::recursive_mutex& OrviItemGeo::getSharedSemaphore() {
    // Made once by the first caller and kept for the life of the process,
    // so every chart item serialises on the same object.
    static std::recursive_mutex* const shared = [] {
        if (auto manager = Quenmar::getContextManagerIstance()) {
            // Static so that the context outlives this call: the returned mutex is part of it, and
            // the reference would dangle otherwise.
            static std::shared_ptr<OrviContext> context =
                manager->getContext(CHART_VIEW_SIDE, CHART_VIEW_SIDE, nullptr);
            if (context != nullptr) return &context->semaphore();
        }
        // Used when there is no context manager or it yields no context. The choice is made once,
        // so a context that appears later does not change it.
        static std::recursive_mutex own;
        return &own;
    }();
    return *shared;
}

// ---- plain setters

void OrviItemGeo::setCategoryString(std::string text) {
    std::lock_guard lock(mLock);
    mCategoryString = std::move(text);
    // Marks the text as known, even an empty one, so CategoryLocked no longer replaces it from the
    // record.
    mHasCategory = true;
}
void OrviItemGeo::setS57CategoryString(std::string text) {
    std::lock_guard lock(mLock);
    mS57CategoryString = std::move(text);
    mHasS57Category = true;
}
void OrviItemGeo::setURLString(std::string text) {
    std::lock_guard lock(mLock);
    // An empty text makes getURLString look for the URL again.
    mURLString = std::move(text);
}
void OrviItemGeo::setFeatureId(std::int32_t id) {
    std::lock_guard lock(mLock);
    featureId = id;
}
void OrviItemGeo::setIsSerialized(bool serialized) {
    std::lock_guard lock(mLock);
    // Setting it to false lets the getters read from the record again, if there is one.
    mIsSerialized = serialized;
}
void OrviItemGeo::setCommunityState(bool added, bool edited) {
    std::lock_guard lock(mLock);
    // Holds for serialized items and those without a record; otherwise the next hasBeenAdded or
    // hasBeenEdited overwrites its flag from the record.
    mHasBeenAdded = added;
    mHasBeenEdited = edited;
}
void OrviItemGeo::setIconState(std::int32_t state) {
    std::lock_guard lock(mLock);
    mIconState = state;
}
void OrviItemGeo::setGoToInfo(std::int32_t state) {
    std::lock_guard lock(mLock);
    // kGoToUnknown discards the kept answer and makes goToInfo ask the provider again.
    mGoToInfo = state;
}
void OrviItemGeo::setSearchDistance(float distance) {
    std::lock_guard lock(mLock);
    mSearchDistance = distance;
}

void OrviItemGeoStandard::addUgcChart() {}

namespace {
std::atomic<bool>& UgcModeFlag() {
    static std::atomic<bool> on{false};
    return on;
}
}  // namespace

void OrviItemGeoStandard::ugcModeOnOff(bool on) { UgcModeFlag() = on; }
bool OrviItemGeoStandard::ugcMode() { return UgcModeFlag(); }

namespace {
std::mutex& MoveStoreMutex() {
    static std::mutex mutex;
    return mutex;
}
OrviItemGeoStandard::UgcMoveStore& MoveStore() {
    static OrviItemGeoStandard::UgcMoveStore store;
    return store;
}
}  // namespace

void OrviItemGeoStandard::setUgcMoveStore(UgcMoveStore store) {
    std::lock_guard lock(MoveStoreMutex());
    // An empty function is accepted and means that moves go ahead without being stored.
    MoveStore() = std::move(store);
}

bool OrviItemGeoStandard::moveObjectWithPositionXmm(std::int32_t x, std::int32_t y,
                                                    const std::string& nickname) {
    // An item with neither chart nor community details is refused before the store is asked.
    if (mChartDetails.empty() && mCommunityDetails.empty()) return false;
    UgcMoveStore store;
    {
        std::lock_guard lock(MoveStoreMutex());
        // Copied out so that the store runs with the mutex released and may itself call
        // setUgcMoveStore.
        store = MoveStore();
    }
    const OrviMercatorPoint to{x, y};
    // A refusal by the store leaves the position as it was and posts nothing. With no store
    // installed the move counts as accepted.
    if (store && !store(*this, to, nickname)) return false;
    geoPoint = to;
    // Posted after the position has changed, so observers that read the item find the new point.
    host::NotificationCenter::defaultCenter().post(kUgcEditingDidEndNotification, this);
    return true;
}

std::shared_ptr<OrviSpeedLimitObserver> OrviSpeedLimitObserver::make() {
    // An observer supplied through the hooks takes precedence; the plain one is made when they
    // return null.
    if (auto observer = QuenmarHooks::create<OrviSpeedLimitObserver>()) return observer;
    return std::make_shared<OrviSpeedLimitObserver>();
}
