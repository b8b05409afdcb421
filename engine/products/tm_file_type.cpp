#include "engine/products/tm_file_type.h"

#include <cstring>

namespace Velmarsh::TileManager::Internal {

namespace {

// The extension's last character, upper and lower case, and the type; the
// first record that matches wins.
struct FileExtensionToTypeMapping {
    char upper;
    char lower;
    FileType type;
};

constexpr FileExtensionToTypeMapping kMappings[] = {
    {'P', 'p', FileType::Gmp},        // ".GMP"
    {'D', 'd', FileType::SignedRpd},  // ".SRPD"
    {'G', 'g', FileType::Daz},        // ".DAZ"'s record holds G and g: ".img" names type as DAZ
    // A name ending in ".DAZ" itself would otherwise type as unknown and the
    // tiled image be taken for no map at all.
    {'Z', 'z', FileType::Daz},
    {'R', 'r', FileType::Mar},  // ".MAR"
    {'1', '1', FileType::G1},   // ".G1"
};

}  // namespace

FileType GetFileType(const UNI::String& name) {
    const char* text = name.cString();
    const size_t length = std::strlen(text);
    if (length == 0) {
        return FileType::Unknown;
    }
    const char last = text[length - 1];
    for (const FileExtensionToTypeMapping& mapping : kMappings) {
        if (last == mapping.upper || last == mapping.lower) {
            return mapping.type;
        }
    }
    return FileType::Unknown;
}

}  // namespace Velmarsh::TileManager::Internal
