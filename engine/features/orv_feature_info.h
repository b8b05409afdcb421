#pragma once
// Information on one chart feature as searches and quick info hand it out:
// name, category text and id, the feature's address (URL text), its icon
// position and own position in map metres, its icon legend and per-zoom icon
// offsets, distance from the query, community state and fuel price list.
// Lists of these are owned by whoever asked; each element is freed through
// its virtual destructor. A record has no lock: the chart items that share
// records guard them with the shared item lock.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/mapdb/image/pixel_format.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvImage;
class OrvPriceList;
struct PltkLegendInfo;

// 0 the normal icon, 1 the detailed one.
enum FeatureInfoIconMode : int { kFeatureIconNormal = 0, kFeatureIconDetailed = 1 };

class OrvFeatureInfo {
public:
    // Category ids: 0 to 255 chart object codes, from 256 up the engine's
    // own kinds.
    static constexpr std::int32_t NONE_ID = 0;
    static constexpr std::int32_t CARTOBJ_ID = 1;
    static constexpr std::int32_t DEPTH_AREA = 41;
    static constexpr std::int32_t DEPTH_CONTOUR = 42;
    static constexpr std::int32_t SPOT_SOUNDING = 136;
    static constexpr std::int32_t PSGIIO_ID = 214;
    static constexpr std::int32_t PP_ID = 215;
    static constexpr std::int32_t ONS_TRAIL_ID = 256;
    static constexpr std::int32_t ONS_LIFT_ID = 257;
    static constexpr std::int32_t PORT_ID = 258;
    static constexpr std::int32_t TIDE_ID = 259;
    static constexpr std::int32_t CURRENT_ID = 260;
    static constexpr std::int32_t HUT_ID = 261;
    static constexpr std::int32_t RESORT_ID = 262;
    static constexpr std::int32_t PARK_ID = 263;
    static constexpr std::int32_t LAKE_ID = 264;
    static constexpr std::int32_t PORT_SERVICE_ID = 265;
    static constexpr std::int32_t PORT_PILOT_ID = 266;
    static constexpr std::int32_t MARINA_ID = 267;
    static constexpr std::int32_t HLC_MARKER_ID = 356;
    static constexpr std::int32_t kTideStationCategory = TIDE_ID;
    static constexpr std::int32_t kCurrentStationCategory = CURRENT_ID;

    // Layer groups: the order in which quick info lists what it found.
    static constexpr int LAYER_GROUP_POINTS = 0;
    static constexpr int LAYER_GROUP_LINES = 1;
    static constexpr int LAYER_GROUP_AREAS = 2;
    static constexpr int kLayerGroupPoints = LAYER_GROUP_POINTS;
    static constexpr int kLayerGroupLines = LAYER_GROUP_LINES;
    static constexpr int kLayerGroupAreas = LAYER_GROUP_AREAS;

    struct PixelOffset {
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        bool operator==(const PixelOffset&) const = default;
    };

    OrvFeatureInfo();
    virtual ~OrvFeatureInfo();
    // Copies everything but the two diamond-icon offsets: a copy starts with
    // both at zero, an assignment keeps the target's own.
    OrvFeatureInfo(const OrvFeatureInfo& other);
    OrvFeatureInfo& operator=(const OrvFeatureInfo& other);

    void SetUrl(std::string url) { mUrl = std::move(url); }
    void SetName(std::string name) { mName = std::move(name); }
    void SetCategory(std::string category) { mCategory = std::move(category); }
    void SetCategoryID(std::int32_t id) { mCategoryId = id; }
    void SetMore(bool more) { mMore = more; }
    void SetDistance(float distance) { mDistance = distance; }
    void SetUgcStatus(UgcStatus status) { mUgcStatus = status; }
    void SetPartnerCode(PartnerCode code) { mPartnerCode = code; }
    void SetPriceList(std::string text) { mPriceList = std::move(text); }
    // Replaces the legend the feature's icon is drawn from (a copy is kept).
    void SetIconInfo(const PltkLegendInfo& legend);
    // Null when none was set (a legend of nothing).
    const PltkLegendInfo* GetIconInfo() const { return mLegend.get(); }
    // Whether the detailed icon mode draws the detailed bitmaps (off until
    // set).
    void SetIconFlag(bool on) { mIconFlag = on; }
    bool GetIconFlag() const { return mIconFlag; }

    const std::string& GetUrl() const { return mUrl; }
    // The name, or the category text when the name is empty.
    std::string GetName() const { return mName.empty() ? mCategory : mName; }
    const std::string& GetCategory() const { return mCategory; }
    std::int32_t GetCategoryID() const { return mCategoryId; }
    bool GetMore() const { return mMore; }
    float GetDistance() const { return mDistance; }
    UgcStatus GetUgcStatus() const { return mUgcStatus; }
    PartnerCode GetPartnerCode() const { return mPartnerCode; }
    const std::string& GetPriceListText() const { return mPriceList; }
    double GetGeoPositionX() const { return mGeoPosition.x; }
    double GetGeoPositionY() const { return mGeoPosition.y; }
    double GetGeoIconPosX() const { return mPosition.x; }
    double GetGeoIconPosY() const { return mPosition.y; }
    // The code id of the URL's master address; -1 without a URL.
    std::int32_t GetCodeID() const;
    // The chart library's S-57 acronym of an object code (0 to 255); empty
    // for the engine's own kinds.
    UNI::String GetS57CategoryString() const;
    // Port services and other categories above 257 are points; chart
    // features go by the geometry of the layer code in their URL (lines 1,
    // areas 2, the rest and an empty URL points).
    int LayerGroup() const;
    // Lines and areas are not picked on their own.
    bool IsSelectable() const;
    // False for lakes and for chart object codes that never show details;
    // otherwise the more flag.
    bool HasMoreDetails() const;
    // False without a stored price list, else whether it decodes into `list`.
    bool GetPriceList(OrvPriceList& list) const;

    // The name (or category text); for depth areas, contours and soundings
    // the part in brackets ("Depth contour (10 m)" gives "10 m"). True when
    // the text is not empty.
    bool GetShortDescription(UNI::String& text) const;
    // The feature's icon drawn from its legend into `image` in `format` at
    // `ratio` pixels a point, by a renderer of its own that follows the
    // global display mode, depth unit and presentation, so that no
    // renderer that draws charts is disturbed. Without a legend, or with one
    // of nothing, the image is cleared and the answer is false.
    bool GetIcon(OrvImage& image, Velmarsh::Daz::Image::PixelFormat format,
                 FeatureInfoIconMode mode, int ratio) const;
    // A text naming the drawn icon (the cached icon's file name without
    // extension): "1#77#12", "2#xffff0000#2#0", with "@2x" from scale 2.
    // False, output untouched, for a legend of nothing; false and cleared
    // for a legend of an unknown kind.
    bool GetIconName(UNI::String& name, int scale) const;
    // Writes the icon as "<icon name>.png" into `folder` (kept when present)
    // and answers the file name in `name`. The icon name carries label text
    // from chart and community data: every byte outside [A-Za-z0-9#.+@_-] is
    // percent-escaped, so no name leaves the folder or hides in it ("."
    // and ".." cannot arise: every name has a leading digit and ".png").
    // The file is written beside itself and renamed into place.
    bool CreateIconFile(const UNI::String& folder, UNI::String& name, int scale) const;
    // The icon's pixel offset at the zoom level of `scale` (metres a pixel)
    // plus the diamond-icon offset (of easy view with the flag): the least
    // zoom's entry below the map's range; false above it or without entries.
    bool GetPixelOffsetForZoomLvl(float scale, int& dx, int& dy, bool easyView) const;

    void SetZoomOffsets(std::map<std::int32_t, PixelOffset> offsets) {
        mZoomOffsets = std::move(offsets);
    }
    const std::map<std::int32_t, PixelOffset>& GetZoomOffsets() const { return mZoomOffsets; }
    void SetDiamondOffsets(PixelOffset normal, PixelOffset easyView) {
        mDiamondOffset = normal;
        mDiamondOffsetEasyView = easyView;
    }
    PixelOffset GetDiamondOffset(bool easyView) const {
        return easyView ? mDiamondOffsetEasyView : mDiamondOffset;
    }

    // Distance first, then the name field ignoring case (not the category
    // fallback of GetName).
    bool operator<(const OrvFeatureInfo& other) const;
    static bool CompareFirstByDistance(const OrvFeatureInfo* a, const OrvFeatureInfo* b);

    // The icon position and the feature's own position in map metres, set
    // directly by the finders (a community marker's record keeps degrees in
    // the second).
    OrvGeoPoint mPosition;
    OrvGeoPoint mGeoPosition;

private:
    std::string mUrl;
    std::string mCategory;
    std::int32_t mCategoryId = 0;
    std::string mName;
    bool mMore = true;
    float mDistance = 0.0f;
    UgcStatus mUgcStatus = kUgcInvalid;
    PartnerCode mPartnerCode = 0;
    // Immutable once set, so copies share it as if deeply copied.
    std::shared_ptr<const PltkLegendInfo> mLegend;
    std::string mPriceList;
    bool mIconFlag = false;
    std::map<std::int32_t, PixelOffset> mZoomOffsets;
    PixelOffset mDiamondOffset;
    PixelOffset mDiamondOffsetEasyView;
};

}  // namespace Orvane
