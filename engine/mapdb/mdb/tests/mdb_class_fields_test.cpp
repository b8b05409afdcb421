// Class fields, aliases, local fields and their accessors, over feature
// sub-file bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_class_fields.h"
#include "engine/mapdb/mdb/mdb_lifecycle.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

namespace {

using mdb_test::kAt;

class ClassFieldsTest : public ::testing::Test {
protected:
    void Data(const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> file(kAt, 0xEE);
        file.insert(file.end(), bytes.begin(), bytes.end());
        area_.feature_file = mdb_test::MemoryHandle(file);
    }
    MDB_work_area_type area_;
};

TEST_F(ClassFieldsTest, TableChoosesKindBySubtype) {
    struct Case {
        uint8_t subtype;
        uint8_t kind;
    };
    for (const Case c : {Case{1, kMdbAuxDepth}, Case{2, kMdbAuxHeight}, Case{12, kMdbAuxDepth}}) {
        Data({0x05});
        MDB_aux_info_type aux{};
        int position = kAt;
        ASSERT_EQ(mdb_get_class_flds(&area_, 18, 0x103, c.subtype, &position, &aux), 0);
        EXPECT_EQ(aux.kind, c.kind) << int{c.subtype};
        EXPECT_EQ(position, kAt + 1);
    }
}

TEST_F(ClassFieldsTest, UnknownFieldIsKindOneAndSkipped) {
    Data({0xA0, 0x01, 0x02});
    MDB_aux_info_type aux{};
    int position = kAt;
    ASSERT_EQ(mdb_get_class_flds(&area_, 7, 0x10, 0, &position, &aux), 0);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);
    EXPECT_EQ(position, kAt + 3);
    // Without a record the field is only skipped.
    position = kAt;
    ASSERT_EQ(mdb_get_class_flds(&area_, 18, 0x103, 1, &position, nullptr), 0);
    EXPECT_EQ(position, kAt + 3);
}

TEST_F(ClassFieldsTest, PrefixedLengthIsSkippedWhole) {
    // Header 0xE0: a length prefix follows; prefix 0x07 = 3 bytes.
    Data({0xE0, 0x07, 1, 2, 3});
    int position = kAt;
    ASSERT_EQ(mdb_get_class_flds(&area_, 7, 0x10, 0, &position, nullptr), 0);
    EXPECT_EQ(position, kAt + 5);
}

TEST_F(ClassFieldsTest, ValueKindsFromHeaderAndData) {
    struct Case {
        uint8_t feature_class;
        uint16_t type;
        uint8_t subtype;
        std::vector<uint8_t> bytes;
        uint32_t MDB_aux_class_values_type::*member;
        uint32_t expected;
    };
    const Case cases[] = {
        {18, 0x109, 3, {0x05}, &MDB_aux_class_values_type::ext_value, 5},
        {18, 0x109, 3, {0x85, 0x02}, &MDB_aux_class_values_type::ext_value, 69},
        {18, 0x108, 0, {0xA3, 0x01, 0x02}, &MDB_aux_class_values_type::packed_value, 0x30201},
        {18, 0x10B, 0, {0xC0, 0x01, 0x02, 0xFF}, &MDB_aux_class_values_type::label_ref, 0x3F0201},
        {18,
         0x10B,
         0,
         {0xC1, 0x01, 0x02, 0xFF},
         &MDB_aux_class_values_type::label_ref,
         (kAt + 1) | 0x80000000u},
    };
    for (const Case& c : cases) {
        Data(c.bytes);
        MDB_aux_info_type aux{};
        int position = kAt;
        ASSERT_EQ(mdb_get_class_flds(&area_, c.feature_class, c.type, c.subtype, &position, &aux),
                  0);
        EXPECT_EQ(MDB_aux_get_class_values(&aux).*c.member, c.expected) << int{c.bytes[0]};
        EXPECT_EQ(position, kAt + static_cast<int>(c.bytes.size()));
    }
}

TEST_F(ClassFieldsTest, SmallValueAndPhotoReferences) {
    Data({0x0B});
    MDB_aux_info_type aux{};
    int position = kAt;
    ASSERT_EQ(mdb_get_class_flds(&area_, 18, 0x105, 0, &position, &aux), 0);
    EXPECT_EQ(MDB_aux_get_class_values(&aux).small_value, 0x0B);

    // Kind 15 with flag b: the byte and the high byte; no index bytes.
    Data({0x82, 0x11});
    position = kAt;
    ASSERT_NE(mdb_get_class_flds(&area_, 18, 0x107, 13, &position, &aux), 0);  // needs two bytes
    EXPECT_EQ(position, kAt + 1);
    Data({0xA2, 0x11, 0x22});
    position = kAt;
    ASSERT_EQ(mdb_get_class_flds(&area_, 18, 0x107, 13, &position, &aux), 0);
    auto values = MDB_aux_get_class_values(&aux);
    EXPECT_EQ(values.pr_byte, 0x11);
    EXPECT_EQ(values.pr_high, 0x22000000u);
    EXPECT_EQ(values.pr_end_at, static_cast<uint32_t>(kAt + 3));

    // Kind 16: codes from the header, four values.
    std::vector<uint8_t> bytes = {0xE1 | 0x04 | 0x10, 0x21};  // prefix: 16 bytes
    for (uint8_t i = 0; i < 16; ++i) bytes.push_back(i);
    Data(bytes);
    position = kAt;
    ASSERT_EQ(mdb_get_class_flds(&area_, 2, 0x86, 21, &position, &aux), 0);
    values = MDB_aux_get_class_values(&aux);
    EXPECT_EQ(aux.kind, 16);
    EXPECT_EQ(values.ps_code_a, 0x18 | 2);
    EXPECT_EQ(values.ps_code_b, 0x18 | 2);
    EXPECT_EQ(values.ps_value_1, 0x03020100u);
    EXPECT_EQ(values.ps_value_4, 0x0F0E0D0Cu);
    EXPECT_EQ(position, kAt + 18);
}

TEST_F(ClassFieldsTest, DecoderFailureLeavesPositionAfterHeader) {
    Data({0x80});  // one data byte announced, none there
    MDB_aux_info_type aux{};
    int position = kAt;
    EXPECT_NE(mdb_get_class_flds(&area_, 18, 0x103, 1, &position, &aux), 0);
    EXPECT_EQ(position, kAt + 1);
}

TEST(ClassFieldSizes, IndexWidth) {
    EXPECT_EQ(mdb_get_ndx_fld_sz(0), 0u);
    EXPECT_EQ(mdb_get_ndx_fld_sz(1), 1u);
    EXPECT_EQ(mdb_get_ndx_fld_sz(256), 1u);
    EXPECT_EQ(mdb_get_ndx_fld_sz(257), 2u);
    EXPECT_EQ(mdb_get_ndx_fld_sz(65537), 3u);
}

// Alias record at kAt: prefix, byte 0, then entries.
std::vector<uint8_t> AliasRecord(uint8_t byte0, const std::vector<uint32_t>& entries) {
    std::vector<uint8_t> body = {byte0};
    for (uint32_t e : entries) {
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(e >> (8 * i)));
    }
    std::vector<uint8_t> out = {static_cast<uint8_t>(body.size() << 1 | 1)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

uint32_t Entry(uint32_t label, uint32_t kind, uint32_t language, bool last) {
    return label | kind << 22 | language << 24 | (last ? 0x80000000u : 0);
}

TEST_F(ClassFieldsTest, AliasIdWithoutListOrOwnLabelIsNotFound) {
    Data(AliasRecord(0x05, {}));
    int label = 0;
    EXPECT_EQ(MDB_get_alias_id(&area_, kAt, -1, &label, 0), 3);
    EXPECT_EQ(label, -1);
}

TEST_F(ClassFieldsTest, AliasIdsCountOwnLabelFirst) {
    Data(AliasRecord(0x45, {Entry(100, 0, 3, false), Entry(200, 1, 4, true)}));
    int label = 0;
    ASSERT_EQ(MDB_get_alias_id(&area_, kAt, 7, &label, 0), 0);
    EXPECT_EQ(label, 7);
    ASSERT_EQ(MDB_get_alias_id(&area_, kAt, 7, &label, 2), 0);
    EXPECT_EQ(label, 200);
    EXPECT_EQ(MDB_get_alias_id(&area_, kAt, 7, &label, 3), 3);
    ASSERT_EQ(MDB_get_alias_id(&area_, kAt, -1, &label, 0), 0);
    EXPECT_EQ(label, 100);
    EXPECT_EQ(mdb_get_alias_idx(&area_, kAt, 7, 200), 2u);
    EXPECT_EQ(mdb_get_alias_idx(&area_, kAt, 7, 999), 0u);
}

TEST_F(ClassFieldsTest, AliasListNeverReadsPastTheRecord) {
    // The record claims 3 bytes: byte 0 and two bytes of an entry.
    Data({0x07, 0x40, 0x01, 0x02, 0xFF, 0xFF});
    int label = 0;
    EXPECT_EQ(MDB_get_alias_id(&area_, kAt, -1, &label, 0), 3);
}

TEST_F(ClassFieldsTest, AliasesComeInPiecesThroughTheCursor) {
    Data(AliasRecord(0x42, {Entry(100, 2, 3, false), Entry(200, 1, 4, true)}));
    mdb_lcl_alias_info_type cursor{};
    ASSERT_EQ(mdb_get_lcl_alias_info(&area_, kAt, 9, &cursor), 0);
    mdb_lcl_alias_type aliases[2];
    unsigned count = 0;
    ASSERT_EQ(mdb_get_lcl_aliases(&area_, &cursor, aliases, 1, &count), 0);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(aliases[0].label, 9u);
    EXPECT_EQ(aliases[0].language, 2);
    ASSERT_EQ(mdb_get_lcl_aliases(&area_, &cursor, aliases, 2, &count), 0);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(aliases[0].label, 100u);
    EXPECT_EQ(aliases[0].alias_kind, 2);
    EXPECT_EQ(aliases[1].language, 4);
    EXPECT_EQ(aliases[1].label, 200u);
    EXPECT_EQ(mdb_get_lcl_aliases(&area_, &cursor, aliases, 2, &count), 3);
    EXPECT_EQ(mdb_get_lcl_aliases(&area_, &cursor, aliases, 0, &count), 1);
}

TEST_F(ClassFieldsTest, AliasInReaderLanguage) {
    MDB_set_language(0);  // the language of both entries; other tests change it
    Data(AliasRecord(0x45, {Entry(100, 2, 0, false), Entry(200, 1, 0, true)}));
    unsigned label = 0;
    uint8_t index = 9;
    ASSERT_EQ(mdb_get_alias_lang_idx(&area_, kAt, 7, &label, &index), 0);
    EXPECT_EQ(label, 200u);  // the first entry's kind 2 does not count
    EXPECT_EQ(index, 2);
}

TEST_F(ClassFieldsTest, LocalFieldsOfKindZero) {
    // Fields 0 (code 0: 1 byte) and 4 (code 3: prefixed), no presence header.
    Data({0xAA, 0x05, 0x11, 0x22, 0x99});
    MDB_aux_table_type table{};
    table.field_mask = 1u << 0 | 1u << 4;
    table.size_codes[0] = 0 | 3u << 2;
    MDB_lcl_field_type record{};
    mdb_init_lcl_flds(&record, 0);
    int position = kAt;
    ASSERT_EQ(mdb_get_lcl_flds(&area_, &table, &position, &record), 0);
    EXPECT_EQ(record.offset_a, static_cast<uint32_t>(kAt));
    EXPECT_EQ(record.offset_b, static_cast<uint32_t>(kAt + 1));
    EXPECT_EQ(record.offset_f, kMdbLclAbsent);
    EXPECT_EQ(position, kAt + 4);
}

TEST_F(ClassFieldsTest, LocalFieldsPresenceHeaderAndValueField) {
    // Fields 1, 6 and 15 declared; header says the 1st and 2nd are present.
    // Field 6 (code 1: 2 bytes) is a value into offset_c.
    Data({0x07, 0x41, 0x34, 0x12, 0xFF});
    MDB_aux_table_type table{};
    table.field_mask = 1u << 1 | 1u << 6 | 1u << 15 | 1u << 29;
    table.size_codes[0] = 0 | 1u << 2 | 0u << 4;
    MDB_lcl_field_type record{};
    mdb_init_lcl_flds(&record, 0);
    int position = kAt;
    ASSERT_EQ(mdb_get_lcl_flds(&area_, &table, &position, &record), 0);
    EXPECT_EQ(record.offset_g, static_cast<uint32_t>(kAt + 1));
    EXPECT_EQ(record.offset_c, 0x1234u);
    EXPECT_EQ(record.offset_k, kMdbLclAbsent);
    EXPECT_EQ(position, kAt + 4);
}

TEST_F(ClassFieldsTest, ContainerOfKindFour) {
    // Field 15 prefixed: container length 12, mask sub-fields 0, 2, 4; codes
    // 0 (1 byte), 0, 1 (2 bytes).
    Data({0x19, 0x15, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0x12, 0x34, 0, 0, 0, 0});
    MDB_aux_table_type table{};
    table.field_mask = 1u << 15;
    table.size_codes[0] = 3;
    table.container_size_codes[0] = 0 | 0u << 4 | 1u << 8;
    MDB_lcl_field_type record{};
    mdb_init_lcl_flds(&record, 4);
    int position = kAt;
    ASSERT_EQ(mdb_get_lcl_flds(&area_, &table, &position, &record), 0);
    EXPECT_EQ(record.offset_j, static_cast<uint32_t>(kAt + 5));
    EXPECT_EQ(record.offset_e, static_cast<uint32_t>(kAt + 7));
    EXPECT_EQ(record.offset_c, kMdbLclAbsent);
    EXPECT_EQ(position, kAt + 13);
}

TEST_F(ClassFieldsTest, DisplayLevels) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t mask;
    };
    const Case cases[] = {
        {{0x03, 0x65}, 0xFFFFFFE0u},
        {{0x03, 0x25}, 1u << 5},
        {{0x03, 0x05}, ~(1u << 5)},
        {{0x03, 0x45}, 0xFu},
        {{0x03, 0x41}, 0u},
        // A range opened at 3 adds 0..2; closing it at 6 drops 3..5 and adds 6..31.
        {{0x05, 0x82, 0x43, 0x46}, 0xFFFFFFC7u},
        // Add 2, then 3 on the last byte: 2 and 10..31.
        {{0x05, 0x82, 0x22, 0x6A}, 0xFFFFFC04u},
    };
    for (const Case& c : cases) {
        Data(c.bytes);
        uint32_t mask = 0;
        ASSERT_EQ(MDB_get_lcl_resodisp(&area_, kAt, &mask), 0);
        EXPECT_EQ(mask, c.mask) << int{c.bytes[1]};
    }
    Data({0x03, 0x81});
    uint32_t mask = 0;
    EXPECT_EQ(MDB_get_lcl_resodisp(&area_, kAt, &mask), 1);
}

TEST_F(ClassFieldsTest, AccessorsOfAbsentAndEmptyFields) {
    Data({0x01});
    MDB_lcl_name_info_type name{};
    EXPECT_EQ(MDB_get_lcl_name_info(&area_, -1, &name), 3);
    MDB_linked_location_type location{};
    EXPECT_EQ(MDB_get_linked_location(&area_, -1, &location), 3);
    MDB_lcl_bp2_data_type bp2{};
    EXPECT_EQ(MDB_get_lcl_bp2_data(&area_, -1, &bp2), 1);
    uint32_t group = 5;
    EXPECT_EQ(MDB_get_lcl_group_info(&area_, -1, &group), 0);
    EXPECT_EQ(group, 0u);
    // A zero length prefix.
    EXPECT_EQ(MDB_get_lcl_group_info(&area_, kAt, &group), 1);
    // No opener: the style readers refuse.
    uint8_t colour = 0, style = 0;
    EXPECT_EQ(MDB_get_lcl_color_style(&area_, kAt, &colour, &style), 1);
}

TEST_F(ClassFieldsTest, RestrictionInfoAndEntries) {
    // f: code 0x123, value 0x45, flag, bits 20 (extra_b), 21 (count) and 22 (width).
    const uint32_t f = 0x123 | 0x45u << 12 | 1u << 19 | 1u << 20 | 1u << 21 | 1u << 22;
    Data({0x0D, static_cast<uint8_t>(f), static_cast<uint8_t>(f >> 8),
          static_cast<uint8_t>(f >> 16), 0x09, 2, 1, 0x01, 0x10, 0x02, 0x20});
    MDB_lcl_marine_restriction_info_type info{};
    ASSERT_EQ(MDB_get_lcl_marine_restriction_info(&area_, kAt, &info), 0);
    EXPECT_EQ(info.restriction_code, 0x123);
    EXPECT_EQ(info.restriction_value, 0x45u);
    EXPECT_EQ(info.restriction_flag, 1);
    EXPECT_EQ(info.extra_b, 9);
    EXPECT_EQ(info.entry_count, 2);
    EXPECT_EQ(info.entry_width, 1);
    EXPECT_EQ(info.entries_at, static_cast<uint32_t>(kAt + 7));
    MDB_lcl_marine_restriction_sws_type cursor{info.entry_count, info.entry_width,
                                               static_cast<int32_t>(info.entries_at), 0};
    MDB_lcl_marine_restriction_type entry{};
    ASSERT_EQ(MDB_get_nxt_lcl_marine_restriction(&area_, &cursor, &entry), 0);
    EXPECT_EQ(entry.code, 1);
    EXPECT_EQ(entry.value, 0x10u);
    ASSERT_EQ(MDB_get_nxt_lcl_marine_restriction(&area_, &cursor, &entry), 0);
    EXPECT_EQ(entry.value, 0x20u);
    EXPECT_EQ(MDB_get_nxt_lcl_marine_restriction(&area_, &cursor, &entry), 1);
}

TEST_F(ClassFieldsTest, FontHeightNameBp2AndLinkedLocation) {
    Data({0x09, 0x0E, 0x5A, 0x10, 0x99});
    MDB_lcl_txtfnt_type font{};
    ASSERT_EQ(MDB_get_lcl_txtfnt(&area_, kAt, &font), 0);
    EXPECT_EQ(font.font_a, 0x0Au);
    EXPECT_EQ(font.font_b, 1u);
    EXPECT_EQ(font.font_c, 1u);
    EXPECT_EQ(font.font_d, 1);
    EXPECT_EQ(font.font_size, 0x110u);  // bit 3: H + 256

    Data({0x07, 0x08, 0x34, 0x12});
    MDB_lcl_hgtdepth_type height{};
    ASSERT_EQ(MDB_get_lcl_hgtdepth(&area_, kAt, &height), 0);
    EXPECT_EQ(height.hd_header, 0x08u);
    EXPECT_EQ(height.hd_value, 0x1234u);

    Data({0x0B, 0x80, 1, 2, 3, 4});
    MDB_lcl_name_info_type name{};
    ASSERT_EQ(MDB_get_lcl_name_info(&area_, kAt, &name), 0);
    EXPECT_EQ(name.name_ref, 0x04030201u);

    Data({0x09, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    MDB_lcl_bp2_data_type bp2{};
    ASSERT_EQ(MDB_get_lcl_bp2_data(&area_, kAt, &bp2), 0);
    EXPECT_EQ(bp2.bp2_count, 2);
    EXPECT_EQ(bp2.bp2_has_a, 1);
    EXPECT_EQ(bp2.bp2_a, 1u);
    EXPECT_EQ(bp2.bp2_entries[1], 3u);
    Data({0x09, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3});
    EXPECT_EQ(MDB_get_lcl_bp2_data(&area_, kAt, &bp2), 1);  // second entry cut short

    Data({0x19, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    MDB_linked_location_type location{};
    ASSERT_EQ(MDB_get_linked_location(&area_, kAt, &location), 0);
    EXPECT_EQ(location.values[2], 3u);
}

}  // namespace
