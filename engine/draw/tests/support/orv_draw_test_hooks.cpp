// The test hooks of OrvDraw and Orv2DEngine. They live here, in the draw
// test-support library that only test programs, fuzz targets and benchmarks
// link, so the shipped engine carries none of them.

#include <mutex>

#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_text_renderer.h"
#include "engine/portrayal/geo_color_settings.h"

namespace Orvane {

using DrawInternal::ColorTables;
using DrawInternal::EngineStatics;
using DrawInternal::Statics;
using DrawInternal::Tables;

void OrvDraw::SetPaletteForTest(DisplayMode mode, const Palette& palette) {
    const int id = GeoColorSettings::MapDisplayModeToID(mode);
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.palettes[id] = palette;
}

void OrvDraw::SetFishingRangesColorsForTest(DisplayMode mode, const FishingRangesColors& colors) {
    const int id = GeoColorSettings::MapDisplayModeToID(mode);
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.fishingColors[id] = colors;
}

void OrvDraw::ResetForTest() {
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.palettes.clear();
    tables.fishingColors.clear();
}

Orv2DEngine::ResourceFolderForTests Orv2DEngine::GetResourceFolderForTests() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    return {statics.resourcePath, statics.containsFonts, statics.hasSubfolders};
}

Gr2D_FontWritingSystem Orv2DEngine::GetWritingSystemForTests() {
    return OrvTextRenderer::WritingSystem();
}

std::vector<Gr2D_FontWritingSystem> Orv2DEngine::WritingSystemCallsForTests() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    return statics.calls;
}

void Orv2DEngine::ClearCallsForTests() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.calls.clear();
}

void Orv2DEngine::ClearBitmapFilesForTests() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.bitmapsFromFile.clear();
    statics.fileSizes.clear();
}

}  // namespace Orvane
