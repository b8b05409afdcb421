/*
 * Checks how a map context is set up, cleared, copied and switched layer by layer. The tests that
 * use a context start from a record filled with 0x5A, so a field that a function leaves alone
 * still shows the fill and a field it resets shows a new value. Those that copy or switch call
 * ctk2r_InitMapContext first, while the clear functions run straight on the filled record. The
 * limits test reads globals and needs no context.
 */
#include "engine/chartlib/reader/ctk2r_map_context.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A context full of non-zero bytes, as an owner's uninitialised record may be.
MapContext2_tag Dirty() {
    MapContext2_tag ctx;
    std::memset(&ctx, 0x5A, sizeof ctx);
    return ctx;
}

TEST(MapContext, Init_SwitchesAllLayersOnAndSetsDefaults) {
    MapContext2_tag ctx = Dirty();
    EXPECT_EQ(ctk2r_InitMapContext(&ctx, 800, 600), CH2_OK);
    // Asserting inside the loop stops at the first code that is off and prints it, instead of
    // reporting up to 256 failures.
    for (int code = 0; code < 256; ++code) {
        ASSERT_EQ(ch2_IsLayerOn(&ctx, code), 1) << code;
    }
    // The two ids reset to 0xFFFF, unlike the coordinates, which reset to 0.
    EXPECT_EQ(ctx.map.mapIndex, 0xFFFF);
    EXPECT_EQ(ctx.map.chartId, 0xFFFF);
    EXPECT_EQ(ctx.map.x1, 0);
    EXPECT_EQ(ctx.zoom.zoomExponent, 14);
    EXPECT_EQ(ctx.zoom.zoomFactor, 1.0f);
    EXPECT_EQ(ctx.zoom.zoomedWidth, 800);
    EXPECT_EQ(ctx.zoom.zoomedHeight, 600);
    EXPECT_EQ(ctx.screenWidth, 800);
    EXPECT_EQ(ctx.screenHeight, 600);
    EXPECT_EQ(ctx.view.originX, 0);
    EXPECT_EQ(ctx.view.scale, 0.0f);
    EXPECT_EQ(ctx.chartView.chartLevel, 0);
    EXPECT_EQ(ctx.layerCount, 0);
    EXPECT_EQ(ctx.layerCounter, 0);
}

TEST(MapContext, SetScreenSize_UsesAtLeast128PixelsTimesZoomFactor) {
    MapContext2_tag ctx = Dirty();
    ctk2r_InitMapContext(&ctx, 100, 50);
    // Both 100 and 50 are below the floor of 128, and the zoom factor is 1 after initialisation,
    // so both sides become 128.
    EXPECT_EQ(ctx.zoom.zoomedWidth, 128);
    EXPECT_EQ(ctx.zoom.zoomedHeight, 128);
    ctx.zoom.zoomFactor = 2.5f;
    EXPECT_EQ(ch2_SetScreenSize(&ctx, 301, 100), CH2_OK);
    EXPECT_EQ(ctx.zoom.zoomedWidth, 752);  // 752.5 truncated
    // The floor applies before the factor: a height of 100 is raised to 128, and 128 * 2.5 = 320.
    EXPECT_EQ(ctx.zoom.zoomedHeight, 320);
}

TEST(MapContext, ClearFunctions_ResetTheirPartOnly) {
    MapContext2_tag ctx = Dirty();
    ch2_ClearMapZoom(&ctx);
    EXPECT_EQ(ctx.zoom.zoomFactor, 1.0f);  // not 0
    // Clearing alone leaves the exponent at 0; the 14 seen after initialisation is set by
    // ctk2r_InitMapContext on top of that.
    EXPECT_EQ(ctx.zoom.zoomExponent, 0);
    EXPECT_EQ(ctx.zoom.unitWidth, 0.0f);
    ch2_ClearMapView(&ctx);
    EXPECT_EQ(ctx.view.corners.x2, 0);
    EXPECT_EQ(ctx.view.centreY, 0);
    ch2_ClearChartView(&ctx);
    EXPECT_EQ(ctx.chartView.zoomedHeight, 0);
    ch2_ClearMapHeader(&ctx);
    EXPECT_EQ(ctx.map.chartId, 0xFFFF);
    EXPECT_EQ(ctx.map.mapIndex, 0xFFFF);
    EXPECT_EQ(ctx.map.firstLayerOffset, 0u);
    EXPECT_EQ(ctx.map.latSpan, 0.0f);
    EXPECT_EQ(ctx.layerCount, 0);
    EXPECT_EQ(ctx.layerCounter, 0);
    EXPECT_EQ(ctx.nextLayerOffset, 0x5A5A5A5Au);  // the walk's offset is not the header's
    EXPECT_EQ(ctx.record.pos.chartId, 0x5A5A5A5Au);
}

TEST(MapContext, GetAndSet_CopyHeaderZoomAndViewBothWays) {
    MapContext2_tag ctx = Dirty();
    ctk2r_InitMapContext(&ctx, 640, 480);
    MapHeader2_tag header{};
    header.chartId = 3;
    header.mapIndex = 7;
    header.x1 = -100;
    header.y2 = 2000;
    header.latSpan = 6.0f;
    header.latSpanPerLevel = -14.0f;
    EXPECT_EQ(ch2_SetMapHeader(&ctx, &header), CH2_OK);
    MapHeader2_tag back{};
    EXPECT_EQ(ch2_GetMapHeader(&ctx, &back), CH2_OK);
    // The whole record is compared, so the fields left at zero above must replace what the context
    // held before, too.
    EXPECT_EQ(std::memcmp(&back, &header, sizeof header), 0);

    const MapZoom2_tag zoom{15, 1000, 2000, 1.5f, 2.5f, 2.0f};
    ch2_SetMapZoom(&ctx, &zoom);
    MapZoom2_tag zoomBack{};
    ch2_GetMapZoom(&ctx, &zoomBack);
    EXPECT_EQ(std::memcmp(&zoomBack, &zoom, sizeof zoom), 0);

    MapView2_tag view{};
    view.originX = 11;
    view.innerY2 = 22;
    view.corners = ViewCorners_tag{1, 2, 3, 4};
    view.scale = 0.25f;
    ch2_SetMapView(&ctx, &view);
    MapView2_tag viewBack{};
    ch2_GetMapView(&ctx, &viewBack);
    EXPECT_EQ(std::memcmp(&viewBack, &view, sizeof view), 0);
}

TEST(MapContext, LayerSwitches_SetClearCopyAndIgnoreCodesOutOfRange) {
    MapContext2_tag ctx = Dirty();
    ctk2r_InitMapContext(&ctx, 640, 480);
    ch2_SetAllLayersOff(&ctx);
    // The codes sit at word edges: code / 32 picks the word and code % 32 the bit, counted from
    // the least significant. So 0 and 31 are the outer bits of word 0, 38 is bit 6 of word 1, and
    // 255 is bit 31 of word 7.
    const int codes[] = {0, 31, 32, 38, 255};
    for (int code : codes) {
        EXPECT_EQ(ch2_SetLayerOn(&ctx, code), CH2_OK);
    }
    EXPECT_EQ(ctx.layerSwitches[0], 0x80000001u);
    EXPECT_EQ(ctx.layerSwitches[1], (1u << 0) | (1u << 6));
    EXPECT_EQ(ctx.layerSwitches[7], 0x80000000u);
    EXPECT_EQ(ch2_IsLayerOn(&ctx, 38), 1);
    EXPECT_EQ(ch2_IsLayerOn(&ctx, 39), 0);
    ch2_SetLayerOff(&ctx, 38);
    EXPECT_EQ(ch2_IsLayerOn(&ctx, 38), 0);

    // Codes outside 0..255 touch nothing.
    const uint32_t before[8] = {ctx.layerSwitches[0], ctx.layerSwitches[1], ctx.layerSwitches[2],
                                ctx.layerSwitches[3], ctx.layerSwitches[4], ctx.layerSwitches[5],
                                ctx.layerSwitches[6], ctx.layerSwitches[7]};
    // Code 256 would fall in word 8, one past the eight words, and -1 before the first.
    const int outside[] = {-1, 256, 100000};
    for (int code : outside) {
        ch2_SetLayerOn(&ctx, code);
        ch2_SetLayerOff(&ctx, code);
        EXPECT_EQ(ch2_IsLayerOn(&ctx, code), 0);
    }
    EXPECT_EQ(std::memcmp(before, ctx.layerSwitches, sizeof before), 0);
    EXPECT_EQ(ctx.depths[0], 0x5A5A5A5A);

    MapContext2_tag other = Dirty();
    ctk2r_InitMapContext(&other, 1, 1);
    // The first argument is the target: other starts with all layers on and ends with the switches
    // of ctx.
    ch2_CopyLayerOnOffFlags(&other, &ctx);
    EXPECT_EQ(std::memcmp(other.layerSwitches, ctx.layerSwitches, sizeof ctx.layerSwitches), 0);
    ch2_SetAllLayersOn(&other);
    // Code 200 was off in the copied switches, so this shows the effect of the call just before.
    EXPECT_EQ(ch2_IsLayerOn(&other, 200), 1);
}

TEST(MapContext, EnvLimits_AreSixAndFourteen) {
    EXPECT_EQ(gEnvLim[0], 6);
    EXPECT_EQ(gEnvLim[1], 14);
    EXPECT_EQ(ch2_GetEnvLimit_MaxScale(), 6);
    EXPECT_EQ(ch2_GetEnvLimit_MaxOvz(), 14);
}

}  // namespace
