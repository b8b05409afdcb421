/*
 * Walks the chain of layer records of an open map and turns each into a layercontext2_tag, the
 * starting point for feature reading. The walk keeps its place in the map context, so a first call
 * with first = 1 must come before the calls that continue it. Spatial boxes that miss the view let
 * it jump over whole groups. A single layer can also be read by its offset, and a separate pass
 * counts layers and collects depth values with a record context of its own. ReadLayerRecord does
 * the decoding for both the walk and the read by offset.
 */
#include "engine/chartlib/reader/ch2_layer.h"

#include <cstdint>
#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

// One class byte and two 4-byte masks.
constexpr uint32_t kClassEntryBytes = 9;

// Depth, relief, spot-sounding and swept-area layers: the only ones whose
// record header bits 8..10 give a depth unit.
bool HasDepthUnit(uint32_t code) {
    // Each range spans four codes that differ only in their low two bits, so it takes in one layer
    // ID with all its layer types.
    return (code >= 36 && code <= 39) || (code >= 112 && code <= 115) ||
           (code >= 140 && code <= 143) || (code >= 180 && code <= 183);
}

uint32_t UnitBits(const RecordContext2_tag* rc) { return (rc->header >> 8) & 0x7u; }

// Reads values at the position as read_byte, read_word and read_long do (a
// value that starts in a line is whole there), with one look-up per line
// instead of one a value: every specific feature read reads its layer's
// record, class table and all.
class LayerFieldReader {
public:
    LayerFieldReader(ChartCache_tag* cache, ReadPosition_tag* pos) : cache_(cache), pos_(pos) {}
    uint8_t Byte() { return Take(1)[0]; }
    uint16_t Word() { return UTL_get_le16(Take(2)); }
    uint32_t Long() { return UTL_get_le32(Take(4)); }

private:
    // room_ counts the bytes left in the line from base_. With base_ 1000 and room_ 24, a value at
    // 1020 comes from the held line at index 20, while one at 1024 causes a new look-up. The
    // shared position moves on with each value, which is what lets the class loop of
    // ReadLayerRecord test it against the body end.
    const uint8_t* Take(uint32_t size) {
        uint32_t into = pos_->offset - base_;
        if (line_ == nullptr || into >= room_) {
            line_ = ch2_CacheLineAt(cache_, pos_, &room_);
            base_ = pos_->offset;
            into = 0;
        }
        pos_->offset += size;
        return line_ + into;
    }

    ChartCache_tag* cache_;
    ReadPosition_tag* pos_;
    const uint8_t* line_ = nullptr;
    uint32_t base_ = 0;
    uint32_t room_ = 0;
};

// Reads a layer body at the record's body start (step "any other type").
void ReadLayerRecord(RecordContext2_tag* rc, uint32_t recordOffset, layercontext2_tag* layer) {
    // Body layout: code at 0, word at 1, first feature offset at 3, second value at 7, value1 at
    // 11, value2 at 15, class entries from 19 on. The reads below must keep this order.
    ReadPosition_tag* pos = &rc->pos;
    pos->offset = rc->bodyStart;
    LayerFieldReader in(ch2_ChartCache(), pos);
    layer->depthUnit = 0;
    layer->layerCode = in.Byte();
    // Unit bits 0, 1 and 2 become depthUnit 2, 3 and 4; larger bits, and layers without a depth
    // unit, leave 0. A header of 0x0200 on a depth layer gives 4.
    if (HasDepthUnit(layer->layerCode) && UnitBits(rc) <= 2) {
        layer->depthUnit = static_cast<uint8_t>(UnitBits(rc) + 2);
    }
    // Position within a run of depth-area layers: three in a row get 1, 2, 3, and a layer with
    // another code sets it back to 0. It builds on the previous value, so the caller must pass the
    // same layer context from call to call.
    layer->runCount =
        layer->layerCode == kLayerCodeDepthArea ? static_cast<uint16_t>(layer->runCount + 1) : 0;
    layer->word = in.Word();
    layer->firstFeatureOffset = in.Long();
    layer->secondValue = in.Long();
    layer->value1 = static_cast<int32_t>(in.Long());
    layer->value2 = static_cast<int32_t>(in.Long());
    layer->value1Units = layer->value1 / 10.0;
    layer->value2Units = layer->value2 / 10.0;
    // Classes without an entry must end up with zero masks, since the context may still hold those
    // of the layer read before.
    std::memset(layer->classes, 0, sizeof(layer->classes));
    // The 64-bit sum cannot wrap near the top of the offset range. A tail shorter than 9 bytes is
    // ignored, and of two entries for one class the later wins.
    while (static_cast<uint64_t>(pos->offset) + kClassEntryBytes <= rc->bodyEnd) {
        const uint8_t cls = in.Byte();
        layer->classes[cls].mask0 = in.Long();
        layer->classes[cls].mask1 = in.Long();
    }
    layer->layerOffset = recordOffset;
    layer->walkState = 1;
}

}  // namespace

// Code 38, for example, splits into type 2 here and ID 36 below.
int ch2_GetLayerTypeFromLayerCode(int code) { return code & 0x3; }

int ch2_GetLayerIDFromLayerCode(int code) { return code & 0xFC; }

static uint32_t GetLayerOrThrow(MapContext2_tag* ctx, layercontext2_tag* layer, int first) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (first == 1) {
        ctx->layerCounter = 1;
        ctx->nextLayerOffset = ctx->map.firstLayerOffset;
        layer->runCount = 0;
    } else {
        ++ctx->layerCounter;
    }
    const ViewCorners_tag view = ctx->view.corners;
    RecordContext2_tag* rc = &ctx->record;
    for (;;) {
        const uint32_t recordOffset = ctx->nextLayerOffset;
        SetRecordPointer(rc, recordOffset);
        const uint32_t type = GetRecordTypeAndLength(rc);
        if (type == 19) {
            ViewCorners_tag box;
            box.x1 = static_cast<int32_t>(read_long(cache, &rc->pos));
            box.y1 = static_cast<int32_t>(read_long(cache, &rc->pos));
            box.x2 = static_cast<int32_t>(read_long(cache, &rc->pos));
            box.y2 = static_cast<int32_t>(read_long(cache, &rc->pos));
            const uint32_t skip = read_long(cache, &rc->pos);
            int shift = 0;
            // A box that meets the view is entered by going on to the record right behind it;
            // otherwise its skip offset leads past the group. The shift is not needed for layers.
            if (ch2_IntersectRectsInMeters(&view, &box, &shift) != 0) {
                ctx->nextLayerOffset = rc->bodyEnd;
            } else {
                // The group lies after its box; a skip offset that does not
                // would walk back into the chain and never end.
                if (skip < rc->bodyEnd) {
                    return CH2_ERR_CORRUPT_RECORD;
                }
                ctx->nextLayerOffset = skip;
            }
            continue;
        }
        // The next offset stays on the end record, so a further call without first = 1 reports the
        // end again.
        if (type == 0) {
            return CH2_END_OF_LAYERS;
        }
        // Record types other than 0, 18 and 19 are decoded too and so affect runCount, but only
        // type 18 is returned. The next offset moves on after the read, so a read that fails
        // leaves the walk at the same record.
        ReadLayerRecord(rc, recordOffset, layer);
        ctx->nextLayerOffset = rc->bodyEnd;
        if (type == 18) {
            return CH2_SUCCESS;
        }
    }
}

uint32_t ch2_GetLayer(MapContext2_tag* ctx, layercontext2_tag* layer, int first) {
    // Before the registry has made the read cache no map can be open: the
    // walk of a map context fails as a read instead of reaching the cache.
    if (ch2_ChartCache() == nullptr) return CH2_ERR_READ;
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return GetLayerOrThrow(ctx, layer, first); });
}

uint32_t ch2_GetLayerWithLock(MapContext2_tag* ctx, layercontext2_tag* layer, int first) {
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_GetLayer(ctx, layer, first);
}

static uint32_t GetSpecificLayerOrThrow(int chartId, int layerOffset, layercontext2_tag* layer) {
    // Starting from 0 makes a depth-area layer read this way come out with runCount 1, whatever
    // its neighbours are.
    layer->runCount = 0;
    layer->layerOffset = static_cast<uint32_t>(layerOffset);
    layer->walkPosition = 0;
    layer->walkState = 1;
    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(chartId), static_cast<uint32_t>(layerOffset));
    if (GetRecordTypeAndLength(&rc) != 18) {
        return CH2_END_OF_LAYERS;
    }
    ReadLayerRecord(&rc, static_cast<uint32_t>(layerOffset), layer);
    return CH2_SUCCESS;
}

uint32_t ch2_GetSpecificLayer(int chartId, int layerOffset, layercontext2_tag* layer) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetSpecificLayerOrThrow(chartId, layerOffset, layer); });
}

static uint32_t CountLayersOrThrow(MapContext2_tag* ctx) {
    ChartCache_tag* const cache = ch2_ChartCache();
    ctx->layerCount = 0;
    ctx->layerCounter = 0;
    for (int32_t& d : ctx->depths) {
        d = kDepthListEmpty;
    }
    ChartCacheLock lock(cache);
    // A local record context leaves the position of a layer walk in ctx untouched, though
    // layerCounter above is reset.
    RecordContext2_tag rc{};
    SetRecordContext(&rc, ctx->record.pos.chartId, ctx->map.firstLayerOffset);
    uint32_t type = GetRecordTypeAndLength(&rc);
    if (type == 0) {
        return CH2_END_OF_LAYERS;
    }
    int32_t previous = kDepthListEmpty;
    while (type == 18) {
        ++ctx->layerCount;
        const uint8_t code = read_byte(cache, &rc.pos);
        if (code == kLayerCodeDepthArea) {
            // Skips the code, the word and two longs (1 + 2 + 4 + 4 bytes) to reach value1.
            rc.pos.offset = rc.bodyStart + 11;
            int32_t v1 = static_cast<int32_t>(read_long(cache, &rc.pos));
            const int32_t v2 = static_cast<int32_t>(read_long(cache, &rc.pos));
            if (v1 != 0 || v2 != 0) {
                // The two highest values count as 0 and must be caught before the unit conversion.
                if (v1 > 0x7FFFFFFD) {
                    v1 = 0;
                } else if (UnitBits(&rc) == 2) {
                    v1 = static_cast<int32_t>(qz_FathomsMeters(1, v1));
                } else if (UnitBits(&rc) == 1) {
                    v1 = static_cast<int32_t>(qz_FeetMeters(1, v1));
                }
                // Newest first, with the oldest dropped once the list is full. Only neighbouring
                // repeats are left out: 20, 20, 50 gives 50, 20, but 20, 50, 20 gives three
                // entries. The comparison uses converted values, so equal depths in different
                // units can match.
                if (v1 != previous) {
                    for (int i = kDepthListSize - 1; i > 0; --i) {
                        ctx->depths[i] = ctx->depths[i - 1];
                    }
                    ctx->depths[0] = v1;
                }
                previous = v1;
            }
        }
        // An end of 0xFFFFFFFF leaves no following record to step to.
        if (rc.bodyEnd == 0xFFFFFFFFu) {
            break;
        }
        type = GetNextRecordTypeAndLength(&rc);
    }
    return CH2_SUCCESS;
}

uint32_t ch2_CountLayers(MapContext2_tag* ctx) {
    if (ch2_ChartCache() == nullptr) return CH2_ERR_READ;
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return CountLayersOrThrow(ctx); });
}

// Returns 1 for a depth contour to be left out at chart levels 4 and 5, where only multiples of a
// step are kept. value1 is in tenths: with depthUnit 2 at level 4 the step is 20, so 60 stays and
// 50 is dropped. At other levels the step of 1 divides everything and no contour is dropped.
int ch2_IsDepthLayerFiltered(MapContext2_tag* ctx, layercontext2_tag* layer) {
    if (layer->layerCode != kLayerCodeDepthContour) {
        return 0;
    }
    const int32_t level = ctx->chartView.chartLevel;
    int32_t step = 1;
    if (level == 5 || level == 4) {
        const bool five = level == 5;
        if (layer->depthUnit == 2) {
            step = five ? 40 : 20;
        } else if (layer->depthUnit == 4) {
            step = five ? 20 : 10;
        } else {
            step = five ? 120 : 60;
        }
    }
    return layer->value1 % step != 0 ? 1 : 0;
}
