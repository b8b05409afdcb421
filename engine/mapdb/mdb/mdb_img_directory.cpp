/*
 * Turns the volume directory of a mounted disk into a list of maps with the sectors of their
 * sub-files. The directory is first read sector by sector through its own entry, and the usable
 * entries are gathered in memory. One pass over them then creates a tile for each map name, and a
 * second attaches the sub-files, so the order of entries on the disk does not matter. The result
 * is reset at the start and filled once the whole read has succeeded, which leaves it empty on
 * failure.
 */
#include "engine/mapdb/mdb/mdb_img_directory.h"

#include <cstring>
#include <map>
#include <string>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/fil/fil_io.h"

namespace {

// A directory entry fills one sector: in-use byte, 8-character name,
// 3-character extension, part number.
constexpr uint32_t kEntryBytes = 512;
constexpr uint32_t kInUseAt = 0x00;
constexpr uint32_t kNameAt = 0x01;
constexpr uint32_t kExtAt = 0x09;
constexpr uint32_t kPartAt = 0x11;
constexpr unsigned kSortType = 6;
constexpr unsigned kMpsType = 33;
constexpr unsigned kOtherType = 7;

std::string TrimmedText(const uint8_t* text, size_t length) {
    std::string s(reinterpret_cast<const char*>(text), length);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

struct DiskEntry {
    std::string name;
    std::string ext;
    uint16_t sector = 0;
};

}  // namespace

int mdb_read_img_directory(uint16_t disk, MDB_img_directory_type* directory) {
    if (directory == nullptr) return 1;
    *directory = MDB_img_directory_type{};
    if (disk >= FIL_MAX_VOLUMES || !FIL_dsk_loaded_chk(disk)) return 1;
    FIL_disk_info_type info{};
    // The volume number combines two indices: the remainder selects the disk and the quotient the
    // partition on it.
    FIL_disk_info(static_cast<uint16_t>(disk % FIL_VOLUMES_PER_PARTITION), &info);
    const FIL_partition_info_type& partition = info.partition[disk / FIL_VOLUMES_PER_PARTITION];
    if (!partition.loaded || partition.dir_sectors == 0) return 1;

    // The directory's own entry (blank name and extension) holds the volume
    // header and every directory sector, from the partition's first sector.
    FIL_hndl_type handle = 0;
    const std::string own = std::to_string(disk) + ":.";
    if (FIL_idx_open(&handle, own.c_str(), FIL_DIR_IDX_NONE) != FIL_OK) return 1;
    std::vector<DiskEntry> entries;
    uint8_t sector[kEntryBytes];
    bool read = true;
    for (uint32_t k = 0; k < partition.dir_sectors && read; ++k) {
        const uint32_t relative = partition.first_dir_sector + k;
        // The limit keeps the sector number within the 16 bits of DiskEntry::sector and the byte
        // offset, at most 0xFFFE * 512 = 33553920, within a signed 32-bit seek.
        if (relative > 0xFFFE || FIL_seek(handle, static_cast<int32_t>(relative * kEntryBytes),
                                          0) != static_cast<int32_t>(relative * kEntryBytes)) {
            read = false;
            break;
        }
        const int32_t result = FIL_read(handle, sector, kEntryBytes);
        if (result == FIL_ERR_EOF) break;  // the own entry ends before the last sector
        read = result == FIL_OK;
        // Entries with a non-zero part number are passed over, so a sub-file that spans several
        // entries is listed once, at its part 0. A failed read also leaves through this line, and
        // the loop condition then ends the walk.
        if (!read || sector[kInUseAt] != 1 || sector[kPartAt] != 0) continue;
        DiskEntry entry{TrimmedText(sector + kNameAt, 8), TrimmedText(sector + kExtAt, 3),
                        static_cast<uint16_t>(relative)};
        if (!entry.name.empty() || !entry.ext.empty()) entries.push_back(entry);
    }
    FIL_close(&handle);
    if (!read) return 1;

    // Maps in the order of their tree sub-files; their other sub-files by
    // name.
    std::map<std::string, size_t> maps;
    for (const DiskEntry& entry : entries) {
        // A name that has both kinds of entry still gets a single tile.
        if ((entry.ext == "TRE" || entry.ext == "GMP") && maps.count(entry.name) == 0) {
            maps[entry.name] = directory->tiles.size();
            Velmarsh::Mdb::FileInfo file;
            file.location = 0;
            file.path = UNI::String(std::to_string(disk) + ":" + entry.name);
            directory->tiles.push_back(file);
        }
    }
    for (const DiskEntry& entry : entries) {
        const unsigned type = mdb_fil_name_ext_type_idx(entry.ext.c_str());
        const auto map = maps.find(entry.name);
        if (map != maps.end() && type != kOtherType && type != kMpsType) {
            // The first entry of a type wins, as emplace does not replace a sector already stored.
            directory->tiles[map->second].subfiles.emplace(type, entry.sector);
        } else if (entry.ext == "SRT") {
            directory->srt_files.push_back(entry.sector);
        } else if (entry.ext == "MPS" && directory->mps_index == -1) {
            directory->mps_index = entry.sector;
        }
    }
    if (!directory->srt_files.empty()) {
        for (Velmarsh::Mdb::FileInfo& file : directory->tiles) {
            // A map that already has its own type-6 sub-file keeps it, because emplace leaves
            // existing keys alone.
            file.subfiles.emplace(kSortType, directory->srt_files.front());
        }
    }
    // The label may fill its array without a terminator, so its length is bounded by the array's
    // size.
    directory->name = TrimmedText(reinterpret_cast<const uint8_t*>(partition.label),
                                  strnlen(partition.label, sizeof partition.label));
    uint16_t version = 0;
    FIL_dsk_get_prtnum_ver(disk, directory->part_number, &version);
    return 0;
}
