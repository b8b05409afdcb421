/*
 * Builds image records from map disk data, gathers in an image what its tiles bring, and decides
 * which update images may stay. Data comes in through Image::AddTile, which collects map ids, the
 * chart box, feature flags and product lines; ImageMap reads these back to answer for its images
 * together. CheckReplacementMaps takes ids out again through SwapMapIds: it collects them under
 * the map's lock and hands them to the tile manager once that lock is released. Getters return
 * copies made under the lock, so a caller holds no reference into shared state.
 */
#include "engine/products/tm_image_map.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_tile_list_factory.h"
#include "engine/products/tm_tile_manager.h"

namespace Velmarsh::TileManager::Internal {

namespace {

// The two storage flags are not set from the disk data, so a record made here keeps them false.
Image::Record RecordOf(const Mdb::ImgInfo& img) {
    Image::Record record;
    record.partNumber = img.part_number;
    record.diskId = img.disk;
    // A negative index becomes 0xFFFF, the record's default and also what TileManager::GetMpsIdx
    // answers for a disk without an image; an index of 3 stays 3.
    record.mpsIndex = img.mps_index < 0 ? 0xFFFF : static_cast<uint16_t>(img.mps_index);
    record.imageKey = static_cast<int64_t>(img.disk_value);
    record.replacementPartNumbers.insert(img.replacement_parts.begin(),
                                         img.replacement_parts.end());
    return record;
}

}  // namespace

void MapPropertiesManager::ResetProperties() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mProperties.Reset();
}

void MapPropertiesManager::UpdateProperties(const MapProperties& properties) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mProperties.UpdateProperties(properties);
}

// Feature numbers and flag numbers differ, so the table translates: feature 0 reads flag 10,
// feature 10 reads flag 4 and feature 11 reads flag 14. The entries are one byte wide, which is
// why sizeof serves as their count, 23; the bounds test must come before the table is indexed.
bool MapPropertiesManager::GetSupport(unsigned feature) const {
    // The flag of each feature number.
    static constexpr uint8_t kFlagOfFeature[] = {10, 0,  1,  2,  3,  5,  6,  7,  8,  9,  4, 14,
                                                 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    if (feature >= sizeof kFlagOfFeature) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    return mProperties.Get(kFlagOfFeature[feature]);
}

Image::Image(const Record& record, bool builtIn) : mRecord(record), mBuiltIn(builtIn) {}

Image::Image(const Mdb::ImgInfo& img, bool builtIn) : Image(RecordOf(img), builtIn) {}

// The map id is appended without a test for duplicates, so adding the same tile twice lists it
// twice. A tile of chart type 0 still gives its id, flags and product line, but leaves the box
// alone.
void Image::AddTile(const Tile& tile, const MapProperties& tileProperties) {
    if (tile.GetMapId() == 0) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    mMapIds.push_back(tile.GetMapId());
    if (tile.GetChartType() != 0) {
        // The first chart box is copied as it is; only later ones are merged, so the empty
        // starting box does not enter the union.
        if (mBox.IsEmpty()) {
            mBox = tile.GetBoundingBox();
        } else {
            mBox.Add(tile.GetBoundingBox());
        }
    }
    mProperties.UpdateProperties(tileProperties);
    mProductLines.insert(tile.GetProductLine());
}

// Goes through GetBoundingBox, which takes the image's lock itself. Calling this with mMutex
// already held would lock a non-recursive mutex twice.
BuiltInRegion Image::GetLegacyBuiltInRegion() const {
    return BuiltInRegions::RegionOfBox(GetBoundingBox());
}

// Exchanges the lists instead of copying them: a caller that passes an empty vector gets the ids
// and leaves the image with none.
void Image::SwapMapIds(std::vector<uint32_t>& mapIds) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mMapIds.swap(mapIds);
}

Razurarez::Semicircles::BoundingBox Image::GetBoundingBox() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mBox;
}

std::vector<uint32_t> Image::GetMapIds() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mMapIds;
}

MapProperties Image::GetProperties() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mProperties;
}

std::set<uint16_t> Image::GetProductLines() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mProductLines;
}

void ImageMap::AddImage(const std::shared_ptr<Image>& image) {
    if (!image) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    // The disk id comes from the image's constant record, so reading it needs no image lock.
    mImages.emplace(image->GetDiskId(), image);
}

// The returned pointer shares ownership, so the image stays usable even if it is erased from the
// map afterwards.
std::shared_ptr<Image> ImageMap::GetImage(uint16_t diskId) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mImages.find(diskId);
    return found == mImages.end() ? nullptr : found->second;
}

// Merges the regions of the built-in images, starting from NoRegion, which is therefore the answer
// when there is no built-in image. Each region is read under the image's own lock, taken while the
// map's is held.
BuiltInRegion ImageMap::GetBuiltInRegion() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    BuiltInRegion region = BuiltInRegion::NoRegion;
    for (const auto& entry : mImages) {
        if (entry.second->IsBuiltIn()) {
            region =
                BuiltInRegions::UnionBuiltInRegions(region, entry.second->GetLegacyBuiltInRegion());
        }
    }
    return region;
}

// Only adds flags: what the caller already had in global stays set, so a fresh total needs a reset
// object.
void ImageMap::UpdateGlobalMapProperties(MapProperties& global) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& entry : mImages) {
        global.UpdateProperties(entry.second->GetProperties());
    }
}

// Works like a topological removal. Each update image first gets the set of present images it
// replaces; those with an empty set are removed, which may empty the sets of others. For example,
// if image 2 replaces an absent part and image 3 replaces only image 2's part, 2 goes first, its
// removal empties 3's set, and 3 follows. If the part replaced by 2 were present, both would stay,
// and so do two updates that replace each other.
void ImageMap::CheckReplacementMaps(TileManager* manager) {
    struct RequiredImagesInfo {
        uint16_t diskId;
        std::set<uint16_t> replaced;  // present images it replaces
        bool sameAsBuiltIn = false;
    };
    std::vector<uint32_t> released;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        std::map<uint16_t, RequiredImagesInfo> records;
        // For each image B, the update images that replace it.
        std::map<uint16_t, std::vector<uint16_t>> replacedBy;
        for (const auto& [diskId, a] : mImages) {
            // Built-in images and images that replace nothing get no record, so they are never
            // removed here, though they can keep an update image in place.
            if (a->IsBuiltIn() || a->GetReplacementPartNumbers().empty()) {
                continue;
            }
            RequiredImagesInfo record{diskId, {}, false};
            for (const auto& [otherId, b] : mImages) {
                if (otherId == diskId) {
                    continue;
                }
                // b may itself be an update image; recording the link in both directions is what
                // lets a removal travel along a chain.
                if (a->GetReplacementPartNumbers().count(b->GetPartNumber()) != 0) {
                    record.replaced.insert(otherId);
                    replacedBy[otherId].push_back(diskId);
                }
                if (b->IsBuiltIn() && b->GetPartNumber() == a->GetPartNumber()) {
                    record.sameAsBuiltIn = true;
                }
            }
            records.emplace(diskId, std::move(record));
        }
        std::deque<uint16_t> work;
        std::set<uint16_t> queued;
        for (const auto& [diskId, record] : records) {
            if (record.replaced.empty()) {
                work.push_back(diskId);
                queued.insert(diskId);
            }
        }
        while (!work.empty()) {
            const uint16_t diskId = work.front();
            work.pop_front();
            const RequiredImagesInfo& record = records.at(diskId);
            const auto image = mImages.find(diskId);
            if (image != mImages.end()) {
                // When a built-in image has the same part number, the update image is dropped
                // quietly: its map ids are not released and notification bit 3 is not set.
                if (!record.sameAsBuiltIn) {
                    ProductList::TileListFactory::SetNotificationBit(3);
                    std::vector<uint32_t> mapIds;
                    image->second->SwapMapIds(mapIds);
                    released.insert(released.end(), mapIds.begin(), mapIds.end());
                }
                mImages.erase(image);
            }
            // Ids in replacedBy come from images that got a record in the first loop, so
            // records.at finds them. The queued set keeps an image from entering the work list
            // twice.
            for (uint16_t updater : replacedBy[diskId]) {
                RequiredImagesInfo& next = records.at(updater);
                next.replaced.erase(diskId);
                if (next.replaced.empty() && queued.insert(updater).second) {
                    work.push_back(updater);
                }
            }
        }
    }
    // Outside the image map's lock: the tile manager takes its own.
    if (manager != nullptr) {
        // The ids were swapped out of their images beforehand, and the tile manager decides per
        // tile whether it really has to go. An id listed by two removed images is simply asked
        // about twice.
        for (uint32_t mapId : released) {
            manager->RemoveTileIfImageUnloaded(mapId);
        }
    }
}

bool ImageMap::SaveImageMap(ProductList::Storage& storage) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return storage.SaveImages(mImages);
}

size_t ImageMap::Size() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mImages.size();
}

void ImageMap::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    // Drops the map's own references; an image that someone else still holds lives on.
    mImages.clear();
}

}  // namespace Velmarsh::TileManager::Internal
