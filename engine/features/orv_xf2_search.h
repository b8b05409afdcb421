#pragma once
// The chart-object part of the chart search: points of interest of the
// ".psg" files (marinas, fuel, shops, repairs ...) and objects of the chart
// tiles (wrecks, obstructions) by name and category inside a square around a
// point, the segments of one trail or lift merged into one result, with the
// community's deletions and changes of chart objects applied and the objects
// it created added.
//
// Runs on its owner's thread; only the owner's abort flag is written from
// elsewhere, read between features, files and community records. The
// operations are virtual so that a search can run over scripted searchers.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/features/orv_search.h"
#include "engine/foundation/geo/orv_geo_key.h"

namespace Orvane {

class OrvLucidor;
class OrvPltk;
class OrvUGCRecord;

// Whether results of the object class and category value must lie on the
// pier: fuel stations (class 214, value 21) only.
bool ShouldFindOnlyOnDockResults(int objectClass, int ignored, int value);

class OrvXF2Search {
public:
    // Bits of the option filter.
    static constexpr std::int32_t kGroupPointsOfInterest = 1;
    static constexpr std::int32_t kChartTileObjects = 2;
    static constexpr std::int32_t kAllGroups = 4;

    struct XF2CategoryConfig {
        std::set<int> objectClasses;
        int nameAttribute = 0;
        int categoryAttribute = 0;
        std::set<int> values;  // empty: every value
    };
    struct XF2CategoryLabel {
        int labelIndex;
        int objectClass;
        int value;
        int iconTable;  // 255 with iconIndex 255: no fixed icon
        int iconIndex;
    };

    OrvXF2Search(OrvSearch& owner, std::int32_t optionFilter);
    virtual ~OrvXF2Search();
    OrvXF2Search(const OrvXF2Search&) = delete;
    OrvXF2Search& operator=(const OrvXF2Search&) = delete;

    // Appends the object categories of the filter's groups (4 points of
    // interest, 8 chart-tile objects), each list in name order.
    virtual void GetCategoryList(OrvList<UNI::String>& names, std::int32_t groupFilter);
    // Appends their icons in the same order.
    virtual void GetCategoryIcons(OrvList<OrvSearch::OrvCategoryInfo>& icons, bool alternativeIcons,
                                  std::int32_t groupFilter);
    // The interface text of a label index in the current language.
    static UNI::String GetCategoryName(int labelIndex);
    // Appends the objects found as new records.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list);
    // Keeps the objects found for GetResults; count receives how many.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count);
    // Appends the kept objects as new records and forgets them.
    virtual int GetResults(OrvFeatureInfoList& list, std::uint32_t held);
    int FillOrvFeatureList(OrvFeatureInfoList& list, std::uint32_t held);

    // The square around a centre, y kept on the world, x moved across the
    // 180° meridian when its left side lies off the world.
    static void GetSearchExtents(const OrvGeoPoint& centre, std::int32_t radius,
                                 ViewCorners_tag* corners);
    void InitPsgCategoryList();
    void InitQz2CategoryList();
    bool GetCategorySettings(const UNI::String& name,
                             const std::map<UNI::String, XF2CategoryConfig>& categories,
                             XF2CategoryConfig& out) const;
    UNI::String RetrieveCategory(int attribute, int value, int objectClass) const;

    const std::map<UNI::String, XF2CategoryConfig>& PsgCategories() const { return mPsg; }
    const std::map<UNI::String, XF2CategoryConfig>& ChartCategories() const { return mQz2; }

protected:
    OrvSearch& mOwner;
    std::int32_t mOptionFilter;

private:
    struct UgcAdded_ProcData;
    static bool UgcAdded_Proc(const OrvUGCRecord& record, int handle, void* data);
    int SearchByType(int fileType, const UNI::String& text, const UNI::String& category,
                     const ViewCorners_tag* square);
    int RetrieveFeatures(const UNI::String& fileName, const ViewCorners_tag* square,
                         const MapDirectory2_tag* directory, const UNI::String& text,
                         XF2CategoryConfig& category);
    void ClearResults();

    std::map<UNI::String, XF2CategoryConfig> mPsg;
    std::map<UNI::String, XF2CategoryConfig> mQz2;
    OrvList<std::int64_t> mHandles;
    std::vector<XF2CategoryLabel> mLabels;
    std::map<OrvGeoKey, OrvFeatureInfo*> mResults;
    UNI::String mText;
    std::unique_ptr<OrvLucidor> mLucidor;
    // Draws the results' icons; follows the global display mode.
    std::unique_ptr<OrvPltk> mToolkit;
};

}  // namespace Orvane
