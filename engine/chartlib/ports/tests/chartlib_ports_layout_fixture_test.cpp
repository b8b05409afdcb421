// A ".bp2" port-services table assembled byte by byte from the table layout
// (section directory, languages, texts, graphic modes, icons, groups, items,
// positions, names and one port offering one service), not by the port
// writer, and read back: a misreading that the writer shares cannot pass here.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"
#include "tests/support/le_bytes.h"

namespace {

using Bytes = testsupport::LeBytes;

constexpr int32_t kPortX = 150000;
constexpr int32_t kPortY = -230000;

// One section: the 12-byte header, then records and trailing bytes.
Bytes Section(uint16_t type, uint16_t recordSize, uint16_t count, const Bytes& content) {
    Bytes s;
    s.u32(12 + content.size());
    s.u16(type);
    s.u16(0xAAAA);  // not read
    s.u16(recordSize);
    s.u16(count);
    s.put(content);
    return s;
}

// The table at base 0 (origin 3): 8 bytes without the presence mark at +4, an
// unread word, the section count 9 and the section offsets from B. Section
// order in the file is 2, 3, 4, 5, 6, 7, 8, 9, 10, each right after the last.
std::vector<uint8_t> AssembleTable() {
    constexpr uint32_t kDirectoryEnd = 12 + 9 * 4;
    // Sizes are fixed by the content below; offsets follow from them.
    const uint32_t languagesAt = kDirectoryEnd;
    const uint32_t textsAt = languagesAt + 12 + 8 + 8;  // record, "English"
    const uint32_t modesAt = textsAt + 12 + 4 + 12;     // two records, "Fuel", "Diesel"
    const uint32_t iconsAt = modesAt + 12 + 6;
    const uint32_t groupsAt = iconsAt + 12 + 6;
    const uint32_t itemsAt = groupsAt + 12 + 6;
    const uint32_t positionsAt = itemsAt + 12 + 6;
    const uint32_t namesAt = positionsAt + 12 + 12;
    const uint32_t portsAt = namesAt + 12 + 12 + 6;  // record, "Alpha"

    Bytes languages;
    languages.u16(1);
    languages.u32(textsAt);
    languages.u16(12 + 8);  // the name after the record, from the section start
    languages.str("English");

    Bytes texts;
    texts.u16(12 + 4);      // text 1, from the text table's start
    texts.u16(12 + 4 + 5);  // text 2
    texts.str("Fuel");
    texts.str("Diesel");

    Bytes modes;
    modes.u16(1);
    modes.u32(iconsAt);

    Bytes icons;
    icons.u16(100);
    icons.u32(0x04030201);

    Bytes groups;  // group 1: icon 1, text 1 "Fuel", principal
    groups.u16(1);
    groups.u16(1);
    groups.u16(0);

    Bytes items;  // item 1: icon 1, text 2 "Diesel", under group 1
    items.u16(1);
    items.u16(2);
    items.u16(1);

    Bytes positions;
    positions.i32(kPortX);
    positions.i32(kPortY);
    positions.u32(12);  // the port's entry in the ports section

    Bytes names;
    names.u32(12 + 12);  // the name after the record
    names.u32(0);        // a main port itself
    names.u32(12);
    names.str("Alpha");

    Bytes ports;
    ports.u32(12 + 12);  // the port's data after the record
    ports.u32(12);       // its position record
    ports.u32(12);       // its name record
    ports.u16(16);       // range class 16, kind PORT
    ports.u16(static_cast<uint16_t>(-40));
    ports.u16(25);
    ports.u16(1);  // one service: item 1, no data
    ports.u16(1);
    ports.u32(0);

    Bytes f;
    f.u32(0);
    f.u32(0);  // no presence mark at +4: no header to skip
    f.u16(0xBBBB);
    f.u16(9);
    for (uint32_t at : {languagesAt, textsAt, modesAt, iconsAt, groupsAt, itemsAt, positionsAt,
                        namesAt, portsAt}) {
        f.u32(at);
    }
    const Bytes sections[] = {
        Section(2, 8, 1, languages),  Section(3, 2, 2, texts),  Section(4, 6, 1, modes),
        Section(5, 6, 1, icons),      Section(6, 6, 1, groups), Section(7, 6, 1, items),
        Section(8, 12, 1, positions), Section(9, 12, 1, names), Section(10, 12, 1, ports),
    };
    const uint32_t starts[] = {languagesAt, textsAt,     modesAt, iconsAt, groupsAt,
                               itemsAt,     positionsAt, namesAt, portsAt};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(f.size(), starts[i]) << "section " << i;
        f.put(sections[i]);
    }
    return f.b;
}

class PortsLayoutFixture : public ChartCacheTest {
protected:
    void SetUp() override {
        const int id = RegisterFile(AssembleTable(), "table", ".bp2");
        bp_ResetBPTable(&t_);
        bp_SetBluePagesStatus(&t_, 3, 0);
        ASSERT_EQ(bp_ReadBPTableAddr(&t_, id), BP_OK);
        ASSERT_EQ(bp_SetLanguageWithLock(&t_, 1), BP_OK);
        ASSERT_EQ(bp_SetGrphMode(&t_, 1), BP_OK);
    }

    tag_BPTable t_{};
};

TEST_F(PortsLayoutFixture, Port_HasItsNamePositionAndKind) {
    int32_t count = 0;
    EXPECT_EQ(bp_GetPortsNumber(&t_, &count), BP_OK);
    EXPECT_EQ(count, 1);
    char name[32] = {};
    EXPECT_EQ(bp_GetPortName(&t_, 1, name, sizeof(name)), BP_OK);
    EXPECT_STREQ(name, "Alpha");
    BPPoint_tag at{};
    EXPECT_EQ(bp_GetPortCoord(&t_, 1, &at), BP_OK);
    EXPECT_EQ(at.x, kPortX);
    EXPECT_EQ(at.y, kPortY);
    BPPoint_tag icon{};
    EXPECT_EQ(bp_GetPortIconCoord(&t_, 1, &icon), BP_OK);
    EXPECT_EQ(icon.x, kPortX - 40);
    EXPECT_EQ(icon.y, kPortY + 25);
    ChartCacheLock lock(ch2_ChartCache());
    int32_t kind = 0;
    EXPECT_EQ(bp_GetSiteQualifier(&t_, 1, &kind), BP_OK);
    EXPECT_EQ(kind, PORT);
}

TEST_F(PortsLayoutFixture, Service_IsTheItemUnderItsGroupWithItsText) {
    {
        ChartCacheLock lock(ch2_ChartCache());
        int32_t n = 0;
        EXPECT_EQ(bp_GetPortNumItems(&t_, 1, &n), BP_OK);
        EXPECT_EQ(n, 1);
    }
    BPServiceNode_tag nodes[8] = {};
    int32_t list[16] = {};
    ASSERT_EQ(bp_GetPortBPServices(&t_, 1, nodes, 8), BP_OK);
    ASSERT_EQ(bp_GetPortPrincipalServices(&nodes[0], list, 4), BP_OK);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);  // group
    EXPECT_EQ(list[2], 1);
    ASSERT_EQ(bp_GetPortSubServices(&nodes[0], 0, 1, list, 4), BP_OK);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 1);  // item
    EXPECT_EQ(list[2], 1);
    char text[16] = {};
    EXPECT_EQ(bp_GetToken(&t_, 1, 1, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Diesel");
    EXPECT_EQ(bp_GetToken(&t_, 0, 1, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Fuel");
}

}  // namespace
