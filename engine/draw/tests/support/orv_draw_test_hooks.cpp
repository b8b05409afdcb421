// The test hooks of OrvDraw and Orv2DEngine. They live here, in the draw
// test-support library that only test programs, fuzz targets and benchmarks
// link, so the shipped engine carries none of them.

#include <mutex>
#include <utility>

#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/orv_draw_topdown.h"
#include "engine/draw/orv_gen_config_internal.h"
#include "engine/draw/orv_text_renderer.h"

namespace Orvane {

using DrawInternal::EngineStatics;
using DrawInternal::Statics;

void OrvDraw::SetDrawTopDownForTests(DrawTopDownForTests function) {
    DrawInternal::TopDown() = std::move(function);
}

void TopDown::SetPhotoSourceForTests(PhotoSource source) { InstallSource(std::move(source)); }

void OrvGenConfigMgr::SetAttributePositionForTests(AttributePositionForTests position) {
    GenConfigInternal::PositionHook() = position;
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
