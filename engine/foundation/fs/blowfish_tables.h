#pragma once

#include <cstdint>

namespace Velmarsh::FileSystem::BlowfishTables {

// The cipher's initial P-array and S-boxes: the hexadecimal digits of pi.
extern const uint32_t kInitialP[18];
extern const uint32_t kInitialS[4][256];

}  // namespace Velmarsh::FileSystem::BlowfishTables
