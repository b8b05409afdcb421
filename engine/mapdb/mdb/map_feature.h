#pragma once
// The map feature interface of the map-database reader; here the one member
// that the rest of the engine calls.

#include <memory>

#include "engine/platform/uni/uni_string.h"

struct MDB_work_area_type;

namespace Velmarsh::Mdb::Internal {

class MapFeature {
public:
    // Bytes of a label read at most.
    static constexpr unsigned kMaxLabelBytes = 158;

    // The label text at the offset in the label sub-file, in UTF-8 and
    // trimmed; never null, empty when there is no such label or no label
    // sub-file is open. A longer label is cut to kMaxLabelBytes, at a
    // character boundary.
    static std::unique_ptr<UNI::String> FetchLabel(MDB_work_area_type& area, unsigned label);
};

}  // namespace Velmarsh::Mdb::Internal
