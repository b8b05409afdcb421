#pragma once
// The kind of a map file, told by the last character of its name alone: any
// name ending in "p" or "P" is a GMP, and one ending in ".img" or ".DAZ" a
// DAZ.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager::Internal {

enum class FileType : uint8_t { Gmp = 0, SignedRpd = 1, Daz = 2, Mar = 3, G1 = 4, Unknown = 5 };

FileType GetFileType(const UNI::String& name);

}  // namespace Velmarsh::TileManager::Internal
