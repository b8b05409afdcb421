#pragma once
// The feature renderer of one drawing context: owns the 2D engine that draws
// into the output image, a second engine for single symbols and labels, the
// rotation buffer and the route mask, the renderer settings that every
// portrayal rule reads, the per-map window information and the layer
// controller that hands each visible layer to the area, line and point
// renderers. The chart drawer creates one per drawing context, sets its
// options between drawings and hands it the layers of each selected map.
//
// Threads: a renderer belongs to the drawing thread of its context. The one
// cross-thread call is RequestStop (the drawer's StopDrawing), an atomic
// store that the renderers read before each feature. The process-wide data
// (the symbol palette of the display mode, the once-only installation of the
// built-in bitmaps and patterns) is race-free: the installation runs under
// std::call_once and the symbol palette is held in atomics, so renderers
// built or switched on several threads at once see whole values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/draw/text/gr2d_text_types.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_profiler.h"
#include "engine/portrayal/pltk_types.h"

struct MapContext2_tag;
struct ResourceContext2_tag;
struct featurecontext2_tag;

namespace Orvane {

class Orv2DEngine;
class OrvPltkLayer;
struct LightGroupData;
struct NavaidGroupData;
struct PltkChartCtx;
struct PltkLegendInfo;
struct PL_BPCONTEXT;
struct PL_DYNTC_CURRENT_INFO;
struct PL_DYNTC_TIDE_INFO;
struct PltkObjDescr;
struct PointLayerData;

class OrvPltk {
public:
    using Color = Velmarsh::Daz::Image::Color;
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

    // Resource content bits: bit 0 the folder holds 2D-engine resources,
    // bit 1 it also holds the fonts, bit 31 it is flat (no subfolders).
    static constexpr unsigned kResEngineResources = 1u << 0;
    static constexpr unsigned kResFonts = 1u << 1;
    static constexpr unsigned kResFlatFolder = 1u << 31;

    // With own image the renderer draws into an image of (width x ratio) by
    // (height x ratio) of its own; without, the main engine starts with no
    // frame buffer and the caller gives it one. The defaults build a
    // renderer without image, for callers that only switch layers.
    explicit OrvPltk(int width = 0, int height = 0, PixelFormat format = PixelFormat::Rgb565,
                     bool ownImage = false, int pixelRatio = 1);
    ~OrvPltk();
    OrvPltk(const OrvPltk&) = delete;
    OrvPltk& operator=(const OrvPltk&) = delete;

    // ---- resources and the settings link (process-wide)

    // When bit 0 or bit 1 of `content` is set, makes `folder` the 2D engine's
    // resource folder; otherwise does nothing.
    static void InitResPath(unsigned int content, UNI::String& folder);
    // Gives the 2D engine an empty resource folder without fonts or subfolders.
    static void ResetResPath();
    // Counted power-up of the portrayal's link to the global settings: while
    // up, the settings' resource folder reaches the 2D engine through the two
    // calls above. The first PowerUp subscribes, the matching last PowerDown
    // unsubscribes (never from inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // ---- construction and access

    Orv2DEngine* GetContext() { return mEngine.get(); }
    Orv2DEngine* GetIconContext() { return mIconEngine.get(); }
    OrvImage* GetImage() { return &mImage; }
    Velmarsh::Daz::Image::Image* GetMaskImage() { return &mMask; }
    int GetPixelRatio() const { return mPixelRatio; }
    PixelFormat GetImageFormat() const { return mFormat; }
    PltkConstDatabase& GetSettings() { return mSettings; }
    const PltkConstDatabase& GetSettings() const { return mSettings; }
    PltkWindowInfo& GetWindowInfo() { return mWindow; }
    PltkProfiler& GetProfiler() { return mProfiler; }
    OrvPltkLayer& GetLayerController() { return *mLayer; }

    void SetUserProcessingDelegate(IPltkProcessDelegate* delegate);
    IPltkProcessDelegate* GetUserProcessingDelegate() const { return mSettings.delegate; }

    // Puts the construction defaults into the settings (not the shading
    // ranges, mode colours or palette).
    void InitSettings();

    // ---- stop request and per-drawing counters

    // The one call allowed from any thread.
    void RequestStop() { mWindow.RequestStop(); }
    void ClearStop() { mWindow.ClearStop(); }
    bool IsStopRequested() const { return mWindow.StopRequested(); }

    // ---- settings setters: true when the value changed (stored only then)

    bool SetDisplayMode(DisplayMode mode);
    bool SetTopDownPhoto(TopDownPhotoMode mode);
    bool SetDepthUnit(DepthUnit unit);
    bool SetEasyViewMode(DetailOption option);
    bool SetBoatDraught(float value);
    bool SetBoatSafetyDraught(float value);
    bool SetBoatVertClearance(float value);
    bool SetBoatSafetyVertClearance(float value);
    bool SetBoatBeam(float value);
    bool SetBoatHorDistance(float value);
    bool SetDrawDepthAreas(DepthAreaDrawingMode mode);
    bool SetSafetyDepth(float depth, DepthUnit unit);
    bool SetContoursDepth(float first, float second);
    bool SetSpotSoundingsLimit(float value);
    bool SetHideRocksLimit(float value);
    bool EnableRocksLabel(DetailOption option);
    bool SetPresentation(PresentationType presentation);
    bool SetColouredSeabedArea(DetailOption option);
    bool SetPoolWaterLevel(float value);
    bool SetShallowDepthLimit(float value);
    bool SetDepthStrip(float from, float to);
    // Copies the ranges; always true.
    bool SetMultiDepthShadingRanges(const PltkDepthShadingRanges& ranges);
    bool DepthRangeBehaviour(DetailOption option);
    bool MultiDepthShadingBehaviour(DetailOption option);
    bool InvertDepthShading(DetailOption option);
    bool SetDepthsShadingMode(DepthsShadingMode mode);
    // Toggle 29 of the layer controller: option 1 on, anything else off.
    bool SetContourMode(DetailOption option);
    // Re-makes the output image for the new ratio and re-points the main
    // engine; the rotation centre follows the new image size.
    bool SetPixelRatio(int ratio);

    // The selectable depth tables of a unit (feet 2, fathoms 3, metres
    // otherwise): 5 safety depths, 4 contour depths.
    void GetSafetyDepths(DepthUnit unit, const unsigned** table, unsigned& count) const;
    void GetContoursDepths(DepthUnit unit, const unsigned** table, unsigned& count) const;

    void StoreSettingsForFastChart();
    void SetFastChartSettings();
    void RestoreSettingsForFastChart();

    // Palette entry 1 while a delegate is installed, else the background mode
    // colour; stored as that mode colour. ORs 2 into the depth-area drawing
    // mode while the fishing range is enabled.
    Color GetBackGroundColor();

    // ---- palettes (tables: GeoColorSettings)

    bool GetPaletteEntry(PltkPaletteType type, int index, Color& colour) const;
    bool SetPaletteEntry(Orv2DEngine* engine, PltkPaletteType type, int index, Color colour);
    bool SetObjectEntry(PltkObjectType type, const Color& colour);
    bool GetObjectEntry(PltkObjectType type, Color& colour) const;
    // The engine's bitmap palette: the 16 symbol colours, then the 6 pin colours.
    static void SetBitmapPalette(Orv2DEngine* engine);
    // Bitmap palette, 59-colour palette, and the once-only installation of
    // the built-in patterns and bitmaps.
    void InitGraphicContext(Orv2DEngine* engine);

    bool FillColorPalettesPrivate(DisplayMode mode);
    void SetModeColors();
    bool SetFixObjectColors(DisplayMode mode);

    // The process-wide symbol palette of the current display mode.
    static std::array<uint32_t, kSymbolPaletteCount> GetSymbolPalette();
    static constexpr std::array<uint32_t, 6> kPinBitmapPalette = {
        0xFF128005u, 0xFF52AD4Du, 0xFF1C56CFu, 0xFF5284DDu, 0xFFAD001Au, 0xFFC54653u};
    static constexpr std::array<uint32_t, 3> kSpotSoundingColors = {0xFF000000u, 0xFFFFFFFFu,
                                                                    0xFF20B5FFu};
    // Whether the built-in patterns and bitmaps have been installed.
    static bool ResourcesInstalled();

    // ---- drawing primitives (true when the engine answered 0x80000000)

    bool ClearContext(Orv2DEngine* engine, const Color& colour);
    bool FillRectangle(Orv2DEngine* engine, int x1, int y1, int x2, int y2, uint32_t colour);
    bool DrawRectangle(Orv2DEngine* engine, int x1, int y1, int x2, int y2, uint32_t colour);
    bool DrawOverZoomRect(Orv2DEngine* engine, int x1, int y1, int x2, int y2);
    bool DrawLine(int x1, int y1, int x2, int y2, const Color& colour);

    bool SetRotationAngle(int degrees);
    int GetRotationAngle() const;
    void RotatePoint(int x, int y, int& rx, int& ry) const;
    void RotatePointBack(int x, int y, int& rx, int& ry) const;
    void StartRasterRotation(Orv2DEngine* engine, bool clear, Color& colour);
    void StopRasterRotation(Orv2DEngine* engine);

    // Route mask (8 bits a pixel: 0, 1 or 2).
    bool CreateMask();
    uint32_t CopyMaskLayers();

    // ---- fonts and text (built ahead of the icon and label services)

    void InitFonts();
    // TextType 1 numeric, else plain; TextSize 0 small, else big;
    // NumericLabelType 0 tide, 1 current, 2 bigger label, 3 legend sounding.
    int GetFontIndex(int textType, int textSize, int numericLabelType) const;
    int GetFontIndex(int textType, int textSize, PL_TOGGLE easyView, int numericLabelType) const;
    // The attributes a font was made with; for an unknown index those of the
    // lowest one; all zero without fonts.
    Gr2D_FontAttrib DefaultFontAttributes(int font) const;
    void SetTextPosition(int x, int y) {
        mTextX = x;
        mTextY = y;
    }
    Gr2D_Point GetTextPosition() const { return {mTextX, mTextY}; }
    bool DrawText(Orv2DEngine* engine, const char* text, int font, const Color& colour,
                  const Color& background, bool clear);

    // A depth as its whole and decimal digits at the text position: the
    // whole digits (when shown, underlined for a drying height) one font
    // extra lower than the decimal, which follows when it is not 0 or is
    // forced. The colour turns for aerial photos and, in display mode 3,
    // beyond the safety depth. False, drawing nothing, when nothing would
    // show or the depth is not a finite number. The text position is left
    // at the last pen position used.
    bool DrawSpotSounding(Orv2DEngine* engine, float depth, bool showWhole, const Color& colour,
                          const Color& background, bool clear, bool forceDecimal,
                          int numericLabelType);
    // The size DrawSpotSounding would give: width and height, other fields 0
    // (all 0 when it would draw nothing).
    Gr2D_Font SpotSoundingTextInfo(Orv2DEngine* engine, float depth, bool showWhole,
                                   bool forceDecimal, int numericLabelType) const;

    // ---- object icons

    // The icon of a legend in the given format, on white (transparent white
    // for a format with alpha), cropped to what was drawn; a legend of
    // nothing gives an empty image and true. Point symbols centre on their
    // pivots, pins go last on a canvas of at least 40 points, current icons
    // turn by their direction and carry their label.
    bool DrawIcon(const PltkLegendInfo* legend, OrvImage& out,
                  Velmarsh::Daz::Image::PixelFormat format, bool detailed);

    // ---- drawing a layer, and the layer controller's operations

    uint32_t DrawLayer(MapContext2_tag* ctx, ResourceContext2_tag* resources, bool first,
                       PL_DRAW_FLAGS* flags, bool dredged);
    bool IsLayerActive(MapContext2_tag* ctx, int layerCode) const;
    void setLocalFeatureVisibility(int classCode, int type, float minScale, float maxScale);
    void setLocalLayerVisibility(int layerCode, float minScale, float maxScale);
    void restoreFeatureVisibility(int classCode);
    void restoreLayerVisibility(int layerCode);
    void SwitchOffLayer(MapContext2_tag* ctx);
    static bool AnnotationModeFilter(unsigned char classCode, unsigned int layerClassValue);
    bool IsDepthFeatureFiltered(MapContext2_tag* ctx, featurecontext2_tag* feature) const;
    static void initDefaultConfigInfo(PL_VISIBILITY_RULE rule, bool force);
    static void setLayerConfig(int layerCode, float minScale, float maxScale);
    static void setFeatureConfig(int classCode, float minScale, float maxScale);
    static void EnableLegacyAnnotationMode(bool legacy);
    // Reads the feature's layer and asks the layer controller; false when the
    // layer cannot be read.
    bool ProcessUserChartDetail(MapContext2_tag* ctx, featurecontext2_tag* feature, int chartId);

    // Resizes `toggles` to the 58 layer groups and fills them with the
    // standard chart settings; applies nothing.
    static void GetStandardChartSettings(std::vector<PL_TOGGLE>& toggles);
    static constexpr uint32_t kLayerStatusOk = 0x80000000u;
    static constexpr uint32_t kLayerStatusBadArgs = 1;
    // Keeps the 58 toggles as the layer-group state, switches every layer of
    // the map context off, then switches on each layer code of the layer
    // switch tables whose toggles are not all off. A null context or a
    // vector of another size changes nothing and answers kLayerStatusBadArgs.
    uint32_t SetLayerOnOff(MapContext2_tag* context, std::vector<PL_TOGGLE>& toggles);
    // The toggles of the last successful SetLayerOnOff (empty before).
    const std::vector<PL_TOGGLE>& GetLayerToggles() const { return mAppliedToggles; }

    // One chart layer code and the layer groups that switch it on.
    struct LayerGroups {
        int layerCode;
        std::vector<int> toggles;
    };
    // Test hook, defined in the draw test-support library: a non-empty table
    // replaces the built-in layer-switch tables for every renderer of the
    // process; an empty one puts the built-in tables back.
    static void SetLayerTableForTests(std::vector<LayerGroups> table);
    // Test hook, defined in the draw test-support library: renderers built
    // while a maker is installed take both engines from it (the arguments of
    // the Orv2DEngine constructor), so a test can hand the portrayal an
    // engine that records its calls; an empty maker puts the plain engine
    // back. Install it before building the renderers it is meant for.
    using EngineMakerForTests = std::function<std::unique_ptr<Orv2DEngine>(
        int width, int height, void* frame, PixelFormat format, Gr2D_Config config, int scale)>;
    static void SetEngineMakerForTests(EngineMakerForTests maker);

    // ---- forwarding to the utilities

    static int getIconIndexBP(int index, PL_TOGGLE style);
    static Gr2D_Point getIconPivotPosBP(int index, PL_TOGGLE style);
    // Toggle 2: the large set 95; else the standard set 76. Returns the set.
    static int getIconInfoUGC(int index, Gr2D_Point& pivot, PL_TOGGLE style);
    static uint32_t GetLogInterpolatedColor(double value, double maximum, const unsigned& from,
                                            const unsigned& to);
    static uint32_t GetLinearInterpolatedColor(double value, double maximum, const unsigned& from,
                                               const unsigned& to);
    // Nothing while bit 0 of the depth-area drawing mode is set.
    void UpdateColorForPhotoOverlay(double depth, Color& colour) const;
    static bool PrintString(Orv2DEngine* engine, const PL_FONTINFO& font, const Gr2D_Point& point,
                            const UNI::String& text, uint32_t colour, Gr2D_Alignment alignment);
    // The text's lines with their offsets for the alignment, last line first
    // (the main engine's).
    struct LineOffset {
        UNI::String text;
        int32_t dx;
        int32_t dy;
    };
    std::vector<LineOffset> GetLinesOffset(const UNI::String& text, int font,
                                           Gr2D_Alignment alignment) const;
    static void GetDiamondIconScreenOffset(bool large, int& x, int& y);

    // ---- port services: the tide and current rules for the renderer's
    // display mode (OrvPltkBluep)

    uint32_t GetDynamicTideInfoBlueP(PL_BPCONTEXT* context, int port,
                                     PL_DYNTC_TIDE_INFO* info) const;
    uint32_t GetDynamicCurrInfoBlueP(PL_BPCONTEXT* context, int port,
                                     PL_DYNTC_CURRENT_INFO* info) const;
    static void Pltk2DigitsPlusPoint(float value, char* buffer, std::size_t length);
    static bool DrawIconBP(Orv2DEngine* engine, int x, int y, int set, int index);
    static bool DrawArrowBP(Orv2DEngine* engine, int x0, int y0, int x1, int y1);

    // ---- fonts

    // The main engine's metrics of a font in the field order of Gr2D_Font
    // (maximum advance, height, first and last character, descent, ascent);
    // false, the outputs untouched, for a font the engine does not know.
    bool GetFontInfo(int font, int& width, int& height, int& first, int& last, int& descent,
                     int& ascent) const;
    // Fonts made on the main engine; the attribute table is not changed.
    int AddFont(const Gr2D_FontAttrib& attrib);
    int AddNamedFont(const UNI::String& name, const Gr2D_FontAttrib& attrib);
    bool RemoveFont(int font);
    UNI::String GetDefaultFontName() const;
    void GetFontNames(std::vector<UNI::String>& names) const;

    // ---- numeric labels of dynamic icons

    bool GetNumericLabelSize(const char* text, int& width, int& height, bool forceDecimal,
                             int numericLabelType) const;
    bool GetNumericLabelSize(const char* text, int& width, int& height, bool showWhole,
                             bool forceDecimal, int numericLabelType) const;
    // The pen offset that centres the label (types 0 and 1 a little lower,
    // over the tide and current icons); untouched when the size fails.
    bool GetNumericLabelOffset(const char* text, int numericLabelType, int& dx, int& dy,
                               bool forceDecimal) const;
    bool GetNumericLabelOffset(const char* text, int numericLabelType, int& dx, int& dy,
                               bool forceDecimal, bool showWhole) const;
    // Draws a tide or current label centred on the text position in the
    // fonts of its type (the larger halo form when big), restoring the
    // fonts, the easy view and the aerial-photo colouring after; false for
    // an empty text or one that cannot be measured.
    bool DrawDynamicNumericLabel(Orv2DEngine* engine, int numericLabelType, const char* text,
                                 bool showWhole, const Color& colour, const Color& background,
                                 bool big);

    // ---- stored bitmaps

    static bool IsDynamicTideIcon(int set);
    static bool IsDynamicCurrentIcon(int set);
    // Draws image `image` of `set` at (x, y) with the colour substitutions of
    // current arrows, user-content pins and community markers; false for set
    // or image 255. Uses no renderer state.
    static bool DrawBitmapPrivate(Orv2DEngine* engine, int set, int image, int x, int y,
                                  Gr2D_BitmapStyle style, uint32_t transparent);
    // Draws at the text position; with an angle, turned about the pivot
    // offset (dx, dy) into the output image.
    bool DrawBitmap(Orv2DEngine* engine, int set, int image, Color background, bool clear,
                    int angle, int dx, int dy);

    // ---- point symbols outside the drawing walk

    // The symbol of one point feature under the read-cache lock, on the main
    // engine. The parts of a navigation aid gather in the renderer's own
    // groups across calls until the aid's last part or a clear.
    uint32_t ProcessPointDataLock(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                                  featurecontext2_tag* feature, int layerCode, bool small,
                                  PointLayerData* data, int reference);
    // The symbol of a described object; the aid's parts gather in the same
    // groups, emptied first when `clearGroups` is set. An error status for a
    // null description or record.
    uint32_t GetIconInfo(const PltkObjDescr* description, int scaleLevel, bool clearGroups,
                         PointLayerData* data);
    void ClearNavaidLightGroupData();
    // The line styles and the area style of a described object (its first
    // object), for its icon.
    void GetIconInfo(const PltkObjDescr* description, std::vector<LineData>& styles);
    void GetIconInfo(const PltkObjDescr* description, AreaLayerData* data);

    // ---- legends of chart features

    // Flags of ProcessFeatureInfo: the first set bit picks the rule.
    static constexpr int kFeatureInfoPoint = 1;
    static constexpr int kFeatureInfoLine = 2;
    static constexpr int kFeatureInfoArea = 4;
    // Runs the point, line or area rule of the feature without drawing and
    // fills the legend: a point appends its symbol (the aid's parts gather in
    // the renderer's groups, not cleared here), a line sets the styles and
    // clears the line status, an area sets the area style. The caller holds
    // the read-cache lock. The rule's status; 0x80000000 without a flag.
    uint32_t ProcessFeatureInfo(int flags, MapContext2_tag* ctx, ResourceContext2_tag* resources,
                                featurecontext2_tag* feature, PltkLegendInfo* legend);
    // The legend of a feature under the read-cache lock: the kind from its
    // layer's geometry, then ProcessFeatureInfo. A feature of a layer that is
    // not drawn leaves the legend as it was and answers true; otherwise true
    // unless the rule failed.
    bool GetIconInfo(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                     featurecontext2_tag* feature, PltkLegendInfo* legend);
    // The same for a feature of the chart of `chart`; the rule's status
    // (0x80000000 for a layer that is not drawn).
    uint32_t LoadLegendInfo(PltkChartCtx* chart, featurecontext2_tag* feature,
                            PltkLegendInfo* legend);
    // Lowers a topmark's pivot so the topmark sits on its structure.
    void ProcessTopmarkCorrection(MapContext2_tag* ctx, Gr2D_Point& pivot, int image);
    // Draws one chart sounding centred at `centre` on the main engine;
    // always 0.
    int DrawSpotSounding(Gr2D_Point centre, float depth, unsigned char unit, bool parentheses);
    const NavaidGroupData& GetNavaidGroupData() const { return *mNavaids; }
    const LightGroupData& GetLightGroupData() const { return *mLights; }

private:
    struct SoundingLayout;
    bool LayOutSpotSounding(Orv2DEngine* engine, float depth, bool showWhole, bool forceDecimal,
                            int numericLabelType, SoundingLayout& out) const;
    bool DrawIconPrivate(const PltkLegendInfo* legend, OrvImage& image, const Color& background,
                         bool detailed);
    void InitPltkObjects();
    void RemakeImage(int width, int height);

    PltkProfiler mProfiler;
    std::unique_ptr<OrvPltkLayer> mLayer;
    PixelFormat mFormat;
    int mPixelRatio;
    PltkConstDatabase mSettings;
    // Only the coloured-seabed toggle and the top-down-photo mode are used.
    struct FastChartFields {
        PL_TOGGLE colouredSeabed = kToggleOff;
        TopDownPhotoMode topDownPhoto = 1;
    };
    FastChartFields mSavedSettings;
    FastChartFields mFastChartSettings;
    PltkWindowInfo mWindow;
    std::unique_ptr<Orv2DEngine> mEngine;
    OrvImage mImage;
    OrvImage mRotationBuffer;
    Velmarsh::Daz::Image::Image mMask;
    std::unique_ptr<Orv2DEngine> mIconEngine;
    int mTextX = 0;
    int mTextY = 0;
    std::map<int, Gr2D_FontAttrib> mFontAttributes;
    std::array<Color, kObjectColorCount> mObjectColors{};
    std::vector<PL_TOGGLE> mAppliedToggles;
    // Kept across point lookups so the parts of one aid meet.
    std::unique_ptr<NavaidGroupData> mNavaids;
    std::unique_ptr<LightGroupData> mLights;
    // The icon engine's drawing surface for turned bitmaps.
    OrvImage mScratch;
};

}  // namespace Orvane
