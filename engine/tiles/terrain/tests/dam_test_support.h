#pragma once
// Shared set-up of the terrain library's tests: contexts made with the record
// functions, and datasets written by the terrain writer into a fresh folder.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "tests/support/temp_dir.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace damtest {

struct ContextDeleter {
    void operator()(DamContext* c) const { DamContext_Destructor(c); }
};
using ContextPtr = std::unique_ptr<DamContext, ContextDeleter>;

// A context with `blocks` cache slots of `slotBytes` and a load buffer.
inline ContextPtr MakeContext(int32_t blocks = 256, int32_t slotBytes = 16384,
                              int32_t loadBytes = 65536) {
    auto* c = new DamContext;
    if (!DamContext_DamContext(c)) {
        delete c;
        return nullptr;
    }
    ContextPtr context(c);
    if (InitBlockCache(c, blocks, slotBytes, nullptr) != int64_t{blocks} * slotBytes)
        return nullptr;
    if (loadBytes > 0 && !InitLoadBuffer(c, loadBytes, nullptr)) return nullptr;
    return context;
}

// A dataset written into its own folder and opened in a context.
struct OpenDataset {
    testsupport::TempDir dir;
    terrainwriter::Dataset data;
    ContextPtr context;
    std::string error;
    bool opened = false;

    explicit OpenDataset(const terrainwriter::DatasetSpec& spec, int32_t blocks = 256,
                         int32_t slotBytes = 16384, int32_t loadBytes = 65536) {
        context = MakeContext(blocks, slotBytes, loadBytes);
        if (context == nullptr || !terrainwriter::BuildDataset(spec, &data, &error) ||
            !terrainwriter::WriteDataset(data, dir.path().string(), "set", &error))
            return;
        opened = DatasetMgr_OpenDataset(mgr(), context.get(), path().c_str()) == 1 &&
                 DatasetMgr_SetDataPath(mgr(), (dir.path().string() + "/").c_str()) == 1;
    }

    DatasetMgr* mgr() const { return context->datasetMgr; }
    std::string path() const { return (dir.path() / "set.dds").string(); }
};

}  // namespace damtest
