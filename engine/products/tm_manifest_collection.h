#pragma once
// The tile manifests found on the volumes, one per manifest file ever
// registered, by path. An inactive manifest stays in the collection but is
// skipped by its reads unless the caller asks for inactive ones too. One
// lock guards the map and every manifest's active flag.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_tile_manifest.h"

namespace Velmarsh::TileManager::Internal {
class DiskInfoCollection;
}

namespace Velmarsh::TileManager::Internal::ProductList {

class ManifestCollection {
public:
    // Registers the path when new, then marks it active; true when it was
    // new or inactive.
    bool AddManifest(const UNI::String& path);
    // Exact: that path alone; otherwise every path beginning with the text,
    // letter case aside. True when at least one was active.
    bool DeactivateManifest(const UNI::String& path, bool exact);
    std::shared_ptr<TileManifest> GetManifest(const UNI::String& path, bool includeInactive) const;
    // The usable entry; else, when no file exists at the path, a new
    // manifest created there and registered active (created true). Empty
    // when a file exists there without a usable entry, or creation fails.
    std::shared_ptr<TileManifest> GetOrCreateManifest(const UNI::String& path, bool includeInactive,
                                                      bool& created);
    // The map rows of the active manifests.
    uint32_t GetManifestMapCount() const;
    // Turns the rows of every active manifest into tiles; true when any
    // added a tile.
    bool ProcessManifests(DiskInfoCollection& disks);
    size_t Size() const;
    void Clear();

private:
    std::shared_ptr<TileManifest> FindLocked(const std::string& path, bool includeInactive) const;

    mutable std::mutex mMutex;
    std::unordered_map<std::string, std::shared_ptr<TileManifest>> mManifests;
};

}  // namespace Velmarsh::TileManager::Internal::ProductList
