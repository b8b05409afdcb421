#include "engine/products/tm_manifest_collection.h"

#include <cctype>

#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace

bool ManifestCollection::AddManifest(const UNI::String& path) {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::shared_ptr<TileManifest>& entry = mManifests[path.cString()];
    if (!entry) entry = std::make_shared<TileManifest>(path);
    const bool wasActive = entry->mIsActive;
    entry->mIsActive = true;
    return !wasActive;
}

bool ManifestCollection::DeactivateManifest(const UNI::String& path, bool exact) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const std::string text = path.cString();
    bool anyActive = false;
    if (exact) {
        const auto it = mManifests.find(text);
        if (it == mManifests.end()) return false;
        anyActive = it->second->mIsActive;
        it->second->mIsActive = false;
        return anyActive;
    }
    for (auto& [stored, manifest] : mManifests) {
        if (!StartsWithNoCase(stored, text)) continue;
        anyActive = anyActive || manifest->mIsActive;
        manifest->mIsActive = false;
    }
    return anyActive;
}

std::shared_ptr<TileManifest> ManifestCollection::FindLocked(const std::string& path,
                                                             bool includeInactive) const {
    const auto it = mManifests.find(path);
    if (it == mManifests.end()) return nullptr;
    if (!it->second->mIsActive && !includeInactive) return nullptr;
    return it->second;
}

std::shared_ptr<TileManifest> ManifestCollection::GetManifest(const UNI::String& path,
                                                              bool includeInactive) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return FindLocked(path.cString(), includeInactive);
}

std::shared_ptr<TileManifest> ManifestCollection::GetOrCreateManifest(const UNI::String& path,
                                                                      bool includeInactive,
                                                                      bool& created) {
    created = false;
    const std::lock_guard<std::mutex> lock(mMutex);
    if (std::shared_ptr<TileManifest> found = FindLocked(path.cString(), includeInactive)) {
        return found;
    }
    // A file there that no usable entry stands for is not taken over.
    if (UFS_access(path.cString(), 0) == 0) return nullptr;
    auto manifest = std::make_shared<TileManifest>(path);
    if (!manifest->CreateManifest()) {
        manifest->Close();
        return nullptr;
    }
    std::shared_ptr<TileManifest>& entry = mManifests[path.cString()];
    // An inactive entry for the path stays and is used instead.
    if (entry) {
        manifest->Close();
    } else {
        entry = manifest;
    }
    entry->mIsActive = true;
    created = true;
    return entry;
}

uint32_t ManifestCollection::GetManifestMapCount() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    uint32_t count = 0;
    for (const auto& [path, manifest] : mManifests) {
        if (manifest->mIsActive) count += manifest->GetTileManifestCount();
    }
    return count;
}

bool ManifestCollection::ProcessManifests(DiskInfoCollection& disks) {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool changed = false;
    for (const auto& [path, manifest] : mManifests) {
        if (manifest->mIsActive && manifest->ProcessManifest(disks)) changed = true;
    }
    return changed;
}

size_t ManifestCollection::Size() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mManifests.size();
}

void ManifestCollection::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mManifests.clear();
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
