#pragma once
// Chart features as map items of the programming interface: a chart object,
// a port, a station, a community point of interest found by a search or a
// quick info. The item shares a data provider holding the feature record and
// answers its name, category, position, URL and community state from the
// record, keeping what it read. An archived item carries only those kept
// values; decoded, it is "serialised" and finds its record again through
// the quick-info manager when a URL or an icon is needed.
//
// Items are read on any thread: the kept values are guarded by a lock of
// the item. The record and its details are guarded by the one shared item
// lock (getSharedSemaphore), taken around every load of the details; take
// it before any item's own lock, never while holding one.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/features/orvi_item.h"

namespace Orvane {
class FeatureDataProvider;
class OrvFeatureInfo;
}  // namespace Orvane

class OrviItemGeo : public OrviItem {
public:
    static constexpr const char* kArchiveClassName = "OrviItemGeo";
    // Kinds of the loaded icon (`iconState`).
    static constexpr std::int32_t kIconNormal = 0;
    static constexpr std::int32_t kIconDetailed = 1;
    static constexpr std::int32_t kIconNone = 2;
    // Whether the user may be guided to the feature (`goToInfo`).
    static constexpr std::int32_t kGoToAllowed = 0;
    static constexpr std::int32_t kGoToNotAllowed = 1;
    static constexpr std::int32_t kGoToUnknown = 2;

    // An item over no record.
    OrviItemGeo();
    // An item over a copy of the record (a copy starts with zero diamond
    // offsets).
    explicit OrviItemGeo(const Orvane::OrvFeatureInfo& info);
    // An item over the record, which the item's new provider owns; none
    // gives an item over no record.
    explicit OrviItemGeo(std::unique_ptr<Orvane::OrvFeatureInfo> info);
    // An item over a copy of the provider's record (never its details), or
    // over no record.
    explicit OrviItemGeo(const Orvane::FeatureDataProvider* provider);
    // The copy shares the provider; its go-to state is not known yet.
    OrviItemGeo(const OrviItemGeo& other);
    OrviItemGeo& operator=(const OrviItemGeo&) = delete;
    ~OrviItemGeo() override;

    std::shared_ptr<OrviItem> copy() const override { return std::make_shared<OrviItemGeo>(*this); }
    // Same record, or equal URLs when both have records; otherwise the same
    // position, category and name up to its first " - ".
    bool isEqual(const OrviItem& other) const override;

    // Archived keys beside the plain item's; the URL is not archived.
    std::string ArchiveClassName() const override { return kArchiveClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    static std::shared_ptr<OrviItemGeo> decode(host::ArchiveDecoder& decoder);

    // Values read from the record while the item is live and kept; a
    // serialised item or one without record answers what it kept.
    std::string getItemName() const;
    std::int32_t getFeatureId() const;
    OrviMercatorPoint getGeoPoint() const;
    std::string getCategoryString() const;
    std::string getS57CategoryString() const;
    bool getMoreDetail() const;
    // The kept URL; else the recovered one (serialised) or the record's.
    std::string getURLString() const;
    std::string shortDescription() const override;
    bool hasBeenAdded() const;
    bool hasBeenEdited() const;
    bool hasBeenDeleted() const;
    // Ports, marinas, huts and port-service points.
    bool isPOI() const;
    bool isNearToSearchPoint() const;
    // 0 allowed, 1 not, 2 unknown: the details are loaded once under the
    // shared item lock; unreadable details leave it unknown for a next try.
    std::int32_t goToInfo() const;
    bool getIsSerialized() const;
    float getSearchDistance() const;
    std::int32_t getIconState() const;

    // Where the feature's symbol stands at `mpu` metres a pixel: the
    // position plus the record's pixel offset at that zoom, in metres.
    virtual OrviMercatorPoint getOffsetPointForMPU(float mpu, bool isEasyView) const;

    // The URL the quick-info manager finds for the kept name, id and position.
    std::string recoveryURL() const;
    // Looks the record up again (a new provider, over nothing when none is
    // found) and keeps its URL; the item stays serialised.
    std::string recoveryUrlString();
    // Applies or withdraws the community state of the record and keeps the
    // record's URL; false without a record.
    bool refreshFeatureInfoWhenUGCisOFF();
    // Drops the loaded details (and the chart they hold open).
    void resetDetailedInfo();

    // The item's icon of that kind, drawn from the record when none or the
    // other kind is loaded (a serialised item recovers its record first);
    // odd sides are made even unless the icon is of scale 2; without one,
    // the app's "nil_icon.png".
    host::ImageRef getIconImageDetailed(bool detailed);
    host::ImageRef loadIconImageFromResources() const override;
    host::ImageRef loadDetailedIconImageFromResources();
    // Draws the icon of that kind from the record at the screen's scale
    // (applicationMode 1 or 4; else scale 1), each odd pixel side
    // stretched one pixel longer; nothing drawn leaves the icon as it was.
    void getIconFromTalvekDetailed(bool detailed);
    // Whether the loaded icon is of that kind.
    bool verifyIconState(bool detailed) const;
    // True when the integer part of the side is odd.
    static bool imageSideIsOdd(double side);
    // The image at scale 1 with each odd side one pixel longer: the added
    // column at the right, the added row at the top, both clear.
    static host::ImageRef resizeTalvekImages(const host::ImageRef& image);
    // The resource image of a port-service category; empty for none.
    std::string getPSGimageName() const;
    // The app's "applicationMode" as the item reads it (the facade sets it).
    static void setApplicationMode(std::int32_t mode);
    // The app's picture of a resource name ("nil_icon.png"). The app says
    // where its pictures lie by installing its look-up at start (safe from
    // any thread); until then, or with none, the main bundle's picture of
    // the name, its ".png" dropped.
    using ResourceImageLookup = std::function<host::ImageRef(std::string_view name)>;
    static void setResourceImageLookup(ResourceImageLookup lookup);
    static host::ImageRef resourceImage(std::string_view name);

    std::shared_ptr<Orvane::FeatureDataProvider> featureDataProvider() const;
    void setFeatureDataProvider(std::shared_ptr<Orvane::FeatureDataProvider> provider);

    // The process-wide lock around every use of a chart item's details:
    // the object lock of the engine's shared item context, made on first
    // use; a lock of its own while the engine is not started.
    static std::recursive_mutex& getSharedSemaphore();

    // Plain setters.
    void setCategoryString(std::string text);
    void setS57CategoryString(std::string text);
    void setURLString(std::string text);
    void setFeatureId(std::int32_t id);
    void setIsSerialized(bool serialized);
    void setCommunityState(bool added, bool edited);
    void setIconState(std::int32_t state);
    void setGoToInfo(std::int32_t state);
    void setSearchDistance(float distance);

protected:
    explicit OrviItemGeo(host::ArchiveDecoder& decoder);

private:
    // Copies while holding the other's lock, the plain fields included.
    OrviItemGeo(const OrviItemGeo& other, std::unique_lock<std::recursive_mutex> held);
    // The provider's record; null without one. Read under the item lock.
    Orvane::OrvFeatureInfo* Record() const;
    OrviMercatorPoint GeoPointLocked() const;
    std::string ItemNameLocked() const;
    std::string CategoryLocked() const;
    std::int32_t FeatureIdLocked() const;

    mutable std::recursive_mutex mLock;
    mutable std::string mCategoryString;
    mutable bool mHasCategory = false;
    mutable std::string mURLString;
    mutable bool mIsPOI = false;
    bool mIsSerialized = false;
    mutable bool mHasBeenAdded = false;
    mutable bool mHasBeenEdited = false;
    std::int32_t mIconState = kIconNone;
    mutable std::int32_t mGoToInfo = kGoToUnknown;
    std::shared_ptr<Orvane::FeatureDataProvider> mFeatureDataProvider;
    float mSearchDistance = 0.0f;
    mutable std::string mS57CategoryString;
    mutable bool mHasS57Category = false;
};

// A tide or current station (categories 259 and 260), of item kind 7.
class OrviItemGeoTideCurrent : public OrviItemGeo {
public:
    explicit OrviItemGeoTideCurrent(const Orvane::OrvFeatureInfo& info) : OrviItemGeo(info) {
        itemType = kOrviItemTideCurrent;
    }
    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemGeoTideCurrent>(*this);
    }
};
