// Text resources of a chart: language directory, text index, look-ups in the
// narrow, 16-bit and UTF-8 forms, with charts written by the chart writer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"
#include "tools/chartwriter/attribute_writer.h"

namespace {

using chartwriter::ChartSpec;
using chartwriter::NarrowText;
using chartwriter::TextLanguage;
using chartwriter::TextRecord;
using chartwriter::WideText;

// Builds small charts in memory, registers them and reads their texts back by id. One context
// carries the state: loading a chart fills its language directory and the index of the selected
// language, and Narrow, Wide and Utf8 then look ids up through it. A language must therefore be
// selected before the load, or the text table loaded again afterwards. The read helpers allocate
// eight units more than the capacity they announce and fill them with a marker, kCanary in the
// byte forms, so that a write past the capacity shows.
constexpr char kCanary = '#';

class TextResourceTest : public ChartReaderTest {
protected:
    // A new context for each test keeps a selected language or a hand-cleared index from reaching
    // the next one.
    void SetUp() override {
        ctx_ = std::make_unique<ResourceContext2_tag>();
        ctk2r_InitResourceContext(ctx_.get());
    }

    // directoryEntries can ask for a directory longer than the list of languages, as the test with
    // 12 entries for two languages does.
    uint32_t WriteTexts(const std::vector<TextLanguage>& languages, size_t directoryEntries = 0) {
        return Register(
            chartwriter::WriteChartWithTexts(ChartSpec{}, languages, nullptr, directoryEntries));
    }

    // The chart cache lock is not taken here, because the called function is the WithLock form.
    // The count is handed back on failure too, which the missing-directory test relies on.
    uint32_t Load(uint32_t chartId, int* count = nullptr) {
        int n = -1;
        const uint32_t status =
            ctk2r_LoadResourceContextWithLock(ctx_.get(), static_cast<int>(chartId), &n);
        if (count != nullptr) {
            *count = n;
        }
        return status;
    }

    // Narrow text of `id` read with a buffer of `capacity` bytes; the status
    // goes to *status. Bytes past the capacity must keep the canary.
    std::string Narrow(int id, unsigned short capacity, uint32_t* status = nullptr) {
        std::vector<char> buffer(capacity + 8u, kCanary);
        // The length goes in as the capacity and comes back as the number of characters stored.
        unsigned short length = capacity;
        // The plain look-up expects its caller to hold the cache lock, so it is taken for the rest
        // of this helper.
        ChartCacheLock lock(ch2_ChartCache());
        const uint32_t s = ch2_GetResourceText(id, ctx_.get(), buffer.data(), &length);
        if (status != nullptr) {
            *status = s;
        }
        for (size_t i = capacity; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], kCanary) << "write past the capacity at " << i;
        }
        // Built from the returned length and not up to a terminator, because a text that fills the
        // buffer has none.
        return std::string(buffer.data(), length);
    }

    // Capacity and length count 16-bit units here, not bytes: a capacity of 2 yields two
    // characters.
    std::u16string Wide(int id, unsigned short capacity, uint32_t* status = nullptr) {
        std::vector<uint16_t> buffer(capacity + 8u, 0xAAAA);
        unsigned short length = capacity;
        ChartCacheLock lock(ch2_ChartCache());
        const uint32_t s = ch2_GetUnicodeResourceText(id, ctx_.get(), buffer.data(), &length);
        if (status != nullptr) {
            *status = s;
        }
        for (size_t i = capacity; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], 0xAAAA) << "write past the capacity at " << i;
        }
        return std::u16string(buffer.begin(), buffer.begin() + length);
    }

    // Works like Narrow with the capacity in bytes of UTF-8, but calls the WithLock form and so
    // takes no lock itself.
    std::string Utf8(int id, unsigned short capacity, uint32_t* status = nullptr) {
        std::vector<char> buffer(capacity + 8u, kCanary);
        unsigned short length = capacity;
        const uint32_t s = ch2_GetUTF8ResourceTextWithLock(id, ctx_.get(), buffer.data(), &length);
        if (status != nullptr) {
            *status = s;
        }
        for (size_t i = capacity; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], kCanary) << "write past the capacity at " << i;
        }
        return std::string(buffer.data(), length);
    }

    std::unique_ptr<ResourceContext2_tag> ctx_;
};

// "LL" (8-bit) with ids 10..12 and 20; "IT" (8-bit) with ids 10 and 11 only.
std::vector<TextLanguage> LocalAndItalian() {
    TextLanguage local{"LL", false, {}, {}};
    local.records.push_back(
        {{NarrowText(10, "Harbour"), NarrowText(11, "Cape"), NarrowText(12, "Reef")}, {}, {}});
    // A second record gives the index two ranges, 10 to 12 and 20 to 20, so look-ups have to
    // choose between records.
    local.records.push_back({{NarrowText(20, "Lighthouse")}, {}, {}});
    TextLanguage italian{"IT", false, {}, {}};
    // Ids 12 and 20 are left out on purpose: the fall-back tests need ids that only the first
    // language has.
    italian.records.push_back({{NarrowText(10, "Porto"), NarrowText(11, "Capo")}, {}, {}});
    return {local, italian};
}

TEST_F(TextResourceTest, Init_SelectsEnglishWithoutChart) {
    EXPECT_EQ(ctx_->chartId, -1);
    EXPECT_EQ(ctx_->selectedLanguage[0], 'E');
    EXPECT_EQ(ctx_->selectedLanguage[1], 'N');
    EXPECT_EQ(ctx_->languageCount, 0);
    EXPECT_EQ(ctx_->indexCount, 0);
    uint32_t status = 0;
    // With no chart and an empty index the look-up must still end in an orderly way, with length 0
    // and the not-found status.
    EXPECT_EQ(Narrow(10, 16, &status), "");
    EXPECT_EQ(status, CH2_TEXT_NOT_FOUND);
}

TEST_F(TextResourceTest, Load_ReadsDirectoryAndIndexesTheCurrentLanguage) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    int count = 0;
    ASSERT_EQ(Load(id, &count), CH2_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ctx_->languageCount, 2);
    EXPECT_EQ(ctx_->languages[1].code[0], 'I');
    // English is selected but the directory lists "LL" and "IT", so the choice falls to entry 0.
    EXPECT_EQ(ctx_->languageIndex, 0);
    ASSERT_EQ(ctx_->indexCount, 2);
    // One index entry holds the first and last id of one text record, not one id each; four texts
    // in two records make two entries.
    EXPECT_EQ(ctx_->indexFirst[0], 10);
    EXPECT_EQ(ctx_->indexLast[0], 12);
    EXPECT_EQ(ctx_->indexFirst[1], 20);
    char code[2] = {};
    ch2_GetLanguage(code, ctx_.get());
    EXPECT_EQ(std::string(code, 2), "LL");
    // Loading the same chart again has nothing to do.
    EXPECT_EQ(Load(id, &count), CH2_SUCCESS);
    // The count is an output of the early return as well, so a caller may load again just to learn
    // it.
    EXPECT_EQ(count, 2);
}

TEST_F(TextResourceTest, LanguageSelection_FallsBackToTheFirstLanguage) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    // English selected and "LL" first: the local language.
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    EXPECT_EQ(Narrow(10, 32), "Harbour");
    EXPECT_EQ(Narrow(20, 32), "Lighthouse");

    // Italian: its own texts, and the first language's for the ids it lacks.
    ch2_SetLanguage("IT", ctx_.get());
    {
        ChartCacheLock lock(ch2_ChartCache());
        // The chart is already loaded, so another Load would have nothing to do. Loading the table
        // directly makes the index follow the new language, and this call needs the cache lock
        // held around it.
        ASSERT_EQ(ch2_LoadTextResourceTable(ctx_.get()), CH2_SUCCESS);
    }
    EXPECT_EQ(ctx_->languageIndex, 1);
    char code[2] = {};
    ch2_GetLanguage(code, ctx_.get());
    EXPECT_EQ(std::string(code, 2), "IT");
    EXPECT_EQ(Narrow(10, 32), "Porto");
    EXPECT_EQ(Narrow(11, 32), "Capo");
    // The Italian index covers 10 and 11. Ids 12 and 20 miss there and are then looked for in the
    // first language, while 99 is in neither and ends as not found.
    EXPECT_EQ(Narrow(12, 32), "Reef");
    EXPECT_EQ(Narrow(20, 32), "Lighthouse");
    uint32_t status = 0;
    EXPECT_EQ(Narrow(99, 32, &status), "");
    EXPECT_EQ(status, CH2_TEXT_NOT_FOUND);

    // A code the directory does not list: the first language.
    ch2_SetLanguage("FR", ctx_.get());
    ChartCacheLock lock(ch2_ChartCache());
    ch2_LoadTextResourceTable(ctx_.get());
    EXPECT_EQ(ctx_->languageIndex, 0);
}

TEST_F(TextResourceTest, BuiltInIds_AreTheEnglishSystemTexts) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    uint32_t status = 0;
    // The id is a number in the system text table, where 5 is also the text for the third beacon
    // shape. Its own status tells a caller that the text did not come from the chart.
    EXPECT_EQ(Narrow(5, 32, &status), "Beacon tower");
    EXPECT_EQ(status, CH2_SYSTEM_TEXT);
    // Without a chart too.
    ctk2r_InitResourceContext(ctx_.get());
    EXPECT_EQ(Narrow(2, 32, &status), "Unknown");
    EXPECT_EQ(status, CH2_SYSTEM_TEXT);
    EXPECT_EQ(Wide(5, 32, &status), u"Beacon tower");
    EXPECT_EQ(status, CH2_SYSTEM_TEXT);
    // The UTF-8 form folds the system-text status into plain success, so the origin of the text is
    // not visible through it.
    EXPECT_EQ(Utf8(1, 64, &status), "Data not available");
    EXPECT_EQ(status, CH2_SUCCESS);
}

TEST_F(TextResourceTest, BuiltInText_StaysWithinTheCapacityAndIsTerminatedWhenThereIsRoom) {
    // The capacity is the whole buffer: a text as long as it is no longer
    // gets a terminator written after it.
    uint32_t status = 0;
    // "Beacon tower" has 12 characters: capacity 6 cuts it, 12 holds it exactly without a
    // terminator, and 0 stores nothing.
    EXPECT_EQ(Narrow(5, 6, &status), "Beacon");
    EXPECT_EQ(status, CH2_SYSTEM_TEXT);
    EXPECT_EQ(Narrow(5, 12), "Beacon tower");
    EXPECT_EQ(Narrow(5, 0), "");

    // Reads into a raw buffer because Narrow drops what follows the returned length, and the
    // terminator lies there. The length stays 12 and does not count it.
    std::vector<char> buffer(20, kCanary);
    unsigned short length = 20;
    ChartCacheLock lock(ch2_ChartCache());
    ch2_GetResourceText(5, ctx_.get(), buffer.data(), &length);
    EXPECT_EQ(length, 12);
    EXPECT_STREQ(buffer.data(), "Beacon tower");
}

TEST_F(TextResourceTest, ChartText_IsCutToTheCapacityWithoutTerminator) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    uint32_t status = 0;
    // A cut text still reports success, so the status alone does not tell a caller that characters
    // are missing.
    EXPECT_EQ(Narrow(20, 5, &status), "Light");
    EXPECT_EQ(status, CH2_SUCCESS);
    EXPECT_EQ(Narrow(20, 10), "Lighthouse");
}

TEST_F(TextResourceTest, WideLanguage_ServesUnicodeAndUtf8ButNotTheNarrowForm) {
    // The flag marks the language as stored in 16-bit characters, which is why the narrow form
    // finds nothing in it below.
    TextLanguage wide{"LL", true, {}, {}};
    wide.records.push_back({{WideText(10, u"Caf\u00e9"), WideText(11, u"\u00e9!"),
                             WideText(12, u"\u00e9\u00e9"), WideText(13, u"\u20ac1")},
                            {},
                            {}});
    const uint32_t id = WriteTexts({wide});
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    uint32_t status = 0;
    EXPECT_EQ(Wide(10, 16, &status), u"Caf\u00e9");
    EXPECT_EQ(status, CH2_SUCCESS);
    EXPECT_EQ(Wide(10, 2), u"Ca");
    EXPECT_EQ(Narrow(10, 16, &status), "");
    EXPECT_EQ(status, CH2_TEXT_NOT_FOUND);

    unsigned short length = 0;
    {
        ChartCacheLock lock(ch2_ChartCache());
        EXPECT_EQ(ch2_GetResourceTextLength(ctx_.get(), 10, &length), CH2_SUCCESS);
    }
    EXPECT_EQ(length, 4);  // characters, not bytes

    // One byte of the buffer always stays free; a character that would reach
    // it ends the text.
    EXPECT_EQ(Utf8(11, 4), "\xc3\xa9!");
    EXPECT_EQ(Utf8(12, 4), "\xc3\xa9");
    EXPECT_EQ(Utf8(13, 4), "\xe2\x82\xac");
    EXPECT_EQ(Utf8(13, 3), "");
    // The literal is split because a hex escape runs on over any hex digit that follows it, and
    // the "1" would become part of it.
    EXPECT_EQ(Utf8(13, 16),
              "\xe2\x82\xac"
              "1");
    EXPECT_EQ(Utf8(10, 0), "");
}

TEST_F(TextResourceTest, NarrowLanguage_IsWidenedByteByByte) {
    TextLanguage latin{"LL", false, {}, {}};
    latin.records.push_back({{NarrowText(10, "Caf\xe9")}, {}, {}});
    const uint32_t id = WriteTexts({latin});
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    // Each byte becomes the 16-bit unit of the same number, 0xE9 to U+00E9, and UTF-8 then encodes
    // that unit in two bytes.
    EXPECT_EQ(Wide(10, 16), u"Caf\u00e9");
    EXPECT_EQ(Utf8(10, 16), "Caf\xc3\xa9");
}

TEST_F(TextResourceTest, Utf8_WritesEachUnitOnItsOwnIncludingSurrogates) {
    TextLanguage wide{"LL", true, {}, {}};
    // These characters are the edges of the encoding lengths: U+007F is the last with one byte,
    // U+0080 and U+07FF bound two bytes, U+0800 and U+FFFF bound three.
    wide.records.push_back({{WideText(10, u"\u007f\u0080\u07ff\u0800\uffff"),
                             WideText(11, std::u16string{char16_t{0xD83D}, char16_t{0xDE00}}),
                             WideText(12, std::u16string{char16_t{0xDC00}, u'A'})},
                            {},
                            {}});
    const uint32_t id = WriteTexts({wide});
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    struct Case {
        int id;
        unsigned short capacity;
        const char* bytes;
    };
    // With one byte kept free, capacity 7 has room for both three-byte halves, while 6 leaves five
    // bytes and so takes the first half alone. An unpaired half is written in the same way, and
    // the text after it continues.
    const Case kCases[] = {
        {10, 32,
         "\x7f"
         "\xc2\x80"
         "\xdf\xbf"
         "\xe0\xa0\x80"
         "\xef\xbf\xbf"},
        // A pair is not joined: each half is a three-byte sequence, and the
        // second needs its own room.
        {11, 32,
         "\xed\xa0\xbd"
         "\xed\xb8\x80"},
        {11, 7,
         "\xed\xa0\xbd"
         "\xed\xb8\x80"},
        {11, 6, "\xed\xa0\xbd"},
        {12, 32,
         "\xed\xb0\x80"
         "A"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Utf8(c.id, c.capacity), c.bytes) << c.id << " in " << c.capacity;
    }
}

TEST_F(TextResourceTest, Utf8_NotFoundIsAnEmptySuccess) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    uint32_t status = 0;
    // The narrow form reports a missing id as not found; here the caller gets success with length
    // 0 and cannot tell a missing text from an empty one.
    EXPECT_EQ(Utf8(999, 16, &status), "");
    EXPECT_EQ(status, CH2_SUCCESS);
}

TEST_F(TextResourceTest, TextLength_UsesTheIndexOnly) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    // Selecting the language before the load lets that single load build the Italian index.
    ch2_SetLanguage("IT", ctx_.get());
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    unsigned short length = 99;
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(ch2_GetResourceTextLength(ctx_.get(), 10, &length), CH2_SUCCESS);
    EXPECT_EQ(length, 5);
    // Id 20 exists only in the first language: no fall-back here.
    EXPECT_EQ(ch2_GetResourceTextLength(ctx_.get(), 20, &length), CH2_TEXT_NOT_FOUND);
    EXPECT_EQ(length, 0);
}

TEST_F(TextResourceTest, RecordsOfOtherTypes_ArePassedOver) {
    TextLanguage local{"LL", false, {}, {}};
    local.records.push_back({{NarrowText(10, "First")}, {}, {}});
    local.records.push_back({{NarrowText(30, "Second")}, {}, {}});
    // A record of another type must not take an index entry: two text records give an index count
    // of 2.
    ChartSpec::Raw other;
    other.type = 7;
    other.body = {1, 2, 3, 4, 5};
    local.others.push_back(other);
    const uint32_t id = WriteTexts({local});
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    EXPECT_EQ(ctx_->indexCount, 2);
    EXPECT_EQ(Narrow(30, 16), "Second");
}

TEST_F(TextResourceTest, IdMissingInsideARecordRange_IsNotFound) {
    TextLanguage local{"LL", false, {}, {}};
    local.records.push_back({{NarrowText(10, "Ten"), NarrowText(14, "Fourteen")}, {}, {}});
    const uint32_t id = WriteTexts({local});
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    uint32_t status = 0;
    // 12 lies between the record's first and last id, so the index leads to this record, but no
    // entry in it has that id. A range match alone is no proof that a text exists.
    EXPECT_EQ(Narrow(12, 16, &status), "");
    EXPECT_EQ(status, CH2_TEXT_NOT_FOUND);
    EXPECT_EQ(Narrow(14, 16), "Fourteen");
}

TEST_F(TextResourceTest, EmptyIndex_ScansTheLanguageRecords) {
    const uint32_t id = WriteTexts(LocalAndItalian());
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    // Clearing only the count keeps the chart and language loaded and forces the look-up onto the
    // record scan.
    ctx_->indexCount = 0;
    EXPECT_EQ(Narrow(11, 16), "Cape");
    EXPECT_EQ(Narrow(20, 16), "Lighthouse");
}

TEST_F(TextResourceTest, FullIndex_StopsAtItsSizeAndLaterIdsAreScanned) {
    TextLanguage local{"LL", false, {}, {}};
    // The loop includes kTextIndexSize, making one record more than the index holds. Each has a
    // single id, so 100 + i belongs to record i.
    for (int i = 0; i <= kTextIndexSize; ++i) {
        const uint16_t textId = static_cast<uint16_t>(100 + i);
        local.records.push_back({{NarrowText(textId, "t" + std::to_string(textId))}, {}, {}});
    }
    const uint32_t id = WriteTexts({local});
    // A full index is a notice and not a failed load: the context stays usable, so the test goes
    // on reading.
    EXPECT_EQ(Load(id), CH2_TEXT_INDEX_FULL);
    EXPECT_EQ(ctx_->indexCount, kTextIndexSize);
    EXPECT_EQ(Narrow(100, 16), "t100");
    EXPECT_EQ(Narrow(100 + kTextIndexSize - 1, 16), "t" + std::to_string(100 + kTextIndexSize - 1));
    // The record beyond the index is found by scanning from after it.
    EXPECT_EQ(Narrow(100 + kTextIndexSize, 16), "t" + std::to_string(100 + kTextIndexSize));
}

TEST_F(TextResourceTest, DirectoryOfMoreThanTenLanguages_KeepsTheFirstTen) {
    const uint32_t id = WriteTexts(LocalAndItalian(), 12);
    int count = 0;
    ASSERT_EQ(Load(id, &count), CH2_SUCCESS);
    // The reported count is the number of entries kept, not the 12 in the directory, so it can
    // bound a loop over the languages array.
    EXPECT_EQ(count, kMaxLanguages);
    EXPECT_EQ(ctx_->languageCount, kMaxLanguages);
    EXPECT_EQ(Narrow(12, 16), "Reef");
}

TEST_F(TextResourceTest, MissingDirectoryOrNoChart_AreReported) {
    const uint32_t plain = Register(ChartSpec{});
    int count = -1;
    // A chart without texts is an error for this loader, and the count must come back as 0 and not
    // keep the helper's -1.
    EXPECT_EQ(Load(plain, &count), CH2_ERR_NO_LANGUAGE_DIRECTORY);
    EXPECT_EQ(count, 0);

    ChartSpec notChart;
    // Another presence value keeps the data from being recognised as a chart, which is reported
    // apart from a missing directory.
    notChart.info.presence = 0x12345678u;
    const uint32_t bad = Register(notChart);
    EXPECT_EQ(Load(bad, &count), CH2_NOT_A_CHART);
}

TEST_F(TextResourceTest, LoadingAnotherChart_DropsTheTextsOfThePreviousOne) {
    const uint32_t withTexts = WriteTexts(LocalAndItalian());
    ASSERT_EQ(Load(withTexts), CH2_SUCCESS);
    ASSERT_EQ(Narrow(10, 16), "Harbour");
    const uint32_t plain = Register(ChartSpec{});
    // The load fails, yet the context must already belong to the new chart with empty directory
    // and index. Otherwise id 10 would be looked up in the new chart with the old chart's index.
    EXPECT_EQ(Load(plain), CH2_ERR_NO_LANGUAGE_DIRECTORY);
    EXPECT_EQ(ctx_->chartId, static_cast<int32_t>(plain));
    EXPECT_EQ(ctx_->languageCount, 0);
    EXPECT_EQ(ctx_->indexCount, 0);
    uint32_t status = 0;
    // Patched before registering: 3 header bytes, 4 for the first and last id and 2 for the entry
    // id put the length field at offset 9. It now says 200, where "Harbour" has 7 characters.
    EXPECT_EQ(Narrow(10, 16, &status), "");
    EXPECT_EQ(status, CH2_TEXT_NOT_FOUND);
}

TEST_F(TextResourceTest, EntryRunningPastItsRecord_IsReportedAndNotCopied) {
    TextLanguage local{"LL", false, {}, {}};
    local.records.push_back({{NarrowText(10, "Harbour")}, {}, {}});
    chartwriter::ChartLayout layout;
    std::vector<uint8_t> bytes = chartwriter::WriteChartWithTexts(ChartSpec{}, {local}, &layout);
    // before[0] directory, [1] the text record: header (2 + 1), first and last
    // id, then the entry id and its length, which is made too large.
    chartwriter::Patch16(bytes, layout.before[1] + 3 + 4 + 2, 200);
    const uint32_t id = Register(bytes);
    // The load still succeeds, so a wrong entry length comes to light only when the text is read.
    ASSERT_EQ(Load(id), CH2_SUCCESS);
    uint32_t status = 0;
    // The capacity of 255 exceeds the claimed 200, so it is the check against the record's end,
    // not the capacity, that stops the copy.
    EXPECT_EQ(Narrow(10, 255, &status), "");
    EXPECT_EQ(status, CH2_ERR_CORRUPT_RECORD);
    // Unlike a missing text, a corrupt record keeps its error status in the UTF-8 form.
    EXPECT_EQ(Utf8(10, 255, &status), "");
    EXPECT_EQ(status, CH2_ERR_CORRUPT_RECORD);
    // The scan path reports it as well.
    ctx_->indexCount = 0;
    EXPECT_EQ(Narrow(10, 255, &status), "");
    EXPECT_EQ(status, CH2_ERR_CORRUPT_RECORD);
}

}  // namespace
