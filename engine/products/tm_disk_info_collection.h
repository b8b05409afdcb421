#pragma once
// The disks, images and product descriptions one tile-list build processed,
// each with the number of maps it gave and whether it failed. The build
// fills its own collection and publishes it whole at its end, so that a
// reader never sees half a build.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager::Internal {

// One 17-byte entry as the disk-information readers take it.
struct DiskInfoEntry {
    static constexpr uint8_t kKind = 3;
    static constexpr size_t kNameBytes = 13;
    uint8_t status = 0;  // 0: processed; non-zero: failed
    uint8_t kind = kKind;
    uint16_t count = 0;
    // The first 13 bytes of the name, zero-padded, not terminated when full.
    std::array<char, kNameBytes> name{};
};

class DiskInfoCollection {
public:
    void Add(const UNI::String& name, uint16_t count, uint8_t status);
    const std::vector<DiskInfoEntry>& GetEntries() const { return mEntries; }
    // Makes a copy of this collection the one GetPublishDiskInfoCollection
    // answers.
    void Publish() const;

private:
    std::vector<DiskInfoEntry> mEntries;
};

// The entries of the last build that published; empty before.
std::vector<DiskInfoEntry> GetPublishDiskInfoCollection();

}  // namespace Velmarsh::TileManager::Internal
