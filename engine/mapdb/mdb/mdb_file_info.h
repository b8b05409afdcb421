#pragma once
// The description of one map file, as the map opener takes it.

#include <cstdint>
#include <unordered_map>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Mdb {

struct FileInfo {
    // Sub-file type index (0 tree or combined, 1 LBL, 2 RGN, ...) to the
    // sub-file's index inside a map disk image. Empty for a stand-alone map.
    std::unordered_map<unsigned, unsigned short> subfiles;
    // 0: the map lies inside a map disk image; 1: its sub-files are separate
    // files in the file system (path + ".TRE", ".RGN", ".LBL").
    uint32_t location = 0;
    // The map identifier when the caller knows it, else 0; handed to the file
    // opener.
    uint32_t map_id = 0;
    // The map's path without extension.
    UNI::String path;
};

}  // namespace Velmarsh::Mdb
