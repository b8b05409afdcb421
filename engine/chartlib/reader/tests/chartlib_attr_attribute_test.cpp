// Attribute blocks of features: decoding by storage type, look-up by code,
// iteration, the per-level display values and the annotation display.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/tests/chartlib_reader_codes.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"
#include "tools/chartwriter/attribute_writer.h"

namespace {

using chartwriter::AnnoteLevel;
using chartwriter::AttrAnnoteDisplay;
using chartwriter::AttrByte;
using chartwriter::AttrDisplayControl;
using chartwriter::AttributeBlock;
using chartwriter::AttrList;
using chartwriter::AttrMissing;
using chartwriter::AttrText;
using chartwriter::AttrU16;
using chartwriter::AttrU32;
using chartwriter::ChartSpec;
using chartwriter::DisplayControlLevel;

// Classes and attributes used below.
constexpr uint8_t kACHARE = 1;
constexpr uint8_t kDEPARE = 41;
using reader_codes::kLIGHTS;
constexpr int kCATACH = 7;
using reader_codes::kOBJNAM;
constexpr int kSTATUS = 131;
constexpr int kDATEND = 80;
constexpr int kINFORM = 98;
constexpr int kSOURID = 188;
constexpr int kATRB1 = 193;
constexpr int kATRB2 = 194;
constexpr int kDRVAL1 = 82;
constexpr int kDRVAL2 = 83;
constexpr int kDUNITS = 84;
constexpr int kUNIQID = 191;

// Fixture that wraps raw attribute bytes in a registered chart, so that the library reads them
// through its cache as it would read a feature's block. Tests either look a code up through the
// class list and presence masks (Get) or decode straight at the block's start (DecodeAt).
class AttributeTest : public ChartReaderTest {
protected:
    // Writes `bytes` as the body of a record of a chart and returns a feature
    // context whose attribute block is exactly those bytes.
    featurecontext2_tag Block(const std::vector<uint8_t>& bytes, uint8_t cls,
                              LayerClassEntry2_tag entry, uint8_t lowest = 0, uint8_t highest = 0,
                              uint8_t depthUnit = 0) {
        ChartSpec spec;
        ChartSpec::Raw raw;
        raw.type = 7;
        raw.body = bytes;
        // Fixes the length field at four bytes whatever the body's size, which the offset
        // arithmetic below relies on.
        raw.rec.width = 4;
        spec.before.push_back(raw);
        chartwriter::ChartLayout layout;
        chartId_ = Register(spec, &layout);
        featurecontext2_tag f{};
        f.cls = cls;
        f.classEntry = entry;
        // The body follows the two-byte header word and the four-byte length, so the block begins
        // 6 bytes after the record.
        f.attrOffset = layout.before[0] + 2 + 4;
        f.attrLength = static_cast<uint16_t>(bytes.size());
        f.lowestLevel = lowest;
        f.highestLevel = highest;
        f.depthUnit = depthUnit;
        return f;
    }

    // Takes class and presence masks from the builder, so that they agree with the bytes it wrote.
    // Use this form when the test looks up by code or iterates.
    featurecontext2_tag Block(const AttributeBlock& block, uint8_t lowest = 0, uint8_t highest = 0,
                              uint8_t depthUnit = 0) {
        const chartwriter::ClassEntry e = block.Entry();
        return Block(block.Bytes(), e.cls, {e.mask0, e.mask1}, lowest, highest, depthUnit);
    }

    // Goes through the class list and the presence masks, and leaves the locking to the library
    // call.
    uint32_t Get(const featurecontext2_tag& f, int code, AttributeInfo_tag* out) {
        return ch2_GetSpecificAttributeWithLock(static_cast<int>(chartId_), &f, out, code);
    }

    // Decodes attribute `code` from the start of `f`'s block.
    uint32_t DecodeAt(const featurecontext2_tag& f, int code, AttributeInfo_tag* out,
                      uint32_t* consumed = nullptr) {
        // Starts at the block's first byte and ignores the masks, so `code` alone decides how the
        // bytes are read.
        ReadPosition_tag pos{chartId_, f.attrOffset};
        // The decoder is called directly here, so the helper has to hold the cache lock itself
        // while it reads.
        ChartCacheLock lock(ch2_ChartCache());
        // The decoder moves pos.offset forward; the distance from attrOffset is the number of
        // bytes taken, and it is reported for missing values too.
        const uint32_t status = GetAttributeIntoAttributeInfo(&pos, &f, code, out);
        if (consumed != nullptr) {
            *consumed = pos.offset - f.attrOffset;
        }
        return status;
    }

    // Set by the latest Block call. A test that builds a second block reads from the new chart
    // afterwards, so finish with one context before building the next.
    uint32_t chartId_ = 0;
};

// A block holding only the one value; class and masks do not matter to the
// position decoder.
TEST_F(AttributeTest, Decode_ByStorageType) {
    // One row per storage type and marker; `kind` decides which of the two expected values is
    // compared.
    struct Case {
        const char* name;
        int code;
        std::vector<uint8_t> bytes;
        uint32_t status;
        uint8_t kind;
        double real;     // kind 4
        int64_t number;  // kinds 1, 3, 5, 6, 8; byte count for 2 and 7
        // For texts and lists the length byte counts too: "NO" takes 1 + 2 = 3 bytes, while a
        // missing text takes its one byte only.
        uint32_t consumed;
    };
    // Reals are stored as scaled integers: DRVAL1 55 is 5.5 in tenths, and VALMAG 0xFDF3 is -525
    // as a signed 16-bit number, -5.25 in hundredths. The missing markers differ by storage:
    // 0x7FFFFFFF and 0x7FFFFFFE for signed 32-bit values, 0xFFFF and 0xFFFE for HEIGHT, 1 and 2
    // for text ids, 255 and 254 for byte-led values. For grnend 0xFFFF is an ordinary number.
    const Case kCases[] = {
        {"DRVAL1 5.5", kDRVAL1, AttrU32(55), CH2_SUCCESS, kAttrKindReal, 5.5, 0, 4},
        {"DRVAL1 negative", kDRVAL1, AttrU32(static_cast<uint32_t>(-25)), CH2_SUCCESS,
         kAttrKindReal, -2.5, 0, 4},
        {"DRVAL1 missing", kDRVAL1, AttrU32(0x7FFFFFFF), CH2_VALUE_MISSING, kAttrKindReal, 0, 0, 4},
        {"DRVAL1 missing 2", kDRVAL1, AttrU32(0x7FFFFFFE), CH2_VALUE_MISSING2, kAttrKindReal, 0, 0,
         4},
        {"VALMAG -5.25", 140, AttrU16(0xFDF3), CH2_SUCCESS, kAttrKindReal, -5.25, 0, 2},
        {"VALMAG missing", 140, AttrU16(0x7FFF), CH2_VALUE_MISSING, kAttrKindReal, 0, 0, 2},
        {"HEIGHT 12.3", 90, AttrU16(123), CH2_SUCCESS, kAttrKindReal, 12.3, 0, 2},
        {"HEIGHT missing 2", 90, AttrU16(0xFFFE), CH2_VALUE_MISSING2, kAttrKindReal, 0, 0, 2},
        {"ELEVAT 100000.1", 85, AttrU32(1000001), CH2_SUCCESS, kAttrKindReal, 100000.1, 0, 4},
        {"ELEVAT missing", 85, AttrU32(0xFFFFFFFF), CH2_VALUE_MISSING, kAttrKindReal, 0, 0, 4},
        {"ofsetx -7", 215, AttrU32(static_cast<uint32_t>(-7)), CH2_SUCCESS, kAttrKindInteger, 0, -7,
         4},
        {"ofsetx missing", 215, AttrU32(0x7FFFFFFF), CH2_VALUE_MISSING, kAttrKindInteger, 0,
         0x7FFFFFFF, 4},
        {"grnend no marker", 168, AttrU16(0xFFFF), CH2_SUCCESS, kAttrKindInteger, 0, 0xFFFF, 2},
        {"sourid 300", kSOURID, AttrU16(300), CH2_SUCCESS, kAttrKindUnsigned, 0, 300, 2},
        {"sourid missing", kSOURID, AttrU16(0xFFFF), CH2_VALUE_MISSING, kAttrKindUnsigned, 0,
         0xFFFF, 2},
        {"uniqid", kUNIQID, AttrU32(0xCAFE0001), CH2_SUCCESS, kAttrKindUnsigned, 0, 0xCAFE0001, 4},
        {"uniqid missing 2", kUNIQID, AttrU32(0xFFFFFFFE), CH2_VALUE_MISSING2, kAttrKindUnsigned, 0,
         0xFFFFFFFE, 4},
        {"atrb1", kATRB1, AttrU16(77), CH2_SUCCESS, kAttrKindUnsigned16, 0, 77, 2},
        {"atrb1 missing", kATRB1, AttrU16(1), CH2_VALUE_MISSING, kAttrKindUnsigned16, 0, 1, 2},
        {"OBJNAM text id", kOBJNAM, AttrU16(4711), CH2_SUCCESS, kAttrKindTextId, 0, 4711, 2},
        {"OBJNAM missing 2", kOBJNAM, AttrU16(2), CH2_VALUE_MISSING2, kAttrKindTextId, 0, 2, 2},
        {"SIGGRP text id", 127, AttrU16(9), CH2_SUCCESS, kAttrKindTextId, 0, 9, 2},
        {"BCNSHP 3", 1, AttrByte(3), CH2_SUCCESS, kAttrKindEnumerated, 0, 3, 1},
        {"BCNSHP missing", 1, AttrByte(255), CH2_VALUE_MISSING, kAttrKindEnumerated, 0, 255, 1},
        {"NATION text", 106, AttrText("NO"), CH2_SUCCESS, kAttrKindText, 0, 2, 3},
        {"NATION empty", 106, AttrText(""), CH2_SUCCESS, kAttrKindText, 0, 0, 1},
        {"NATION missing 2", 106, AttrMissing(254), CH2_VALUE_MISSING2, kAttrKindText, 0, 0, 1},
        {"e_mail text", 210, AttrText("a@b"), CH2_SUCCESS, kAttrKindText, 0, 3, 4},
        {"CATACH list", kCATACH, AttrList({1, 8}), CH2_SUCCESS, kAttrKindList, 0, 2, 3},
        {"CATACH missing", kCATACH, AttrMissing(255), CH2_VALUE_MISSING, kAttrKindList, 0, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.bytes;
        bytes.push_back(0xEE);  // a byte after the value that must not be taken
        const featurecontext2_tag f = Block(bytes, kDEPARE, {0, 0});
        AttributeInfo_tag out{};
        uint32_t consumed = 0;
        EXPECT_EQ(DecodeAt(f, c.code, &out, &consumed), c.status);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(consumed, c.consumed);
        // Rows with a missing value are checked for status, kind, code and size only; the numbers
        // they carry are not compared.
        if (c.status != CH2_SUCCESS) {
            continue;
        }
        switch (c.kind) {
            case kAttrKindReal:
                // Tenths such as 12.3 have no exact binary form, so the comparison allows for
                // float rounding.
                EXPECT_FLOAT_EQ(out.value.real, static_cast<float>(c.real));
                break;
            case kAttrKindInteger:
                EXPECT_EQ(out.value.integer, c.number);
                break;
            case kAttrKindText:
            case kAttrKindList:
                EXPECT_EQ(out.value.count, c.number);
                // The expected bytes start after the length byte, because the decoder keeps the
                // count apart from the content.
                EXPECT_EQ(0, std::memcmp(out.data, c.bytes.data() + 1, out.value.count));
                // The content must be followed by a zero byte, which lets callers use a text as a
                // C string.
                EXPECT_EQ(out.data[out.value.count], 0);
                break;
            default:
                // Unsigned numbers, text ids and enumerated values share this member. The cast
                // keeps values above 0x7FFFFFFF, such as 0xCAFE0001, comparable.
                EXPECT_EQ(out.value.uinteger, static_cast<uint32_t>(c.number));
        }
    }
}

TEST_F(AttributeTest, Decode_RejectsCodesWithoutASupportedStorageType) {
    const featurecontext2_tag f = Block(AttrU32(1), kDEPARE, {0, 0});
    struct Case {
        int code;
        uint32_t status;
    };
    // Two kinds of refusal: 0 and 182 are codes without a storage type that can be decoded, while
    // 270 and -1 are no attribute codes at all.
    const Case kCases[] = {{0, CH2_ERR_ATTRIBUTE_TYPE},
                           {182, CH2_ERR_ATTRIBUTE_TYPE},  // realen, storage F
                           {270, CH2_ERR_ATTRIBUTE_CODE},
                           {-1, CH2_ERR_ATTRIBUTE_CODE}};
    for (const Case& c : kCases) {
        AttributeInfo_tag out{};
        // Starts from a kind that no decoder sets, so the check below shows that a refused code
        // still resets it.
        out.kind = 99;
        EXPECT_EQ(DecodeAt(f, c.code, &out), c.status) << c.code;
        EXPECT_EQ(out.kind, kAttrKindNone) << c.code;
    }
}

TEST_F(AttributeTest, Unit_MetresAreReplacedByTheLayersDepthUnit) {
    AttributeInfo_tag out{};
    // The last argument is the layer's depth unit. DRVAL1 is listed in metres (unit 2), and a
    // depth unit of 3 must take its place.
    featurecontext2_tag f = Block(AttrU32(55), kDEPARE, {0, 0}, 0, 0, 3);
    ASSERT_EQ(DecodeAt(f, kDRVAL1, &out), CH2_SUCCESS);
    EXPECT_EQ(out.unit, 3);
    // Depth unit 0 means that the layer names none, so the attribute's own unit 2 stays.
    f.depthUnit = 0;
    ASSERT_EQ(DecodeAt(f, kDRVAL1, &out), CH2_SUCCESS);
    EXPECT_EQ(out.unit, 2);
    // Only metres are replaced: an angle keeps unit 5 although the layer's depth unit is 4.
    f.depthUnit = 4;
    ASSERT_EQ(DecodeAt(f, 140, &out), CH2_SUCCESS);  // VALMAG, degrees
    EXPECT_EQ(out.unit, 5);
}

TEST_F(AttributeTest, SpecificAttribute_WalksPastTheValuesBeforeIt) {
    // Every value type of ACHARE's list ahead of atrb2, with a missing text
    // (one length byte, nothing more) among them.
    AttributeBlock block(kACHARE);
    // The values before atrb2 take 4 + 4 + 2 + 1 + 9 + 2 + 2 + 2 = 26 bytes. A wrong size for a
    // single one of them would make the last look-up read the wrong bytes.
    block.Add(kUNIQID, AttrU32(42))
        .Add(kCATACH, AttrList({1, 2, 3}))
        .Add(kOBJNAM, AttrU16(700))
        .Add(kSTATUS, AttrMissing(255))
        .Add(kDATEND, AttrText("20250101"))
        .Add(kINFORM, AttrU16(701))
        .Add(kSOURID, AttrU16(5))
        .Add(kATRB1, AttrU16(10))
        .Add(kATRB2, AttrU16(11));
    const featurecontext2_tag f = Block(block);
    struct Case {
        int code;
        uint32_t status;
        uint32_t value;
    };
    // The 0 for STATUS is a filler; a missing value is checked by status and code only.
    const Case kCases[] = {
        {kUNIQID, CH2_SUCCESS, 42},  {kOBJNAM, CH2_SUCCESS, 700}, {kSTATUS, CH2_VALUE_MISSING, 0},
        {kINFORM, CH2_SUCCESS, 701}, {kSOURID, CH2_SUCCESS, 5},   {kATRB2, CH2_SUCCESS, 11},
    };
    for (const Case& c : kCases) {
        AttributeInfo_tag out{};
        EXPECT_EQ(Get(f, c.code, &out), c.status) << c.code;
        EXPECT_EQ(out.code, c.code);
        if (c.status == CH2_SUCCESS) {
            EXPECT_EQ(out.value.uinteger, c.value) << c.code;
        }
    }
    // A text needs its own check: value.count holds the length, here 8, and the characters are in
    // out.data.
    AttributeInfo_tag out{};
    ASSERT_EQ(Get(f, kDATEND, &out), CH2_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data), out.value.count), "20250101");
}

TEST_F(AttributeTest, SpecificAttribute_AbsentOrNotListedIsReportedWithoutReadingTheBlock) {
    AttributeBlock block(kDEPARE);
    // DRVAL2 is present while DRVAL1, which DEPARE lists too, is left out, so its presence bit
    // stays clear.
    block.Add(kUNIQID, AttrU32(1)).Add(kDRVAL2, AttrU32(100));
    featurecontext2_tag f = Block(block);
    AttributeInfo_tag out{};
    EXPECT_EQ(Get(f, kDRVAL1, &out), CH2_ATTRIBUTE_ABSENT);  // listed, presence bit clear
    EXPECT_EQ(Get(f, 143, &out), CH2_ATTRIBUTE_ABSENT);      // VALSOU: not in DEPARE's list
    // An absent attribute must not leave a code or kind that a caller could take for a result.
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.kind, kAttrKindNone);
    // A chart id that names no file: any read would throw.
    EXPECT_NO_THROW(
        EXPECT_EQ(ch2_GetSpecificAttributeWithLock(999, &f, &out, kDRVAL1), CH2_ATTRIBUTE_ABSENT));

    // The masks still mark DRVAL2 as present, yet a block of length 0 has a status of its own and
    // wins over them.
    f.attrLength = 0;
    EXPECT_EQ(Get(f, kDRVAL2, &out), CH2_NO_ATTRIBUTES);
}

TEST_F(AttributeTest, ValueRunningPastTheBlock_IsACorruptRecord) {
    // A text whose length byte promises more than the block holds, ahead of
    // the wanted value.
    AttributeBlock block(kACHARE);
    // The block is 4 + 2 + 2 = 8 bytes long. Skipping the text from offset 4 would need 1 + 200
    // bytes, so the look-up of atrb1 must fail during the walk, before it reaches its own value.
    block.Add(kUNIQID, AttrU32(1)).Add(kDATEND, {200, 'x'}).Add(kATRB1, AttrU16(3));
    const featurecontext2_tag f = Block(block);
    AttributeInfo_tag out{};
    EXPECT_EQ(Get(f, kATRB1, &out), CH2_ERR_CORRUPT_RECORD);
    EXPECT_EQ(Get(f, kDATEND, &out), CH2_ERR_CORRUPT_RECORD);
    // A 32-bit value cut by the block end.
    featurecontext2_tag cut = Block({1, 2}, kDEPARE, {0, 0});
    // DRVAL1 needs four bytes and the block holds two; attrLength is the bound, so nothing may be
    // taken from behind it.
    EXPECT_EQ(DecodeAt(cut, kDRVAL1, &out), CH2_ERR_CORRUPT_RECORD);
}

TEST_F(AttributeTest, DisplayControl_RepeatsExpandToOneEntryPerLevel) {
    // A full entry takes five bytes: the flags, a 16-bit word and two single bytes.
    const DisplayControlLevel stored{0xB5, 0x3ABC, 7, 9, false};
    DisplayControlLevel repeat;
    repeat.repeat = true;
    // Levels 3 to 6 are both inclusive, which makes four entries. They are stored in 5 + 1 + 1 + 1
    // = 8 bytes, since a repeat is a single byte.
    const featurecontext2_tag f =
        Block(AttrDisplayControl({stored, repeat, repeat, repeat}), kDEPARE, {0, 0}, 3, 6);
    AttributeInfo_tag out{};
    uint32_t consumed = 0;
    ASSERT_EQ(DecodeAt(f, kAttrDisplayControl, &out, &consumed), CH2_SUCCESS);
    EXPECT_EQ(out.kind, kAttrKindDisplayControl);
    EXPECT_EQ(consumed, 8u);
    ASSERT_EQ(out.value.count, 4u);
    for (int i = 0; i < 4; ++i) {
        DisplayControlEntry2_tag e{};
        // Copied rather than cast, because out.data is a byte array and need not be aligned for
        // the entry's 16-bit word.
        std::memcpy(&e, out.data + i * sizeof(e), sizeof(e));
        EXPECT_EQ(e.flags, 0xB5) << i;
        EXPECT_EQ(e.word, 0x3ABC) << i;
        EXPECT_EQ(e.byte1, 7) << i;
        EXPECT_EQ(e.byte2, 9) << i;
    }
    int a, b, c, d, e, g, h, k;
    DisplayControlEntry2_tag first{};
    std::memcpy(&first, out.data, sizeof(first));
    // 0xB5 is 1011 0101 in binary, and 0x3ABC shifted right by 9 is 29 (0x1D) with 0xBC left in
    // the low nine bits. The chosen values give most fields different results, so swapped outputs
    // show up.
    EXPECT_EQ(ch2_DecodeAttributeDisplayControl(&first, &a, &b, &c, &d, &e, &g, &h, &k),
              CH2_SUCCESS);
    EXPECT_EQ(a, 1);     // 0xB5 bits 5..6
    EXPECT_EQ(b, 5);     // bits 0..3
    EXPECT_EQ(c, 1);     // bit 4
    EXPECT_EQ(d, 1);     // bit 7
    EXPECT_EQ(e, 0x1D);  // 0x3ABC bits 9..13
    EXPECT_EQ(g, 0xBC);  // bits 0..8
    EXPECT_EQ(h, 7);
    EXPECT_EQ(k, 9);
}

TEST_F(AttributeTest, DisplayControl_FirstEntryIsReadWholeAndRangesBound) {
    AttributeInfo_tag out{};
    uint32_t consumed = 0;
    // A first flags byte of 255 has nothing to repeat: it is an entry.
    const featurecontext2_tag whole = Block({255, 1, 0, 2, 3, 0xEE}, kDEPARE, {0, 0}, 4, 4);
    // In a later entry the flags byte 255 stands for a repeat. Here it must be taken with the four
    // bytes after it, five in all, leaving 0xEE unread.
    ASSERT_EQ(DecodeAt(whole, kAttrDisplayControl, &out, &consumed), CH2_SUCCESS);
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(out.value.count, 1u);
    EXPECT_EQ(out.data[0], 255);
    // An empty range holds nothing.
    const featurecontext2_tag empty = Block({0xEE}, kDEPARE, {0, 0}, 6, 5);
    // Highest level 5 below lowest level 6 gives 5 - 6 + 1 = 0 entries; that is a success and not
    // an error.
    ASSERT_EQ(DecodeAt(empty, kAttrDisplayControl, &out, &consumed), CH2_SUCCESS);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(out.value.count, 0u);
    // A range the block does not hold.
    const featurecontext2_tag cut =
        Block(AttrDisplayControl({{1, 2, 3, 4, false}}), kDEPARE, {0, 0}, 0, 3);
    // Levels 0 to 3 need at least 5 + 3 = 8 bytes, but the block ends after the first entry's
    // five.
    EXPECT_EQ(DecodeAt(cut, kAttrDisplayControl, &out), CH2_ERR_CORRUPT_RECORD);
}

TEST_F(AttributeTest, AnnoteDisplay_KeepsHeaderFlagsAndEntries) {
    AnnoteLevel repeat;
    repeat.repeat = true;
    // Three levels, 2 to 4, with the repeat in the middle: the second entry must copy the first,
    // and the third must still be read from the right place.
    const std::vector<uint8_t> bytes = AttrAnnoteDisplay(
        0x21, 0x1A, {{0x6000, -3, 4, false}, repeat, {0x2000, 5, -6, false}}, 0x77);
    const featurecontext2_tag f = Block(bytes, kDEPARE, {0, 0}, 2, 4);
    AttributeInfo_tag out{};
    uint32_t consumed = 0;
    ASSERT_EQ(DecodeAt(f, kAttrAnnoteDisplay, &out, &consumed), CH2_SUCCESS);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(out.kind, kAttrKindAnnoteDisplay);
    ASSERT_EQ(out.value.count, 3u);
    EXPECT_EQ(out.data[0], 0x21);
    EXPECT_EQ(out.data[1], 0x1A);  // the word's high byte is not kept
    // Each decoded entry is four bytes: the word with its high byte first, then the two anchors as
    // signed bytes, so -3 is 0xFD and -6 is 0xFA. The repeat shows up as a full copy of the first
    // entry.
    const uint8_t expected[] = {0x60, 0x00, 0xFD, 0x04, 0x60, 0x00,
                                0xFD, 0x04, 0x20, 0x00, 0x05, 0xFA};
    EXPECT_EQ(0, std::memcmp(out.data + 2, expected, sizeof(expected)));

    // An inverted range: the header only.
    const featurecontext2_tag inverted = Block({0x01, 0x10, 0x00, 0xEE}, kDEPARE, {0, 0}, 5, 2);
    // The level count would be 2 - 5 + 1 = -2 and has to be treated as 0. The header byte and the
    // 16-bit word are still taken, which makes three bytes.
    ASSERT_EQ(DecodeAt(inverted, kAttrAnnoteDisplay, &out, &consumed), CH2_SUCCESS);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(out.value.count, 0u);
}

TEST_F(AttributeTest, Iteration_ReturnsThePresentAttributesInListOrder) {
    AttributeBlock block(kLIGHTS);
    block.Add(kUNIQID, AttrU32(9))
        .Add(72, AttrList({1, 3}))  // COLOUR
        .Add(90, AttrU16(255))      // HEIGHT 25.5
        .Add(127, AttrU16(2))       // SIGGRP, second marker
        .Add(142, AttrU16(80))      // VALNMR 8.0
        .Add(kATRB2, AttrU16(4));
    featurecontext2_tag f = Block(block);
    struct Step {
        int code;
        uint32_t status;
    };
    // A present attribute whose value is a missing marker is part of the walk: SIGGRP comes back
    // with its own status and does not end it.
    const Step kSteps[] = {{kUNIQID, CH2_SUCCESS},    {72, CH2_SUCCESS},  {90, CH2_SUCCESS},
                           {127, CH2_VALUE_MISSING2}, {142, CH2_SUCCESS}, {kATRB2, CH2_SUCCESS}};
    // The second pass runs over the same context, which shows that a call with `first` set
    // restarts a walk that has already reached its end.
    for (int pass = 0; pass < 2; ++pass) {
        int first = 1;
        for (const Step& s : kSteps) {
            AttributeInfo_tag out{};
            // The feature context is passed for writing because the walk keeps its place in it.
            EXPECT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, first), s.status)
                << s.code;
            EXPECT_EQ(out.code, s.code);
            if (s.code == 90) {
                EXPECT_FLOAT_EQ(out.value.real, 25.5f);
            }
            if (s.code == kATRB2) {
                EXPECT_EQ(out.value.uinteger, 4u);
            }
            first = 0;
        }
        AttributeInfo_tag out{};
        EXPECT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, 0),
                  CH2_NO_MORE_ATTRIBUTES);
        // Asked once more, the walk must stay at its end and not wrap round to the first
        // attribute.
        EXPECT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, 0),
                  CH2_NO_MORE_ATTRIBUTES);
    }
}

TEST_F(AttributeTest, Iteration_InterleavedFeaturesKeepTheirOwnPlaces) {
    AttributeBlock block(kDEPARE);
    block.Add(kUNIQID, AttrU32(1)).Add(kDRVAL1, AttrU32(20)).Add(kDUNITS, AttrByte(1));
    featurecontext2_tag a = Block(block);
    // Copied before a walk starts, so both contexts describe the same block but keep separate
    // places.
    featurecontext2_tag b = a;
    AttributeInfo_tag out{};
    const int chart = static_cast<int>(chartId_);
    ASSERT_EQ(ch2_GetAttribute(chart, &a, &out, 1), CH2_SUCCESS);
    ASSERT_EQ(ch2_GetAttribute(chart, &b, &out, 1), CH2_SUCCESS);
    // Were the place shared, the call for b would have moved it and the next two results would not
    // both be DRVAL1.
    ASSERT_EQ(ch2_GetAttribute(chart, &a, &out, 0), CH2_SUCCESS);
    EXPECT_EQ(out.code, kDRVAL1);
    ASSERT_EQ(ch2_GetAttribute(chart, &b, &out, 0), CH2_SUCCESS);
    EXPECT_EQ(out.code, kDRVAL1);
    ASSERT_EQ(ch2_GetAttribute(chart, &a, &out, 0), CH2_SUCCESS);
    EXPECT_EQ(out.code, kDUNITS);
    EXPECT_EQ(ch2_GetAttribute(chart, &a, &out, 0), CH2_NO_MORE_ATTRIBUTES);
}

TEST_F(AttributeTest, Iteration_PresentPositionWithoutCodeIsAnError) {
    AttributeBlock block(kDEPARE);
    // Position 20 is marked in the presence mask, but DEPARE's list covers positions 0 to 10, so
    // there is no code that says how to decode it.
    block.Add(kUNIQID, AttrU32(1)).MarkPresent(20);  // DEPARE lists 11 attributes
    featurecontext2_tag f = Block(block);
    AttributeInfo_tag out{};
    ASSERT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, 1), CH2_SUCCESS);
    EXPECT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, 0), CH2_ERR_NO_ATTRIBUTE_CODE);
    // ... and the same position is met again rather than a later one.
    EXPECT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, 0), CH2_ERR_NO_ATTRIBUTE_CODE);
}

TEST_F(AttributeTest, Iteration_WithoutAStartReportsTheEnd) {
    AttributeBlock block(kDEPARE);
    block.Add(kUNIQID, AttrU32(1));
    featurecontext2_tag f = Block(block);
    AttributeInfo_tag out{};
    // The context is fresh from Block with its place still zero. Returning uniqid here would mean
    // that a walk can begin without `first`.
    EXPECT_EQ(ch2_GetAttribute(static_cast<int>(chartId_), &f, &out, 0), CH2_NO_MORE_ATTRIBUTES);
}

TEST_F(AttributeTest, Iteration_ContextMovedToAnotherFeatureReportsTheEnd) {
    AttributeBlock block(kDEPARE);
    block.Add(kUNIQID, AttrU32(1)).Add(kDRVAL1, AttrU32(20));
    featurecontext2_tag f = Block(block);
    AttributeInfo_tag out{};
    const int chart = static_cast<int>(chartId_);
    // Leaves the context at position 0, with its place just behind uniqid in the old block.
    ASSERT_EQ(ch2_GetAttribute(chart, &f, &out, 1), CH2_SUCCESS);
    EXPECT_EQ(f.attrLastPosition, 0);
    // The next feature's block lies further on: the old place is not in it.
    f.attrOffset += f.attrLength + 8;
    // The masks still mark DRVAL1 as present, so it is the place outside the block that has to end
    // the walk. Decoding from there would return the previous feature's value.
    EXPECT_EQ(ch2_GetAttribute(chart, &f, &out, 0), CH2_NO_MORE_ATTRIBUTES);
}

TEST(AnnoteHeader, LineCountsByLanguage) {
    struct Case {
        uint8_t header;
        int first;  // GetAnnoteHeaderNum
        int other;  // GetAnnoteNHeaderNum
    };
    // The first count is the low nibble: 0xF3 gives 3. The other count is the high nibble, 15 for
    // 0xF3, but 0x0F with a high nibble of 0 gives the low nibble's 15.
    const Case kCases[] = {{0x21, 1, 2}, {0x0F, 15, 15}, {0x10, 0, 1}, {0x00, 0, 0}, {0xF3, 3, 15}};
    for (const Case& c : kCases) {
        EXPECT_EQ(GetAnnoteHeaderNum(&c.header), c.first) << int(c.header);
        EXPECT_EQ(GetAnnoteNHeaderNum(&c.header), c.other) << int(c.header);
    }
}

// A decoded "atedsp" of three levels with distinct anchors.
AttributeInfo_tag ThreeLevelAteDsp(uint8_t header, uint8_t flags) {
    AttributeInfo_tag info{};
    info.code = kAttrAnnoteDisplay;
    info.kind = kAttrKindAnnoteDisplay;
    info.value.count = 3;
    info.data[0] = header;
    info.data[1] = flags;
    // Same layout as the decoder leaves behind: four bytes per level, with the anchors (1, -1),
    // (2, -2) and (3, -3). The words are 0x4000, 0x2000 and 0x6000, which set bit 14, bit 13 and
    // both.
    const uint8_t entries[] = {0x40, 0x00, 1, 0xFF, 0x20, 0x00, 2, 0xFE, 0x60, 0x00, 3, 0xFD};
    std::memcpy(info.data + 2, entries, sizeof(entries));
    return info;
}

TEST(AnnoteDisplay, LevelIndexComesFromTheHighestLevelAndTheViewLevel) {
    MapContext2_tag ctx{};
    // A null resource context is enough here, as only the choice of the entry is under test.
    ResourceContext2_tag* none = nullptr;
    const AttributeInfo_tag info = ThreeLevelAteDsp(0x21, 0x1A);
    // Lowest and highest level of the feature. The index is the highest level minus the larger of
    // map level and chart level: with map level 5 and chart level 0 it is 6 - 5 = 1.
    const uint8_t zoom[2] = {2, 6};
    struct Case {
        uint16_t mapLevel;
        int32_t chartLevel;
        int anchorX;  // identifies the entry
    };
    const Case kCases[] = {
        {0, 6, 1},    // index 0
        {5, 0, 2},    // the map level counts when higher: index 1
        {0, 4, 3},    // index 2
        {0, 1, 3},    // beyond the entries: the last
        {0, 9, 1},    // negative: the first
        {0, 140, 3},  // 6 - 140 wraps to 122 as a signed byte: the last
    };
    for (const Case& c : kCases) {
        ctx.map.mapLevel = c.mapLevel;
        ctx.chartView.chartLevel = c.chartLevel;
        annotedisplay2_tag out{};
        ASSERT_EQ(GetAnnoteAttributesForCurrentZoomLevel(&ctx, none, zoom, &info, &out), 1);
        EXPECT_EQ(out.anchorX, c.anchorX) << c.mapLevel << " " << c.chartLevel;
        // Holds only if the second anchor byte is read as signed: 0xFE must become -2 and not 254.
        EXPECT_EQ(out.anchorY, -c.anchorX);
    }
}

TEST(AnnoteDisplay, FieldsFromHeaderFlagsAndEntry) {
    MapContext2_tag ctx{};
    // Equal to the highest level, so the index is 0 and the word 0x4000 is used: bit 14 set, bit
    // 13 clear.
    ctx.chartView.chartLevel = 6;
    const uint8_t zoom[2] = {2, 6};
    auto resources = std::make_unique<ResourceContext2_tag>();
    ctk2r_InitResourceContext(resources.get());
    // Header 0x21 holds line counts 1 and 2. Flags 0x1A split into bit 4, the diamond icon, and
    // the low nibble 0xA.
    const AttributeInfo_tag info = ThreeLevelAteDsp(0x21, 0x1A);
    annotedisplay2_tag out{};
    ASSERT_EQ(GetAnnoteAttributesForCurrentZoomLevel(&ctx, resources.get(), zoom, &info, &out), 1);
    EXPECT_EQ(out.headerLines, 1);
    EXPECT_EQ(out.diamondIcon, 1);
    EXPECT_EQ(out.flagsLow, 0xA);
    EXPECT_EQ(out.bit14, 1);
    EXPECT_EQ(out.bit13, 0);
    // Any other result than 2 would mean that the header's second count is not used for this
    // language index.
    resources->languageIndex = 1;
    ASSERT_EQ(GetAnnoteAttributesForCurrentZoomLevel(&ctx, resources.get(), zoom, &info, &out), 1);
    EXPECT_EQ(out.headerLines, 2);

    AttributeInfo_tag empty = info;
    // With no entries there is nothing to clamp the index to, so the call has to return 0 before
    // it picks one.
    empty.value.count = 0;
    EXPECT_EQ(GetAnnoteAttributesForCurrentZoomLevel(&ctx, resources.get(), zoom, &empty, &out), 0);
}

TEST_F(AttributeTest, AnnoteReaders_WithoutAteDspGiveZero) {
    AttributeBlock block(kDEPARE);
    block.Add(kUNIQID, AttrU32(1));
    const featurecontext2_tag f = Block(block);
    MapContext2_tag ctx{};
    // These readers take the chart from the map context and have no chart argument, so the id must
    // be set here.
    ctx.map.chartId = static_cast<uint16_t>(chartId_);
    annotedisplay2_tag out{};
    EXPECT_EQ(GetAnnoteAttributesFromAteDspWithLock(&ctx, nullptr, &f, &out), 0);
    EXPECT_EQ(IsAnnoteWithDiamondIcon(&ctx, nullptr, &f), 0);
    // Start values that differ from 0, so the checks below can tell untouched outputs from cleared
    // ones.
    int x = 5;
    int y = 5;
    EXPECT_EQ(GetAnnoteAnchorPosForZoomLvl(3, &ctx, nullptr, &f, &x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
}

// A depth area read through the feature walk: the block, masks and depth
// unit come from the chart.
TEST_F(AttributeTest, FeatureFromTheWalk_ReadsItsAttributesInTheLayersUnit) {
    AttributeBlock block(kDEPARE);
    block.Add(kUNIQID, AttrU32(1234)).Add(kDRVAL1, AttrU32(55)).Add(kDRVAL2, AttrU32(100));
    ChartSpec spec;
    chartwriter::MapSpec map = PlainMap();
    spec.coords.push_back(chartwriter::CoordStream(10, 10));
    chartwriter::Layer layer;
    layer.code = 38;         // depth areas
    // Feet must come out as unit 3 on the decoded depth, which ties this layer bit to the
    // feature's depthUnit.
    layer.rec.typeBits = 1;  // values in feet
    const chartwriter::ClassEntry entry = block.Entry();
    layer.classes = {entry};
    chartwriter::Feature area;
    area.type = chartwriter::kArea;
    area.cls = kDEPARE;
    area.box = {0, 0, 100, 100};
    area.attributes = block.Bytes();
    // Segment 0 refers to the coordinate stream pushed above; the area needs geometry to be a
    // complete feature record.
    area.seg1 = {chartwriter::Seg(0)};
    layer.features.push_back(area);
    map.layers.push_back(layer);
    spec.maps.push_back(map);
    chartwriter::ChartLayout layout;
    const uint32_t chart = Register(spec, &layout);

    MapContext2_tag ctx{};
    ASSERT_EQ(SetupMap(chart, layout.maps[0].header, &ctx), CH2_SUCCESS);
    layercontext2_tag lc{};
    featurecontext2_tag f{};
    // The order is fixed: the map context has to be set up first, then the layer is read from it,
    // then the feature from the layer. Each step asserts, because the next one uses what it filled
    // in.
    ASSERT_EQ(ch2_GetLayerWithLock(&ctx, &lc, 1), CH2_SUCCESS);
    ASSERT_EQ(ch2_GetFeatureWithLock(&ctx, &lc, &f, CH2_NO_SCALE), CH2_SUCCESS);

    AttributeInfo_tag out{};
    ASSERT_EQ(ch2_GetSpecificAttributeWithLock(static_cast<int>(chart), &f, &out, kDRVAL1),
              CH2_SUCCESS);
    // The unit is only reported and the number is not converted: 55 stays 5.5, now in feet.
    EXPECT_FLOAT_EQ(out.value.real, 5.5f);
    EXPECT_EQ(out.unit, 3);
    ASSERT_EQ(ch2_GetSpecificAttributeWithLock(static_cast<int>(chart), &f, &out, kUNIQID),
              CH2_SUCCESS);
    EXPECT_EQ(out.value.uinteger, 1234u);
    // DEPARE lists DUNITS, but this block does not hold it, so the masks that came through the
    // chart must still show it as absent.
    EXPECT_EQ(ch2_GetSpecificAttributeWithLock(static_cast<int>(chart), &f, &out, kDUNITS),
              CH2_ATTRIBUTE_ABSENT);
}

}  // namespace
