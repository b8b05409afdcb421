#pragma once
// Information on one chart feature as searches and quick info hand it out:
// name, category text and id, the feature's address (URL text) and its
// position in map metres and in geographic coordinates. Lists of these are
// owned by whoever asked; each element is freed through its virtual
// destructor.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Orvane {

class OrvImage;
struct PltkLegendInfo;

// 0 the normal icon, 1 the detailed one.
enum FeatureInfoIconMode : int { kFeatureIconNormal = 0, kFeatureIconDetailed = 1 };

class OrvFeatureInfo {
public:
    // Tide and current stations among the category ids.
    static constexpr std::int32_t kTideStationCategory = 259;
    static constexpr std::int32_t kCurrentStationCategory = 260;
    // Layer groups: the order in which quick info lists what it found.
    static constexpr int kLayerGroupPoints = 0;
    static constexpr int kLayerGroupLines = 1;
    static constexpr int kLayerGroupAreas = 2;

    OrvFeatureInfo() = default;
    virtual ~OrvFeatureInfo() = default;

    void SetUrl(std::string url) { mUrl = std::move(url); }
    void SetName(std::string name) { mName = std::move(name); }
    void SetCategory(std::string category) { mCategory = std::move(category); }
    void SetCategoryID(std::int32_t id) { mCategoryId = id; }
    void SetMore(bool more) { mMore = more; }
    // The legend the feature's icon is drawn from (a copy is kept).
    void SetIconInfo(const PltkLegendInfo& legend);
    // Null when none was set.
    const PltkLegendInfo* GetIconInfo() const { return mLegend.get(); }
    // Whether the detailed icon mode draws the detailed bitmaps (off until
    // set).
    void SetIconFlag(bool on) { mIconFlag = on; }
    bool GetIconFlag() const { return mIconFlag; }
    // The feature's icon drawn from its legend into `image` in `format` at
    // `ratio` pixels a point, by a renderer of its own that follows the
    // global display mode, depth unit and presentation, so that no
    // renderer that draws charts is disturbed. Without a legend, or with one
    // of nothing, the image is cleared and the answer is false.
    bool GetIcon(OrvImage& image, Velmarsh::Daz::Image::PixelFormat format,
                 FeatureInfoIconMode mode, int ratio) const;
    // Port services and other categories above 257 are points; chart
    // features go by the geometry of the layer code in their URL (lines 1,
    // areas and layers not drawn 2, the rest and an empty URL points).
    int LayerGroup() const;

    const std::string& GetUrl() const { return mUrl; }
    const std::string& GetName() const { return mName; }
    const std::string& GetCategory() const { return mCategory; }
    std::int32_t GetCategoryID() const { return mCategoryId; }
    bool GetMore() const { return mMore; }
    double GetGeoPositionX() const { return mGeoPosition.x; }
    double GetGeoPositionY() const { return mGeoPosition.y; }

    // Map metres and geographic coordinates, set directly by the finders.
    OrvGeoPoint mPosition;
    OrvGeoPoint mGeoPosition;

private:
    std::string mUrl;
    std::string mName;
    std::string mCategory;
    std::int32_t mCategoryId = 0;
    bool mMore = true;
    bool mIconFlag = false;
    std::shared_ptr<const PltkLegendInfo> mLegend;
};

}  // namespace Orvane
