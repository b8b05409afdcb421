#pragma once
// The map context: the caller-owned record through which the chart library
// reads one map of a chart file for one view, and the units and view records
// that every reading, view and search module shares.
//
// Units and axes:
//   map metres      signed 32-bit x (east), y (north) of the metric plane
//                   (qz_nav_math.h), circumference 40076600;
//   fine map units  integer coordinates of one map, 0 at its south-west corner
//                   (x1, y1 of its header); 16384 fine units (shift 14) make
//                   one coarse unit;
//   view pixels     origin at the view's south-west corner, y to the north;
//   range           2^(12 - L) for a level L >= 0; range level z = 15 - L.
// A map context belongs to one thread at a time; nothing here locks.

#include <cstdint>

#include "engine/chartlib/cache/ch2_cache.h"

inline constexpr uint32_t CH2_OK = 0x80000000u;

// A rectangle in map metres: x1 west, y1 south, x2 east, y2 north.
struct ViewCorners_tag {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

struct ViewExtents2_tag {
    ViewCorners_tag corners;
    float resolution;            // metres per view pixel (x axis)
    float range;                 // a power of two
    int32_t latitudeCorrection;  // 1 switches on the latitude correction of the range
    int32_t overZoomSteps;       // -4..4
    int32_t screenWidth;         // pixels
    int32_t screenHeight;
};

// Record context: the leading fields of MapContext2_tag and the whole of every
// private context of the record walker. `pos` is the reading position of the
// read cache.
struct RecordContext2_tag {
    ReadPosition_tag pos;
    uint16_t header;       // header word of the current record
    uint32_t length;       // body length
    uint32_t lengthWidth;  // 1, 2 or 4
    uint32_t bodyStart;
    uint32_t bodyEnd;  // bodyStart + length
};

// A map header in memory: an entry of the map directory and the current map of
// a map context.
struct MapHeader2_tag {
    uint16_t chartId;
    uint16_t mapIndex;  // position in the map index record
    int16_t level;      // computed level
    uint16_t mapNumber;
    int32_t x1;  // map rectangle, map metres; x2 < x1 crosses 180 degrees
    int32_t y1;
    int32_t x2;
    int32_t y2;
    int32_t s1;           // largest fine x, stored as (S1 - 1) * 16384
    int32_t s2;           // largest fine y, stored as (S2 - 1) * 16384
    uint16_t upperLevel;  // upper level bound
    uint16_t mapLevel;
    uint32_t firstLayerOffset;
    float latSpan;          // latitude span in metres (6.0 until computed)
    float latSpanPerLevel;  // latSpan / 2^level (-14.0 until computed)
};

struct MapZoom2_tag {
    int32_t zoomExponent;
    int32_t zoomedWidth;  // fine map units
    int32_t zoomedHeight;
    float unitWidth;   // metres per fine map unit along x
    float unitHeight;  // along y
    float zoomFactor;  // 2^zoomExponent
};

struct MapView2_tag {
    int32_t originX;  // fine map units of the view's south-west corner
    int32_t originY;
    int32_t innerX1;  // drawing and search window, fine map units
    int32_t innerY1;
    int32_t innerX2;
    int32_t innerY2;
    int32_t centreX;
    int32_t centreY;
    ViewCorners_tag corners;  // map metres
    float scale;
};

struct ChartView2_tag {
    int32_t chartLevel;
    int32_t zoomShift;  // zoom exponent - 14
    int32_t originX;    // the map view's origin >> 14 (arithmetic)
    int32_t originY;
    int32_t zoomedWidth;  // the map zoom's sizes >> 14
    int32_t zoomedHeight;
};

inline constexpr int kLayerSwitchWords = 8;  // 256 layer codes
inline constexpr int kDepthListSize = 4;
inline constexpr int32_t kDepthListEmpty = 0x7FFFFFFE;

struct MapContext2_tag {
    RecordContext2_tag record;
    MapHeader2_tag map;
    MapZoom2_tag zoom;
    MapView2_tag view;
    ChartView2_tag chartView;
    uint16_t layerCount;
    uint16_t layerCounter;  // 1 for the first layer of a walk
    uint32_t nextLayerOffset;
    uint32_t layerSwitches[kLayerSwitchWords];  // code c: bit c % 32 of word c / 32
    int32_t depths[kDepthListSize];             // most recent first
    int32_t screenWidth;                        // pixels
    int32_t screenHeight;
};

// Limits of the library: maximum scale 6 and the fine-to-coarse shift 14.
extern const int32_t gEnvLim[2];

uint32_t ch2_GetMapHeader(MapContext2_tag* ctx, MapHeader2_tag* out);
uint32_t ch2_SetMapHeader(MapContext2_tag* ctx, const MapHeader2_tag* in);
// Chart id and map index 0xFFFF; the rest of the header, the layer count and
// the layer counter 0.
uint32_t ch2_ClearMapHeader(MapContext2_tag* ctx);

uint32_t ch2_GetMapZoom(MapContext2_tag* ctx, MapZoom2_tag* out);
uint32_t ch2_SetMapZoom(MapContext2_tag* ctx, const MapZoom2_tag* in);
// Everything 0 but the zoom factor, which becomes 1.0.
uint32_t ch2_ClearMapZoom(MapContext2_tag* ctx);

uint32_t ch2_GetMapView(MapContext2_tag* ctx, MapView2_tag* out);
uint32_t ch2_SetMapView(MapContext2_tag* ctx, const MapView2_tag* in);
uint32_t ch2_ClearMapView(MapContext2_tag* ctx);
uint32_t ch2_ClearChartView(MapContext2_tag* ctx);

// Zoomed width and height = max(size, 128) * zoom factor, truncated.
uint32_t ch2_SetScreenSize(MapContext2_tag* ctx, int width, int height);
// Clears header, zoom, map view and chart view, switches every layer on,
// stores the screen size, sets map index 0xFFFF and zoom exponent 14, and
// sets the screen size.
uint32_t ctk2r_InitMapContext(MapContext2_tag* ctx, int width, int height);

uint32_t ch2_SetAllLayersOn(MapContext2_tag* ctx);
uint32_t ch2_SetAllLayersOff(MapContext2_tag* ctx);
// Codes outside 0..255 are ignored.
uint32_t ch2_SetLayerOn(MapContext2_tag* ctx, int code);
uint32_t ch2_SetLayerOff(MapContext2_tag* ctx, int code);
uint32_t ch2_CopyLayerOnOffFlags(MapContext2_tag* dst, const MapContext2_tag* src);
// 1 when the code is switched on, 0 otherwise (and for codes outside 0..255).
int ch2_IsLayerOn(MapContext2_tag* ctx, int code);

int32_t ch2_GetEnvLimit_MaxOvz();
int32_t ch2_GetEnvLimit_MaxScale();
