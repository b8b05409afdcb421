/*
 * Tests complex values on their own and as items of the configuration database. The first tests
 * register types and then create, fill, copy and compare values through the member functions; the
 * later ones store such values as static items and as instances of dynamic bases and read them
 * back. Types and items live in global state, so the fixture resets both around each test and
 * registers the "boat" type that the tests share. Values, texts and lists that a getter returns
 * are copies, and the tests release them.
 */
#include "engine/storage/cfg/cfg_cmplx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/storage/cfg/cfg.h"
#include "engine/storage/cfg/cfg_database.h"
#include "engine/storage/cfg/cfg_interface.h"

namespace {

// A boat's record: one member of every type with getters and setters.
const CFG_cmplx_member_desc kBoat[] = {
    {"name", CFG_TYPE_STRING},   {"label", CFG_TYPE_USTRING}, {"photo", CFG_TYPE_BINARY},
    {"moored", CFG_TYPE_BOOL},   {"draft", CFG_TYPE_FLOAT},   {"offset", CFG_TYPE_SINT32},
    {"mmsi", CFG_TYPE_UINT32},   {"km", CFG_TYPE_SINT64},     {"id", CFG_TYPE_UINT64},
    {"length", CFG_TYPE_DOUBLE}, {"crew", CFG_TYPE_ID_LIST},
};

class CfgCmplxTest : public ::testing::Test {
protected:
    // The reset has to come before the registration: a "boat" type left by an earlier test would
    // make it answer CFG_CMPLX_MISMATCH.
    void SetUp() override {
        TSK_pwrp();
        cfg_db_pwrp();
        cfg_cmplx_type_pwrp();
        ASSERT_EQ(CFG_cmplx_type_register("boat", sizeof(kBoat) / sizeof(kBoat[0]), kBoat), CFG_OK);
    }
    // Clears the items and types again, so that tests outside this fixture do not find them.
    void TearDown() override {
        cfg_db_pwrp();
        cfg_cmplx_type_pwrp();
    }
};

TEST_F(CfgCmplxTest, Register_RefusesDuplicatesAndBadNames) {
    // A taken type name is refused even though the member list differs from the registered one.
    EXPECT_EQ(CFG_cmplx_type_register("boat", 0, nullptr), CFG_CMPLX_MISMATCH);
    const CFG_cmplx_member_desc bad[] = {{"", CFG_TYPE_BOOL}};
    EXPECT_EQ(CFG_cmplx_type_register("bad", 1, bad), CFG_INVALID);
    // One byte above the limit of 64.
    EXPECT_EQ(CFG_cmplx_type_register(std::string(65, 't').c_str(), 0, nullptr), CFG_INVALID);
    // A non-null marker that is not dereferenced. It shows that a failed init sets the output to
    // null instead of leaving it alone.
    CFG_cmplx* value = reinterpret_cast<CFG_cmplx*>(0x1);
    EXPECT_EQ(CFG_cmplx_init("ship", &value), CFG_CMPLX_MISMATCH);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(CFG_cmplx_init("", &value), CFG_FAILURE);
}

TEST_F(CfgCmplxTest, Init_OfTypeWithRepeatedMemberAnswersMemberOrTypeMismatch) {
    const CFG_cmplx_member_desc same[] = {{"a", CFG_TYPE_BOOL}, {"a", CFG_TYPE_BOOL}};
    const CFG_cmplx_member_desc other[] = {{"a", CFG_TYPE_BOOL}, {"a", CFG_TYPE_UINT32}};
    // Registration accepts a repeated member name; the conflict only shows when init builds a
    // value. Equal types then answer CFG_MEMBER, different types CFG_TYPE_MISMATCH.
    ASSERT_EQ(CFG_cmplx_type_register("same", 2, same), CFG_OK);
    ASSERT_EQ(CFG_cmplx_type_register("other", 2, other), CFG_OK);
    CFG_cmplx* value = nullptr;
    EXPECT_EQ(CFG_cmplx_init("same", &value), CFG_MEMBER);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(CFG_cmplx_init("other", &value), CFG_TYPE_MISMATCH);
    EXPECT_EQ(value, nullptr);
}

TEST_F(CfgCmplxTest, Members_UnsetUntilSetAndTypedOnEveryAccess) {
    CFG_cmplx* boat = nullptr;
    ASSERT_EQ(CFG_cmplx_init("boat", &boat), CFG_OK);
    uint32_t count = 0;
    // Init creates all 11 members of kBoat at once, without values, so the count does not depend
    // on what is set later.
    EXPECT_EQ(cfg_cmplx_member_count(boat, &count), CFG_OK);
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(boat->capacity, 11u);

    // The 5 is a marker: the failed reads below must leave it untouched.
    uint32_t mmsi = 5;
    EXPECT_EQ(CFG_cmplx_get_uint32(boat, "mmsi", &mmsi), CFG_MEMBER);
    // "draft" is unset as well, but the type is checked first, so the answer is CFG_TYPE_MISMATCH
    // and not CFG_MEMBER.
    EXPECT_EQ(CFG_cmplx_get_uint32(boat, "draft", &mmsi), CFG_TYPE_MISMATCH);
    EXPECT_EQ(CFG_cmplx_get_uint32(boat, "keel", &mmsi), CFG_NOT_FOUND);
    // A setter does not add members; the name has to belong to the type.
    EXPECT_EQ(CFG_cmplx_set_uint32(boat, "keel", 1), CFG_NOT_FOUND);
    EXPECT_EQ(CFG_cmplx_set_sint32(boat, "mmsi", 1), CFG_TYPE_MISMATCH);
    EXPECT_EQ(mmsi, 5u);

    EXPECT_EQ(CFG_cmplx_set_string(boat, "name", "Saga"), CFG_OK);
    // The refused null leaves the earlier text in place, as the read of "Saga" further down shows.
    EXPECT_EQ(CFG_cmplx_set_string(boat, "name", nullptr), CFG_INVALID);
    // The letter outside ASCII takes more than one byte in UTF-8, so the text has to survive as
    // bytes.
    EXPECT_EQ(CFG_cmplx_set_ustring(boat, "label", "Sjø"), CFG_OK);
    const uint8_t jpeg[] = {0xFF, 0xD8};
    EXPECT_EQ(CFG_cmplx_set_binary(boat, "photo", jpeg, 2), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_bool(boat, "moored", 1), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_float(boat, "draft", 1.5f), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_sint32(boat, "offset", -3), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_uint32(boat, "mmsi", 257000000), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_sint64(boat, "km", -9), CFG_OK);
    // Needs the full 64 bits: cut to 32 bits, 1 << 60 would read back as 0.
    EXPECT_EQ(CFG_cmplx_set_uint64(boat, "id", 1ull << 60), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_double(boat, "length", 11.25), CFG_OK);
    CFG_item_id_list* crew = nullptr;
    ASSERT_EQ(CFG_item_id_list_init(&crew), CFG_OK);
    ASSERT_EQ(CFG_item_id_list_insert_id(crew, CFG_ID_LIST_APPEND, "skipper"), CFG_OK);
    // The value keeps its own copy of the list, which is why `crew` can be freed right afterwards
    // and "skipper" still be read back later.
    EXPECT_EQ(CFG_cmplx_set_item_id_list(boat, "crew", crew), CFG_OK);
    EXPECT_EQ(CFG_cmplx_set_item_id_list(boat, "crew", nullptr), CFG_INVALID);
    CFG_item_id_list_free(&crew);

    // The getter returns a separate text that the test has to free, also before `text` is reused
    // for the next one.
    char* text = nullptr;
    EXPECT_EQ(CFG_cmplx_get_string(boat, "name", &text), CFG_OK);
    EXPECT_STREQ(text, "Saga");
    std::free(text);
    EXPECT_EQ(CFG_cmplx_get_ustring(boat, "label", &text), CFG_OK);
    EXPECT_STREQ(text, "Sjø");
    std::free(text);
    CFG_binary photo{};
    EXPECT_EQ(CFG_cmplx_get_binary(boat, "photo", &photo), CFG_OK);
    ASSERT_EQ(photo.size, 2u);
    EXPECT_EQ(photo.data[1], 0xD8);
    CFG_binary_free(&photo);
    uint8_t moored = 0;
    float draft = 0;
    int32_t offset = 0;
    int64_t km = 0;
    uint64_t id = 0;
    double length = 0;
    EXPECT_EQ(CFG_cmplx_get_bool(boat, "moored", &moored), CFG_OK);
    EXPECT_EQ(CFG_cmplx_get_float(boat, "draft", &draft), CFG_OK);
    EXPECT_EQ(CFG_cmplx_get_sint32(boat, "offset", &offset), CFG_OK);
    EXPECT_EQ(CFG_cmplx_get_uint32(boat, "mmsi", &mmsi), CFG_OK);
    EXPECT_EQ(CFG_cmplx_get_sint64(boat, "km", &km), CFG_OK);
    EXPECT_EQ(CFG_cmplx_get_uint64(boat, "id", &id), CFG_OK);
    EXPECT_EQ(CFG_cmplx_get_double(boat, "length", &length), CFG_OK);
    EXPECT_EQ(moored, 1);
    // Exact comparison works because 1.5, like 11.25 below, has an exact binary form.
    EXPECT_EQ(draft, 1.5f);
    EXPECT_EQ(offset, -3);
    EXPECT_EQ(mmsi, 257000000u);
    EXPECT_EQ(km, -9);
    EXPECT_EQ(id, 1ull << 60);
    EXPECT_EQ(length, 11.25);
    EXPECT_EQ(CFG_cmplx_get_item_id_list(boat, "crew", &crew), CFG_OK);
    char who[CFG_ID_SIZE];
    EXPECT_EQ(CFG_item_id_list_get_id(crew, 0, who, sizeof(who)), CFG_OK);
    EXPECT_STREQ(who, "skipper");
    CFG_item_id_list_free(&crew);

    // Takes the address of the pointer so that it can be set to null, which keeps a freed value
    // from being used again by mistake.
    CFG_cmplx_free(&boat);
    EXPECT_EQ(boat, nullptr);
}

TEST_F(CfgCmplxTest, CopyIdenticalAndDiff) {
    CFG_cmplx* a = nullptr;
    ASSERT_EQ(CFG_cmplx_init("boat", &a), CFG_OK);
    ASSERT_EQ(CFG_cmplx_set_string(a, "name", "Saga"), CFG_OK);
    ASSERT_EQ(CFG_cmplx_set_uint32(a, "mmsi", 1), CFG_OK);
    CFG_cmplx* b = nullptr;
    ASSERT_EQ(CFG_cmplx_copy(&b, a), CFG_OK);
    EXPECT_EQ(CFG_cmplx_identical(a, b), 1);
    double length = 0;
    EXPECT_EQ(CFG_cmplx_get_double(b, "length", &length), CFG_MEMBER) << "unset members stay unset";

    // Changing the copy must not reach `a`; with shared members the two would still be identical.
    ASSERT_EQ(CFG_cmplx_set_uint32(b, "mmsi", 2), CFG_OK);
    ASSERT_EQ(CFG_cmplx_set_double(b, "length", 9.0), CFG_OK);
    EXPECT_EQ(CFG_cmplx_identical(a, b), 0);
    CFG_cmplx_member_id_list names{};
    // The names come in the order of the type's members. "mmsi" differs as 1 against 2, and
    // "length" because it is set in `b` only; "name" is "Saga" in both and is left out.
    ASSERT_EQ(CFG_cmplx_list_diff(a, b, &names), CFG_OK);
    ASSERT_EQ(names.count, 2u);
    EXPECT_STREQ(names.names[0], "mmsi");
    EXPECT_STREQ(names.names[1], "length");
    CFG_cmplx_free_member_id_list(&names);
    EXPECT_EQ(names.count, 0u);

    // A shorter second value of the same type name is not read past its end.
    CFG_cmplx* short_value = nullptr;
    // Builds a value by hand that has the type name "boat" but just one member, which
    // CFG_cmplx_init would not produce.
    ASSERT_EQ(cfg_cmplx_init_empty(&short_value, "boat"), CFG_OK);
    ASSERT_EQ(cfg_cmplx_add_member(short_value, "name", CFG_TYPE_STRING), CFG_OK);
    EXPECT_EQ(cfg_cmplx_add_member(short_value, "name", CFG_TYPE_STRING), CFG_MEMBER);
    EXPECT_EQ(cfg_cmplx_add_member(short_value, "name", CFG_TYPE_BOOL), CFG_TYPE_MISMATCH);
    EXPECT_EQ(CFG_cmplx_identical(a, short_value), 0);
    ASSERT_EQ(CFG_cmplx_list_diff(a, short_value, &names), CFG_OK);
    // All 11 members of `a` count: "name" is set there and unset in the short value, and the other
    // ten have no counterpart, even those that are unset in `a`.
    EXPECT_EQ(names.count, 11u);
    CFG_cmplx_free_member_id_list(&names);

    // With different type names the members are not compared at all: the diff is refused and the
    // list stays empty.
    ASSERT_EQ(cfg_cmplx_set_type_id(short_value, "other"), CFG_OK);
    EXPECT_EQ(CFG_cmplx_list_diff(a, short_value, &names), CFG_INVALID);
    EXPECT_EQ(names.names, nullptr);
    EXPECT_EQ(CFG_cmplx_identical(a, short_value), 0);
    // Freed before the marker overwrites the pointer, as the copy would otherwise be lost.
    CFG_cmplx_free(&b);
    b = reinterpret_cast<CFG_cmplx*>(0x1);
    EXPECT_EQ(CFG_cmplx_copy(&b, nullptr), CFG_INVALID);
    EXPECT_EQ(b, nullptr);
    CFG_cmplx_free(&short_value);
    CFG_cmplx_free(&a);
}

TEST_F(CfgCmplxTest, TypeIdHelpers) {
    CFG_cmplx* value = nullptr;
    ASSERT_EQ(CFG_cmplx_init("boat", &value), CFG_OK);
    char small[CFG_ID_MAX];
    char exact[CFG_ID_SIZE];
    // The buffer must hold the longest possible name, so 64 bytes are refused although "boat"
    // needs only five.
    EXPECT_EQ(cfg_cmplx_get_type_id(value, small, sizeof(small)), CFG_FAILURE);
    EXPECT_EQ(cfg_cmplx_get_type_id(value, exact, sizeof(exact)), CFG_OK);
    EXPECT_STREQ(exact, "boat");
    EXPECT_TRUE(cfg_cmplx_is_type_id(value, "boat"));
    // Reports the failure but still stores the first 64 of the 70 bytes, so callers cannot rely on
    // the old name after an error.
    EXPECT_EQ(cfg_cmplx_set_type_id(value, std::string(70, 'z').c_str()), CFG_FAILURE);
    EXPECT_EQ(std::string(value->type_name), std::string(64, 'z'))
        << "cut name stored all the same";
    uint8_t type = 0;
    // Unlike the type name, a member name is cut to fit and still answers CFG_OK: four bytes hold
    // "lab" and the terminator.
    char name[4];
    EXPECT_EQ(cfg_cmplx_member_by_idx(value, 1, &type, name, sizeof(name)), CFG_OK);
    EXPECT_EQ(type, CFG_TYPE_USTRING);
    EXPECT_STREQ(name, "lab");
    // Indexes run from 0 to 10, so 11 is the first one past the end.
    EXPECT_EQ(cfg_cmplx_member_by_idx(value, 11, &type, name, sizeof(name)), CFG_FAILURE);
    CFG_cmplx_free(&value);
}

// Holds a value that `this` frees at the end of its scope.
struct Boat {
    CFG_cmplx* value = nullptr;
    // Sets "mmsi" only and leaves the other members unset. EXPECT is used because ASSERT returns
    // from the function, which a constructor does not allow.
    explicit Boat(uint32_t mmsi) {
        EXPECT_EQ(CFG_cmplx_init("boat", &value), CFG_OK);
        EXPECT_EQ(CFG_cmplx_set_uint32(value, "mmsi", mmsi), CFG_OK);
    }
    ~Boat() { CFG_cmplx_free(&value); }
};

TEST_F(CfgCmplxTest, StaticComplexItem_RegisterReadWrite) {
    Boat boat(1);
    EXPECT_EQ(CFG_register_cmplx_val("ship", "own", boat.value, 0x01), CFG_INVALID)
        << "type name must match";
    EXPECT_EQ(CFG_register_cmplx_val("boat", "own", nullptr, 0x01), CFG_INVALID);
    ASSERT_EQ(CFG_register_cmplx_val("boat", "own", boat.value, 0x01), CFG_OK);
    // A second registration is reported even when type and value are the same, so callers must
    // tell CFG_ALREADY from a real failure.
    EXPECT_EQ(CFG_register_cmplx_val("boat", "own", boat.value, 0x01), CFG_ALREADY);

    CFG_cmplx* read = nullptr;
    ASSERT_EQ(CFG_cmplx_value_get("boat", "own", &read), CFG_OK);
    EXPECT_EQ(CFG_cmplx_identical(read, boat.value), 1);
    CFG_cmplx_free(&read);
    // The item exists, but it holds a "boat"; asking for another complex type is an error of its
    // own and sets the output to null.
    EXPECT_EQ(CFG_cmplx_value_get("ship", "own", &read), CFG_INVALID);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(CFG_cmplx_value_get("boat", "missing", &read), CFG_NOT_FOUND);
    // Gives the mismatch checks an item that is registered but not complex.
    ASSERT_EQ(CFG_register_uint32_val("number", 1, 1), CFG_OK);
    EXPECT_EQ(CFG_cmplx_value_get("boat", "number", &read), CFG_TYPE_MISMATCH);

    Boat changed(2);
    // The database takes a copy, so `changed` stays usable below and is still freed by its own
    // destructor.
    EXPECT_EQ(CFG_cmplx_value_set("own", changed.value), CFG_OK);
    ASSERT_EQ(CFG_cmplx_value_get("boat", "own", &read), CFG_OK);
    uint32_t mmsi = 0;
    EXPECT_EQ(CFG_cmplx_get_uint32(read, "mmsi", &mmsi), CFG_OK);
    EXPECT_EQ(mmsi, 2u);
    CFG_cmplx_free(&read);

    CFG_cmplx* other = nullptr;
    // Works with the unregistered type name "ship", because an empty value needs no member list.
    ASSERT_EQ(cfg_cmplx_init_empty(&other, "ship"), CFG_OK);
    EXPECT_EQ(CFG_cmplx_value_set("own", other), CFG_FAILURE) << "another complex type";
    EXPECT_EQ(CFG_cmplx_value_set("number", changed.value), CFG_FAILURE) << "not complex";
    CFG_cmplx_free(&other);
}

TEST_F(CfgCmplxTest, DynamicComplexItems_AddListAndRenameBase) {
    const CFG_cmplx_member_desc ship[] = {{"mmsi", CFG_TYPE_UINT32}};
    ASSERT_EQ(CFG_cmplx_type_register("ship", 1, ship), CFG_OK);
    // This variant does not create the base, so it answers CFG_NOT_FOUND until the next line adds
    // one.
    EXPECT_EQ(CFG_register_dyn_base_cmplx_if_present("boat", "fleet"), CFG_NOT_FOUND);
    ASSERT_EQ(CFG_register_dyn_base_cmplx("boat", "fleet", nullptr, 0x01), CFG_OK);
    Boat one(1);
    Boat two(2);
    ASSERT_EQ(CFG_add_dyn_cmplx_item("boat", "fleet:1", one.value), CFG_OK);
    ASSERT_EQ(CFG_add_dyn_cmplx_item("boat", "fleet:2", two.value), CFG_OK);
    CFG_cmplx* ship_value = nullptr;
    ASSERT_EQ(CFG_cmplx_init("ship", &ship_value), CFG_OK);
    // Two different checks: here the named type does not fit the base, in the next call it does,
    // but the value itself is a "ship".
    EXPECT_EQ(CFG_add_dyn_cmplx_item("ship", "fleet:3", ship_value), CFG_CMPLX_MISMATCH);
    EXPECT_EQ(CFG_add_dyn_cmplx_item("boat", "fleet:3", ship_value), CFG_INVALID);
    CFG_cmplx_free(&ship_value);

    CFG_cmplx_dyn_list list{};
    ASSERT_EQ(CFG_cmplx_dynamic_item_get_all("boat", "fleet", &list), CFG_OK);
    ASSERT_EQ(list.count, 2u);
    // Makes no assumption about the order of the list: each identifier is checked against the
    // "mmsi" of its own value, 1 for "fleet:1" and 2 for "fleet:2".
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t mmsi = 0;
        EXPECT_EQ(CFG_cmplx_get_uint32(list.elements[i].value, "mmsi", &mmsi), CFG_OK);
        EXPECT_EQ(std::string("fleet:") + std::to_string(mmsi), list.elements[i].identifier);
    }
    CFG_free_cmplx_list(&list);
    EXPECT_EQ(list.elements, nullptr);
    // The prefix applies to the part after the colon, so "2" finds "fleet:2" alone.
    ASSERT_EQ(CFG_cmplx_dynamic_value_get_prefix("boat", "fleet", "2", &list), CFG_OK);
    EXPECT_EQ(list.count, 1u);
    CFG_free_cmplx_list(&list);
    // Starting at 1 skips the first of the two instances, and reaching past the end is no error.
    ASSERT_EQ(CFG_cmplx_dynamic_item_get_range("boat", "fleet", 1, 5, &list), CFG_OK);
    EXPECT_EQ(list.count, 1u);
    CFG_free_cmplx_list(&list);
    // A type that the base does not hold gives an empty list with CFG_OK, not an error.
    ASSERT_EQ(CFG_cmplx_dynamic_item_get_all("ship", "fleet", &list), CFG_OK);
    EXPECT_EQ(list.count, 0u);

    // Instances a plugin left behind move to a new base with a new type name.
    cfg_item_value item{};
    // The record only borrows `one.value`. It is not released through the record, since `one`
    // still owns it and the database stores a copy.
    item.type = CFG_TYPE_CMPLX;
    item.payload.cmplx = one.value;
    // cfg_db_item_add works below the public functions, which take the lock themselves, so the
    // test has to hold it here.
    cfg_db_database_lock(&cfg_state().interface_plugin);
    ASSERT_EQ(cfg_db_item_add("old:x", CFG_TYPE_CMPLX, 0, &item, nullptr, nullptr), CFG_OK);
    cfg_db_database_unlock(&cfg_state().interface_plugin);
    // No base named "old" exists, only the instance "old:x". The rename changes its prefix and the
    // type name inside its value, and the new base can be read without a registration of its own.
    EXPECT_EQ(CFG_rename_dyn_base_id("old", "ships", "ship"), CFG_OK);
    ASSERT_EQ(CFG_cmplx_dynamic_item_get_all("ship", "ships", &list), CFG_OK);
    ASSERT_EQ(list.count, 1u);
    EXPECT_STREQ(list.elements[0].identifier, "ships:x");
    EXPECT_STREQ(list.elements[0].value->type_name, "ship");
    CFG_free_cmplx_list(&list);
}

}  // namespace
