#pragma once
// One drawing context of the programming interface: the engine context of a
// fixed view size with its chart slots, the chart drawer once created, a
// 32-bit bitmap of the rendered chart, and the queue of context actions its
// owner replays. Methods that drive the drawer do nothing and answer false,
// nothing or -1 while no drawer exists, and report their method code to the
// owner only when one does.
//
// Lock order: the chart lock (around calls into the chart registry), then
// the action queue's lock. A context is used by one owner at a time;
// orvDraw_StopDrawing is the one call meant for another thread.
//
// Quick info and the searches live in their own files.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_context_manager.h"

namespace Orvane {
class OrvContext;
class OrvDraw;
class OrvDrawOverlay;
class OrvGeoPoint;
class OrvImage;
class OrvTile;
}  // namespace Orvane
namespace Orvane::OrvDrawer {
class LayerDrawerComposer;
class MaskGenerator;
class VectorLayerDrawer;
}  // namespace Orvane::OrvDrawer

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {
class OrvFeatureFilter;
class OrvFeatureInfo;
class OrvSearch;
template <class T>
class OrvList;
}  // namespace Orvane

class OrviContext;
class OrviFishingRange;
class OrviSearchModule;
class OrviSearchModuleResultsProtocol;
struct OrviCategory;

// What a context tells its owner; every method is optional.
class OrviContextOwner {
public:
    virtual ~OrviContextOwner() = default;
    virtual void contextDidEnqueueAction(OrviContext& context,
                                         const std::shared_ptr<const OrviContextAction>& action);
    virtual void contextDidExecuteAction(OrviContext& context, const OrviContextAction& action);
    virtual void contextDidCallMethod(OrviContext& context, std::int32_t methodCode);
};

class OrviContext : public OrviContextActionReceiver {
public:
    // Method codes reported after the drawer's calls.
    enum MethodCode : std::int32_t {
        kSetZoomMode = 0,
        kSetMaxQuickInfoResults = 1,
        kSetChartDetailsAll = 2,
        kSetChartDetails = 3,
        kSetPresentation = 5,
        kSetSafetyDepth = 6,
        kSetContourMode = 7,
        kSetEasyViewMode = 8,
        kSetMapBoundaryMode = 9,
        kSetOverZoomDrawingMode = 10,
        kSetDepthAreasDrawingMode = 11,
        kSetBackgroundOpacity = 12,
        kSetBpIconVisibility = 13,
        kEnableDynamicIcon = 14,
        kGetChartDetailsAll = 15,
        kGetDepthsArray = 16,
        kGetContoursDepthsArray = 17,
        kSelectMaps = 18,
        kDrawMaps = 19,
        kStopDrawing = 20,
        kCreateImage = 21,
        kSetColouredSeabedArea = 22,
        kSetDateTime = 23,
        kSetContoursDepth = 24,
        kSetPoolWaterLevel = 25,
        kSetShallowDepthLimit = 26,
        kSetFishingDepthRanges = 28,
        kSetFishingMode = 29,
        kSetInvertDepthShading = 30,
        kFathomweavesMode = 31,
        kSetS57Mode = 32,
        kQuickInfoInPoint = 33,
        kTileLoad = 34,
        kTileUnLoad = 35,
        kTileCheck = 36,
        kTileCoverage = 37,
        kTileDrawCoverageImage = 38,
        kTileExtents = 39,
    };
    // Tile kinds: the "T08" tiles, the "T32" tiles, both.
    enum TileKind : std::int32_t { kTilesT08 = 0, kTilesT32 = 1, kTilesAll = 2 };
    static constexpr const char* kPlaniMaps = "PlaniMaps";

    // The owner is held weakly; `ownerIsManager` marks a pooled context.
    OrviContext(std::int32_t width, std::int32_t height, std::weak_ptr<OrviContextOwner> owner,
                bool ownerIsManager);
    ~OrviContext() override;
    OrviContext(const OrviContext&) = delete;
    OrviContext& operator=(const OrviContext&) = delete;

    // Taken over only while free; answers whether it was free.
    bool setOwner(std::weak_ptr<OrviContextOwner> owner, bool ownerIsManager);
    bool ownerFree() const { return mOwnerFree; }
    // Releases the drawer and its bitmap, frees the context and runs the
    // queued actions; the engine context and its charts stay.
    void resetContext();
    Orvane::OrvContext& getContext() { return *mContext; }
    // The context's object lock, held around every use of its charts.
    std::recursive_mutex& semaphore() { return mChartLock; }
    std::int32_t width() const { return mWidth; }
    std::int32_t height() const { return mHeight; }

    // The drawer, with a bitmap of width x height x ratio pixels when
    // rendering is asked for. With the external buffer the drawer is the
    // overlay kind drawing straight into that bitmap (32-bit words, alpha
    // first), so making its image needs no conversion; the external buffer
    // without rendering support has no bitmap to draw into and makes no
    // drawer (false).
    bool orvDraw_Create(bool billboard, bool tileSupport, bool renderingSupport, float pixelRatio,
                        std::int32_t imageFormat, bool externalBuffer);
    bool hasDrawer() const { return mDraw != nullptr; }

    // Settings; without drawer nothing happens and the answer is false.
    bool orvDraw_SetZoomMode(std::int32_t mode);
    bool orvDraw_SetMaxQuickInfoResults(std::uint32_t count);
    bool orvDraw_SetPresentation(std::int32_t presentation);
    bool orvDraw_SetSafetyDepth(float depth);
    bool orvDraw_SetEasyViewMode(std::int32_t mode);
    bool orvDraw_SetColouredSeabedArea(std::int32_t mode);
    bool orvDraw_SetContourMode(std::int32_t mode);
    bool orvDraw_SetMapBoundaryMode(std::int32_t mode);
    bool orvDraw_SetOverZoomDrawingMode(std::int32_t mode);
    bool orvDraw_SetBackgroundOpacity(float opacity);
    bool orvDraw_SetContoursDepth(float depth, std::int32_t step);
    bool orvDraw_SetPoolwaterLevel(float level);
    bool orvDraw_SetShallowDepthLimit(float limit);
    // Only the enabled ranges, in order; none gives an empty list.
    bool orvDraw_SetFishingDepthRanges(const std::vector<OrviFishingRange>* ranges);
    bool orvDraw_SetFishingMode(std::int32_t mode);
    bool orvDraw_SetInvertDepthShading(std::int32_t mode);
    bool orvDraw_SetS57Mode(bool on);
    bool orvDraw_FathomweavesMode(std::int32_t mode);
    // The contour step of the "depthUnit" parameter for step 0..3.
    static float getDepthStepValueForStep(std::int32_t step);
    std::int32_t orvDraw_SelectMapsFrom(const Orvane::OrvGeoPoint& lowerLeft,
                                        const Orvane::OrvGeoPoint& upperRight);
    // The drawing passes (OrvDraw::TypeOfDrawing bits); the overlay type
    // (none, terrain, aerial photos) counts only with the external buffer.
    // The drawer's region filter, set when it was made, decides the regions.
    bool orvDraw_DrawMaps(std::int32_t passes, std::int32_t overlayType, bool maskEnabled,
                          bool regionEnabled);
    bool orvDraw_DrawMaps(std::int32_t passes, std::int32_t overlayType, bool maskEnabled);
    bool orvDraw_DrawMaps(std::int32_t passes, bool maskEnabled);
    // Quick info (orvi_context_quick_info.cpp): the drawer's quick info at
    // the point truncated toward zero; the list receives what it found.
    // Always false (the list tells); nothing without a drawer.
    bool orvDraw_QuickInfoInPoint(const Orvane::OrvGeoPoint* point, std::int32_t radius,
                                  const Orvane::OrvFeatureFilter* filter,
                                  Orvane::OrvList<Orvane::OrvFeatureInfo*>* list, bool magnify);
    bool orvDraw_QuickInfoInPoint(const Orvane::OrvGeoPoint* point, std::int32_t radius,
                                  const Orvane::OrvFeatureFilter* filter,
                                  Orvane::OrvList<Orvane::OrvFeatureInfo*>* list);
    bool orvDraw_SetDepthAreasDrawingMode(std::int32_t mode);
    // Every standard chart detail switched on (the list it makes is not
    // kept); false without a drawer or when the drawer has no standard list.
    bool orvDraw_SetChartDetailsAll();
    // Switches every advanced chart detail on and answers the values of the
    // list that results, by position; empty without a drawer.
    std::vector<std::int32_t> orvDraw_GetChartDetailsAll();
    // The values of the drawer's current chart-detail list, by position,
    // without changing it; empty without a drawer.
    std::vector<std::int32_t> chartDetailValues() const;
    // Gives the drawer's options these values, position by position (extra
    // values are ignored); false without a drawer.
    bool orvDraw_SetChartDetails(const std::vector<std::int32_t>& values);
    // Applies the drawer's current chart-detail list again (after a fast
    // first drawing, or when the detail manager was reconfigured).
    void orvDraw_ResetChartDetails();
    // The moment dynamic tide and current icons are computed for. Always
    // false, whether or not a drawer took it.
    bool orvDraw_SetDateTime(const Velmarsh::UTL::DateTime& moment);
    // The visibility range of the port-service icons of a category.
    bool orvDraw_SetBpIconVisibility(std::int32_t category, std::int32_t range);
    // Tide (259) and current (260) station icons drawn for the set moment.
    void orvDraw_EnableDynamicIcon(std::int32_t category, bool enabled);
    // The drawer's safety-depth steps, or its contour depths, for a depth
    // unit (1 metres, 2 feet, 3 fathoms), in the reverse of the drawer's
    // order; nothing without a drawer.
    std::optional<std::vector<std::int32_t>> orvDraw_GetDepthsArrayForDepthUnit(std::int32_t unit);
    std::optional<std::vector<std::int32_t>> orvDraw_GetContoursDepthsArrayForDepthUnit(
        std::int32_t unit);
    // The engine's version text.
    static std::string orvDraw_getTalVekVersion();
    // The chart view's range; -1 without a drawer.
    float orvDraw_GetOrvaneRage() const;
    // The drawer's current engine image; null without a drawer.
    Velmarsh::Daz::Image::Image* orvDraw_GetImage();
    bool hasExternalBuffer() const { return mExternalImage != nullptr; }
    void orvDraw_StopDrawing();

    // The drawer's image in the bitmap: palette images (format 1) and 16-bit
    // ARGB 4444 (format 7) are converted row by row within both sizes; any
    // other format, or no drawer or bitmap, gives nothing (never the
    // bitmap's earlier content).
    std::optional<OrviBitmap32> orvDraw_CreateCGImage();
    // The same picture without a copy: the context's own bitmap, valid until
    // the next drawing on this context; null when orvDraw_CreateCGImage
    // would answer nothing. A screen-sized bitmap is megabytes, so callers
    // that convert it at once read it here.
    const OrviBitmap32* orvDraw_RenderedBitmap();
    // The picture orvDraw_CreateCGImage gives, as a host image in the
    // premultiplied layout whose pixels are its only copy (a drawer with its
    // own image converts straight into them). Null in the same cases; one
    // report like orvDraw_CreateCGImage.
    host::ImageRef orvDraw_CreateImage();
    // The same with `image` drawn over it in `rect` (pixels, origin at the
    // bottom left), as orvDraw_CreateCGImageBlendingWithImage; no report.
    host::ImageRef orvDraw_CreateImageBlendingWithImage(const host::ImageRef& image,
                                                        const host::Rect& rect);
    // Bytes the context's own bitmap holds now: nothing for a drawer with its
    // own image until a copying call needs the bitmap.
    std::size_t bitmapStorageBytes() const { return mBitmap.pixels.size() * sizeof(std::uint32_t); }
    // The drawer's 16-bit image as alpha only into `target`, never writing
    // beyond what the target holds.
    void orvDraw_DrawMaskInContext(OrviBitmap32& target, bool invert);
    // The drawer's image as orvDraw_CreateCGImage makes it, with `image`
    // drawn over it in `rect` (bitmap pixels, origin at the bottom left).
    // Nothing without a drawer or an image, or when the drawer's image is in
    // a format not converted. Reports no method code.
    std::optional<OrviBitmap32> orvDraw_CreateCGImageBlendingWithImage(const host::ImageRef& image,
                                                                       const host::Rect& rect);
    // The drawer's mask (one class byte per pixel) as an image of the mask's
    // size at the context's pixel ratio: opaque white where the pixel's class
    // is selected (0x10 class 0, 0x4 class 1, 0x8 class 2), transparent
    // elsewhere; each mask pixel covers the pixels of its point. Null without
    // a drawer or for a mask that is empty or not one byte per pixel.
    host::ImageRef orvDraw_CreateMaskWithMaskingMode(std::int32_t mode);

    // The tile loader of the installed chart tiles. Without it (before
    // orvTile_Create) every call answers false, or nothing, and reports no
    // method code; a tile kind outside 0..2 (0..1 for the coverage image)
    // answers false.
    void orvTile_Create();
    bool hasTileLoader() const { return mTile != nullptr; }
    bool orvTile_LoadFrom(const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to,
                          bool reset);
    // Releases the kind's tiles outside the rectangle, or all of them.
    bool orvTile_UnLoadFrom(const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to,
                            std::int32_t kind);
    bool orvTile_UnLoadType(std::int32_t kind);
    // The names of the kind's tiles over the rectangle (only the missing
    // ones when asked); empty when none, nothing for an unknown kind.
    std::optional<std::vector<std::string>> orvTile_CheckFrom(const Orvane::OrvGeoPoint& from,
                                                              const Orvane::OrvGeoPoint& to,
                                                              std::int32_t kind, bool missing);
    bool orvTile_CoverageFrom(const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to,
                              std::int32_t kind);
    // The first (or next) rectangle of the last coverage, into the points.
    bool orvTile_ExtentsFrom(Orvane::OrvGeoPoint& from, Orvane::OrvGeoPoint& to, bool first);
    bool orvTile_DrawCoverageImage(const Orvane::OrvGeoPoint& from, const Orvane::OrvGeoPoint& to,
                                   std::int32_t kind, Velmarsh::Daz::Image::Image& image);

    // Charts through the chart registry; paths reach the engine as UTF-8.
    bool addPlani(const std::string& path);
    bool addBasemap(const std::string& path);
    bool addChart(const std::string& path, const std::string& name, bool threadSafe);
    bool removeBasemapWithName(const std::string& name);
    bool removeAllBasemaps();
    bool removeChartsWithName(const std::string& name);
    // True when at least one name other than the planimetric maps existed.
    bool removeAllCharts();
    std::vector<int> chartIds(const std::string& name) const;
    std::vector<int> basemapIds(const std::string& fileName) const;

    // Raster overlays over the chart: the aerial-photo composer ("ap", "ap2",
    // "ap3") and the raster composer ("satellite" cut to the chart coverage,
    // "rls", "ssm" and the vector chart "qz2"), with the land/water mask
    // that cuts the clippable layers. Composition happens on the drawing
    // thread that holds the context.
    //
    // Makes both composers, the mask generator and a composition bitmap of
    // width x height x scale pixels, every layer hidden. The raster composer
    // stays empty while the top-down index is not one of the aerial photos'
    // (0..2), and holds no raster layers without the shared tile data
    // manager. Refused (false, nothing made) before the drawer exists.
    bool orvDraw_CreateLayerComposer(float scale);
    // Shows the overlay of top-down index `index` (aerial photos 0..2, raster
    // 1..3) and refreshes the vector layer from the map settings; unless the
    // index is 3 (the satellite layer itself) the satellite layer follows
    // `enableSatellite`.
    void UpdateLayerDrawerComposerId(std::uint32_t index, bool enableSatellite);
    // Hides every layer of both composers.
    void SetInvisibleLayerDrawerComposer();
    // One layer's visibility; "rls" and "ssm" become clippable, and in the
    // night display mode the layer is dimmed to 0.6. Nothing happens for an
    // identifier the composer does not hold or a null composer.
    static void UpdateLayer(Orvane::OrvDrawer::LayerDrawerComposer* composer,
                            const std::string& identifier, bool visible);
    // The vector layer's configuration from the facade's map settings.
    static void configureVectorLayer(Orvane::OrvDrawer::VectorLayerDrawer& layer);
    void addVectorlayer();
    void updateVectorlayer();
    // The overlay of the rectangle between two corners (Mercator metres),
    // composed into the cleared composition bitmap; `index` is not used, the
    // layers' visibility decides. Nothing before the composers exist.
    std::optional<OrviBitmap32> createComposedLayerImageAtIndex(std::uint32_t index,
                                                                const Orvane::OrvGeoPoint& from,
                                                                const Orvane::OrvGeoPoint& to);
    Orvane::OrvDrawer::LayerDrawerComposer* layerDrawerComposerAP() const {
        return mLayerDrawerComposerAP.get();
    }
    Orvane::OrvDrawer::LayerDrawerComposer* layerDrawerComposer() const {
        return mLayerDrawerComposer.get();
    }
    std::uint32_t topdownIndex() const { return mTopdownIndex; }
    bool satelliteEnabled() const { return mSatelliteEnabled; }

    // The action queue.
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override;
    bool executeAction(const std::shared_ptr<const OrviContextAction>& action);
    void synchronizeActions();
    std::size_t queuedActionCount() const;

    // Tests hand the drawer's image in through this seam (the engine image
    // the drawer would answer); null uses the drawer's own.
    void setImageSourceForTests(Velmarsh::Daz::Image::Image* image) { mImageForTests = image; }
    void setMaskSourceForTests(Velmarsh::Daz::Image::Image* mask) { mMaskForTests = mask; }
    // The drawer's contour settings (deepest contour, density step value);
    // nothing without a drawer. Defined in the facade's test support
    // (quenmar_api_testsupport), so the shipped library carries no test hook.
    std::optional<std::pair<float, float>> contourDepthsForTests() const;

    // Chart searches (orvi_context_search.cpp). Without the search object
    // each does nothing and answers 0 or an empty list. Texts passed as
    // null search as empty ones; points are truncated toward zero.
    void orvSearch_Create();
    void orvSearch_CreateWithMaxResults(std::uint32_t maxResults);
    void orvSearch_SetTypeOfSearch(std::int32_t type);
    void orvSearch_SetMaxResults(std::int32_t maxResults);
    void orvSearch_GetCategoryListWithFilter(std::int32_t groupFilter,
                                             Orvane::OrvList<std::string>& list);
    void orvSearch_GetCategoryListinList(Orvane::OrvList<std::string>& list);
    void orvSearch_Search(const std::string* text, const std::string* category,
                          const Orvane::OrvGeoPoint& point, std::int32_t radius,
                          Orvane::OrvList<Orvane::OrvFeatureInfo*>& list);
    // The background search: made anew with its worker started; its
    // results go to the delegate on the worker thread.
    void orvSearchModule_CreateWithDelegate(
        std::weak_ptr<OrviSearchModuleResultsProtocol> delegate);
    // A non-empty category is replaced by its name in the category
    // dictionary when that has it.
    void orvSearchModule_Search(const std::string* text, const std::string* category,
                                const Orvane::OrvGeoPoint& point, std::int32_t radius);
    void orvSearchModule_ResetDelegate();
    void orvSearchModule_SuspendSearch();
    void orvSearchModule_ResumeSearch();
    void orvSearchModule_AbortSearch();
    void orvSearchModule_SetSearchType(std::int32_t type);
    void orvSearchModule_SetMaxResults(std::uint32_t maxResults);
    std::int32_t orvSearchModule_getSearchType() const;
    void orvSearchModule_GetCategoryListinList(Orvane::OrvList<std::string>& list);
    void orvSearchModule_GetCategoryListWithFilter(std::int32_t groupFilter,
                                                   Orvane::OrvList<std::string>& list);
    // The categories in English with their icons, in the module's order.
    // The English list is asked for directly: the engine's language is not
    // switched, so text drawn meanwhile on other threads keeps its language.
    std::vector<OrviCategory> orvSearchModule_GetCategoryListArray();
    // The icon of a category text; "Shops" depends on the map manager's mode.
    static std::string categoryIconName(const std::string& category,
                                        std::int32_t mapManagerApplicationMode);
    // The map manager's application mode as the map manager last announced
    // it (0 until it does).
    static void setMapManagerApplicationMode(std::int32_t mode);
    static std::int32_t mapManagerApplicationMode();
    bool hasSearch() const { return orvSearch != nullptr; }
    bool hasSearchModule() const { return orvSearchModule != nullptr; }

private:
    void ReleaseSearches();
    void Report(std::int32_t code);
    // The owner while it lives; copied under its lock because actions
    // arrive on other threads than the one that hands the context over.
    std::shared_ptr<OrviContextOwner> Owner() const;
    Velmarsh::Daz::Image::Image* DrawerImage();
    void ApplyParametersAndSettings();
    void ReleaseDrawer();
    // Makes the bitmap's storage on first use; false without one.
    bool EnsureBitmap();
    host::ImageRef CreateImageOver(const host::ImageRef& over, const host::Rect& rect, bool report);
    bool ReleaseIds(std::vector<int>& ids);

    std::recursive_mutex mChartLock;  // the context's "semaphore"
    // Shared with the layer drawers and the mask generator, which draw over it.
    std::shared_ptr<Orvane::OrvContext> mContext;
    OrviBitmap32 mBitmap;
    // The engine's 32-bit image over mBitmap's memory, drawn into by the
    // overlay drawer (which keeps a reference: it goes first).
    std::unique_ptr<Orvane::OrvImage> mExternalImage;
    std::unique_ptr<Orvane::OrvDraw> mDraw;
    Orvane::OrvDrawOverlay* mOverlay = nullptr;  // mDraw when it is the overlay kind
    std::unique_ptr<Orvane::OrvTile> mTile;
    std::unique_ptr<Orvane::OrvDrawer::LayerDrawerComposer> mLayerDrawerComposerAP;
    std::unique_ptr<Orvane::OrvDrawer::LayerDrawerComposer> mLayerDrawerComposer;
    std::unique_ptr<Orvane::OrvDrawer::MaskGenerator> maskGenerator;
    // The composition bitmap, and the engine's 32-bit image over its memory.
    OrviBitmap32 mLayerComposerBitmap;
    std::unique_ptr<Orvane::OrvImage> composedLayerImage;
    std::unique_ptr<Orvane::OrvSearch> orvSearch;
    std::unique_ptr<OrviSearchModule> orvSearchModule;
    std::uint32_t mTopdownIndex = 0;
    bool mSatelliteEnabled = false;
    std::int32_t mWidth;
    std::int32_t mHeight;
    bool mBillboard = false;
    bool mTileSupport = false;
    bool mRenderingSupport = true;
    float mPixelRatio;
    // Held only to read or replace mOwner, never while an owner is called.
    mutable std::mutex mOwnerLock;
    std::weak_ptr<OrviContextOwner> mOwner;
    bool mOwnerFree;
    std::map<std::string, std::vector<int>> mChartsId;
    std::map<std::string, std::vector<int>> mBasemapsId;
    mutable std::recursive_mutex mActionsLock;
    std::vector<std::shared_ptr<const OrviContextAction>> mActions;
    Velmarsh::Daz::Image::Image* mImageForTests = nullptr;
    Velmarsh::Daz::Image::Image* mMaskForTests = nullptr;
};
