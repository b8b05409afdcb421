#include "engine/mapdb/mdb/mdb_map_disk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/mapdb/mdb/mdb_label.h"
#include "engine/mapdb/mdb/mdb_lifecycle.h"
#include "engine/mapdb/mdb/mdb_map_id.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_mar.h"
#include "engine/mapdb/mdb/mdb_met.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/mapdb/mdb/mdb_sort.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace Velmarsh::Mdb {
namespace {

constexpr unsigned kCopyrightRoom = 10;
constexpr unsigned kCopyrightLabelBytes = 156;
constexpr int kCopyrightLabelKind = 5;
// Sub-file masks of the opener: tree and labels; everything.
constexpr unsigned char kTreeAndLabels = 2;
// A map in the file system rather than on a disk image.
constexpr uint32_t kLocationFileSystem = 1;

std::mutex& ParserLock() {
    static std::mutex lock;
    return lock;
}

// Read and replaced only with ParserLock held.
Internal::MetFileParser::Parser& InstalledParser() {
    static Internal::MetFileParser::Parser parser;
    return parser;
}

Internal::MetFileParser::PointCounter& InstalledCounter() {
    static Internal::MetFileParser::PointCounter counter;
    return counter;
}

}  // namespace

VolumeLabelInfo::VolumeLabelInfo(uint16_t disk) {
    uint8_t record[kMdbGmapInfoSize] = {};
    // On failure the members keep their defaults: an empty label, version 0.0 and index -1.
    if (MDB_get_gmap_info(record, disk) != 1) {
        return;
    }
    const char* description = reinterpret_cast<const char*>(record + kMdbGmapInfoDescriptionOffset);
    label = UNI::String(description,
                        strnlen(description, kMdbGmapInfoSize - kMdbGmapInfoDescriptionOffset));
    const char* version = reinterpret_cast<const char*>(record + kMdbGmapInfoVersionOffset);
    char text[8] = {};
    // Six bytes go into eight zeroed ones, so strchr and strtoul find a terminator even when the
    // version fills its field.
    std::memcpy(text, version, 6);
    char* point = std::strchr(text, '.');
    if (point != nullptr) {
        *point = '\0';
        // Cutting the text at the point leaves two numbers: "6.05" becomes major 6 and minor 5.
        // Base 10 is given so that the leading zero does not make the minor number octal. Text
        // without a point leaves the version at 0.0.
        version_major = static_cast<uint8_t>(std::strtoul(text, nullptr, 10));
        version_minor = static_cast<uint8_t>(std::strtoul(point + 1, nullptr, 10));
    }
}

// The index takes no part in the order, so the set treats two labels with equal text and version
// as one, whatever their indices; AddVolumeLabelInfo relies on this to find a label that has no
// index yet.
bool VolumeLabelInfo::operator<(const VolumeLabelInfo& other) const {
    if (label < other.label) {
        return true;
    }
    if (other.label < label) {
        return false;
    }
    if (version_major != other.version_major) {
        return version_major < other.version_major;
    }
    return version_minor < other.version_minor;
}

void VolumeLabelManager::AddVolumeLabelInfo(VolumeLabelInfo& label) {
    tsk::MutexLocker guard(mMutex);
    const auto it = mLabels.find(label);
    if (it == mLabels.end()) {
        // The index must be set before the insert, because the set stores a copy that can't be
        // changed afterwards. Labels are never erased singly, so the size is the next free index,
        // from 0 up.
        label.index = static_cast<int16_t>(mLabels.size());
        mLabels.insert(label);
    } else {
        label.index = it->index;
    }
}

void VolumeLabelManager::ClearVolumeLabelList() {
    tsk::MutexLocker guard(mMutex);
    // Numbering starts again at 0, so an index handed out before this call may later stand for
    // another label.
    mLabels.clear();
}

const std::set<VolumeLabelInfo>& VolumeLabelManager::GetVolumeLabelList() const {
    tsk::MutexLocker guard(mMutex);
    return mLabels;
}

bool ImgInfo::SetImgInfo(const mdb_mps_file_type& parts, const MDB_img_directory_type& directory,
                         uint16_t disk_number) {
    // Checked first, so a directory without tiles changes nothing in the record.
    if (directory.tiles.empty()) {
        return false;
    }
    disk = disk_number;
    mps_index = directory.mps_index;
    disk_value = directory.disk_value;
    replacement_parts.clear();
    for (const char* part : parts.parts) {
        replacement_parts.emplace_back(part);
    }
    char unpacked[kMdbPartNumberSize] = {};
    // The result isn't tested: a part number that is not accepted comes back as zeros and
    // part_number becomes empty.
    mdb_unpack_part_number(directory.part_number, unpacked);
    part_number = unpacked;
    return true;
}

namespace Internal {

bool MetFileParser::ProcessMet(MDB_work_area_type* area, MetWorkArea* met,
                               const MDB_srt_file_collection_type* sorts, TileInfo* tile,
                               std::set<UNI::String>* copyrights, VolumeLabelInfo* label) {
    // The function is copied under the lock and called outside it, so a long parse doesn't hold
    // the lock and a parser may itself call SetParser without a deadlock. With none installed the
    // result is false, which sends ProcessTile to its second attempt.
    Parser parser;
    {
        std::lock_guard<std::mutex> guard(ParserLock());
        parser = InstalledParser();
    }
    return parser && parser(area, met, sorts, tile, copyrights, label);
}

void MetFileParser::SetParser(Parser parser) {
    std::lock_guard<std::mutex> guard(ParserLock());
    InstalledParser() = std::move(parser);
}

uint32_t MetFileParser::GetPointCount(MetWorkArea* met, uint16_t type) {
    PointCounter counter;
    {
        std::lock_guard<std::mutex> guard(ParserLock());
        counter = InstalledCounter();
    }
    return counter ? counter(met, type) : 0;
}

void MetFileParser::SetPointCounter(PointCounter counter) {
    std::lock_guard<std::mutex> guard(ParserLock());
    InstalledCounter() = std::move(counter);
}

}  // namespace Internal

// Relies on layer_count, so the MAR header has to be read first, as ProcessMetFile does. A layer
// whose header can't be read is skipped and does not fail the rest.
uint32_t mdb_mar_max_node_id_bits(MarWorkArea* mar) {
    if (mar == nullptr) {
        return 0;
    }
    uint32_t widest = 0;
    for (uint32_t index = 0; index < mar->layer_count; ++index) {
        mdb_mar_lyr_info_t layer{};
        if (mdb_mar_read_layer_header(mar, index, &layer) != 0) {
            continue;
        }
        uint32_t count = layer.nodes.count;
        // Counts the halvings down to 1: a count of 5 goes 5, 2, 1 and needs 3 bits, and 1000
        // needs 10.
        uint32_t bits = 1;
        while (count > 1) {
            count /= 2;
            ++bits;
        }
        widest = std::max(widest, bits);
    }
    return widest;
}

// labels is kept by reference and must outlive the factory.
MapTileFactory::MapTileFactory(std::function<void()> progress, VolumeLabelManager& labels)
    : mProgress(std::move(progress)), mLabels(labels) {}

bool MapTileFactory::ProcessTile(const FileInfo& file, const MDB_srt_file_collection_type* sorts,
                                 uint16_t disk) {
    if (file.path.empty()) {
        return false;
    }
    mProgress();
    mTile.path = file.path;
    mTile.subfiles = file.subfiles;
    // The second attempt runs only when the first fails. Both write to the same mTile and
    // mCopyrights, which are not cleared in between.
    return TryLoadTileInfoFromMetFile(file, sorts) || TryLoadTileInfoFromAllFiles(file, disk);
}

bool MapTileFactory::TryLoadTileInfoFromMetFile(const FileInfo& file,
                                                const MDB_srt_file_collection_type* sorts) {
    MDB_work_area_type area;
    if (mdb_gmap_open_ext(&area, file, kTreeAndLabels) != 0) {
        return false;
    }
    if (!ProcessMetFile(&area, file, sorts)) {
        MDB_close(&area);
        return false;
    }
    // The check works on the open map, so it has to come before MDB_close.
    if (mTile.lake_level_requested != 0) {
        mTile.lake_level_dynamic = static_cast<uint8_t>(mdb_check_for_dynamic_lake_level(&area));
    }
    MDB_close(&area);
    return true;
}

bool MapTileFactory::ProcessMetFile(MDB_work_area_type* area, const FileInfo& file,
                                    const MDB_srt_file_collection_type* sorts) {
    MetWorkArea met;
    if (mdb_open_met_file(&met, file, &mMetFlag) != 0) {
        // The work area is closed even when the open fails.
        mdb_close_met_file(&met);
        return false;
    }
    VolumeLabelInfo label;
    const bool parsed =
        Internal::MetFileParser::ProcessMet(area, &met, sorts, &mTile, &mCopyrights, &label);
    // Done whatever the parser returned, since the index that goes into the tile record is known
    // only after the label is registered.
    mLabels.AddVolumeLabelInfo(label);
    mTile.volume_label_index = label.index;
    bool routingRead = true;
    // A tile that has a routing graph also needs a readable MAR header. Without one the whole MET
    // attempt fails, even though the parser succeeded. The MAR file is closed either way.
    if (parsed && mTile.routing_graph_present()) {
        MarWorkArea mar;
        routingRead = mdb_mar_read_header(&mar, file) == 0;
        if (routingRead) {
            mTile.max_node_id_bits = mdb_mar_max_node_id_bits(&mar);
        }
        mdb_fclose(mar.file);
    }
    mdb_close_met_file(&met);
    return parsed && routingRead;
}

bool MapTileFactory::TryLoadTileInfoFromAllFiles(const FileInfo& file, uint16_t disk) {
    MDB_work_area_type area;
    if (mdb_gmap_open_ext(&area, file, kMdbOpenAllFiles) != 0) {
        return false;
    }
    mTile.map_id = area.map_id;
    const bool read = ReadMapTile(&area, file);
    // Only a map on a disk image has a volume label to ask for. BuildTiles passes location 0, so
    // its tiles come through here, and tiles of one disk get the same index because the manager
    // finds the label again.
    if (file.location != kLocationFileSystem) {
        VolumeLabelInfo label(disk);
        mLabels.AddVolumeLabelInfo(label);
        mTile.volume_label_index = label.index;
    }
    MDB_close(&area);
    return read;
}

bool MapTileFactory::ReadMapTile(MDB_work_area_type* area, const FileInfo& file) {
    uint32_t offsets[kCopyrightRoom] = {};
    if (mdb_gmap_get_map_info_and_properties(area, file, &mTile, kCopyrightRoom, offsets, true) !=
        0) {
        return false;
    }
    BuildMapTileCopyrghts(area, offsets);
    uint16_t menuBits = 0;
    Internal::SetFmiBits(area, &menuBits);
    mTile.find_menu_bits = menuBits;
    mdb_set_usr_dfnd_bits(area, &mTile);
    return true;
}

void MapTileFactory::BuildMapTileCopyrghts(MDB_work_area_type* area, const uint32_t* offsets) {
    if (area == nullptr || offsets == nullptr) {
        return;
    }
    for (unsigned k = 0; k < kCopyrightRoom && offsets[k] != 0; ++k) {
        char text[kCopyrightLabelBytes] = {};
        if (MDB_get_lbl_id(area, offsets[k], kCopyrightLabelKind, text, sizeof text) != 0) {
            continue;
        }
        // Ends the text even if the label filled the whole buffer.
        text[kCopyrightLabelBytes - 1] = '\0';
        mCopyrights.insert(mdb_lbl_text_to_string(area->label_codepage, text));
    }
}

MapDiskFactory::MapDiskFactory(std::function<void()> progress) : mProgress(std::move(progress)) {}

// A disk may lack either list: no sort files, or an mps_index of -1, counts as success and leaves
// that output as the caller passed it.
bool MapDiskFactory::ParseAggregateFileInfo(const MDB_img_directory_type& directory, uint16_t disk,
                                            mdb_mps_file_type* parts,
                                            MDB_srt_file_collection_type* sorts) {
    if (!directory.srt_files.empty() && mdb_process_srt(&directory, disk, sorts) != 0) {
        return false;
    }
    return directory.mps_index == -1 || mdb_process_mps(disk, &directory, parts) == 0;
}

bool MapDiskFactory::ProcessDisk(uint16_t disk, const MDB_img_directory_type& directory) {
    // Set before anything can fail, so GetImgInfo names the disk even when ProcessDisk returns
    // false.
    mImgInfo.disk = disk;
    mImgInfo.disk_value = directory.disk_value;
    MDB_srt_file_collection_type sorts;
    mdb_mps_file_type parts;
    const bool built = ParseAggregateFileInfo(directory, disk, &parts, &sorts) &&
                       mImgInfo.SetImgInfo(parts, directory, disk) &&
                       BuildTiles(directory, disk, &sorts);
    // The tile factories read sorts through a pointer, so it is freed only after BuildTiles, and
    // also when an earlier step failed.
    mdb_free_srt_collection(&sorts);
    return built;
}

bool MapDiskFactory::BuildTiles(const MDB_img_directory_type& directory, uint16_t disk,
                                const MDB_srt_file_collection_type* sorts) {
    mTiles.reserve(directory.tiles.size());
    for (const FileInfo& entry : directory.tiles) {
        FileInfo file;
        file.subfiles = entry.subfiles;
        file.path = entry.path;
        file.location = 0;
        file.map_id = 0;
        MapTileFactory tile(mProgress, mLabels);
        if (!tile.ProcessTile(file, sorts, disk)) {
            return false;
        }
        mCopyrights.insert(tile.GetCopyrights().begin(), tile.GetCopyrights().end());
        mMetFlag = static_cast<uint8_t>(mMetFlag | (tile.GetMetFlag() ? 1 : 0));
        // All ones means that no tile has been recorded yet, so the code of the first tile stays.
        // Like mTiles, it is not reset here, and a second ProcessDisk on the same factory adds to
        // the first.
        if (mImgInfo.first_tile_code == 0xFFFFFFFFu) {
            mImgInfo.first_tile_code = tile.GetTileInfo().tile_code;
        }
        mTiles.push_back(tile.GetTileInfo());
    }
    return true;
}

}  // namespace Velmarsh::Mdb
