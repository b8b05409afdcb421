#pragma once
// Identifiers, points, attributes and features of the 3D vector database of
// the routing networks.

#include <cstdint>
#include <map>
#include <vector>

// A network feature: a link of one network tile.
struct ORV_FEATUREID {
    uint32_t tile = 0;
    uint32_t link = 0;  // 1 to the tile's highest link id

    friend bool operator==(const ORV_FEATUREID&, const ORV_FEATUREID&) = default;
    friend bool operator<(const ORV_FEATUREID& a, const ORV_FEATUREID& b) {
        return a.tile != b.tile ? a.tile < b.tile : a.link < b.link;
    }
};

// A point in Mercator metres.
struct ORV_POINT {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const ORV_POINT&, const ORV_POINT&) = default;
};

// A link met at a junction, and how it meets it.
struct ORV_LINKID {
    ORV_FEATUREID id;
    uint8_t connection = 0;  // 2: the link begins at the junction; 1: it ends there

    friend bool operator==(const ORV_LINKID&, const ORV_LINKID&) = default;
};

namespace Orvane {

// An attribute value with its representation and scale.
class COrvAttribute {
public:
    enum Representation { None, Byte, Signed, Unsigned, IntegerList, Other };

    void SetByte(uint8_t value);
    void SetSigned(int64_t value, int32_t scale);
    void SetUnsigned(uint64_t value, int32_t scale);
    void SetList(std::vector<int32_t> values);

    Representation GetRepresentation() const { return mRepresentation; }
    // The byte, signed or unsigned value (a list gives its first value).
    int64_t GetInteger() const { return mValue; }
    int32_t GetScale() const { return mScale; }
    const std::vector<int32_t>& GetList() const { return mList; }

private:
    Representation mRepresentation = None;
    int64_t mValue = 0;
    int32_t mScale = 0;
    std::vector<int32_t> mList;
};

// A feature of the database with its attributes by code.
class COrvFeature {
public:
    void SetId(const ORV_FEATUREID& id) { mId = id; }
    const ORV_FEATUREID& GetId() const { return mId; }
    void SetAttribute(int code, const COrvAttribute& attribute) { mAttributes[code] = attribute; }
    // True, `out` filled, when the feature has the attribute.
    bool GetAttribute(int code, COrvAttribute& out) const;
    void Clear();

private:
    ORV_FEATUREID mId;
    std::map<int, COrvAttribute> mAttributes;
};

}  // namespace Orvane
