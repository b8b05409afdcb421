#pragma once
// The chart drawer of one drawing context: takes the user's chart options
// (most of them held by its feature renderer OrvPltk, a few by itself, two by
// the drawing context and some process-wide), selects for each view the maps
// of the five chart file types that cover it, draws them into the renderer's
// image in a fixed order of passes, with the fishing logic above the passes
// (inside the community-depth coverage a drawing without fishing shading is
// merged into one with it), and hands the image or the mask back.
//
// Threads: a drawer and everything it owns belong to the one thread that owns
// its drawing context. StopDrawing is the only call another thread may make
// while a drawing runs; it sets the renderer's stop request, which is atomic.
//
// The port-services, user-content and community-marker layers (OrvDrawBP,
// OrvDrawUGC, OrvDrawHLC) live in orv_draw_layers.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/depth_shading_range.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw_punctual.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/pixel_format.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/pltk_profiler.h"
#include "engine/portrayal/pltk_types.h"

struct MapContext2_tag;
struct MapSelect_tag;
struct featurecontext2_tag;
struct featureinfo2_tag;

namespace Velmarsh::Daz::Image {
class Image;
}
namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

class OrvChartDetailMgr;
class OrvChartView;
class OrvContext;
class OrvDrawBP;
class OrvDrawHLC;
class OrvDrawUGC;
class OrvFeatureFilter;
class OrvFeatureInfo;
class OrvGeoPoint;
class OrvGeoRect;
class OrvImage;
class OrvPltk;
class Orv2DEngine;
struct PointLayerData;
struct SFontInfo;
struct SFontParams;
struct SGlyphInfo;
struct SKernInfo;
template <class T>
class OrvList;

class OrvDraw {
public:
    using Color = Velmarsh::Daz::Image::Color;

    // The colour set of the global display mode: the 59 chart palette
    // entries, the 16 symbol colours and the 12 object colours
    // (PltkObjectType), each by number.
    struct Palette {
        std::map<uint32_t, Color> chart;
        std::map<uint32_t, Color> symbols;
        std::map<uint32_t, Color> objects;
    };
    // 0xAARRGGBB, in band-colour-index order.
    using FishingRangesColors = std::vector<uint32_t>;

    // Billboards: 0 none, 2 the point features as punctual data.
    enum BillboardMode : int { kBillboardNone = 0, kBillboardPunctual = 2 };
    // Bit set of passes: 1 areas, 2 lines, 4 outdoor lines then point
    // layers, 8 a second punctual-data retrieval for dynamic tide and current
    // icons, 0x10 point layers; 28 the full set of the quick retrieval.
    using TypeOfDrawing = int;
    static constexpr TypeOfDrawing kDrawAreas = 1;
    static constexpr TypeOfDrawing kDrawLines = 2;
    static constexpr TypeOfDrawing kDrawOutdoorAndPoints = 4;
    static constexpr TypeOfDrawing kDrawDynamicIcons = 8;
    static constexpr TypeOfDrawing kDrawPoints = 0x10;
    static constexpr TypeOfDrawing kDrawQuickRetrieval = 28;
    // 0 more detailed charts, 1 as the scale says, 2 less detailed.
    enum TypeOfZoom : int { kZoomDetailed = 0, kZoomNormal = 1, kZoomCoarse = 2 };
    // What an over-zoomed map gets (see DrawMaps): 0 drawn, 1 drawn and
    // outlined, 2 skipped, 3 skipped above map level 5 and filled, 4 skipped
    // below zoom level 8 with the no-coverage text.
    using OverZoomDrawingMode = int;
    // Bits: 0x01 no boundaries, 0x02 only maps of level 5-8, 0x04 only maps of
    // level 4 or less, 0x10 set at construction, 0x20 directories too, 0x40 no
    // dimming outside the coverage and no tile-coverage shading.
    using MapBoundaryMode = int;
    // The aerial-photo drawing's answer: 2 part of the rectangle, 3 nothing,
    // other values all of it.
    enum Coverage : int { kCoverageAll = 1, kCoveragePart = 2, kCoverageNone = 3 };
    using RefreshType = int;
    // An image rectangle left without photo.
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    static constexpr int kSelectionCapacity = 100;  // records per file type
    static constexpr int kFileTypeCount = 5;
    static constexpr uint32_t kMaskColor = 0xFFFFFFEFu;

    // The full constructor; the drawing size (the view size, or with
    // diagonalCanvas its diagonal rounded up to multiples of 128) is written
    // into the context.
    OrvDraw(OrvContext& context, BillboardMode billboard, bool tileSupport, bool renderingSupport,
            Velmarsh::Daz::Image::PixelFormat format, int pixelRatio, bool diagonalCanvas);
    // Billboard mode 2 when billboard is true, 0 otherwise.
    OrvDraw(OrvContext& context, bool billboard, bool tileSupport, bool renderingSupport,
            Velmarsh::Daz::Image::PixelFormat format, int pixelRatio, bool diagonalCanvas);
    virtual ~OrvDraw();
    OrvDraw(const OrvDraw&) = delete;
    OrvDraw& operator=(const OrvDraw&) = delete;

    // Sets the renderer's stop request; callable from any thread while a
    // drawing runs, which then ends with false and invalidates no map.
    virtual void StopDrawing();
    virtual bool SetTopDownPhoto(TopDownPhotoMode mode);
    virtual bool SetRotationAngle(int degrees);

    // ---- colour tables of the global display mode (process-wide)
    // found is false when the display mode has no colour set.
    static std::pair<bool, Palette> GetPalette();
    static std::pair<bool, FishingRangesColors> GetFishingRangesColors();

    // ---- options. Setters answer "changed" unless said otherwise;
    // "forwarded" ones answer what the renderer's setter of the same name does.
    static const char* GetVersion();
    bool SetContourMode(DetailOption option);
    // Stores the presentation in the global settings, then forwarded.
    bool SetPresentation(PresentationType presentation);
    bool SetColouredSeabedArea(DetailOption option);
    bool SetSpotSoundingsLimit(float limit);
    bool SetHideRocksLimit(float limit);
    bool SetMapBoundaryMode(MapBoundaryMode mode);
    MapBoundaryMode GetMapBoundaryMode() const { return mMapBoundaryMode; }
    bool SetOverZoomDrawingMode(OverZoomDrawingMode mode, Color color);
    bool SetPixelRatio(int ratio);
    int GetPixelRatio() const;
    // Forwarded; when it changed, the chart view's zoom steps become 1 for
    // option 1 and -1 otherwise.
    bool SetEasyViewMode(DetailOption option);
    int GetRotationAngle() const;
    bool SetDrawDepthAreas(DepthAreaDrawingMode mode);
    // In the depth unit of the global settings.
    bool SetSafetyDepth(float depth);
    bool SetContoursDepth(float first, float second);
    void GetSafetyDepths(DepthUnit unit, const unsigned** table, unsigned& count) const;
    void GetContoursDepths(DepthUnit unit, const unsigned** table, unsigned& count) const;
    bool SetPoolWaterLevel(float level);
    bool SetShallowDepthLimit(float limit);
    bool SetDepthStrip(float from, float to);
    // Bands in the caller's order; they reach the renderer last first, each
    // with the fishing-range colour of its index (bands without one are
    // left out), lightened for the fill.
    bool SetMultiDepthShadingRanges(const std::vector<DepthShadingRange>& ranges);
    bool DepthRangeBehaviour(DetailOption option);
    bool MultiDepthShadingBehaviour(DetailOption option);
    bool InvertDepthShading(DetailOption option);
    // The two flags of the drawing context, shared with everything that
    // draws through it.
    bool SetFishingDataFlag(bool on);
    bool GetFishingDataFlag() const;
    bool SetS57DataFlag(bool on);
    bool GetS57DataFlag() const;
    static void EnableLegacyAnnotationMode(bool on);
    bool SetFathomweavesMode(DetailOption mode);
    DetailOption GetFathomweavesMode() const { return mFathomweaveMode; }
    void ActivateFathomweave(bool active) { mFathomweaveActive = active; }
    // Mode not 0, active, and the view's zoom level below 6.
    bool FathomweaveIsVisible() const;
    void EnableProfiling(bool on);
    // The drawing profiler's JSON report of the current view; false when
    // profiling is off (out untouched) or the report is empty.
    bool GetProfilingInfo(UNI::String& out);
    UNI::String GetProfilingInfo_JSON(const PltkProfiler::ProfilerView& view) const;
    // 0..1, stored as value * 255 truncated; false (nothing stored) outside.
    bool BackgroundOpacity(float opacity);
    float GetBackgroundOpacity() const;
    // Shifts the chart view's zoom steps by (new - old).
    bool SetZoomMode(TypeOfZoom zoom);
    TypeOfZoom GetZoomMode() const { return mZoomType; }
    // The reduced detail set of a quick first drawing; the user's list is
    // remembered meanwhile and applied again when it goes off.
    bool ActivateFastChart(bool on);
    bool IsFastChart() const { return mFastChart; }
    // The view size in pixels times 3500 / (512 * 512), at least 1 (3500 for
    // an empty view).
    int GetMaxNoOfPunctualDataToFetch() const;
    float GetViewRange() const;
    double GetOrvaneRange() const;
    static bool PunctualDataIsSlackCurrent(const SPunctualData& data);
    // The renderer's background colour.
    Color GetBackGroundColor() const;

    // The region subset (OrvRegionsDataSet::OrvRegionsSubset) whose regions
    // a drawing with region masking leaves as drawn, dimming the rest of the
    // view; false, keeping the old one, for a value that is no subset.
    // kNoRegionFilter until a subset is chosen: nothing is dimmed then.
    static constexpr int kNoRegionFilter = -1;
    bool SetRegionFilterSubSet(int subset);
    int GetRegionFilterSubSet() const { return mRegionSubset; }

    // ---- chart details (the manager's lists and texts)
    void GetChartDetailsStandard(std::vector<OrvChartDetail>& out);
    void GetChartDetailsAdvanced(std::vector<OrvChartDetail>& out) const;
    static void BuildChartDetailsAdvanced(std::vector<OrvChartDetail>& out);
    std::vector<OrvChartDetail> GetChartDetails() const { return mChartDetails; }
    // Remembers the list; applies it, or the fast-chart list while fast
    // chart is on. The manager's result.
    bool SetChartDetails(std::vector<OrvChartDetail>& list);
    std::vector<OrvChartDetail> SetChartDetailsAll(bool standard);
    // Empty for an index outside the list.
    UNI::String GetChartDetailsString(const std::vector<OrvChartDetail>& list,
                                      unsigned index) const;
    // Renderer display mode 2 at night, else 3 with the S-57 flag, else 1.
    void SetCurrentDisplayMode() const;
    bool SetBpIconVisibility(int category, int range);
    BillboardMode GetBillboardMode() const { return mBillboardMode; }
    void SetMaxQuickInfoResults(unsigned count) { mMaxQuickInfoResults = count; }
    unsigned GetMaxQuickInfoResults() const { return mMaxQuickInfoResults; }

    // ---- fonts for callers who lay out punctual-data texts themselves
    // (lengths in output pixels; glyphs and kerning one entry a byte of the
    // UTF-8 text, the entries after its last character zero)
    // The four font indices of annotations (16) or soundings (140): small
    // and big, standard and easy view; empty for other categories.
    void GetFontIDs(int category, std::vector<int>& ids) const;
    UNI::String GetDefaultFontName() const;
    void GetFontNames(std::vector<UNI::String>& names) const;
    // -1 when the text renderer holds no face of that name and style.
    int AddNamedFont(const UNI::String& name, const SFontParams& params);
    int AddFont(const SFontParams& params);
    bool RemoveFont(int font);
    bool GetFontInfo(int font, SFontInfo& info) const;
    bool GetFontInfo(int font, int& maxWidth, int& height, int& firstChar, int& lastChar) const;
    bool GetFontInfo(int font, int& maxWidth, int& height, int& descent) const;
    bool GetGlyphInfos(int font, const char* text, std::vector<SGlyphInfo>& out) const;
    bool GetKernInfos(int font, const char* text, std::vector<SKernInfo>& out) const;

    // ---- palettes of the renderer (types 0, 1 and 3; others refused)
    bool GetPltkPaletteStd(PltkPaletteType type, std::vector<PltkPaletteItem>& out) const;
    bool SetPltkPalette(PltkPaletteType type, const std::vector<PltkPaletteItem>& items);

    // ---- map selection
    // -1 when the view refuses the corners or no base chart can be listed;
    // otherwise the largest positive level offset of the selected base-chart
    // maps, or 0.
    int SelectMaps(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight, bool adjustRange);
    bool SelectMaps(int x0, int y0, int x1, int y1, bool adjustRange);
    void SelectPublishedUgdTiles(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight);
    // The five selections on the current view; false when the base charts
    // cannot be listed or a read error came up.
    bool SelectMapsPrivate();
    void FilterMapsForNoUgdCoverage();
    // The selection of one file type (0..4); null and 0 outside.
    const MapSelect_tag* GetSelection(int fileType, int& count) const;

    // ---- drawing
    // clear: start from the background colour, reset the profiler and retry a
    // failed drawing once on a new selection. region: dim the chart outside
    // the regions of the chosen region subset (MaskOutsideRegions).
    bool DrawMaps(TypeOfDrawing drawing, bool maskEnabled, bool clear, bool region = false);
    bool DrawMapsWithFishingLogic(TypeOfDrawing drawing, bool maskEnabled, bool clear,
                                  bool drawCoverage);
    bool DrawMapsStandard(TypeOfDrawing drawing, bool maskEnabled, bool clear, bool drawCoverage);
    bool DrawMapsPrivate(TypeOfDrawing drawing, bool maskEnabled, bool clear);
    bool DrawMapsSetup(TypeOfDrawing drawing, bool clear);
    bool SkipDrawForOverzoom(int levelOffset, int mapLevel) const;
    // The chart key of the selected map, or -1.
    int PrepareMapAndView(int fileType, int index, OrvPltk* renderer);
    // The renderer's image, cropped from its centre to the view size at pixel
    // ratio 1; status receives the renderer's vertex count.
    OrvImage* GetImage(int* status);
    Velmarsh::Daz::Image::Image* GetMask(bool crop);
    // Punctual data of the view for the caller to draw as billboards
    // (*count: the capacity on entry, the records written on return); false
    // in billboard mode 0, without a view, or when a map cannot be read.
    bool RetrievePunctualData(SPunctualData* out, int* count, RefreshType refresh);
    // The tide and current icons of records already collected, recomputed
    // for the port-services layer's date and time; the other records are
    // left as they are. False for no records.
    bool RefreshPunctualData(SPunctualData* data, int count);
    // The collection over freshly selected maps; with the fishing data shown
    // over community-depth coverage, the records inside the coverage come
    // from a collection without fishing data and those outside from one
    // without the community depth, together never more than the capacity.
    bool RetrievePunctualDataWithFishingLogic(SPunctualData* out, int* count, RefreshType refresh,
                                              TypeOfDrawing drawing, bool forDrawing,
                                              bool enlargeForTiles);
    // Item builders of the collection: a symbol part of a feature (a fresh
    // navaid record of category 88 unless appending), the diamond icon of an
    // annotation (kind 0), and its first and second texts (false for none).
    static void AddPunctualNavaid(const featurecontext2_tag& feature, const PointLayerData& data,
                                  bool append, SPunctualData* record);
    static void AddDiamondInfoIconItem(const featurecontext2_tag& feature,
                                       const PointLayerData& data, SPunctualItem& item);
    static bool AddAnnoteMainText(const featurecontext2_tag& feature, const PointLayerData& data,
                                  SPunctualData* record);
    static bool AddAnnoteSubText(const featurecontext2_tag& feature, const PointLayerData& data,
                                 SPunctualData* record);
    // Draws the records on the renderer's image in array order until a stop
    // is requested: port-service records by their layer, annotation texts
    // and their diamond icons, soundings with their label, and the symbols
    // of the others (only the strongest of a light group).
    bool DrawPunctualData(SPunctualData* data, int count, Color& halo);
    // Splits the multi-line texts of an annotation record into one part a
    // line, appended to out with the record's identity; false for another
    // category or nothing to split.
    bool SplitMultilineAnnotation(const SPunctualData& in, SPunctualData& out) const;

    // ---- billboards: one item drawn into the caller's image, sized to it
    // (sizes in output pixels); false for no size or a failed drawing.
    bool DrawAnnotation(const char* text, unsigned font, const Color& colour, const Color& halo,
                        OrvImage* image, bool clear);
    bool DrawNavaid(int set, int index, const Color& colour, OrvImage* image);
    bool DrawSpotSounding(float depth, bool showWhole, const Color& colour, const Color& halo,
                          OrvImage* image);
    // Numeric labels of dynamic icons are drawn close up only (zoom level
    // below 2).
    bool ShouldDrawNumericLabel() const;
    // The label on the background, two pixels wider than the text with a
    // red last column; an image that is reused is filled first.
    bool DrawNumericLabel(const Color& background, const UNI::String& text, bool showWhole,
                          int category, OrvImage* image, const Color& colour);
    // In output pixels (the renderer's sizes times the pixel ratio).
    bool GetNumericLabelSize(const char* text, int& width, int& height, bool showWhole,
                             bool forceDecimal, int category) const;
    bool GetNumericLabelOffset(const SPunctualData& data, int& dx, int& dy,
                               bool forceDecimal) const;
    // The same in the renderer's points.
    bool GetPltkNumericLabelOffset(const SPunctualData& data, int& dx, int& dy,
                                   bool forceDecimal) const;
    // Index in GetNumericLabelColors of a sounding's label colour; 0 for
    // other records.
    int GetNumericLabelColorIndex(const SPunctualData& data) const;
    static std::vector<Color> GetNumericLabelColors();
    static int DrawTopDown(const OrvGeoRect& rect, OrvImage& image, std::vector<Rect>& unfilled,
                           OrvContext& context, TypeOfZoom zoom);
    // With the drawer's context and zoom type; the unfilled parts are dropped.
    int DrawTopDown(const OrvGeoRect& rect, OrvImage& image);
    // The photos into `photo`, and into `result` (of the view's size) the
    // photo pixels inside the PREMIUM regions, colour 0 elsewhere: 1 when
    // written, 0 when no region meets the rectangle, no photo was drawn or
    // the images differ in size. The chart view must show the rectangle.
    int DrawTopDown(const OrvGeoRect& rect, OrvImage& photo, OrvImage& result);
    static constexpr uint32_t kRegionMaskColor = 0xFFFFFFFFu;
    // Debugging drawings on the renderer's frame: the frame cleared with a
    // colour (the renderer's image palette installed in the engine), one
    // photo tile's extent with its name, and the quilting rectangles of the
    // selected maps (S-57 charts in red, base charts in green).
    bool ClearImage(Color color);
    bool DrawDAZExtent(const UNI::String& tileName, Color color, bool fill);
    void DrawQuiltingRectangles();

    // Test hook, defined in the draw test-support library: the drawing that
    // DrawTopDown runs instead of answering kCoverageNone (an empty function
    // puts the shell back).
    using DrawTopDownForTests =
        std::function<int(const OrvGeoRect& rect, OrvImage& image, std::vector<Rect>& unfilled,
                          OrvContext& context, int zoom)>;
    static void SetDrawTopDownForTests(DrawTopDownForTests function);

    // ---- masks, boundaries and coverage
    static bool SetContextPalette(OrvImage* image, Orv2DEngine* engine);
    static bool SetImagePalette(Orv2DEngine* engine, OrvImage* image);
    bool DrawRegionMask(const std::vector<std::vector<OrvGeoPoint>>& polygons, Color color);
    bool DarkenImageExceptColor(OrvImage& image, Color color);
    // The renderer's image keeps its pixels inside the regions of the chosen
    // subset and is dimmed elsewhere, as where no chart tile is installed;
    // false when nothing was dimmed (no subset chosen, the view wholly inside
    // its regions, coverage shading off or no view).
    bool MaskOutsideRegions();
    bool DrawTileCoverage(OrvImage& image);
    // The colour's alpha becomes the background opacity first.
    bool ClearMap(Color& color);
    bool DrawTextOnMap(const UNI::String& text, OrvGeoRect& area, int font);
    bool DrawTextForNoCoverage(const UNI::String& text, const UNI::String& tileKind);
    bool DrawMapBoundaries(TypeOfDrawing drawing);
    bool DrawRegionsBoundaries(const std::vector<std::vector<OrvGeoPoint>>& polylines);
    bool BlendImageInColor(OrvImage& other, Color color);
    Color GetAnnotationColor() const;

    // ---- chart facts
    // The map's resource text of that number; empty on any failure.
    UNI::String GetMapName(int mapIndex, int textNumber);
    // The chart file's name; edition 0 and an empty date without chart
    // information.
    UNI::String GetChartDetails(const int& mapIndex, unsigned& edition, UNI::String& date) const;

    // ---- quick info (orv_draw_quick_info.cpp)
    // Appends the information of what lies within `radius` map metres of the
    // map point (x, y): port services, chart points, lines and areas of the
    // selected maps, user content and community markers, at most the result
    // limit. Inside the community-depth coverage the answers of the
    // community-depth search replace those without it. True when something
    // was found.
    bool QuickInfo(int x, int y, int radius, OrvList<OrvFeatureInfo*>& list,
                   const OrvFeatureFilter& filter, bool magnify);
    // Appends the information of punctual records collected earlier, one
    // per record: chart features read again from their chart files (an aid
    // with its topmark and lights as one information whose URL carries the
    // later parts), port services, community-marker groups (one per member)
    // and user content. False when a chart feature cannot be read; what was
    // appended until then stays.
    bool GetPunctualDataInfo(OrvList<const SPunctualData*>& records,
                             OrvList<OrvFeatureInfo*>& list);
    // The record's URL (chart file of `chartId`, class, layer, map id and
    // offsets), its class as category id and its base information.
    static bool FillRirFeatureInfo(OrvContext& context, const featureinfo2_tag& record,
                                   unsigned chartId, unsigned mapId, OrvFeatureInfo& info);
    // The map ids of the first *count selected base-chart maps; *count is
    // limited to their number.
    void GetSelectedMapIds(int* ids, int* count) const;
    // Map metres to the pixels the renderer draws at (pixel ratio, rotation)
    // and back; with `centred`, relative to the view inside the larger
    // drawing canvas. The chart view's answer.
    bool Meter2View(int x, int y, int& vx, int& vy, bool centred) const;
    bool Meter2View(int x, int y, float& vx, float& vy, bool centred) const;
    bool Meter2View(const OrvGeoPoint& point, int& vx, int& vy, bool centred) const;
    bool View2Meter(int vx, int vy, int& x, int& y, bool centred) const;
    bool View2Meter(int vx, int vy, OrvGeoPoint& point, bool centred) const;
    // Tide (259) and current (260) stations only; other categories are
    // ignored.
    void EnableDynamicIcon(int category, bool dynamic);
    // The moment the port-services layer computes dynamic tide and current
    // icons for (a copy is kept).
    void SetDateTime(const Velmarsh::UTL::DateTime& moment);

    // Whether the area and line passes stamp the no-coverage text (on by
    // default); the terrain overlay lowers it for its later passes.
    bool GetNoCoverageTextFlag() const { return mNoCoverageText; }
    void SetNoCoverageTextFlag(bool on) { mNoCoverageText = on; }

    OrvPltk& GetPltk() { return *mPltk; }
    OrvChartView& GetChartView() { return *mChartView; }
    OrvChartDetailMgr& GetChartDetailMgr() { return *mDetailMgr; }
    OrvContext& GetContext() { return mContext; }

protected:
    // The tiling of DrawTextOnMap: columns x rows stamps of a text image of
    // textW x textH over a view of viewW x viewH.
    struct TextTiling {
        int startX = 0;
        int startY = 0;
        int stepX = 0;
        int stepY = 0;
        int columns = 0;
        int rows = 0;
    };
    static TextTiling TileText(int viewW, int viewH, int textW, int textH);
    // Before a merge: pixels of a 16-bit image that already have the merge
    // colour move one step off it, so that only the painted coverage takes
    // the other drawing's pixels.
    static void ReserveMergeColor(OrvImage& image, Color mask);

private:
    struct Selection;
    struct Collection;
    enum class WalkMode { kLayers, kDredged };
    struct QuickSearch;

    bool QuickInfoPrivate(int x, int y, int radius, OrvList<OrvFeatureInfo*>& list,
                          const OrvFeatureFilter& filter, bool magnify);
    bool QuickInfoPass(QuickSearch& search, int pass);
    // One chart record of GetPunctualDataInfo, its chart registered in
    // `context` (the slot and file kept across records); false when a
    // feature cannot be read.
    bool ChartFeatureInfo(OrvContext& context, MapContext2_tag& map, const SPunctualData& record,
                          int& slot, UNI::String& registered, const std::string& language,
                          OrvList<OrvFeatureInfo*>& list);

    void DrawLayers(int fileType, uint8_t* flags);
    void DrawDredgedAreas(int fileType, const uint8_t* flags);
    bool DrawPointLayers(TypeOfDrawing drawing);
    // One collection over the maps as they are selected.
    bool RetrievePunctualDataPrivate(SPunctualData* out, int* count, RefreshType refresh,
                                     TypeOfDrawing drawing, bool forDrawing, bool enlargeForTiles);
    void WalkPointLayers(int fileType, int enlargePx, bool auxiliary);
    void WidenSearchWindow(MapContext2_tag& map, int marginPx) const;
    void AddMergeColorToPalette(Orv2DEngine* engine) const;
    void ApplyPassFilter(int step);
    bool ScreenRectOfTile(const UNI::String& name, int rect[4]) const;
    void ScreenPoint(const OrvGeoPoint& metres, int& x, int& y) const;
    int DrawingMarginX() const;
    int DrawingMarginY() const;

    BillboardMode mBillboardMode;
    bool mTileSupport;
    bool mRenderingSupport;
    unsigned mMaxQuickInfoResults = 100;
    bool mFastChart = false;
    std::vector<OrvChartDetail> mChartDetails;
    std::vector<OrvChartDetail> mFastChartDetails;
    MapBoundaryMode mMapBoundaryMode = 16;
    OverZoomDrawingMode mOverZoomMode = 0;
    Color mOverZoomColor{0xFFFFFFFFu};
    std::unique_ptr<Selection> mSelection;
    int mPublishedCoverage = 0;
    std::set<UNI::String> mPublishedTiles;
    bool mFathomweaveActive = true;
    DetailOption mFathomweaveMode = 0;
    std::vector<SPunctualData> mPunctualData;
    int mRegionSubset = kNoRegionFilter;
    std::vector<PltkClipRect> mClipRects;  // of the map being drawn
    OrvContext& mContext;
    TypeOfZoom mZoomType = kZoomNormal;
    std::unique_ptr<OrvPltk> mPltk;
    std::unique_ptr<OrvChartView> mChartView;
    std::unique_ptr<OrvChartDetailMgr> mDetailMgr;
    std::unique_ptr<OrvDrawBP> mDrawBP;
    std::unique_ptr<OrvDrawUGC> mDrawUGC;
    std::unique_ptr<OrvDrawHLC> mDrawHLC;
    bool mNoCoverageText = true;
    int mBackgroundOpacity = 255;
    std::unique_ptr<OrvImage> mCroppedImage;  // GetImage's copy when it crops
    std::unique_ptr<OrvImage> mCroppedMask;
    // The tile coverage of the last drawing, kept so that the next drawing
    // of the same size draws into the same memory.
    std::unique_ptr<OrvImage> mCoverageImage;
};

}  // namespace Orvane
