#pragma once
// The map item of the programming interface: what lies at a point of the
// chart or stands for one of the user's objects, as screens show it. Items
// are plain values with an identity (`uuid`): they change only through their
// fields, carry no lock and are handed over complete by the engine's worker
// queues. A screen that keeps one keeps a copy (`copy`, same identity), so
// the kinds that carry more than these fields override it.
//
// Items archive through the host's keyed archive under their class name
// (RegisterArchiveClasses registers the classes of this file and the chart
// feature item's). Dates are
// archived as whole microseconds since 1970; `details` keeps only its plain values: a
// record held by reference (a station's) is the kind's to rebuild.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/archive/host_archiver.h"
#include "host/device/host_time_zone.h"
#include "host/foundation/host_user_info.h"
#include "host/graphics/host_image.h"

// Kinds of item (`itemType`); no item class uses 12.
enum OrviItemType : std::int32_t {
    kOrviItemPoint = 0,
    kOrviItemPhoto = 1,
    kOrviItemVideo = 2,
    kOrviItemMarker = 3,
    kOrviItemRoute = 4,
    kOrviItemTrack = 5,
    kOrviItemChartFeature = 6,
    kOrviItemTideCurrent = 7,
    kOrviItemPanoramicPhoto = 8,
    kOrviItemTemporary = 9,
    kOrviItemArticle = 10,
    kOrviItemBuoy = 11,
    kOrviItemAIS = 13,
    kOrviItemLiveTrack = 14,
};

// The "details" entry of a tide or current station: its station record.
inline constexpr const char* kOrviTCStationDetailsKey = "TCStationDetails";

// One value of an item's `details`: a plain value (text, number, list,
// dictionary...), which archives, or a record held by reference, which does
// not. Records compare by identity.
class OrviItemValue {
public:
    OrviItemValue() = default;
    OrviItemValue(host::ArchiveValue value) : value_(std::move(value)) {}
    OrviItemValue(host::ObjectHandle object) : value_(std::move(object)) {}

    // The plain value; null for a record.
    const host::ArchiveValue* plain() const { return std::get_if<host::ArchiveValue>(&value_); }
    // The record as the type it was stored with; null otherwise.
    template <typename T>
    std::shared_ptr<T> get() const {
        const auto* object = std::get_if<host::ObjectHandle>(&value_);
        return object != nullptr ? object->get<T>() : nullptr;
    }
    bool operator==(const OrviItemValue&) const = default;

private:
    std::variant<host::ArchiveValue, host::ObjectHandle> value_;
};

using OrviItemDetails = std::map<std::string, OrviItemValue, std::less<>>;

class OrviItem : public host::Archivable {
public:
    static constexpr const char* kArchiveClassName = "OrviItem";

    // A new identity; created and modified now.
    OrviItem();
    ~OrviItem() override = default;
    // A plain item of kind 9.
    static std::shared_ptr<OrviItem> initTempItem();

    virtual std::shared_ptr<OrviItem> copy() const { return std::make_shared<OrviItem>(*this); }

    // Same identity: both are items with equal `uuid` texts.
    virtual bool isEqual(const OrviItem& other) const;
    // 0 when isEqual and name, position, elevation, links and details are
    // equal, else -1: an equality test in ordering form, not an order.
    virtual int compare(const OrviItem& other) const;

    // The text screens show for the item: the base answers `itemName`; the
    // stored short description is archived and read by the kinds that
    // override this.
    virtual std::string shortDescription() const { return itemName; }
    const std::string& storedShortDescription() const { return mShortDescription; }
    void setShortDescription(std::string text) { mShortDescription = std::move(text); }

    const OrviItemDetails& getDetails() const { return details; }
    // The item's icon: the base answers `iconImage`.
    virtual host::ImageRef loadIconImageFromResources() const { return iconImage; }
    // Whether a live-tracking boater's item already holds the boater's
    // picture; the social subsystem's item answers it, a plain item has none.
    virtual bool hasProfileImage() const { return false; }

    // Archiving. The item's kind is not archived: a decoded item is of kind
    // 0 unless its class sets its kind again.
    std::string ArchiveClassName() const override { return kArchiveClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    static void RegisterArchiveClasses();
    // The archive bytes of the item; empty when it cannot be archived.
    std::vector<std::uint8_t> archive() const;
    // The item of archive bytes, of whichever registered class it was
    // archived as; null for bytes that are no archived item.
    static std::shared_ptr<OrviItem> fromArchive(const std::vector<std::uint8_t>& bytes);

    std::string uuid;
    std::int32_t itemType = kOrviItemPoint;
    std::string itemName;
    host::ImageRef iconImage;
    OrviMercatorPoint geoPoint;
    float elevation = 0.0f;
    bool moreDetail = false;
    // The items linked to this one: uuid -> their item type (a marker lists
    // its photos with 1 and its route with 4; a photo its marker with 3).
    std::map<std::string, std::int32_t> itemList;
    // Further attributes the kinds and the app fill (a station's
    // "TCStationDetails" record).
    OrviItemDetails details;
    host::Date creationDate;
    host::Date modDate;

    // Fields of kinds that still live on the base.
    bool hasDetails = false;
    // Chart features: the feature identifier, none for an item without one.
    std::optional<std::int32_t> featureId;
    // Markers: the marker and icon kinds (icon kind 7 is another user's
    // shared location).
    std::int32_t markerType = 0;
    std::int32_t iconType = 0;
    // Live-tracked boats: the user's picture, none until fetched.
    host::ImageRef profileImage;

protected:
    // Decoding: the fields of the record, each key's default where it is
    // missing or of another type.
    explicit OrviItem(host::ArchiveDecoder& decoder);

private:
    std::string mShortDescription;
};

// The base of the user's own items: routes, tracks, markers and the like.
class OrviItemApp : public OrviItem {
public:
    static constexpr const char* kArchiveClassName = "OrviItemApp";

    OrviItemApp() = default;
    explicit OrviItemApp(std::string name) { itemName = std::move(name); }

    std::shared_ptr<OrviItem> copy() const override { return std::make_shared<OrviItemApp>(*this); }
    std::string ArchiveClassName() const override { return kArchiveClassName; }

    // -1 for an item that is no user item, else the base comparison; then
    // the creation and then the modification dates, whose difference in
    // whole seconds (truncated) beyond 1 either way answers 1 or -1.
    int compare(const OrviItem& other) const override;
    // The name order of lists: "NAME, UUID" upper-cased, compared as texts
    // (-1, 0, 1).
    int compareItem(const OrviItemApp& other) const;

    // Hooks of the kinds that export as GPX: the base answers itself and
    // writes nothing.
    virtual const OrviItemApp* serializeWithFormat(std::int32_t /*format*/) const { return this; }
    virtual void writeTags(std::string& /*tags*/, std::int32_t /*format*/) const {}

    // The item's name, or the first of "name (1)", "name (2)" ... that no
    // item of the list bears.
    static std::string getNameForItemList(const std::vector<std::shared_ptr<OrviItem>>& list,
                                          const OrviItem& item);

protected:
    explicit OrviItemApp(host::ArchiveDecoder& decoder) : OrviItem(decoder) {}
    friend class OrviItem;
};

// One article, known by its number alone.
class OrviItemAppArticle : public OrviItemApp {
public:
    static constexpr const char* kArchiveClassName = "OrviItemAppArticle";

    explicit OrviItemAppArticle(std::int32_t articleID);

    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemAppArticle>(*this);
    }
    std::string ArchiveClassName() const override { return kArchiveClassName; }
    // The number is archived with the item's fields ("articleID").
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;

    // Equal articles have the same number, whatever their identities.
    bool isEqual(const OrviItem& other) const override;
    std::int32_t articleID() const { return mArticleID; }

private:
    friend class OrviItem;
    explicit OrviItemAppArticle(host::ArchiveDecoder& decoder);

    std::int32_t mArticleID = 0;
};
