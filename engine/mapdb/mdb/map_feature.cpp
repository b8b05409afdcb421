#include "engine/mapdb/mdb/map_feature.h"

#include <algorithm>
#include <string>

#include "engine/mapdb/mdb/mdb_map_database_for_tests.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace Velmarsh::Mdb::Internal {

std::unique_ptr<UNI::String> MapFeature::FetchLabel(MDB_work_area_type& area, unsigned label) {
    auto text = std::make_unique<UNI::String>();
    if (!area.tree_open || area.test_map == nullptr ||
        (area.open_subfiles & kMdbOpenLabelFile) == 0) {
        return text;
    }
    const auto it = area.test_map->labels.find(label);
    if (it == area.test_map->labels.end()) {
        return text;
    }
    const std::string& stored = it->second;
    std::size_t length = std::min<std::size_t>(stored.size(), kMaxLabelBytes);
    if (length < stored.size()) {
        // Do not keep half a character: step back over continuation bytes
        // to the lead byte of the character that was cut.
        while (length > 0 && (static_cast<unsigned char>(stored[length]) & 0xC0u) == 0x80u) {
            --length;
        }
    }
    *text = UNI::String(stored.data(), length);
    text->trim();
    return text;
}

}  // namespace Velmarsh::Mdb::Internal
