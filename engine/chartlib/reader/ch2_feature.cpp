#include "engine/chartlib/reader/ch2_feature.h"

#include <cstdint>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr int32_t kCircumferenceM = 40076600;
constexpr int32_t kHalfCircumferenceM = 20038300;

using FilterFn = int (*)(MapContext2_tag*, featurecontext2_tag*);

struct Filters {
    FilterFn zoom = nullptr;       // null: no zoom filter
    FilterFn pixelBox = nullptr;   // map-pixel boxes
    FilterFn metreBox = nullptr;   // metre boxes
    FilterFn point = nullptr;      // points
    FilterFn allInside = nullptr;  // points of a group whose box lies inside
};

Filters ChooseFilters(unsigned flags, bool scaled) {
    Filters f;
    f.zoom = (flags & CH2_FILTER_ZOOM) != 0 ? ch2_WithinZoomRange : nullptr;
    f.allInside = scaled ? ch2_PointWithoutFilter : ch2_NoFilter;
    if ((flags & CH2_FILTER_VIEW) != 0) {
        f.pixelBox = scaled ? ch2_CheckBoundBoxInPixels : ch2_CheckBoundBoxInMapPixels;
        f.metreBox = scaled ? ch2_CheckBoundBoxInMeters : ch2_CheckBoundBoxInMetersNotScaled;
        f.point = scaled ? ch2_PointWithinView : ch2_PointWithinViewNotScaled;
    } else {
        f.pixelBox = ch2_NoFilter;
        f.metreBox = ch2_NoFilter;
        f.point = f.allInside;
    }
    return f;
}

// Reads records' headers and fields in order at rc->pos, one cache look-up
// per line: a field that starts in the line looked up last is taken from it
// (the line keeps 4 bytes of the next, so the field is whole there), any
// other field looks up its own line; a move to another record is followed
// the same way. The same lines are thus loaded in the same order as reading
// field by field, and rc->pos and each output are stored field by field, so
// a failed read leaves them as before. While one is in use every read of the
// walk goes through it, so no other read can replace its line, and every
// move of the position too (Seek, Skip): the reader keeps the position
// itself and only writes it to rc->pos, so one field's read never waits on
// the store of the one before. Its methods are forced inline so that it stays
// in registers.
class FieldReader {
public:
    FieldReader(ChartCache_tag* cache, RecordContext2_tag* rc)
        : cache_(cache), rc_(rc), at_(rc->pos.offset) {}

    // The position of the next read (rc->pos.offset).
    [[gnu::always_inline]] uint32_t Offset() const { return at_; }
    [[gnu::always_inline]] void Seek(uint32_t offset) {
        at_ = offset;
        rc_->pos.offset = offset;
    }
    [[gnu::always_inline]] void Skip(uint32_t bytes) { Seek(at_ + bytes); }

    // The record header at the position, read and stored as
    // GetRecordTypeAndLength reads and stores it; returns the type.
    [[gnu::always_inline]] uint32_t Header() {
        const uint32_t width = StartRecordHeader(rc_, Word());
        return FinishRecordHeader(rc_, Count(static_cast<uint8_t>(width)));
    }

    [[gnu::always_inline]] uint8_t Byte() { return Take(1)[0]; }
    [[gnu::always_inline]] uint16_t Word() { return UTL_get_le16(Take(2)); }
    [[gnu::always_inline]] uint32_t Long() { return UTL_get_le32(Take(4)); }
    [[gnu::always_inline]] uint32_t Count(uint8_t width) {
        return width == 1 ? Byte() : width == 2 ? Word() : Long();
    }

private:
    struct Held {
        const uint8_t* bytes;
        uint32_t room;
    };

    // Out of line and given no pointer to the reader, which thus never
    // leaves registers.
    [[gnu::noinline]] static Held LookUp(ChartCache_tag* cache, const ReadPosition_tag* pos) {
        Held held{nullptr, 0};
        held.bytes = ch2_CacheLineAt(cache, pos, &held.room);
        return held;
    }

    // No line is held until the first look-up (room_ is 0).
    [[gnu::always_inline]] const uint8_t* Take(uint32_t size) {
        const uint32_t into = at_ - lineBase_;
        const uint8_t* b;
        if (into < room_) {
            b = line_ + into;
        } else {
            const Held held = LookUp(cache_, &rc_->pos);
            line_ = held.bytes;
            room_ = held.room;
            lineBase_ = at_;
            b = line_;
        }
        Seek(at_ + size);
        return b;
    }

    ChartCache_tag* cache_;
    RecordContext2_tag* rc_;
    uint32_t at_;
    const uint8_t* line_ = nullptr;
    uint32_t lineBase_ = 0;
    uint32_t room_ = 0;
};

uint32_t ReadCount(RecordContext2_tag* rc, uint8_t width) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (width == 1) {
        return read_byte_from_file(cache, &rc->pos);
    }
    if (width == 2) {
        return read_word_from_file(cache, &rc->pos);
    }
    return read_long_from_file(cache, &rc->pos);
}

void ReadZoom(RecordContext2_tag* rc, featurecontext2_tag* f) {
    const uint8_t zoom = read_byte_from_file(ch2_ChartCache(), &rc->pos);
    f->lowestLevel = static_cast<uint8_t>(zoom >> 4);
    f->highestLevel = static_cast<uint8_t>(zoom & 0x0F);
}

// Passes a segment list; false when its entries would run past `end`.
[[gnu::always_inline]] inline bool SkipSegmentList(FieldReader& in, uint8_t width, uint32_t end) {
    const uint64_t count = in.Count(width);
    const uint64_t next = static_cast<uint64_t>(in.Offset()) + 4 * count;
    if (next > end) {
        return false;
    }
    in.Seek(static_cast<uint32_t>(next));
    return true;
}

// Attribute block; false when it runs past `end`.
bool Attributes(RecordContext2_tag* rc, featurecontext2_tag* f, uint32_t end) {
    ch2_SkipAttributes(rc, f);
    return rc->pos.offset <= end && f->attrOffset <= rc->pos.offset;
}

// The walk's own forms of the record-part readers, reading through `in`; each
// stores the same fields in the same order as its ch2_ counterpart.
[[gnu::always_inline]] inline void ReadZoom(FieldReader& in, featurecontext2_tag* f) {
    const uint8_t zoom = in.Byte();
    f->lowestLevel = static_cast<uint8_t>(zoom >> 4);
    f->highestLevel = static_cast<uint8_t>(zoom & 0x0F);
}

[[gnu::always_inline]] inline bool Attributes(FieldReader& in, featurecontext2_tag* f,
                                              uint32_t end) {
    f->attrLength = static_cast<uint16_t>(in.Count(f->width));
    const uint32_t start = in.Offset();
    f->attrOffset = start;
    in.Skip(f->attrLength);
    f->geometryOffset = in.Offset();
    return in.Offset() <= end && start <= in.Offset();
}

[[gnu::always_inline]] inline void ReadMetreBox(FieldReader& in, featurecontext2_tag* f) {
    f->originX = static_cast<int32_t>(in.Long());
    f->originY = static_cast<int32_t>(in.Long());
    const uint16_t width = in.Word();
    const uint16_t height = in.Word();
    f->boxX1 = f->originX;
    f->boxY1 = f->originY;
    f->boxX2 = static_cast<int32_t>(static_cast<uint32_t>(f->originX) + width);
    f->boxY2 = static_cast<int32_t>(static_cast<uint32_t>(f->originY) + height);
}

[[gnu::always_inline]] inline void ReadOffsetPoint(FieldReader& in, featurecontext2_tag* f) {
    const uint16_t dx = in.Word();
    const uint16_t dy = in.Word();
    f->x = static_cast<int32_t>(static_cast<uint32_t>(f->originX) + dx +
                                static_cast<uint32_t>(f->xShift));
    f->y = static_cast<int32_t>(static_cast<uint32_t>(f->originY) + dy);
}

// A sounding's value word, decoded into the feature only once the walk
// returns (or a read failure leaves it): the decoding divides in double
// precision, which cost more than all the rest of a sounding the view
// passes over. The last word read is the one decoded, so the context's
// value ends up as a decoding of every word read would leave it.
class PendingValue {
public:
    explicit PendingValue(featurecontext2_tag* f) : f_(f) {}
    ~PendingValue() {
        if (pending_) {
            f_->value = ch2_DecodeValueWord(word_);
        }
    }
    PendingValue(const PendingValue&) = delete;
    PendingValue& operator=(const PendingValue&) = delete;

    [[gnu::always_inline]] void Set(uint16_t word) {
        word_ = word;
        pending_ = true;
    }

private:
    featurecontext2_tag* f_;
    uint16_t word_ = 0;
    bool pending_ = false;
};

void Finish(layercontext2_tag* layer, featurecontext2_tag* f) {
    f->classEntry = layer->classes[f->cls];
    f->depthUnit = layer->depthUnit;
}

bool IsGrouped(uint32_t type) {
    return type == 25 || type == 26 || type == 33 || type == 34 || type == 41 || type == 42 ||
           type == 45;
}

// Converts a map-pixel value to view pixels with the chart view's origin and
// zoom shift.
int32_t ToViewPixels(int32_t v, int32_t origin, int32_t shift) {
    const int32_t d =
        static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(origin));
    if (shift >= 0) {
        return shift > 31 ? (d < 0 ? -1 : 0) : d >> shift;
    }
    return -shift > 31 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(d) << -shift);
}

int BoxResult(int c1, int c2) {
    if (c1 == 0 && c2 == 0) {
        return CH2_FILTER_INSIDE;
    }
    return (c1 & c2) != 0 ? CH2_FILTER_REJECTED : CH2_FILTER_PARTLY;
}

void ConvertPoint(MapContext2_tag* ctx, featurecontext2_tag* f) {
    const CH2_Point metres{f->x, f->y};
    CH2_Point fine{0, 0};
    CH2_Point pixel{0, 0};
    ch2_MeterToPixel(ctx, &metres, &fine);
    ch2_RelativePixels(ctx, &fine, &pixel);
    f->pixelX = pixel.x;
    f->pixelY = pixel.y;
}

}  // namespace

// ------------------------------------------------------------------ filters

// The filters a walk without scaling passes every record through have their
// bodies apart from their exported names, so that the walk (Apply) takes
// them inline: GCC keeps a call to a function the library exports, which a
// program could replace.
[[gnu::always_inline]] static inline int WithinZoomRangeBody(MapContext2_tag* ctx,
                                                             featurecontext2_tag* f) {
    const int32_t level = ctx->chartView.chartLevel;
    bool shown;
    if (ctx->zoom.zoomExponent > 13) {
        shown = f->lowestLevel <= level && level <= f->highestLevel;
    } else {
        shown = f->highestLevel >= level && f->lowestLevel <= ctx->map.mapLevel;
    }
    return shown ? CH2_FILTER_INSIDE : CH2_FILTER_REJECTED;
}

int ch2_WithinZoomRange(MapContext2_tag* ctx, featurecontext2_tag* f) {
    return WithinZoomRangeBody(ctx, f);
}

int ch2_NoFilter(MapContext2_tag* /*ctx*/, featurecontext2_tag* /*f*/) { return CH2_FILTER_INSIDE; }

int ch2_CheckBoundBoxInPixels(MapContext2_tag* ctx, featurecontext2_tag* f) {
    const int32_t w = ctx->screenWidth - 1;
    const int32_t h = ctx->screenHeight - 1;
    const int c1 = ch2_CheckPointAgainstRect(CH2_Point{f->boxX1, f->boxY1}, 0, 0, w, h);
    const int c2 = ch2_CheckPointAgainstRect(CH2_Point{f->boxX2, f->boxY2}, 0, 0, w, h);
    return BoxResult(c1, c2);
}

[[gnu::always_inline]] static inline int CheckBoundBoxInMapPixelsBody(MapContext2_tag* ctx,
                                                                      featurecontext2_tag* f) {
    const MapView2_tag& v = ctx->view;
    // Map pixels are coarse units: 16384 fine units each (values of at most
    // 16 bits, so the product stays within 31 bits).
    auto fine = [](int32_t c) { return static_cast<int32_t>(static_cast<uint32_t>(c) << 14); };
    const int c1 = ch2_CheckPointAgainstRect(CH2_Point{fine(f->boxX1), fine(f->boxY1)}, v.innerX1,
                                             v.innerY1, v.innerX2, v.innerY2);
    const int c2 = ch2_CheckPointAgainstRect(CH2_Point{fine(f->boxX2), fine(f->boxY2)}, v.innerX1,
                                             v.innerY1, v.innerX2, v.innerY2);
    return BoxResult(c1, c2);
}

int ch2_CheckBoundBoxInMapPixels(MapContext2_tag* ctx, featurecontext2_tag* f) {
    return CheckBoundBoxInMapPixelsBody(ctx, f);
}

int ch2_CheckBoundBoxInMeters(MapContext2_tag* ctx, featurecontext2_tag* f) {
    const ViewCorners_tag& v = ctx->view.corners;
    const CH2_Point corner1{v.x1, v.y1};
    const CH2_Point corner2{v.x2, v.y2};
    const int c1 =
        ch2_CheckPointAgainstRectInMeter(CH2_Point{f->boxX1, f->boxY1}, corner1, corner2);
    const int c2 =
        ch2_CheckPointAgainstRectInMeter(CH2_Point{f->boxX2, f->boxY2}, corner1, corner2);
    const int result = BoxResult(c1, c2);
    if (result == CH2_FILTER_REJECTED && f->boxX2 < f->boxX1) {
        return CH2_FILTER_PARTLY;
    }
    return result;
}

int ch2_CheckBoundBoxInMetersNotScaled(MapContext2_tag* ctx, featurecontext2_tag* f) {
    const ViewCorners_tag& v = ctx->view.corners;
    if (f->boxY1 > v.y2 || f->boxY2 < v.y1) {
        return CH2_FILTER_REJECTED;
    }
    ViewCorners_tag box{f->boxX1, f->boxY1, f->boxX2, f->boxY2};
    int shift = 0;
    int result = ch2_IntersectRectsInMeters(&v, &box, &shift);
    if (result != CH2_FILTER_REJECTED) {
        f->boxX1 = box.x1;
        f->boxX2 = box.x2;
        return result;
    }
    // Boxes near the ends of the 32-bit range (only in broken files) are held
    // at its west end rather than wrapped east.
    auto moveWest = [](int32_t x) {
        const int64_t moved = static_cast<int64_t>(x) - kCircumferenceM;
        return moved < INT32_MIN ? INT32_MIN : static_cast<int32_t>(moved);
    };
    ViewCorners_tag west{moveWest(f->boxX1), f->boxY1, moveWest(f->boxX2), f->boxY2};
    result = ch2_IntersectRectsInMeters(&v, &west, &shift);
    if (result != CH2_FILTER_REJECTED) {
        f->xShift = -kCircumferenceM;
        f->boxX1 = west.x1;
        f->boxX2 = west.x2;
    }
    return result;
}

int ch2_PointWithinView(MapContext2_tag* ctx, featurecontext2_tag* f) {
    const ViewCorners_tag& v = ctx->view.corners;
    if (ch2_CheckPointAgainstRectInMeter(CH2_Point{f->x, f->y}, CH2_Point{v.x1, v.y1},
                                         CH2_Point{v.x2, v.y2}) != 0) {
        return CH2_FILTER_REJECTED;
    }
    ConvertPoint(ctx, f);
    return CH2_FILTER_INSIDE;
}

int ch2_PointWithoutFilter(MapContext2_tag* ctx, featurecontext2_tag* f) {
    ConvertPoint(ctx, f);
    return CH2_FILTER_INSIDE;
}

[[gnu::always_inline]] static inline int PointWithinViewNotScaledBody(MapContext2_tag* ctx,
                                                                      featurecontext2_tag* f) {
    const ViewCorners_tag& v = ctx->view.corners;
    int64_t x = f->x;
    if (v.x2 <= kHalfCircumferenceM && v.x1 < x - kCircumferenceM) {
        x -= kCircumferenceM;
    } else if (v.x2 > kHalfCircumferenceM && x + kCircumferenceM < v.x2) {
        x += kCircumferenceM;
    }
    if (x < INT32_MIN || x > INT32_MAX) {
        return CH2_FILTER_REJECTED;
    }
    if (ch2_CheckPointAgainstRect(CH2_Point{static_cast<int32_t>(x), f->y}, v.x1, v.y1, v.x2,
                                  v.y2) != 0) {
        return CH2_FILTER_REJECTED;
    }
    f->x = static_cast<int32_t>(x);
    return CH2_FILTER_INSIDE;
}

int ch2_PointWithinViewNotScaled(MapContext2_tag* ctx, featurecontext2_tag* f) {
    return PointWithinViewNotScaledBody(ctx, f);
}

int ch2_SkipMultiplePointFeature(MapContext2_tag* ctx, featurecontext2_tag* f) {
    const ViewCorners_tag& v = ctx->view.corners;
    if (v.x1 > v.x2) {
        return qz_AllAround(f->x) > qz_AllAround(v.x2) ? 1 : 0;
    }
    return f->x > v.x2 ? 1 : 0;
}

// --------------------------------------------------------- record parts

void ch2_ReadBoundingBoxInMapPixels(RecordContext2_tag* rc, featurecontext2_tag* f) {
    ChartCache_tag* const cache = ch2_ChartCache();
    f->boxX1 = read_word_from_file(cache, &rc->pos);
    f->boxY1 = read_word_from_file(cache, &rc->pos);
    f->boxX2 = read_word_from_file(cache, &rc->pos);
    f->boxY2 = read_word_from_file(cache, &rc->pos);
}

void ch2_GetBoundingBoxStoredInMapPixels(MapContext2_tag* ctx, RecordContext2_tag* rc,
                                         featurecontext2_tag* f) {
    ch2_ReadBoundingBoxInMapPixels(rc, f);
    if (f->scaled != 0) {
        const ChartView2_tag& cv = ctx->chartView;
        f->boxX1 = ToViewPixels(f->boxX1, cv.originX, cv.zoomShift);
        f->boxY1 = ToViewPixels(f->boxY1, cv.originY, cv.zoomShift);
        f->boxX2 = ToViewPixels(f->boxX2, cv.originX, cv.zoomShift);
        f->boxY2 = ToViewPixels(f->boxY2, cv.originY, cv.zoomShift);
    }
}

void ch2_GetBoundingBoxStoredInMercatorMeter(RecordContext2_tag* rc, featurecontext2_tag* f) {
    ChartCache_tag* const cache = ch2_ChartCache();
    f->originX = static_cast<int32_t>(read_long_from_file(cache, &rc->pos));
    f->originY = static_cast<int32_t>(read_long_from_file(cache, &rc->pos));
    const uint16_t width = read_word_from_file(cache, &rc->pos);
    const uint16_t height = read_word_from_file(cache, &rc->pos);
    f->boxX1 = f->originX;
    f->boxY1 = f->originY;
    f->boxX2 = static_cast<int32_t>(static_cast<uint32_t>(f->originX) + width);
    f->boxY2 = static_cast<int32_t>(static_cast<uint32_t>(f->originY) + height);
}

void ch2_ReadCoordinatesStoredInMercatorMeter(RecordContext2_tag* rc, featurecontext2_tag* f) {
    ChartCache_tag* const cache = ch2_ChartCache();
    f->x = static_cast<int32_t>(read_long_from_file(cache, &rc->pos));
    f->y = static_cast<int32_t>(read_long_from_file(cache, &rc->pos));
}

void ch2_ReadCoordinatesStoredAsAnOffset(RecordContext2_tag* rc, featurecontext2_tag* f) {
    ChartCache_tag* const cache = ch2_ChartCache();
    const uint16_t dx = read_word_from_file(cache, &rc->pos);
    const uint16_t dy = read_word_from_file(cache, &rc->pos);
    f->x = static_cast<int32_t>(static_cast<uint32_t>(f->originX) + dx +
                                static_cast<uint32_t>(f->xShift));
    f->y = static_cast<int32_t>(static_cast<uint32_t>(f->originY) + dy);
}

float ch2_DecodeValueWord(uint16_t word) {
    int32_t v = word & 0x3FFF;
    if ((v & 0x2000) != 0) {
        v -= 0x4000;
    }
    switch (word >> 14) {
        case 0:
            return static_cast<float>(v / 10.0);
        case 1:
            return static_cast<float>(v);
        case 2:
            return static_cast<float>(v * 10);
        default:
            return static_cast<float>(v * 100);
    }
}

void ch2_ReadValFlag(RecordContext2_tag* rc, featurecontext2_tag* f) {
    f->value = ch2_DecodeValueWord(read_word_from_file(ch2_ChartCache(), &rc->pos));
}

void ch2_SkipAttributes(RecordContext2_tag* rc, featurecontext2_tag* f) {
    f->attrLength = static_cast<uint16_t>(ReadCount(rc, f->width));
    f->attrOffset = rc->pos.offset;
    rc->pos.offset += f->attrLength;
    f->geometryOffset = rc->pos.offset;
}

// ---------------------------------------------------------------- the walk

// A filter of the walk, called straight (and so inline) when it is one of
// those a walk without scaling uses, through its pointer otherwise: every
// record and element the walk passes over goes through one or two of them.
[[gnu::always_inline]] static inline int Apply(FilterFn filter, MapContext2_tag* ctx,
                                               featurecontext2_tag* f) {
    if (filter == ch2_NoFilter) {
        return CH2_FILTER_INSIDE;
    }
    if (filter == ch2_PointWithinViewNotScaled) {
        return PointWithinViewNotScaledBody(ctx, f);
    }
    if (filter == ch2_CheckBoundBoxInMapPixels) {
        return CheckBoundBoxInMapPixelsBody(ctx, f);
    }
    if (filter == ch2_WithinZoomRange) {
        return WithinZoomRangeBody(ctx, f);
    }
    return filter(ctx, f);
}

[[gnu::always_inline]] static inline bool ZoomShown(const Filters& filters, MapContext2_tag* ctx,
                                                    featurecontext2_tag* f) {
    return filters.zoom == nullptr || Apply(filters.zoom, ctx, f) == CH2_FILTER_INSIDE;
}

[[gnu::always_inline]] static inline void ReadPixelBox(FieldReader& in, MapContext2_tag* ctx,
                                                       featurecontext2_tag* f) {
    f->boxX1 = in.Word();
    f->boxY1 = in.Word();
    f->boxX2 = in.Word();
    f->boxY2 = in.Word();
    if (f->scaled != 0) {
        const ChartView2_tag& cv = ctx->chartView;
        f->boxX1 = ToViewPixels(f->boxX1, cv.originX, cv.zoomShift);
        f->boxY1 = ToViewPixels(f->boxY1, cv.originY, cv.zoomShift);
        f->boxX2 = ToViewPixels(f->boxX2, cv.originX, cv.zoomShift);
        f->boxY2 = ToViewPixels(f->boxY2, cv.originY, cv.zoomShift);
    }
}

// `stopAt`: the walk ends (CH2_END_OF_FEATURES, the layer's walk state left
// as it is) instead of reading a new record at or beyond that offset.
static uint32_t GetFeatureOrThrow(ChartCache_tag* cache, MapContext2_tag* ctx,
                                  layercontext2_tag* layer, featurecontext2_tag* f, unsigned flags,
                                  uint32_t stopAt) {
    if (layer->walkState == 0) {
        return CH2_ERR_NO_LAYER;
    }
    if (layer->walkState == 1) {
        layer->walkPosition = layer->firstFeatureOffset;
        f->newRecord = 1;
    }
    layer->walkState = 2;
    f->layerOffset = layer->layerOffset;
    f->layerCode = layer->layerCode;
    f->scaled = (flags & CH2_NO_SCALE) != 0 ? 0 : 1;
    const Filters filters = ChooseFilters(flags, f->scaled != 0);
    RecordContext2_tag* rc = &ctx->record;
    // Every read and every move of the walk's position goes through `in`,
    // the records' headers too, so the records and boxes passed over share
    // its look-ups.
    FieldReader in(cache, rc);
    PendingValue value(f);

    for (;;) {
        uint32_t type = 0;
        uint32_t recordEnd = 0;
        bool atHead = false;
        if (f->newRecord == 0) {
            in.Seek(f->featureOffset);
            type = in.Header();
            recordEnd = rc->bodyEnd;
            // Only a grouped record with elements left after the walk
            // position can be continued; anything else (a feature context
            // that did not come from this walk) starts a new record there.
            if (IsRecordDeleted(rc) || !IsGrouped(type) ||
                layer->walkPosition <= f->featureOffset || layer->walkPosition >= recordEnd) {
                f->newRecord = 1;
            } else {
                in.Seek(layer->walkPosition);
            }
        }
        if (f->newRecord != 0) {
            if (layer->walkPosition >= stopAt) {
                return CH2_END_OF_FEATURES;
            }
            do {
                f->featureOffset = layer->walkPosition;
                in.Seek(layer->walkPosition);
                type = in.Header();
                layer->walkPosition = rc->bodyEnd;
            } while (IsRecordDeleted(rc) && rc->bodyEnd != 0xFFFFFFFFu);
            f->elementOffset = 0;
            f->xShift = 0;
            f->recordType = static_cast<uint8_t>(type);
            f->width = static_cast<uint8_t>(rc->lengthWidth);
            f->headerBit14 = (rc->header >> 14) & 1u;
            recordEnd = rc->bodyEnd;
            atHead = true;
        }
        if (IsRecordDeleted(rc)) {
            // Only a deleted record reaching the largest offset gets here.
            layer->walkState = 4;
            return CH2_END_OF_FEATURES;
        }
        switch (type) {
            case 0:
                layer->walkState = 4;
                layer->walkPosition = f->featureOffset;
                return CH2_END_OF_FEATURES;
            case 19: {
                const bool metres = ((rc->header >> 8) & 0x3u) != 0;
                int result;
                if (metres) {
                    f->boxX1 = static_cast<int32_t>(in.Long());
                    f->boxY1 = static_cast<int32_t>(in.Long());
                    f->boxX2 = static_cast<int32_t>(in.Long());
                    f->boxY2 = static_cast<int32_t>(in.Long());
                    result = Apply(filters.metreBox, ctx, f);
                } else {
                    ReadPixelBox(in, ctx, f);
                    result = Apply(filters.pixelBox, ctx, f);
                }
                const uint32_t skip = in.Long();
                f->xShift = 0;
                if (result == CH2_FILTER_REJECTED) {
                    // The group follows its box; a skip offset that does not
                    // lie beyond the box would walk back and never end.
                    if (skip < recordEnd) {
                        return CH2_ERR_CORRUPT_RECORD;
                    }
                    layer->walkPosition = skip;
                }
                continue;
            }
            case 24:
            case 32:
                ReadPixelBox(in, ctx, f);
                f->cls = in.Byte();
                ReadZoom(in, f);
                if (Apply(filters.pixelBox, ctx, f) == CH2_FILTER_REJECTED ||
                    !ZoomShown(filters, ctx, f)) {
                    continue;
                }
                if (!Attributes(in, f, recordEnd)) {
                    return CH2_ERR_CORRUPT_RECORD;
                }
                f->newRecord = 1;
                Finish(layer, f);
                return CH2_SUCCESS;
            case 40:
            case 43:
            case 44:
                f->cls = in.Byte();
                ReadZoom(in, f);
                if (!ZoomShown(filters, ctx, f)) {
                    continue;
                }
                if (!Attributes(in, f, recordEnd)) {
                    return CH2_ERR_CORRUPT_RECORD;
                }
                if (type == 44) {
                    value.Set(in.Word());
                }
                f->x = static_cast<int32_t>(in.Long());
                f->y = static_cast<int32_t>(in.Long());
                if (in.Offset() > recordEnd) {
                    return CH2_ERR_CORRUPT_RECORD;
                }
                if (Apply(filters.point, ctx, f) != CH2_FILTER_INSIDE) {
                    continue;
                }
                Finish(layer, f);
                return CH2_SUCCESS;
            case 54:
                f->cls = in.Byte();
                if (!Attributes(in, f, recordEnd)) {
                    return CH2_ERR_CORRUPT_RECORD;
                }
                f->relationLength = static_cast<uint16_t>(recordEnd - f->geometryOffset);
                Finish(layer, f);
                return CH2_SUCCESS;
            default:
                break;
        }
        if (!IsGrouped(type)) {
            continue;  // other record types are passed over
        }

        if (atHead) {
            if (type == 41 || type == 42 || type == 45) {
                ReadMetreBox(in, f);
                if (type != 41) {
                    f->cls = in.Byte();
                }
                ReadZoom(in, f);
                if (type == 45 && !Attributes(in, f, recordEnd)) {
                    return CH2_ERR_CORRUPT_RECORD;
                }
                const int box = Apply(filters.metreBox, ctx, f);
                if (box == CH2_FILTER_REJECTED || !ZoomShown(filters, ctx, f)) {
                    continue;
                }
                f->elementFilter = static_cast<uint32_t>(box);
            } else {
                ReadPixelBox(in, ctx, f);
                f->cls = in.Byte();
                const bool sharedZoom = type == 26 || type == 34;
                if (sharedZoom) {
                    ReadZoom(in, f);
                }
                if (Apply(filters.pixelBox, ctx, f) == CH2_FILTER_REJECTED ||
                    (sharedZoom && !ZoomShown(filters, ctx, f))) {
                    continue;
                }
            }
        }

        bool firstElement = atHead;
        while (in.Offset() < recordEnd) {
            const uint32_t elementStart = in.Offset();
            // The identifier names the element by its offset, the first one
            // by 0, whichever elements were passed over before it.
            f->elementOffset = firstElement ? 0 : elementStart;
            firstElement = false;
            bool accepted;
            bool beyondEast = false;
            if (type == 25 || type == 26 || type == 33 || type == 34) {
                const bool ownZoom = type == 25 || type == 33;
                if (ownZoom) {
                    ReadZoom(in, f);
                }
                if (!Attributes(in, f, recordEnd) || !SkipSegmentList(in, f->width, recordEnd) ||
                    ((type == 25 || type == 26) && !SkipSegmentList(in, f->width, recordEnd))) {
                    layer->walkPosition = recordEnd;
                    f->newRecord = 1;
                    return CH2_ERR_CORRUPT_RECORD;
                }
                accepted = !ownZoom || ZoomShown(filters, ctx, f);
            } else {
                if (type == 41) {
                    f->cls = in.Byte();
                }
                if (type != 45 && !Attributes(in, f, recordEnd)) {
                    layer->walkPosition = recordEnd;
                    f->newRecord = 1;
                    return CH2_ERR_CORRUPT_RECORD;
                }
                if (type == 45) {
                    value.Set(in.Word());
                }
                ReadOffsetPoint(in, f);
                if (in.Offset() > recordEnd) {
                    layer->walkPosition = recordEnd;
                    f->newRecord = 1;
                    return CH2_ERR_CORRUPT_RECORD;
                }
                const FilterFn pointFilter =
                    f->elementFilter == CH2_FILTER_INSIDE ? filters.allInside : filters.point;
                accepted = Apply(pointFilter, ctx, f) == CH2_FILTER_INSIDE;
                beyondEast = !accepted && ch2_SkipMultiplePointFeature(ctx, f) != 0;
            }
            if (accepted) {
                layer->walkPosition = in.Offset();
                f->newRecord = in.Offset() >= recordEnd ? 1 : 0;
                Finish(layer, f);
                return CH2_SUCCESS;
            }
            if (beyondEast) {
                break;  // later elements lie further east
            }
        }
        layer->walkPosition = recordEnd;
        f->newRecord = 1;
    }
}

uint32_t ch2_GetFeature(MapContext2_tag* ctx, layercontext2_tag* layer, featurecontext2_tag* f,
                        unsigned flags) {
    // Without the read cache no map is open (see ch2_GetLayer).
    ChartCache_tag* const cache = ch2_ChartCache();
    if (cache == nullptr) return CH2_ERR_READ;
    // The arguments are captured by value: by reference they would be kept in
    // memory for every call of the walk.
    return ch2_ReadBoundary(CH2_ERR_READ, [cache, ctx, layer, f, flags] {
        return GetFeatureOrThrow(cache, ctx, layer, f, flags, UINT32_MAX);
    });
}

uint32_t ch2_GetFeatureInRecord(MapContext2_tag* ctx, layercontext2_tag* layer,
                                featurecontext2_tag* f, unsigned flags, uint32_t recordOffset,
                                uint32_t recordEnd, int first) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (cache == nullptr) return CH2_ERR_READ;
    if (first != 0) {
        // As the walk stands when it comes to the record.
        layer->walkState = 2;
        layer->walkPosition = recordOffset;
        f->newRecord = 1;
    }
    return ch2_ReadBoundary(CH2_ERR_READ, [cache, ctx, layer, f, flags, recordEnd] {
        return GetFeatureOrThrow(cache, ctx, layer, f, flags, recordEnd);
    });
}

uint32_t ch2_GetFeatureWithLock(MapContext2_tag* ctx, layercontext2_tag* layer,
                                featurecontext2_tag* f, unsigned flags) {
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_GetFeature(ctx, layer, f, flags);
}

static uint32_t GetSpecificFeatureOrThrow(const featurecontext2_tag* id, int chartId,
                                          layercontext2_tag* layer, featurecontext2_tag* out) {
    const uint32_t layerStatus =
        ch2_GetSpecificLayer(chartId, static_cast<int>(id->layerOffset), layer);
    if (layerStatus != CH2_SUCCESS) {
        return layerStatus;
    }
    const uint32_t featureOffset = id->featureOffset;
    const uint32_t elementOffset = id->elementOffset;
    out->layerOffset = id->layerOffset;
    out->layerCode = layer->layerCode;
    out->featureOffset = featureOffset;
    out->elementOffset = elementOffset;
    out->x = 0;
    out->y = 0;
    out->xShift = 0;
    out->scaled = 0;

    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(chartId), featureOffset);
    const uint32_t type = GetRecordTypeAndLength(&rc);
    if (IsRecordDeleted(&rc)) {
        return CH2_NOT_A_FEATURE;
    }
    const uint32_t recordEnd = rc.bodyEnd;
    out->recordType = static_cast<uint8_t>(type);
    out->width = static_cast<uint8_t>(rc.lengthWidth);
    out->headerBit14 = (rc.header >> 14) & 1u;
    auto toElement = [&]() {
        if (elementOffset != 0) {
            rc.pos.offset = elementOffset;
        }
    };
    auto attrs = [&]() { return Attributes(&rc, out, recordEnd); };

    bool ok = true;
    switch (type) {
        case 24:
        case 32:
            ch2_ReadBoundingBoxInMapPixels(&rc, out);
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ReadZoom(&rc, out);
            ok = attrs();
            break;
        case 25:
        case 33:
            ch2_ReadBoundingBoxInMapPixels(&rc, out);
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            toElement();
            ReadZoom(&rc, out);
            ok = attrs();
            break;
        case 26:
        case 34:
            ch2_ReadBoundingBoxInMapPixels(&rc, out);
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ReadZoom(&rc, out);
            toElement();
            ok = attrs();
            break;
        case 40:
        case 43:
        case 44:
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ReadZoom(&rc, out);
            ok = attrs();
            if (type == 44) {
                ch2_ReadValFlag(&rc, out);
            }
            ch2_ReadCoordinatesStoredInMercatorMeter(&rc, out);
            break;
        case 41:
            ch2_GetBoundingBoxStoredInMercatorMeter(&rc, out);
            ReadZoom(&rc, out);
            toElement();
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ok = attrs();
            ch2_ReadCoordinatesStoredAsAnOffset(&rc, out);
            break;
        case 42:
            ch2_GetBoundingBoxStoredInMercatorMeter(&rc, out);
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ReadZoom(&rc, out);
            toElement();
            ok = attrs();
            ch2_ReadCoordinatesStoredAsAnOffset(&rc, out);
            break;
        case 45:
            ch2_GetBoundingBoxStoredInMercatorMeter(&rc, out);
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ReadZoom(&rc, out);
            ok = attrs();
            toElement();
            ch2_ReadValFlag(&rc, out);
            ch2_ReadCoordinatesStoredAsAnOffset(&rc, out);
            break;
        case 54:
            out->cls = read_byte_from_file(ch2_ChartCache(), &rc.pos);
            ok = attrs();
            if (ok) {
                out->relationLength = static_cast<uint16_t>(recordEnd - out->geometryOffset);
            }
            break;
        default:
            return CH2_NOT_A_FEATURE;
    }
    if (!ok || rc.pos.offset > recordEnd) {
        return CH2_ERR_CORRUPT_RECORD;
    }
    Finish(layer, out);
    layer->walkState = 2;
    return CH2_SUCCESS;
}

uint32_t ch2_GetSpecificFeature(const featurecontext2_tag* id, int chartId,
                                layercontext2_tag* layer, featurecontext2_tag* out) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetSpecificFeatureOrThrow(id, chartId, layer, out); });
}

uint32_t ch2_GetSpecificFeatureWithLock(const featurecontext2_tag* id, int chartId,
                                        layercontext2_tag* layer, featurecontext2_tag* out) {
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_GetSpecificFeature(id, chartId, layer, out);
}

static uint32_t GetRelationDataOrThrow(int chartId, const featurecontext2_tag* f,
                                       RelationTable2_tag* table, int first) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (f->recordType != 54) {
        return CH2_ERR_NOT_RELATION;
    }
    ReadPosition_tag pos{static_cast<uint32_t>(chartId),
                         first == 1 ? f->geometryOffset : table->savedPosition};
    const uint64_t end = static_cast<uint64_t>(f->geometryOffset) + f->relationLength;
    table->count = 0;
    // Entries are 5 bytes; a partial one at the end is not read.
    while (static_cast<uint64_t>(pos.offset) + 5 <= end) {
        RelationEntry2_tag& e = table->entries[table->count];
        e.kind = read_byte_from_file(cache, &pos);
        e.value = read_long_from_file(cache, &pos);
        ++table->count;
        if (table->count == kRelationTableSize) {
            table->savedPosition = pos.offset;
            return CH2_MORE_DATA;
        }
    }
    table->savedPosition = pos.offset;
    return CH2_SUCCESS;
}

uint32_t ch2_GetRelationData(int chartId, const featurecontext2_tag* f, RelationTable2_tag* table,
                             int first) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetRelationDataOrThrow(chartId, f, table, first); });
}
