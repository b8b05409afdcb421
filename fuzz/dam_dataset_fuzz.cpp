// Fuzzes the terrain library from arbitrary bytes: a dataset file (".dds")
// and one tile file (".dam" or ".tdm") are opened, the dataset's tiles are
// looked up, loaded with their stages and validity maps, and refined fully as
// meshes, strips and sub-tiles, asked for heights and full meshes; then a
// profile, contour lines and textures are drawn over the first tile; the
// tile bytes are also read as older packed node records. Nothing may crash
// or read past a buffer.
//
// Input: a little-endian u32 n, then n bytes of dataset file, then the bytes
// of the tile file that every tile of the dataset is read from.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_heights.h"
#include "engine/tiles/terrain/dam_refine.h"
#include "engine/tiles/terrain/dam_texture.h"
#include "engine/tiles/terrain/dam_tile.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

constexpr const char* kTarget = "dam_dataset_fuzz";
constexpr int32_t kTilesTried = 4;
constexpr int32_t kCapacity = 4096;

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

DamContext* Context() {
    static DamContext* context = [] {
        auto* c = new DamContext;
        if (!DamContext_DamContext(c) || InitBlockCache(c, 64, 16384, nullptr) == 0 ||
            !InitLoadBuffer(c, 65536, nullptr))
            std::abort();
        return c;
    }();
    return context;
}

void Refine(DamTile* tile, DamContext* ctx) {
    static std::vector<int32_t> vertices(kCapacity * 3);
    static std::vector<int32_t> water(kCapacity);
    static std::vector<uint16_t> texture(kCapacity * 2);
    static std::vector<uint16_t> attributes(kCapacity);
    static std::vector<uint32_t> indices(kCapacity);
    ctx->camera->screenError = 0;
    int32_t n = DamTile_RefineTileMesh_Fix(tile, ctx, nullptr, vertices.data(), water.data(),
                                           texture.data(), 1, kCapacity, attributes.data());
    CHECK(n >= 0 && n <= kCapacity && n % 3 == 0);
    int32_t indexCount = 0;
    n = DamTile_RefineTileStrip_Fix(tile, ctx, nullptr, vertices.data(), water.data(),
                                    texture.data(), 0, kCapacity, indices.data(), kCapacity,
                                    &indexCount);
    CHECK(n >= 0 && n <= kCapacity && indexCount <= kCapacity);
    for (int32_t i = 0; i < indexCount; ++i)
        CHECK(indices[static_cast<size_t>(i)] < static_cast<uint32_t>(n));
    // A quarter of the tile on the diagonal, with the default camera.
    ctx->camera->screenError = 24;
    // In 64 bits and held to the int range: a damaged tile's corners may sit
    // at the ends of it.
    const int64_t w = (static_cast<int64_t>(tile->x1) - tile->x0) / 2;
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const int32_t rect[4] = {clamp(tile->x0 + w), tile->y0, tile->x1, clamp(tile->y0 + w)};
    n = DamTile_RefineTileMesh_Fix(tile, ctx, rect, vertices.data(), nullptr, texture.data(), 1,
                                   kCapacity);
    CHECK(n >= 0 && n <= kCapacity);
}

// The older packed node records over the tile bytes: each decodes within
// them, and a chain of inline children is followed as a parent's would be.
void CheckOlderRecords(const uint8_t* bytes, size_t size) {
    const int32_t length = static_cast<int32_t>(size < (1u << 30) ? size : (1u << 30));
    static DamNode nodes[kDamNodeStack];
    for (int32_t start = 0; start < length && start < 32; ++start) {
        int32_t at = start;
        for (int32_t level = 1; level < kDamNodeStack && at >= 0; ++level) {
            DamNode& node = nodes[level];
            DamNode_DamNode(&node);
            const DamNode* parent = level > 1 ? &nodes[level - 1] : nullptr;
            if (!DamNode_InitNode(&node, parent, start & 1, bytes, length, at, level & 1)) break;
            CHECK(node.child0 < length && node.child1 < length);
            CHECK(node.child0RefBlock < 16 && node.child1RefBlock < 16);
            at = node.child0 > at ? node.child0 : node.child1 > at ? node.child1 : -1;
        }
    }
}

// Heights, a profile, contour lines and textures over the first tile's
// square: every call answers, and the work images keep their size.
void QueryDataset(DatasetMgr* mgr, DamContext* ctx) {
    const DamTileRecord& t = mgr->tiles[0];
    const double side = t.x1 - t.x0;
    const double xs[4] = {t.x0, t.x0 + side / 3, t.x1, t.x0 - 1};
    const double ys[4] = {t.y0, t.y0 + side / 5, t.y1, t.y0};
    int32_t heights[4];
    DatasetMgr_GetZProfile(mgr, ctx, xs, ys, 4, heights);
    const double rect[4] = {t.x0, t.y0, t.x1, t.y0 + side};
    static std::vector<uint32_t> out(16 * 16);
    static std::vector<int16_t> cells(17 * 17);
    static std::vector<int32_t> vertices(3 * kCapacity);
    DamTexture image;
    image.width = image.height = 16;
    image.bytesPerPixel = 4;
    image.data = reinterpret_cast<uint8_t*>(out.data());
    DamTexture raster;
    raster.width = raster.height = 17;
    raster.bytesPerPixel = 2;
    raster.data = reinterpret_cast<uint8_t*>(cells.data());
    const float intervals[2] = {1.0f, 5.0f};
    const uint32_t colours[2] = {1, 2};
    DatasetMgr_GetContourLines(mgr, ctx, rect, &image, 1, 2, intervals, colours, vertices.data(),
                               kCapacity, &raster, 0);
    static std::vector<uint8_t> work(32 * 32 * 4);
    DamTexture workImage;
    workImage.width = workImage.height = 32;
    workImage.bytesPerPixel = 4;
    workImage.data = work.data();
    for (int32_t interpolation = 0; interpolation < 2; ++interpolation)
        DatasetMgr_DrawTexture(mgr, ctx, 1, rect, &image, 1, interpolation, &workImage, 0);
    image.bytesPerPixel = 1;
    DatasetMgr_DrawTexture(mgr, ctx, 2, rect, &image, 0, 1, &workImage, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    size_t n = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<size_t>(data[3]) << 24);
    if (n > size - 4) n = size - 4;
    const uint8_t* dds = data + 4;
    const uint8_t* tileBytes = dds + n;
    const size_t tileSize = size - 4 - n;
    CheckOlderRecords(tileBytes, tileSize);
    const std::string folder = std::string(fuzz::ScratchFolder(kTarget)) + "/";
    const std::string path = folder + "set.dds";
    WriteFile(path, dds, n);

    DamContext* ctx = Context();
    DatasetMgr* mgr = ctx->datasetMgr;
    if (!DatasetMgr_OpenDataset(mgr, ctx, path.c_str())) return 0;
    CHECK(mgr->tileCount <= static_cast<uint32_t>(kDamMaxTiles));
    CHECK(DatasetMgr_SetDataPath(mgr, folder.c_str()) == 1);

    int32_t found[8];
    int32_t more = 0;
    const double rects[3][4] = {{-1e9, -1e9, 1e9, 1e9}, {0, 0, 1, 1}, {-5, -5, 5, 5}};
    for (const auto& r : rects) {
        const uint32_t count = DatasetMgr_GetTilesInRect(mgr, r, 1, found, 8, &more);
        CHECK(count <= 8);
        for (uint32_t i = 0; i < count; ++i)
            CHECK(found[i] >= 0 && static_cast<uint32_t>(found[i]) < mgr->tileCount);
        DatasetMgr_GetSuperTilesInRect(mgr, r, 0, found, 8, &more);
    }
    const int32_t at = DatasetMgr_FindTileByPos(mgr, 0.5, 0.5);
    CHECK(at == -1 || (at >= 0 && static_cast<uint32_t>(at) < mgr->tileCount));
    DamCamera_GetTilesInViewFrustum(ctx->camera, 0, found, 8);

    for (int32_t t = 0; t < kTilesTried && static_cast<uint32_t>(t) < mgr->tileCount; ++t) {
        char file[kDamPathBytes];
        uint32_t offset = 0;
        if (DatasetMgr_GetTileFileInfo(mgr, t, file, &offset) < 0) continue;
        // Every tile file name stays in the scratch folder.
        CHECK(std::string(file).rfind(folder, 0) == 0);
        WriteFile(file, tileBytes, tileSize);
        if (!DatasetMgr_LoadTile(mgr, ctx, t)) continue;
        DamTile* tile = DatasetMgr_GetLoadedTile(mgr, t);
        CHECK(tile != nullptr && tile->totalBlocks <= kDamMaxBlocks && tile->depth <= kDamMaxDepth);
        DatasetMgr_LoadTileStage(mgr, ctx, t, 0);
        DatasetMgr_GetTileLoadedStages(mgr, t);
        DamTile_IsValidPoint(tile, ctx, 1, 1);
        Refine(tile, ctx);
        int32_t height = 0, depth = 0;
        DamTile_GetMeshValue(tile, ctx, 5, 7, 3, &height, &depth, nullptr);
        static std::vector<int32_t> mesh(3 * kCapacity);
        int32_t meshCount = 0;
        const int32_t whole[4] = {tile->x0, tile->y0, tile->x1, tile->y1};
        DamTile_GetTileMesh_Fix(tile, ctx, whole, 0, mesh.data(), kCapacity, &meshCount);
        CHECK(meshCount >= 0 && meshCount <= kCapacity);
        Dam_BeginNewRefinement(ctx);
        DamTile_ReleaseUnusedBlocks(ctx, 8);
        DatasetMgr_ReleaseTileStage(mgr, t, 0);
    }
    if (mgr->tileCount > 0) QueryDataset(mgr, ctx);
    DatasetMgr_CloseDataset(mgr, ctx);
    CHECK(ctx->blockCache.usedCount == 0);
    return 0;
}
