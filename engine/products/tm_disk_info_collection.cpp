/*
 * Gathers name, count and status entries in a collection private to one build, then swaps a copy
 * of them into a process-wide list guarded by a mutex. Readers get their own copy of that list.
 */
#include "engine/products/tm_disk_info_collection.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace Velmarsh::TileManager::Internal {

namespace {

std::mutex g_publishedMutex;
std::vector<DiskInfoEntry>& Published() {
    static std::vector<DiskInfoEntry> published;
    return published;
}

}  // namespace

void DiskInfoCollection::Add(const UNI::String& name, uint16_t count, uint8_t status) {
    DiskInfoEntry entry;
    entry.status = status;
    entry.count = count;
    const std::string text = name.cString();
    std::copy_n(text.begin(), std::min(text.size(), DiskInfoEntry::kNameBytes), entry.name.begin());
    mEntries.push_back(entry);
}

void DiskInfoCollection::Publish() const {
    // Copied before the lock is taken and swapped under it, so readers wait neither for the
    // copying nor for the old list to be freed.
    std::vector<DiskInfoEntry> copy = mEntries;
    const std::lock_guard<std::mutex> lock(g_publishedMutex);
    Published().swap(copy);
}

std::vector<DiskInfoEntry> GetPublishDiskInfoCollection() {
    const std::lock_guard<std::mutex> lock(g_publishedMutex);
    return Published();
}

}  // namespace Velmarsh::TileManager::Internal
