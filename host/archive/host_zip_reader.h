#pragma once

#include <cstdint>
#include <string>

// Unpacking ZIP archives (our stand-in for the platform's ZIP reader), over
// minizip. An archive is checked whole before anything is written: one
// entry with an absolute name, a ".." component, a backslash, a NUL or a
// symbolic-link mode refuses the archive, so nothing can land outside the
// destination folder. Folders on the way that are symbolic links are refused
// too, and each file is replaced atomically, so a link planted at a file's
// name is replaced, never followed.
namespace host {

enum class ZipStatus : std::uint8_t {
    Ok,
    OpenFailed,   // not readable as a ZIP archive
    Malformed,    // an entry could not be listed, opened or inflated (CRC included)
    UnsafeEntry,  // absolute, "..", link entries or a linked folder on the way
    TooLarge,     // the entries together inflate past the limit
    WriteFailed,  // a folder or file could not be written
    Exists,       // a file is there and overwriting was not asked for
};

struct ZipOptions {
    bool overwrite = true;
    // Bound on the inflated bytes of the whole archive, so a small archive
    // cannot fill the disk.
    std::uint64_t maxTotalBytes = std::uint64_t{8} << 30;
};

// Unpacks zipPath into folder (made with its parents when missing).
ZipStatus UnzipArchive(const std::string& zipPath, const std::string& folder,
                       const ZipOptions& options = {});

// Whether an entry name may be unpacked: relative, no "." or ".." component,
// no backslash or NUL, not empty.
bool IsSafeZipEntryName(const std::string& name);

}  // namespace host
