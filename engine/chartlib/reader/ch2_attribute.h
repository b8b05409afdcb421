#pragma once
// Attributes of a feature. A feature's attribute block holds the values of
// the attributes of its class that the layer's class entry marks present, in
// the order of the class's attribute list (ch2_object_codes.h), each encoded
// by its storage type:
//   A, S, L  length byte n, then n bytes          (n 255 / 254: missing)
//   E        1 byte                               (255 / 254)
//   B, T     16-bit text resource id              (1 / 2)
//   G        unsigned 16-bit                      (1 / 2)
//   H        signed 16-bit, / divisor             (0x7FFF / 0x7FFE)
//   J        unsigned 16-bit, / divisor           (0xFFFF / 0xFFFE)
//   K        unsigned 32-bit, / divisor           (0xFFFFFFFF / 0xFFFFFFFE)
//   M        signed 32-bit, / divisor             (0x7FFFFFFF / 0x7FFFFFFE)
//   I        signed 32-bit integer                (0x7FFFFFFF / 0x7FFFFFFE)
//   N        unsigned 16-bit integer              (no markers)
//   O        unsigned 16-bit, unsigned division   (0xFFFF / 0xFFFE)
//   P        unsigned 32-bit, unsigned division   (0xFFFFFFFF / 0xFFFFFFFE)
//   D        per-level display control ("dspcnt")
//   Q        per-level annotation display ("atedsp")
// D and Q hold one entry per chart level of the feature's zoom range; a
// single byte 255 in place of an entry repeats the previous one.
//
// Everything needs the cache lock except the WithLock forms, ch2_GetAttribute
// and the annotation readers that say they take it.

#include <cstdint>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_status.h"

struct ResourceContext2_tag;

inline constexpr uint32_t CH2_NO_ATTRIBUTES = 0x10008116u;  // feature has no attribute block
inline constexpr uint32_t CH2_ATTRIBUTE_ABSENT =
    0x10008117u;  // not in the class's list or not present
inline constexpr uint32_t CH2_NO_MORE_ATTRIBUTES = 0x10008118u;  // end of the iteration
inline constexpr uint32_t CH2_VALUE_MISSING = 0x10008119u;       // first missing-value marker
inline constexpr uint32_t CH2_VALUE_MISSING2 = 0x1000811Au;      // second missing-value marker
inline constexpr uint32_t CH2_ERR_ATTRIBUTE_TYPE = 0x811Du;  // unsupported storage type or code 0
inline constexpr uint32_t CH2_ERR_ATTRIBUTE_CODE = 0x811Eu;  // code outside the attribute table
inline constexpr uint32_t CH2_ERR_ATTRIBUTE_NOT_MET = 0x811Fu;  // not met while walking the block
inline constexpr uint32_t CH2_ERR_NO_ATTRIBUTE_CODE = 0x8120u;  // present position without a code
// A value that would run past the end of the feature's attribute block is
// reported as a corrupt record (CH2_ERR_CORRUPT_RECORD of ch2_status.h).

// Value kinds of AttributeInfo_tag.
inline constexpr uint8_t kAttrKindNone = 0;
inline constexpr uint8_t kAttrKindEnumerated = 1;
inline constexpr uint8_t kAttrKindList = 2;
inline constexpr uint8_t kAttrKindUnsigned16 = 3;
inline constexpr uint8_t kAttrKindReal = 4;
inline constexpr uint8_t kAttrKindInteger = 5;
inline constexpr uint8_t kAttrKindUnsigned = 6;
inline constexpr uint8_t kAttrKindText = 7;
inline constexpr uint8_t kAttrKindTextId = 8;
inline constexpr uint8_t kAttrKindDisplayControl = 9;
inline constexpr uint8_t kAttrKindAnnoteDisplay = 10;

inline constexpr int kAttrDataBytes = 256;

// One decoded attribute value.
//  - real: kind 4; integer: kind 5; uinteger: kinds 1 (the byte), 3, 6, 8;
//  - count: kinds 2 and 7 (bytes in data, followed by a zero), 9 and 10
//    (entries).
// data of kind 9: one DisplayControlEntry2_tag per level; of kind 10: the
// header byte, the flags byte, then 4 bytes per level as stored (16-bit value
// high byte first, anchor x, anchor y).
struct AttributeInfo_tag {
    uint16_t code;
    uint8_t kind;
    union {
        float real;
        int32_t integer;
        uint32_t uinteger;
        uint32_t count;
    } value;
    alignas(4) uint8_t data[kAttrDataBytes];
    uint8_t unit;  // unit code (2 metres, 3 feet, 4 fathoms, ...)
};

// An expanded "dspcnt" entry (12 bytes).
struct DisplayControlEntry2_tag {
    uint8_t flags;
    int32_t word;
    uint8_t byte1;
    uint8_t byte2;
};

// Annotation display of one chart level.
struct annotedisplay2_tag {
    int32_t diamondIcon;  // 0 or 1
    int32_t flagsLow;     // low nibble of the flags byte
    int32_t headerLines;  // header line count
    int32_t bit14;        // of the level's 16-bit value
    int32_t bit13;
    int32_t anchorX;  // signed offsets
    int32_t anchorY;
};

// One attribute by code (0x80000000 or the decoding status; 0x10008116,
// 0x10008117, 0x811D, 0x811F).
uint32_t ch2_GetSpecificAttribute(int chartId, const featurecontext2_tag* feature,
                                  AttributeInfo_tag* out, int code);
uint32_t ch2_GetSpecificAttributeWithLock(int chartId, const featurecontext2_tag* feature,
                                          AttributeInfo_tag* out, int code);
// The next present attribute in block order (first = 1 starts over):
// 0x10008118 at the end. The place is kept in the feature context
// (attrReadPosition, attrLastPosition). Takes the cache lock.
uint32_t ch2_GetAttribute(int chartId, featurecontext2_tag* feature, AttributeInfo_tag* out,
                          int first);
// Decodes the value of attribute `code` at `position` (chart id and file
// offset), which advances past the value (also past a missing-value marker).
// Needs the cache lock.
uint32_t GetAttributeIntoAttributeInfo(ReadPosition_tag* position,
                                       const featurecontext2_tag* feature, int code,
                                       AttributeInfo_tag* out);

// Splits one expanded "dspcnt" entry: a = flags bits 5..6, b = bits 0..3,
// c = bit 4, d = bit 7, e = word bits 9..13, f = word bits 0..8, g and h the
// two bytes. Returns 0x80000000.
uint32_t ch2_DecodeAttributeDisplayControl(const DisplayControlEntry2_tag* entry, int* a, int* b,
                                           int* c, int* d, int* e, int* f, int* g, int* h);

// header & 0x0F.
int GetAnnoteHeaderNum(const uint8_t* header);
// The header when below 16, else its high nibble.
int GetAnnoteNHeaderNum(const uint8_t* header);
// Fills `out` from the header byte and flags byte (header2[0], header2[1])
// and one 4-byte entry as stored.
void ch2_DecodeAnnoteAttributeDisplayControl(const ResourceContext2_tag* resources,
                                             const uint8_t* header2, const uint8_t* entry,
                                             annotedisplay2_tag* out);
// Annotation display of the feature at the map context's level: 1 with `out`
// filled, 0 when the feature has no readable "atedsp". The chart is the map
// context's current map. The WithLock form holds the lock around the read only.
int GetAnnoteAttributesFromAteDsp(MapContext2_tag* ctx, const ResourceContext2_tag* resources,
                                  const featurecontext2_tag* feature, annotedisplay2_tag* out);
int GetAnnoteAttributesFromAteDspWithLock(MapContext2_tag* ctx,
                                          const ResourceContext2_tag* resources,
                                          const featurecontext2_tag* feature,
                                          annotedisplay2_tag* out);
// The same on a decoded "atedsp"; zoomPair[1] is the feature's highest level.
int GetAnnoteAttributesForCurrentZoomLevel(MapContext2_tag* ctx,
                                           const ResourceContext2_tag* resources,
                                           const uint8_t* zoomPair, const AttributeInfo_tag* atedsp,
                                           annotedisplay2_tag* out);
// The diamond icon flag, 0 without "atedsp". Takes the lock for the read.
int IsAnnoteWithDiamondIcon(MapContext2_tag* ctx, const ResourceContext2_tag* resources,
                            const featurecontext2_tag* feature);
// Anchor offsets of the entry of chart level `level`: 1, or 0 without
// "atedsp". Takes the lock for the read.
int GetAnnoteAnchorPosForZoomLvl(int level, MapContext2_tag* ctx,
                                 const ResourceContext2_tag* resources,
                                 const featurecontext2_tag* feature, int* anchorX, int* anchorY);
