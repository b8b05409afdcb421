#pragma once
// File library over map disk images: sub-files inside loaded volumes, read
// through one shared cache of 512-byte sectors.
//
// Names: volume number (decimal, below 512), ":", up to 8 name characters,
// optionally "." and up to 3 extension characters; letters are taken in
// upper case, and only letters, digits, "_" and "?" are accepted ("?" matches
// any character in searches). "5:." names the directory's own entry of
// volume 5. A file handle is (generation << 16) | descriptor index and is
// never 0; it goes stale when closed or when its disk slot is reset.
//
// Results: the codes of engine/storage/fil/fil_dsk.h.

#include <cstdint>

using FIL_hndl_type = uint32_t;

constexpr uint32_t FIL_MAX_FILE_DESCRIPTORS = 1088;
// Directory sector argument of FIL_idx_open: search the file by name.
constexpr uint32_t FIL_DIR_IDX_NONE = 0xFFFF;

// Releases a valid handle already in *handle, then opens the file: by name
// with dir_sector FIL_DIR_IDX_NONE, else the entry in that directory sector
// (relative to the partition, as FIL_get_dir_idx reports it). *handle gets
// the new handle, or 0 on failure. 0, -1 or -3.
int32_t FIL_idx_open(FIL_hndl_type* handle, const char* name, uint32_t dir_sector);
bool FIL_open_chk(FIL_hndl_type handle);
// Writes a changed size back (writable volumes only), releases the handle,
// flushes the image; *handle becomes 0.
int32_t FIL_close(FIL_hndl_type* handle);
// 0, -1, or -2 when position + length passes the size (nothing is read).
// A read never changes the image.
int32_t FIL_read(FIL_hndl_type handle, void* buffer, uint32_t length);
// whence 0: from the start, 1: from the position, 2: from the size; any other
// value leaves the position. A negative target sets 0. The new position; 0
// for a stale handle; -1 when the target does not fit 31 bits.
int32_t FIL_seek(FIL_hndl_type handle, int32_t offset, int32_t whence);
uint32_t FIL_tell(FIL_hndl_type handle);
// The name without blanks into 9 bytes.
int32_t FIL_get_name(FIL_hndl_type handle, char* name);
// "<volume>:<name>.<ext>" into buffer (blank-filled first).
int32_t FIL_get_fname(FIL_hndl_type handle, char* buffer, uint32_t length);
// The directory sector of the file's first entry, FIL_DIR_IDX_NONE when none
// or for a stale handle.
uint32_t FIL_get_dir_idx(FIL_hndl_type handle);
int32_t FIL_dir_srch(const char* name);
// Both release a valid handle in *handle and clear it first.
int32_t FIL_get_atrbts(FIL_hndl_type* handle, const char* name, uint8_t* attributes);
int32_t FIL_set_atrbts(FIL_hndl_type* handle, const char* name, uint8_t attributes);
