#pragma once
// The point renderer: walks a point layer and gives every feature its symbol,
// pivot and labels (the layer's default symbol, or the rule of its class:
// obstructions, rocks with their depth labels, spot soundings), and draws
// them; an installed delegate gets every feature drawn as one pixel block.
// The same per-feature decision is offered without drawing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_navaid.h"

struct MapContext2_tag;
struct ResourceContext2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;

namespace Orvane {

struct PltkObjDescr;

class Orv2DEngine;
class OrvPltkLayer;

// The symbol and labels of one point feature.
struct PointLayerData {
    PltkBitmapInfo icon{255, 255, 1, 1};
    Gr2D_Point pivot{0, 0};
    UNI::String text;
    Gr2D_Point textPosition{0, 0};
    int32_t textFont = 0;
    uint8_t textFlag = 0;
    uint32_t textColour = 0xFF000000u;
    Gr2D_Alignment textAlignment = kGr2D_AlignDefault;
    UNI::String secondText;
    Gr2D_Point secondPosition{0, 0};
    int32_t secondFont = 0;
    uint8_t secondFlag = 0;
    uint32_t secondColour = 0xFF000000u;
    Gr2D_Alignment secondAlignment = kGr2D_AlignDefault;
    float value = 0.0f;
};

// One saved rock-label box: the rock in chart metres, the box in pixels, and
// whether the label was drawn (only drawn labels keep later ones away).
struct LabelInfoT {
    int32_t x;
    int32_t y;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    uint8_t flag;
};

// How an annotation text is placed: the big font when fontFlag is 1; the
// offsets (doubled at the large icon style) shifted by the anchor type unless
// the position is given (computedPosition 1), added to the base point.
struct TEXT_ATTRIBUTES {
    int32_t fontFlag;
    int32_t computedPosition;
    int32_t anchorType;
    Gr2D_Point base;
    Gr2D_Point offset;
};

// The default symbol of a point layer id: draw flag, image, bitmap set.
struct LAYERPOINT_DRAWINFO {
    uint8_t draw;
    int32_t image;
    uint8_t set;
};

// The built-in bitmap families of point symbols; each has a standard and a
// large set (the service pictures one set for both).
enum class PointFamily {
    Point,           // 52, 79
    BigPoint,        // 61, 97
    Track,           // tracks and routes: 56, 82
    Ons,             // 62, 96
    UserContent,     // 76, 95
    PortService,     // 60, 84
    Panoramic,       // 59, 83
    ServicePicture,  // 64
};

class OrvPltkPointRenderer {
public:
    explicit OrvPltkPointRenderer(OrvPltkLayer& owner) : mOwner(owner) {}

    // Draws the current layer (the caller holds the read-cache lock).
    uint32_t DrawPointLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                   ResourceContext2_tag* resources, layercontext2_tag* layer);
    // GetPointDataNoLock under the chart library's read-cache lock.
    uint32_t GetPointData(Orv2DEngine* engine, MapContext2_tag* ctx,
                          ResourceContext2_tag* resources, featurecontext2_tag* feature,
                          int layerCode, bool small, PointLayerData& data, NavaidGroupData* navaids,
                          LightGroupData* lights, int reference);
    // Drawing mode 0, transparency on, the symbols' transparent colour: the
    // engine state the walk starts from.
    static void SetDefaultDrawingPointLayer(Orv2DEngine* engine);
    // The symbol of one feature without drawing; resets the record first.
    // The parts of a navigation aid are collected in the given groups (a
    // group of its own for each call when null); at the aid's last part the
    // feature's value becomes the nominal range of its last light.
    uint32_t GetPointDataNoLock(Orv2DEngine* engine, MapContext2_tag* ctx,
                                ResourceContext2_tag* resources, featurecontext2_tag* feature,
                                int layerCode, bool small, PointLayerData& data,
                                NavaidGroupData* navaids, LightGroupData* lights, int reference);

    static const std::array<LAYERPOINT_DRAWINFO, 52>& PointDrawData();
    // The layer's default symbol at the current icon style.
    void DefaultSymbol(int layerCode, PointLayerData& data) const;
    uint32_t ProcessObstructions(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                 PointLayerData& data);
    uint32_t ProcessRocks(Orv2DEngine* engine, MapContext2_tag* ctx, featurecontext2_tag* feature,
                          PointLayerData& data);

    // Navigation aids: one part or light of an aid into the groups, with its
    // symbol; at the aid's last part the walk draws the light sectors around
    // centre, the lookup reports the nominal range; then both groups clear.
    uint32_t ProcessNavaids(Orv2DEngine* engine, MapContext2_tag* ctx, featurecontext2_tag* feature,
                            PointLayerData& data, NavaidGroupData* navaids, LightGroupData* lights,
                            bool small, bool walk, const Gr2D_Point& centre);
    void DrawLightSectors(Orv2DEngine* engine, const Gr2D_Point& centre,
                          const LightGroupData& lights);
    // Lowers a topmark's pivot so the topmark sits on its structure.
    void ProcessTopmarkCorrectionPoint(MapContext2_tag* ctx, Gr2D_Point& pivot, int image) const;
    // 60, or 90 when the sector overlaps a larger one of the same aid.
    static int SectorRadius(const LightGroupData& lights, int light);
    // Further parts of the same aid follow this feature.
    static bool GroupContinues(const featurecontext2_tag& feature);

    // The class rules of the point layers with a rule of their own. Those
    // that read attributes return an error status of the library unchanged;
    // the anchorage, panoramic-photo and port-service rules otherwise return
    // the status of their last read.
    uint32_t ProcessAnchorage(MapContext2_tag* ctx, featurecontext2_tag* feature,
                              PointLayerData& data);
    uint32_t ProcessControlPoint(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                 PointLayerData& data);
    void ProcessCultural(int cls, PointLayerData& data) const;
    void ProcessFishing(int cls, PointLayerData& data) const;
    uint32_t ProcessLandmark(MapContext2_tag* ctx, featurecontext2_tag* feature,
                             PointLayerData& data);
    // Attribute values 255 when absent.
    void LandmarkSymbol(int cls, int functn, int catlmk, int catpra, int catsil,
                        PointLayerData& data) const;
    uint32_t ProcessSeabed(MapContext2_tag* ctx, featurecontext2_tag* feature,
                           PointLayerData& data);
    uint32_t ProcessPorts(MapContext2_tag* ctx, featurecontext2_tag* feature, PointLayerData& data);
    void MooringSymbol(int scaleLevel, int catmor, int shape, int colour,
                       PointLayerData& data) const;
    void ProcessServiceStation(int cls, PointLayerData& data) const;
    uint32_t ProcessShoreline(MapContext2_tag* ctx, featurecontext2_tag* feature,
                              PointLayerData& data);
    uint32_t ProcessTracks(MapContext2_tag* ctx, featurecontext2_tag* feature,
                           PointLayerData& data);
    // The track-and-route image; -1 for a direction outside [0, 360).
    static int TrackImage(int cls, float orient, int trafic);
    uint32_t ProcessWrecks(MapContext2_tag* ctx, featurecontext2_tag* feature,
                           PointLayerData& data);
    uint32_t ProcessPanoramic(Orv2DEngine* engine, MapContext2_tag* ctx,
                              featurecontext2_tag* feature, PointLayerData& data);
    static int PanoramicImage(bool hasOrient, double orient, double rotation);
    uint32_t ProcessPortServices(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                 PointLayerData& data);
    void PortServiceSymbol(int category, int subCategory, PointLayerData& data) const;
    int FamilySet(PointFamily family) const;
    // The rock image of a water level and depth (danger below 5 m in the
    // depth's unit).
    int RockImage(int watlev, float depth, int unit) const;
    // The seabed abbreviation of a NATSUR value ("" for none).
    static std::string SeabedAbbreviation(int natsur);
    void RouteMarkerSymbol(int kind, bool hasList, const std::vector<int>& list, int value,
                           PointLayerData& data) const;
    // The elevation label: the name at scale levels up to 2, the height in the
    // user's unit up to 4, the one under the other.
    void ProcessLandElevation(const std::string& name, float elevation, int unit, int scaleLevel,
                              const Gr2D_Point& at, PointLayerData& data) const;
    // The symbol of an object described by attribute values, at a scale
    // level; the parts of an aid are recorded into the given groups, which
    // the caller clears between unrelated pictures.
    uint32_t GetPointDataFromObjDescr(NavaidGroupData* navaids, LightGroupData* lights,
                                      int scaleLevel, const PltkObjDescr* description,
                                      PointLayerData* data);

    // Soundings.
    bool DrawSpotSounding(Orv2DEngine* engine, const Gr2D_Point& centre, float depth, uint8_t unit,
                          bool parentheses);
    int ProcessSpotSounding(featurecontext2_tag* feature, PointLayerData& data);

    // Rock labels.
    struct Size {
        int32_t width;
        int32_t height;
    };
    Size GetLabelSize(Orv2DEngine* engine, int unit, float depth) const;
    bool DrawRockLabel(Orv2DEngine* engine, MapContext2_tag* ctx, featurecontext2_tag* feature,
                       const Gr2D_Point& at);
    const std::vector<LabelInfoT>& Labels() const { return mLabels; }
    void ClearLabels() { mLabels.clear(); }
    static bool isNumericalLabel(const PointLayerData& data);

    // Annotations: annota features by their display control, annote
    // features by their display attributes (one- or two-part labels, the
    // diamond icon).
    uint32_t ProcessAnnotation(Orv2DEngine* engine, MapContext2_tag* ctx,
                               ResourceContext2_tag* resources, featurecontext2_tag* feature,
                               PointLayerData& data, int reference);
    uint32_t ProcessAnnota(Orv2DEngine* engine, MapContext2_tag* ctx,
                           ResourceContext2_tag* resources, featurecontext2_tag* feature,
                           PointLayerData& data, int reference);
    uint32_t ProcessAnnote(Orv2DEngine* engine, MapContext2_tag* ctx,
                           ResourceContext2_tag* resources, featurecontext2_tag* feature,
                           PointLayerData& data);
    int ProcessAnnotationText(Orv2DEngine* engine, const UNI::String& text,
                              const TEXT_ATTRIBUTES* attributes, Gr2D_Point& out) const;
    int GetBigFontSize() const;
    int GetSmallFontSize() const;
    // The diamond info icon with its pivot.
    PltkBitmapInfo ProcessAnnoteBitmap(Gr2D_Point& pivot) const;
    static Gr2D_Point GetDiamondIconPivotPos(bool large);
    // Empties a numerical label lying within 50 m (chart metres, both axes)
    // of a saved rock.
    void filterRockAnnotation(const Gr2D_Point& position, PointLayerData& data) const;
    void SaveLabelBBoxForAnnotationFiltering(Orv2DEngine* engine,
                                             const featurecontext2_tag* feature,
                                             const Gr2D_Point& topLeft, int unit, float depth);
    // The text of an attribute: inline, or one of the chart's resource texts;
    // empty when absent or of another kind.
    static std::string AttributeText(MapContext2_tag* ctx, const featurecontext2_tag* feature,
                                     int code);

    // Label placement.
    static Gr2D_Point CalcsTextPos(Orv2DEngine* engine, const Gr2D_Point& offset,
                                   const UNI::String& text, int font, int anchorType);
    static int GetAlignment(int anchorPosition);
    static int RecalculateHeaderYPosition(int alignment, int y, int headerHeight, int bodyHeight);
    static int CalculateBodyYPosition(int alignment, int y, int headerHeight, int bodyHeight);

private:
    bool LargeIcons() const;
    int SmallLabelFont() const;
    uint32_t Dispatch(Orv2DEngine* engine, MapContext2_tag* ctx, ResourceContext2_tag* resources,
                      featurecontext2_tag* feature, int layerCode, PointLayerData& data,
                      int reference);
    int LightHost(const NavaidGroupData& navaids) const;
    uint32_t ProcessLight(MapContext2_tag* ctx, featurecontext2_tag* feature, PointLayerData& data,
                          const NavaidGroupData& navaids, LightGroupData& lights, bool small);
    uint32_t ProcessNavaidPart(MapContext2_tag* ctx, featurecontext2_tag* feature,
                               PointLayerData& data, NavaidGroupData& navaids, bool walk);
    void Place(int set, int image, PointLayerData& data) const;
    void PlaceFamily(PointFamily family, int image, PointLayerData& data) const;
    // The wreck, rock and obstruction set of the scale level and icon style.
    int WroSet(MapContext2_tag* ctx) const;
    int WroSetAt(int scaleLevel) const;
    void DescrNavaid(int cls, int scaleLevel, const PltkObjDescr& description,
                     NavaidGroupData& navaids, LightGroupData& lights, PointLayerData& data) const;
    bool Night() const;

    OrvPltkLayer& mOwner;
    std::vector<LabelInfoT> mLabels;
};

}  // namespace Orvane
