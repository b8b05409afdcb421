// Code page tables, queries and per-character conversions.

#include "engine/platform/uni/uni_cp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A failed lookup is recorded without ending the test, and entry 0 stands in for it, so an index
// of -1 never reaches the table. The checks that follow then run against the wrong page, so read
// the lookup failure first.
const uni_cp_tbl_type& Desc(uint16_t cp) {
    int idx = uni_get_cp_tbl_idx(cp);
    EXPECT_GE(idx, 0) << cp;
    return uni_cp_table[idx < 0 ? 0 : idx];
}

// Gives back the unit and, through ok, the converter's raw result, so callers can compare it with
// 1 or 0. The unit starts at 0, so a failing conversion passes the 0xFFFD checks only if the
// converter stored that marker itself.
char16_t Decode(uint32_t code, uint16_t cp, int* ok = nullptr) {
    char16_t u = 0;
    int r = UNI_chr_cp_to_utf16(code, cp, &u);
    if (ok != nullptr) *ok = r;
    return u;
}

// Code of a unit, lead byte high for two bytes; -1 when it has none.
int Encode(char16_t u, uint16_t cp) {
    // The zeros matter for one-byte results: the composition test below also reads the second
    // byte, which the converter need not have written.
    uint8_t out[4] = {0, 0, 0, 0};
    if (!UNI_chr_utf16_to_cp(u, cp, out)) {
        // A refused character must leave 0xFF in the first byte. Checking it here covers each
        // failing Encode call in the tests.
        EXPECT_EQ(out[0], 0xFF);
        return -1;
    }
    // Page 1258 has no lead-byte table, so its two-byte results are recognised by their vowel and
    // mark instead. For U+1EA3 the bytes 0x61 and 0xD2 become 0x61D2, while U+00C0 comes back as
    // the single byte 0xC0.
    return UNI_cp_is_lead_byte(out[0], cp) ||
                   (cp == 1258 && uni_cp_1258_is_composed(out[0], out[1]))
               ? (out[0] << 8) | out[1]
               : out[0];
}

// Copies up to four bytes in memory order, which is how the UTF-8 page takes its character values.
// On a little-endian machine "\xC3\xA9" becomes 0xA9C3, unlike the double-byte codes, which hold
// the lead byte high. Bytes after the end of a short string stay zero.
uint32_t Pack(const char* bytes) {
    uint32_t v = 0;
    memcpy(&v, bytes, strnlen(bytes, 4));
    return v;
}

TEST(UniCpTable, ListsThePagesInTheirFixedOrder) {
    // Positions are compared in both directions: the entry at i must hold this page, and looking
    // the page up must return i. A new or moved table entry therefore has to be reflected here.
    const uint16_t order[] = {437,  874,  932,  936,  949,  950,   1250, 1251, 1253,
                              1254, 1255, 1256, 1257, 1258, 65000, 0,    1252};
    ASSERT_EQ(uni_cp_tb_cnt, 17);
    for (int i = 0; i < uni_cp_tb_cnt; ++i) {
        EXPECT_EQ(uni_cp_table[i].cp, order[i]) << i;
        EXPECT_EQ(uni_get_cp_tbl_idx(order[i]), i);
    }
    // Both of these give -1, but for different reasons: 1259 is just past a listed page, while
    // 65001 is a page the converters accept without a table entry.
    EXPECT_EQ(uni_get_cp_tbl_idx(1259), -1);
    EXPECT_EQ(uni_get_cp_tbl_idx(65001), -1);
}

TEST(UniCpTable, DescriptorsCarryFirstCountAndFlags) {
    struct Case {
        uint16_t cp;
        uint16_t first;
        uint16_t count;
        bool lead;
        bool pairs;
        uint8_t mixCase;
    };
    // For a page with pair tables, count is the number of pairs, so 1258 has 104 and 874 has 97.
    // For the plain single-byte pages it is the number of bytes covered from first on, as in 0x80
    // + 128 = 256. A lead table and pair tables are independent: 1258 has pairs but no lead table.
    const Case cases[] = {
        {437, 0x80, 128, false, false, 0},  {874, 0x80, 97, true, true, 1},
        {932, 0x81, 7421, true, true, 0},   {936, 0x81, 21791, true, true, 0},
        {949, 0x81, 8227, true, true, 0},   {1250, 0x80, 128, false, false, 1},
        {1252, 0x80, 128, false, false, 1}, {1257, 0x80, 128, false, false, 1},
        {1258, 0x80, 104, false, true, 0},  {65000, 0, 256, false, false, 1},
        {0, 0, 256, false, false, 1},
    };
    for (const Case& c : cases) {
        const uni_cp_tbl_type& d = Desc(c.cp);
        EXPECT_EQ(d.first, c.first) << c.cp;
        EXPECT_EQ(d.count, c.count) << c.cp;
        EXPECT_EQ(d.lead != nullptr, c.lead) << c.cp;
        EXPECT_EQ(d.to_utf != nullptr, c.pairs) << c.cp;
        EXPECT_EQ(d.mix_case, c.mixCase) << c.cp;
    }
    // Big5 with the Hong Kong rows, limited to the Basic Multilingual Plane.
    EXPECT_EQ(Desc(950).first, 0x81);
    // With ascending codes, the first and last entries fix the range the table covers.
    EXPECT_EQ(Desc(950).to_utf[0].code, 0x8740);
    EXPECT_EQ(Desc(950).to_utf[Desc(950).count - 1].code, 0xFEFE);
}

TEST(UniCpTable, PairTablesAreSortedForBisection) {
    for (int i = 0; i < uni_cp_tb_cnt; ++i) {
        const uni_cp_tbl_type& d = uni_cp_table[i];
        // Pages without pair tables have no pairs to order.
        if (d.to_utf == nullptr) continue;
        for (int k = 1; k < d.count; ++k) {
            // Codes must rise strictly, since a repeated code would have two meanings. Units may
            // repeat, because two codes can share one character: on page 950 both 0xA2CC and
            // 0xA451 read as U+5341. Both arrays hold count entries, so one index serves them.
            ASSERT_LT(d.to_utf[k - 1].code, d.to_utf[k].code) << d.cp << " at " << k;
            ASSERT_LE(d.from_utf[k - 1].utf16, d.from_utf[k].utf16) << d.cp << " at " << k;
        }
    }
}

TEST(UniCpTable, LeadBytesMatchThePages) {
    int count932 = 0;
    for (int b = 0; b < 256; ++b) {
        // The query's results are summed, so the total of 62 checked after the loop is a count of
        // lead bytes only if each answer is exactly 0 or 1.
        count932 += UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 932);
        // Page 874 has a lead table, as the descriptor test expects, yet none of its bytes is a
        // lead byte. A non-null table alone therefore does not make a page double-byte.
        EXPECT_EQ(UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 874), 0);
        EXPECT_EQ(UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 65001), 0);
        EXPECT_EQ(UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 1252), 0);
        // The comparison is between integers, so the query has to return 1 for a lead byte and not
        // just some nonzero value. 0x80 and 0xFF lie just outside the range.
        bool high = b >= 0x81 && b <= 0xFE;
        EXPECT_EQ(UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 936), high) << b;
        EXPECT_EQ(UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 949), high) << b;
        EXPECT_EQ(UNI_cp_is_lead_byte(static_cast<uint8_t>(b), 950), high) << b;
    }
    EXPECT_EQ(count932, 62);
    EXPECT_TRUE(UNI_cp_is_lead_byte(0x81, 932));
    EXPECT_FALSE(UNI_cp_is_lead_byte(0xA1, 932));  // half-width katakana
}

TEST(UniCpTable, ChartSetFollowsItsRule) {
    for (int b = 0; b < 256; ++b) {
        // 0xFFFF marks an undefined byte inside the table. The decoder never hands it out: it
        // returns 0 and gives 0xFFFD instead, which is why the two are compared separately below.
        uint16_t want = 0xFFFF;
        if (b == 0)
            want = 0;
        else if (b == 0x09)
            want = 0x20;
        else if (b == 0x10)
            want = 0xA0;
        else if ((b >= 0x20 && b <= 0x5A) || b == 0x5E || b == 0x5F || (b >= 0x61 && b <= 0x7A))
            want = static_cast<uint16_t>(b);
        else if (b >= 0x80 && b <= 0xFA)
            want = static_cast<uint16_t>(0xE000 + b);
        // From 0x80 to 0xFA the byte is added to 0xE000, so 0x80 becomes U+E080 and 0xFA becomes
        // U+E0FA. The bytes 0xFB to 0xFF stay undefined.
        EXPECT_EQ(cp_0000[b], want) << b;
        int ok = 0;
        char16_t u = Decode(static_cast<uint32_t>(b), 65000, &ok);
        EXPECT_EQ(ok, want != 0xFFFF) << b;
        EXPECT_EQ(u, want == 0xFFFF ? 0xFFFD : want) << b;
        // Page 0 and page 65000 must decode alike for each byte.
        EXPECT_EQ(Decode(static_cast<uint32_t>(b), 0), u);
    }
    // Space is found at its own byte, not at 0x09 which also decodes to it.
    EXPECT_EQ(Encode(0x20, 0), 0x20);
    // U+00A0 sits at 0x10 in this set, and byte 0xA0 means U+E0A0, so the lookup cannot assume
    // that a byte equals its character.
    EXPECT_EQ(Encode(0xA0, 0), 0x10);
    EXPECT_EQ(Encode(0xE080, 65000), 0x80);
    // The bracket is 0x5B, the first byte after the run that ends at 0x5A, so it has no code here.
    EXPECT_EQ(Encode(u'[', 0), -1);
}

TEST(UniCpChar, PublishedSingleByteExamples) {
    struct Case {
        uint16_t cp;
        uint32_t code;
        char16_t unit;  // 0xFFFD: undefined
    };
    // The last case passes 0x100 to a single-byte page. A code wider than a byte has to fail and
    // must not be cut down to byte 0x00.
    const Case cases[] = {
        {1252, 0x80, 0x20AC}, {1252, 0x81, 0xFFFD},  {1252, 0x8D, 0xFFFD}, {1252, 0x8F, 0xFFFD},
        {1252, 0x90, 0xFFFD}, {1252, 0x9D, 0xFFFD},  {1252, 0xE9, 0x00E9}, {1252, 0x41, 0x0041},
        {437, 0x80, 0x00C7},  {437, 0xFF, 0x00A0},   {874, 0x80, 0x20AC},  {874, 0xA1, 0x0E01},
        {874, 0xFC, 0xFFFD},  {1251, 0xC0, 0x0410},  {1250, 0x8A, 0x0160}, {1253, 0xC1, 0x0391},
        {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627},  {1254, 0xD0, 0x011E}, {1257, 0xC0, 0x0104},
        {1258, 0xD2, 0x0309}, {1252, 0x100, 0xFFFD},
    };
    for (const Case& c : cases) {
        int ok = -1;
        EXPECT_EQ(Decode(c.code, c.cp, &ok), c.unit) << c.cp << " " << c.code;
        // The result is checked apart from the unit, and a defined code must give exactly 1.
        EXPECT_EQ(ok, c.unit != 0xFFFD) << c.cp << " " << c.code;
    }
}

TEST(UniCpChar, DoubleByteExamples) {
    struct Case {
        uint16_t cp;
        uint32_t code;
        char16_t unit;
    };
    // One-byte codes are mixed in on purpose: 0xB1 on page 932 and 0x41 and 0x80 on page 950 must
    // decode without a second byte. Other cases sit at an edge, such as 0xFE4F, which is defined
    // on page 936, beside 0xFE50, which is not.
    const Case cases[] = {
        {932, 0x8140, 0x3000}, {932, 0x82A0, 0x3042}, {932, 0x889F, 0x4E9C}, {932, 0xB1, 0xFF71},
        {932, 0xEF50, 0xF240}, {932, 0x8740, 0xFFFD}, {932, 0xEAA5, 0xFFFD}, {932, 0xF040, 0xFFFD},
        {936, 0x8140, 0x4E02}, {936, 0xB0A1, 0x554A}, {936, 0xFE4F, 0xFA29}, {936, 0xFE50, 0xFFFD},
        {949, 0xB0A1, 0xAC00}, {949, 0xA2E6, 0x20AC}, {949, 0xA2E8, 0x327E}, {949, 0x8141, 0xFFFD},
        {949, 0xB041, 0xFFFD}, {950, 0xA440, 0x4E00}, {950, 0xA1B3, 0x25CB}, {950, 0x80, 0x0080},
        {950, 0x41, 0x0041},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.code, c.cp), c.unit) << c.cp << " " << std::hex << c.code;
    }
}

TEST(UniCpChar, Page932AddsSymbolCodesWithMapSigns) {
    const uni_cp_tbl_type& d = Desc(932);
    int extra = 0;
    int privateUse = 0;
    bool anchor = false;
    bool sailboat = false;
    for (int i = 0; i < d.count; ++i) {
        const uni_cp_pair_type& p = d.to_utf[i];
        // The codes rise, so this skips the front of the table and leaves its tail. Everything
        // left must end by 0xEFFB, which makes the count of 352 cover one closed block.
        if (p.code < 0xED9F) continue;
        EXPECT_LE(p.code, 0xEFFB);
        ++extra;
        privateUse += p.utf16 >= 0xE000 && p.utf16 <= 0xF8FF;
        anchor |= p.utf16 == 0x2693;
        sailboat |= p.utf16 == 0x26F5;
    }
    EXPECT_EQ(extra, 352);
    EXPECT_EQ(privateUse, 107);
    EXPECT_TRUE(anchor);
    EXPECT_TRUE(sailboat);
    // The reverse lookup has to find the sign inside the added block too, so the character can be
    // written as well as read.
    EXPECT_GE(Encode(0x2693, 932), 0xED9F);
}

TEST(UniCpChar, Page950ReadsTheWindowsBig5CodesTheHongKongTableLacks) {
    // Codes of ordinary Big5 text, with their characters in the Windows Big5
    // table. Four repeat a character another code carries; writing that
    // character keeps the other code.
    struct Case {
        uint32_t code;
        char16_t unit;
        int written;
    };
    const Case cases[] = {
        {0xA15A, 0x2574, 0xA15A}, {0xA1C3, 0xFFE3, 0xA1C3}, {0xA1C5, 0x02CD, 0xA1C5},
        {0xA1FE, 0xFF0F, 0xA241}, {0xA240, 0xFF3C, 0xA242}, {0xA2CC, 0x5341, 0xA451},
        {0xA2CE, 0x5345, 0xA4CA}, {0xA3E1, 0x20AC, 0xA3E1},
    };
    for (const Case& c : cases) {
        int ok = 0;
        EXPECT_EQ(Decode(c.code, 950, &ok), c.unit) << std::hex << c.code;
        EXPECT_EQ(ok, 1) << std::hex << c.code;
        EXPECT_EQ(Encode(c.unit, 950), c.written) << std::hex << c.code;
        // The code chosen for writing must read back as the same character. For example 0xA2CC
        // reads as U+5341, which is written as 0xA451, and 0xA451 reads as U+5341 again, so the
        // text survives even though its bytes change.
        EXPECT_EQ(Decode(static_cast<uint32_t>(c.written), 950), c.unit) << std::hex << c.code;
    }
    // The Hong Kong rows stay.
    EXPECT_EQ(Decode(0x8840, 950), 0x31C0);
    // The Hong Kong code is tested in both directions, since reading and writing go through
    // separately ordered tables.
    EXPECT_EQ(Encode(0x31C0, 950), 0x8840);
}

TEST(UniCpChar, EveryPageRoundTripsASample) {
    for (int i = 0; i < uni_cp_tb_cnt; ++i) {
        const uni_cp_tbl_type& d = uni_cp_table[i];
        int checked = 0;
        auto check = [&](uint32_t code) {
            int ok = 0;
            char16_t u = Decode(code, d.cp, &ok);
            // Undefined codes are passed over, which keeps gaps in a page from counting as
            // failures. The minimum at the end of the loop keeps this from hiding a page that
            // decodes nothing.
            if (!ok) return;
            int back = Encode(u, d.cp);
            // This assertion leaves only the lambda, so the remaining codes of the page are still
            // tried after a failure.
            ASSERT_GE(back, 0) << d.cp << " " << std::hex << code;
            // Pages with two codes for one character give one of them back.
            EXPECT_EQ(Decode(static_cast<uint32_t>(back), d.cp), u) << d.cp << " " << code;
            ++checked;
        };
        if (d.to_utf != nullptr) {
            // Tables of more than 500 pairs are sampled at each 37th entry to keep the test short;
            // smaller ones are walked in full.
            for (int k = 0; k < d.count; k += (d.count > 500 ? 37 : 1)) check(d.to_utf[k].code);
        }
        for (uint32_t b = 0; b < 256; ++b) {
            // A lead byte is no character by itself, so it is skipped. Pages without a lead table
            // have each of the 256 bytes tried.
            if (d.lead == nullptr || d.lead[b] == 0) check(b);
        }
        EXPECT_GT(checked, 100) << d.cp;
    }
}

TEST(UniCpChar, EncodesToTheTablePagesAndFailsWithMarker) {
    EXPECT_EQ(Encode(0x20AC, 1252), 0x80);
    // The euro sign has a code on page 1252 but none on 437, so the answer depends on the page and
    // not just on the character.
    EXPECT_EQ(Encode(0x20AC, 437), -1);
    EXPECT_EQ(Encode(0x3042, 932), 0x82A0);
    EXPECT_EQ(Encode(0xFF71, 932), 0xB1);
    EXPECT_EQ(Encode(0xAC00, 949), 0xB0A1);
    EXPECT_EQ(Encode(0x0E01, 874), 0xA1);
    // An unknown page fails even for plain A; there is no fallback that passes ASCII through.
    EXPECT_EQ(Encode(0x0041, 12345), -1);  // a page outside the table
    EXPECT_EQ(Encode(0xFFFF, 1252), -1);   // the undefined marker is no character
    EXPECT_EQ(Encode(0x0041, 1252), 0x41);
}

TEST(UniCpChar, UtfPagesInPerCharacterForms) {
    EXPECT_EQ(Decode(Pack("\xC3\xA9"), 65001), 0x00E9);
    EXPECT_EQ(Decode(Pack("\xE2\x82\xAC"), 65001), 0x20AC);
    int ok = 1;
    // U+1F600 needs two UTF-16 units and the output holds one, so a well-formed sequence is still
    // refused. The next case fails for another reason: the byte after 0xC3 does not continue the
    // sequence.
    EXPECT_EQ(Decode(Pack("\xF0\x9F\x98\x80"), 65001, &ok), 0xFFFD);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Decode(Pack("\xC3("), 65001, &ok), 0xFFFD);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Decode(0x1F600, 65003, &ok), 0xFFFD);
    EXPECT_EQ(ok, 0);
    // A lone surrogate is refused when read from page 65003, even though it would fit in one unit.
    EXPECT_EQ(Decode(0xD800, 65003, &ok), 0xFFFD);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Decode(0x4E00, 65003), 0x4E00);
    EXPECT_EQ(Decode(0x4E00, 65002), 0x4E00);

    uint8_t out[4] = {};
    // The result is a success flag and not a length: it is 1 although three bytes are written.
    // Only those three are compared.
    ASSERT_EQ(UNI_chr_utf16_to_cp(0x20AC, 65001, out), 1);
    EXPECT_EQ(0, memcmp(out, "\xE2\x82\xAC", 3));
    ASSERT_EQ(UNI_chr_utf16_to_cp(0x20AC, 65003, out), 1);
    char32_t wide = 0;
    // Page 65003 writes a four-byte value in the machine's own byte order, so it is copied into a
    // char32_t before it is compared.
    memcpy(&wide, out, 4);
    EXPECT_EQ(wide, 0x20ACu);
    ASSERT_EQ(UNI_chr_utf16_to_cp(0x3042, 932, out), 1);
    // The lead byte comes first in memory, while Encode and Decode hold the same code as 0x82A0.
    EXPECT_EQ(out[0], 0x82);
    EXPECT_EQ(out[1], 0xA0);
}

TEST(UniCpChar, Vietnamese1258ComposesVowelAndMark) {
    // 24 vowels and 5 marks would give 120 pairs, but the page's table has 104, so some vowel and
    // mark combinations have no entry.
    EXPECT_EQ(uni_cnt_cp_1258_vowel, 24);
    EXPECT_EQ(uni_cnt_cp_1258_mark, 5);
    EXPECT_TRUE(uni_cp_1258_is_composed('a', 0xD2));
    EXPECT_TRUE(uni_cp_1258_is_composed(0xC2, 0xEC));
    EXPECT_FALSE(uni_cp_1258_is_composed('b', 0xD2));
    EXPECT_FALSE(uni_cp_1258_is_composed('a', 'a'));
    // The vowel is the high byte and the mark the low one: 0x61 is a and 0xD2 is the hook above,
    // which together give U+1EA3.
    EXPECT_EQ(Decode(0x61D2, 1258), 0x1EA3);
    EXPECT_EQ(Decode(0xFDF2, 1258), 0x1EF1);
    EXPECT_EQ(Encode(0x1EA3, 1258), 0x61D2);
    EXPECT_EQ(Encode(0x00C0, 1258), 0xC0);  // a single byte of its own
    // A pair 1258 also has as one byte is not in the composition table.
    int ok = 1;
    // A with the grave mark would be U+00C0, which the page already holds as byte 0xC0.
    EXPECT_EQ(Decode(0x41EC, 1258, &ok), 0xFFFD);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Desc(1258).to_utf[0].code, 0x41D2);
    EXPECT_EQ(Desc(1258).to_utf[Desc(1258).count - 1].code, 0xFDF2);
}

TEST(UniCpQuery, ValiditySupportAndMixedCase) {
    struct Case {
        uint16_t cp;
        int valid;
        int supported;
        int mixCase;
    };
    // The three answers are independent. The UTF pages are valid but not reported as supported,
    // and 437 is in the table yet also gives 0. The last two cases sit just outside 65000 to 65003
    // and guard the ends of that range.
    const Case cases[] = {
        {65001, 1, 0, 1}, {65002, 1, 0, 1}, {65003, 1, 0, 1}, {65000, 1, 1, 1}, {0, 1, 1, 1},
        {437, 1, 0, 0},   {874, 1, 1, 1},   {932, 1, 1, 0},   {1252, 1, 1, 1},  {1258, 1, 1, 0},
        {850, 0, 0, 0},   {64999, 0, 0, 0}, {65004, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UNI_is_valid_cpage(c.cp), c.valid) << c.cp;
        EXPECT_EQ(UNI_cp_supported(c.cp), c.supported) << c.cp;
        EXPECT_EQ(UNI_cp_mix_case(c.cp), c.mixCase) << c.cp;
    }
    EXPECT_EQ(UNI_get_sys_cp(), 65001);
}

TEST(UniCpQuery, ByteCountOfCharacterValues) {
    struct Case {
        uint32_t c;
        uint16_t cp;
        int bytes;
    };
    // Zero shows that the width comes from the page: 4 bytes on 65003, 2 on 65002 and 1 elsewhere.
    // An ill-formed UTF-8 value counts as 1, so a caller stepping through text still moves on. On
    // single-byte page 1252 the high byte of 0x4142 does not count.
    const Case cases[] = {
        {0, 65003, 4},
        {0, 65002, 2},
        {0, 65001, 1},
        {0, 1252, 1},
        {'A', 65001, 1},
        {Pack("\xC3\xA9"), 65001, 2},
        {Pack("\xE2\x82\xAC"), 65001, 3},
        {Pack("\xF0\x9F\x98\x80"), 65001, 4},
        {Pack("\xC3("), 65001, 1},
        {0x82A0, 932, 2},
        {0xB1, 932, 1},
        {0x61D2, 1258, 2},
        {0xE9, 1258, 1},
        {0x4142, 1252, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UNI_chr_byte_count(c.c, c.cp), c.bytes)
            << std::hex << c.c << " " << std::dec << c.cp;
    }
}

TEST(UniCpUtf8, LegalityFollowsTheReferenceTest) {
    struct Case {
        const char* bytes;
        size_t len;
        int legal;
    };
    // The cases stand on both sides of each limit: 0xE0 0x9F is overlong while 0xE0 0xA0 is not,
    // 0xED 0xA0 would be a surrogate, and 0xF4 0x90 would pass U+10FFFF. The "\xE2\x82" case gives
    // length 3, so the terminator is tested as the third byte and is refused.
    const Case cases[] = {
        {"A", 1, 1},
        {"\x80", 1, 0},
        {"\xC1\xBF", 2, 0},
        {"\xC2\x80", 2, 1},
        {"\xC3\x28", 2, 0},
        {"\xE0\x9F\x80", 3, 0},
        {"\xE0\xA0\x80", 3, 1},
        {"\xED\x9F\xBF", 3, 1},
        {"\xED\xA0\x80", 3, 0},
        {"\xED\x41\x80", 3, 0},
        {"\xF0\x8F\x80\x80", 4, 0},
        {"\xF0\x90\x80\x80", 4, 1},
        {"\xF4\x8F\xBF\xBF", 4, 1},
        {"\xF4\x90\x80\x80", 4, 0},
        {"\xF5\x80\x80\x80", 4, 0},
        {"\xF8\x88\x80\x80\x80", 5, 0},
        {"\xE2\x82", 3, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UNI_str_is_legal_utf8(c.bytes, c.len), c.legal) << c.bytes;
    }
    EXPECT_EQ(UNI_str_is_legal_utf8_str("caf\xC3\xA9"), 1);
    // An empty string is legal as text, while the test above refuses a sequence of length 0.
    EXPECT_EQ(UNI_str_is_legal_utf8_str(""), 1);
    EXPECT_EQ(UNI_str_is_legal_utf8_str("a\xE2\x82"), 0);
    EXPECT_EQ(UNI_str_is_legal_utf8_str("\xC3\x28"), 0);
}

TEST(UniCpUtf8, LeadByteLengths) {
    EXPECT_EQ(UNI_chr_sz_utf8(nullptr), 0);
    EXPECT_EQ(UNI_chr_sz_utf8("a"), 1);
    // The length comes from the lead byte alone, so strings holding nothing but that byte are
    // enough. It includes the lead byte itself.
    EXPECT_EQ(UNI_chr_sz_utf8("\xC3"), 2);
    EXPECT_EQ(UNI_chr_sz_utf8("\xE2"), 3);
    EXPECT_EQ(UNI_chr_sz_utf8("\xF0"), 4);
    EXPECT_EQ(UNI_chr_sz_utf8("\xFC"), 6);
    EXPECT_EQ(UNI_chr_utf8_get_need_bytes(0xF8), 4);
    EXPECT_EQ(UNI_chr_utf8_get_need_bytes(0x80), 0);
}

TEST(UniCpUtf8, CharacterDecodeStopsAtTheTerminator) {
    // Exact-size heap copies: reading past them is caught by the sanitiser.
    struct Case {
        const char* text;
        char32_t utf32;
        int ok32;
        char16_t utf16;
        int ok16;
    };
    const Case cases[] = {
        {"\xE2", 0xFFFD, 0, 0xFFFD, 0},
        {"\xE2\x82", 0xFFFD, 0, 0xFFFD, 0},
        {"\xF0\x9F\x98", 0xFFFD, 0, 0xFFFD, 0},
        {"\xE2\x82\xAC", 0x20AC, 1, 0x20AC, 1},
        {"\xF0\x9F\x98\x80", 0x1F600, 1, 0xFFFD, 0},
        {"", 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // The terminator is copied and nothing after it, which puts the end of the allocation
        // right behind it.
        size_t n = strlen(c.text) + 1;
        std::unique_ptr<char[]> copy(new char[n]);
        memcpy(copy.get(), c.text, n);
        // Both outputs start at 1, so the empty text passes only if the decoder really stores 0.
        char32_t u32 = 1;
        char16_t u16 = 1;
        EXPECT_EQ(UNI_chr_utf8_to_utf32(copy.get(), &u32), c.ok32) << c.text;
        EXPECT_EQ(u32, c.utf32) << c.text;
        EXPECT_EQ(UNI_chr_utf8_to_utf16(copy.get(), &u16), c.ok16) << c.text;
        EXPECT_EQ(u16, c.utf16) << c.text;
    }
}

TEST(UniCpUtf8, SingleValueReencodings) {
    char out[4] = {};
    EXPECT_EQ(UNI_chr_utf32_to_utf8(0x1F600, out), 1);
    EXPECT_EQ(0, memcmp(out, "\xF0\x9F\x98\x80", 4));
    // The value is past U+10FFFF, so the call returns 0 but still writes the three bytes of
    // U+FFFD. Output after a failure is usable text.
    EXPECT_EQ(UNI_chr_utf32_to_utf8(0x110000, out), 0);
    EXPECT_EQ(0, memcmp(out, "\xEF\xBF\xBD", 3));
    EXPECT_EQ(UNI_chr_utf32_to_utf8(0xD800, out), 1);  // surrogates pass as they are
    EXPECT_EQ(0, memcmp(out, "\xED\xA0\x80", 3));
    EXPECT_EQ(UNI_chr_utf16_to_utf8(0xFFFE, out), 0);
    EXPECT_EQ(0, memcmp(out, "\xEF\xBF\xBD", 3));
    char16_t u = 0;
    // The two refusals differ: 0xDC00 is a lone surrogate, and 0x10000 is the first value that
    // needs two units. Going from 16 to 32 bits, a surrogate is accepted unchanged.
    EXPECT_EQ(UNI_chr_utf32_to_utf16(0xDC00, &u), 0);
    EXPECT_EQ(u, 0xFFFD);
    EXPECT_EQ(UNI_chr_utf32_to_utf16(0x10000, &u), 0);
    char32_t w = 0;
    EXPECT_EQ(UNI_chr_utf16_to_utf32(0xD83D, &w), 1);
    EXPECT_EQ(w, 0xD83Du);
    // The value is stored as the single byte 0xE9 and is not encoded as 0xC3 0xA9.
    EXPECT_EQ(UNI_chr_cp_to_utf8(0xE9, out), 1);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xE9);
}

}  // namespace
