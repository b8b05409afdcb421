#pragma once
// Layers of the current map of a map context. A layer record (type 18) names
// the layer by its code (bits 0..1 layer type: 0 point, 1 line, 2 area,
// 3 other; bits 2..7 layer id), points at its first feature record, carries
// two values (depth bounds of depth layers, tenths of the layer's unit) and a
// table of attribute presence masks per feature class. Spatial box records
// (type 19) in the layer chain cover a group of layers that is skipped when
// the box lies outside the view.
//
// All but ch2_GetLayerWithLock and ch2_CountLayers must be called with the
// cache lock held.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"

struct LayerClassEntry2_tag {
    uint32_t mask0;  // attribute positions 0..31, position 0 in the top bit
    uint32_t mask1;  // positions 32..63
};

struct layercontext2_tag {
    uint8_t depthUnit;  // 0 none, 2 metres, 3 feet, 4 fathoms
    uint16_t runCount;  // consecutive code-38 layers up to this one
    uint8_t layerCode;
    uint16_t word;   // kept, not interpreted
    int32_t value1;  // tenths of the layer's unit
    int32_t value2;
    double value1Units;  // value1 / 10
    double value2Units;
    uint32_t firstFeatureOffset;
    uint32_t secondValue;               // kept, not interpreted
    LayerClassEntry2_tag classes[256];  // by feature class; zero without entry
    uint32_t layerOffset;               // offset of this layer's record
    uint32_t walkPosition;              // feature walk (features and vectors)
    uint32_t walkState;  // 1 layer read, 2 feature, 3 vectors done, 4 end, 5/6 in vectors
};

inline constexpr uint32_t kLayerCodeDepthContour = 37;
inline constexpr uint32_t kLayerCodeDepthArea = 38;

int ch2_GetLayerTypeFromLayerCode(int code);  // code & 3
int ch2_GetLayerIDFromLayerCode(int code);    // code & 0xFC

// Next layer of the current map: 0x80000000 with a layer, 0x10008110 when
// none is left. A spatial box whose skip offset does not lie beyond the box
// gives CH2_ERR_CORRUPT_RECORD instead of walking back.
uint32_t ch2_GetLayer(MapContext2_tag* ctx, layercontext2_tag* layer, int first);
uint32_t ch2_GetLayerWithLock(MapContext2_tag* ctx, layercontext2_tag* layer, int first);
// The layer record at layerOffset; 0x10008110 when it is not one.
uint32_t ch2_GetSpecificLayer(int chartId, int layerOffset, layercontext2_tag* layer);
// Counts the consecutive layer records of the current map and fills the
// depth list of the context; takes the cache lock.
uint32_t ch2_CountLayers(MapContext2_tag* ctx);
// 1 when a depth contour (code 37) is thinned out at the chart level.
int ch2_IsDepthLayerFiltered(MapContext2_tag* ctx, layercontext2_tag* layer);
