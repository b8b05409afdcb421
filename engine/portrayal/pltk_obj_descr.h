#pragma once
// The description of one chart object copied out of a chart into plain values:
// its class, its attributes and, for a mark carrying a light, a fog signal or
// a topmark, the attached objects. The object-details code builds it; the
// explanations read it back by class and attribute code.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_string.h"

struct AttributeInfo_tag;
struct MapContext2_tag;
struct ResourceContext2_tag;

namespace Orvane {

// The value of one attribute; the item's value type says which member counts.
class PltkAttributeValue {
public:
    void setValue(int value) { m_ints.assign(1, value); }
    void setValue(const std::vector<int>& values) { m_ints = values; }
    void setValue(float value) { m_real = value; }
    void setValue(const UNI::String& value) { m_text = value; }

    // The first integer, or 0 when there is none.
    void getValue(int& value) const { value = m_ints.empty() ? 0 : m_ints.front(); }
    void getValue(std::vector<int>& values) const { values = m_ints; }
    void getValue(float& value) const { value = m_real; }
    void getValue(UNI::String& value) const { value = m_text; }

private:
    float m_real = 0.0f;
    UNI::String m_text;
    std::vector<int> m_ints;
};

// Item kinds (low four bits of the header).
inline constexpr int kPltkItemObject = 0;
inline constexpr int kPltkItemAttribute = 1;
inline constexpr int kPltkItemValueUnknown = 2;    // integers {1}
inline constexpr int kPltkItemValueUndefined = 3;  // integers {2}
inline constexpr int kPltkItemObjectAcronym = 4;
inline constexpr int kPltkItemAttributeRaw = 5;

// Value types of an attribute item, as the chart library stores them.
inline constexpr int kPltkValueEnum = 1;
inline constexpr int kPltkValueList = 2;
inline constexpr int kPltkValueReal = 4;
inline constexpr int kPltkValueInteger = 5;
inline constexpr int kPltkValueInteger2 = 6;
inline constexpr int kPltkValueText = 7;
inline constexpr int kPltkValueResourceText = 8;

struct PltkObjectDescrItem {
    // Bits 0-3 the kind; for a real value bits 4 and up its unit code
    // (2 metres, 3 feet, 4 fathoms). -1 marks "not found".
    int header = -1;
    int code = -1;  // object class or attribute code
    int valueType = 0;
    PltkAttributeValue value;

    bool found() const { return header != -1; }
    int kind() const { return header & 0xF; }
};

struct PltkObjDescr {
    UNI::String text;
    uint32_t slaveCount = 0;  // attached objects found
    uint8_t master = 0;       // a master with attached objects
    uint8_t hasLight = 0;
    uint8_t hasFogSignal = 0;
    uint8_t hasTopmark = 0;
    // An object item (kind 0) and its attribute items, then the next object.
    // The first item is the main object.
    std::vector<PltkObjectDescrItem> items;

    // A copy of the first attribute item with `attribute` under the first
    // object item of class `object`, or the not-found item.
    PltkObjectDescrItem SearchAttribCode(int object, int attribute) const;
    // Appends the item of one attribute read from the chart with the status
    // of that read: present (0x80000000) with a usable value type, value not
    // known (0x10008119) or undefined (0x1000811A). Other statuses and value
    // types append nothing; neither does a MARSYS whose first value is 11
    // (no system), which would otherwise be explained as one.
    void LoadAttributes(const AttributeInfo_tag* record, unsigned status);
    // The first item's class code, -1 for an empty description.
    int FirstObjectCode() const { return items.empty() ? -1 : items.front().code; }
};

// Reads the attribute values of one object of a description.
class PltkDescrValues {
public:
    PltkDescrValues(const PltkObjDescr& d, int cls) : mD(d), mCls(cls) {}
    bool Has(int attribute) const { return mD.SearchAttribCode(mCls, attribute).found(); }
    int Int(int attribute, int absent = 0) const {
        const PltkObjectDescrItem item = mD.SearchAttribCode(mCls, attribute);
        if (!item.found()) return absent;
        int v = absent;
        item.value.getValue(v);
        return v;
    }
    std::vector<int> List(int attribute) const {
        std::vector<int> v;
        const PltkObjectDescrItem item = mD.SearchAttribCode(mCls, attribute);
        if (item.found()) item.value.getValue(v);
        return v;
    }
    float Real(int attribute, float absent) const {
        const PltkObjectDescrItem item = mD.SearchAttribCode(mCls, attribute);
        if (!item.found()) return absent;
        float v = absent;
        item.value.getValue(v);
        return v;
    }
    // The unit code of a real value (2 metres when none is given).
    int Unit(int attribute) const {
        const PltkObjectDescrItem item = mD.SearchAttribCode(mCls, attribute);
        const int unit = item.found() ? item.header >> 4 : 0;
        return unit != 0 ? unit : 2;
    }
    std::string Text(int attribute) const {
        const PltkObjectDescrItem item = mD.SearchAttribCode(mCls, attribute);
        UNI::String v;
        if (item.found()) item.value.getValue(v);
        return v.toUtf8();
    }

private:
    const PltkObjDescr& mD;
    int mCls;
};

// The chart that holds the object, and the user's depth unit
// (1 metres, 2 feet, 3 fathoms).
struct PltkChartCtx {
    MapContext2_tag* map = nullptr;
    ResourceContext2_tag* resource = nullptr;
    int depthUnit = 1;
};

}  // namespace Orvane
