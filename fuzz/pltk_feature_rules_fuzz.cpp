// The feature renderer's rules over chart data made of arbitrary bytes: the
// feature decision of the layer controller (layer code, object class,
// attribute kinds, counts and values, toggles, scale level, safety and
// hide-rocks settings), the user's contour filter, and the line layout of the
// portrayal utilities over an arbitrary screen polyline.
//
// Input: byte 0 the layer code, byte 1 the class, byte 2 the scale level,
// byte 3 the toggles' seed, byte 4 the hide-rocks limit, byte 5 the contour
// interval, byte 6 the arrow spacing (signed), byte 7 the number of
// attributes n; then n records of 8 bytes (code: 2, kind, unit, value: 4)
// followed by up to 16 list values each taken from the record's value bytes;
// the rest are polyline coordinates (signed 16-bit pairs).
// No rule may read outside its records or loop without end; the layout must
// stay inside its buffers whatever the count says.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/tests/pltk_fake_chart.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr size_t kHead = 8;
constexpr size_t kRecord = 8;

Orvane::OrvPltk& Renderer() {
    static Orvane::OrvPltk pltk(64, 64, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1);
    return pltk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHead) return 0;
    pltk_test::FakeChartScope fake;
    Orvane::OrvPltk& pltk = Renderer();
    Orvane::OrvPltkLayer& layer = pltk.GetLayerController();

    for (int i = 0; i < static_cast<int>(Orvane::kLayerGroupCount); ++i)
        layer.setLayerGroupItem(static_cast<Orvane::eLayerGroup>(i),
                                1 + ((data[3] >> (i % 8)) & 1) + (i == data[3] % 58 ? 1 : 0));
    pltk.SetHideRocksLimit(static_cast<float>(data[4]) - 10.0f);
    pltk.SetContoursDepth(255.0f, static_cast<float>(data[5]) / 4.0f);

    const size_t n = data[7];
    size_t at = kHead;
    auto& attributes = pltk_test::Fake().attributes[1];
    for (size_t i = 0; i < n && at + kRecord <= size; ++i, at += kRecord) {
        AttributeInfo_tag a{};
        a.code = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        a.kind = data[at + 2] % 11;
        a.unit = data[at + 3];
        std::memcpy(&a.value, data + at + 4, 4);
        // A list claims any count; only its first bytes are given.
        for (size_t k = 0; k < 4; ++k) a.data[k] = data[at + 4 + k];
        attributes[a.code] = a;
    }

    MapContext2_tag map{};
    ch2_SetAllLayersOn(&map);
    map.chartView.chartLevel = static_cast<int8_t>(data[2]);
    layercontext2_tag layerContext{};
    layerContext.layerCode = data[0];
    layerContext.secondValue = data[1] == 220 ? 220u : 0u;
    featurecontext2_tag feature{};
    feature.cls = data[1];
    feature.layerCode = data[0];
    feature.featureOffset = 1;
    layer.ProcessUserChartDetail(&map, &layerContext, &feature);
    layer.IsDepthFeatureFilteredByUser(&map, &feature);
    layer.IsLayerActive(&map, data[0]);

    mapdata2_tag line{};
    // Coordinates within -512..511, so arrow repeats stay countable.
    for (; at + 4 <= size && line.count + 2 <= kMapDataNumbers; at += 4) {
        line.data[line.count++] = ((data[at] | (data[at + 1] << 8)) & 0x3FF) - 512;
        line.data[line.count++] = ((data[at + 2] | (data[at + 3] << 8)) & 0x3FF) - 512;
    }
    // A count beyond the buffer must be bounded by it.
    if (data[6] & 1) line.count += 1000;
    Orvane::Orv2DEngine* engine = pltk.GetContext();
    Orvane::Gr2D_Point centre{};
    Orvane::OrvPltkUtil::CentPointOfPolyline(line, centre, 50);
    const bool drawn = Orvane::OrvPltkUtil::DrawOrientedName(engine, pltk.GetWindowInfo().fonts[1],
                                                             line, UNI::String("Ab"), 0xFF000000u);
    CHECK(drawn == (std::min(line.count, kMapDataNumbers) >= 4));
    // Spacings from -128 to 127 by eights: zero and negative ones included.
    Orvane::OrvPltkUtil::DrawSpacedArrowsOverLine(engine, 6, line, 0xFF000000u,
                                                  static_cast<int8_t>(data[6]) * 8);
    return 0;
}
