#pragma once
// The file layer of the map-database reader: every sub-file of a map is
// opened, read and positioned through these calls, whether it is a plain file
// or a file inside a mounted map disk image. Both kinds go through the
// process-wide block cache. No call lets an exception out: failures are
// status 1 (open, read) or -1 (seek, tell).

#include <cstdint>
#include <memory>

namespace KLD::FileSystem {
class IFile;
}

// A shared handle of an open sub-file; the file closes with its last holder.
using MDB_file_handle = std::shared_ptr<KLD::FileSystem::IFile>;

// How mdb_fopen finds a file.
enum MDB_fp_idx_type : int {
    // "<disk number>:<name>.<ext>": a file inside a mounted map disk image,
    // selected by its file index.
    MDB_FP_IDX_FIL = 0,
    // A path in the unified file system.
    MDB_FP_IDX_UFS = 1,
};

// Sub-file type index of an extension (the first three characters, compared
// case-sensitively): "TRE", "GMP", "MET", "MAR" 0; "LBL" 1; "RGN" 2; "NET" 3;
// "NOD" 4; "DEM" 5; "SRT" 6; "MPS" 33; anything else, or null, 7.
unsigned mdb_fil_name_ext_type_idx(const char* extension);

// Releases handle, then opens name as kind says. value 0 reads past the
// block cache; any other value (callers pass the map identifier) caches the
// file's pages under an identity of the file itself (the disk image and
// directory entry, or the path), so that files of maps sharing an identifier
// never read each other's pages. 0 with handle set; 1 with handle
// empty for a missing name, a malformed name of kind 0, an unknown kind or a
// file the block cache cannot open.
int mdb_fopen(MDB_file_handle& handle, const char* name, uint32_t value, MDB_fp_idx_type kind,
              uint16_t file_index);

// Reads exactly count bytes: at offset (sought from the start) when it is 0
// or more, else at the current position. 0 on success; 1 for an empty handle,
// a failed seek, a read error or a short read.
int mdb_fread(const MDB_file_handle& handle, int offset, void* destination, unsigned count);

// The new position (origin 0 start, 1 current, 2 end), or -1 for an empty
// handle, an unknown origin, a failure or a position beyond 2^31 - 1.
int mdb_fseek(const MDB_file_handle& handle, int offset, int origin);

// The position, or -1 as for mdb_fseek.
int mdb_ftell(const MDB_file_handle& handle);

// Releases the handle; returns an empty one, so `h = mdb_fclose(h)` reads well.
MDB_file_handle mdb_fclose(MDB_file_handle& handle);
void mdb_set_fp_invalid(MDB_file_handle& handle);
