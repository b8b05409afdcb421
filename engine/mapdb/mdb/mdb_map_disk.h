#pragma once
// The map-disk and map-tile factories the tile manager hands the map files
// it finds: a mounted disk becomes a list of tile records, a map file one
// tile record, with the copyright texts of the maps and the volume labels of
// the disks. Every map they open is closed before they return.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/platform/os/tsk-cpp/tsk_mutex.h"
#include "engine/platform/uni/uni_string.h"

struct MDB_img_directory_type;
struct MDB_srt_file_collection_type;
struct MDB_work_area_type;
struct MarWorkArea;
struct MetWorkArea;
struct mdb_mps_file_type;

namespace Velmarsh::Mdb {

struct FileInfo;

// One disk's volume label. Ordered by label, then version.
struct VolumeLabelInfo {
    int16_t index = -1;
    UNI::String label;
    uint8_t version_major = 0;
    uint8_t version_minor = 0;

    VolumeLabelInfo() = default;
    // The label of a mounted disk: its description and version, or empty
    // with version 0.0 when the disk cannot be asked.
    explicit VolumeLabelInfo(uint16_t disk);
    bool operator<(const VolumeLabelInfo& other) const;
};

class VolumeLabelManager {
public:
    // Registers the label when it is new (its index: the number held before)
    // and gives label the index of the one held.
    void AddVolumeLabelInfo(VolumeLabelInfo& label);
    void ClearVolumeLabelList();
    // The set; read after the lock is released.
    const std::set<VolumeLabelInfo>& GetVolumeLabelList() const;

private:
    tsk::Mutex mMutex;
    std::set<VolumeLabelInfo> mLabels;
};

// The record of one map disk.
struct ImgInfo {
    std::string part_number;
    uint16_t disk = 128;
    int32_t mps_index = -1;
    uint64_t disk_value = 0;
    std::vector<std::string> replacement_parts;
    uint32_t first_tile_code = 0xFFFFFFFFu;

    // False for a directory without tiles; else records the disk, the
    // directory's values, the replacement parts and the unpacked part number.
    bool SetImgInfo(const mdb_mps_file_type& parts, const MDB_img_directory_type& directory,
                    uint16_t disk_number);
};

namespace Internal {

// The MET parser fills the tile record, the copyright set and the volume
// label from an open MET sub-file. It is not part of the engine: the parser
// in use fails unless a test installs one, so maps are read through all their
// sub-files.
class MetFileParser {
public:
    using Parser =
        std::function<bool(MDB_work_area_type*, MetWorkArea*, const MDB_srt_file_collection_type*,
                           TileInfo*, std::set<UNI::String>*, VolumeLabelInfo*)>;
    static bool ProcessMet(MDB_work_area_type* area, MetWorkArea* met,
                           const MDB_srt_file_collection_type* sorts, TileInfo* tile,
                           std::set<UNI::String>* copyrights, VolumeLabelInfo* label);
    // Installs parser (empty: none); for tests.
    static void SetParser(Parser parser);

    // The number of points of a type the open MET sub-file lists, from the
    // counter installed with the parser (0 without one).
    using PointCounter = std::function<uint32_t(MetWorkArea*, uint16_t)>;
    static uint32_t GetPointCount(MetWorkArea* met, uint16_t type);
    // Installs counter (empty: none); for tests.
    static void SetPointCounter(PointCounter counter);
};

}  // namespace Internal

// The bit length of the largest node count over the MAR layers (1 for
// counts 0 and 1); 0 when no layer header can be read.
uint32_t mdb_mar_max_node_id_bits(MarWorkArea* mar);

class MapTileFactory {
public:
    MapTileFactory(std::function<void()> progress, VolumeLabelManager& labels);

    // Builds the tile record of one map file. False for an empty path
    // (before the progress callback) or a map that cannot be read; an empty
    // callback throws std::bad_function_call.
    bool ProcessTile(const FileInfo& file, const MDB_srt_file_collection_type* sorts,
                     uint16_t disk);
    bool TryLoadTileInfoFromMetFile(const FileInfo& file,
                                    const MDB_srt_file_collection_type* sorts);
    bool TryLoadTileInfoFromAllFiles(const FileInfo& file, uint16_t disk);
    bool ProcessMetFile(MDB_work_area_type* area, const FileInfo& file,
                        const MDB_srt_file_collection_type* sorts);
    bool ReadMapTile(MDB_work_area_type* area, const FileInfo& file);
    void BuildMapTileCopyrghts(MDB_work_area_type* area, const uint32_t* offsets);

    const TileInfo& GetTileInfo() const { return mTile; }
    const std::set<UNI::String>& GetCopyrights() const { return mCopyrights; }
    bool GetMetFlag() const { return mMetFlag; }

private:
    std::function<void()> mProgress;
    VolumeLabelManager& mLabels;
    std::set<UNI::String> mCopyrights;
    bool mMetFlag = false;
    TileInfo mTile;
};

class MapDiskFactory {
public:
    explicit MapDiskFactory(std::function<void()> progress);

    // Builds the tile records of a mounted disk; false when the sort or part
    // lists cannot be read, the directory has no tiles or a tile fails (the
    // tiles built before it stay).
    bool ProcessDisk(uint16_t disk, const MDB_img_directory_type& directory);
    bool ParseAggregateFileInfo(const MDB_img_directory_type& directory, uint16_t disk,
                                mdb_mps_file_type* parts, MDB_srt_file_collection_type* sorts);

    const std::vector<TileInfo>& GetTiles() const { return mTiles; }
    const ImgInfo& GetImgInfo() const { return mImgInfo; }
    const std::set<UNI::String>& GetCopyrights() const { return mCopyrights; }
    const VolumeLabelManager& GetVolumeLabels() const { return mLabels; }
    uint8_t GetMetFlag() const { return mMetFlag; }

private:
    bool BuildTiles(const MDB_img_directory_type& directory, uint16_t disk,
                    const MDB_srt_file_collection_type* sorts);

    std::function<void()> mProgress;
    std::vector<TileInfo> mTiles;
    ImgInfo mImgInfo;
    std::set<UNI::String> mCopyrights;
    VolumeLabelManager mLabels;
    uint8_t mMetFlag = 0;
};

}  // namespace Velmarsh::Mdb
