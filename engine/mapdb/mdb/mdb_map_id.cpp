/*
 * Works out what a map or a disk is called and whether it is present. Disk statistics supply the
 * description, version and packed part number, and a combined map file supplies its map identifier
 * through an offset in its header. The identifier functions fill an id record and ask the waypoint
 * store or the tile manager whether its map is available. Most failures show as zero, false or a
 * zeroed output, but mdb_format_dsk_fnm returns 0 for success.
 */
#include "engine/mapdb/mdb/mdb_map_id.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/fil/fil_dsk.h"

namespace {

constexpr std::size_t kDescriptionLength = 50;
// Sub-file type indices of a separate label and feature sub-file.
constexpr unsigned kLabelSubfile = 1;
constexpr unsigned kFeatureSubfile = 2;
// Where a combined file keeps its tree header offset, and where the tree
// header keeps the map identifier.
constexpr int kTreeHeaderOffsetPos = 25;
constexpr int kMapIdInTreeHeader = 116;
constexpr int kWaypointFindKind = 3;
constexpr int kWaypointGetKind = 9;

// Maps 0 to 63 onto the characters from space (20 hex) to underscore (5F hex); 16 becomes '0'.
char SixBit(unsigned value) { return static_cast<char>((value & 0x3Fu) + 0x20u); }

// The position the waypoint store gives for the user-waypoint map.
struct WaypointPosition {
    int32_t lat = 0;
    int32_t lon = 0;
};

}  // namespace

// destination is the start of the whole info record, not of its version field. The minor number is
// taken modulo 100 and padded to two digits, so 6 and 5 give "6.05".
bool MDB_get_gmap_ver(const uint8_t* source, uint8_t* destination) {
    if (source == nullptr || destination == nullptr) {
        return false;
    }
    char text[8] = {};
    std::snprintf(text, sizeof text, "%u.%02u", source[0], static_cast<unsigned>(source[1] % 100u));
    // The field holds at most "255.99" and its zero; the record gives it 6
    // bytes, so a three-digit major number is cut.
    std::memset(destination + kMdbGmapInfoVersionOffset, 0, 6);
    // At most five characters are copied, so the sixth byte stays zero and ends the text: "255.99"
    // is stored as "255.9".
    std::memcpy(destination + kMdbGmapInfoVersionOffset, text,
                std::min<std::size_t>(5, std::strlen(text)));
    return true;
}

int MDB_get_gmap_info(uint8_t* record, uint16_t disk) {
    if (record == nullptr) {
        return 0;
    }
    // Cleared before the disk is asked, so the record is all zeros when the result is 0.
    std::memset(record, 0, kMdbGmapInfoSize);
    FIL_disk_stats_type stats{};
    if (FIL_dsk_stats(disk, &stats) != FIL_OK) {
        return 0;
    }
    std::size_t length = strnlen(stats.label, kDescriptionLength);
    // Trailing spaces are padding of the disk label; a label of spaces alone gives an empty
    // description.
    while (length > 0 && stats.label[length - 1] == ' ') {
        --length;
    }
    std::memcpy(record + kMdbGmapInfoDescriptionOffset, stats.label, length);
    const uint8_t version[2] = {stats.version_major, stats.version_minor};
    MDB_get_gmap_ver(version, record);
    record[0] = stats.update_month;
    record[1] = stats.update_year;
    return 1;
}

bool mdb_unpack_part_number(const uint8_t* packed, char* output) {
    char text[kMdbPartNumberSize] = {};
    bool accepted = false;
    if (packed != nullptr) {
        const uint8_t* b = packed;
        // The top six bits of b[2] mark the short form, which stores nine characters and leaves
        // out the "006-" prefix and the dash.
        if ((b[2] & 0xFCu) == 0x9Cu) {
            // The short form: "006-" and a fixed choice of groups.
            std::memcpy(text, "006-", 4);
            text[4] = SixBit(b[8] >> 2);
            text[5] = SixBit(((b[5] & 0x03u) << 4) | (b[7] >> 4));
            text[6] = SixBit(((b[4] & 0x0Fu) << 2) | (b[6] >> 6));
            text[7] = SixBit(b[6]);
            text[8] = SixBit(b[5] >> 2);
            text[9] = '-';
            text[10] = SixBit(((b[2] & 0x03u) << 4) | (b[4] >> 4));
            text[11] = SixBit(((b[1] & 0x0Fu) << 2) | (b[3] >> 6));
            accepted = true;
        } else {
            // The long form: twelve 6-bit groups of b8..b0, from the top.
            for (int k = 0; k < 12; ++k) {
                // The groups run down from the top of b[8], and a shift above 2 means that a group
                // crosses into the next higher byte. With b[8] = 41 and b[7] = 05 hex and the top
                // bits of b[6] = 10, the first three groups are 16, 16 and 22, or "006".
                const int bit = 72 - 6 * (k + 1);  // lowest bit of group k
                const int byte = bit / 8;
                const int shift = bit % 8;
                unsigned value = b[byte] >> shift;
                if (shift > 2 && byte + 1 < 9) {
                    value |= static_cast<unsigned>(b[byte + 1]) << (8 - shift);
                }
                text[k] = SixBit(value);
            }
            // Only two prefixes are accepted in the long form; anything else is wiped, so that the
            // caller gets zeros and not a wrong number.
            accepted = std::memcmp(text, "006", 3) == 0 || std::memcmp(text, "010", 3) == 0;
            if (!accepted) {
                std::memset(text, 0, sizeof text);
            }
        }
    }
    if (output != nullptr) {
        std::memcpy(output, text, kMdbPartNumberSize);
    }
    return accepted;
}

bool MDB_disk_get_part_number(uint16_t disk, char* output) {
    FIL_disk_stats_type stats{};
    if (FIL_dsk_stats(disk, &stats) != FIL_OK) {
        if (output != nullptr) {
            std::memset(output, 0, kMdbPartNumberSize);
        }
        return false;
    }
    return mdb_unpack_part_number(stats.part_number, output);
}

bool MDB_disk_has_part_num(uint16_t disk, const char* const* part_numbers, unsigned count) {
    char own[kMdbPartNumberSize] = {};
    if (part_numbers == nullptr || !MDB_disk_get_part_number(disk, own)) {
        return false;
    }
    // All kMdbPartNumberSize bytes are compared, so each entry that isn't null must point to that
    // many, with zeros after the number. Null entries are skipped.
    for (unsigned k = 0; k < count; ++k) {
        if (part_numbers[k] != nullptr &&
            std::memcmp(part_numbers[k], own, kMdbPartNumberSize) == 0) {
            return true;
        }
    }
    return false;
}

uint32_t MDB_get_gmp_map_id(const char* path, MDB_fp_idx_type kind) {
    if (path == nullptr) {
        return 0;
    }
    const std::string name = std::string(path) + ".GMP";
    MDB_file_handle file;
    if (mdb_fopen(file, name.c_str(), 0, kind, 0xFFFF) != 0) {
        return 0;
    }
    uint32_t mapId = 0;
    uint8_t word[4] = {};
    // Two reads lead to the identifier: the word at 25 is the offset of the tree header, and the
    // identifier lies 116 bytes into that. A header at 512 puts it at 628. If either read fails,
    // the result stays 0.
    if (mdb_fread(file, kTreeHeaderOffsetPos, word, 4) == 0) {
        const uint32_t treeHeader = UTL_get_le32(word);
        // A header offset that would put the identifier past 2^31 cannot be
        // sought to; it reads as no identifier.
        if (treeHeader <= 0x7FFFFFFFu - kMapIdInTreeHeader &&
            mdb_fread(file, static_cast<int>(treeHeader) + kMapIdInTreeHeader, word, 4) == 0) {
            mapId = UTL_get_le32(word);
        }
    }
    mdb_fclose(file);
    return mapId;
}

bool MDB_is_gmp(const Velmarsh::Mdb::FileInfo& file) {
    return file.subfiles.find(kLabelSubfile) == file.subfiles.end() &&
           file.subfiles.find(kFeatureSubfile) == file.subfiles.end();
}

// With a map_id of 0 the id keeps the map it already names and only its feature and kind are
// reset, so the caller must have set gid_map_id beforehand.
void MDB_get_map_gmap_id(uint32_t map_id, MDB_gmap_id_type* id) {
    if (id == nullptr) {
        return;
    }
    if (map_id != 0) {
        id->gid_map_id = map_id;
        id->gid_kind = 0;
        id->gid_lat_high = 0;
        id->gid_lon_high = 0;
        id->gid_lat_mid = 0;
        id->gid_lon_mid = 0;
        id->gid_feature = 0xFFFFFFFFu;
        id->gid_kind = 24;
    } else if (id->gid_map_id == 0) {
        id->gid_feature = 0xFFFFFFFFu;
        id->gid_kind = 0;
    } else {
        id->gid_feature = 0xFFFFFFFFu;
        id->gid_kind = 24;
    }
}

bool MDB_is_gmap_id_available(const MDB_gmap_id_type* id) {
    if (id == nullptr || id->gid_map_id == 0) {
        return false;
    }
    if (id->gid_map_id == kMdbUserWaypointMapId) {
        WaypointPosition position;
        if (MDB_find_wpt(id, kWaypointFindKind, nullptr) != 0 ||
            MDB_get_wpt(id, kWaypointGetKind, &position) != 0) {
            return false;
        }
        // The id holds the upper 24 bits of each coordinate, 8 in the high part and 16 in the mid
        // part. For 12345678 hex these are 12 and 3456; the last byte is not compared. A waypoint
        // moved further than that no longer matches its id.
        const uint32_t lat = static_cast<uint32_t>(position.lat);
        const uint32_t lon = static_cast<uint32_t>(position.lon);
        return id->gid_lat_high == static_cast<int8_t>(lat >> 24) &&
               id->gid_lat_mid == static_cast<uint16_t>(lat >> 8) &&
               id->gid_lon_high == static_cast<int8_t>(lon >> 24) &&
               id->gid_lon_mid == static_cast<uint16_t>(lon >> 8);
    }
    const std::shared_ptr<Velmarsh::TileManager::ITileManager> manager =
        Velmarsh::TileManager::ITileManager_Get();
    // For other maps the answer is the tile manager's, and false while there is none.
    return manager != nullptr && manager->IsMapIdLoaded(id->gid_map_id);
}

int mdb_format_dsk_fnm(uint16_t disk, const char* name, char* buffer, std::size_t length) {
    if (buffer == nullptr || name == nullptr) {
        return 1;
    }
    // Clearing first leaves an empty string when the result doesn't fit. It also means that name
    // must not point into buffer.
    std::memset(buffer, 0, length);
    const std::string digits = std::to_string(disk);
    // The extra 1 is for the terminator: disk 12 and "abc" need a length of at least 6.
    if (digits.size() + std::strlen(name) + 1 > length) {
        return 1;
    }
    std::memcpy(buffer, digits.data(), digits.size());
    std::memcpy(buffer + digits.size(), name, std::strlen(name));
    return 0;
}
