// Object descriptions: attributes read from a chart (LoadAttributes) and
// found again by object and attribute (SearchAttribCode).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/tests/pltk_descr_items.h"

using namespace Orvane;
using namespace Orvane::descr_items;

namespace {

// With this status LoadAttributes stores the value held in the record, except where a rule for a
// particular attribute drops it.
constexpr unsigned kPresent = 0x80000000u;
// These two statuses also add an item, but its value comes from the status and not from the
// record.
constexpr unsigned kUnknown = 0x10008119u;
constexpr unsigned kUndefined = 0x1000811Au;
constexpr int kLegendMarsys = 103;

// Zeroes the whole record first, so unit, count and data stay 0 unless the test sets them. The
// caller fills in the value that fits the kind.
AttributeInfo_tag Record(int code, uint8_t kind) {
    AttributeInfo_tag a{};
    a.code = static_cast<uint16_t>(code);
    a.kind = kind;
    return a;
}

TEST(PltkObjDescrSearch, AttributesBelongToTheObjectBeforeThem) {
    PltkObjDescr d;
    // The list is flat: object 75 owns attribute 1 and object 17 owns attribute 2. Finding (17, 2)
    // means passing over the first object and its attribute.
    d.items = {ObjectItem(75), EnumItem(1, 3), ObjectItem(17), EnumItem(2, 5)};
    int v = -1;
    d.SearchAttribCode(17, 2).value.getValue(v);
    EXPECT_EQ(v, 5);
    d.SearchAttribCode(75, 1).value.getValue(v);
    EXPECT_EQ(v, 3);
    // The search stops at the next object item.
    const PltkObjectDescrItem missing = d.SearchAttribCode(75, 2);
    // A miss returns an item with -1 in header and code. Its empty value still writes 0, replacing
    // the 3 left in v.
    EXPECT_EQ(missing.header, -1);
    EXPECT_EQ(missing.code, -1);
    EXPECT_EQ(missing.valueType, 0);
    missing.value.getValue(v);
    EXPECT_EQ(v, 0);

    // An item of another kind (an acronym) does not end the object's items.
    PltkObjectDescrItem acronym = ObjectItem(99);
    acronym.header = kPltkItemObjectAcronym;
    d.items = {ObjectItem(75), acronym, EnumItem(1, 3)};
    d.SearchAttribCode(75, 1).value.getValue(v);
    EXPECT_EQ(v, 3);

    // An object without attributes and a description without items both have to end in a plain
    // miss.
    d.items = {ObjectItem(75)};
    EXPECT_FALSE(d.SearchAttribCode(75, 1).found());
    EXPECT_FALSE(PltkObjDescr{}.SearchAttribCode(75, 1).found());
}

TEST(PltkObjDescrLoad, EachValueTypeBecomesOneItem) {
    PltkObjDescr d;
    d.items = {ObjectItem(75)};

    AttributeInfo_tag e = Record(1, kAttrKindEnumerated);
    e.value.uinteger = 4;
    d.LoadAttributes(&e, kPresent);
    AttributeInfo_tag list = Record(2, kAttrKindList);
    // The count says how many bytes of data are in use, one byte per list value.
    list.value.count = 3;
    list.data[0] = 1;
    list.data[1] = 3;
    list.data[2] = 4;
    d.LoadAttributes(&list, kPresent);
    AttributeInfo_tag real = Record(3, kAttrKindReal);
    real.value.real = 2.5f;
    real.unit = 3;
    d.LoadAttributes(&real, kPresent);
    AttributeInfo_tag integer = Record(4, kAttrKindInteger);
    integer.value.integer = -12;
    d.LoadAttributes(&integer, kPresent);
    AttributeInfo_tag text = Record(5, kAttrKindText);
    const std::string name = "Pörto";
    // The count is in bytes, not letters: the five letters of this name take 6 bytes in UTF-8.
    text.value.count = static_cast<uint32_t>(name.size());
    std::copy(name.begin(), name.end(), text.data);
    d.LoadAttributes(&text, kPresent);
    AttributeInfo_tag textId = Record(6, kAttrKindTextId);
    textId.value.uinteger = 700;
    d.LoadAttributes(&textId, kPresent);
    AttributeInfo_tag unsigned16 = Record(7, kAttrKindUnsigned16);
    d.LoadAttributes(&unsigned16, kPresent);  // no usable value type

    // One object item and six attributes make 7, so the last record added nothing. ASSERT stops
    // here if an item is missing, before the lookups below rely on them.
    ASSERT_EQ(d.items.size(), 7u);
    int v = 0;
    d.SearchAttribCode(75, 1).value.getValue(v);
    EXPECT_EQ(v, 4);
    std::vector<int> values;
    d.SearchAttribCode(75, 2).value.getValue(values);
    EXPECT_EQ(values, (std::vector<int>{1, 3, 4}));
    const PltkObjectDescrItem r = d.SearchAttribCode(75, 3);
    EXPECT_EQ(r.header, 3 * 16 + 1);  // the unit code above the kind
    float f = 0;
    r.value.getValue(f);
    EXPECT_FLOAT_EQ(f, 2.5f);
    d.SearchAttribCode(75, 4).value.getValue(v);
    EXPECT_EQ(v, -12);
    UNI::String s;
    d.SearchAttribCode(75, 5).value.getValue(s);
    EXPECT_EQ(s, UNI::String(name));
    EXPECT_EQ(d.SearchAttribCode(75, 6).valueType, kPltkValueResourceText);
    // The text id comes back as the plain number 700, and only the value type tells that it refers
    // to a text.
    d.SearchAttribCode(75, 6).value.getValue(v);
    EXPECT_EQ(v, 700);
    EXPECT_FALSE(d.SearchAttribCode(75, 7).found());
}

TEST(PltkObjDescrLoad, StatusesOtherThanPresent) {
    // The items count includes the object item, so 1 means that nothing was added.
    struct Case {
        unsigned status;
        std::size_t items;
        int header;
        int value;
    };
    const Case kCases[] = {
        {kUnknown, 2, 2, 1},
        {kUndefined, 2, 3, 2},
        {0x10008117u, 1, 0, 0},  // absent
        {0x811Du, 1, 0, 0},      // a library error
    };
    for (const Case& c : kCases) {
        PltkObjDescr d;
        d.items = {ObjectItem(75)};
        AttributeInfo_tag e = Record(1, kAttrKindEnumerated);
        // The record holds 4, so a stored 1 or 2 can only have come from the status.
        e.value.uinteger = 4;
        d.LoadAttributes(&e, c.status);
        ASSERT_EQ(d.items.size(), c.items) << std::hex << c.status;
        // Such a row has no items[1] to look at.
        if (c.items == 1) continue;
        EXPECT_EQ(d.items[1].header, c.header);
        EXPECT_EQ(d.items[1].valueType, 6);
        int v = 0;
        d.items[1].value.getValue(v);
        EXPECT_EQ(v, c.value);
        // Not known or undefined reads as absent.
        EXPECT_FALSE(d.SearchAttribCode(75, 1).found());
    }
}

TEST(PltkObjDescrLoad, MarksWithoutASystemAreNotStored) {
    PltkObjDescr d;
    d.items = {ObjectItem(75)};
    // For this attribute the value decides: 11 adds no item, while 12 takes the list from one item
    // to two.
    AttributeInfo_tag marsys = Record(kLegendMarsys, kAttrKindEnumerated);
    marsys.value.uinteger = 11;
    d.LoadAttributes(&marsys, kPresent);
    EXPECT_EQ(d.items.size(), 1u);
    marsys.value.uinteger = 12;
    d.LoadAttributes(&marsys, kPresent);
    EXPECT_EQ(d.items.size(), 2u);
    // A null record is ignored even with the present status.
    d.LoadAttributes(nullptr, kPresent);
    EXPECT_EQ(d.items.size(), 2u);
}

TEST(PltkObjDescrLoad, ACountBeyondTheRecordIsCut) {
    PltkObjDescr d;
    AttributeInfo_tag list = Record(2, kAttrKindList);
    // The count claims far more than data holds. The list must end at the size of data, or the
    // read would run past the record.
    list.value.count = 100000;
    d.LoadAttributes(&list, kPresent);
    ASSERT_EQ(d.items.size(), 1u);
    std::vector<int> values;
    // No object item was put in first, so the attribute itself is item 0.
    d.items[0].value.getValue(values);
    EXPECT_EQ(values.size(), sizeof(list.data));
}

}  // namespace
