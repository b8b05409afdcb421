#pragma once
// An area feature (polygon) as the area search hands it out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_semicircles.h"

namespace Velmarsh::Mdb {

class BaseVectorData {
public:
    BaseVectorData() = default;
    explicit BaseVectorData(std::size_t capacity) { points.reserve(capacity); }
    BaseVectorData(const BaseVectorData&) = default;
    BaseVectorData& operator=(const BaseVectorData&) = default;
    virtual ~BaseVectorData() = default;

    // The outline, unclosed; semicircles.
    std::vector<scposn_type_> points;
    // The two longitude words of the area's bounding box, west then east.
    // A west greater than the east marks an area across the 180th meridian;
    // MDB_pnt_in_polygon unwraps its longitudes with them.
    int32_t bbox_west = 0;
    int32_t bbox_east = 0;
    // Reference of the area's time-zone record (time-zone maps only).
    uint32_t time_zone_ref = 0xFFFFFFFFu;
    // Offset of the area's label in the label sub-file.
    uint32_t label = 0;
};

class PackedArea : public BaseVectorData {
public:
    PackedArea() = default;
    explicit PackedArea(std::size_t capacity) : BaseVectorData(capacity) {}
    PackedArea(const PackedArea&) = default;
    PackedArea& operator=(const PackedArea& other) {
        if (this != &other) {
            BaseVectorData::operator=(other);
        }
        return *this;
    }
    ~PackedArea() override = default;
};

}  // namespace Velmarsh::Mdb
