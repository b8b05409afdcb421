#pragma once
// Geometry of line and area features: a segment list (count of width W, then
// 32-bit entries whose bits 0..29 point at a coordinate record; bit 30 a flag
// for callers; bit 31 chooses the status at the end of the previous segment)
// whose coordinate records hold a start point (two unsigned 16-bit map
// pixels) and a byte-code stream of deltas. Points come back in chunks of at
// most 64 (128 numbers), in map pixels or reduced to view pixels.
//
// Everything here needs the cache lock except the ...WithLock form.

#include <cstdint>

#include "engine/chartlib/reader/ch2_feature.h"

struct vectorcontext2_tag {
    int32_t x;  // current point (map pixels or view pixels)
    int32_t y;
    int32_t remX;  // remainders carried in scaled mode
    int32_t remY;
    uint32_t resumeOffset;  // where an interrupted segment resumes
    uint32_t nextSegmentEntry;
    uint32_t segmentCount;
    uint32_t segmentsDone;
    uint32_t coordOffset;  // coordinate record of the current segment (bits 0..29)
    uint32_t flag30;       // bit 30 of its entry
};

inline constexpr int kMapDataNumbers = 128;
struct mapdata2_tag {
    int32_t count;  // numbers used (x, y pairs)
    int32_t data[kMapDataNumbers];
};

// Decoding tables per zoom-out shift 0..6: dx quotient, dy quotient, dx
// remainder, dy remainder of the nibble rule for every byte, and quotient and
// remainder of every signed byte (division truncating toward zero).
inline constexpr int kVectorShifts = 7;
extern const int8_t (&glShortTab)[kVectorShifts][256][4];
extern const int8_t (&glMediumTab)[kVectorShifts][256][2];

// Next chunk of points in map pixels. Repeat until 0x80000000 with walk
// state 3; 0x10008103 means the buffer filled, 0x10008112 that a segment
// ended with the next entry's bit 31 clear. A segment count that the record
// cannot hold gives CH2_ERR_CORRUPT_RECORD.
uint32_t ch2_GetVectorNoScale(MapContext2_tag* ctx, layercontext2_tag* layer,
                              const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                              mapdata2_tag* data);
// The same in view pixels (zoom shift and origin of the chart view).
uint32_t ch2_GetVector(MapContext2_tag* ctx, layercontext2_tag* layer,
                       const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                       mapdata2_tag* data);
// As ch2_GetVector over segment list 2 of an area feature.
uint32_t ch2_GetVectorForBridge(MapContext2_tag* ctx, layercontext2_tag* layer,
                                const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                                mapdata2_tag* data);
// The no-scale chunk with every point converted to map metres.
uint32_t ch2_GetVectorInMeters(MapContext2_tag* ctx, layercontext2_tag* layer,
                               const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                               mapdata2_tag* data);
uint32_t ch2_GetVectorInMetersWithLock(MapContext2_tag* ctx, layercontext2_tag* layer,
                                       const featurecontext2_tag* feature,
                                       vectorcontext2_tag* vector, mapdata2_tag* data);
// Reads a count of width W at the context's position.
uint32_t ch2_ReadNumberOfLineSegments(RecordContext2_tag* rc, const featurecontext2_tag* feature);

// The steps: state dispatch and segment start (scaled 0/1; bridge reads
// segment list 2), and the byte-code decoding without and with scaling.
uint32_t ch2_InterpretCOORDData(MapContext2_tag* ctx, layercontext2_tag* layer,
                                const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                                mapdata2_tag* data, int scaled, int bridge);
uint32_t ch2_ProcessDataNoScale(RecordContext2_tag* rc, layercontext2_tag* layer,
                                vectorcontext2_tag* vector, mapdata2_tag* data);
uint32_t ch2_ProcessData(RecordContext2_tag* rc, const MapContext2_tag* ctx,
                         layercontext2_tag* layer, vectorcontext2_tag* vector, mapdata2_tag* data);
