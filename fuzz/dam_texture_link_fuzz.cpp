// Fuzzes the texture link reader from arbitrary file content: the header, the
// entries of every resolution and tile edge, and a resize of the resolution
// count. Nothing may read outside the file's entries.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_texture_link.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::ScratchFile("dam_texture_link_fuzz", "links.txl");
    static DamContext* context = [] {
        auto* c = new DamContext;
        if (!DamContext_DamContext(c)) std::abort();
        return c;
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    if (Dam_OpenTextureLinkFile(context, path.c_str())) {
        const DamTxlMgr& mgr = context->txlMgr;
        CHECK(mgr.resolutionCount >= 0 && mgr.resolutionCount <= kDamTxlMaxResolutions);
        const int32_t e = mgr.entriesPerResolution;
        for (int32_t r = -1; r <= kDamTxlMaxResolutions + 1; ++r) {
            for (int32_t t : {-1, 0, 1, e - 1, e, e + 1}) {
                char name[17];
                int32_t x = 0, y = 0, w = 0, h = 0;
                if (Dam_GetTextureLink(context, t, r, name, &x, &y, &w, &h)) {
                    CHECK(r >= 1 && r <= mgr.resolutionCount && t >= 0 && t < e);
                    CHECK(name[16] == '\0');
                }
            }
        }
        Dam_CloseTextureLinkFile(context);
    }
    DamTxl_ResizeResolutionCount(path.c_str(), size > 0 ? data[0] % 7 : 3);
    return 0;
}
