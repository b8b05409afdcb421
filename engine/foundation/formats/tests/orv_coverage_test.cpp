#include "engine/foundation/formats/orv_coverage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/formats/tests/formats_test_util.h"
#include "engine/foundation/utl_date_time.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvCoverage;
using Intervals = std::vector<OrvCoverage::Interval>;

constexpr auto kWritable = OrvCoverage::WritableAccess;
constexpr auto kReadOnly = OrvCoverage::ReadOnlyAccess;

using formats_test::ReadAll;
using formats_test::U;
using formats_test::WriteAll;

std::string Temp(const fs::path& p) { return p.string() + ".temp"; }

// A coverage file as the class writes it, from rows of (ndx, tags).
struct Row {
    std::string ndx;
    Intervals tags;
};

std::string CoverageText(const std::string& id, const std::vector<Row>& rows,
                         const std::string& stamp = "") {
    std::string text = "<?xml version=\"1.0\" ?>\n<root";
    if (!id.empty()) text += " id=\"" + id + "\"";
    if (!stamp.empty()) text += " timestamp=\"" + stamp + "\"";
    if (rows.empty()) return text + " />\n";
    text += ">\n";
    for (const Row& row : rows) {
        text += "    <node ndx=\"" + row.ndx + "\">\n";
        for (const auto& tag : row.tags) {
            text += "        <tag min=\"" + std::to_string(static_cast<int>(tag.first)) +
                    "\" max=\"" + std::to_string(static_cast<int>(tag.second)) + "\" />\n";
        }
        text += "    </node>\n";
    }
    return text + "</root>\n";
}

Intervals RowOf(OrvCoverage& coverage, uint64_t row) {
    Intervals out;
    coverage.Enumerate(row, 0, UINT64_MAX, out);
    return out;
}

// --- cells -------------------------------------------------------------------

TEST(OrvCoverage, Insert_CreatesRowsAndMergesColumns) {
    OrvCoverage coverage("T08");
    EXPECT_TRUE(coverage.IsEmpty());
    struct Case {
        uint64_t row, column;
        int result;
        Intervals row5;
    };
    const Case kCases[] = {
        {5, 10, OrvCoverage::CellAdded, {{10, 10}}},
        {5, 11, OrvCoverage::CellAdded, {{10, 11}}},
        {5, 10, OrvCoverage::CellCovered, {{10, 11}}},
        {5, 13, OrvCoverage::CellAdded, {{10, 11}, {13, 13}}},
        {5, 12, OrvCoverage::CellAdded, {{10, 13}}},
        {7, 1, OrvCoverage::CellAdded, {{10, 13}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(coverage.Insert(c.row, c.column), c.result);
        EXPECT_EQ(RowOf(coverage, 5), c.row5);
    }
    EXPECT_FALSE(coverage.IsEmpty());
    EXPECT_EQ(RowOf(coverage, 7), (Intervals{{1, 1}}));
}

TEST(OrvCoverage, InsertList_WritesNewColumnsAndReportsCoveredOnes) {
    OrvCoverage coverage("T08");
    EXPECT_EQ(coverage.Insert(3, std::vector<uint64_t>{}), OrvCoverage::CellAdded);
    OrvTiXmlNode* node = nullptr;
    EXPECT_TRUE(coverage.GetRow(3, node));  // created, without cells
    EXPECT_TRUE(coverage.IsEmpty());
    EXPECT_EQ(coverage.Insert(3, std::vector<uint64_t>{4, 2, 3}), OrvCoverage::CellAdded);
    EXPECT_EQ(RowOf(coverage, 3), (Intervals{{2, 4}}));
    EXPECT_EQ(coverage.Insert(3, std::vector<uint64_t>{3, 9}), OrvCoverage::CellCovered);
    EXPECT_EQ(RowOf(coverage, 3), (Intervals{{2, 4}, {9, 9}}));
}

TEST(OrvCoverage, DeleteAndIsPresent_FollowTheCells) {
    OrvCoverage coverage("T08");
    coverage.Insert(5, std::vector<uint64_t>{9, 10, 11});
    EXPECT_EQ(coverage.IsPresent(5, 10), OrvCoverage::CellCovered);
    EXPECT_EQ(coverage.IsPresent(5, 12), OrvCoverage::CellNotCovered);
    EXPECT_EQ(coverage.IsPresent(6, 10), OrvCoverage::CellNotCovered);

    EXPECT_TRUE(coverage.Delete(5, 10));
    EXPECT_EQ(RowOf(coverage, 5), (Intervals{{9, 9}, {11, 11}}));
    EXPECT_FALSE(coverage.Delete(5, 10));
    EXPECT_FALSE(coverage.Delete(6, 10));
    EXPECT_TRUE(coverage.Delete(5, 9));
    EXPECT_TRUE(coverage.Delete(5, 11));
    OrvTiXmlNode* node = nullptr;
    EXPECT_TRUE(coverage.GetRow(5, node));  // the row stays, without tags
    Intervals cells;
    EXPECT_FALSE(coverage.GetCol(node, cells));
    EXPECT_TRUE(coverage.IsEmpty());
}

TEST(OrvCoverage, Enumerate_ReturnsOverlappingIntervalsOfARow) {
    OrvCoverage coverage("");
    coverage.Insert(1, std::vector<uint64_t>{2, 3, 7, 8});
    coverage.Insert(2, std::vector<uint64_t>{});
    struct Case {
        uint64_t row, first, last;
        bool result;
        Intervals expected;
    };
    const Case kCases[] = {
        {1, 3, 7, true, {{2, 3}, {7, 8}}},
        {1, 5, 6, true, {}},
        {1, 8, 3, false, {}},
        {2, 0, 9, false, {}},
        {9, 0, 9, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.row << ": " << c.first << ".." << c.last);
        Intervals out{{99, 99}};
        EXPECT_EQ(coverage.Enumerate(c.row, c.first, c.last, out), c.result);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(OrvCoverage, RowsFromAFile_SkipBadIndicesAndBadTags) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    WriteAll(path,
             "<?xml version=\"1.0\" ?><root id=\"T08\">"
             "<node ndx=\"x\"><tag min=\"1\" max=\"1\"/></node>"
             "<node ndx=\"-1\"><tag min=\"5\"/><tag min=\"3\" max=\"4\"/></node>"
             "<node ndx=\"2\"><tag min=\"9\" max=\"8\"/><tag min=\"-5\" max=\"3\"/>"
             "<tag min=\"0\" max=\"-1\"/><tag min=\"-3\" max=\"-2\"/></node>"
             "<node ndx=\"99999999999\"><tag min=\"1\" max=\"1\"/></node>"
             "</root>");
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(path), ""));
    EXPECT_EQ(RowOf(coverage, UINT64_MAX), (Intervals{{3, 4}}));  // -1 reads back sign-extended
    EXPECT_EQ(RowOf(coverage, 2), (Intervals{{UINT64_MAX - 2, UINT64_MAX - 1}}));

    // Iterate stops at a row whose index does not read and goes on after it.
    uint64_t row = 0;
    Intervals cells;
    EXPECT_FALSE(coverage.Iterate(true, row, cells));
    ASSERT_TRUE(coverage.Iterate(false, row, cells));
    EXPECT_EQ(row, UINT64_MAX);
    ASSERT_TRUE(coverage.Iterate(false, row, cells));
    EXPECT_EQ(row, 2u);
    EXPECT_FALSE(coverage.Iterate(false, row, cells));  // out of the int range
    EXPECT_FALSE(coverage.Iterate(false, row, cells));  // no more rows
    // IsEmpty gives up at the first row whose index does not read.
    EXPECT_TRUE(coverage.IsEmpty());
}

TEST(OrvCoverage, Iterate_WalksRowsInDocumentOrder) {
    OrvCoverage coverage("T08");
    coverage.Insert(9, 1);
    coverage.Insert(2, std::vector<uint64_t>{});
    coverage.Insert(4, std::vector<uint64_t>{5, 6});
    uint64_t row = 0;
    Intervals cells;
    ASSERT_TRUE(coverage.Iterate(true, row, cells));
    EXPECT_EQ(row, 9u);
    EXPECT_EQ(cells, (Intervals{{1, 1}}));
    EXPECT_FALSE(coverage.Iterate(false, row, cells));  // row 2 has no cell
    EXPECT_EQ(row, 2u);
    ASSERT_TRUE(coverage.Iterate(false, row, cells));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(cells, (Intervals{{5, 6}}));
    EXPECT_FALSE(coverage.Iterate(false, row, cells));
    ASSERT_TRUE(coverage.Iterate(true, row, cells));
    EXPECT_EQ(row, 9u);
}

TEST(OrvCoverage, RowOperations_FailWithoutARoot) {
    testsupport::TempDir dir;
    WriteAll(dir / "other.xml", "<other><node ndx=\"1\"><tag min=\"1\" max=\"1\"/></node></other>");
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(dir / "other.xml"), ""));
    OrvTiXmlNode* node = nullptr;
    uint64_t row = 0;
    Intervals cells;
    UNI::String text("untouched");
    EXPECT_EQ(coverage.Insert(1, 1), OrvCoverage::CellFailed);
    EXPECT_EQ(coverage.IsPresent(1, 1), OrvCoverage::CellNotCovered);
    EXPECT_FALSE(coverage.SetRow(1, node));
    EXPECT_FALSE(coverage.GetRowIt(row, node));
    EXPECT_FALSE(coverage.Iterate(true, row, cells));
    EXPECT_FALSE(coverage.GetDate(text));
    EXPECT_EQ(text, UNI::String("untouched"));
    EXPECT_FALSE(coverage.SetDate(OrvCoverage::GetDefaultLastUpdateCheckDate()));
    EXPECT_FALSE(coverage.GetCol(nullptr, cells));
    EXPECT_FALSE(coverage.SetCol(nullptr, cells));
}

// --- dates ---------------------------------------------------------------------

TEST(OrvCoverage, Dates_DefaultAndRoundTrip) {
    OrvCoverage coverage("T08");
    UNI::String text;
    ASSERT_TRUE(coverage.GetDate(text));
    EXPECT_EQ(text, UNI::String("2011-10-25T00:00:00Z"));

    const Velmarsh::UTL::DateTime checked(2021, 7, 5, 8, 3, 9, 0);
    ASSERT_TRUE(coverage.SetDate(checked));
    ASSERT_TRUE(coverage.GetDate(text));
    EXPECT_EQ(text, UNI::String("2021-07-05T08:03:09Z"));
    Velmarsh::UTL::DateTime read;
    ASSERT_TRUE(coverage.GetDate(read));
    EXPECT_EQ(read, checked);
    EXPECT_EQ(OrvCoverage::GetDefaultLastUpdateCheckDate(), Velmarsh::UTL::DateTime(25, 10, 2011));
}

// --- files -----------------------------------------------------------------------

TEST(OrvCoverageFile, Save_WritesTheIndentedFormat) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    OrvCoverage coverage("T08");
    ASSERT_TRUE(coverage.Create(U(path), "T08"));
    EXPECT_FALSE(fs::exists(path));  // Create writes nothing
    coverage.Insert(12, std::vector<uint64_t>{3, 4, 5, 6, 7, 9});
    coverage.Insert(4, 0);
    coverage.SetDate(Velmarsh::UTL::DateTime(2021, 7, 5, 8, 3, 9, 0));
    ASSERT_TRUE(coverage.Save());
    EXPECT_EQ(ReadAll(path), CoverageText("T08", {{"12", {{3, 7}, {9, 9}}}, {"4", {{0, 0}}}},
                                          "2021-07-05T08:03:09Z"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    OrvCoverage unbound("x");
    EXPECT_FALSE(unbound.Save());
}

TEST(OrvCoverageFile, Save_WritesChangesOverAnExistingFile) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    WriteAll(path, CoverageText("T08", {{"1", {{1, 1}}}}));
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(path), "T08"));
    coverage.Insert(1, 2);
    ASSERT_TRUE(coverage.Save());
    EXPECT_EQ(ReadAll(path), CoverageText("T08", {{"1", {{1, 2}}}}));
}

TEST(OrvCoverageFile, Load_ReadsOnceUntilAReloadIsAsked) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    WriteAll(path, CoverageText("T08", {{"1", {{1, 1}}}}));
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(path), ""));
    WriteAll(path, CoverageText("T08", {{"1", {{5, 5}}}}));
    ASSERT_TRUE(coverage.Load(U(path), ""));
    EXPECT_EQ(RowOf(coverage, 1), (Intervals{{1, 1}}));
    coverage.SetNeedReload();
    ASSERT_TRUE(coverage.Load(U(path), ""));
    EXPECT_EQ(RowOf(coverage, 1), (Intervals{{5, 5}}));
}

TEST(OrvCoverageFile, Load_AfterAFailureReadsAgain) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    OrvCoverage coverage("");
    EXPECT_FALSE(coverage.Load(U(path), ""));
    UNI::String text;
    EXPECT_FALSE(coverage.GetDate(text));      // empty: no declaration, no root
    EXPECT_FALSE(coverage.Load(U(path), ""));  // an empty document is not the file's content
    WriteAll(path, CoverageText("T08", {{"1", {{1, 1}}}}));
    ASSERT_TRUE(coverage.Load(U(path), ""));
    EXPECT_EQ(RowOf(coverage, 1), (Intervals{{1, 1}}));

    WriteAll(dir / "broken.xml", "<root><node ndx=\"1\">");
    EXPECT_FALSE(coverage.Load(U(dir / "broken.xml"), ""));
    EXPECT_FALSE(coverage.GetDate(text));  // all content removed
}

TEST(OrvCoverageFile, Load_ReplacesADifferingIdInMemoryOnly) {
    testsupport::TempDir dir;
    const fs::path withId = dir / "with.xml";
    const fs::path withoutId = dir / "without.xml";
    WriteAll(withId, CoverageText("T08", {}));
    WriteAll(withoutId, CoverageText("", {}));
    struct Case {
        fs::path path;
        const char* id;
        const char* expected;  // null: no id attribute
    };
    const Case kCases[] = {{withId, "T32", "T32"},
                           {withId, "", "T08"},
                           {withoutId, "T32", nullptr},
                           {withoutId, "", nullptr}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.id);
        OrvCoverage coverage("");
        ASSERT_TRUE(coverage.Load(U(c.path), c.id));
        std::vector<UNI::String> pages;
        coverage.Insert(0, 0);
        ASSERT_TRUE(coverage.DoPagination(10, pages, true));
        const std::string page = pages.at(0).cString();
        const std::string expected =
            std::string("<root id=\"") + (c.expected ? c.expected : "") + "\">";
        EXPECT_NE(page.find(expected), std::string::npos) << page;
    }
    EXPECT_EQ(ReadAll(withId), CoverageText("T08", {}));
}

TEST(OrvCoverageFile, OutOfDateCycle_SavesBackThroughSyncronize) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    WriteAll(path, CoverageText("T08", {{"1", {{1, 1}}}}));
    OrvCoverage coverage("T08");
    EXPECT_FALSE(OrvCoverage::GetOutOfDate(U(path)));

    coverage.Invalidate(U(path), "T08", kWritable);
    EXPECT_TRUE(OrvCoverage::GetOutOfDate(U(path)));
    EXPECT_TRUE(fs::exists(Temp(path)));
    coverage.Insert(1, 2);
    ASSERT_TRUE(coverage.Syncronize(U(path), "T08", kWritable));
    EXPECT_FALSE(OrvCoverage::GetOutOfDate(U(path)));
    EXPECT_FALSE(fs::exists(Temp(path)));
    EXPECT_EQ(ReadAll(path), CoverageText("T08", {{"1", {{1, 2}}}}));
}

TEST(OrvCoverageFile, OutOfDateCopy_IsRestoredWhenTheFileIsMissingOrBroken) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    const std::string good = CoverageText("T08", {{"1", {{1, 3}}}});
    struct Case {
        const char* name;
        const char* main;  // null: missing
        bool loads;
    };
    const Case kCases[] = {
        {"missing", nullptr, true},
        {"broken", "<root><node", true},
        {"empty", "", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        if (c.main != nullptr) WriteAll(path, c.main);
        WriteAll(Temp(path), good);
        OrvCoverage coverage("");
        ASSERT_EQ(coverage.Load(U(path), "T08"), c.loads);
        EXPECT_EQ(RowOf(coverage, 1), (Intervals{{1, 3}}));
        EXPECT_EQ(ReadAll(path), good);
        EXPECT_FALSE(fs::exists(Temp(path)));
    }

    // A sound file wins over a leftover copy.
    WriteAll(path, CoverageText("T08", {{"1", {{7, 7}}}}));
    WriteAll(Temp(path), good);
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(path), ""));
    EXPECT_EQ(RowOf(coverage, 1), (Intervals{{7, 7}}));

    // Both broken: nothing loads and nothing is moved.
    WriteAll(path, "<a");
    WriteAll(Temp(path), "<b");
    OrvCoverage broken("");
    EXPECT_FALSE(broken.Load(U(path), ""));
    EXPECT_EQ(ReadAll(path), "<a");
    EXPECT_EQ(ReadAll(Temp(path)), "<b");
}

TEST(OrvCoverageFile, StopBetweenInvalidateAndSave_KeepsTheCoverage) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    WriteAll(path, CoverageText("T08", {{"1", {{1, 1}}}}));
    {
        OrvCoverage writer("T08");
        writer.Invalidate(U(path), "T08", kWritable);
        writer.Insert(1, 2);
        // The process stops here: nothing saved.
    }
    OrvCoverage reader("T08");
    ASSERT_TRUE(reader.Syncronize(U(path), "T08", kWritable));
    EXPECT_EQ(RowOf(reader, 1), (Intervals{{1, 1}}));
    EXPECT_FALSE(OrvCoverage::GetOutOfDate(U(path)));
}

TEST(OrvCoverageFile, Syncronize_ByModeAndPath) {
    testsupport::TempDir dir;
    const fs::path missing = dir / "missing.xml";
    OrvCoverage reader("T08");
    EXPECT_TRUE(reader.Syncronize(U(missing), "T08", kReadOnly));  // read-only: true even so
    EXPECT_FALSE(fs::exists(missing));

    OrvCoverage writer("T08");
    EXPECT_FALSE(writer.Syncronize(U(missing), "T08", kWritable));  // a fresh coverage bound to it
    writer.Insert(3, 3);
    ASSERT_TRUE(writer.Syncronize(U(missing), "T08", kWritable));
    EXPECT_EQ(ReadAll(missing), CoverageText("T08", {{"3", {{3, 3}}}}));
}

TEST(OrvCoverageFile, Syncronize_FlushEndsTheRowCursorSafely) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    WriteAll(path, CoverageText("T08", {{"1", {{1, 1}}}, {"2", {{2, 2}}}}));
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(path), ""));
    uint64_t row = 0;
    Intervals cells;
    ASSERT_TRUE(coverage.Iterate(true, row, cells));
    ASSERT_TRUE(coverage.Syncronize(U(path), "", kReadOnly));
    ASSERT_TRUE(coverage.Iterate(false, row, cells));  // starts over after the flush
    EXPECT_EQ(row, 1u);
}

TEST(OrvCoverageFile, ClearAndInvalidate_ByMode) {
    testsupport::TempDir dir;
    const fs::path path = dir / "coverage.xml";
    const std::string content = CoverageText("T08", {{"1", {{1, 1}}}});
    WriteAll(path, content);

    OrvCoverage coverage("T08");
    coverage.Clear(U(path), "T08", kReadOnly);
    EXPECT_TRUE(fs::exists(path));
    coverage.Invalidate(U(path), "T08", kReadOnly);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(RowOf(coverage, 1), (Intervals{{1, 1}}));

    coverage.Clear(U(path), "T08", kWritable);
    EXPECT_TRUE(coverage.IsEmpty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadAll(Temp(path)), content);
    ASSERT_TRUE(coverage.Syncronize(U(path), "T08", kWritable));
    EXPECT_EQ(ReadAll(path), CoverageText("T08", {}));
    EXPECT_FALSE(fs::exists(Temp(path)));

    OrvCoverage other("T08");
    other.Invalidate(U(dir / "absent.xml"), "T08", kWritable);
    EXPECT_FALSE(fs::exists(Temp(dir / "absent.xml")));
}

// --- pages and lists -------------------------------------------------------------

std::string Page(const std::string& inner) {
    return "<?xml version=\"1.0\" ?><root>" + inner + "</root>";
}

std::vector<std::string> Texts(const std::vector<UNI::String>& pages) {
    std::vector<std::string> out;
    for (const UNI::String& page : pages) out.emplace_back(page.cString());
    return out;
}

TEST(OrvCoverage, DoPagination_SplitsRowsAcrossPages) {
    OrvCoverage coverage("T08");
    coverage.SetDate(Velmarsh::UTL::DateTime(2021, 7, 5, 8, 3, 9, 0));
    std::vector<uint64_t> wide;
    for (uint64_t c = 0; c <= 9; ++c) wide.push_back(c);
    coverage.Insert(5, wide);
    coverage.Insert(7, std::vector<uint64_t>{3, 4});
    std::vector<UNI::String> pages{UNI::String("kept")};
    ASSERT_TRUE(coverage.DoPagination(8, pages, false));
    const std::string head = "<root id=\"T08\" timestamp=\"2021-07-05T08:03:09Z\">";
    EXPECT_EQ(Texts(pages),
              (std::vector<std::string>{
                  "kept",
                  Page(head + "<node ndx=\"5\"><tag min=\"0\" max=\"7\" /></node></root>"),
                  Page(head + "<node ndx=\"5\"><tag min=\"8\" max=\"9\" /></node>"
                              "<node ndx=\"7\"><tag min=\"3\" max=\"4\" /></node></root>"),
              }));
}

TEST(OrvCoverage, DoPagination_FillsPagesUpToTheirSize) {
    OrvCoverage coverage("T32");
    coverage.Insert(1, std::vector<uint64_t>{0, 1, 2, 3});
    coverage.Insert(2, std::vector<uint64_t>{0, 1, 2, 10, 11, 12});
    coverage.Insert(3, std::vector<uint64_t>{5, 6, 7});
    coverage.Insert(4, std::vector<uint64_t>{});  // last row without cells
    std::vector<UNI::String> pages;
    ASSERT_TRUE(coverage.DoPagination(10, pages, true));
    EXPECT_EQ(
        Texts(pages),
        (std::vector<std::string>{
            Page("<root id=\"T32\"><node ndx=\"1\"><tag min=\"0\" max=\"3\" /></node>"
                 "<node ndx=\"2\"><tag min=\"0\" max=\"2\" /><tag min=\"10\" max=\"12\" />"
                 "</node></root>"),
            Page("<root id=\"T32\"><node ndx=\"3\"><tag min=\"5\" max=\"7\" /></node></root>"),
        }));

    // Page size 1: a page per cell.
    pages.clear();
    ASSERT_TRUE(coverage.DoPagination(1, pages, true));
    EXPECT_EQ(pages.size(), 13u);
}

TEST(OrvCoverage, DoPagination_RefusesEmptyCoveragesAndZeroPageSize) {
    OrvCoverage coverage("");
    std::vector<UNI::String> pages;
    EXPECT_FALSE(coverage.DoPagination(10, pages, false));
    coverage.Insert(1, 1);
    EXPECT_FALSE(coverage.DoPagination(0, pages, false));
    EXPECT_TRUE(pages.empty());
    ASSERT_TRUE(coverage.DoPagination(10, pages, false));
    EXPECT_EQ(Texts(pages),
              (std::vector<std::string>{Page(
                  "<root id=\"\"><node ndx=\"1\"><tag min=\"1\" max=\"1\" /></node></root>")}));
}

TEST(OrvCoverage, DoPagination_CountsBeyondThirtyTwoBitsWithoutWrapping) {
    testsupport::TempDir dir;
    const fs::path path = dir / "wide.xml";
    // Two rows of 2^31 - 1 cells each, then one of three cells: together more
    // than 2^32, which must not wrap back below the page size.
    WriteAll(path, CoverageText(
                       "W", {{"1", {{0, 2147483646}}}, {"2", {{0, 2147483646}}}, {"3", {{0, 2}}}}));
    OrvCoverage coverage("");
    ASSERT_TRUE(coverage.Load(U(path), ""));
    std::vector<UNI::String> pages;
    ASSERT_TRUE(coverage.DoPagination(UINT32_MAX, pages, true));
    const auto texts = Texts(pages);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("<node ndx=\"3\"><tag min=\"0\" max=\"0\" /></node></root></root>"),
              std::string::npos);
    EXPECT_EQ(texts[1],
              Page("<root id=\"W\"><node ndx=\"3\"><tag min=\"1\" max=\"2\" /></node></root>"));
}

TEST(OrvCoverageFile, Deserialize_ReadsOneCoveragePerInnerRoot) {
    testsupport::TempDir dir;
    OrvCoverage source("T08");
    source.Insert(5, std::vector<uint64_t>{1, 2});
    source.Insert(6, 9);
    std::vector<UNI::String> pages;
    ASSERT_TRUE(source.DoPagination(100, pages, true));
    ASSERT_EQ(pages.size(), 1u);
    WriteAll(dir / "page.xml", pages[0].cString());
    WriteAll(dir / "two.xml",
             Page("<root id=\"A\"><node ndx=\"1\"><tag min=\"1\" max=\"1\"/></node></root>"
                  "<root id=\"B\"/>"));

    OrvCoverage* stale = nullptr;
    std::vector<OrvCoverage*> coverages{stale};
    ASSERT_TRUE(OrvCoverage::Deserialize(U(dir / "page.xml"), coverages));
    ASSERT_EQ(coverages.size(), 1u);
    std::unique_ptr<OrvCoverage> read(coverages[0]);
    EXPECT_EQ(RowOf(*read, 5), (Intervals{{1, 2}}));
    EXPECT_EQ(RowOf(*read, 6), (Intervals{{9, 9}}));

    ASSERT_TRUE(OrvCoverage::Deserialize(U(dir / "two.xml"), coverages));
    ASSERT_EQ(coverages.size(), 2u);
    std::unique_ptr<OrvCoverage> a(coverages[0]);
    std::unique_ptr<OrvCoverage> b(coverages[1]);
    EXPECT_EQ(RowOf(*a, 1), (Intervals{{1, 1}}));
    EXPECT_TRUE(b->IsEmpty());
    for (auto* coverage : {a.get(), b.get()}) {
        std::vector<UNI::String> out;
        coverage->Insert(0, 0);
        ASSERT_TRUE(coverage->DoPagination(10, out, true));
        EXPECT_NE(std::string(out[0].cString()).find(coverage == a.get() ? "id=\"A\"" : "id=\"B\""),
                  std::string::npos);
    }

    const std::pair<const char*, const char*> kFailing[] = {{"missing.xml", nullptr},
                                                            {"empty.xml", ""},
                                                            {"noinner.xml", "<root><x/></root>"},
                                                            {"other.xml", "<other><root/></other>"},
                                                            {"broken.xml", "<root><root>"}};
    for (const auto& c : kFailing) {
        SCOPED_TRACE(c.first);
        if (c.second != nullptr) WriteAll(dir / c.first, c.second);
        EXPECT_FALSE(OrvCoverage::Deserialize(U(dir / c.first), coverages));
        EXPECT_TRUE(coverages.empty());
    }
}

}  // namespace
