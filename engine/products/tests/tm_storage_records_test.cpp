/*
 * Checks the record types of the product list and the StoredRow functions that turn columns into
 * containers and back. The readers of counted columns get the row's count, the blob and its
 * length, and refuse a blob whose length does not fit a count above zero. Several blobs are put
 * together by hand in Words, so that reader and writer are not merely tested against one another.
 */
#include "engine/products/tm_storage_records.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Velmarsh::TileManager::Internal::ProductList::StorageImageInfo;
using Velmarsh::TileManager::Internal::ProductList::StorageTileInfo;
using Velmarsh::TileManager::Internal::ProductList::SubfileIndex;
namespace StoredRow = Velmarsh::TileManager::Internal::ProductList::StoredRow;

// Little-endian words, as the engine's processors store them.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (const uint32_t word : words) {
        // Shifting puts the low byte first whatever the machine's own order: 7 becomes 07 00 00
        // 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return out;
}

TEST(StorageRecords, AFreshRecordIsEmpty) {
    const StorageTileInfo tile;
    EXPECT_TRUE(tile.filePath.empty());
    EXPECT_EQ(tile.mapId, 0U);
    EXPECT_TRUE(tile.subfileIndex.empty());
    EXPECT_EQ(tile.subfileIndex.max_load_factor(), 1.0F);
    EXPECT_TRUE(tile.resolutions.empty());
    EXPECT_TRUE(tile.boundingBox.IsEmpty());
    EXPECT_TRUE(tile.copyrightIds.empty());
    StorageTileInfo copy = tile;
    copy.subfileIndex[3] = 4;
    copy.resolutions.push_back(1);
    copy.copyrightIds.insert(2);
    EXPECT_TRUE(tile.subfileIndex.empty());  // the copy owns its own
    const StorageImageInfo image;
    EXPECT_EQ(image.imageKey, 0);
    EXPECT_TRUE(image.partNumber.empty());
    EXPECT_TRUE(image.replacedPartNumbers.empty());
}

TEST(StorageRecords, TheSubfileIndexReadsKeyThenTheValuesLow16Bits) {
    // Assembled by hand from the column's layout: key, value widened to 32 bits.
    const std::vector<uint8_t> blob = Words({7, 0x00012345, 9, 2, 7, 5});
    SubfileIndex index;
    // Three pairs of 8 bytes make 24. 0x00012345 keeps its low 16 bits, 0x2345, and the second
    // entry for 7 does not overwrite the first.
    ASSERT_TRUE(StoredRow::ReadSubfileIndex(3, blob.data(), blob.size(), index));
    EXPECT_EQ(index, (SubfileIndex{{7, 0x2345}, {9, 2}}));  // a repeated key keeps its first value
    const SubfileIndex written{{1, 65535}, {0xFFFFFFFF, 0}};
    const std::vector<uint8_t> bytes = StoredRow::WriteSubfileIndex(written);
    EXPECT_EQ(bytes.size(), 16U);
    SubfileIndex read;
    ASSERT_TRUE(StoredRow::ReadSubfileIndex(2, bytes.data(), bytes.size(), read));
    EXPECT_EQ(read, written);
    EXPECT_TRUE(StoredRow::WriteSubfileIndex({}).empty());
}

TEST(StorageRecords, ABlobOfAnotherLengthThanItsCountIsInconsistentAndNotRead) {
    const std::vector<uint8_t> blob = Words({7, 1, 9, 2});
    struct Case {
        uint32_t count;
        size_t length;
    };
    // Longer than the count says, shorter, and a count whose byte total
    // passes 32 bits.
    const Case kCases[] = {{1, 16}, {3, 16}, {2, 15}, {0x20000002U, 16}, {1, 0}};
    // With 8 bytes an entry, 0x20000002 entries need 0x100000010 bytes. Cut to 32 bits that is 16
    // and would match the blob, so the size must be worked out in 64 bits.
    for (const Case& c : kCases) {
        // The outputs start with content to show that a refused blob leaves them as they were.
        SubfileIndex index{{1, 1}};
        EXPECT_FALSE(StoredRow::ReadSubfileIndex(c.count, blob.data(), c.length, index)) << c.count;
        EXPECT_EQ(index, (SubfileIndex{{1, 1}})) << c.count;
        std::vector<uint8_t> resolutions{4};
        // Resolutions take one byte each, so count 1 becomes 9 against 16 bytes. The fourth count
        // wraps to 17, which still does not fit.
        EXPECT_FALSE(
            StoredRow::ReadResolutions(c.count * 8 + 1, blob.data(), c.length, resolutions));
        EXPECT_EQ(resolutions, std::vector<uint8_t>{4});
        std::set<int32_t> ids{-1};
        // An odd count of 4-byte ids can never fill 16 bytes, nor 15 or 0.
        EXPECT_FALSE(StoredRow::ReadCopyrightIds(c.count * 2 + 1, blob.data(), c.length, ids));
        EXPECT_EQ(ids, std::set<int32_t>{-1});
    }
    // A count without a blob (stored as NULL) is short too.
    SubfileIndex index;
    EXPECT_FALSE(StoredRow::ReadSubfileIndex(1, nullptr, 0, index));
}

TEST(StorageRecords, ACountOfZeroIgnoresTheBlob) {
    const std::vector<uint8_t> blob = Words({7, 1});
    SubfileIndex index;
    std::vector<uint8_t> resolutions;
    std::set<int32_t> ids;
    EXPECT_TRUE(StoredRow::ReadSubfileIndex(0, blob.data(), blob.size(), index));
    EXPECT_TRUE(StoredRow::ReadResolutions(0, nullptr, 0, resolutions));
    // Three bytes are not even a whole id, but with count 0 the length does not matter.
    EXPECT_TRUE(StoredRow::ReadCopyrightIds(0, blob.data(), 3, ids));
    EXPECT_TRUE(index.empty());
    EXPECT_TRUE(resolutions.empty());
    EXPECT_TRUE(ids.empty());
}

TEST(StorageRecords, ResolutionsAndCopyrightIdsReadTheirBytes) {
    const std::vector<uint8_t> layers = {24, 22, 20};
    std::vector<uint8_t> resolutions{1};
    ASSERT_TRUE(StoredRow::ReadResolutions(3, layers.data(), layers.size(), resolutions));
    EXPECT_EQ(resolutions, (std::vector<uint8_t>{1, 24, 22, 20}));  // appended

    const std::vector<uint8_t> blob = Words({0xFFFFFFFF, 3, 0x7FFFFFFF});
    std::set<int32_t> ids;
    ASSERT_TRUE(StoredRow::ReadCopyrightIds(3, blob.data(), blob.size(), ids));
    EXPECT_EQ(ids, (std::set<int32_t>{-1, 3, INT_MAX}));
    // The set is in signed order, so -1 comes first and the bytes match the blob that was read.
    EXPECT_EQ(StoredRow::WriteCopyrightIds(ids), Words({0xFFFFFFFF, 3, 0x7FFFFFFF}));
}

TEST(StorageRecords, TheVintageIsPackedYearThenTwoBytes) {
    // 2024 is 0x7E8 in the upper 16 bits, then come 0x03 and 0xAB.
    EXPECT_EQ(StoredRow::PackVintage(2024, 3, 0xAB), 0x07E803ABU);
    uint16_t year = 0;
    std::array<uint8_t, 2> bytes{};
    StoredRow::UnpackVintage(0xFFFE0102U, year, bytes);
    EXPECT_EQ(year, 0xFFFE);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
}

TEST(StorageRecords, PartNumbersAreZeroEndedTextsInOrder) {
    const std::set<std::string> parts = {"006-D1234-00", "006-D0999-01"};
    const std::vector<uint8_t> blob = StoredRow::WritePartNumbers(parts);
    // Each text has 12 characters and a zero, so 2 * 13 = 26. The length is passed because a plain
    // C string would end at the first zero.
    const std::string expected(
        "006-D0999-01\0"
        "006-D1234-00\0",
        26);
    EXPECT_EQ(std::string(blob.begin(), blob.end()), expected);
    EXPECT_EQ(StoredRow::ReadPartNumbers(blob.data(), blob.size()), parts);
    EXPECT_TRUE(StoredRow::ReadPartNumbers(nullptr, 0).empty());
    // A last text without its zero byte ends with the blob.
    const std::string cut("A\0B", 3);
    EXPECT_EQ(StoredRow::ReadPartNumbers(reinterpret_cast<const uint8_t*>(cut.data()), cut.size()),
              (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(StoredRow::ReadText(reinterpret_cast<const uint8_t*>(cut.data()), cut.size()), "A");
    // There is no zero byte within the given length, so the text ends at the length.
    EXPECT_EQ(StoredRow::ReadText(reinterpret_cast<const uint8_t*>("AB"), 2), "AB");
    EXPECT_EQ(StoredRow::ReadText(nullptr, 0), "");
}

}  // namespace
