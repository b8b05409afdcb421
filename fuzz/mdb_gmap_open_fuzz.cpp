// The map opener on arbitrary bytes: the input is a map's three sub-files
// (tree, feature and label) one after another, the first eight bytes giving
// the lengths of the first two (little-endian u32, cut to what is there).
// They become files of a RAM partition, which the opener opens as a map of
// the file system; every level is walked, the areas searched, the labels,
// map information, point lists and find-menu bits read. Nothing may crash,
// overflow or read past a buffer. The disk-image container has its own
// target (fil_image_fuzz). Seeds: tools/write_map_seeds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/mapdb/mdb/map_feature.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_gmap_reader.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "fuzz/fuzz_scratch.h"

namespace {

constexpr const char* kBase = "/tmp/fuzz/map";
constexpr const char* kExtensions[3] = {".TRE", ".RGN", ".LBL"};
// Enough to reach every record kind of a seed, few enough to stay fast.
constexpr int kMaxFeatures = 4000;
constexpr int kMaxAreas = 500;

bool PowerUp() {
    const char* data_dir = fuzz::ScratchFolder("mdb_gmap_open_fuzz");
    TSK_pwrp();
    SYC_env_set("INTERNAL_DATA_PATH", data_dir);
    SYC_env_set("PRIVATE_DATA_PATH", data_dir);
    UFS_pwrp();
    UFS_init();
    if (UFS_mkpath("/tmp/fuzz") != 0) std::abort();
    return true;
}

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Writes one sub-file and drops the block cache's pages of its last
// contents, as a replaced map file must.
void Put(const std::string& path, const uint8_t* data, size_t size) {
    const UNI::String name(path);
    const auto cache = Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache();
    cache->AddFileUpdateHold(name);
    const int32_t fd = UFS_open(path.c_str(), UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
    if (fd >= 0) {
        if (size > 0) UFS_write(fd, data, static_cast<uint32_t>(size));
        UFS_close(fd);
    }
    cache->ReleaseFileUpdateHold(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = PowerUp();
    (void)ready;
    if (size < 8 || size > (1u << 20)) return 0;
    size_t lengths[3];
    size_t rest = size - 8;
    lengths[0] = std::min<size_t>(Le32(data), rest);
    rest -= lengths[0];
    lengths[1] = std::min<size_t>(Le32(data + 4), rest);
    lengths[2] = rest - lengths[1];
    const uint8_t* at = data + 8;
    for (int k = 0; k < 3; ++k) {
        Put(std::string(kBase) + kExtensions[k], at, lengths[k]);
        at += lengths[k];
    }

    Velmarsh::Mdb::FileInfo file;
    file.location = 1;
    file.map_id = 0x4000;
    file.path = UNI::String(kBase);
    MDB_work_area_type area;
    if (Velmarsh::Mdb::mdb_gmap_open_ext(&area, file, kMdbOpenAllFiles) != 0) return 0;

    int features = 0;
    for (uint8_t level = 0; level < 16; ++level) {
        Velmarsh::Mdb::mdb_gmap_walk_level(&area, level, [&](const Velmarsh::Mdb::GmapFeature& f) {
            if (features % 16 == 0) {
                Velmarsh::Mdb::Internal::MapFeature::FetchLabel(area, f.label);
            }
            return ++features < kMaxFeatures;
        });
    }
    Velmarsh::Mdb::PackedArea out;
    int status = MDB_get_1st_area_filtered(&area, out, 0, nullptr, nullptr);
    for (int n = 0; status == 0 && n < kMaxAreas; ++n) {
        status = MDB_get_nxt_area_filtered(&area, out, 0, nullptr, nullptr);
    }
    Velmarsh::Mdb::TileInfo tile;
    uint32_t copyrights[10] = {};
    Velmarsh::Mdb::mdb_gmap_get_map_info_and_properties(&area, file, &tile, 10, copyrights, true);
    uint16_t menu = 0;
    Velmarsh::Mdb::Internal::SetFmiBits(&area, &menu);
    const uint16_t types[] = {18, 0x2F, 0x101, 0x86};
    MDB_vts_init(&area.filter_set, types, nullptr, 4);
    uint16_t index = 0;
    uint16_t count = 0;
    mdb_gmap_get_pnt_flist(&area, &index, 1, &count);
    mdb_filter_in_flist(&area, &area.filter_set);
    return 0;
}
