/*
 * Builds small port tables in memory with the chartwriter helpers and checks what the bp_
 * functions make of them. A BPTableSpec goes through a writer to become bytes, Register turns the
 * bytes into a file id, and bp_ReadBPTableAddr fills a tag_BPTable that the later queries work on.
 * Where a test does these steps by hand, it calls bp_ResetBPTable first, then
 * bp_SetBluePagesStatus, then the read. BPTableLayout reports where the writer put each section,
 * so expected offsets are compared with the writer's own figures. Damaged input comes from omitted
 * sections, overridden counts or bytes patched after writing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/tests/chartlib_ports_fixture.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"

using chartwriter::BPTableLayout;
using chartwriter::BPTableSpec;

namespace {

// Narrows one zero-terminated string of 32-bit characters, as bp_GetSupportedLanguage writes them.
// The result in used counts words including the terminator, so "English" gives 8 and p + *used is
// the word after the string. There is no length limit, so p must point at text that is known to
// hold a zero.
std::string Widened(const uint32_t* p, size_t* used) {
    std::string s;
    size_t i = 0;
    while (p[i] != 0) {
        s.push_back(static_cast<char>(p[i++]));
    }
    *used = i + 1;
    return s;
}

}  // namespace

// Adds nothing to PortsTest; GoogleTest names a suite after its fixture class, so this gives the
// table tests a suite of their own.
class PortsTableTest : public PortsTest {};

// The layout is indexed by section type: 10 holds the ports and 9 the names. Right after loading,
// the text and icon tables point at the first ones in the file, before any language or graphic
// mode has been chosen.
TEST_F(PortsTableTest, Load_FillsSectionDescriptorsOfBp2Table) {
    tag_BPTable t;
    BPTableLayout layout;
    ASSERT_EQ(Load(SampleTable(), &t, &layout), BP_OK);
    EXPECT_EQ(t.filter, PORT);
    EXPECT_EQ(t.base, 0);
    EXPECT_EQ(t.ports.start, static_cast<int32_t>(layout.sections[10]));
    EXPECT_EQ(t.ports.count, 5);
    EXPECT_EQ(t.ports.recordSize, 12);
    EXPECT_EQ(t.positions.count, 5);
    EXPECT_EQ(t.names.start, static_cast<int32_t>(layout.sections[9]));
    EXPECT_EQ(t.items.count, 4);
    EXPECT_EQ(t.groups.count, 3);
    EXPECT_EQ(t.textTable.start, static_cast<int32_t>(layout.textTables[0]));
    EXPECT_EQ(t.iconTable.start, static_cast<int32_t>(layout.iconTables[0]));
    EXPECT_EQ(bp_GetChartFormat(&t), 3);
}

// Leaves out one required section type at a time, from 3 to 10. The first case keeps all the
// sections but lets the directory claim only eight.
TEST_F(PortsTableTest, Load_RejectsShortOrIncompleteDirectory) {
    struct Case {
        const char* what;
        std::vector<uint16_t> omit;
        int count;  // -1 keeps the true count
    };
    const Case cases[] = {
        {"eight sections", {}, 8},  {"no text table", {3}, -1}, {"no graphic modes", {4}, -1},
        {"no icon table", {5}, -1}, {"no groups", {6}, -1},     {"no items", {7}, -1},
        {"no positions", {8}, -1},  {"no names", {9}, -1},      {"no ports", {10}, -1},
    };
    for (const Case& c : cases) {
        BPTableSpec spec = SampleTable();
        spec.omitTypes = c.omit;
        // With -1 the override stays unset, so a table with an omitted section fails because of
        // the missing type and not because of a forced count.
        if (c.count >= 0) {
            spec.sectionCountOverride = static_cast<uint16_t>(c.count);
        }
        tag_BPTable t;
        EXPECT_EQ(Load(spec, &t), BP_ERR_DIRECTORY) << c.what;
    }
}

// The languages section is optional at load time, unlike types 3 to 10 above. Its absence only
// shows when a language is asked for.
TEST_F(PortsTableTest, Load_TableWithoutLanguagesLoadsButCannotChooseOne) {
    BPTableSpec spec = SampleTable();
    spec.writeLanguages = false;
    tag_BPTable t;
    ASSERT_EQ(Load(spec, &t), BP_OK);
    EXPECT_EQ(bp_SetLanguageWithLock(&t, 1), BP_ERR_NO_SECTION);
}

// Goes as far as reading a text, because a directory can load with plausible counts while the
// offsets inside its sections still resolve to the wrong place.
TEST_F(PortsTableTest, Load_SkipsBp2HeaderWhileSectionOffsetsStayRelativeToBase) {
    tag_BPTable t;
    const int id = Register(chartwriter::WriteBP2File(SampleTable(), nullptr, 40));
    bp_ResetBPTable(&t);
    bp_SetBluePagesStatus(&t, 3, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(&t, id), BP_OK);
    ASSERT_EQ(bp_SetLanguageWithLock(&t, 1), BP_OK);
    char text[32];
    // Held until the end of the test, as it has to cover bp_GetTokenStringById. The language is
    // set before this line through the WithLock variant; tests that already hold the lock call
    // plain bp_SetLanguage instead.
    ChartCacheLock lock(ch2_ChartCache());
    ASSERT_EQ(bp_GetTokenStringById(&t, 4, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Diesel");
}

// Status 1 selects the standalone form, where the table follows a file header and the base of 58
// is taken from that header rather than passed in.
TEST_F(PortsTableTest, Load_StandaloneFileTakesBaseFromHeader) {
    std::vector<uint8_t> bytes = chartwriter::WriteBPStandaloneFile(SampleTable());
    tag_BPTable t;
    bp_ResetBPTable(&t);
    bp_SetBluePagesStatus(&t, 1, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(&t, Register(bytes)), BP_OK);
    EXPECT_EQ(t.base, 58);
    EXPECT_EQ(t.ports.count, 5);

    struct Case {
        uint32_t at;
        uint32_t value;
        bool word;
    };
    // Each case damages one header field, a 16-bit one at offset 0 or a 32-bit one at offset 54,
    // with 57, one less than the base of 58. Either alone must be enough to refuse the file.
    const Case broken[] = {{0, 57, true}, {54, 57, false}};
    for (const Case& c : broken) {
        // A fresh copy for each case, so that the damage of the first does not carry over into the
        // second.
        std::vector<uint8_t> copy = bytes;
        if (c.word) {
            chartwriter::Patch16(copy, c.at, static_cast<uint16_t>(c.value));
        } else {
            chartwriter::Patch32(copy, c.at, c.value);
        }
        tag_BPTable u;
        bp_ResetBPTable(&u);
        bp_SetBluePagesStatus(&u, 1, 0);
        EXPECT_EQ(bp_ReadBPTableAddr(&u, Register(copy)), BP_BAD_FILE_HEADER) << c.at;
    }
}

// Status 2 takes the table's address from the caller. The writer reports where it placed the table
// inside the chart, and that address must come back unchanged as the base.
TEST_F(PortsTableTest, Load_TableInsideChartAtDirectoryAddress) {
    uint32_t address = 0;
    const std::vector<uint8_t> bytes =
        chartwriter::WriteChartWithBPTable(SampleTable(), chartwriter::ChartSpec{}, &address);
    tag_BPTable t;
    bp_ResetBPTable(&t);
    bp_SetBluePagesStatus(&t, 2, static_cast<int32_t>(address));
    ASSERT_EQ(bp_ReadBPTableAddr(&t, Register(bytes, ".qz2")), BP_OK);
    EXPECT_EQ(t.base, static_cast<int32_t>(address));
    EXPECT_EQ(t.ports.count, 5);
}

TEST_F(PortsTableTest, Load_DifferingCallerValuesSkipLengthWordBeforeTable) {
    std::vector<uint8_t> bytes = {6, 0, 0, 0, 0, 0, 0, 0};  // u16 length 6 + 6 bytes
    const std::vector<uint8_t> table = chartwriter::WriteBP2File(SampleTable());
    bytes.insert(bytes.end(), table.begin(), table.end());
    tag_BPTable t;
    bp_ResetBPTable(&t);
    // Set after the reset, which makes both values -1 and therefore equal. Only a differing pair,
    // as 1 and 2 here, makes the reader expect a length word: 2 bytes for the word plus the 6 it
    // announces give the base of 8.
    t.callerValue[0] = 1;
    t.callerValue[1] = 2;
    bp_SetBluePagesStatus(&t, 2, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(&t, Register(bytes)), BP_OK);
    EXPECT_EQ(t.base, 8);
}

TEST_F(PortsTableTest, Reset_SetsDocumentedDefaults) {
    tag_BPTable t;
    // Fills the table with a pattern that matches none of the defaults, so a field the reset
    // forgets cannot pass by chance. The check of stations.bytes[100] looks well inside a large
    // array for the same reason.
    std::memset(&t, 0x5A, sizeof(t));
    EXPECT_EQ(bp_ResetBPTable(&t), BP_OK);
    EXPECT_EQ(t.chartId, -1);
    EXPECT_EQ(t.callerValue[0], -1);
    EXPECT_EQ(t.callerValue[1], -1);
    EXPECT_EQ(t.selection, 3);
    EXPECT_EQ(t.filter, 0);
    EXPECT_EQ(t.origin, 2);
    EXPECT_EQ(t.originAddress, 0);
    EXPECT_EQ(t.ports.start, 0);
    EXPECT_EQ(t.stations.bytes[100], 0);
}

// The same header is tried at the start of the file and behind 126 zero bytes, and both must give
// the same information.
TEST_F(PortsTableTest, ChartInfo_ReadsHeaderAtZeroOrAt126) {
    chartwriter::BPFileHeader h;
    // The space counts as 0, so the field reads 050124: day, month and two-digit year. The result
    // is a number with the full year first.
    h.firstDate = " 50124";  // spaces read as zeros
    std::vector<uint8_t> header = chartwriter::WriteBPFileHeader(h);
    std::vector<uint8_t> prefixed(126, 0);
    prefixed.insert(prefixed.end(), header.begin(), header.end());
    for (std::vector<uint8_t>* bytes : {&header, &prefixed}) {
        BPChartInfo_tag info{};
        ASSERT_EQ(bp_ChartInfo(Register(*bytes), &info), BP_OK);
        EXPECT_EQ(info.headerByte1, 1);
        EXPECT_EQ(info.headerByte2, 2);
        EXPECT_STREQ(info.fileCode, "BPFILE01");
        EXPECT_EQ(info.firstDate, 20240105u);
        EXPECT_EQ(info.secondDate, 20240201u);
        EXPECT_EQ(info.number1, 7);
        EXPECT_EQ(info.number3, 9);
        EXPECT_STREQ(info.text, "PORT SERVICES");
    }
}

// Each header breaks a single property, the length or the presence mark, so neither check can hide
// behind the other.
TEST_F(PortsTableTest, ChartInfo_RejectsWrongLengthOrMissingMark) {
    chartwriter::BPFileHeader wrongLength;
    wrongLength.length = 60;
    chartwriter::BPFileHeader noMark;
    noMark.presence = 0x12345678;
    for (const auto& h : {wrongLength, noMark}) {
        BPChartInfo_tag info{};
        EXPECT_EQ(bp_ChartInfo(Register(chartwriter::WriteBPFileHeader(h)), &info),
                  BP_NOT_PORT_FILE);
    }
}

TEST_F(PortsTableTest, Extents_SpanPositionsOrCrossDateLine) {
    tag_BPTable t;
    ASSERT_EQ(Load(SampleTable(), &t), BP_OK);
    // The corners are input as well as output: x1 not above x2 asks for the plain smallest and
    // largest x.
    ViewCorners_tag r{0, 0, 1, 1};
    ASSERT_EQ(bp_GetExtents(&t, &r), BP_OK);
    EXPECT_EQ(t.dateLine, 0);
    EXPECT_EQ(r.x1, 500);
    EXPECT_EQ(r.x2, 3000);
    EXPECT_EQ(r.y1, -100);
    EXPECT_EQ(r.y2, 2500);

    BPTableSpec spec = SampleTable();
    // The x values lie on both sides of the date line. The left edge is the smallest positive one,
    // 19900000 out of 20000000, 19900000 and 19990000; the right edge is the largest negative one,
    // -19950000. A plain minimum and maximum would span nearly the whole world instead.
    spec.ports[0].x = 20000000;
    spec.ports[1].x = -20000000;
    spec.ports[2].x = 19900000;
    spec.ports[3].x = -19950000;
    spec.ports[4].x = 19990000;
    tag_BPTable u;
    ASSERT_EQ(Load(spec, &u), BP_OK);
    ViewCorners_tag d{1, 0, 0, 1};  // x1 > x2: the table crosses the date line
    ASSERT_EQ(bp_GetExtents(&u, &d), BP_OK);
    EXPECT_EQ(u.dateLine, 1);
    EXPECT_EQ(d.x1, 19900000);
    EXPECT_EQ(d.x2, -19950000);
    EXPECT_GT(d.x1, d.x2);
}

// The list is flat: the number of languages, then for each its code and its zero-terminated name.
// With "English" taking 8 words from index 2, the second code sits at index 10 and its name starts
// at 11.
TEST_F(PortsTableTest, SupportedLanguage_ListsCodesAndWidenedNames) {
    tag_BPTable t;
    ASSERT_EQ(Load(SampleTable(), &t), BP_OK);
    // The filler is not zero, so a missing terminator would show up as extra characters in the
    // name.
    std::vector<uint32_t> list(64, 0xEEEEEEEE);
    ChartCacheLock lock(ch2_ChartCache());
    ASSERT_EQ(bp_GetSupportedLanguage(&t, list.data(), 64), BP_OK);
    EXPECT_EQ(list[0], 2u);
    EXPECT_EQ(list[1], 1u);
    size_t used = 0;
    EXPECT_EQ(Widened(&list[2], &used), "English");
    EXPECT_EQ(list[2 + used], 2u);
    EXPECT_EQ(Widened(&list[3 + used], &used), "Deutsch");
}

TEST_F(PortsTableTest, SupportedLanguage_NeverWritesBeyondCapacity) {
    tag_BPTable t;
    ASSERT_EQ(Load(SampleTable(), &t), BP_OK);
    // Room for the count and the first language (code, 7 letters, zero) only.
    std::vector<uint32_t> list(20, 0xEEEEEEEE);
    ChartCacheLock lock(ch2_ChartCache());
    // Capacity counts every word, the leading count included: 1 + 1 + 7 + 1 = 10 fits exactly one
    // language.
    EXPECT_EQ(bp_GetSupportedLanguage(&t, list.data(), 10), BP_MORE);
    EXPECT_EQ(list[0], 1u);
    for (size_t i = 10; i < list.size(); ++i) {
        EXPECT_EQ(list[i], 0xEEEEEEEEu) << i;
    }
    std::fill(list.begin(), list.end(), 0xEEEEEEEEu);
    // One word less and the first name no longer fits. A language is listed whole or not at all,
    // so the count drops to 0 and the word past the capacity keeps its filler.
    EXPECT_EQ(bp_GetSupportedLanguage(&t, list.data(), 9), BP_MORE);
    EXPECT_EQ(list[0], 0u);
    EXPECT_EQ(list[9], 0xEEEEEEEEu);
}

TEST_F(PortsTableTest, SupportedLanguage_NameRunningPastSectionIsRejected) {
    BPTableLayout layout;
    const std::vector<uint8_t> good = chartwriter::WriteBP2File(SampleTable(), &layout);
    std::vector<uint8_t> bytes = good;
    const uint32_t section = layout.sections[2];
    // Little-endian, low 16 bits of the section's length. Used as a name offset it points just
    // past the last byte of the section.
    const uint32_t length = bytes[section] | (bytes[section + 1] << 8);
    // Skips the 12-byte section header and the first 8-byte record to reach byte 6 of the second
    // record, where the name offset is kept.
    chartwriter::Patch16(bytes, section + 12 + 8 + 6,
                         static_cast<uint16_t>(length));  // second name at the end
    tag_BPTable t;
    bp_ResetBPTable(&t);
    bp_SetBluePagesStatus(&t, 3, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(&t, Register(bytes)), BP_OK);
    std::vector<uint32_t> list(64);
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetSupportedLanguage(&t, list.data(), 64), BP_ERR_PAST_END);
}

TEST_F(PortsTableTest, SupportedLanguageCodes_StopAtCount) {
    tag_BPTable t;
    ASSERT_EQ(Load(SampleTable(), &t), BP_OK);
    int32_t codes[4] = {};
    // Goes in as the capacity of codes and comes back as the number written: 1 stays 1 with
    // BP_MORE, 4 becomes 2 with BP_OK.
    int32_t count = 1;
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(bp_GetSupportedLanguageCodes(&t, codes, &count), BP_MORE);
    EXPECT_EQ(count, 1);
    count = 4;
    EXPECT_EQ(bp_GetSupportedLanguageCodes(&t, codes, &count), BP_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(codes[1], 2);
}

TEST_F(PortsTableTest, SetLanguage_SwitchesTextsAndRejectsUnknownCode) {
    tag_BPTable t;
    ASSERT_EQ(Load(SampleTable(), &t), BP_OK);
    char text[32];
    ChartCacheLock lock(ch2_ChartCache());
    ASSERT_EQ(bp_SetLanguage(&t, 2), BP_OK);
    ASSERT_EQ(bp_GetTokenStringById(&t, 5, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Benzin");
    // A refused code must leave the previous choice in place, hence the check of t.language below.
    EXPECT_EQ(bp_SetLanguage(&t, 9), BP_NO_LANGUAGE);
    EXPECT_EQ(t.language, 2);
    // The current language again: nothing is read (even without the section).
    t.languages.start = 0;
    EXPECT_EQ(bp_SetLanguage(&t, 2), BP_OK);
}

TEST_F(PortsTableTest, TokenString_IsCutToBufferAndTerminated) {
    tag_BPTable t;
    ASSERT_EQ(Load(SampleTable(), &t), BP_OK);
    // Room for four characters and the terminator, so the longer text of token 6 is cut to "Mech"
    // and the call still reports BP_OK.
    char text[5];
    ChartCacheLock lock(ch2_ChartCache());
    ASSERT_EQ(bp_GetTokenStringById(&t, 6, text, sizeof(text)), BP_OK);
    EXPECT_STREQ(text, "Mech");
    // Token ids start at 1; 0 and 8 lie just outside the range on either side.
    EXPECT_EQ(bp_GetTokenStringById(&t, 0, text, sizeof(text)), BP_INDEX_RANGE);
    EXPECT_EQ(bp_GetTokenStringById(&t, 8, text, sizeof(text)), BP_INDEX_RANGE);
}

// The second mode brings its own icon table, so choosing it must move t.iconTable to the layout's
// second entry.
TEST_F(PortsTableTest, GraphicModes_ListedUpToCapacityAndChosenByMode) {
    BPTableSpec spec = SampleTable();
    chartwriter::BPGraphicMode night;
    night.mode = 3;
    night.icons = {{200, {1, 1, 1, 1}}};
    spec.graphicModes.push_back(night);
    tag_BPTable t;
    BPTableLayout layout;
    ASSERT_EQ(Load(spec, &t, &layout), BP_OK);
    int32_t list[3] = {};
    // Here the capacity counts modes only, not the leading count, so 2 fills all three words. This
    // differs from bp_GetSupportedLanguage.
    EXPECT_EQ(bp_GetSupportedGrphMode(&t, list, 2), BP_OK);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 3);
    EXPECT_EQ(bp_GetSupportedGrphMode(&t, list, 1), BP_MORE);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(bp_SetGrphMode(&t, 3), BP_OK);
    EXPECT_EQ(t.iconTable.start, static_cast<int32_t>(layout.iconTables[1]));
    EXPECT_EQ(bp_SetGrphMode(&t, 2), BP_NO_GRAPHIC_MODE);
}

// Loading succeeds in spite of the absurd sizes, because the reader cuts them to the file.
// Unchecked, 65535 port records of 12 bytes would claim 786420 bytes.
TEST_F(PortsTableTest, Load_SectionCountsNeverReachBeyondTheFile) {
    BPTableLayout layout;
    std::vector<uint8_t> bytes = chartwriter::WriteBP2File(SampleTable(), &layout);
    chartwriter::Patch16(bytes, layout.sections[10] + 10, 0xFFFF);  // ports: record count
    chartwriter::Patch32(bytes, layout.sections[9], 0x7FFFFFF0);    // names: section length
    tag_BPTable t;
    bp_ResetBPTable(&t);
    bp_SetBluePagesStatus(&t, 3, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(&t, Register(bytes)), BP_OK);
    // The first 12 is the section header, the second the size of one port record.
    EXPECT_LE(static_cast<size_t>(t.ports.start) + 12 + static_cast<size_t>(t.ports.count) * 12,
              bytes.size());
    EXPECT_EQ(static_cast<size_t>(t.names.end), bytes.size());
}

TEST_F(PortsTableTest, Load_ReloadDropsSectionsOfThePreviousTable) {
    BPTableSpec rich = SampleTable();
    rich.externalFiles = {"pilot.pdf"};
    rich.serviceMap = {{16, 1}};
    tag_BPTable t;
    ASSERT_EQ(Load(rich, &t), BP_OK);
    ASSERT_NE(t.externalFiles.start, 0);
    ASSERT_NE(t.serviceMap.start, 0);
    const int plain = Register(chartwriter::WriteBP2File(SampleTable()));
    // Reads into the same table with no reset in between, so the reader itself has to clear
    // optional sections that the new file lacks.
    ASSERT_EQ(bp_ReadBPTableAddr(&t, plain), BP_OK);
    EXPECT_EQ(t.externalFiles.start, 0);
    EXPECT_EQ(t.attributeDescs.start, 0);
}
