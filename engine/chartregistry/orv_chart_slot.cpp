#include "engine/chartregistry/orv_chart_slot.h"

#include <cstdlib>
#include <cstring>

#include "engine/chartregistry/orv_bp_context.h"

namespace Orvane {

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
    return (loadFlags & LoadBitOf(fileType)) != 0 || fileType == chart->fileType;
}

}  // namespace Orvane
