// Fuzzes the coverage store and the quad trees on chart-file names and flags
// as the chart-files service lists them: one file a line, its first byte the
// flags' selector, the rest its name. Recording and reading must never
// crash; no file of no content kind is kept, no file comes back twice, and
// removing every file empties the store. A name whose tile is placed in the
// quad trees is found there again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/products/tests/support/tiles_coverage_fake.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tm_quad_tree_collection.h"
#include "fuzz/fuzz_check.h"

namespace {

using TilesDataDownloader::CoverageTileInfo;
using TilesDataDownloader::DownloadContentType;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::TileManager::Internal::TileTestAccess;

constexpr std::uint64_t kFlagsBySelector[] = {0,          1ULL << 15, 1ULL << 18,
                                              1ULL << 19, 1ULL << 20, (1ULL << 15) | (1ULL << 18)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<CoverageTileInfo> files;
    std::size_t start = 0;
    while (start < input.size() && files.size() < 64) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        if (end > start) {
            CoverageTileInfo file;
            file.mapId = static_cast<std::uint32_t>(files.size() + 1);
            file.fileFlags = kFlagsBySelector[static_cast<unsigned char>(input[start]) % 6];
            file.fileName = input.substr(start + 1, end - start - 1);
            files.push_back(file);
        }
        start = end + 1;
    }

    tmtest::InstalledSetCoverage store;
    store.SetInstalledForTests({3});
    const BoundingBox world(INT32_MIN, -0x3C000000, INT32_MAX, 0x3C000000);
    BoundingBox fitted = world;
    store.FitMissingCoverageBoundingBox(fitted);
    store.Update(world, files);
    const DownloadContentType all = DownloadContentType::ProductDescription |
                                    DownloadContentType::Flag15 | DownloadContentType::Flag18 |
                                    DownloadContentType::Flag19 | DownloadContentType::Flag20;
    const std::vector<CoverageTileInfo> kept = store.GetCoverageTileList(all, world);
    std::set<std::uint32_t> seen;
    for (const CoverageTileInfo& file : kept) {
        CHECK(TilesDataDownloader::GetContent(file) != DownloadContentType::None);
        CHECK(file.mapId != 3);
        CHECK(seen.insert(file.mapId).second);
    }
    for (const CoverageTileInfo& file : files) store.Remove(file);
    CHECK(store.GetCoverageTileList(all, world).empty());

    Velmarsh::TileManager::Internal::ProductList::QuadTreeCollection trees;
    std::vector<std::shared_ptr<Velmarsh::TileManager::Internal::Tile>> tiles;
    for (const CoverageTileInfo& file : files) {
        TileTestAccess::Fields fields;
        fields.mapId = file.mapId;
        fields.creationTime = file.mapId;
        fields.contentWord = 1U << 13;
        tiles.push_back(TileTestAccess::MakeTileForTests(fields));
        const UNI::String name(file.fileName.data(), file.fileName.size());
        std::uint32_t replaced = 0;
        bool builtIn = false;
        if (trees.AddTile(name, tiles.back(), replaced, builtIn)) {
            CHECK(trees.GetTile(name).lock() == tiles.back());
        }
    }
    trees.CheckCoverageExists(world);
    return 0;
}
