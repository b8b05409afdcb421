/*
 * These tests check families of configuration items, where a registered base such as "route" gives
 * its type and bits to instances named "route:7". They cover building and splitting such names,
 * then registering bases and adding, reading, deleting and renaming instances. Two layers are in
 * play: the database holds the records, and the interface above it keeps track of which items are
 * registered. Several tests write records straight into the database, under a lock taken with the
 * interface's own plugin as context, to get items that exist but are not yet registered.
 */
#include "engine/storage/cfg/cfg_dynamic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "engine/platform/os/tsk.h"
#include "engine/storage/cfg/cfg.h"
#include "engine/storage/cfg/cfg_database.h"
#include "engine/storage/cfg/cfg_interface.h"

namespace {

// Resets the task layer and the database around each test, so no base or instance carries over.
class CfgDynamicTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        cfg_db_pwrp();
    }
    void TearDown() override { cfg_db_pwrp(); }

    // Asks the database itself, so it also answers true for tombstones and for items that were
    // never registered. CFG_item_exists looks at registration instead, and the two can differ for
    // the same name.
    static bool present(const char* name) {
        cfg_db_database_lock(&cfg_state().interface_plugin);
        const bool found = cfg_db_lookup_hndl(name, nullptr) == CFG_OK;
        cfg_db_database_unlock(&cfg_state().interface_plugin);
        return found;
    }
    // Copies the names into a set, which makes comparisons independent of listing order and keeps
    // the names usable after the list is freed.
    static std::set<std::string> ids(const CFG_dyn_value_list& list) {
        std::set<std::string> names;
        for (uint32_t i = 0; i < list.count; ++i) {
            names.insert(list.elements[i].identifier);
        }
        return names;
    }
};

TEST(CfgDynamicIds, BuildAndSplitIdentifiers) {
    char buffer[CFG_ID_SIZE];
    EXPECT_EQ(CFG_build_dyn_id("route", "7", buffer, sizeof(buffer)), CFG_OK);
    EXPECT_STREQ(buffer, "route:7");
    // 4000000000 does not fit a signed 32-bit integer, so this shows that the number is written as
    // unsigned.
    EXPECT_EQ(CFG_build_dyn_id_num("route", 4000000000u, buffer, sizeof(buffer)), CFG_OK);
    EXPECT_STREQ(buffer, "route:4000000000");
    // 60 characters, a colon and 10 more make 71, over the limit of 64. A failed build leaves an
    // empty string, not a shortened name.
    EXPECT_EQ(CFG_build_dyn_id(std::string(60, 'b').c_str(), std::string(10, 'i').c_str(), buffer,
                               sizeof(buffer)),
              CFG_ID_TOO_LONG);
    EXPECT_STREQ(buffer, "");

    // The split is at the first colon. Whatever follows belongs to the instance, further colons
    // included.
    EXPECT_EQ(CFG_dyn_id_get_base("a:b:c", buffer, sizeof(buffer)), CFG_OK);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(CFG_dyn_id_get_inst("a:b:c", buffer, sizeof(buffer)), CFG_OK);
    EXPECT_STREQ(buffer, "b:c");
    EXPECT_EQ(CFG_dyn_id_get_base("plain", buffer, sizeof(buffer)), CFG_INVALID);
    // With a null buffer the call only tells whether the name has a base part.
    EXPECT_EQ(CFG_dyn_id_get_base("a:b", nullptr, 0), CFG_OK);
    EXPECT_EQ(CFG_dyn_id_get_base("plain", nullptr, 0), CFG_INVALID);
    EXPECT_EQ(CFG_dyn_id_get_inst("plain", buffer, sizeof(buffer)), CFG_INVALID);
    // "toolong" needs eight bytes with its terminator and only four are offered, so the call fails
    // and empties the buffer.
    EXPECT_EQ(CFG_dyn_id_get_inst("a:toolong", buffer, 4), CFG_INVALID);
    EXPECT_STREQ(buffer, "");

    // A 64-byte base part fills 65 bytes exactly; a 65-byte one does not fit.
    const std::string base64(64, 'b');
    EXPECT_EQ(CFG_dyn_id_get_base((base64 + ":x").c_str(), buffer, sizeof(buffer)), CFG_OK);
    EXPECT_EQ(base64, buffer);
    EXPECT_EQ(CFG_dyn_id_get_base((base64 + "b:x").c_str(), buffer, sizeof(buffer)), CFG_INVALID);
    EXPECT_STREQ(buffer, "");

    EXPECT_TRUE(CFG_dyn_id_is_base("base"));
    EXPECT_FALSE(CFG_dyn_id_is_base("base:1"));
    EXPECT_TRUE(cfg_dyn_base_id_valid("base"));
    EXPECT_FALSE(cfg_dyn_base_id_valid(""));
    EXPECT_FALSE(cfg_dyn_base_id_valid("a:b"));
}

TEST(CfgDynamicIds, InstanceNumbers) {
    struct Case {
        const char* id;
        int result;
        uint32_t number;
    };
    // A leading space or plus sign is accepted, but trailing characters, an empty part or no
    // digits are CFG_INVALID. A number that can be read but is negative or above 2147483647
    // answers CFG_FAILURE instead.
    const Case kCases[] = {
        {"r:12", CFG_OK, 12},
        {"r: 12", CFG_OK, 12},
        {"r:+5", CFG_OK, 5},
        {"r:12x", CFG_INVALID, 0},
        {"r:", CFG_INVALID, 0},
        {"r:x", CFG_INVALID, 0},
        {"r:-3", CFG_FAILURE, 0},
        {"r12", CFG_INVALID, 0},
        {"r:3000000000", CFG_FAILURE, 0},
        {"r:2147483647", CFG_OK, 2147483647u},
    };
    for (const Case& c : kCases) {
        // A marker value that shows the output is left untouched when the call fails.
        uint32_t number = 0xDEAD;
        EXPECT_EQ(CFG_dyn_id_get_inst_num(c.id, &number), c.result) << c.id;
        EXPECT_EQ(number, c.result == CFG_OK ? c.number : 0xDEADu) << c.id;
    }
    // An instance part of 65 digits answers CFG_INVALID, unlike 3000000000 above, which is short
    // enough to be read and then found too large.
    const std::string long_inst = "r:" + std::string(65, '1');
    uint32_t number = 0;
    EXPECT_EQ(CFG_dyn_id_get_inst_num(long_inst.c_str(), &number), CFG_INVALID);
}

TEST_F(CfgDynamicTest, RegisterBase_TwiceAnswersAlreadyAndIfPresentNeedsInstances) {
    EXPECT_EQ(CFG_register_dyn_base("wpt", CFG_TYPE_UINT32, nullptr, 0x01), CFG_OK);
    EXPECT_EQ(CFG_register_dyn_base("wpt", CFG_TYPE_UINT32, nullptr, 0x01), CFG_ALREADY);
    // This form creates a base only when instances already exist. The check below confirms that
    // the refused call leaves no base behind.
    EXPECT_EQ(CFG_register_dyn_base_if_present("lonely", CFG_TYPE_UINT32), CFG_NOT_FOUND);
    EXPECT_FALSE(present("lonely"));
    EXPECT_EQ(CFG_register_dyn_base("bad:name", CFG_TYPE_UINT32, nullptr, 0x01), CFG_INVALID);
    EXPECT_EQ(CFG_register_dyn_base("cx", CFG_TYPE_CMPLX, nullptr, 0x01), CFG_INVALID);
    uint32_t bits = 0;
    EXPECT_EQ(CFG_item_config_get("wpt", &bits), CFG_OK);
    EXPECT_EQ(bits, 0x01u) << "a base answers its instances' bits";
}

TEST_F(CfgDynamicTest, RegisterBaseIfPresent_AdoptsInstancesAPluginAdded) {
    // A plugin brought a family in through the database layer alone.
    cfg_item_value desc_value{};
    CFG_dyn_base_desc desc{};
    desc.instance_type = CFG_TYPE_UINT32;
    desc.instance_bits = 0x01;
    desc_value.type = CFG_TYPE_DYN_BASE;
    desc_value.payload.dyn_base = &desc;
    cfg_item_value v{};
    v.type = CFG_TYPE_UINT32;
    v.payload.uint32_value = 3;
    cfg_db_database_lock(&cfg_state().interface_plugin);
    // These adds bypass the interface, so mob:1 exists in the database while CFG_item_exists still
    // answers 0.
    ASSERT_EQ(cfg_db_item_add("mob", CFG_TYPE_DYN_BASE, 0, &desc_value, nullptr, nullptr), CFG_OK);
    ASSERT_EQ(cfg_db_item_add_dyn("mob:1", &v, nullptr, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    EXPECT_EQ(CFG_item_exists("mob:1"), 0);

    // The base item exists: registering it again answers 3, but a fresh base
    // over existing instances registers them all.
    EXPECT_EQ(CFG_register_dyn_base_if_present("mob", CFG_TYPE_UINT32), CFG_ALREADY);
    cfg_db_database_lock(&cfg_state().interface_plugin);
    // Two instances without any base item. Registering "lost" then succeeds, because there is
    // something to adopt, and both instances become registered with it.
    ASSERT_EQ(cfg_db_item_add("lost:1", CFG_TYPE_UINT32, 0, &v, nullptr, nullptr), CFG_OK);
    ASSERT_EQ(cfg_db_item_add("lost:2", CFG_TYPE_UINT32, 0, &v, nullptr, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    EXPECT_EQ(CFG_register_dyn_base_if_present("lost", CFG_TYPE_UINT32), CFG_OK);
    EXPECT_EQ(CFG_item_exists("lost:1"), 1);
    EXPECT_EQ(CFG_item_exists("lost:2"), 1);
}

TEST_F(CfgDynamicTest, AddInstance_ChecksBaseAndType) {
    ASSERT_EQ(CFG_register_dyn_base("wpt", CFG_TYPE_UINT32, nullptr, 0x01), CFG_OK);
    ASSERT_EQ(CFG_register_uint32_val("plain", 1, 0x01), CFG_OK);
    // The first add fixes the value at 10. The repeat with 11 is refused, and the read at the end
    // confirms that it changed nothing.
    EXPECT_EQ(CFG_add_dyn_uint32_item("wpt:1", 10), CFG_OK);
    EXPECT_EQ(CFG_add_dyn_uint32_item("wpt:1", 11), CFG_EXISTS);
    EXPECT_EQ(CFG_add_dyn_sint32_item("wpt:2", 10), CFG_TYPE_MISMATCH);
    // "plain" exists but is an ordinary item, not a base, so the answer is a type mismatch. A base
    // that does not exist at all gives CFG_NOT_FOUND.
    EXPECT_EQ(CFG_add_dyn_uint32_item("plain:1", 10), CFG_TYPE_MISMATCH);
    EXPECT_EQ(CFG_add_dyn_uint32_item("nobase:1", 10), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_add_dyn_uint32_item("nocolon", 10), CFG_INVALID);
    // A name without a colon is CFG_INVALID, but an empty base part is CFG_FAILURE. So is the next
    // name, whose 4 + 61 = 65 characters are one over the limit.
    EXPECT_EQ(CFG_add_dyn_uint32_item(":1", 10), CFG_FAILURE);
    EXPECT_EQ(CFG_add_dyn_uint32_item(("wpt:" + std::string(61, 'x')).c_str(), 10), CFG_FAILURE);
    uint32_t value = 0;
    EXPECT_EQ(CFG_uint32_value_get("wpt:1", &value), CFG_OK);
    EXPECT_EQ(value, 10u);
}

TEST_F(CfgDynamicTest, ReadFamily_EachFormAndType) {
    ASSERT_EQ(CFG_register_dyn_base("s", CFG_TYPE_STRING, nullptr, 0x01), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_string_item("s:alpha", "A"), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_string_item("s:beta", "B"), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_string_item("s:alps", "C"), CFG_OK);
    CFG_dyn_value_list list{};
    ASSERT_EQ(CFG_string_dynamic_value_get_all("s", &list), CFG_OK);
    EXPECT_EQ(ids(list), (std::set<std::string>{"s:alpha", "s:beta", "s:alps"}));
    // Each list must be freed with the function for its type before the variable is used again.
    // Freeing also resets the count and the pointer.
    CFG_free_string_list(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.elements, nullptr);
    // The prefix applies to the instance part, so "al" searches for "s:al" and finds alpha and
    // alps but not beta.
    ASSERT_EQ(CFG_string_dynamic_value_get_prefix("s", "al", &list), CFG_OK);
    EXPECT_EQ(ids(list), (std::set<std::string>{"s:alpha", "s:alps"}));
    for (uint32_t i = 0; i < list.count; ++i) {
        EXPECT_STREQ(list.elements[i].value.text,
                     std::strcmp(list.elements[i].identifier, "s:alpha") == 0 ? "A" : "C");
    }
    CFG_free_string_list(&list);

    ASSERT_EQ(CFG_register_dyn_base("b", CFG_TYPE_BINARY, nullptr, 0x01), CFG_OK);
    const uint8_t bytes[] = {1, 2};
    ASSERT_EQ(CFG_add_dyn_binary_item("b:1", bytes, 2), CFG_OK);
    ASSERT_EQ(CFG_binary_dynamic_value_get_all("b", &list), CFG_OK);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.elements[0].value.binary.size, 2u);
    EXPECT_EQ(list.elements[0].value.binary.data[1], 2);
    CFG_free_binary_list(&list);

    ASSERT_EQ(CFG_register_dyn_base("d", CFG_TYPE_DOUBLE, nullptr, 0x01), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_double_item("d:pi", 3.25), CFG_OK);
    ASSERT_EQ(CFG_double_dynamic_value_get_all("d", &list), CFG_OK);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.elements[0].value.double_value, 3.25);
    CFG_free_double_list(&list);

    // A family that does not exist reads as an empty list, not as an error.
    EXPECT_EQ(CFG_double_dynamic_value_get_all("none", &list), CFG_OK);
    EXPECT_EQ(list.count, 0u);
    // "d", the colon and 63 characters make 65, one more than a name may have.
    EXPECT_EQ(CFG_uint32_dynamic_value_get_prefix("d", std::string(63, 'p').c_str(), &list),
              CFG_ID_TOO_LONG);
}

TEST_F(CfgDynamicTest, ReadFamily_SkipsOtherTypesButRangeCountsThem) {
    ASSERT_EQ(CFG_register_dyn_base("m", CFG_TYPE_UINT32, nullptr, 0x01), CFG_OK);
    for (const char* id : {"m:1", "m:2", "m:3", "m:4"}) {
        ASSERT_EQ(CFG_add_dyn_uint32_item(id, 1), CFG_OK);
    }
    // m:2 becomes a string through a tombstone; m:3 a tombstone.
    cfg_item_value dead{};
    dead.type = CFG_TYPE_DELETED;
    cfg_db_hndl h2 = nullptr;
    cfg_db_hndl h3 = nullptr;
    cfg_db_database_lock(&cfg_state().interface_plugin);
    ASSERT_EQ(cfg_db_lookup_hndl("m:2", &h2), CFG_OK);
    ASSERT_EQ(cfg_db_lookup_hndl("m:3", &h3), CFG_OK);
    // A live item refuses a value of another type, so m:2 has to pass through a tombstone before
    // it can take a string below. m:3 simply stays a tombstone.
    EXPECT_EQ(cfg_db_value_change(h2, &dead, nullptr), CFG_OK);
    EXPECT_EQ(cfg_db_value_change(h3, &dead, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    ASSERT_EQ(CFG_string_value_set("m:2", "text"), CFG_OK);

    CFG_dyn_value_list all{};
    ASSERT_EQ(CFG_uint32_dynamic_value_get_all("m", &all), CFG_OK);
    EXPECT_EQ(ids(all), (std::set<std::string>{"m:1", "m:4"}));
    CFG_free_uint32_list(&all);

    // Listing positions cover all four items, whatever their type.
    cfg_db_hndl_list order{};
    cfg_db_database_lock(&cfg_state().interface_plugin);
    ASSERT_EQ(cfg_db_search_prefix("m:", 0, CFG_RANGE_ALL, &order), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    ASSERT_EQ(order.count, 4u);
    // The test makes no assumption about trie order. It counts the uint32 items in the first two
    // positions and expects the range read to return that many. If those were m:1 and m:2, the
    // answer would be 1, because the string takes up a position but is not returned.
    size_t uint_count_in_first_two = 0;
    for (uint32_t i = 0; i < 2; ++i) {
        uint_count_in_first_two += order.handles[i]->value.type == CFG_TYPE_UINT32 ? 1 : 0;
    }
    cfg_db_hndl_list_free(&order);
    CFG_dyn_value_list range{};
    ASSERT_EQ(CFG_uint32_dynamic_value_get_range("m", 0, 2, &range), CFG_OK);
    EXPECT_EQ(range.count, uint_count_in_first_two);
    CFG_free_uint32_list(&range);
    // Position 4 is just past the four items, which gives an empty list and not an error.
    ASSERT_EQ(CFG_uint32_dynamic_value_get_range("m", 4, 2, &range), CFG_OK);
    EXPECT_EQ(range.count, 0u);
}

TEST_F(CfgDynamicTest, Delete_WithBit10LeavesTombstoneThatAddRevives) {
    // The two families differ only in bit 0x10. With it, a delete keeps the record as a tombstone;
    // without it, the record is removed.
    ASSERT_EQ(CFG_register_dyn_base("keep", CFG_TYPE_UINT32, nullptr, 0x14), CFG_OK);
    ASSERT_EQ(CFG_register_dyn_base("drop", CFG_TYPE_UINT32, nullptr, 0x04), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_uint32_item("keep:1", 1), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_uint32_item("drop:1", 1), CFG_OK);

    EXPECT_EQ(CFG_value_delete("keep:1"), CFG_OK);
    EXPECT_TRUE(present("keep:1"));
    uint32_t out = 0;
    // The tombstone is still in the database, yet readers are told that the item does not exist.
    EXPECT_EQ(CFG_uint32_value_get("keep:1", &out), CFG_NOT_FOUND);
    CFG_dyn_value_list list{};
    ASSERT_EQ(CFG_uint32_dynamic_value_get_all("keep", &list), CFG_OK);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(CFG_value_delete("keep:1"), CFG_OK);  // already a tombstone: nothing happens
    // An add over a live instance answers CFG_EXISTS, but here the tombstone is filled again with
    // the new value.
    EXPECT_EQ(CFG_add_dyn_uint32_item("keep:1", 5), CFG_OK);
    EXPECT_EQ(CFG_uint32_value_get("keep:1", &out), CFG_OK);
    EXPECT_EQ(out, 5u);

    EXPECT_EQ(CFG_value_delete("drop:1"), CFG_OK);
    EXPECT_FALSE(present("drop:1"));
    // With no tombstone left, a second delete finds nothing, unlike the repeated delete of keep:1,
    // which answers CFG_OK.
    EXPECT_EQ(CFG_value_delete("drop:1"), CFG_NOT_FOUND);
    ASSERT_EQ(CFG_register_uint32_val("static", 1, 1), CFG_OK);
    // An ordinary registered item cannot be deleted this way.
    EXPECT_EQ(CFG_value_delete("static"), CFG_INVALID);
}

TEST_F(CfgDynamicTest, DeleteAllAndRange) {
    ASSERT_EQ(CFG_register_dyn_base("f", CFG_TYPE_BOOL, nullptr, 0x01), CFG_OK);
    for (const char* id : {"f:a", "f:b", "f:c"}) {
        ASSERT_EQ(CFG_add_dyn_bool_item(id, 1), CFG_OK);
    }
    // Deletes two items from position 0, which leaves one of the three. Which one remains depends
    // on the listing order, so only the count is checked.
    EXPECT_EQ(CFG_dynamic_value_delete_range("f", 0, 2), CFG_OK);
    CFG_dyn_value_list list{};
    ASSERT_EQ(CFG_bool_dynamic_value_get_all("f", &list), CFG_OK);
    EXPECT_EQ(list.count, 1u);
    CFG_free_bool_list(&list);
    EXPECT_EQ(CFG_dynamic_value_delete_all("f"), CFG_OK);
    ASSERT_EQ(CFG_bool_dynamic_value_get_all("f", &list), CFG_OK);
    EXPECT_EQ(list.count, 0u);
    EXPECT_TRUE(present("f")) << "the base stays";
}

TEST_F(CfgDynamicTest, RenameInstanceAndBase) {
    ASSERT_EQ(CFG_register_dyn_base("r", CFG_TYPE_SINT64, nullptr, 0x01), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_sint64_item("r:1", -1), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_sint64_item("r:2", -2), CFG_OK);
    // The refusals come first and must leave r:1 as it was, because the rename that succeeds below
    // still needs it.
    EXPECT_EQ(CFG_rename_dyn_inst_id("r", "1", "2"), CFG_EXISTS);
    EXPECT_EQ(CFG_rename_dyn_inst_id("r", "9", "10"), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_rename_dyn_inst_id("r", std::string(70, 'x').c_str(), "10"), CFG_FAILURE);
    EXPECT_EQ(CFG_rename_dyn_inst_id("r", "1", "one"), CFG_OK);
    EXPECT_FALSE(present("r:1"));
    // The renamed item is not registered until something adopts it.
    EXPECT_EQ(CFG_item_exists("r:one"), 0);
    CFG_dyn_value_list list{};
    // The value moved along with the new name. This read also has a side effect: it registers
    // r:one, which was unknown to the interface until now.
    ASSERT_EQ(CFG_sint64_dynamic_value_get_prefix("r", "one", &list), CFG_OK);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.elements[0].value.sint64_value, -1);
    CFG_free_sint64_list(&list);
    EXPECT_EQ(CFG_item_exists("r:one"), 1) << "a family read registers what it lists";

    // Registered instances cannot move with their base.
    EXPECT_EQ(CFG_rename_dyn_base_id("r", "q", nullptr), CFG_INVALID);
    cfg_item_value v{};
    v.type = CFG_TYPE_SINT64;
    v.payload.sint64_value = 7;
    cfg_db_database_lock(&cfg_state().interface_plugin);
    // Added through the database alone, so these instances are unregistered and can move with
    // their base. No "old" base item is needed; the rename works on the instances it finds.
    ASSERT_EQ(cfg_db_item_add("old:a", CFG_TYPE_SINT64, 0, &v, nullptr, nullptr), CFG_OK);
    ASSERT_EQ(cfg_db_item_add("old:b", CFG_TYPE_SINT64, 0, &v, nullptr, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    EXPECT_EQ(CFG_rename_dyn_base_id("old", "new", nullptr), CFG_OK);
    // Both instances must have moved, each leaving nothing under its old name.
    EXPECT_TRUE(present("new:a"));
    EXPECT_TRUE(present("new:b"));
    EXPECT_FALSE(present("old:a"));
    EXPECT_FALSE(present("old:b"));
}

}  // namespace
