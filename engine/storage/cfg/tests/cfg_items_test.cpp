/*
 * Checks what the cfg calls answer and leave behind when items are registered, read, set, copied,
 * renamed and removed, then tests the helpers for value records, names, binaries and identifier
 * lists. Each fixture test starts from a reset database with a plugin that records notifications
 * in globals, so a test can count what a call caused. Two fixture helpers work below the public
 * calls, under the database lock, to create unregistered items and tombstones. No interface task
 * is started here, so an item becomes registered only through the calls a test makes. The helper
 * tests at the end use no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/storage/cfg/cfg.h"
#include "engine/storage/cfg/cfg_database.h"
#include "engine/storage/cfg/cfg_interface.h"
#include "engine/storage/cfg/cfg_item_value.h"
#include "engine/storage/cfg/cfg_items.h"
#include "engine/storage/cfg/cfg_static_items.h"

namespace {

// Globals because the plugin is a plain function that receives nothing but the notification. Both
// lists gain one entry per call and are emptied in SetUp, so tests do not see each other's events.
std::vector<cfg_db_notification> g_events;
std::vector<std::string> g_names;

// Runs before the public call that caused the change returns, which is why tests can look at the
// list straight after a set without waiting.
int record(const cfg_db_notification* n) {
    g_events.push_back(*n);
    g_names.emplace_back(n->name);
    return 0;
}

class CfgItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        cfg_db_pwrp();
        // Emptied after the database reset and before the plugin is registered, so a test begins
        // with no events.
        g_events.clear();
        g_names.clear();
        const cfg_db_plugin plugin = {record, CFG_DB_PHASE_UNLOCKED};
        ASSERT_EQ(cfg_db_plugin_register(&plugin), CFG_OK);
    }
    void TearDown() override { cfg_db_pwrp(); }

    // Adds an item through the database layer alone: present, not registered.
    void addUnregistered(const char* name, const cfg_item_value& value) {
        // The lock is taken in the name of the interface plugin. The item's type comes from the
        // value itself, so the two cannot disagree, and its configuration bits start at 0.
        cfg_db_database_lock(&cfg_state().interface_plugin);
        EXPECT_EQ(cfg_db_item_add(name, value.type, 0, &value, nullptr, nullptr), CFG_OK);
        cfg_db_database_unlock(&cfg_state().interface_plugin);
    }
    void tombstone(const char* name) {
        // A tombstone is an item whose value has the type CFG_TYPE_DELETED: the entry and its name
        // stay in the database. The name must already exist. The handle is looked up and used
        // under one hold of the lock, so the item cannot change in between.
        cfg_item_value dead{};
        dead.type = CFG_TYPE_DELETED;
        cfg_db_hndl handle = nullptr;
        cfg_db_database_lock(&cfg_state().interface_plugin);
        ASSERT_EQ(cfg_db_lookup_hndl(name, &handle), CFG_OK);
        EXPECT_EQ(cfg_db_value_change(handle, &dead, nullptr), CFG_OK);
        cfg_db_database_unlock(&cfg_state().interface_plugin);
    }
};

// Every scalar type: register, read the default, write, read back, and
// the getters of an unregistered name leave the caller's fallback alone.
TEST_F(CfgItemsTest, ScalarTypes_RegisterReadWriteAndFallBackWhenUnregistered) {
    // 7 is neither 0 nor 1, so an untouched fallback cannot be mistaken for a stored boolean.
    uint8_t b = 7;
    EXPECT_EQ(CFG_bool_value_get("b", &b), CFG_NOT_FOUND);
    EXPECT_EQ(b, 7);
    // A setter does not create items: until the name is registered it answers CFG_NOT_FOUND, as
    // the getter does.
    EXPECT_EQ(CFG_bool_value_set("b", 1), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_register_bool_val("b", 1, 1), CFG_OK);
    EXPECT_EQ(CFG_bool_value_get("b", &b), CFG_OK);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(CFG_bool_value_set("b", 0), CFG_OK);
    EXPECT_EQ(CFG_bool_value_get("b", &b), CFG_OK);
    EXPECT_EQ(b, 0);

    int32_t s32 = -1;
    EXPECT_EQ(CFG_sint32_value_get("s32", &s32), CFG_NOT_FOUND);
    EXPECT_EQ(s32, -1);
    EXPECT_EQ(CFG_register_sint32_val("s32", -5, 1), CFG_OK);
    // The smallest value exercises the sign bit; the largest unsigned values below do the same for
    // their types, where a signed detour would show up.
    EXPECT_EQ(CFG_sint32_value_set("s32", INT32_MIN), CFG_OK);
    EXPECT_EQ(CFG_sint32_value_get("s32", &s32), CFG_OK);
    EXPECT_EQ(s32, INT32_MIN);

    uint32_t u32 = 3;
    EXPECT_EQ(CFG_uint32_value_get("u32", &u32), CFG_NOT_FOUND);
    EXPECT_EQ(u32, 3u);
    EXPECT_EQ(CFG_register_uint32_val("u32", 9, 1), CFG_OK);
    EXPECT_EQ(CFG_uint32_value_get("u32", &u32), CFG_OK);
    EXPECT_EQ(u32, 9u);
    EXPECT_EQ(CFG_uint32_value_set("u32", UINT32_MAX), CFG_OK);
    EXPECT_EQ(CFG_uint32_value_get("u32", &u32), CFG_OK);
    EXPECT_EQ(u32, UINT32_MAX);

    // The float values used here are exact in binary, so comparing them with plain equality is
    // sound.
    float f = 2.5f;
    EXPECT_EQ(CFG_float_value_get("f", &f), CFG_NOT_FOUND);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(CFG_register_float_val("f", 1.25f, 1), CFG_OK);
    EXPECT_EQ(CFG_float_value_set("f", -0.5f), CFG_OK);
    EXPECT_EQ(CFG_float_value_get("f", &f), CFG_OK);
    EXPECT_EQ(f, -0.5f);

    int64_t s64 = 4;
    EXPECT_EQ(CFG_sint64_value_get("s64", &s64), CFG_NOT_FOUND);
    EXPECT_EQ(s64, 4);
    // Minus 2 to the power 40 has 32 zero low bits, so storage cut down to 32 bits would read back
    // as 0 and fail the check.
    EXPECT_EQ(CFG_register_sint64_val("s64", -(int64_t{1} << 40), 1), CFG_OK);
    EXPECT_EQ(CFG_sint64_value_get("s64", &s64), CFG_OK);
    EXPECT_EQ(s64, -(int64_t{1} << 40));
    EXPECT_EQ(CFG_sint64_value_set("s64", INT64_MAX), CFG_OK);
    EXPECT_EQ(CFG_sint64_value_get("s64", &s64), CFG_OK);
    EXPECT_EQ(s64, INT64_MAX);

    uint64_t u64 = 5;
    EXPECT_EQ(CFG_uint64_value_get("u64", &u64), CFG_NOT_FOUND);
    EXPECT_EQ(u64, 5u);
    EXPECT_EQ(CFG_register_uint64_val("u64", UINT64_MAX, 1), CFG_OK);
    EXPECT_EQ(CFG_uint64_value_get("u64", &u64), CFG_OK);
    EXPECT_EQ(u64, UINT64_MAX);
    EXPECT_EQ(CFG_uint64_value_set("u64", 6), CFG_OK);
    EXPECT_EQ(CFG_uint64_value_get("u64", &u64), CFG_OK);
    EXPECT_EQ(u64, 6u);

    double d = 0.125;
    EXPECT_EQ(CFG_double_value_get("d", &d), CFG_NOT_FOUND);
    EXPECT_EQ(d, 0.125);
    EXPECT_EQ(CFG_register_double_val("d", 3.5, 1), CFG_OK);
    // 1e300 lies far beyond the range of a float, about 3.4e38, so a value that passed through one
    // would come back as infinity.
    EXPECT_EQ(CFG_double_value_set("d", 1e300), CFG_OK);
    EXPECT_EQ(CFG_double_value_get("d", &d), CFG_OK);
    EXPECT_EQ(d, 1e300);
}

TEST_F(CfgItemsTest, TextAndBinaryTypes_ReturnCopiesTheCallerFrees) {
    // A non-null marker that must never be dereferenced. It shows that a failed text getter
    // overwrites the output with null, unlike the scalar getters, which leave the caller's value
    // alone.
    char* text = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(CFG_string_value_get("s", &text), CFG_NOT_FOUND);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(CFG_register_string_val("s", "harbour", 1), CFG_OK);
    EXPECT_EQ(CFG_string_value_get("s", &text), CFG_OK);
    EXPECT_STREQ(text, "harbour");
    // The caller owns each returned copy. The getter replaces the pointer without releasing what
    // it held, so the old copy has to be freed before the variable is used again.
    std::free(text);
    EXPECT_EQ(CFG_string_value_set("s", nullptr), CFG_INVALID);
    EXPECT_EQ(CFG_string_value_set("s", "quay"), CFG_OK);
    EXPECT_EQ(CFG_string_value_get("s", &text), CFG_OK);
    EXPECT_STREQ(text, "quay");
    // Frees like std::free but also resets the pointer, which is why it takes the pointer's
    // address.
    CFG_string_free(&text);
    EXPECT_EQ(text, nullptr);

    EXPECT_EQ(CFG_register_ustring_val("u", "Fjörð", 1), CFG_OK);
    EXPECT_EQ(CFG_ustring_value_get("u", &text), CFG_OK);
    EXPECT_STREQ(text, "Fjörð");
    std::free(text);
    EXPECT_EQ(CFG_ustring_value_set("u", "Øresund"), CFG_OK);
    EXPECT_EQ(CFG_ustring_value_get("u", &text), CFG_OK);
    EXPECT_STREQ(text, "Øresund");
    CFG_ustring_free(&text);
    // The two text types both hand out a char*, yet they are distinct: reading one through the
    // other's getter is a mismatch, not a conversion.
    EXPECT_EQ(CFG_string_value_get("u", &text), CFG_TYPE_MISMATCH);
    EXPECT_EQ(text, nullptr);

    // The zero in the middle matters: a copy that treated the bytes as text would stop after 3 of
    // the 5.
    const uint8_t bytes[] = {1, 2, 3, 0, 5};
    // Both fields start out wrong on purpose, so the checks show that a failed read resets the
    // pointer and the size together.
    CFG_binary blob = {reinterpret_cast<uint8_t*>(0x1), 99};
    EXPECT_EQ(CFG_binary_value_get("bin", &blob), CFG_NOT_FOUND);
    EXPECT_EQ(blob.data, nullptr);
    EXPECT_EQ(blob.size, 0u);
    EXPECT_EQ(CFG_register_binary_val("bin", bytes, sizeof(bytes), 1), CFG_OK);
    EXPECT_EQ(CFG_binary_value_get("bin", &blob), CFG_OK);
    // Stops the test on a wrong size, because the comparison below reads sizeof(bytes) bytes from
    // the blob.
    ASSERT_EQ(blob.size, sizeof(bytes));
    EXPECT_EQ(std::memcmp(blob.data, bytes, sizeof(bytes)), 0);
    CFG_binary_free(&blob);
    // A null pointer is refused only when a size claims there are bytes. With size 0 it is a valid
    // empty binary, which reads back as null and 0.
    EXPECT_EQ(CFG_binary_value_set("bin", nullptr, 3), CFG_INVALID);
    EXPECT_EQ(CFG_binary_value_set("bin", nullptr, 0), CFG_OK);
    EXPECT_EQ(CFG_binary_value_get("bin", &blob), CFG_OK);
    EXPECT_EQ(blob.size, 0u);
    EXPECT_EQ(blob.data, nullptr);
}

TEST_F(CfgItemsTest, Getter_OfAnotherTypeAnswersMismatchAndLeavesOutput) {
    ASSERT_EQ(CFG_register_uint32_val("TGT_trail_time", 1800, 0x01), CFG_OK);
    int32_t out = -77;
    EXPECT_EQ(CFG_sint32_value_get("TGT_trail_time", &out), CFG_TYPE_MISMATCH);
    EXPECT_EQ(out, -77);
    // 5 would fit either type, but the setter does not convert. It reports the wrong type as
    // CFG_FAILURE, while the getter above answers CFG_TYPE_MISMATCH.
    EXPECT_EQ(CFG_sint32_value_set("TGT_trail_time", 5), CFG_FAILURE);
}

TEST_F(CfgItemsTest, Register_TwiceAnswersAlreadyAndUnregisteredOfOtherTypeMismatch) {
    ASSERT_EQ(CFG_register_uint32_val("TGT_trail_time", 1800, 0x01), CFG_OK);
    EXPECT_EQ(CFG_register_uint32_val("TGT_trail_time", 1, 0x01), CFG_ALREADY);
    // An item that is already registered answers CFG_ALREADY even for another type, so
    // CFG_TYPE_MISMATCH from a register call points to an item that is present but unregistered,
    // as "foreign" is below.
    EXPECT_EQ(CFG_register_string_val("TGT_trail_time", "x", 0x01), CFG_ALREADY);

    cfg_item_value text{};
    text.type = CFG_TYPE_STRING;
    text.payload.text = const_cast<char*>("plugin's");
    addUnregistered("foreign", text);
    EXPECT_EQ(CFG_item_exists("foreign"), 0);
    EXPECT_EQ(CFG_register_uint32_val("foreign", 1, 0x01), CFG_TYPE_MISMATCH);
    // The refused registration has no side effect, so a later attempt with the right type can
    // still succeed.
    EXPECT_EQ(CFG_item_exists("foreign"), 0);
    // Of the right type: registered with the new bits, the stored value kept.
    EXPECT_EQ(CFG_register_string_val("foreign", "default", 0x04), CFG_OK);
    char* value = nullptr;
    EXPECT_EQ(CFG_string_value_get("foreign", &value), CFG_OK);
    EXPECT_STREQ(value, "plugin's");
    std::free(value);
    uint32_t bits = 0;
    EXPECT_EQ(CFG_item_config_get("foreign", &bits), CFG_OK);
    EXPECT_EQ(bits, 0x04u);
}

TEST_F(CfgItemsTest, Register_RefusesBadNames) {
    // One character over the limit; the accepted name below has exactly CFG_ID_MAX characters.
    const std::string too_long(CFG_ID_MAX + 1, 'x');
    EXPECT_EQ(CFG_register_uint32_val("", 1, 1), CFG_INVALID);
    EXPECT_EQ(CFG_register_uint32_val(nullptr, 1, 1), CFG_INVALID);
    EXPECT_EQ(CFG_register_uint32_val(too_long.c_str(), 1, 1), CFG_INVALID);
    EXPECT_EQ(CFG_register_uint32_val(std::string(CFG_ID_MAX, 'x').c_str(), 1, 1), CFG_OK);
    uint32_t out = 0;
    // The answer for an overlong name depends on the call: registering says CFG_INVALID, reading
    // says CFG_FAILURE, and the existence check simply says 0.
    EXPECT_EQ(CFG_uint32_value_get(too_long.c_str(), &out), CFG_FAILURE);
    EXPECT_EQ(CFG_item_exists(too_long.c_str()), 0);
}

TEST_F(CfgItemsTest, StaticItemTable_IsNotLoadedSoReadersUseFallbacks) {
    // The table only describes items. After a reset none of its names is registered, so a read
    // leaves the fallback in place and a set finds nothing to change.
    for (const CFG_static_item_def* def : CFG_UINT32_REC) {
        uint32_t fallback = 0xFEEDu;
        EXPECT_EQ(CFG_uint32_value_get(def->name, &fallback), CFG_NOT_FOUND) << def->name;
        EXPECT_EQ(fallback, 0xFEEDu);
        EXPECT_EQ(CFG_uint32_value_set(def->name, 1), CFG_NOT_FOUND);
        EXPECT_EQ(CFG_item_exists(def->name), 0);
    }
    uint8_t flag = 1;
    EXPECT_EQ(CFG_bool_value_get(CFG_BOOL_REC[0]->name, &flag), CFG_NOT_FOUND);
    EXPECT_EQ(flag, 1);
    // The table is indexed by enumerator, so these two checks catch an entry whose position, name
    // and default have drifted apart.
    EXPECT_STREQ(CFG_CONST[CFG_TGT_DSC_TRAIL_TIME].name, "TGT_dsc_trail_time");
    EXPECT_EQ(CFG_CONST[CFG_TGT_DSC_TRAIL_TIME].default_value, 36000u);

    // A component that registers a definition reads its default.
    const CFG_static_item_def& def = CFG_CONST[CFG_TGT_TARGET_LOOK_AHEAD];
    // The definition's default is cast to the item's 32-bit type, so it has to fit; 180 does and
    // reads back unchanged.
    ASSERT_EQ(CFG_register_uint32_val(def.name, static_cast<uint32_t>(def.default_value), def.bits),
              CFG_OK);
    uint32_t look_ahead = 0;
    EXPECT_EQ(CFG_uint32_value_get(def.name, &look_ahead), CFG_OK);
    EXPECT_EQ(look_ahead, 180u);
}

TEST_F(CfgItemsTest, Set_UnchangedValueQueuesNothingWithBit01) {
    ASSERT_EQ(CFG_register_uint32_val("u", 5, 0x01), CFG_OK);
    // Drops whatever the registration recorded, so the counts below belong to the two sets alone:
    // 5 over 5 adds nothing, 6 over 5 adds exactly one event.
    g_events.clear();
    EXPECT_EQ(CFG_uint32_value_set("u", 5), CFG_OK);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(CFG_uint32_value_set("u", 6), CFG_OK);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].kind, CFG_DB_EVENT_CHANGED);
    // The event carries the same interface plugin pointer that the lock is taken with, which marks
    // a change made through the public calls.
    EXPECT_EQ(g_events[0].context, &cfg_state().interface_plugin);
}

TEST_F(CfgItemsTest, Remove_ItemIsGoneWhenTheCallReturns) {
    ASSERT_EQ(CFG_register_uint32_val("u", 5, 0x01), CFG_OK);
    EXPECT_EQ(CFG_item_exists("u"), 1);
    EXPECT_EQ(CFG_remove_static_item("u"), CFG_OK);
    EXPECT_EQ(CFG_item_exists("u"), 0);
    EXPECT_EQ(CFG_remove_static_item("u"), CFG_NOT_FOUND);
    cfg_db_database_lock(&cfg_state().interface_plugin);
    // Looks below the public layer to show that the entry itself is gone, not just its
    // registration. The lookup accepts a null handle pointer when only the answer is wanted.
    EXPECT_EQ(cfg_db_lookup_hndl("u", nullptr), CFG_NOT_FOUND);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
}

TEST_F(CfgItemsTest, Tombstone_AnswersNotFoundAndSetterRevivesWithAnyType) {
    ASSERT_EQ(CFG_register_uint32_val("u", 5, 0x01), CFG_OK);
    tombstone("u");
    uint32_t out = 1;
    // A tombstone has no live type to compare, so the getters of both types answer CFG_NOT_FOUND
    // and neither reports a mismatch.
    EXPECT_EQ(CFG_uint32_value_get("u", &out), CFG_NOT_FOUND);
    int32_t s = 1;
    EXPECT_EQ(CFG_sint32_value_get("u", &s), CFG_NOT_FOUND);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(CFG_item_exists("u"), 1);  // still registered
    // The item was registered as a uint32, yet a string is accepted: the type check that refuses a
    // live item does not apply to a tombstone, and the new value sets the type.
    EXPECT_EQ(CFG_string_value_set("u", "alive"), CFG_OK);
    char* text = nullptr;
    EXPECT_EQ(CFG_string_value_get("u", &text), CFG_OK);
    EXPECT_STREQ(text, "alive");
    std::free(text);
}

TEST_F(CfgItemsTest, RegisterIfPresent_AdoptsExistingItemsOnly) {
    // Unlike the typed register calls this one brings no default value, so an absent name stays
    // absent.
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_UINT32, "absent"), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_item_exists("absent"), 0);
    cfg_item_value v{};
    v.type = CFG_TYPE_UINT32;
    v.payload.uint32_value = 44;
    addUnregistered("present", v);
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_SINT32, "present"), CFG_TYPE_MISMATCH);
    // Adoption keeps the stored value, so 44 is read back below. The mismatch just before left the
    // item unregistered and did not get in the way.
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_UINT32, "present"), CFG_OK);
    uint32_t out = 0;
    EXPECT_EQ(CFG_uint32_value_get("present", &out), CFG_OK);
    EXPECT_EQ(out, 44u);
    addUnregistered("dead", v);
    tombstone("dead");
    // The answer is CFG_NOT_FOUND because there is no value, but the tombstone does become
    // registered. A caller must not read this answer as "nothing happened".
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_UINT32, "dead"), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_item_exists("dead"), 1);
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_UINT32, ""), CFG_INVALID);
}

TEST_F(CfgItemsTest, ConfigBits_SetClearAndNormalise) {
    ASSERT_EQ(CFG_register_uint32_val("u", 5, 0x01), CFG_OK);
    uint32_t bits = 0;
    // Adding 0x0C to 0x01 would give 0x0D, but 0x05 is stored: bit 0x08 is dropped when 0x04 is
    // set as well.
    EXPECT_EQ(CFG_item_config_bits_set("u", 0x0C), CFG_OK);
    EXPECT_EQ(CFG_item_config_get("u", &bits), CFG_OK);
    EXPECT_EQ(bits, 0x05u);
    EXPECT_EQ(CFG_item_config_bits_clear("u", 0x04), CFG_OK);
    EXPECT_EQ(CFG_item_config_get("u", &bits), CFG_OK);
    EXPECT_EQ(bits, 0x01u);
    // Replaces the bits instead of adding to them, so the earlier 0x01 disappears. The same rule
    // then drops 0x08 from 0x1E and leaves 0x16.
    EXPECT_EQ(CFG_item_config_set("u", 0x1E), CFG_OK);
    EXPECT_EQ(CFG_item_config_get("u", &bits), CFG_OK);
    EXPECT_EQ(bits, 0x16u);
    EXPECT_EQ(CFG_item_config_set("nothing", 1), CFG_NOT_FOUND);
}

TEST_F(CfgItemsTest, Copy_AppliesSourceValueToRegisteredDestination) {
    ASSERT_EQ(CFG_register_uint32_val("a", 5, 0x01), CFG_OK);
    ASSERT_EQ(CFG_register_uint32_val("b", 6, 0x01), CFG_OK);
    ASSERT_EQ(CFG_register_string_val("s", "x", 0x01), CFG_OK);
    // The destination comes first: "b" held 6 and takes the 5 from "a".
    EXPECT_EQ(CFG_item_copy("b", "a"), CFG_OK);
    uint32_t out = 0;
    EXPECT_EQ(CFG_uint32_value_get("b", &out), CFG_OK);
    EXPECT_EQ(out, 5u);
    // Copying follows the setters' rule: a live destination of another type is refused with
    // CFG_FAILURE. A name missing on either side gives CFG_NOT_FOUND.
    EXPECT_EQ(CFG_item_copy("s", "a"), CFG_FAILURE);
    EXPECT_EQ(CFG_item_copy("missing", "a"), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_item_copy("a", "missing"), CFG_NOT_FOUND);
}

TEST_F(CfgItemsTest, Rename_OnlyUnregisteredItemsChangeName) {
    ASSERT_EQ(CFG_register_uint32_val("reg", 5, 0x01), CFG_OK);
    cfg_item_value v{};
    v.type = CFG_TYPE_UINT32;
    v.payload.uint32_value = 8;
    addUnregistered("loose", v);
    // Each refusal has its own answer: a registered source, a name already taken, a missing source
    // and an empty new name. None of them alters "loose", so the rename after them still finds it.
    EXPECT_EQ(CFG_rename_setting_id("reg", "other", nullptr), CFG_INVALID);
    EXPECT_EQ(CFG_rename_setting_id("loose", "reg", nullptr), CFG_EXISTS);
    EXPECT_EQ(CFG_rename_setting_id("missing", "other", nullptr), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_rename_setting_id("loose", "", nullptr), CFG_FAILURE);
    EXPECT_EQ(CFG_rename_setting_id("loose", "moved", nullptr), CFG_OK);
    // The public getters need a registered item, so the moved one is adopted first; reading 8 then
    // shows that the value travelled with the name.
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_UINT32, "moved"), CFG_OK);
    uint32_t out = 0;
    EXPECT_EQ(CFG_uint32_value_get("moved", &out), CFG_OK);
    EXPECT_EQ(out, 8u);
    EXPECT_EQ(CFG_register_if_present(CFG_TYPE_UINT32, "loose"), CFG_NOT_FOUND);
}

// ---------------------------------------------------------------------------
// Value records, names and identifier lists

TEST(CfgItemValue, IdenticalComparesByTypeAndBits) {
    cfg_item_value a{};
    cfg_item_value b{};
    a.type = b.type = CFG_TYPE_BINARY;
    EXPECT_EQ(cfg_item_values_identical(&a, &b), 1) << "two empty binaries";
    a.type = b.type = CFG_TYPE_FLOAT;
    // The two zeros compare equal in C++ but differ in the sign bit, so a comparison by bits tells
    // them apart.
    a.payload.float_value = 0.0f;
    b.payload.float_value = -0.0f;
    EXPECT_EQ(cfg_item_values_identical(&a, &b), 0);
    // The opposite case: NaN is unequal to itself in C++, but the same bit pattern on both sides
    // counts as identical. Without this, storing NaN again would look like a change.
    a.payload.float_value = b.payload.float_value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(cfg_item_values_identical(&a, &b), 1);
    b.type = CFG_TYPE_UINT32;
    EXPECT_EQ(cfg_item_values_identical(&a, &b), 0) << "different types";
    a.type = b.type = CFG_TYPE_DELETED;
    EXPECT_EQ(cfg_item_values_identical(&a, &b), 1);
}

TEST(CfgItemValue, CopyIsDeepAndFreeLeavesEmptyBinary) {
    cfg_item_value source{};
    source.type = CFG_TYPE_STRING;
    source.payload.text = const_cast<char*>("text");
    cfg_item_value copy{};
    ASSERT_EQ(cfg_item_value_copy(&copy, &source), CFG_OK);
    // The pointers differ while the values are identical, so the copy owns its own text and the
    // comparison follows the characters, not the addresses.
    EXPECT_NE(copy.payload.text, source.payload.text);
    EXPECT_EQ(cfg_item_values_identical(&copy, &source), 1);
    cfg_item_value_free(&copy);
    // A freed record becomes an empty binary, which is a valid value in itself, so the same
    // variable can serve as a copy target again below.
    EXPECT_EQ(copy.type, CFG_TYPE_BINARY);
    EXPECT_EQ(copy.payload.pointer, nullptr);
    EXPECT_EQ(copy.size, 0u);

    source.payload.text = nullptr;
    EXPECT_EQ(cfg_item_value_copy(&copy, &source), CFG_INVALID);
    // A type that cannot be copied answers CFG_FAILURE, while a copyable type with unusable
    // contents answers CFG_INVALID.
    source.type = CFG_TYPE_NONE;
    EXPECT_EQ(cfg_item_value_copy(&copy, &source), CFG_FAILURE);
    source.type = CFG_TYPE_BINARY;
    source.size = 4;
    EXPECT_EQ(cfg_item_value_copy(&copy, &source), CFG_INVALID) << "size without bytes";
}

TEST(CfgItemValue, SettingIdCopyFitsSixtyFourBytes) {
    char buffer[CFG_ID_SIZE];
    // The longest name plus its terminator fills the buffer; one more character no longer fits.
    const std::string longest(CFG_ID_MAX, 'a');
    EXPECT_EQ(CFG_setting_id_copy(buffer, sizeof(buffer), longest.c_str()), CFG_OK);
    EXPECT_EQ(longest, buffer);
    const std::string too_long(CFG_ID_MAX + 1, 'a');
    EXPECT_EQ(CFG_setting_id_copy(buffer, sizeof(buffer), too_long.c_str()), CFG_INVALID);
    // The buffer still held the longest name from the first copy. A refused name leaves an empty
    // string, not a shortened name that could match some other item.
    EXPECT_STREQ(buffer, "");
}

TEST(CfgItemValue, BinaryHelpers) {
    const uint8_t bytes[] = {9, 8, 7};
    CFG_binary a{};
    CFG_binary b{};
    // Size 0 gives an empty binary with a null pointer even though a source was passed.
    EXPECT_EQ(CFG_binary_populate(&a, bytes, 0), CFG_OK);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(CFG_binary_populate(&a, nullptr, 2), CFG_INVALID);
    ASSERT_EQ(CFG_binary_populate(&a, bytes, sizeof(bytes)), CFG_OK);
    ASSERT_EQ(CFG_binary_copy(&b, &a), CFG_OK);
    EXPECT_NE(a.data, b.data);
    EXPECT_EQ(CFG_binary_identical(&a, &b), 1);
    // Writes to the copy only: its last byte goes from 7 to 0 while `a` keeps 7, so the two now
    // differ.
    b.data[2] = 0;
    EXPECT_EQ(CFG_binary_identical(&a, &b), 0);
    CFG_binary_free(&a);
    CFG_binary_free(&b);
    EXPECT_EQ(b.size, 0u);
}

TEST(CfgItemIdList, InsertGetRemoveAndCopy) {
    CFG_item_id_list* list = nullptr;
    ASSERT_EQ(CFG_item_id_list_init(&list), CFG_OK);
    // The inserts build the list step by step: appending gives b, index 0 gives a b, index 2 gives
    // a b c. With three entries, index 4 would leave a gap and is refused.
    EXPECT_EQ(CFG_item_id_list_insert_id(list, CFG_ID_LIST_APPEND, "b"), CFG_OK);
    EXPECT_EQ(CFG_item_id_list_insert_id(list, 0, "a"), CFG_OK);
    EXPECT_EQ(CFG_item_id_list_insert_id(list, 2, "c"), CFG_OK)
        << "index equal to the count appends";
    EXPECT_EQ(CFG_item_id_list_insert_id(list, 4, "e"), CFG_INVALID) << "count + 1";
    // Index 1 is valid, so the name is the reason for the refusal: CFG_ID_SIZE characters leave no
    // room for a terminator.
    EXPECT_EQ(CFG_item_id_list_insert_id(list, 1, std::string(CFG_ID_SIZE, 'x').c_str()),
              CFG_INVALID);
    uint32_t count = 0;
    EXPECT_EQ(CFG_item_id_list_cnt(list, &count), CFG_OK);
    EXPECT_EQ(count, 3u);
    char buffer[CFG_ID_SIZE];
    const char* kExpected[] = {"a", "b", "c"};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CFG_item_id_list_get_id(list, i, buffer, sizeof(buffer)), CFG_OK);
        EXPECT_STREQ(buffer, kExpected[i]);
    }
    // An index equal to the count is a place to insert at but not an entry to read.
    EXPECT_EQ(CFG_item_id_list_get_id(list, 3, buffer, sizeof(buffer)), CFG_INVALID);

    CFG_item_id_list* copy = nullptr;
    ASSERT_EQ(CFG_item_id_list_copy(&copy, list), CFG_OK);
    EXPECT_EQ(CFG_item_id_list_identical(copy, list), 1);
    // Removing b moves c down to index 1. The copy then has two entries, so index 2 is out of
    // range below, while the source list keeps its three.
    EXPECT_EQ(CFG_item_id_list_remove_id(copy, 1), CFG_OK);
    EXPECT_EQ(CFG_item_id_list_identical(copy, list), 0);
    EXPECT_EQ(CFG_item_id_list_get_id(copy, 1, buffer, sizeof(buffer)), CFG_OK);
    EXPECT_STREQ(buffer, "c");
    EXPECT_EQ(CFG_item_id_list_remove_id(copy, 2), CFG_INVALID);
    EXPECT_EQ(CFG_item_id_list_cnt(nullptr, &count), CFG_INVALID);
    // Takes the address of the pointer so that it can reset it, which leaves no stale list behind
    // in the caller.
    CFG_item_id_list_free(&copy);
    EXPECT_EQ(copy, nullptr);
    CFG_item_id_list_free(&list);
}

}  // namespace
