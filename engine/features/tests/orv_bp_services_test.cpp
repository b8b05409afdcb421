// The service groups and services of one port.

#include "engine/features/orv_bp_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::BPServiceTokenT;
using Orvane::OrvBpServices;

// Exercises the store that keeps a port's services in named groups. Each fixture test starts with
// a fuel group inserted explicitly and a repair group that comes into being with its first
// service, then looks things up by name, uid or code pair. Token makes the input records, and
// Texts turns returned names into plain strings that can be compared. Names match in any letter
// case and come back capitalised, and a local name changes what is shown while the codes and uids
// stay as inserted.
BPServiceTokenT Token(const char* name, uint16_t uid, int32_t type = 0, int32_t code = 0) {
    BPServiceTokenT token;
    token.name = name;
    token.uid = uid;
    token.tokenType = type;
    token.tokenCode = code;
    token.values = {1, 2};
    return token;
}

std::vector<std::string> Texts(const std::vector<UNI::String>& names) {
    std::vector<std::string> texts;
    for (const UNI::String& name : names) texts.emplace_back(name.cString());
    return texts;
}

// A port with fuel (diesel, gasoline) and repair (sail, and a service
// without catalogue code).
class OrvBpServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The group's own codes, 3 and 30, come from this token and not from its services. The
        // services below reach it by name, in two other spellings.
        ASSERT_TRUE(services.InsertGroup(Token("fuel", 25, 3, 30)));
        services.InsertService("Fuel", Token("diesel", 28, 3, 31));
        services.InsertService("FUEL", Token("Gasoline", 29, 3, 32));
        // No repair group was inserted before, so this call creates one with uid 0 and zero codes.
        // The lookups by uid 0 and by codes 4 and 0 depend on that.
        services.InsertService("repair", Token("Sail", 49, 4, 41));
        services.InsertService("Repair", Token("Varnish", 0, 4, 42));
    }

    OrvBpServices services;
};

TEST_F(OrvBpServicesTest, GroupsAreFoundInAnyLetterCase) {
    for (const char* name : {"fuel", "FUEL", "Fuel"}) {
        int32_t type = 0;
        int32_t code = 0;
        EXPECT_TRUE(services.GetGroupCodes(name, type, code)) << name;
        EXPECT_EQ(type, 3);
        EXPECT_EQ(code, 30);
        EXPECT_FALSE(services.IsGroupEmpty(name)) << name;
    }
    EXPECT_FALSE(services.InsertGroup(Token("FUEL", 1)));  // already there
    std::vector<UNI::String> groups;
    EXPECT_TRUE(services.GetGroups(groups));
    EXPECT_EQ(Texts(groups), (std::vector<std::string>{"Fuel", "Repair"}));
}

TEST_F(OrvBpServicesTest, InsertingIntoAMissingGroupCreatesABareGroup) {
    // The fixture's store is already filled, so the empty state needs an instance of its own.
    OrvBpServices empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsGroupEmpty("Ramp"));
    EXPECT_TRUE(empty.InsertService("ramp", Token("Dinghydock", 143)));
    EXPECT_FALSE(empty.IsEmpty());
    // Starting at -1 shows that the zeros checked below were written by the call.
    int32_t type = -1;
    int32_t code = -1;
    EXPECT_TRUE(empty.GetGroupCodes("Ramp", type, code));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(empty.IsServicePresent("RAMP", 143));
}

TEST_F(OrvBpServicesTest, GroupNamesByCodesUidAndLocalName) {
    UNI::String name;
    // Type 4 belongs to the repair services, not to their bare group, so 4 with 0 finds nothing.
    EXPECT_TRUE(services.GetGroupString(4, 0, name) == false);
    EXPECT_TRUE(services.GetGroupString(3, 30, name));
    EXPECT_STREQ(name.cString(), "Fuel");
    EXPECT_TRUE(services.GetGroupString(uint16_t{25}, name));
    EXPECT_STREQ(name.cString(), "Fuel");
    // The repair group was created bare by its first service: uid 0.
    EXPECT_TRUE(services.GetGroupString(uint16_t{0}, name));
    EXPECT_STREQ(name.cString(), "Repair");

    EXPECT_FALSE(services.SetLocalGroup("Hookups", "Anschlüsse"));
    EXPECT_TRUE(services.SetLocalGroup("FUEL", "kraftstoff"));
    // This form uses one string both ways: a local name goes in and the group's own name comes
    // out. On a miss the string keeps its text.
    UNI::String local("KRAFTSTOFF");
    EXPECT_TRUE(services.GetGroupString(local));
    EXPECT_STREQ(local.cString(), "Fuel");
    UNI::String unknown("Treibstoff");
    EXPECT_FALSE(services.GetGroupString(unknown));
    EXPECT_STREQ(unknown.cString(), "Treibstoff");
    // The renamed group keeps its codes and its services.
    int32_t type = 0;
    int32_t code = 0;
    EXPECT_TRUE(services.GetGroupCodes("fuel", type, code));
    EXPECT_EQ(code, 30);
    EXPECT_TRUE(services.IsServicePresent("fuel", 28));
}

TEST_F(OrvBpServicesTest, ServiceTextPrefersTheLocalName) {
    UNI::String text;
    EXPECT_TRUE(services.GetServiceString("fuel", 28, text));
    EXPECT_STREQ(text.cString(), "Diesel");
    // Both names must exist: Kerosene is no service of Fuel, and Hookups is no group here.
    EXPECT_FALSE(services.SetLocalService("Fuel", "Kerosene", "Kerosin"));
    EXPECT_FALSE(services.SetLocalService("Hookups", "Diesel", "Gasöl"));
    EXPECT_TRUE(services.SetLocalService("Fuel", "DIESEL", "gasoil"));
    EXPECT_TRUE(services.GetServiceString("Fuel", 28, text));
    EXPECT_STREQ(text.cString(), "Gasoil");
    // Uid 49 is Sail in the repair group, and a lookup stays within the group named.
    EXPECT_FALSE(services.GetServiceString("Fuel", 49, text));

    int32_t type = 0;
    int32_t code = 0;
    // The service was renamed to Gasoil above, yet its original name still finds it.
    EXPECT_TRUE(services.GetServiceCodes("fuel", "diesel", type, code));
    EXPECT_EQ(type, 3);
    EXPECT_EQ(code, 31);
    EXPECT_FALSE(services.GetServiceCodes("fuel", "sail", type, code));
    EXPECT_FALSE(services.GetServiceCodes("ramp", "diesel", type, code));
}

TEST_F(OrvBpServicesTest, AServiceAlreadyThereStaysUnchanged) {
    // The name differs from diesel in case alone, so the first entry stays and uid 99 is dropped
    // with its codes.
    services.InsertService("Fuel", Token("DIESEL", 99, 9, 99));
    int32_t type = 0;
    int32_t code = 0;
    EXPECT_TRUE(services.GetServiceCodes("Fuel", "Diesel", type, code));
    EXPECT_EQ(code, 31);
    EXPECT_FALSE(services.IsServicePresent("Fuel", 99));
}

TEST_F(OrvBpServicesTest, ServiceListsAndUids) {
    // The old entry shows that the list is replaced, not appended to. A missing group leaves it
    // empty.
    std::vector<UNI::String> names{"stale"};
    EXPECT_TRUE(services.GetServices("repair", names));
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"Sail", "Varnish"}));
    EXPECT_FALSE(services.GetServices("Ramp", names));
    EXPECT_TRUE(names.empty());

    std::vector<uint16_t> uids{7};
    // An empty group name asks for all groups: 28 and 29 from Fuel, 49 from Repair, without
    // Varnish's 0.
    EXPECT_TRUE(services.GetServiceUIDs("", uids));
    EXPECT_EQ(uids, (std::vector<uint16_t>{28, 29, 49}));  // no zero over all groups
    EXPECT_TRUE(services.GetServiceUIDs("Repair", uids));
    EXPECT_EQ(uids, (std::vector<uint16_t>{49, 0}));  // a named group keeps it
    EXPECT_FALSE(services.GetServiceUIDs("Ramp", uids));
    EXPECT_TRUE(uids.empty());
}

TEST(OrvBpServices, GroupNamesReadAsLatin1WhenAskedIfEmpty) {
    OrvBpServices services;
    // Stored as UTF-8, the accented letter takes two bytes, C3 A9. The query below has the single
    // byte E9, so comparing bytes would miss the group.
    services.InsertService("Caf\xc3\xa9s", Token("Espresso", 1));
    // "Cafés" in ISO-8859-1 is the same group.
    EXPECT_FALSE(services.IsGroupEmpty("caf\xe9s"));
    EXPECT_TRUE(services.IsGroupEmpty("Bars"));
}

}  // namespace
