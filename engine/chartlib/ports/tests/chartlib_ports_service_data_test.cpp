/*
 * Checks the data that hangs on a port's services: station bytes, common data, lists of chart
 * objects, external file names and typed attributes. One large table serves most tests. A port
 * lists pairs of item and record offset, the service map ties items to data types, and the offset
 * picks the record within that type's section. Iterating readers take a first flag of 1 and then
 * 0, and keep their position in the output structure, which must be the same object throughout a
 * walk. The fixture holds the chart cache lock, so tests that load another table release it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"

using chartwriter::BPRecordOffset;
using chartwriter::BPTableSpec;
using chartwriter::PutU16;
using chartwriter::PutU32;
using chartwriter::PutU8;

namespace {

// These numbers have to match the order in which DataTable appends its items after the four of the
// sample table; kObjectsItem comes just before them.
constexpr uint16_t kTideItem = 6;
constexpr uint16_t kPilotItem = 7;
constexpr uint16_t kDockageItem = 8;
constexpr uint16_t kHookupItem = 9;

std::vector<chartwriter::BPObjectEntry> Entries(int n, uint16_t file, uint32_t first) {
    std::vector<chartwriter::BPObjectEntry> e;
    for (int i = 0; i < n; ++i) {
        e.push_back({file, first + static_cast<uint32_t>(i)});
    }
    return e;
}

// The sample table with service data: tide station data, chart-object lists,
// external files, two attribute sections and common data.
BPTableSpec DataTable() {
    BPTableSpec spec = SampleTable();
    const std::vector<std::string> more = {"Objects", "Tide", "Pilot",     "Dockage", "Depth",
                                           "Yes",     "No",   "Fuel type", "Length",  "Notes"};
    // Both languages get the same number of texts, so an id means the same entry in each.
    for (const std::string& s : more) {
        spec.languages[0].texts.push_back(s);  // ids 8..17
        spec.languages[1].texts.push_back("de " + s);
    }
    // Texts 8 to 12 name the items in turn, so item 6 is "Tide" and item 8 is "Dockage".
    for (uint16_t text = 8; text <= 12; ++text) {
        spec.items.push_back({1, text, 0});  // items 5..9
    }
    // Pairs of data type and item. The attribute sections below use types 300 and 301 and are
    // reached through these entries.
    spec.serviceMap = {{13, kTideItem},
                       {15, kObjectsItem},
                       {16, kPilotItem},
                       {300, kDockageItem},
                       {301, kHookupItem}};
    // One station record: first value 7, word 3, value 99 and ten data bytes. Type 13 is the one
    // mapped to kTideItem.
    spec.stationSections[13] = {{7, 3, 99, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    spec.commonData = {{0, {1, 2, 3, 4, 5, 6}}};
    spec.externalFiles = {"poi.qz2", "pano.qz2", "pilot_page_12.pdf", std::string(126, 'n'),
                          std::string(127, 'n')};
    spec.writeObjectLists = true;
    // List 0 has two blocks and four entries, list 1 has 25 entries for three pages, and list 2
    // exactly ten, to test a page that is full at the end of the data.
    spec.objectLists = {
        {{214, Entries(3, 1, 1001)}, {215, Entries(1, 2, 2001)}},
        {{214, Entries(25, 1, 3001)}},
        {{214, Entries(10, 1, 4001)}},
    };
    chartwriter::BPAttributeSection dockage;
    dockage.type = 300;
    // Each descriptor gives kind, format, text id of the name and the texts of an enumeration.
    // Kind 0 picks one of its texts counting from 1, kind 2 is a number and kind 1 a text with its
    // length in front. The 0x20 in 0x21 is a divisor of 32.
    dockage.descriptors = {{0, 0, 11, {13, 14}}, {2, 0x21, 12, {}}, {1, 0, 17, {}}};
    std::vector<uint8_t> first;
    // The values follow the descriptors without gaps: 1 selects text 13, "Yes"; 64 is divided by
    // 32 and gives 2.0; 5 is the length of "hello".
    PutU8(first, 1);
    PutU16(first, 64);
    PutU8(first, 5);
    for (char c : std::string("hello")) {
        PutU8(first, static_cast<uint8_t>(c));
    }
    // The record of port 2. Its leading 0 selects no text of the enumeration.
    std::vector<uint8_t> zeroEnum = {0, 0, 0, 0};
    dockage.records = {first, zeroEnum};
    chartwriter::BPAttributeSection hookups;
    hookups.type = 301;
    // 129 is 0x80 + 1: the high bit announces a count byte followed by that many two-byte values.
    hookups.descriptors = {{2, 1, 16, {}}, {4, 129, 15, {}}};
    std::vector<uint8_t> h1;
    // In an unscaled two-byte number 0xFFFF marks an unknown value. Then come a count of 2 and the
    // codes 7 and 8.
    PutU16(h1, 0xFFFF);
    PutU8(h1, 2);
    PutU16(h1, 7);
    PutU16(h1, 8);
    std::vector<uint8_t> h2;
    // The second record has a length of 12 and an empty list of codes.
    PutU16(h2, 12);
    PutU8(h2, 0);
    hookups.records = {h1, h2};
    spec.attributeSections = {dockage, hookups};

    // Port 1 has every type of data. The pilot item occurs twice, for external files 3 and 1, and
    // their order here is the order in which the files are listed.
    spec.ports[0].services = {{1, 0},
                              {kTideItem, BPRecordOffset(0, 6)},
                              {kObjectsItem, BPRecordOffset(0, 4)},
                              {kPilotItem, BPRecordOffset(2, 4)},
                              {kPilotItem, BPRecordOffset(0, 4)},
                              {kDockageItem, BPRecordOffset(0, 8)},
                              {kHookupItem, BPRecordOffset(0, 8)}};
    spec.ports[1].services = {{kObjectsItem, BPRecordOffset(1, 4)},
                              {kDockageItem, BPRecordOffset(1, 8)}};
    // Port 3 has the tide item with offset 0, which means that the service is there without data.
    // It has no dockage record, so its attributes start in the second section.
    spec.ports[2].services = {
        {kObjectsItem, BPRecordOffset(2, 4)}, {kTideItem, 0}, {kHookupItem, BPRecordOffset(1, 8)}};
    return spec;
}

std::string Text(const BPAttribute_tag& a, int slot) { return std::string(a.values[slot]); }

// Numeric values are stored as raw bytes in the slot, so they are copied out and not read through
// a cast pointer.
uint32_t Number(const BPAttribute_tag& a, int slot) {
    uint32_t v = 0;
    std::memcpy(&v, a.values[slot], 4);
    return v;
}

float Real(const BPAttribute_tag& a, int slot) {
    float v = 0;
    std::memcpy(&v, a.values[slot], 4);
    return v;
}

}  // namespace

class PortsServiceDataTest : public PortsTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Load(DataTable(), &t_), BP_OK);
        // Taken after loading, and released before the base class tears down.
        lock_ = std::make_unique<ChartCacheLock>(ch2_ChartCache());
    }
    void TearDown() override {
        lock_.reset();
        PortsTest::TearDown();
    }
    tag_BPTable t_;
    std::unique_ptr<ChartCacheLock> lock_;
};

// A port that does not offer the item gives BP_OK with offset 0, as port 2 does; BP_NO_DATA is for
// port 3, which offers it with an empty offset. Callers have to look at both the status and the
// offset.
TEST_F(PortsServiceDataTest, PortDataService_OffsetOrNone) {
    uint32_t offset = 99;
    EXPECT_EQ(bp_CheckPortDataService(&t_, 1, kTideItem, &offset), BP_OK);
    EXPECT_EQ(offset, 12u);
    EXPECT_EQ(bp_CheckPortDataService(&t_, 2, kTideItem, &offset), BP_OK);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(bp_CheckPortDataService(&t_, 3, kTideItem, &offset), BP_NO_DATA);
    int32_t item = 0;
    EXPECT_EQ(bp_GetItemId(&t_, 15, &item), BP_OK);
    EXPECT_EQ(item, kObjectsItem);
    EXPECT_EQ(bp_GetItemId(&t_, 14, &item), BP_TYPE_NOT_MAPPED);
    int32_t address = 0;
    EXPECT_EQ(bp_GetServiceTableAddr(&t_, 42, &address), BP_ERR_NOT_MAPPED);
}

TEST_F(PortsServiceDataTest, StationData_InfoAndBytesFromOffset) {
    uint16_t first = 0, length = 0, word = 0;
    uint32_t value = 0;
    ASSERT_EQ(bp_GetPortServiceDataInfo(&t_, kTideItem, 12, &first, &length, &word, &value), BP_OK);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(word, 3);
    EXPECT_EQ(value, 99u);
    // Station offsets have to name a record exactly. The table has one, at 12, so the byte before
    // it and the offset 18 are both refused.
    EXPECT_EQ(bp_GetPortServiceDataInfo(&t_, kTideItem, 11, &first, &length, &word, &value),
              BP_ERR_OFFSET);
    EXPECT_EQ(bp_GetPortServiceDataInfo(&t_, kTideItem, 18, &first, &length, &word, &value),
              BP_ERR_OFFSET);

    uint8_t buffer[4 + 16] = {};
    // The start counts data bytes from 0, so 4 begins with the fifth byte, whose value is 5. The
    // copied length goes into the first four bytes of the buffer and the data follows.
    uint32_t start = 4;
    ASSERT_EQ(bp_GetPortServiceDataOffset(&t_, kTideItem, 12, &start, buffer, 3), BP_OK);
    uint32_t copied = 0;
    std::memcpy(&copied, buffer, 4);
    EXPECT_EQ(copied, 3u);
    EXPECT_EQ(buffer[4], 5);
    EXPECT_EQ(buffer[6], 7);
    // After the call the start holds the total length of the data, not the next position, so a
    // caller reading on has to keep its own place.
    EXPECT_EQ(start, 10u);
    // From 8 on, two of the ten bytes are left, so two are copied although there is room for 16.
    start = 8;
    ASSERT_EQ(bp_GetPortServiceDataOffset(&t_, kTideItem, 12, &start, buffer, 16), BP_OK);
    std::memcpy(&copied, buffer, 4);
    EXPECT_EQ(copied, 2u);
    uint32_t total = 0;
    ASSERT_EQ(bp_GetPortServiceData(&t_, kTideItem, 12, &total, buffer, 16), BP_OK);
    EXPECT_EQ(total, 10u);
}

// The output starts with a four-byte count, so out[7] is the fourth data byte. A capacity below
// the six stored bytes shortens the copy and is no error; reading from 4 gives the remaining two.
TEST_F(PortsServiceDataTest, CommonData_ByKeyWithinCapacity) {
    uint8_t out[4 + 8] = {};
    uint32_t n = 0;
    ASSERT_EQ(bp_GetCommonData(&t_, 0, out, 4), BP_OK);
    std::memcpy(&n, out, 4);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(out[7], 4);
    ASSERT_EQ(bp_GetnCommonData(&t_, 0, 4, 8, out), BP_OK);
    std::memcpy(&n, out, 4);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(out[4], 5);
    EXPECT_EQ(bp_GetCommonData(&t_, 5, out, 4), BP_ERR_NOT_MAPPED);
}

// Without a map the reader cannot tell whether a key exists, so the status differs from that of an
// unknown key.
TEST_F(PortsServiceDataTest, CommonData_NeedsServiceMap) {
    lock_.reset();
    BPTableSpec spec = DataTable();
    spec.writeServiceMap = false;
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    ChartCacheLock lock(ch2_ChartCache());
    uint8_t out[8];
    EXPECT_EQ(bp_GetCommonData(&t, 0, out, 4), BP_NO_SERVICE_MAP);
    EXPECT_EQ(bp_ItemToDataPresence(&t), BP_NO_SERVICE_MAP);
}

// Code 0 takes the entries of all blocks, each with the code of its own block; another code takes
// the matching block alone. Site 4 is a town, so the filter stops the call before its services
// matter; with the filter open the status is BP_VALUE_UNKNOWN.
TEST_F(PortsServiceDataTest, ChartObjects_AllBlocksOrOneCode) {
    BPChartObjectList_tag list{};
    ASSERT_EQ(bp_GetXF2ServiceData(&t_, 1, 0, 1, &list), BP_OK);
    ASSERT_EQ(list.count, 4u);
    EXPECT_STREQ(list.entries[0].fileName, "poi.qz2");
    EXPECT_EQ(list.entries[0].objectCode, 214);
    EXPECT_EQ(list.entries[2].value, 1003u);
    EXPECT_STREQ(list.entries[3].fileName, "pano.qz2");
    EXPECT_EQ(list.entries[3].objectCode, 215);

    ASSERT_EQ(bp_GetXF2ServiceData(&t_, 1, 215, 1, &list), BP_OK);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.entries[0].value, 2001u);
    EXPECT_EQ(bp_GetXF2ServiceData(&t_, 1, 99, 1, &list), BP_NO_DATA);
    EXPECT_EQ(bp_GetXF2ServiceData(&t_, 4, 0, 1, &list), BP_FILTERED);
    t_.filter = GENERIC_SITE;
    EXPECT_EQ(bp_GetXF2ServiceData(&t_, 4, 0, 1, &list), BP_VALUE_UNKNOWN);
}

TEST_F(PortsServiceDataTest, ChartObjects_PagedByTen) {
    struct Case {
        int32_t port;
        int32_t code;
        std::vector<std::pair<uint32_t, uint32_t>> calls;  // status, count
    };
    // 25 entries come as 10, 10 and 5. With exactly ten, the first page still says BP_MORE, and
    // the empty page after it ends with BP_NO_MORE_DATA for a given code but with BP_NO_DATA for
    // code 0.
    const Case cases[] = {
        {2, 0, {{BP_MORE, 10}, {BP_MORE, 10}, {BP_OK, 5}}},
        {2, 214, {{BP_MORE, 10}, {BP_MORE, 10}, {BP_OK, 5}}},
        {3, 214, {{BP_MORE, 10}, {BP_NO_MORE_DATA, 0}}},
        {3, 0, {{BP_MORE, 10}, {BP_NO_DATA, 0}}},
    };
    for (const Case& c : cases) {
        // Declared outside the inner loop because it carries the position from one call to the
        // next.
        BPChartObjectList_tag list{};
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(bp_GetXF2ServiceData(&t_, c.port, c.code, i == 0, &list), c.calls[i].first)
                << c.port << " " << c.code << " call " << i;
            EXPECT_EQ(list.count, c.calls[i].second) << c.port << " " << c.code << " call " << i;
        }
    }
}

// Indexes count from 1, so 0 and 6 lie outside the five files. A name of 126 characters is
// accepted and one of 127 refused. With a last argument of 1, the far index gives BP_ERR_PAST_END
// in place of BP_ERR_OFFSET.
TEST_F(PortsServiceDataTest, ExternalFileName_LengthAndIndexChecked) {
    char name[kBPFileNameBytes];
    EXPECT_EQ(bp_GetExtFileName(&t_, 4, name, 0), BP_OK);
    EXPECT_EQ(std::string(name), std::string(126, 'n'));
    EXPECT_EQ(bp_GetExtFileName(&t_, 5, name, 0), BP_ERR_NAME_LENGTH);
    EXPECT_EQ(bp_GetExtFileName(&t_, 0, name, 0), BP_ERR_OFFSET);
    EXPECT_EQ(bp_GetExtFileName(&t_, 6, name, 0), BP_ERR_OFFSET);
    EXPECT_EQ(bp_GetExtFileName(&t_, 100000, name, 1), BP_ERR_PAST_END);
}

// The files come from the port's pilot services: offset index 2 is the PDF and index 0 is
// "poi.qz2". After the last one the name is emptied, so a stale name cannot be taken for a further
// file.
TEST_F(PortsServiceDataTest, ExternalFiles_IteratedPerPort) {
    BPExternFile_tag file{};
    EXPECT_EQ(bp_GetExternFileNameNoLock(&t_, 1, 1, &file), BP_MORE);
    EXPECT_STREQ(file.fileName, "pilot_page_12.pdf");
    EXPECT_EQ(bp_GetExternFileNameNoLock(&t_, 1, 0, &file), BP_OK);
    EXPECT_STREQ(file.fileName, "poi.qz2");
    EXPECT_EQ(bp_GetExternFileNameNoLock(&t_, 1, 0, &file), BP_NO_MORE_DATA);
    EXPECT_STREQ(file.fileName, "");
    EXPECT_EQ(bp_GetExternFileNameNoLock(&t_, 2, 1, &file), BP_NO_SERVICES);
}

// The walk goes through the three descriptors of type 300 and then the two of type 301, with no
// break between the sections.
TEST_F(PortsServiceDataTest, Attributes_IteratedAcrossSections) {
    auto a = std::make_unique<BPAttribute_tag>();
    ASSERT_EQ(bp_GetOtherData(&t_, 1, 1, a.get()), BP_MORE);
    EXPECT_STREQ(a->name, "Dockage");
    EXPECT_EQ(a->kind, kBPText);
    EXPECT_EQ(a->count, 1u);
    EXPECT_EQ(Text(*a, 0), "Yes");

    ASSERT_EQ(bp_GetOtherData(&t_, 1, 0, a.get()), BP_MORE);
    EXPECT_STREQ(a->name, "Depth");
    EXPECT_EQ(a->kind, kBPReal);
    EXPECT_FLOAT_EQ(Real(*a, 0), 2.0f);

    ASSERT_EQ(bp_GetOtherData(&t_, 1, 0, a.get()), BP_MORE);
    EXPECT_STREQ(a->name, "Notes");
    EXPECT_EQ(Text(*a, 0), "hello");

    // The unknown length takes the place of BP_MORE. It does not end the walk, and the name is
    // filled in even though there is no value.
    ASSERT_EQ(bp_GetOtherData(&t_, 1, 0, a.get()), BP_VALUE_UNKNOWN);
    EXPECT_STREQ(a->name, "Length");

    ASSERT_EQ(bp_GetOtherData(&t_, 1, 0, a.get()), BP_OK);
    EXPECT_STREQ(a->name, "Fuel type");
    EXPECT_EQ(a->kind, kBPCode);
    ASSERT_EQ(a->count, 2u);
    EXPECT_EQ(Number(*a, 0), 7u);
    EXPECT_EQ(Number(*a, 1), 8u);

    EXPECT_EQ(bp_GetOtherData(&t_, 1, 0, a.get()), BP_NO_MORE_DATA);
}

TEST_F(PortsServiceDataTest, Attributes_EnumeratedZeroIsRefused) {
    auto a = std::make_unique<BPAttribute_tag>();
    EXPECT_EQ(bp_GetOtherData(&t_, 2, 1, a.get()), BP_ERR_OFFSET);
}

// An empty list is a valid last attribute: BP_OK with a count of 0. Site 5 is a hut without
// services, so the filter has to be opened before BP_NO_DATA can be seen.
TEST_F(PortsServiceDataTest, Attributes_LaterSectionFoundWhenEarlierHasNoDataOfPort) {
    auto a = std::make_unique<BPAttribute_tag>();
    ASSERT_EQ(bp_GetOtherData(&t_, 3, 1, a.get()), BP_MORE);
    EXPECT_STREQ(a->name, "Length");
    EXPECT_EQ(a->kind, kBPUnsigned);
    EXPECT_EQ(Number(*a, 0), 12u);
    EXPECT_EQ(bp_GetOtherData(&t_, 3, 0, a.get()), BP_OK);
    EXPECT_EQ(a->count, 0u);
    auto none = std::make_unique<BPAttribute_tag>();
    t_.filter = GENERIC_SITE;
    EXPECT_EQ(bp_GetOtherData(&t_, 5, 1, none.get()), BP_NO_DATA);
}

// The name is looked up in the first language while the result is named in the table's current
// one, so "Fuel type" comes back as "de Fuel type". The language must be 2 again afterwards, and
// the token read at the end confirms it. Finding "Notes" after "Fuel type" shows that each search
// starts from the beginning.
TEST_F(PortsServiceDataTest, AttributeByName_SkipsOthersAndKeepsLanguage) {
    lock_.reset();
    ASSERT_EQ(bp_SetLanguageWithLock(&t_, 2), BP_OK);
    auto a = std::make_unique<BPAttribute_tag>();
    ASSERT_EQ(bp_GetOtherDataByName(&t_, 1, "Fuel type", a.get()), BP_OK);
    EXPECT_STREQ(a->name, "de Fuel type");
    ASSERT_EQ(a->count, 2u);
    EXPECT_EQ(Number(*a, 1), 8u);
    EXPECT_EQ(t_.language, 2);
    ASSERT_EQ(bp_GetOtherDataByName(&t_, 1, "Notes", a.get()), BP_OK);
    EXPECT_EQ(Text(*a, 0), "hello");
    EXPECT_EQ(bp_GetOtherDataByName(&t_, 1, "Nothing", a.get()), BP_NO_DATA);
    char text[32];
    ChartCacheLock lock(ch2_ChartCache());
    ASSERT_EQ(bp_GetTokenStringById(&t_, 1, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Kraftstoff");
}

TEST_F(PortsServiceDataTest, AttributeValues_KindsAndMarkers) {
    // One section with every numeric kind; each value decoded on its own.
    lock_.reset();
    BPTableSpec spec = DataTable();
    chartwriter::BPAttributeSection numbers;
    numbers.type = 300;
    // The low bits of the format give the width: 1 and 3 are two bytes, 2 and 4 are four, and 3
    // and 4 are signed. 130 is 0x80 + 2, a counted list of four-byte values, and 0x41 divides by
    // 64. Kind 9 does not exist.
    numbers.descriptors = {{2, 2, 12, {}},    {2, 3, 12, {}}, {2, 4, 12, {}}, {2, 130, 12, {}},
                           {2, 0x41, 12, {}}, {1, 1, 12, {}}, {4, 2, 12, {}}, {9, 1, 12, {}}};
    std::vector<uint8_t> v;
    PutU32(v, 70000);
    // In a signed two-byte value 0x7FFE marks "not applicable"; the unsigned marker is 0xFFFE. The
    // values have to stay in the order of the descriptors, since each starts where the one before
    // it ends.
    PutU16(v, 0x7FFE);
    PutU32(v, static_cast<uint32_t>(-5));
    PutU8(v, 2);
    PutU32(v, 1);
    PutU32(v, 2);
    PutU16(v, 0xFFFF);  // scaled: no marker test, 65535 / 64
    PutU16(v, 0xFFFE);
    PutU32(v, 0xFFFFFFFF);
    PutU8(v, 0);
    numbers.records = {v};
    spec.attributeSections = {numbers};
    spec.serviceMap = {{300, kDockageItem}};
    spec.ports[0].services = {{kDockageItem, BPRecordOffset(0, 8)}};
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    ChartCacheLock lock(ch2_ChartCache());
    auto a = std::make_unique<BPAttribute_tag>();
    ASSERT_EQ(bp_GetOtherData(&t, 1, 1, a.get()), BP_MORE);
    EXPECT_EQ(a->kind, kBPUnsigned);
    EXPECT_EQ(Number(*a, 0), 70000u);
    // A marker uses up its bytes like any other value, so the next call reads -5 from the right
    // place.
    EXPECT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_NOT_APPLICABLE);
    ASSERT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_MORE);
    EXPECT_EQ(a->kind, kBPSigned);
    EXPECT_EQ(static_cast<int32_t>(Number(*a, 0)), -5);
    ASSERT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_MORE);
    EXPECT_EQ(a->count, 2u);
    EXPECT_EQ(Number(*a, 1), 2u);
    ASSERT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_MORE);
    EXPECT_EQ(a->kind, kBPReal);
    EXPECT_FLOAT_EQ(Real(*a, 0), 65535.0f / 64.0f);
    EXPECT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_NOT_APPLICABLE);
    EXPECT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_VALUE_UNKNOWN);
    // The unknown kind is reported when the walk reaches it, after the seven attributes before it
    // have been read.
    EXPECT_EQ(bp_GetOtherData(&t, 1, 0, a.get()), BP_ERR_ATTRIBUTE);
}
