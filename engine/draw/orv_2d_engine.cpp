#include "engine/draw/orv_2d_engine.h"

#include <mutex>

#include "engine/foundation/fs/file_util.h"

namespace Orvane {

namespace {

struct EngineStatics {
    std::mutex mutex;
    UNI::String resourcePath;
    bool containsFonts = false;
    bool hasSubfolders = true;
    Gr2D_FontWritingSystem writingSystem = Gr2D_FontWritingSystem::Latin;
    std::vector<Gr2D_FontWritingSystem> calls;
};

EngineStatics& Statics() {
    static EngineStatics statics;
    return statics;
}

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

Orv2DEngine::ResourceFolderForTests Orv2DEngine::GetResourceFolderForTests() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    return {statics.resourcePath, statics.containsFonts, statics.hasSubfolders};
}

Gr2D_FontWritingSystem Orv2DEngine::GetWritingSystemForTests() {
    EngineStatics& statics = Statics();
    std::lock_guard<std::mutex> guard(statics.mutex);
    return statics.writingSystem;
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

}  // namespace Orvane
