// Map labels in each encoding, their end positions, and the option bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_label.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/uni/uni_string.h"

namespace {

// Checks how label numbers become text: the tests build small label files in memory, point a work
// area at them and compare text, status and end position. The fixture puts a Huffman table in the
// feature sub-file and fills in the label fields; each test then installs its labels, changes
// further fields where needed and reads back through one helper. The dictionary tests replace the
// installed file with one that also holds a dictionary, keeping the same label offsets. Two tests
// need no work area and call the text conversion and the option shaping directly.
constexpr uint32_t kGetterOptions = 0x2000000;
// Not zero, so a label number (an offset into the data) and an end position (an offset into the
// file) differ, and mixing them up fails a test.
constexpr int32_t kDataPos = 16;

// Packs 6-bit codes most significant bits first.
std::vector<uint8_t> SixBit(const std::vector<uint32_t>& codes) {
    std::vector<uint8_t> bytes;
    // Between codes held is below 8, so it peaks at 12. Bits already written stay in the upper
    // part of bits, and the cast to uint8_t drops them.
    uint32_t bits = 0, held = 0;
    for (uint32_t code : codes) {
        bits = bits << 6 | code;
        held += 6;
        while (held >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits >> (held - 8)));
            held -= 8;
        }
    }
    // The last partial byte is filled with zero bits on the right: codes 1, 2, 3, 4, 48 take 30
    // bits and give 04 20 C4 C0.
    if (held > 0) bytes.push_back(static_cast<uint8_t>(bits << (8 - held)));
    return bytes;
}

// The Huffman code 0 -> 'a', 10 -> 'b', 110 -> 'c', 111 -> 0 as table 0.
std::vector<uint8_t> HuffmanSection() {
    // The prefix counts the 26 body bytes, so it must change with them. The lookup pairs are
    // indexed by the top two bits; 'a' appears twice because its one-bit code leaves the second
    // bit free.
    return {26 << 1 | 1, 2,    3,   3,    8,   0x01, 0,   1,    0, 4,   2,   1,   6, 3,
            2,           0x03, 'a', 0x03, 'a', 0x05, 'b', 0x04, 2, 'a', 'b', 'c', 0};
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        area_.label_data_pos = kDataPos;
        area_.feature_file = mdb_test::MemoryHandle(HuffmanSection());
        area_.huffman_start = 0;
        area_.huffman_length = static_cast<uint32_t>(HuffmanSection().size());
    }
    void TearDown() override { MDB_close(&area_); }

    // Label data: the bytes of each label one after another; returns their
    // label numbers (byte offsets, multiplier 0).
    std::vector<uint32_t> Install(uint8_t encoding,
                                  const std::vector<std::vector<uint8_t>>& labels) {
        // Label number 0 means "no label": the data starts with a filler.
        std::vector<uint8_t> file(kDataPos, 0xEE);
        file.push_back(0);
        std::vector<uint32_t> numbers;
        for (const auto& l : labels) {
            // Taken before the bytes are appended, so it is the offset of the label's first byte.
            // With the filler in place the first label is always number 1.
            numbers.push_back(static_cast<uint32_t>(file.size() - kDataPos));
            file.insert(file.end(), l.begin(), l.end());
        }
        area_.label_file = mdb_test::MemoryHandle(file);
        area_.label_data_len = static_cast<uint32_t>(file.size() - kDataPos);
        area_.label_encoding = encoding;
        return numbers;
    }

    // The buffer starts full of 'x', so the terminator that ends the returned string has to come
    // from the call, within len bytes. A zero inside the text would cut the result short.
    std::string Get(uint32_t label, uint32_t options = kGetterOptions, int* status = nullptr,
                    uint32_t* end = nullptr, uint32_t len = 64) {
        std::vector<char> out(len, 'x');
        const int s = mdb_get_lbl_offset(&area_, label, out.data(), len, options, end);
        if (status != nullptr) *status = s;
        return std::string(out.data());
    }

    MDB_work_area_type area_;
};

TEST_F(LabelTest, References) {
    // The filler, 'A' and its zero make 3 bytes of data, so 2 is the last valid offset and 3 is
    // already outside.
    Install(9, {{'A', 0}});
    int status = -1;
    EXPECT_EQ(Get(0, kGetterOptions, &status), "");
    EXPECT_EQ(status, 0);
    Get(0xFFFFFFFFu, kGetterOptions, &status);
    EXPECT_EQ(status, 3);
    Get(3, kGetterOptions, &status);  // at the end of the label data
    EXPECT_EQ(status, 3);
}

// A label offset multiplier is a shift: one that cannot address the label
// data answers "no such label" instead of a shift past the number's width
// (63 used to wrap to the start of the data and answer an empty label).
TEST_F(LabelTest, MultiplierThatCannotAddressTheLabelsIsNoLabel) {
    // The numbers are 1 and 3 and the data is 6 bytes long. With multiplier 1, label 2 gives
    // offset 4, the "C" of "BC", while label 3 gives offset 6, just past the end.
    const auto n = Install(9, {{'A', 0}, {'B', 'C', 0}});
    struct Case {
        uint8_t multiplier;
        uint32_t label;
        int status;
        const char* text;
    };
    const Case kCases[] = {
        {0, n[1], 0, "BC"}, {1, 2, 0, "C"}, {1, 3, 3, ""},  {31, 1, 3, ""},
        {32, 1, 3, ""},     {63, 1, 3, ""}, {64, 1, 3, ""}, {255, 1, 3, ""},
    };
    for (const Case& c : kCases) {
        area_.label_multiplier = c.multiplier;
        int status = -1;
        // int{} makes the failure message show the multiplier as a number; a uint8_t would print
        // as a character.
        EXPECT_EQ(Get(c.label, kGetterOptions, &status), c.text) << int{c.multiplier};
        EXPECT_EQ(status, c.status) << int{c.multiplier};
    }
}

TEST(LabelTextTest, CodePageZeroKeepsSixBitSymbolsAndShieldBytes) {
    struct Case {
        uint16_t codepage;
        const char* bytes;
        const char* utf8;
    };
    // A hex escape takes in every hex digit that follows, so "\x01" and "5" must stay separate
    // literals; joined they would be the single byte 0x15.
    const Case kCases[] = {
        {0, "KIOSK [NORD]", "KIOSK [NORD]"},
        {0, "`{|}~\\", "`{|}~\\"},
        {0,
         "\x01"
         "5",
         "\x01"
         "5"},
        {0,
         "\x06"
         "A\x1D"
         "B",
         "\x06"
         "A\x1D"
         "B"},
        {0, "90\xB0", "90\xC2\xB0"},
        {1252, "Caf\xE9", "Caf\xC3\xA9"},
        {65001,
         "Stra\xC3\x9F"
         "e",
         "Stra\xC3\x9F"
         "e"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(mdb_lbl_text_to_string(c.codepage, c.bytes), UNI::String(c.utf8)) << c.bytes;
    }
}

TEST_F(LabelTest, SixBitText) {
    // The first label unpacks to codes 3, 5, 48, 63: C, E, and 48, which ends the text. In the
    // second, 27 and 28 change how the next code is read, so 27 1 gives "a" and 28 26 gives ":".
    const auto n = Install(6, {{0x0C, 0x5C, 0x3F}, SixBit({27, 1, 28, 26, 48})});
    int status = -1;
    uint32_t end = 0;
    EXPECT_EQ(Get(n[0], kGetterOptions, &status, &end), "CE");
    EXPECT_EQ(status, 0);
    // Code 48 fills bits 12 to 17, so its last two bits lie in the third byte, at start + 2, and
    // that is the end expected here.
    EXPECT_EQ(end, kDataPos + n[0] + 2);
    EXPECT_EQ(Get(n[1]), "a:");
}

TEST_F(LabelTest, SixBitTextStopsOneByteBeforeTheEndOfOut) {
    const auto n = Install(6, {SixBit({1, 2, 3, 4, 48})});
    // Three bytes hold two characters and the terminator, so C and D are left out.
    EXPECT_EQ(Get(n[0], kGetterOptions, nullptr, nullptr, 3), "AB");
}

TEST_F(LabelTest, SevenBitText) {
    // The last character is marked by its high bit and no zero byte follows, so the end is one
    // past the 'i'. The 0x0A comes back as a space.
    const auto n = Install(7, {{'H', 0x0A, 'i' | 0x80}});
    uint32_t end = 0;
    EXPECT_EQ(Get(n[0], kGetterOptions, nullptr, &end), "H i");
    EXPECT_EQ(end, kDataPos + n[0] + 3);
}

TEST_F(LabelTest, EightBitTextAndEscapes) {
    const auto n = Install(9, {{'A', 'B', 0x1D, 'X', 0},
                               {'A', 0x07, 0x41, 'B', 0x07, 0x05, 0x02, 0},
                               {0x07, 0x41, 0x07, 0x41, 0x07, 0x41, 0}});
    // With the getter options the text stops at 0x1D, and the "X" behind it is dropped.
    EXPECT_EQ(Get(n[0]), "AB");
    uint32_t end = 0;
    int status = -1;
    // Escapes are taken out; their count bytes (1 and 2) extend the end.
    EXPECT_EQ(Get(n[1], kGetterOptions, &status, &end), "AB");
    // The label takes 8 bytes with its zero; the two escape counts add 1 + 2.
    EXPECT_EQ(end, kDataPos + n[1] + 8 + 3);
    Get(n[2], kGetterOptions, &status, &end);
    // Two escapes in a label pass, as the one before shows; three are refused with status 2.
    EXPECT_EQ(status, 2);
}

TEST_F(LabelTest, CodePageTrailBytesAreNotControlBytes) {
    // In code page 932 the byte 0x82 leads a two-byte character, so the byte after it belongs to
    // that character whatever its value.
    area_.label_codepage = 932;
    const auto n = Install(10, {{0x82, 0x1D, 'A', 0}, {0x82, 0x00, 'B', 0}});
    uint32_t end = 0;
    EXPECT_EQ(Get(n[0], 0x01, nullptr, &end),
              "\x82\x1D"
              "A");
    EXPECT_EQ(end, kDataPos + n[0] + 4u);
    // A zero after a lead byte is a trail byte too, not the end.
    std::vector<char> out(16);
    ASSERT_EQ(mdb_get_lbl_offset(&area_, n[1], out.data(), 16, 0x01, &end), 0);
    EXPECT_EQ(end, kDataPos + n[1] + 4u);
}

TEST_F(LabelTest, ReadsPastTheFileFail) {
    const auto n = Install(9, {{'A', 'B'}});  // no terminator before the end
    int status = -1;
    Get(n[0], kGetterOptions, &status);
    EXPECT_EQ(status, 1);
    // Feature sub-file references past its end.
    Get(0x80000000u | 5000, kGetterOptions, &status);
    // The top bit sends the reference to the feature sub-file, which holds only the short Huffman
    // section here.
    EXPECT_EQ(status, 1);
}

TEST_F(LabelTest, UnknownEncodingGivesAnEmptyText) {
    const auto n = Install(8, {{'A', 0}});
    int status = -1;
    EXPECT_EQ(Get(n[0], kGetterOptions, &status), "");
    EXPECT_EQ(status, 0);
}

TEST_F(LabelTest, HuffmanText) {
    // 0 10 110 111 -> "abc"; 110 0 111 -> "ca".
    const auto n = Install(11, {{0x5B, 0x80}, {0xCE, 0x00}});
    int status = -1;
    uint32_t end = 0;
    EXPECT_EQ(Get(n[0], kGetterOptions, &status, &end), "abc");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(end, kDataPos + n[0] + 2u);
    EXPECT_EQ(Get(n[1]), "ca");
    // Room for two characters only: an overflow.
    Get(n[0], kGetterOptions, &status, nullptr, 3);
    // "abc" needs four bytes with its terminator.
    EXPECT_EQ(status, 2);
}

TEST_F(LabelTest, HuffmanDictionaryExpandsNestedLabels) {
    // Label 0: "ca" coded; label 2: "b" coded (10 111). The dictionary maps
    // 'c' to label 2 with the space flag and 'b' to nothing.
    auto n = Install(11, {{0xCE, 0x00}, {0xB8}});
    std::vector<uint8_t> dictionary(256, 0);
    // The entry is 3, the offset of the B8 byte, so "ca" becomes "b" followed by "a". Entries left
    // at 0 make their characters stand for themselves.
    dictionary['c'] = static_cast<uint8_t>(n[1]);
    std::vector<uint8_t> file(kDataPos, 0xEE);
    for (uint8_t b : {0x00, 0xCE, 0x00, 0xB8}) file.push_back(b);
    // A file position, not a label offset: 16 + 4 = 20. The dictionary lies behind the label data,
    // whose length stays as Install set it.
    area_.dictionary_pos = static_cast<int32_t>(file.size());
    file.insert(file.end(), dictionary.begin(), dictionary.end());
    area_.label_file = mdb_test::MemoryHandle(file);
    area_.dictionary_size = 256;
    area_.dictionary_width = 1;
    EXPECT_EQ(Get(n[0]), "ba");

    // An entry naming its own label loops: refused, not followed forever.
    std::vector<uint8_t> loop = file;
    loop[area_.dictionary_pos + 'c'] = static_cast<uint8_t>(n[0]);
    area_.label_file = mdb_test::MemoryHandle(loop);
    // Empties the dictionary held in the work area, so that entries from the earlier read do not
    // hide the changed file.
    area_.dictionary.clear();
    int status = -1;
    Get(n[0], kGetterOptions, &status);
    EXPECT_EQ(status, 2);

    area_.dictionary.clear();
    // An entry width of 5 bytes is refused with status 1, unlike the loop's 2.
    area_.dictionary_width = 5;
    Get(n[0], kGetterOptions, &status);
    EXPECT_EQ(status, 1);
}

TEST_F(LabelTest, DictionaryOverflowLeavesATerminatedText) {
    // Label 0: "ca"; label 3: "bbb" (10 10 10 111); 'c' expands to "bbb", so
    // "bbba" cannot fit in 3 bytes although the raw "ca" does.
    auto n = Install(11, {{0xCE, 0x00}, {0xAB, 0x80}});
    std::vector<uint8_t> file(kDataPos, 0xEE);
    for (uint8_t b : {0x00, 0xCE, 0x00, 0xAB, 0x80}) file.push_back(b);
    area_.dictionary_pos = static_cast<int32_t>(file.size());
    std::vector<uint8_t> dictionary(256, 0);
    dictionary['c'] = static_cast<uint8_t>(n[1]);
    file.insert(file.end(), dictionary.begin(), dictionary.end());
    area_.label_file = mdb_test::MemoryHandle(file);
    area_.dictionary_size = 256;
    area_.dictionary_width = 1;
    char out[8];
    // Filling all 8 bytes shows two things: a zero among the first three was written by the call,
    // and an 'x' at out[3] means it stayed within the size it was given.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(mdb_get_lbl_offset(&area_, n[0], out, 3, kGetterOptions, nullptr), 2);
    EXPECT_NE(std::memchr(out, 0, 3), nullptr);
    EXPECT_EQ(out[3], 'x');
}

TEST_F(LabelTest, KeepOnlyOptionEmptiesUnlessTheFlagSaysKeep) {
    const auto n = Install(9, {{'A', 0x1B, 'B', 0}});
    EXPECT_EQ(Get(n[0], 0x200000 | 0x02), "");
    area_.label_flags = 1;
    // Option 0x02 alone would keep only the part after 0x1B, "B"; getting "AB" shows that it was
    // dropped too.
    EXPECT_EQ(Get(n[0], 0x200000 | 0x02), "AB");  // every other bit dropped
}

TEST(LabelOptions, ShapeTheText) {
    // With no options 0x1D cuts the text, 0x1B and 0x1C vanish, and 0x1E and 0x1F turn into
    // spaces; the other rows show how single bits change that.
    const struct {
        const char* text;
        uint32_t options;
        const char* shaped;
    } cases[] = {
        {"Name\x1D"
         "Abbr",
         0x0, "Name"},
        {"Name\x1D"
         "Abbr",
         0x10, "Abbr"},
        {"Name\x1D"
         "Abbr",
         0x01,
         "Name\x1D"
         "Abbr"},
        {"Name", 0x80, ""},
        {"\x02"
         "12",
         0x04 | 0x01, " 12"},
        {"\x02"
         "12",
         0x04 | 0x20000,
         " \x1B"
         "12"},
        {"Rue\x1B"
         "Main\x1C"
         "St",
         0x02, "Main"},
        {"Main\x1C"
         "St",
         0x02, "Main"},
        {"Main\x1F"
         "St",
         0x40000, " St"},
        {"A\x1E"
         "B",
         0x200, "A B"},
        {"A\x1B"
         "B\x1C"
         "C\x1E"
         "D\x1F"
         "E",
         0x0, "ABC D E"},
        {"A\x1B"
         "B",
         0x100,
         "A\x1B"
         "B"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        // The options are applied in place, so each case works on a fresh copy. The text can grow:
        // 0x02 "12" is 3 characters and becomes 4 with 0x04 and 0x20000.
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(mdb_lbl_apply_options(buffer, sizeof buffer, c.options), 0);
        EXPECT_EQ(std::string(buffer), c.shaped) << c.text << " / " << std::hex << c.options;
    }
}

}  // namespace
