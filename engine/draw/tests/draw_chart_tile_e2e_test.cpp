// End to end on the main road of a redraw: one 256-pixel tile of a chart
// written by the chart-file writer, walked with the chart reader the way the
// drawing walks a view (map set-up, map-to-view transform, per layer under
// the cache lock the feature and vector walk), and drawn through Orv2DEngine:
// areas by polygon fill with a pattern, lines with the brush, place names
// outlined by the FreeType renderer and soundings in a built-in bitmap font.
// Drawn on a 32-bit frame at scale 1 and an 8-bit indexed frame at scale 2,
// and compared with reference PNGs (references/) that this test wrote once
// under scripts/update-references and that were checked by eye.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_text_renderer_internal.h"
#include "engine/draw/text/gl_text_renderer.h"
#include "engine/draw/text/text_renderer_factory.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

using namespace chartwriter;
using Orvane::Orv2DEngine;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

namespace chart_tile_e2e {

constexpr int kTile = 256;             // logical pixels, 1 km each
constexpr uint8_t kPointLayer = 0x04;  // layer id 1, point type
constexpr uint8_t kLineLayer = 0x05;   // layer id 1, line type
constexpr uint8_t kAreaLayer = 0x06;   // layer id 1, area type
constexpr uint8_t kSoundingLayer = 0x08;

// Both palette tables below list these colours in the same order. An indexed frame stores only
// positions in the table, so a table in another order would turn the pixels into wrong colours
// when they are read back.
constexpr uint32_t kWater = 0xFFD4EAF7u;
constexpr uint32_t kLand = 0xFFE8D8A8u;
constexpr uint32_t kShallow = 0xFF7FB2E0u;
constexpr uint32_t kCoast = 0xFF404040u;
constexpr uint32_t kContour = 0xFF2060A0u;
constexpr uint32_t kNameColour = 0xFF000000u;
constexpr uint32_t kSoundingColour = 0xFF303080u;
const char* const kNames[] = {"Point Bonita", "Mile Rock", "Alcatraz"};

// One feature as drawn: its type, its rings or line in view pixels, or its
// point in view pixels with the sounding value.
struct Drawn {
    uint8_t layerCode;
    uint8_t type;
    // A part can stay empty, because Walk opens the next one before it knows whether more points
    // follow. Draw therefore skips parts of fewer than two points.
    std::vector<std::vector<Orvane::Gr2D_Point>> parts;
    Orvane::Gr2D_Point at{0, 0};
    float value = 0;
};

// coord is an index into the chart's coordinate streams, and box must enclose that stream. Stream
// 0 runs through (120, 0), (160, 60), (100, 100) and (0, 130) back to (0, 0), which gives the box
// 0, 0, 160, 130.
Feature Ring(Box16 box, int coord) {
    Feature f;
    f.type = kArea;
    f.cls = 5;
    f.box = box;
    f.seg1 = {Seg(coord)};
    return f;
}

Feature Line(Box16 box, int coord) {
    Feature f;
    f.type = kLine;
    f.cls = 5;
    f.box = box;
    f.seg1 = {Seg(coord)};
    return f;
}

// Takes metres, whereas the boxes and streams of rings and lines count kilometres: 60000, 118000
// is the place that a stream would call 60, 118.
Feature PointAt(int32_t xm, int32_t ym, uint8_t type, uint16_t value) {
    Feature f;
    f.type = type;
    f.cls = 3;
    f.x = xm;
    f.y = ym;
    f.value = value;
    return f;
}

// The class table lists 3 and 5, the classes that PointAt and the Ring and Line helpers give their
// features.
Layer LayerOf(uint8_t code, std::vector<Feature> features) {
    Layer l;
    l.code = code;
    l.classes = {{3, 0x80000000u, 0}, {5, 0x40000000u, 0}};
    l.features = std::move(features);
    return l;
}

// A harbour of 256 x 256 one-kilometre units: land in the south-west with a
// headland, a shoal, a coastline and a contour, three named marks and a few
// soundings.
ChartSpec HarbourChart() {
    ChartSpec spec;
    // Each Delta is relative to the point before it. The deltas of the first two streams add up to
    // zero, so these rings close on their starting point; the last two are open lines. Stream 2
    // follows the edge of the land from (0, 130) to (120, 0), so the coast is drawn on the border
    // of the land area.
    spec.coords = {
        CoordStream(0, 0).Delta(120, 0).Delta(40, 60).Delta(-60, 40).Delta(-100, 30).Delta(0, -130),
        CoordStream(150, 150).Delta(60, 10).Delta(20, 50).Delta(-70, 20).Delta(-10, -80),
        CoordStream(0, 130).Delta(100, -30).Delta(60, -40).Delta(-40, -60),
        CoordStream(10, 200).Delta(80, 10).Delta(70, 30).Delta(90, -20),
    };
    MapSpec m;
    m.number = 1;
    m.x1 = 0;
    m.y1 = 0;
    // 256 pixels of 1000 metres make 256000, the same extent that Walk gives its view, so one
    // chart unit falls on one logical pixel.
    m.x2 = kTile * 1000;
    m.y2 = kTile * 1000;
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;
    // The order of features matters, because Draw tells them apart by counting: the first area is
    // land and the second the shoal, the first line is the coast and the second the contour, and
    // points take their names in the order walked.
    m.layers = {
        LayerOf(kAreaLayer, {Ring({0, 0, 160, 130}, 0), Ring({140, 150, 230, 230}, 1)}),
        LayerOf(kLineLayer, {Line({0, 0, 160, 130}, 2), Line({10, 200, 250, 240}, 3)}),
        LayerOf(kPointLayer, {PointAt(60000, 118000, kPoint, 0), PointAt(150000, 40000, kPoint, 0),
                              PointAt(200000, 200000, kPoint, 0)}),
        LayerOf(kSoundingLayer, {PointAt(180000, 100000, kPointValue, 120),
                                 PointAt(100000, 180000, kPointValue, 70),
                                 PointAt(230000, 60000, kPointValue, 310)}),
    };
    spec.maps = {m};
    return spec;
}

// Each test writes the harbour chart to a temporary folder, registers it and loads its map
// directory, while the chart cache is started once for the suite. Walk needs the loaded directory
// and turns it into a plain list of features, so drawing no longer touches the reader.
class ChartTileE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        const std::string path = (tmp_.path() / "harbour.qz2").string();
        ChartLayout layout;
        ASSERT_TRUE(WriteChartFile(path, WriteChart(HarbourChart(), &layout)));
        id_ = AddChartFileForTests(path.c_str());
        ASSERT_GE(id_, 0);
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(id_);
        ch2_ClearMapDirectory(&dir_);
        int n = 0;
        ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir_, &n), CH2_SUCCESS);
        ASSERT_EQ(n, 1);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the directory read from the chart goes first, then the chart
        // itself.
        ch2_FreeMapDirectory(&dir_);
        RemoveChartForTests(id_);
    }

    // The tile's features in view pixels, as the engine takes them.
    std::vector<Drawn> Walk() {
        ViewExtents2_tag view{};
        view.corners = ViewCorners_tag{0, 0, kTile * 1000, kTile * 1000};
        view.resolution = 1000.0f;
        view.range = 128.0f;
        view.screenWidth = kTile;
        view.screenHeight = kTile;
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, kTile, kTile);
        EXPECT_EQ(cq_SetupView(&ctx, &dir_, &view, 0), CH2_SUCCESS);
        MapToView_tag transform{};
        EXPECT_EQ(ch2_MapToViewInit(&transform, &ctx, &view), CH2_OK);
        auto toEngine = [&transform](int32_t x, int32_t y) {
            CH2_Point q{x, y};
            ch2_MapToViewTransform(&transform, &q);
            return Orvane::Gr2D_Point{q.x, q.y};  // both count y upwards
        };
        std::vector<Drawn> out;
        layercontext2_tag layer{};
        for (int first = 1;; first = 0) {
            // Taken before the layer is fetched and held until the end of this pass, so it covers
            // all feature and vector reads of the layer. It is released between layers.
            ChartCacheLock lock(ch2_ChartCache());
            const uint32_t ls = ch2_GetLayer(&ctx, &layer, first);
            // Any status but success ends the walk. The limit on the list keeps a reader that
            // never reports an end from looping forever, as do the counters of the two inner
            // loops.
            if (ls != CH2_SUCCESS || out.size() > 100) break;
            featurecontext2_tag f{};
            for (int guard = 0; guard < 100; ++guard) {
                if (ch2_GetFeature(&ctx, &layer, &f, CH2_FILTER_VIEW | CH2_NO_SCALE) != CH2_SUCCESS)
                    break;
                Drawn d{f.layerCode, f.recordType, {}, {}, f.value};
                if (f.recordType == kArea || f.recordType == kLine) {
                    d.parts.emplace_back();
                    // Starts zeroed for each feature, so that the vector walk begins at that
                    // feature's first coordinates.
                    vectorcontext2_tag v{};
                    mapdata2_tag data{};
                    for (int g = 0; g < 100; ++g) {
                        const uint32_t st = ch2_GetVectorNoScale(&ctx, &layer, &f, &v, &data);
                        if (ch2_IsError(st)) break;
                        // count is the number of coordinates, not of points: six values give three
                        // points, and an odd last value would be left out.
                        for (int i = 0; i + 1 < data.count; i += 2)
                            d.parts.back().push_back(toEngine(data.data[i], data.data[i + 1]));
                        // Success alone does not finish the feature; the layer's walk state must
                        // be 3 as well.
                        if (st == CH2_SUCCESS && layer.walkState == 3) break;
                        // CH2_MORE_DATA means that the next call continues the same part. After
                        // another status that is no error, the next coordinates belong to a new
                        // one.
                        if (st != CH2_MORE_DATA) d.parts.emplace_back();
                    }
                } else {
                    // Point positions are map metres; the map's units are kilometres.
                    d.at = toEngine(f.x / 1000, f.y / 1000);
                }
                out.push_back(std::move(d));
            }
        }
        return out;
    }

    testsupport::TempDir tmp_;
    MapDirectory2_tag dir_{};
    int id_ = -1;
};

// A diagonal hatch of 8 x 8 one-bit pixels, the pattern of shoal areas.
const uint8_t kHatch[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
constexpr int kHatchSet = 40;

// The signature must match TextRendererMaker, hence the unused folder parameter. The adaptor that
// calls this owns the returned renderer.
Orvane::TextRenderer* MakeBitmapFonts(const UNI::String&, int scale, PixelFormat format,
                                      Orvane::Orv2DEnginePalette* palette) {
    return Orvane::TextRendererFactory::CreateGL(scale, format, palette);
}

// Draws the walked features onto the frame through two engines over it: the
// chart engine (FreeType text) and one whose text is the bitmap fonts.
void Draw(const std::vector<Drawn>& features, void* frame, PixelFormat format, int scale) {
    const int side = kTile * scale;
    Orv2DEngine engine(side, side, frame, format, 3, scale);
    // The maker is process-wide, so it is replaced only while the second engine is constructed. A
    // text adaptor remembers the maker in place at its own construction, so restoring it at once
    // does not change how the soundings are drawn, even if the renderer is built later.
    auto saved = Orvane::DrawInternal::RendererMaker();
    Orvane::DrawInternal::RendererMaker() = MakeBitmapFonts;
    Orv2DEngine soundings(side, side, frame, format, 1, scale);
    Orvane::DrawInternal::RendererMaker() = saved;
    const uint32_t palette[] = {kWater,   kLand,       kShallow,        kCoast,
                                kContour, kNameColour, kSoundingColour, 0xFFFFFFFFu};
    engine.SetPalette(palette, 8);
    soundings.SetPalette(palette, 8);

    Orvane::Gr2D_RawImages hatch{};
    hatch.id = kHatchSet;
    hatch.data = kHatch;
    hatch.width = 8;
    hatch.height = 8;
    hatch.bitsPerPixel = 1;
    // One bit for each of 8 pixels is one byte a row, and 8 rows make 8 bytes.
    hatch.bytesPerImage = 8;
    // A failed assertion returns from Draw only; the calling test goes on with an empty frame.
    ASSERT_EQ(engine.AddPatternWithData(hatch), Orvane::kGr2D_Ok);

    // Water covers the whole tile first. Areas, lines and texts follow in separate passes over the
    // list, so a line lies above the areas whatever order the walk returned them in.
    engine.SetColor(kWater);
    engine.FillRectangle(0, 0, kTile, kTile);
    int area = 0;
    for (const Drawn& d : features) {
        if (d.type != kArea) continue;
        // The counter is compared before it grows, so this holds for the second area only.
        const bool shoal = area++ == 1;
        engine.SetColor(shoal ? kShallow : kLand);
        if (shoal) {
            engine.SetPattern(kHatchSet, 0);
            engine.SetPatternStatus(true);
        }
        engine.SetPolygonClippingBox(nullptr);
        for (const auto& ring : d.parts) {
            if (ring.size() < 2) continue;
            std::vector<int> xy;
            for (const auto& p : ring) xy.insert(xy.end(), {p.x, p.y});
            // Repeats the first point to close the ring. The engine is given a count of vertices,
            // not of numbers: a ring of five points makes twelve numbers and six vertices.
            xy.insert(xy.end(), {ring.front().x, ring.front().y});
            engine.PolyFillAddVertices(xy.data(), static_cast<int>(xy.size() / 2));
        }
        // Fills once, after all rings of the area have been added.
        engine.PolyFillDraw(true);
        engine.SetPatternStatus(false);
    }
    engine.SetStrokingTool(Orvane::Gr2D_Tool::Brush);
    int line = 0;
    for (const Drawn& d : features) {
        if (d.type != kLine) continue;
        engine.SetColor(line++ == 0 ? kCoast : kContour);
        // The line above has already advanced the counter, so 1 here still means the first line:
        // the coast is 3 thick and the contour 1.
        engine.SetLineThickness(line == 1 ? 3 : 1);
        for (const auto& part : d.parts)
            if (part.size() >= 2) engine.DrawPolyline(part);
    }
    engine.SetStrokingTool(Orvane::Gr2D_Tool::Pen);

    // Font ids come from a registry shared by the whole process, so both are given back at the end
    // of the function.
    const int nameFont = engine.AddFontAttrib(
        {13, 13, Orvane::Gr2D_FontType::Bold, Orvane::Gr2D_FontStyle::Outlined, false});
    const int soundingFont = soundings.AddFontAttrib({11, 11});
    engine.StringAlignment(Orvane::kGr2D_AlignCenter);
    soundings.StringAlignment(Orvane::kGr2D_AlignCenter);
    soundings.SetFontZoom(1, 1);
    int name = 0;
    for (const Drawn& d : features) {
        // kNames has three entries, and the limit keeps a fourth point from reading past them.
        if (d.type == kPoint && name < 3) {
            engine.SetColor(kNameColour);
            engine.DrawPixel(d.at.x, d.at.y, 3, kCoast);
            engine.SetColor(kNameColour);
            // Four pixels above the mark, since y counts upwards.
            engine.SetAbsPosition(d.at.x, d.at.y + 4);
            engine.PrintString(nameFont, kNames[name++]);
        } else if (d.type == kPointValue) {
            char text[16];
            std::snprintf(text, sizeof text, "%.0f", double(d.value));
            soundings.SetColor(kSoundingColour);
            soundings.SetAbsPosition(d.at.x, d.at.y);
            soundings.PrintString(soundingFont, text);
        }
    }
    engine.RemoveFontAttrib(nameFont);
    soundings.RemoveFontAttrib(soundingFont);
}

// The frame as RGBA bytes, first row on top.
std::vector<uint8_t> ToRgba(const std::vector<uint32_t>& words, PixelFormat format, int side,
                            const uint32_t* palette) {
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(words.data());
    // Rows follow each other without padding: 512 bytes for the indexed frame at scale 2, 1024 for
    // the 32-bit frame at scale 1.
    const int rowBytes = format == PixelFormat::Indexed8 ? side : side * 4;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint32_t argb;
            if (format == PixelFormat::Indexed8) {
                // The byte is a position in the palette and must be below its eight entries.
                argb = palette[bytes[size_t(y) * rowBytes + size_t(x)]];
            } else {
                uint32_t pixel;
                // Copying the bytes avoids reading them through a pointer of another type.
                std::memcpy(&pixel, bytes + size_t(y) * rowBytes + size_t(x) * 4, 4);
                argb = Color::FromPixel(pixel, format).argb;
            }
            uint8_t* out = &rgba[(size_t(y) * side + size_t(x)) * 4];
            out[0] = uint8_t(argb >> 16);
            out[1] = uint8_t(argb >> 8);
            out[2] = uint8_t(argb);
            out[3] = uint8_t(argb >> 24);
        }
    }
    return rgba;
}

// The last argument grows with the frame: 65536 / 200 gives 327 pixels at side 256, and 262144 /
// 200 gives 1310 at side 512.
void CompareWithReference(const std::vector<uint8_t>& rgba, int side, const std::string& name) {
    // Anti-aliased glyph edges may move by a step between FreeType builds.
    testsupport::ExpectRgbaMatchesReference(rgba, side, side,
                                            "engine/draw/tests/references/" + name, 8,
                                            size_t(side) * size_t(side) / 200);
}

TEST_F(ChartTileE2E, TileDrawsAreasLinesNamesAndSoundings) {
    const std::vector<Drawn> features = Walk();
    int areas = 0, lines = 0, names = 0, soundings = 0;
    for (const Drawn& d : features) {
        areas += d.type == kArea;
        lines += d.type == kLine;
        names += d.type == kPoint;
        soundings += d.type == kPointValue;
    }
    // The counts are settled before anything is drawn, because Draw picks colours and names by
    // position in the list.
    ASSERT_EQ(areas, 2);
    ASSERT_EQ(lines, 2);
    ASSERT_EQ(names, 3);
    ASSERT_EQ(soundings, 3);

    const uint32_t palette[] = {kWater,   kLand,       kShallow,        kCoast,
                                kContour, kNameColour, kSoundingColour, 0xFFFFFFFFu};
    const struct {
        PixelFormat format;
        int scale;
        const char* reference;
    } kCases[] = {{PixelFormat::Argb8888, 1, "chart_tile_argb8888_x1.png"},
                  {PixelFormat::Indexed8, 2, "chart_tile_indexed8_x2.png"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.reference);
        const int side = kTile * c.scale;
        const int bpp = Color::FormatToBpp(c.format);
        // The size is in 32-bit words, with one spare for a remainder. Both cases need 65537: 256
        // x 256 x 32 / 32 + 1 and 512 x 512 x 8 / 32 + 1.
        std::vector<uint32_t> frame(size_t(side) * size_t(side) * size_t(bpp) / 32 + 1, 0);
        Draw(features, frame.data(), c.format, c.scale);
        const std::vector<uint8_t> rgba = ToRgba(frame, c.format, side, palette);
        // Whatever the reference says: land, shoal hatch, the coast, text.
        size_t land = 0, shallow = 0, dark = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const uint32_t rgb =
                (uint32_t(rgba[i]) << 16) | (uint32_t(rgba[i + 1]) << 8) | rgba[i + 2];
            // Alpha is left out of the comparison, and only exact matches count, so blended edge
            // pixels add nothing.
            land += rgb == (kLand & 0xFFFFFF);
            shallow += rgb == (kShallow & 0xFFFFFF);
            dark += rgb == 0;
        }
        // The land ring encloses 15100 of the 65536 logical pixels, which leaves room above the
        // 6553 asked for even after the coast and the names have covered some. The limits grow
        // with the side, so they suit both scales.
        EXPECT_GT(land, size_t(side * side / 10));
        EXPECT_GT(shallow, size_t(side * side / 200));
        EXPECT_LT(shallow, size_t(side * side / 10));  // hatched, not solid
        // Names are the one black entry of the palette. The limit is 50 pixels at scale 1 and 200
        // at scale 2.
        EXPECT_GT(dark, size_t(50 * c.scale * c.scale));
        CompareWithReference(rgba, side, c.reference);
    }
}

}  // namespace chart_tile_e2e
