// The test hooks of the FreeType text renderer and the renderer factory, in the draw test-support
// library that only test programs, fuzz targets and benchmarks link.

#include <mutex>

#include "engine/draw/text/ft_text_renderer_internal.h"
#include "engine/draw/text/text_renderer_factory.h"
#include "engine/draw/text/text_renderer_factory_internal.h"

namespace Orvane {

void FTTextRenderer::SetSystemFontFolderForTests(const UNI::String& folder) {
    FTInternal::SystemFontFolder& system = FTInternal::SystemFonts();
    std::lock_guard<std::mutex> lock(system.mutex);
    system.folder = folder.empty() ? UNI::String("/system/fonts/") : folder;
}

bool FTTextRenderer::IsNamedFontOpenForTests(int entryId) const {
    if (entryId < 0 || static_cast<size_t>(entryId) >= impl_->entries.size()) return false;
    return impl_->entries[static_cast<size_t>(entryId)].handler != nullptr;
}

UNI::String FTTextRenderer::EntryPathForTests(int entryId) const {
    if (entryId < 0 || static_cast<size_t>(entryId) >= impl_->entries.size()) return {};
    return impl_->entries[static_cast<size_t>(entryId)].path;
}

void FactoryUtility::ResetFontCopyForTests() {
    FactoryInternal::FontCopy& copy = FactoryInternal::FontCopyState();
    std::lock_guard<std::mutex> lock(copy.mutex);
    copy.areFontsCopied = false;
}

}  // namespace Orvane
