#include "engine/draw/orv_2d_engine.h"

#include <mutex>

#include "engine/draw/orv_2d_engine_internal.h"
#include "engine/foundation/fs/file_util.h"

namespace Orvane {

using DrawInternal::EngineStatics;
using DrawInternal::Statics;

EngineStatics& DrawInternal::Statics() {
    static EngineStatics statics;
    return statics;
}

namespace {

// The folder engines take their fonts from: empty when the resource folder
// holds no fonts, so font files are then looked up by their bare names.
UNI::String FontFolder(const EngineStatics& statics) {
    if (!statics.containsFonts) return UNI::String();
    return statics.hasSubfolders ? statics.resourcePath + "fonts/" : statics.resourcePath;
}

bool IsRegularFile(const UNI::String& path) {
    using Velmarsh::FileSystem::FileStatus;
    const uint32_t flags = Velmarsh::FileSystem::FileUtil::getFileAttributes(path).flags;
    return (flags & FileStatus::Exists) != 0 && (flags & FileStatus::Regular) != 0;
}

}  // namespace

void Orv2DEngine::SystemResourcePath(const char* path, bool containsFonts, bool hasSubfolders) {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.resourcePath = UNI::String(path);
    statics.containsFonts = containsFonts;
    statics.hasSubfolders = hasSubfolders;
}

bool Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem writingSystem) {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    statics.calls.push_back(writingSystem);
    if (writingSystem == statics.writingSystem) return true;
    if (writingSystem == Gr2D_FontWritingSystem::None) return false;
    if (writingSystem != Gr2D_FontWritingSystem::Latin) {
        const char* font =
            writingSystem == Gr2D_FontWritingSystem::CJK ? "unifont.ttf" : "DejaVuSans.ttf";
        if (!IsRegularFile(FontFolder(statics) + font)) return false;
    }
    statics.writingSystem = writingSystem;
    return true;
}

}  // namespace Orvane
