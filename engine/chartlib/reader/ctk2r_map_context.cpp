/*
 * Fills, copies and resets the parts of a caller-owned map context and keeps its layer switches.
 * The get and set pairs copy whole sub-records and recompute nothing, so a caller who stores a new
 * zoom has to refresh the zoomed sizes with ch2_SetScreenSize. ctk2r_InitMapContext chains the
 * clearing functions and finishes with the screen size, which depends on the zoom factor cleared
 * before it. No function checks its pointers.
 */
#include "engine/chartlib/reader/ctk2r_map_context.h"

#include <algorithm>
#include <iterator>

const int32_t gEnvLim[2] = {6, 14};

namespace {

// The chart view's zoom shift is this exponent minus 14, so the start value stands for a shift of
// 0.
constexpr int32_t kInitialZoomExponent = 14;
constexpr int kMinScreenPx = 128;
constexpr int kLayerCodes = kLayerSwitchWords * 32;

// Both bounds matter: a negative code would index before the eight switch words and 256 would
// index behind them.
bool ValidCode(int code) { return code >= 0 && code < kLayerCodes; }

}  // namespace

uint32_t ch2_GetMapHeader(MapContext2_tag* ctx, MapHeader2_tag* out) {
    *out = ctx->map;
    return CH2_OK;
}

uint32_t ch2_SetMapHeader(MapContext2_tag* ctx, const MapHeader2_tag* in) {
    ctx->map = *in;
    return CH2_OK;
}

uint32_t ch2_ClearMapHeader(MapContext2_tag* ctx) {
    ctx->map = MapHeader2_tag{};
    // Zero would read as a real id and index, so both get 0xFFFF after the zero fill.
    ctx->map.chartId = 0xFFFF;
    ctx->map.mapIndex = 0xFFFF;
    ctx->layerCount = 0;
    ctx->layerCounter = 0;
    return CH2_OK;
}

uint32_t ch2_GetMapZoom(MapContext2_tag* ctx, MapZoom2_tag* out) {
    *out = ctx->zoom;
    return CH2_OK;
}

uint32_t ch2_SetMapZoom(MapContext2_tag* ctx, const MapZoom2_tag* in) {
    ctx->zoom = *in;
    return CH2_OK;
}

uint32_t ch2_ClearMapZoom(MapContext2_tag* ctx) {
    ctx->zoom = MapZoom2_tag{};
    // A factor of 0 would turn later zoomed sizes into 0.
    ctx->zoom.zoomFactor = 1.0f;
    return CH2_OK;
}

uint32_t ch2_GetMapView(MapContext2_tag* ctx, MapView2_tag* out) {
    *out = ctx->view;
    return CH2_OK;
}

uint32_t ch2_SetMapView(MapContext2_tag* ctx, const MapView2_tag* in) {
    ctx->view = *in;
    return CH2_OK;
}

uint32_t ch2_ClearMapView(MapContext2_tag* ctx) {
    ctx->view = MapView2_tag{};
    return CH2_OK;
}

uint32_t ch2_ClearChartView(MapContext2_tag* ctx) {
    ctx->chartView = ChartView2_tag{};
    return CH2_OK;
}

uint32_t ch2_SetScreenSize(MapContext2_tag* ctx, int width, int height) {
    // Screens narrower than 128 pixels are zoomed as if they were 128 wide.
    const double factor = ctx->zoom.zoomFactor;
    // Cut toward zero: width 801 at factor 0.5 gives 400, and width 100 at factor 2 gives 256.
    ctx->zoom.zoomedWidth = static_cast<int32_t>(std::max(width, kMinScreenPx) * factor);
    ctx->zoom.zoomedHeight = static_cast<int32_t>(std::max(height, kMinScreenPx) * factor);
    return CH2_OK;
}

uint32_t ctk2r_InitMapContext(MapContext2_tag* ctx, int width, int height) {
    ch2_ClearMapHeader(ctx);
    ch2_ClearMapZoom(ctx);
    ch2_ClearMapView(ctx);
    ch2_ClearChartView(ctx);
    ch2_SetAllLayersOn(ctx);
    ctx->screenWidth = width;
    ctx->screenHeight = height;
    ctx->map.mapIndex = 0xFFFF;
    ctx->zoom.zoomExponent = kInitialZoomExponent;
    // Runs after ch2_ClearMapZoom, so the factor is 1.0: a screen of 800 x 100 gives zoomed sizes
    // 800 x 128.
    return ch2_SetScreenSize(ctx, width, height);
}

uint32_t ch2_SetAllLayersOn(MapContext2_tag* ctx) {
    std::fill(std::begin(ctx->layerSwitches), std::end(ctx->layerSwitches), 0xFFFFFFFFu);
    return CH2_OK;
}

uint32_t ch2_SetAllLayersOff(MapContext2_tag* ctx) {
    std::fill(std::begin(ctx->layerSwitches), std::end(ctx->layerSwitches), 0u);
    return CH2_OK;
}

uint32_t ch2_SetLayerOn(MapContext2_tag* ctx, int code) {
    if (ValidCode(code)) {
        // Code 37 sets bit 5 of word 1.
        ctx->layerSwitches[code / 32] |= 1u << (code % 32);
    }
    return CH2_OK;
}

uint32_t ch2_SetLayerOff(MapContext2_tag* ctx, int code) {
    if (ValidCode(code)) {
        ctx->layerSwitches[code / 32] &= ~(1u << (code % 32));
    }
    return CH2_OK;
}

uint32_t ch2_CopyLayerOnOffFlags(MapContext2_tag* dst, const MapContext2_tag* src) {
    std::copy(std::begin(src->layerSwitches), std::end(src->layerSwitches),
              std::begin(dst->layerSwitches));
    return CH2_OK;
}

int ch2_IsLayerOn(MapContext2_tag* ctx, int code) {
    if (!ValidCode(code)) {
        return 0;
    }
    return (ctx->layerSwitches[code / 32] >> (code % 32)) & 1u;
}

int32_t ch2_GetEnvLimit_MaxOvz() { return gEnvLim[1]; }

int32_t ch2_GetEnvLimit_MaxScale() { return gEnvLim[0]; }
