/*
 * Owns map directory memory, fingerprints files by their attributes and decides which chart files
 * a slot may see. A directory holds at most one malloc block, freed on reset and destruction. Slot
 * lookup combines the shared chart's ids with the slot's own load bits.
 */
#include "engine/chartregistry/orv_chart_slot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "engine/chartregistry/orv_bp_context.h"

namespace Orvane {

OrvFileStamp OrvFileStamp::Of(const UNI::String& path) {
    OrvFileStamp stamp;
    struct stat info {};
    // A failed stat leaves the default stamp, so two such stamps compare equal; known tells that
    // case apart.
    if (::stat(path.cString(), &info) != 0) return stamp;
    stamp.known = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

bool OrvFileStamp::operator==(const OrvFileStamp& other) const {
    return known == other.known && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
}

OrvOwnedDirectory::OrvOwnedDirectory() {
    ch2_ClearMapDirectory(&dir);
    dir.key = 0;
}

OrvOwnedDirectory::~OrvOwnedDirectory() { std::free(dir.entries); }

void OrvOwnedDirectory::Reset() {
    std::free(dir.entries);
    ch2_ClearMapDirectory(&dir);
    dir.key = 0;
}

bool OrvOwnedDirectory::CopyFrom(const OrvOwnedDirectory& other) {
    Reset();
    if (other.Empty()) return true;
    const size_t bytes = static_cast<size_t>(other.dir.count) * sizeof(MapHeader2_tag);
    auto* entries = static_cast<MapHeader2_tag*>(std::malloc(bytes));
    if (entries == nullptr) return false;
    std::memcpy(entries, other.dir.entries, bytes);
    // This also copies the other directory's entries pointer; without the next line both owners
    // would free the same block.
    dir = other.dir;
    dir.entries = entries;
    return true;
}

OrvChartSlot::OrvChartSlot() = default;
OrvChartSlot::~OrvChartSlot() = default;

bool OrvChartSlot::Has(int fileType) const {
    if (chart == nullptr || fileType < 0 || fileType >= kFileTypeCount ||
        chart->chartIds[fileType] < 0)
        return false;
    // The chart's own type needs no load bit: a tile loaded with 0x04 alone still has type 0,
    // while type 5 needs 0x08.
    return (loadFlags & LoadBitOf(fileType)) != 0 || fileType == chart->fileType;
}

}  // namespace Orvane
