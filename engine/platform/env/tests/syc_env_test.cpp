#include "engine/platform/env/syc_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using HeapText = std::unique_ptr<char, FreeDeleter>;

std::vector<std::string> names_in_table() {
    std::vector<std::string> names;
    SYC_env_list_cell* list = syc_env_list();
    if (list != nullptr) {
        for (uint32_t i = 1; i <= list[0].count; ++i) {
            names.emplace_back(list[i].name);
        }
    }
    syc_env_list_free(list);
    return names;
}

std::string get(const char* name) {
    HeapText value(SYC_env_get(name));
    return value ? std::string(value.get()) : std::string("<unset>");
}

std::string expand(const char* text) {
    HeapText result(SYC_env_expand_str(text));
    return result ? std::string(result.get()) : std::string("<null>");
}

std::string expand_utf8(const char* text) {
    HeapText result(SYC_env_expand_ustr(text));
    return result ? std::string(result.get()) : std::string("<null>");
}

// The table is process-wide: every test leaves it exactly as it found it,
// names, values and order.
class SycEnv : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& name : names_in_table()) {
            saved_.emplace_back(name, get(name.c_str()));
        }
    }

    void TearDown() override {
        for (const std::string& name : names_in_table()) {
            SYC_env_unset(name.c_str());
        }
        // The list is newest first: set the oldest first to rebuild the order.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            ASSERT_EQ(SYC_env_set(it->first.c_str(), it->second.c_str()), 1);
        }
    }

    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SycEnv, SetGetReplaceAndUnset) {
    EXPECT_EQ(get("SYC_TEST_VAR"), "<unset>");
    ASSERT_EQ(SYC_env_set("SYC_TEST_VAR", "first"), 1);
    EXPECT_EQ(get("SYC_TEST_VAR"), "first");
    ASSERT_EQ(SYC_env_set("SYC_TEST_VAR", "second"), 1);
    EXPECT_EQ(get("SYC_TEST_VAR"), "second");
    EXPECT_EQ(names_in_table().size(), saved_.size() + 1);  // replaced, not added
    SYC_env_unset("SYC_TEST_VAR");
    EXPECT_EQ(get("SYC_TEST_VAR"), "<unset>");
    SYC_env_unset("SYC_TEST_VAR");  // unsetting an unset name does nothing
}

TEST_F(SycEnv, EmptyValueIsAValue) {
    ASSERT_EQ(SYC_env_set("EMPTY", ""), 1);
    EXPECT_EQ(get("EMPTY"), "");
}

TEST_F(SycEnv, SetRefusesNamesThatBreakTheRule) {
    const std::string longest(30, 'N');
    const std::string too_long(31, 'N');
    const char* const kBadNames[] = {"PATH2",     "DATA.PATH",      "DATA-PATH",        "",
                                     "DATA PATH", too_long.c_str(), "\xC3\xA9T\xC3\xA9"};
    for (const char* name : kBadNames) {
        EXPECT_EQ(SYC_env_set(name, "value"), 0) << name;
        EXPECT_EQ(get(name), "<unset>") << name;
        EXPECT_TRUE(SYC_env_get_bool(name, true)) << name;
    }
    EXPECT_EQ(SYC_env_set(nullptr, "value"), 0);
    EXPECT_EQ(SYC_env_set("GOOD", nullptr), 0);
    EXPECT_EQ(names_in_table().size(), saved_.size());

    EXPECT_EQ(SYC_env_set(longest.c_str(), "v"), 1);
    EXPECT_EQ(SYC_env_set("Mixed_case_", "v"), 1);
}

TEST_F(SycEnv, GetBoolReadsTheTenWordsInAnyCase) {
    struct Case {
        const char* value;
        bool dflt;
        bool expected;
    };
    const Case kCases[] = {
        {"t", false, true},      {"yes", false, true},   {"YES", false, true},
        {"On", false, true},     {"true", false, true},  {"1", false, true},
        {"f", true, false},      {"no", true, false},    {"OFF", true, false},
        {"False", true, false},  {"0", true, false},     {"maybe", true, true},
        {"maybe", false, false},  // other words: the default
        {"", true, true},        {"yes ", false, false}, {"2", false, false},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(SYC_env_set("SYC_TEST_FLAG", c.value), 1);
        EXPECT_EQ(SYC_env_get_bool("SYC_TEST_FLAG", c.dflt), c.expected) << '"' << c.value << '"';
    }
    SYC_env_unset("SYC_TEST_FLAG");
    EXPECT_TRUE(SYC_env_get_bool("SYC_TEST_FLAG", true));
    EXPECT_FALSE(SYC_env_get_bool("SYC_TEST_FLAG", false));
    EXPECT_EQ(get("SYC_TEST_FLAG"), "<unset>");
}

TEST_F(SycEnv, GetBoolDoesNotChangeTheStoredValue) {
    ASSERT_EQ(SYC_env_set("SYC_TEST_FLAG", "YES"), 1);
    EXPECT_TRUE(SYC_env_get_bool("SYC_TEST_FLAG", false));
    EXPECT_EQ(get("SYC_TEST_FLAG"), "YES");
}

TEST_F(SycEnv, ExpandsDataPathReference) {
    SYC_env_unset("INTERNAL_DATA_PATH");
    EXPECT_EQ(expand("root=%{INTERNAL_DATA_PATH}"), "root=");
    EXPECT_EQ(expand_utf8("root=%{INTERNAL_DATA_PATH}"), "root=");
    ASSERT_EQ(SYC_env_set("INTERNAL_DATA_PATH", "/data/app"), 1);
    ASSERT_EQ(SYC_env_set("PRIVATE_DATA_PATH", "/private"), 1);
    EXPECT_EQ(expand("root=%{INTERNAL_DATA_PATH}"), "root=/data/app");
    EXPECT_EQ(expand_utf8("root=%{INTERNAL_DATA_PATH}"), "root=/data/app");
    EXPECT_EQ(expand("/usr=%{PRIVATE_DATA_PATH}/usr;/=%{INTERNAL_DATA_PATH}"),
              "/usr=/private/usr;/=/data/app");
}

// Cases both expansions agree on.
struct ExpandCase {
    const char* text;
    const char* expected;
};

const ExpandCase kExpandCases[] = {
    {"", ""},
    {"plain text", "plain text"},
    {"100%%", "100%"},
    {"%%{SYC_A}", "%{SYC_A}"},  // an escaped percent starts no reference
    {"50% off", "50"},          // all after a lone percent vanishes
    {"50% off%x", "50%x"},      // ... until the next percent
    {"a%xyz{SYC_A}b", "aAAb"},  // ... or brace
    {"a%{}b", "ab"},
    {"%{SYC_UNKNOWN}x", "x"},
    {"pre%{SYC_A", "pre"},  // unterminated reference
    {"pre%{", "pre"},
    {"pre%", "pre"},
    {"%{SYC_A}%{SYC_B}", "AAbb"},
    {"[%{SYC_A}]", "[AA]"},
    {"%{SYC_REF}", "%{SYC_A}"},  // values are not expanded again
    {"%{SYC_A}}", "AA}"},
};

TEST_F(SycEnv, ExpansionEdgeCases) {
    ASSERT_EQ(SYC_env_set("SYC_A", "AA"), 1);
    ASSERT_EQ(SYC_env_set("SYC_B", "bb"), 1);
    ASSERT_EQ(SYC_env_set("SYC_REF", "%{SYC_A}"), 1);
    SYC_env_unset("SYC_UNKNOWN");
    for (const ExpandCase& c : kExpandCases) {
        EXPECT_EQ(expand(c.text), c.expected) << c.text;
        EXPECT_EQ(expand_utf8(c.text), c.expected) << c.text;
    }
}

TEST_F(SycEnv, NamesAreLookedUpByTheirFirstThirtyCharacters) {
    const std::string name30(30, 'L');
    ASSERT_EQ(SYC_env_set(name30.c_str(), "found"), 1);
    const std::string reference = "%{" + std::string(35, 'L') + "}";
    EXPECT_EQ(expand(reference.c_str()), "found");
    EXPECT_EQ(expand_utf8(reference.c_str()), "found");
}

TEST_F(SycEnv, ByteFormTakesAnyByteIntoTheName) {
    ASSERT_EQ(SYC_env_set("SYC_A", "AA"), 1);
    EXPECT_EQ(expand("%{SYC_-A}"), "");     // "SYC_-A" is not a variable
    EXPECT_EQ(expand("%{%{SYC_A}}"), "}");  // the name is "%{SYC_A"
}

TEST_F(SycEnv, Utf8FormDropsCharactersThatCannotBeInAName) {
    ASSERT_EQ(SYC_env_set("SYC_A", "AA"), 1);
    EXPECT_EQ(expand_utf8("%{SYC_-A}"), "AA");  // "-" dropped
    EXPECT_EQ(expand_utf8("%{SY\xC3\xA9"
                          "C_A}"),
              "AA");                                    // é dropped
    EXPECT_EQ(expand_utf8("%{%{SYC_A}}"), "{SYC_A}}");  // "%" cannot start a name
    EXPECT_EQ(expand_utf8("%{\xC3\xA9}x"), "}x");       // nor can é
    EXPECT_EQ(expand_utf8("%\xC3\xA9{SYC_A}"), "AA");   // é after a lone "%" vanishes whole
}

TEST_F(SycEnv, Utf8FormCopiesTextAndValuesByteForByte) {
    const char* value =
        "/donn\xC3\xA9"
        "es/\xE6\xB5\xB7\xE5\x9B\xBE/\xF0\x9F\x97\xBA";
    ASSERT_EQ(SYC_env_set("SYC_A", value), 1);
    EXPECT_EQ(expand_utf8("\xC3\xA9t\xC3\xA9:%{SYC_A}"), std::string("\xC3\xA9t\xC3\xA9:") + value);
    // Bytes that are not well-formed UTF-8 are copied too.
    EXPECT_EQ(expand_utf8("a\xFF"
                          "b\xC3"),
              "a\xFF"
              "b\xC3");
}

TEST_F(SycEnv, LongValuesAreMeasuredBeforeTheyAreWritten) {
    const std::string big(100000, 'v');
    ASSERT_EQ(SYC_env_set("SYC_BIG", big.c_str()), 1);
    EXPECT_EQ(expand("<%{SYC_BIG}|%{SYC_BIG}>"), "<" + big + "|" + big + ">");
    EXPECT_EQ(expand_utf8("<%{SYC_BIG}|%{SYC_BIG}>"), "<" + big + "|" + big + ">");
}

TEST_F(SycEnv, ExpansionSeesOneValueWhileAnotherThreadChangesIt) {
    const std::string small = "s";
    const std::string large(4096, 'L');
    ASSERT_EQ(SYC_env_set("SYC_SWAP", small.c_str()), 1);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            SYC_env_set("SYC_SWAP", (i % 2 != 0 ? large : small).c_str());
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string result =
            i % 2 == 0 ? expand("%{SYC_SWAP}%{SYC_SWAP}") : expand_utf8("%{SYC_SWAP}%{SYC_SWAP}");
        // Both references of one expansion read the same value, and the
        // result was sized for it.
        ASSERT_TRUE(result == small + small || result == large + large) << result.size();
    }
    stop = true;
    writer.join();
}

TEST_F(SycEnv, NullTextGivesNull) {
    EXPECT_EQ(SYC_env_expand_str(nullptr), nullptr);
    EXPECT_EQ(SYC_env_expand_ustr(nullptr), nullptr);
    EXPECT_EQ(SYC_env_get(nullptr), nullptr);
}

TEST_F(SycEnv, ListNamesNewestFirst) {
    ASSERT_EQ(SYC_env_set("SYC_FIRST", "1"), 1);
    ASSERT_EQ(SYC_env_set("SYC_SECOND", "2"), 1);
    ASSERT_EQ(SYC_env_set("SYC_FIRST", "3"), 1);  // replacing keeps the place
    const std::vector<std::string> names = names_in_table();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "SYC_SECOND");
    EXPECT_EQ(names[1], "SYC_FIRST");
    EXPECT_EQ(names.size(), saved_.size() + 2);
    syc_env_list_free(nullptr);
}

TEST(SycUnitId, KeepsTheLastValueSet) {
    const uint32_t before = SYC_get_unit_id();
    SYC_set_unit_id(0xDEADBEEF);
    EXPECT_EQ(SYC_get_unit_id(), 0xDEADBEEFu);
    SYC_set_unit_id(before);
    EXPECT_EQ(SYC_get_unit_id(), before);
}

}  // namespace
