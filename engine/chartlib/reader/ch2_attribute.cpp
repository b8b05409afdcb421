/*
 * Decodes the attribute values of a chart feature from its block in the chart cache. The values
 * lie one after another with no index, and the presence masks of the class entry tell which
 * positions of the class's attribute list are stored, so reaching a value means passing over those
 * before it. ch2_GetSpecificAttribute makes that walk from the start of the block, while
 * ch2_GetAttribute reads one value per call and keeps its place in the feature. Both end in
 * Decode, which takes the storage type from the encoding table and lets ReadValue consume the
 * bytes. The annotation functions then pick the entry for one level out of a decoded value.
 */
#include "engine/chartlib/reader/ch2_attribute.h"

#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

constexpr uint8_t kRepeatByte = 255;
constexpr uint32_t kDisplayEntryBytes = 5;  // stored "dspcnt" entry
constexpr uint32_t kAnnoteHeadBytes = 3;    // header byte, 16-bit flags word
constexpr uint32_t kAnnoteEntryBytes = 4;   // stored "atedsp" entry
constexpr uint8_t kUnitMetres = 2;
// The last valid position, so loops over positions run up to and including it.
constexpr int kLastPosition = kS57AttributeListSize - 1;

// Reads a value inside the attribute block [pos, end): every read checks
// that it stays inside, so a length byte or a level count taken from the
// file never reaches past the block.
class BlockReader {
public:
    BlockReader(ReadPosition_tag* pos, uint32_t end)
        : cache_(ch2_ChartCache()), pos_(pos), end_(end) {}

    // The sum is made in 64 bits because in 32 it could wrap: offset 0xFFFFFFFE plus 4 would
    // become 2 and seem to fit.
    bool Has(uint32_t bytes) const { return static_cast<uint64_t>(pos_->offset) + bytes <= end_; }
    // The readers below do not check the block's end themselves, so Has must be asked first for
    // the full size.
    uint8_t Byte() { return read_byte_from_file(cache_, pos_); }
    uint16_t Word() { return read_word_from_file(cache_, pos_); }
    uint32_t Long() { return read_long_from_file(cache_, pos_); }
    void Skip(uint32_t bytes) { pos_->offset += bytes; }
    // Bytes copied into dst, or passed over when dst is null. The cache's
    // block reader is used: its file form reads nothing.
    void Block(uint8_t* dst, uint32_t bytes) {
        if (dst != nullptr) {
            read_block(cache_, pos_, dst, bytes);
        } else {
            Skip(bytes);
        }
    }

private:
    ChartCache_tag* cache_;  // taken once per reader, not once per value
    // Belongs to the caller and moves with the reads, which is how an iteration learns where the
    // next value starts.
    ReadPosition_tag* pos_;
    uint32_t end_;
};

// Both ends count, so levels 3 to 7 give 5. An inverted range gives 0, and a per-level value then
// has no entries.
int Levels(const featurecontext2_tag* f) {
    const int levels = static_cast<int>(f->highestLevel) - static_cast<int>(f->lowestLevel) + 1;
    return levels > 0 ? levels : 0;
}

uint32_t BlockEnd(const featurecontext2_tag* f) {
    // Held at the 32-bit maximum, since a wrapped sum would give a small end and make Has refuse
    // valid reads.
    const uint64_t end = static_cast<uint64_t>(f->attrOffset) + f->attrLength;
    return end > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
}

// Position 0 is the top bit of mask0 and position 32 the top bit of mask1, so position 33 tests
// bit 30 of mask1. The position must be 0 to 63, as anything else would shift by an invalid
// amount.
bool IsPresent(const LayerClassEntry2_tag& entry, int position) {
    if (position < 32) {
        return ((entry.mask0 >> (31 - position)) & 1u) != 0;
    }
    return ((entry.mask1 >> (63 - position)) & 1u) != 0;
}

// Takes the value as stored, before any division, because the reserved patterns can be recognised
// only in that form.
uint32_t Marker(uint32_t v, uint32_t first, uint32_t second) {
    if (v == first) {
        return CH2_VALUE_MISSING;
    }
    if (v == second) {
        return CH2_VALUE_MISSING2;
    }
    return CH2_SUCCESS;
}

// A divisor of 0 means the value is not scaled. With 10, a stored 125 becomes 12.5.
float Real(float v, int divisor) { return divisor != 0 ? v / static_cast<float>(divisor) : v; }

int32_t SignedDivide(int32_t v, int divisor) {
    // Dividing the smallest int32 by -1 overflows, which is undefined. Negating in unsigned
    // arithmetic wraps instead and gives that same value back.
    if (divisor == -1) {
        return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    }
    return divisor != 0 ? v / divisor : v;
}

uint32_t UnsignedDivide(uint32_t v, int divisor) {
    // Dividing as unsigned keeps large values positive: 4000000000 by 10 gives 400000000.
    return divisor != 0 ? v / static_cast<uint32_t>(static_cast<int32_t>(divisor)) : v;
}

// Length-prefixed bytes (A, S, L).
uint32_t ReadBytes(BlockReader& r, AttributeInfo_tag* out) {
    if (!r.Has(1)) {
        return CH2_ERR_CORRUPT_RECORD;
    }
    const uint8_t n = r.Byte();
    const uint32_t status = Marker(n, 255, 254);
    if (status != CH2_SUCCESS) {
        // A missing text is left as an empty string, so data is terminated for this status too.
        if (out != nullptr) {
            out->value.count = 0;
            out->data[0] = 0;
        }
        return status;
    }
    // The length byte comes from the file: a length of 200 with 50 bytes left is refused before
    // anything is copied.
    if (!r.Has(n)) {
        return CH2_ERR_CORRUPT_RECORD;
    }
    r.Block(out != nullptr ? out->data : nullptr, n);
    if (out != nullptr) {
        out->data[n] = 0;  // n <= 253, so the zero always fits
        out->value.count = n;
    }
    return CH2_SUCCESS;
}

// Per-level display control (D): one 5-byte entry per level, a 255 byte
// repeating the previous one; the first entry is always stored whole.
uint32_t ReadDisplayControl(BlockReader& r, int levels, AttributeInfo_tag* out) {
    static_assert(16 * sizeof(DisplayControlEntry2_tag) <= kAttrDataBytes,
                  "16 levels fit the data");
    // The level bytes come from the file and can span far more than 16 levels, so the assertion
    // above does not replace this check. It also applies when the value is only being passed over.
    if (levels * static_cast<int>(sizeof(DisplayControlEntry2_tag)) > kAttrDataBytes) {
        return CH2_ERR_CORRUPT_RECORD;
    }
    // Declared outside the loop so that a repeat byte finds the previous entry still here. Three
    // equal levels can be stored as five bytes, 255, 255: seven bytes that become three full
    // entries.
    DisplayControlEntry2_tag entry{};
    for (int i = 0; i < levels; ++i) {
        if (!r.Has(1)) {
            return CH2_ERR_CORRUPT_RECORD;
        }
        const uint8_t flags = r.Byte();
        if (i == 0 || flags != kRepeatByte) {
            if (!r.Has(kDisplayEntryBytes - 1)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            entry.flags = flags;
            entry.word = r.Word();
            entry.byte1 = r.Byte();
            entry.byte2 = r.Byte();
        }
        if (out != nullptr) {
            std::memcpy(out->data + i * sizeof(entry), &entry, sizeof(entry));
        }
    }
    if (out != nullptr) {
        out->value.count = static_cast<uint32_t>(levels);
    }
    return CH2_SUCCESS;
}

// Annotation display (Q): header byte, a word whose low byte is the flags
// byte, then one 4-byte entry per level (a 255 byte repeats the previous one;
// the first is always stored whole). Entries are kept as stored.
uint32_t ReadAnnoteDisplay(BlockReader& r, int levels, AttributeInfo_tag* out) {
    // The decoded form is two head bytes followed by four per level, so the entry with index 3
    // starts at 2 + 3 * 4 = 14. The functions that read the value later depend on this layout.
    if (2 + levels * static_cast<int>(kAnnoteEntryBytes) > kAttrDataBytes) {
        return CH2_ERR_CORRUPT_RECORD;
    }
    if (!r.Has(kAnnoteHeadBytes)) {
        return CH2_ERR_CORRUPT_RECORD;
    }
    const uint8_t header = r.Byte();
    const uint16_t word = r.Word();
    uint8_t entry[kAnnoteEntryBytes] = {};
    for (int i = 0; i < levels; ++i) {
        if (!r.Has(1)) {
            return CH2_ERR_CORRUPT_RECORD;
        }
        const uint8_t b = r.Byte();
        if (i == 0 || b != kRepeatByte) {
            if (!r.Has(kAnnoteEntryBytes - 1)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            entry[0] = b;
            entry[1] = r.Byte();
            entry[2] = r.Byte();
            entry[3] = r.Byte();
        }
        if (out != nullptr) {
            std::memcpy(out->data + 2 + i * kAnnoteEntryBytes, entry, kAnnoteEntryBytes);
        }
    }
    // The head and the count are written after all entries have been read. When an error is
    // returned, data may already hold some entries, so the result must not be used.
    if (out != nullptr) {
        out->data[0] = header;
        out->data[1] = static_cast<uint8_t>(word & 0xFF);
        out->value.count = static_cast<uint32_t>(levels);
    }
    return CH2_SUCCESS;
}

// Reads (out set) or passes over (out null) one value of storage type
// `storage`. Marker statuses still consume the value.
uint32_t ReadValue(BlockReader& r, char storage, int divisor, int levels, AttributeInfo_tag* out) {
    // Lets the fixed-size cases store their result without a null test. The byte, display and
    // annotation readers are given out itself, because null is what tells them to pass over the
    // value.
    AttributeInfo_tag scratch;
    AttributeInfo_tag* o = out != nullptr ? out : &scratch;
    auto need = [&r](uint32_t bytes) { return r.Has(bytes); };
    // The storage letter fixes how many bytes are consumed and which patterns mark a missing
    // value. A wrong size here would shift all the values that follow in the block.
    switch (storage) {
        case 'A':
        case 'S':
            o->kind = kAttrKindText;
            return ReadBytes(r, out);
        case 'L':
            o->kind = kAttrKindList;
            return ReadBytes(r, out);
        case 'E': {
            if (!need(1)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint8_t v = r.Byte();
            o->kind = kAttrKindEnumerated;
            o->value.uinteger = v;
            return Marker(v, 255, 254);
        }
        // In these types the markers are the small numbers 1 and 2, not the top of the range, so 0
        // and 65535 are ordinary values.
        case 'B':
        case 'T':
        case 'G': {
            if (!need(2)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint16_t v = r.Word();
            o->kind = storage == 'G' ? kAttrKindUnsigned16 : kAttrKindTextId;
            o->value.uinteger = v;
            return Marker(v, 1, 2);
        }
        // The number is filled in even for a marker: 0x7FFF with divisor 10 leaves 3276.7. Callers
        // must look at the status before they use the value.
        case 'H': {
            if (!need(2)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const int16_t v = static_cast<int16_t>(r.Word());
            o->kind = kAttrKindReal;
            o->value.real = Real(static_cast<float>(v), divisor);
            return Marker(static_cast<uint16_t>(v), 0x7FFF, 0x7FFE);
        }
        // As wide as H but unsigned, so 40000 stays positive and the markers move up to the top of
        // the 16-bit range.
        case 'J': {
            if (!need(2)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint16_t v = r.Word();
            o->kind = kAttrKindReal;
            o->value.real = Real(static_cast<float>(v), divisor);
            return Marker(v, 0xFFFF, 0xFFFE);
        }
        case 'K': {
            if (!need(4)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint32_t v = r.Long();
            o->kind = kAttrKindReal;
            o->value.real = Real(static_cast<float>(v), divisor);
            // The test needs the integer: as floats, 0xFFFFFFFF and 0xFFFFFFFE both round to
            // 4294967296 and could not be told apart.
            return Marker(v, 0xFFFFFFFFu, 0xFFFFFFFEu);
        }
        case 'M': {
            if (!need(4)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint32_t v = r.Long();
            o->kind = kAttrKindReal;
            // The cast to int32_t must come before the conversion to float, or a stored -1 would
            // turn into about 4.29 billion.
            o->value.real = Real(static_cast<float>(static_cast<int32_t>(v)), divisor);
            return Marker(v, 0x7FFFFFFFu, 0x7FFFFFFEu);
        }
        case 'I': {
            if (!need(4)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint32_t v = r.Long();
            o->kind = kAttrKindInteger;
            // This is whole-number division that drops the remainder: 125 by 10 gives 12, and -125
            // gives -12.
            o->value.integer = SignedDivide(static_cast<int32_t>(v), divisor);
            return Marker(v, 0x7FFFFFFFu, 0x7FFFFFFEu);
        }
        // The one fixed-size type without markers. The word is not sign-extended, so 0xFFFF reads
        // as 65535.
        case 'N': {
            if (!need(2)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            o->kind = kAttrKindInteger;
            o->value.integer = SignedDivide(r.Word(), divisor);
            return CH2_SUCCESS;
        }
        case 'O': {
            if (!need(2)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint16_t v = r.Word();
            o->kind = kAttrKindUnsigned;
            o->value.uinteger = UnsignedDivide(v, divisor);
            return Marker(v, 0xFFFF, 0xFFFE);
        }
        case 'P': {
            if (!need(4)) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            const uint32_t v = r.Long();
            o->kind = kAttrKindUnsigned;
            o->value.uinteger = UnsignedDivide(v, divisor);
            return Marker(v, 0xFFFFFFFFu, 0xFFFFFFFEu);
        }
        // The size of D and Q values depends on the number of levels, so even passing over one
        // needs the feature's level range.
        case 'D':
            o->kind = kAttrKindDisplayControl;
            return ReadDisplayControl(r, levels, out);
        case 'Q':
            o->kind = kAttrKindAnnoteDisplay;
            return ReadAnnoteDisplay(r, levels, out);
        // The size of such a value is not known, so nothing is consumed and a walk over the block
        // cannot get past it.
        default:  // C, F, R and rows without a storage type
            o->kind = kAttrKindNone;
            return CH2_ERR_ATTRIBUTE_TYPE;
    }
}

// Decodes attribute `code` at pos inside the feature's block.
uint32_t Decode(ReadPosition_tag* pos, const featurecontext2_tag* f, int code,
                AttributeInfo_tag* out) {
    // Cleared first, so that a refused code does not leave the kind of an earlier result behind.
    out->kind = kAttrKindNone;
    if (code == 0) {
        return CH2_ERR_ATTRIBUTE_TYPE;
    }
    // The code is used as an index into the encoding table below, so this check has to come before
    // it.
    if (code < 0 || code >= kAttributeRows) {
        return CH2_ERR_ATTRIBUTE_CODE;
    }
    const AttributeEncoding_tag& row = sglAttributeEncodingTable[code];
    out->code = static_cast<uint16_t>(code);
    // A depth unit set on the feature replaces metres and leaves other units alone. It changes
    // just the label, as the number itself is not converted.
    out->unit = row.unit == kUnitMetres && f->depthUnit != 0 ? f->depthUnit : row.unit;
    BlockReader r(pos, BlockEnd(f));
    return ReadValue(r, row.storage, row.divisor, Levels(f), out);
}

// Passes over the value of attribute `code` at pos.
uint32_t Skip(ReadPosition_tag* pos, const featurecontext2_tag* f, int code) {
    if (code <= 0 || code >= kAttributeRows) {
        return CH2_ERR_ATTRIBUTE_TYPE;
    }
    const AttributeEncoding_tag& row = sglAttributeEncodingTable[code];
    BlockReader r(pos, BlockEnd(f));
    const uint32_t status = ReadValue(r, row.storage, row.divisor, Levels(f), nullptr);
    // A missing value has been consumed like any other, so its marker status becomes success.
    // Otherwise one missing value would end the search for an attribute stored after it.
    return ch2_IsError(status) ? status : CH2_SUCCESS;
}

// An iteration stands inside the feature's attribute block. A context that
// was never started (read position 0: no block starts at the file's first
// byte) or that now describes another feature has nothing further to read.
bool IterationInBlock(const featurecontext2_tag* f) {
    // The first comparison protects the unsigned subtraction from wrapping. The end itself is
    // accepted: with offset 100 and length 20, positions 100 to 120 pass, and 120 is where the
    // last value leaves off.
    return f->attrReadPosition >= f->attrOffset &&
           f->attrReadPosition - f->attrOffset <= f->attrLength && f->attrReadPosition != 0;
}

uint32_t ReadAteDsp(int chartId, const featurecontext2_tag* f, AttributeInfo_tag* info, bool lock) {
    if (lock) {
        return ch2_GetSpecificAttributeWithLock(chartId, f, info, kAttrAnnoteDisplay);
    }
    return ch2_GetSpecificAttribute(chartId, f, info, kAttrAnnoteDisplay);
}

// Entry index of a level: highest - level as a signed byte, within the entries.
int EntryIndex(int highest, int level, uint32_t count) {
    int index = static_cast<int8_t>(static_cast<uint8_t>(highest - level));
    if (index < 0) {
        index = 0;
    }
    if (index > static_cast<int>(count) - 1) {
        index = static_cast<int>(count) - 1;
    }
    return index;
}

int CurrentLevel(const MapContext2_tag* ctx) {
    const int mapLevel = ctx->map.mapLevel;
    return mapLevel > ctx->chartView.chartLevel ? mapLevel : ctx->chartView.chartLevel;
}

int AnnoteFromAteDsp(MapContext2_tag* ctx, const ResourceContext2_tag* resources,
                     const featurecontext2_tag* f, annotedisplay2_tag* out, bool lock) {
    AttributeInfo_tag info;
    // Any status other than plain success, a missing value included, means no annotation, and out
    // is left untouched.
    if (ReadAteDsp(ctx->map.chartId, f, &info, lock) != CH2_SUCCESS) {
        return 0;
    }
    const uint8_t zoomPair[2] = {f->lowestLevel, f->highestLevel};
    return GetAnnoteAttributesForCurrentZoomLevel(ctx, resources, zoomPair, &info, out);
}

}  // namespace

static uint32_t GetAttributeIntoAttributeInfoOrThrow(ReadPosition_tag* position,
                                                     const featurecontext2_tag* feature, int code,
                                                     AttributeInfo_tag* out) {
    return Decode(position, feature, code, out);
}

// The position must already stand at the first byte of this attribute's value. Neither the
// presence masks nor the code are compared with what is stored there.
uint32_t GetAttributeIntoAttributeInfo(ReadPosition_tag* position,
                                       const featurecontext2_tag* feature, int code,
                                       AttributeInfo_tag* out) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] {
        return GetAttributeIntoAttributeInfoOrThrow(position, feature, code, out);
    });
}

static uint32_t GetSpecificAttributeOrThrow(int chartId, const featurecontext2_tag* feature,
                                            AttributeInfo_tag* out, int code) {
    out->code = 0;
    out->kind = kAttrKindNone;
    if (feature->attrLength == 0) {
        return CH2_NO_ATTRIBUTES;
    }
    // An attribute that the class does not list or the masks do not show is answered here, without
    // reading the block.
    const int wanted = ch2_PositionOfAttributeInList(feature->cls, code);
    if (wanted < 0 || !IsPresent(feature->classEntry, wanted)) {
        return CH2_ATTRIBUTE_ABSENT;
    }
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), feature->attrOffset};
    // Values are stored in list order, so the walk starts at position 0. If positions 0, 3 and 5
    // are present and 5 is wanted, the values of 0 and 3 are passed over first.
    for (int position = 0; position <= kLastPosition; ++position) {
        if (!IsPresent(feature->classEntry, position)) {
            continue;
        }
        const int stored = ch2_AttributeAtPositionForS57(feature->cls, position);
        // A position that is marked present but has no attribute code is taken to have no bytes,
        // so pos stays where it is.
        if (stored == 0) {
            continue;
        }
        if (stored == code) {
            return Decode(&pos, feature, code, out);
        }
        const uint32_t status = Skip(&pos, feature, stored);
        if (status != CH2_SUCCESS) {
            return status;
        }
    }
    // Reached when the two lookups disagree: the class list gave a position for the code, but the
    // attribute found there is a different one.
    return CH2_ERR_ATTRIBUTE_NOT_MET;
}

uint32_t ch2_GetSpecificAttribute(int chartId, const featurecontext2_tag* feature,
                                  AttributeInfo_tag* out, int code) {
    return ch2_ReadBoundary(
        CH2_ERR_READ, [&] { return GetSpecificAttributeOrThrow(chartId, feature, out, code); });
}

uint32_t ch2_GetSpecificAttributeWithLock(int chartId, const featurecontext2_tag* feature,
                                          AttributeInfo_tag* out, int code) {
    // The guard lives until the function returns, so all reads of the walk happen under one lock.
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_GetSpecificAttribute(chartId, feature, out, code);
}

static uint32_t GetAttributeOrThrow(int chartId, featurecontext2_tag* feature,
                                    AttributeInfo_tag* out, int first) {
    // Only the value 1 starts over. Other values continue from the place kept in the feature, so
    // the same feature object must be passed again.
    if (first == 1) {
        feature->attrReadPosition = feature->attrOffset;
        // Stands for the place before position 0, so that adding one below gives the first
        // position.
        feature->attrLastPosition = -1;
    } else if (!IterationInBlock(feature)) {
        return CH2_NO_MORE_ATTRIBUTES;
    }
    ChartCacheLock lock(ch2_ChartCache());
    // After position 4 the search starts at 5; if 5 and 6 are absent, the value at 7 is read next.
    int position = feature->attrLastPosition < -1 ? 0 : feature->attrLastPosition + 1;
    while (position <= kLastPosition && !IsPresent(feature->classEntry, position)) {
        ++position;
    }
    if (position > kLastPosition) {
        return CH2_NO_MORE_ATTRIBUTES;
    }
    const int code = ch2_AttributeAtPositionForS57(feature->cls, position);
    if (code == 0) {
        out->code = 0;
        out->kind = kAttrKindNone;
        return CH2_ERR_NO_ATTRIBUTE_CODE;
    }
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), feature->attrReadPosition};
    const uint32_t status = Decode(&pos, feature, code, out);
    // A missing value still moves the iteration on, but an error leaves it in place, so another
    // call would meet the same value again. A loop over the attributes has to stop on an error.
    if (!ch2_IsError(status)) {
        feature->attrReadPosition = pos.offset;
        feature->attrLastPosition = position;
    }
    return status;
}

uint32_t ch2_GetAttribute(int chartId, featurecontext2_tag* feature, AttributeInfo_tag* out,
                          int first) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetAttributeOrThrow(chartId, feature, out, first); });
}

// Splits the packed fields by bit position. Flags 0xB3 give a = 1, b = 3, c = 1 and d = 1, and
// word 0x0A07 gives e = 5 and f = 7. The top two bits of the word are not returned.
uint32_t ch2_DecodeAttributeDisplayControl(const DisplayControlEntry2_tag* entry, int* a, int* b,
                                           int* c, int* d, int* e, int* f, int* g, int* h) {
    *a = (entry->flags >> 5) & 0x3;
    *b = entry->flags & 0x0F;
    *c = (entry->flags >> 4) & 0x1;
    *d = (entry->flags >> 7) & 0x1;
    *e = (entry->word >> 9) & 0x1F;
    *f = entry->word & 0x1FF;
    *g = entry->byte1;
    *h = entry->byte2;
    return CH2_SUCCESS;
}

int GetAnnoteHeaderNum(const uint8_t* header) { return *header & 0x0F; }

// A byte below 16 has an empty high half, so its low half is used for this count as well: 0x05
// gives 5, while 0x25 gives 2.
int GetAnnoteNHeaderNum(const uint8_t* header) { return *header < 16 ? *header : *header >> 4; }

void ch2_DecodeAnnoteAttributeDisplayControl(const ResourceContext2_tag* resources,
                                             const uint8_t* header2, const uint8_t* entry,
                                             annotedisplay2_tag* out) {
    // Without resources the choice falls to the low half of the header byte, the same as for
    // language index 0.
    const bool otherLanguage = resources != nullptr && resources->languageIndex != 0;
    out->headerLines = otherLanguage ? GetAnnoteNHeaderNum(header2) : GetAnnoteHeaderNum(header2);
    const uint8_t flags = header2[1];
    out->diamondIcon = (flags >> 4) & 0x1;
    out->flagsLow = flags & 0x0F;
    // The level's value is stored high byte first.
    const uint16_t value = static_cast<uint16_t>((entry[0] << 8) | entry[1]);
    out->bit14 = (value >> 14) & 0x1;
    out->bit13 = (value >> 13) & 0x1;
    // The anchor bytes are signed, so 0xFB means -5.
    out->anchorX = static_cast<int8_t>(entry[2]);
    out->anchorY = static_cast<int8_t>(entry[3]);
}

int GetAnnoteAttributesForCurrentZoomLevel(MapContext2_tag* ctx,
                                           const ResourceContext2_tag* resources,
                                           const uint8_t* zoomPair, const AttributeInfo_tag* atedsp,
                                           annotedisplay2_tag* out) {
    // A value of an inverted zoom range has no entry to describe any level.
    if (atedsp->kind != kAttrKindAnnoteDisplay || atedsp->value.count == 0) {
        return 0;
    }
    // With highest level 12 and current level 10 the index is 2, and the entry starts at data + 2
    // + 2 * 4 = data + 10.
    const int index = EntryIndex(zoomPair[1], CurrentLevel(ctx), atedsp->value.count);
    ch2_DecodeAnnoteAttributeDisplayControl(resources, atedsp->data,
                                            atedsp->data + 2 + index * kAnnoteEntryBytes, out);
    return 1;
}

int GetAnnoteAttributesFromAteDsp(MapContext2_tag* ctx, const ResourceContext2_tag* resources,
                                  const featurecontext2_tag* feature, annotedisplay2_tag* out) {
    return AnnoteFromAteDsp(ctx, resources, feature, out, false);
}

int GetAnnoteAttributesFromAteDspWithLock(MapContext2_tag* ctx,
                                          const ResourceContext2_tag* resources,
                                          const featurecontext2_tag* feature,
                                          annotedisplay2_tag* out) {
    return AnnoteFromAteDsp(ctx, resources, feature, out, true);
}

// Returns 0 both when the icon bit is clear and when there is no annotation value, so a caller
// cannot tell the two apart.
int IsAnnoteWithDiamondIcon(MapContext2_tag* ctx, const ResourceContext2_tag* resources,
                            const featurecontext2_tag* feature) {
    annotedisplay2_tag display{};
    if (GetAnnoteAttributesFromAteDspWithLock(ctx, resources, feature, &display) == 0) {
        return 0;
    }
    return display.diamondIcon;
}

// Uses the level it is given, not the current one, and takes just the chart id from the context.
// When it returns 0, the anchor outputs are unchanged.
int GetAnnoteAnchorPosForZoomLvl(int level, MapContext2_tag* ctx,
                                 const ResourceContext2_tag* resources,
                                 const featurecontext2_tag* feature, int* anchorX, int* anchorY) {
    (void)resources;
    AttributeInfo_tag info;
    if (ReadAteDsp(ctx->map.chartId, feature, &info, true) != CH2_SUCCESS ||
        info.value.count == 0) {
        return 0;
    }
    const int index = EntryIndex(feature->highestLevel, level, info.value.count);
    const uint8_t* entry = info.data + 2 + index * kAnnoteEntryBytes;
    *anchorX = static_cast<int8_t>(entry[2]);
    *anchorY = static_cast<int8_t>(entry[3]);
    return 1;
}
