/*
 * Checks the reading of sort sub-files and of MPS records, which carry replacement part lists.
 * Byte images are built in memory, damaged where a test needs it, and handed to the readers as
 * file handles; the last test goes through the file system and block cache instead. SrtFile gives
 * every record its own tag, from which the tests tell which record was loaded. Across the sort
 * readers 0 means success, 1 a refused argument or header, and 3 that no fitting record exists.
 */
#include "engine/mapdb/mdb/mdb_sort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/mapdb/mdb/tests/mdb_test_bytes.h"
#include "engine/storage/fil/tests/fil_test_support.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

namespace {

// Stores the low byte first and grows the buffer when needed, so fields can be written past its
// present end.
void Put16(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
using mdb_test::Put32;

// The pair by which a sort order is found; the catalogue packs it into one word, codepage in the
// low half and sort_id in the high half.
struct Descriptor {
    uint16_t codepage;
    uint16_t sort_id;
};

// A sort sub-file: header, table 1 of records (size 20), table 2 (size 16),
// then a 92-byte descriptor per record.
std::vector<uint8_t> SrtFile(const std::vector<Descriptor>& table1,
                             const std::vector<Descriptor>& table2) {
    // The header ends at 37 because its last field, the 16-bit record size of table 2, sits at 35.
    std::vector<uint8_t> b(37, 0);
    Put16(b, 0, 37);
    std::memcpy(&b[2], "KELDRA SRT", 10);
    // Fills bytes 12 and 13 with 1 and 0. The tests for a set lock byte change byte 13, the upper
    // half of this word.
    Put16(b, 12, 1);
    const uint32_t t1 = 40;
    const uint32_t t2 = t1 + 20 * static_cast<uint32_t>(table1.size());
    // Next free descriptor position, starting right after both tables. With one record in table 1
    // and none in table 2, table 2 and the first descriptor both start at 60.
    uint32_t descriptors = t2 + 16 * static_cast<uint32_t>(table2.size());
    Put16(b, 21, static_cast<uint32_t>(table1.size()));
    Put32(b, 23, t1);
    Put16(b, 27, 20);
    Put16(b, 29, static_cast<uint32_t>(table2.size()));
    Put32(b, 31, t2);
    Put16(b, 35, 16);
    b.resize(descriptors, 0);
    // Writes one record and its descriptor, then moves the shared position on by 92. Descriptors
    // therefore follow the order of the calls, table 1 before table 2.
    auto add = [&](uint32_t record, const Descriptor& d, uint32_t tag) {
        Put32(b, record, tag);
        Put32(b, record + 4, tag + 1);
        Put32(b, record + 8, descriptors);
        Put16(b, descriptors, 92);
        Put16(b, descriptors + 2, d.codepage);
        Put16(b, descriptors + 4, d.sort_id);
        Put32(b, descriptors + 12, 100);  // relative position
        Put32(b, descriptors + 48, tag * 10);
        Put32(b, descriptors + 88, tag * 7);
        b.resize(descriptors + 92, 0);
        descriptors += 92;
    };
    // Tags count from 1 in table 1 and from 50 in table 2, so a loaded value shows both the table
    // and the index it came from.
    for (std::size_t k = 0; k < table1.size(); ++k)
        add(t1 + 20 * static_cast<uint32_t>(k), table1[k], 1 + static_cast<uint32_t>(k));
    for (std::size_t k = 0; k < table2.size(); ++k)
        add(t2 + 16 * static_cast<uint32_t>(k), table2[k], 50 + static_cast<uint32_t>(k));
    return b;
}

TEST(MdbSortTest, Catalogue_ListsCodePageAndSortIdOfBothTables) {
    const auto file = mdb_test::MemoryHandle(SrtFile({{1252, 3}, {1250, 1}}, {{932, 2}}));
    std::vector<mdb_srt_info_type> list;
    uint16_t count = 0;
    ASSERT_EQ(mdb_get_srt_file_info(file, &list, &count), 0);
    ASSERT_EQ(count, 3);
    // 1252 is 0x04E4, so with sort identifier 3 the word is 0x000304E4. Table 2 entries follow
    // those of table 1.
    EXPECT_EQ(list[0], 1252u | (3u << 16));
    EXPECT_EQ(list[1], 1250u | (1u << 16));
    EXPECT_EQ(list[2], 932u | (2u << 16));
    // A filled list and a missing count are refused.
    EXPECT_EQ(mdb_get_srt_file_info(file, &list, &count), 1);
    std::vector<mdb_srt_info_type> empty;
    EXPECT_EQ(mdb_get_srt_file_info(file, &empty, nullptr), 1);
}

TEST(MdbSortTest, Header_BadSignatureVersionOrTablesPastTheFileRefused) {
    std::vector<uint8_t> lock = SrtFile({{1252, 3}}, {});
    lock[13] = 1;  // lock byte set
    std::vector<uint8_t> signature = SrtFile({{1252, 3}}, {});
    signature[2] = 'X';
    std::vector<uint8_t> overlong = SrtFile({{1252, 3}}, {});
    // 5,000 records of 20 bytes would need 100,000 bytes.
    Put16(overlong, 21, 5000);  // more records than the file holds
    std::vector<uint8_t> farTable = SrtFile({{1252, 3}}, {});
    // Read as a signed 32-bit number this is -256, which a comparison with the end of the file
    // alone would let through.
    Put32(farTable, 23, 0xFFFFFF00u);
    // Each image has a single fault, and both ways into the file, the catalogue and the
    // stand-alone area, have to refuse it.
    for (const auto& bytes : {lock, signature, overlong, farTable}) {
        std::vector<mdb_srt_info_type> list;
        uint16_t count = 0;
        EXPECT_EQ(mdb_get_srt_file_info(mdb_test::MemoryHandle(bytes), &list, &count), 1);
        EXPECT_TRUE(list.empty());
        SrtWorkArea area;
        area.file = mdb_test::MemoryHandle(bytes);
        EXPECT_EQ(mdb_open_srt_wa_by_ndx(&area, 0, false), 1);
    }
}

TEST(MdbSortTest, DescriptorPositionPastFileIsReadErrorAndListFreed) {
    std::vector<uint8_t> bytes = SrtFile({{1252, 3}, {1250, 1}}, {});
    // Byte 68 is the descriptor position in the second record: table at 40, one record of 20,
    // field at 8. The first record stays good, so the list has to come back empty even though the
    // failure comes after a readable entry.
    Put32(bytes, 40 + 20 + 8, 0x7FFFFF00u);
    std::vector<mdb_srt_info_type> list;
    uint16_t count = 0;
    EXPECT_NE(mdb_get_srt_file_info(mdb_test::MemoryHandle(bytes), &list, &count), 0);
    EXPECT_TRUE(list.empty());
}

TEST(MdbSortTest, StandAloneArea_LoadsRecordOfEitherTable) {
    SrtWorkArea area;
    EXPECT_EQ(mdb_open_srt_wa_by_ndx(&area, 0, false), 1);  // no file
    area.file = mdb_test::MemoryHandle(SrtFile({{1252, 3}, {1250, 1}}, {{932, 2}}));
    // Index 1 of table 1 carries tag 2, hence the values 20 (2 x 10), 2, 3 (2 + 1) and 14 (2 x 7)
    // below.
    ASSERT_EQ(mdb_open_srt_wa_by_ndx(&area, 1, false), 0);
    const int32_t position = area.state.descriptor_pos;
    // The file stores 100 relative to the descriptor; the area holds it as an absolute position.
    EXPECT_EQ(area.state.pos12, position + 100);
    EXPECT_EQ(area.state.values[0], 20u);  // descriptor value 48
    EXPECT_EQ(area.state.values[1], 2u);   // record word 0
    EXPECT_EQ(area.state.values[2], 3u);   // record word 1
    EXPECT_EQ(area.state.value88, 14u);
    ASSERT_EQ(mdb_open_srt_wa_by_ndx(&area, 0, true), 0);
    EXPECT_EQ(area.state.values[1], 50u);
    // Table 2 has one record and table 1 has two, so these indices are each the first one past the
    // end.
    EXPECT_EQ(mdb_open_srt_wa_by_ndx(&area, 1, true), 3);
    EXPECT_EQ(mdb_open_srt_wa_by_ndx(&area, 2, false), 3);
}

// Builds one record: a type byte, a 16-bit length and the body. The length counts the body without
// the three bytes before it.
std::vector<uint8_t> MpsRecord(uint8_t type, const std::string& body) {
    std::vector<uint8_t> r{type};
    Put16(r, 1, static_cast<uint32_t>(body.size()));
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

TEST(MdbSortTest, Mps_ReplacementListReadAndCleanEndIsSuccess) {
    std::vector<uint8_t> bytes = MpsRecord(0x46, "product");
    // The body is a count byte followed by zero-terminated texts. Its length, 7, is given because
    // the zeros inside would end a plain C string early. The count is a separate literal, as
    // "\x02AB" would be read as one long hex escape. The 0x46 record in front has to be stepped
    // over.
    const auto list1 = MpsRecord(0x52, std::string("\x02"
                                                   "AB\0CD\0",
                                                   7));
    bytes.insert(bytes.end(), list1.begin(), list1.end());
    mdb_mps_file_type list;
    ASSERT_EQ(mdb_read_mps_records(mdb_test::MemoryHandle(bytes), &list), 0);
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.parts[0], "AB");
    EXPECT_STREQ(list.parts[1], "CD");
}

TEST(MdbSortTest, Mps_TruncatedRecordFailsButKeepsLastCompleteList) {
    std::vector<uint8_t> bytes = MpsRecord(0x52, std::string("\x01"
                                                             "XY\0",
                                                             4));
    const auto cut = MpsRecord(0x52, std::string("\x01"
                                                 "ZZZZ\0",
                                                 6));
    // The record still announces 6 bytes but only 4 are left, so the file ends inside it and the
    // list read before it has to survive.
    bytes.insert(bytes.end(), cut.begin(), cut.end() - 2);
    mdb_mps_file_type list;
    EXPECT_NE(mdb_read_mps_records(mdb_test::MemoryHandle(bytes), &list), 0);
    ASSERT_EQ(list.count, 1);
    EXPECT_STREQ(list.parts[0], "XY");
}

TEST(MdbSortTest, Mps_CountAboveTheTextsCountsOnlyPartsThatExist) {
    // Five parts announced, two texts and the area's closing zero present:
    // the parts end with the area, and no null part is handed out.
    const auto bytes = MpsRecord(0x52, std::string("\x05"
                                                   "AB\0CD\0",
                                                   7));
    mdb_mps_file_type list;
    ASSERT_EQ(mdb_read_mps_records(mdb_test::MemoryHandle(bytes), &list), 0);
    // The six text bytes and the closing zero give parts at offsets 0, 3 and 6, the last of them
    // empty.
    EXPECT_EQ(list.count, 3);
    ASSERT_EQ(list.parts.size(), 3u);
    EXPECT_STREQ(list.parts[2], "");
    // An empty list record empties the list.
    const auto none = MpsRecord(0x52, std::string("\x00", 1));
    ASSERT_EQ(mdb_read_mps_records(mdb_test::MemoryHandle(none), &list), 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.parts.empty());
}

TEST(MdbSortTest, Mps_ArgumentsAndMissingSubfile) {
    MDB_img_directory_type directory;
    mdb_mps_file_type list;
    // 129 is refused before the directory matters, while 1 is accepted below.
    EXPECT_EQ(mdb_process_mps(129, &directory, &list), 1);
    EXPECT_EQ(mdb_process_mps(1, nullptr, &list), 1);
    EXPECT_EQ(mdb_process_mps(1, &directory, &list), 0);  // no MPS sub-file
    MDB_srt_file_collection_type collection;
    EXPECT_EQ(mdb_process_srt(&directory, 1, &collection), 0);
    EXPECT_EQ(mdb_process_srt(nullptr, 1, &collection), 1);
    // A collection that already has an entry is refused, as a filled list is by the catalogue.
    collection.files.resize(1);
    directory.srt_files = {3};
    EXPECT_EQ(mdb_process_srt(&directory, 1, &collection), 1);
}

TEST(MdbSortTest, ConstructList_FromTexts) {
    mdb_mps_file_type list;
    // Two literals, since a digit straight after \0 would become part of the octal escape.
    const char texts[] =
        "010-1\0"
        "010-2";
    // The length is 11 (5 + 1 + 5) and leaves out the final zero, so the second text has to be
    // terminated by the callee.
    MDB_construct_replacement_part_list(texts, sizeof texts - 1, 2, &list);
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.parts[0], "010-1");
    EXPECT_STREQ(list.parts[1], "010-2");
    MDB_construct_replacement_part_list(texts, sizeof texts - 1, 0, &list);
    EXPECT_EQ(list.count, 0);
    EXPECT_TRUE(list.texts.empty());
}

// Runs mdb_open_srt_file on files in a test file system. Open writes an image and prepares the
// work area, and TearDown empties the cache before the base class takes the file system down.
class MdbSortFileTest : public fil_test::FilFixture {
protected:
    void TearDown() override {
        // Files the block cache still holds go before the file system does.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("/");
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("0:");
        FilFixture::TearDown();
    }
    // Returns the code of mdb_open_srt_file and leaves its results in area. The image is stored
    // with the .SRT ending, but the path passed on has none.
    int Open(const std::vector<uint8_t>& bytes, uint16_t codepage, uint16_t sortId,
             MDB_work_area_type& area) {
        // Each map its own file: the cache keeps files it has opened.
        const std::string path = "/maps/S" + std::to_string(++files_);
        put_image((path + ".SRT").c_str(), std::string(bytes.begin(), bytes.end()));
        Velmarsh::Mdb::FileInfo file;
        file.path = path.c_str();
        file.location = 1;
        area.map_id = 0x500000 + static_cast<uint32_t>(files_);  // the cache knows files by it
        area.label_sort_codepage = codepage;
        area.label_sort_id = sortId;
        return mdb_open_srt_file(&area, file);
    }
    // Restarts at 0 with each test, because gtest builds a new fixture object, so names and map
    // ids repeat between tests and the cache must be emptied in between.
    int files_ = 0;
};

TEST_F(MdbSortFileTest, MapSortFile_MatchesCodePageAndSortIdAtLeastWanted) {
    MDB_work_area_type area;
    // Code page 1252 with identifier 2 is too low, and 1250 is the wrong page despite its 9, which
    // leaves the record in table 2. Identifier 3 satisfies 0x8003, so the top bit does not take
    // part in the comparison.
    ASSERT_EQ(Open(SrtFile({{1252, 2}, {1250, 9}}, {{1252, 3}}), 1252, 0x8003, area), 0);
    EXPECT_EQ(area.srt.values[1], 50u);  // the table-2 record, identifier 3
    EXPECT_NE(area.srt_file, nullptr);
    MDB_work_area_type other;
    EXPECT_EQ(Open(SrtFile({{1252, 2}}, {}), 1252, 0x8003, other), 3);
    EXPECT_EQ(other.srt_file, nullptr);  // closed again
    std::vector<uint8_t> bad = SrtFile({{1252, 3}}, {});
    bad[13] = 1;
    MDB_work_area_type refused;
    EXPECT_EQ(Open(bad, 1252, 3, refused), 1);
    EXPECT_EQ(refused.srt_file, nullptr);
}

}  // namespace
