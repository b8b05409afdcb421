#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The engine's entry to ZIP archives. Each call makes its own reader or
// writer, never enciphers, throws nothing, logs nothing and reports success
// as a bool. Folder arguments are prefixes and must end in "/".
//
// Unpacking never writes outside the target folder: an archive holding an
// absolute entry name or one with a ".." component fails at that entry.
class OrvArchiver {
public:
    // Unpacks an archive file (extension exactly "zip") into `folder`;
    // `names` receives the names of the files extracted, in archive order.
    static bool UnzipArchive(const UNI::String& archivePath, const UNI::String& folder,
                             std::vector<UNI::String>& names);
    static bool UnzipArchive(const UNI::String& archivePath, const UNI::String& folder);
    // Unpacks an archive held in memory into `folder`.
    static bool UnzipArchive(const void* bytes, uint32_t length, const UNI::String& folder,
                             std::vector<UNI::String>& names);
    static bool UnzipArchive(const void* bytes, uint32_t length, const UNI::String& folder);
    // Appends the names of all entries (folders too); true when the list is
    // not empty afterwards.
    static bool GetFileList(const void* bytes, uint32_t length, std::vector<UNI::String>& names);
    // The writers replace the archive file whole: the new archive goes to a
    // temporary file beside it that is renamed over it only when every entry,
    // the central directory and the file were written completely. On false
    // an archive already at the path is left as it was.
    //
    // Packs folder + entryName into folder + archiveName. The strings are
    // left unchanged.
    [[nodiscard]] static bool ZipArchive(UNI::String& entryName, UNI::String& archiveName,
                                         UNI::String& folder);
    // Packs the files, each under its last path component ("README" is
    // stored as "README."). True only when every file was added.
    [[nodiscard]] static bool ZipArchive(const UNI::String& archivePath,
                                         const std::vector<UNI::String>& files);
    // Writes an archive whose one entry, named after the archive's base
    // name, holds the bytes.
    [[nodiscard]] static bool ZipMemoryContentToFile(const UNI::String& archivePath,
                                                     const void* bytes, uint32_t length);
    // Reads the single entry of an archive file. The array grows with the
    // data actually inflated, never to a size the archive merely claims.
    static bool UnzipFileContentToMemory(const UNI::String& archivePath, std::vector<char>& out);
};

}  // namespace Orvane
