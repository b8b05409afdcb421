#pragma once
// The feature renderer's toolbox: installs the built-in symbol bitmaps and
// fill patterns into the 2D engine once per process, draws icons at points
// and names along screen polylines, sets an engine up for a drawing pass,
// answers small questions about the depth settings and blends colours.
// Stateless; the drawing operations work on the engine handed in and report
// true exactly when the engine's deciding call answered 0x80000000.

#include <cstdint>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/pltk_types.h"

struct mapdata2_tag;

namespace Orvane {

class Orv2DEngine;

// One icon reference: bitmap set, image, zoom (passed to the engine as is).
struct PltkBitmapInfo {
    int32_t set = 0;
    int32_t index = 0;
    int32_t zoomX = 1;
    int32_t zoomY = 1;
};

// The part of a group's legend that the icon layout reads.
struct PltkGroupIcon {
    int32_t pivotX = 0;
    int32_t pivotY = 0;
    int32_t set = 0;
    int32_t index = 255;  // 255: no icon
    int32_t zoomX = 1;
    int32_t zoomY = 1;
};

// A font of the renderer and its zoom.
struct PL_FONTINFO {
    int32_t font = 0;
    int32_t zoomX = 1;
    int32_t zoomY = 1;
};

// A built-in image set as the installer hands it to the engine.
struct PltkImageSet {
    int id;
    int count;
    int width;
    int height;
    int bitsPerPixel;
    int bytesPerRow;
    int bytesPerImage;
    const uint8_t* data;  // count images back to back (null for a file-only set)
};
// A file-name list of a bitmap set.
struct PltkFileSet {
    int id;
    int count;
    const char* const* names;
};

class OrvPltkUtil {
public:
    // The built-in sets in installation order (bitmaps, then patterns), and
    // the file lists in registration order.
    static const PltkImageSet* BitmapSets(int& count);
    static const PltkImageSet* PatternSets(int& count);
    static const PltkFileSet* FileSets(int& count);
    // The pattern colour tables: 4 colours a pattern for 2-bit sets, 16 for
    // 4-bit sets, null for the 1-bit set or an unknown set.
    static const uint32_t* PatternPalette(int set, int pattern);
    // The pivot (x, y) of image `index` of bitmap set `set`; false when the
    // set or index is unknown (the pivot is left alone).
    static bool GetPivot(int set, int index, Gr2D_Point& pivot);
    // The pivot tables that the point renderers read; they are selected once
    // at installation and never change afterwards.
    static const Gr2D_Point* PivotTablePoint();
    static const Gr2D_Point* PivotTablePointBig();

    static uint32_t InstallPatternsAndBitmaps(Orv2DEngine* engine);
    static uint32_t InstallPatternsAndBitmapsWithFile(Orv2DEngine* engine);

    static int getBluepIconIndex(int index, PL_TOGGLE style);
    static Gr2D_Point getBluepIconPivotPos(int index, PL_TOGGLE style);
    // Row of a renderer's draw-data table for a layer code: code / 4.
    static int GetIndex(int code) { return code / 4; }

    static bool PrepareGLForDrawing(Orv2DEngine* engine, int mode, int thickness, uint32_t colour,
                                    int patternSet, int patternIndex);
    static bool ResetGL(Orv2DEngine* engine);
    static bool PrintString(Orv2DEngine* engine, const PL_FONTINFO& font, const Gr2D_Point& point,
                            const UNI::String& text, uint32_t colour, Gr2D_Alignment alignment);
    static bool DrawBitmap(Orv2DEngine* engine, const PltkBitmapInfo& info, const Gr2D_Point* point,
                           Gr2D_BitmapStyle style);
    static bool DrawIcon(Orv2DEngine* engine, const Gr2D_Point& point, const Gr2D_Point* pivot,
                         const PltkBitmapInfo& info, Gr2D_BitmapStyle style, uint32_t transparent);
    static uint32_t GetDetailedIcon(Orv2DEngine* engine, PltkBitmapInfo& info, Gr2D_Point& pivot);
    static bool DrawCentredIcon(Orv2DEngine* engine, const mapdata2_tag& line,
                                const PltkGroupIcon& group);
    static bool CentPointOfPolyline(const mapdata2_tag& line, Gr2D_Point& centre,
                                    int minimumLength);
    static void ChangeBitmapColor(const uint8_t* source, int fromIndex, uint8_t* target,
                                  int toIndex, int byteCount);
    static bool DrawOrientedName(Orv2DEngine* engine, int font, const mapdata2_tag& line,
                                 const UNI::String& text, uint32_t colour);
    static bool DrawOrientedNameAndIcon(Orv2DEngine* engine, int font, const mapdata2_tag& line,
                                        const UNI::String& text, uint32_t colour,
                                        const PltkGroupIcon& group);
    static bool DrawNameOverLine(Orv2DEngine* engine, const mapdata2_tag& line,
                                 const UNI::String& text, int font, uint32_t textColour,
                                 uint32_t boxColour, uint32_t frameColour);
    // Returns the angle; length and middle are written.
    static double GetSegmentInfo(const Gr2D_Point& from, const Gr2D_Point& to, int& length,
                                 Gr2D_Point& middle);
    static void MovePointOnSlope(const Gr2D_Point& point, int distance, Gr2D_Point& result,
                                 double angle);
    static bool PointsOutsideRadius(const Gr2D_Point& a, const Gr2D_Point& b, int radius);
    static bool DrawArrowOverLine(Orv2DEngine* engine, int size, const mapdata2_tag& line,
                                  uint32_t colour);
    // A spacing of 0 or less draws one arrow a segment (no repeats).
    static bool DrawSpacedArrowsOverLine(Orv2DEngine* engine, int size, const mapdata2_tag& line,
                                         uint32_t colour, int spacing);
    static void UpdateONSPivotPoint(Orv2DEngine* engine, PltkGroupIcon* groups, int count);
    static bool DrawUptoFourIcon(Orv2DEngine* engine, const mapdata2_tag& line,
                                 PltkGroupIcon* groups, int count);

    static void SetUpView(Orv2DEngine* engine, const PltkWindowInfo& window);

    static bool IsFishingRangeExpanded(const PltkConstDatabase& settings);
    static bool IsFishingRangeEnabled(const PltkConstDatabase& settings);
    static bool IsShallowDepthRangeExpanded(const PltkConstDatabase& settings);
    static bool IsSafetyContourExpanded(const PltkConstDatabase& settings);
    static void UpdateColorForPhotoOverlay(const PltkConstDatabase& settings, double depth,
                                           Velmarsh::Daz::Image::Color& colour);

    static uint32_t GetLinearInterpolatedColor(double value, double maximum, uint32_t from,
                                               uint32_t to);
    static uint32_t GetLogInterpolatedColor(double value, double maximum, uint32_t from,
                                            uint32_t to);
    static uint32_t GetInterpolatedColor(double fraction, uint32_t from, uint32_t to);
};

}  // namespace Orvane
