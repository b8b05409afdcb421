#pragma once
// The overlay layers that a chart drawer owns: port services (OrvDrawBP),
// user content (OrvDrawUGC) and community markers (OrvDrawHLC). Each turns
// its own source into punctual data for the drawer, answers quick info at a
// point and fills the feature information of an item it handed out.
//
// Threads: a layer belongs to its drawer and so to the thread of the
// drawer's context.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/draw/orv_draw_punctual.h"
#include "engine/foundation/geo/orv_geo_key.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/mapdb/image/color.h"
#include "engine/portrayal/pltk_types.h"

struct tag_BPTable;

namespace Orvane {

class IHLCMarker;
class OrvBPContext;
class OrvChartView;
class OrvContext;
class OrvFeatureFilter;
class OrvFeatureInfo;
class OrvPltk;
class OrvUGCRecord;
struct PL_BPCONTEXT;
struct PltkLegendInfo;
struct PointLayerData;
template <class T>
class OrvList;

using OrvFeatureInfoList = OrvList<OrvFeatureInfo*>;

// Rounds up to the next power of two in place: 0 stays 0, a power of two
// stays itself.
void toHighestPowerOfTwo(unsigned& value);

// ---------------------------------------------------------------- port services

class OrvDrawBP {
public:
    static constexpr int kTideStations = 259;
    static constexpr int kCurrentStations = 260;
    static constexpr int kPortsWithIcon = 258;
    static constexpr int kResorts = 262;
    // The catalogue entries the layer shows.
    static constexpr int kEntryCount = 5;
    // Visibility ranges of SetBpIconVisibility: 0 the catalogue's zoom limit.
    using VisibilityRange = int;

    OrvDrawBP(OrvContext& context, OrvChartView& view, OrvPltk& renderer, bool renderingSupport,
              bool tileSupport);
    virtual ~OrvDrawBP();
    OrvDrawBP(const OrvDrawBP&) = delete;
    OrvDrawBP& operator=(const OrvDrawBP&) = delete;

    // Forgets every item and group read for the last views.
    void ClearDataList();
    void Activate(bool on, int category);
    void ActivateAll(bool on);
    void ActivateDynamicIcon();
    void ActivateStaticIcon();
    // The entry index of the category (-1 when it has none).
    int SetCategoryAsDynamic(int category, bool dynamic);
    bool IsCategoryDynamic(int category) const;
    // The drawer's name of SetCategoryAsDynamic.
    void SetCategoryDynamic(int category, bool dynamic) { SetCategoryAsDynamic(category, dynamic); }
    bool SetBpIconVisibility(int category, VisibilityRange range);
    // The zoom limit of an entry: range 1 gives 3, 2 gives 5, 3 gives 8,
    // others the catalogue's limit.
    int GetBpIconVisibility(int entry) const;
    void SetDateTime(const Velmarsh::UTL::DateTime& moment) { mDateTime = moment; }
    // Option 1 selects easy-view mode 2, anything else 1; always true.
    bool SetEasyView(DetailOption option);
    bool IsLayerOn() const;

    // Reads the items of the view into the entries' maps and groups them;
    // true when any map holds an item.
    bool Retrieve(const OrvFeatureFilter& filter, bool exactArea);
    // Copies the first item of each group into out (capacity *count on
    // entry, the number written on return).
    bool RetrievePunctualData(SPunctualData* out, int* count, bool exactArea);
    // Recomputes the dynamic icons of count consecutive records.
    bool RefreshPunctualData(SPunctualData* data, int count);
    // Draws one record handed out by RetrievePunctualData.
    bool DrawItem(SPunctualData& record, const Velmarsh::Daz::Image::Color& halo);
    bool DrawItem(const SPunctualData& record, const Velmarsh::Daz::Image::Color& halo) {
        SPunctualData copy = record;
        return DrawItem(copy, halo);
    }
    // Retrieves and draws every group's first item itself.
    bool Draw(bool exactArea);
    bool QuickInfo(int x, int y, int radius, OrvFeatureInfoList& list, int maxCount,
                   const OrvFeatureFilter& filter, bool exactArea);
    bool GetPunctualDataInfo(const SPunctualData& record, OrvFeatureInfo& info);
    bool GetDynamicIconInfos(int category, PL_BPCONTEXT& context, int port, OrvPltk& renderer,
                             int& iconTable, int& icon, int& width, int& height, float& value,
                             UNI::String& text);
    void DoClusters();

    // The groups of an entry, for those who read the layer's result.
    const std::vector<std::vector<SPunctualData*>>& GetClusters(int entry) const {
        return mEntries[entry].clusters;
    }

private:
    struct Entry {
        bool active = true;
        int dynamicKind = 0;
        int dynamic = 0;
        std::map<OrvGeoKey, std::unique_ptr<SPunctualData>> items;
        std::vector<std::vector<SPunctualData*>> clusters;
    };

    bool RetrieveByCategory(int slot, const OrvBPContext* context, int entry, int fileType,
                            bool exactArea);
    tag_BPTable* TableOf(int slot, int chartId, int fileType);
    void FillBpContext(tag_BPTable* table);
    bool EntryIsDynamic(int category) const;
    int EntryOfCategory(int category) const;

    OrvContext& mContext;
    OrvChartView& mView;
    OrvPltk& mRenderer;
    bool mRenderingSupport;
    bool mTileSupport;
    int mVisibility[7] = {};
    Entry mEntries[kEntryCount];
    Velmarsh::UTL::DateTime mDateTime;
    std::unique_ptr<PL_BPCONTEXT> mBpContext;
    PL_TOGGLE mEasyView = kToggleOff;
    bool mRetrieved = false;
    // Tables the layer loaded itself, by chart id and file type.
    std::map<std::pair<int, int>, std::unique_ptr<tag_BPTable>> mTables;
};

// ---------------------------------------------------------------- user content

class OrvDrawUGC {
public:
    // 1 all records; 2 and 3 split them by whether the community catalogue
    // allows their category on billboards; 0 none.
    enum BillboardMode : int {
        kBillboardNone = 0,
        kBillboardAll = 1,
        kBillboard2 = 2,
        kBillboard3 = 3
    };
    // 0 soundings only, 1 everything but soundings, 2 everything.
    enum TypeOfPoints : int { kSoundingsOnly = 0, kNoSoundings = 1, kAllPoints = 2 };

    OrvDrawUGC(OrvChartView& view, OrvPltk& renderer, bool renderingSupport, bool tileSupport);
    virtual ~OrvDrawUGC() = default;

    void Activate(bool on) { mActive = on; }
    bool IsActive() const { return mActive; }

    // Appends at `write` (room `count` on entry, number written on return);
    // `start` is the array's first record, where the chart objects that
    // changed records link to lie.
    bool RetrievePunctualData(SPunctualData* start, SPunctualData* write, int& count,
                              BillboardMode billboard, int statusMask, TypeOfPoints points);
    bool QuickInfo(int x, int y, int radius, OrvFeatureInfoList& list, int maximum,
                   const OrvFeatureFilter& filter, BillboardMode billboard, int statusMask);
    bool GetPunctualDataInfo(OrvList<const SPunctualData*>& data, OrvFeatureInfoList& list);
    bool Draw(bool billboard, int statusMask);

    static bool GetIconInfo(OrvPltk& renderer, const OrvUGCRecord& record, int level,
                            PltkLegendInfo* legend);
    static void ProcessUGCPinForUI(int objectCode, int status, int partner, PltkLegendInfo& legend);
    static void ProcessUgc(OrvPltk& renderer, const OrvUGCRecord& record, int level,
                           std::vector<PointLayerData>& out, PresentationType presentation);
    static bool ProcessUgcSpotSounding(const OrvUGCRecord& record, float& depth, uint8_t& unit,
                                       int level);
    static bool ProcessUgcRockSounding(const OrvUGCRecord& record, float& depth, uint8_t& unit,
                                       int level);
    static float ConvertUgcSounding(float depth, uint8_t unit, DepthUnit user, float offset);
    static bool ProcessUGCPin(int status, int objectCode, PL_TOGGLE toggle, PointLayerData& out,
                              int level);
    static bool ProcessPartnerPin(int partner, PL_TOGGLE toggle, PointLayerData& out, int level);

private:
    struct Walk;
    static bool RetrievePunctualData_Proc(const OrvUGCRecord& record, int handle, void* user);
    static bool QuickInfo_Proc(const OrvUGCRecord& record, int handle, void* user);
    static bool GetPunctualDataInfo_Proc(const OrvUGCRecord& record, int handle, void* user);
    static bool Draw_Proc(const OrvUGCRecord& record, int handle, void* user);
    bool DrawUgc(const OrvUGCRecord& record, int x, int y, int level);
    void DrawPointData(int x, int y, const PointLayerData& data);
    float DisplayedDepth(float depth, uint8_t unit) const;

    OrvChartView& mView;
    OrvPltk& mRenderer;
    bool mRenderingSupport;
    bool mTileSupport;
    bool mActive = true;
};

// ---------------------------------------------------------------- community markers

class OrvDrawHLC {
public:
    static constexpr int kIconSet = 77;
    static constexpr int kGroupIcon = 13;
    static constexpr int kCategory = kPunctualCommunityCluster;

    OrvDrawHLC(OrvChartView& view, OrvPltk& renderer, bool tileSupport);
    virtual ~OrvDrawHLC() = default;

    // Groups of markers in the view into out (capacity on entry, groups
    // written on return); false while the range is 2 or more.
    bool RetrievePunctualData(SPunctualData* out, int& count);
    void QuickInfo(int x, int y, int radius, unsigned maximum, OrvFeatureInfoList& list);
    bool GetPunctualDataInfo(const SPunctualData& data, OrvFeatureInfoList& list);
    void DoClusters(std::vector<IHLCMarker*>& markers,
                    std::vector<std::vector<IHLCMarker*>>& clusters);

private:
    bool Query(double lon0, double lat0, double lon1, double lat1, int maximum,
               std::vector<IHLCMarker*>& out) const;

    OrvChartView& mView;
    OrvPltk& mRenderer;
    bool mTileSupport;
};

}  // namespace Orvane
