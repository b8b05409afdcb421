#pragma once
// Features of an opened layer. Feature records (single: 24 area, 32 line,
// 40/43 point, 44 point with value, 54 relation; grouped: 25/26 areas, 33/34
// lines, 41/42 points, 45 points with values) follow one another from the
// layer's first feature offset up to a type-0 record; spatial boxes (type 19)
// let whole groups be skipped. W, the width of a record's length field, is
// also the width of its attribute-block length and of every count inside it.
//
// Everything here needs the cache lock except the ...WithLock forms, which
// take it.

#include <cstdint>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"

// Flags of ch2_GetFeature.
inline constexpr unsigned CH2_FILTER_VIEW = 1;
inline constexpr unsigned CH2_FILTER_ZOOM = 2;
inline constexpr unsigned CH2_NO_SCALE = 4;

// Results of the filters.
inline constexpr int CH2_FILTER_REJECTED = 0;
inline constexpr int CH2_FILTER_PARTLY = 1;
inline constexpr int CH2_FILTER_INSIDE = 2;

// The feature read last; also a feature identifier (layer offset, feature
// record offset, element offset).
struct featurecontext2_tag {
    uint8_t lowestLevel;  // chart levels from the zoom byte
    uint8_t highestLevel;
    uint8_t cls;  // object class
    int32_t y;    // point, map metres
    int32_t x;
    int32_t pixelX;  // point, view pixels (scaled mode)
    int32_t pixelY;
    float value;  // types 44 and 45
    uint32_t headerBit14;
    uint8_t layerCode;
    uint32_t layerOffset;
    uint32_t featureOffset;  // record offset
    uint32_t elementOffset;  // 0 for the first element or a single record
    uint8_t recordType;
    uint8_t width;            // W
    uint32_t geometryOffset;  // segment list or point data after the attributes
    uint16_t relationLength;  // type 54: bytes from geometry offset to record end
    uint32_t newRecord;       // 1: next call reads a new record
    uint32_t elementFilter;   // per-element point filter of a grouped point record
    uint16_t attrLength;
    uint32_t attrOffset;
    LayerClassEntry2_tag classEntry;
    uint8_t depthUnit;
    int32_t originX;
    int32_t originY;
    int32_t boxX1;
    int32_t boxY1;
    int32_t boxX2;
    int32_t boxY2;
    uint32_t scaled;            // 1 unless the no-scale flag was given
    int32_t xShift;             // 0, or -40076600 for a box met one circumference west
    uint32_t attrReadPosition;  // ch2_GetAttribute: offset of the next value to read
    int32_t attrLastPosition;  // ch2_GetAttribute: list position returned last, -1 before the first
};

// Table of a relation record's entries, read 128 at a time.
struct RelationEntry2_tag {
    uint8_t kind;
    uint32_t value;
};
inline constexpr int kRelationTableSize = 128;
struct RelationTable2_tag {
    RelationEntry2_tag entries[kRelationTableSize];
    int32_t count;
    uint32_t savedPosition;
};

// The next feature of the layer: 0x80000000, 0x10008111 at the end, 0x8119
// when no layer was opened. A record part that runs past its record end, or
// a spatial box whose skip offset points back, gives CH2_ERR_CORRUPT_RECORD
// (the walk goes on after that record on the next call, or stops at the box).
uint32_t ch2_GetFeature(MapContext2_tag* ctx, layercontext2_tag* layer,
                        featurecontext2_tag* feature, unsigned flags);
uint32_t ch2_GetFeatureWithLock(MapContext2_tag* ctx, layercontext2_tag* layer,
                                featurecontext2_tag* feature, unsigned flags);
// The walk of ch2_GetFeature over one record of the layer only, for a search
// that knows which records can pass its view: with `first` set it starts at
// the record at `recordOffset` as the walk would come to it there (the
// feature context as the walk left it before), then returns that record's
// features as ch2_GetFeature would, one a call, and CH2_END_OF_FEATURES where
// the walk would go on to the record at `recordEnd` (the record's end).
uint32_t ch2_GetFeatureInRecord(MapContext2_tag* ctx, layercontext2_tag* layer,
                                featurecontext2_tag* feature, unsigned flags, uint32_t recordOffset,
                                uint32_t recordEnd, int first);
// Reads the feature that `id` names into `out` (boxes unconverted).
uint32_t ch2_GetSpecificFeature(const featurecontext2_tag* id, int chartId,
                                layercontext2_tag* layer, featurecontext2_tag* out);
uint32_t ch2_GetSpecificFeatureWithLock(const featurecontext2_tag* id, int chartId,
                                        layercontext2_tag* layer, featurecontext2_tag* out);
// Relation entries of a type-54 feature (0x811A otherwise): 0x10008103 when
// the table filled up (call again with first = 0), else 0x80000000.
uint32_t ch2_GetRelationData(int chartId, const featurecontext2_tag* feature,
                             RelationTable2_tag* table, int first);

// Filters: 0 rejected, 1 partly inside, 2 inside.
int ch2_WithinZoomRange(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_NoFilter(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_CheckBoundBoxInPixels(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_CheckBoundBoxInMapPixels(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_CheckBoundBoxInMeters(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_CheckBoundBoxInMetersNotScaled(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_PointWithinView(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_PointWithinViewNotScaled(MapContext2_tag* ctx, featurecontext2_tag* feature);
int ch2_PointWithoutFilter(MapContext2_tag* ctx, featurecontext2_tag* feature);

// Record-part readers at the context's position (W from the feature).
void ch2_GetBoundingBoxStoredInMapPixels(MapContext2_tag* ctx, RecordContext2_tag* rc,
                                         featurecontext2_tag* feature);
void ch2_ReadBoundingBoxInMapPixels(RecordContext2_tag* rc, featurecontext2_tag* feature);
void ch2_GetBoundingBoxStoredInMercatorMeter(RecordContext2_tag* rc, featurecontext2_tag* feature);
void ch2_ReadCoordinatesStoredInMercatorMeter(RecordContext2_tag* rc, featurecontext2_tag* feature);
void ch2_ReadCoordinatesStoredAsAnOffset(RecordContext2_tag* rc, featurecontext2_tag* feature);
void ch2_ReadValFlag(RecordContext2_tag* rc, featurecontext2_tag* feature);
void ch2_SkipAttributes(RecordContext2_tag* rc, featurecontext2_tag* feature);
// 1 when a rejected point of a grouped record lies beyond the view's east
// edge, so the record's later (further east) elements can be passed over.
int ch2_SkipMultiplePointFeature(MapContext2_tag* ctx, featurecontext2_tag* feature);
// Value word: bits 0..13 a signed value, bits 14..15 the scale (/10, 1, 10, 100).
float ch2_DecodeValueWord(uint16_t word);
