#pragma once
// Sort sub-files (how label text of a code page is sorted) and the MPS
// sub-file's replacement part list of a map disk.

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

struct MDB_img_directory_type;

// One catalogue value: the code page in the low 16 bits, the sort identifier
// in the high 16 bits.
using mdb_srt_info_type = uint32_t;

// The catalogue of one sort sub-file of a disk.
struct MDB_srt_file_entry_type {
    std::vector<mdb_srt_info_type> infos;
    uint16_t count = 0;
    uint16_t dir_index = 0;
};

// The catalogue of a disk's sort sub-files.
struct MDB_srt_file_collection_type {
    std::vector<MDB_srt_file_entry_type> files;
    uint16_t file_count = 0;
};

// A sort descriptor loaded on its own.
struct SrtWorkArea {
    MDB_file_handle file;
    MDB_srt_state_type state{};
};

// A replacement part list: count part numbers in one texts area of length
// bytes; parts[k] points into texts.
struct mdb_mps_file_type {
    std::vector<char> texts;
    std::vector<const char*> parts;
    uint8_t count = 0;
    uint32_t length = 0;
};

// Reads the catalogue of every sort sub-file of the disk. 1 for a null
// argument or a collection that holds entries; 0 when the directory lists
// none; else the status of the last open (a failing open leaves its entry
// empty).
int mdb_process_srt(const MDB_img_directory_type* directory, uint16_t disk,
                    MDB_srt_file_collection_type* collection);
// Frees the collection's per-file catalogues and its array.
void mdb_free_srt_collection(MDB_srt_file_collection_type* collection);

// The catalogue of one open sort sub-file. 1 for a missing count, a list
// already filled, a bad header or tables that do not fit the file; else 0 or
// a read error (the partial list is then freed).
int mdb_get_srt_file_info(const MDB_file_handle& file, std::vector<mdb_srt_info_type>* list,
                          uint16_t* count);

// Opens the map's sort sub-file and loads the descriptor matching the label
// sub-file's sort code page and identifier: 0 loaded, 3 none matches, else 1
// or a read error, with the sub-file closed again.
int mdb_open_srt_file(MDB_work_area_type* area, const Velmarsh::Mdb::FileInfo& file);

// Loads record index of table 1 (or table 2) of the open file: 1 when no file
// is open or the header is bad, 3 when index is beyond the table, else the
// status of the last read.
int mdb_open_srt_wa_by_ndx(SrtWorkArea* area, unsigned index, bool second_table);

// Reads the disk's replacement part list. 1 for a null argument or a disk
// number above 128; 0 when the directory has no MPS sub-file; else as
// mdb_read_mps_records.
int mdb_process_mps(uint16_t disk, const MDB_img_directory_type* directory,
                    mdb_mps_file_type* list);
// Reads the records of an open MPS sub-file into list: 0 when the records end
// exactly at the end of the file, else the status of the read that failed.
int mdb_read_mps_records(const MDB_file_handle& file, mdb_mps_file_type* list);

// Builds a list from count zero-terminated texts in length bytes.
void MDB_construct_replacement_part_list(const char* texts, unsigned length, uint8_t count,
                                         mdb_mps_file_type* list);
