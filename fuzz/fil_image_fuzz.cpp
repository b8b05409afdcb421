// Map disk images from arbitrary bytes: the bytes become an image file on a
// RAM partition, which is mapped (writable, so that allocation maps are
// built too), its volumes listed and every file of every loaded volume
// opened and read, plainly and through the chunk reader. Nothing may crash,
// overflow or read past a buffer; a read must never change the image.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/fil/fil_chunk.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/fil/fil_io.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "fuzz/fuzz_scratch.h"

namespace {

constexpr const char* kImagePath = "/tmp/fuzz/disk.img";

// The default mounts over a fresh platform folder ("/tmp" is a RAM
// partition inside it).
bool power_up() {
    const char* data_dir = fuzz::ScratchFolder("fil_image_fuzz");
    TSK_pwrp();
    SYC_env_set("INTERNAL_DATA_PATH", data_dir);
    SYC_env_set("PRIVATE_DATA_PATH", data_dir);
    UFS_pwrp();
    UFS_init();
    if (UFS_mkpath("/tmp/fuzz") != 0) std::abort();
    FIL_pwrp();
    FIL_init();
    return true;
}

std::string read_image() {
    std::string bytes;
    const int32_t fd = UFS_open(kImagePath, UFS_O_READ | UFS_O_NOLOCK);
    if (fd < 0) return bytes;
    char buffer[4096];
    int32_t got;
    while ((got = UFS_read(fd, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    UFS_close(fd);
    return bytes;
}

void read_volume(uint16_t volume, uint32_t dir_sectors, uint32_t first_dir_sector) {
    // Every directory sector, opened by index: whatever entry it holds.
    for (uint32_t s = first_dir_sector;
         s < first_dir_sector + dir_sectors && s < first_dir_sector + 64; ++s) {
        char name[16];
        std::snprintf(name, sizeof(name), "%u:", static_cast<unsigned>(volume));
        FIL_hndl_type handle = 0;
        if (FIL_idx_open(&handle, name, s) != FIL_OK) continue;
        char fname[32];
        FIL_get_fname(handle, fname, sizeof(fname));
        const int32_t size = FIL_seek(handle, 0, 2);
        FIL_seek(handle, 0, 0);
        char buffer[1024];
        for (int32_t at = 0; size > 0 && at < size && at < 64 * 1024; at += sizeof(buffer)) {
            const uint32_t n = static_cast<uint32_t>(size - at < 1024 ? size - at : 1024);
            if (FIL_read(handle, buffer, n) != FIL_OK) break;
        }
        FIL_close(&handle);
        // The same file by name, through the chunk reader.
        if (FIL_open_chk(handle)) std::abort();
        FIL_chunk_init();
        if (FIL_chunk_open(&handle, fname, 0,
                           size > 0 && size < 65536 ? static_cast<uint32_t>(size) : 0)) {
            uint32_t length = sizeof(buffer);
            FIL_chunk_read(handle, buffer, &length);
            FIL_chunk_close(&handle);
        }
    }
    FIL_dir_srch((std::to_string(volume) + ":????????.???").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = power_up();
    (void)ready;
    if (size > (1u << 20)) return 0;
    const int32_t fd = UFS_open(kImagePath, UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
    if (fd < 0) return 0;
    if (size > 0) UFS_write(fd, data, static_cast<uint32_t>(size));
    UFS_close(fd);
    const std::string before(reinterpret_cast<const char*>(data), size);

    uint16_t slot = FIL_NO_DISK;
    if (FIL_ufs_image_add_rcode(kImagePath, UFS_O_READ | UFS_O_WRITE, &slot) != FIL_OK) return 0;
    FIL_dsk_valid_chk(slot);
    FIL_disk_info_type info{};
    FIL_disk_info(slot, &info);
    uint8_t part[9];
    uint16_t version = 0;
    FIL_dsk_get_prtnum_ver(slot, part, &version);
    for (uint16_t p = 0; p < 4; ++p) {
        const uint16_t volume = static_cast<uint16_t>(slot + 128 * p);
        FIL_disk_stats_type stats{};
        if (!FIL_dsk_loaded_chk(volume) || FIL_dsk_stats(volume, &stats) != FIL_OK) continue;
        read_volume(volume, info.partition[p].dir_sectors, info.partition[p].first_dir_sector);
    }
    FIL_ufs_image_remove(kImagePath);

    // Loading may make the two special volumes writable through their
    // directory's own entry; apart from that, nothing may have changed the
    // image, so only images without such a volume are compared.
    const bool special =
        before.find("USERDATA") != std::string::npos || before.find("DEMO") != std::string::npos;
    if (!special && read_image() != before) std::abort();
    return 0;
}
