/*
 * Checks a radix trie that maps byte strings to data blocks, where keys with a common beginning
 * share edges and each level is an array of labelled edge slots. The tests look at it from two
 * sides: through the public calls, and by walking levels and edges to verify the structure after
 * splits and merges. The base fixture creates and frees the trie and logs the values given to the
 * release function. A random run compares the trie with a std::map, and a derived fixture damages
 * single fields to see that the consistency traps fire. Those tests must repair the damage before
 * the trie is used normally again.
 */
#include "engine/platform/utl/utl_radix_trie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/rtl/rtl_trap.h"

namespace {

// The length alone tells where the bytes are: up to UTL_RADIX_INPLACE_LABEL they sit in the edge
// itself, beyond that on the heap.
std::string Label(const UTL_radix_edge& edge) {
    const char* text =
        edge.label_length <= UTL_RADIX_INPLACE_LABEL ? edge.label.text : edge.label.heap;
    return std::string(text, edge.label_length);
}

// The labels of a level's edges in slot order ("" for a free slot).
std::vector<std::string> Labels(const UTL_radix_level* level) {
    std::vector<std::string> labels;
    for (uint32_t i = 0; i < level->slots; ++i) {
        labels.push_back(level->edges[i].index == UTL_RADIX_FREE_SLOT ? ""
                                                                      : Label(level->edges[i]));
    }
    // Drops free slots at the end, so expectations do not depend on how far the array has grown:
    // one key in three slots gives one label. Free slots between used ones stay as "".
    while (!labels.empty() && labels.back().empty()) {
        labels.pop_back();
    }
    return labels;
}

// The result points into the level's own edge array, so a test that keeps it sees later changes to
// that edge.
const UTL_radix_edge* EdgeLabelled(const UTL_radix_level* level, const std::string& label) {
    for (uint32_t i = 0; i < level->slots; ++i) {
        if (level->edges[i].index != UTL_RADIX_FREE_SLOT && Label(level->edges[i]) == label) {
            return &level->edges[i];
        }
    }
    return nullptr;
}

// Checks the structural invariants below `level`; returns the keys found.
void CheckLevel(const UTL_radix_level* level, const std::string& above,
                std::set<std::string>* keys) {
    // Slots are added three at a time.
    ASSERT_EQ(level->slots % 3, 0);
    uint32_t used = 0;
    std::set<char> first_bytes;
    for (uint32_t i = 0; i < level->slots; ++i) {
        const UTL_radix_edge& edge = level->edges[i];
        if (edge.index == UTL_RADIX_FREE_SLOT) {
            continue;
        }
        ++used;
        // A used edge stores its own position, which is also what a child level records to find
        // its way back to the edge.
        ASSERT_EQ(edge.index, i);
        ASSERT_GT(edge.label_length, 0);
        const std::string label = Label(edge);
        // Keys are C strings, so a zero byte inside a label would mean a wrong length or wrong
        // bytes.
        ASSERT_EQ(std::strlen(label.c_str()), label.size());
        // Labels with the same first byte should have been split into a shared edge; two of them
        // would make the way down ambiguous.
        ASSERT_TRUE(first_bytes.insert(label[0]).second) << "two labels begin with " << label[0];
        // An edge at which no key ends must lead on to further keys, otherwise it stands for
        // nothing.
        if (!edge.terminal) {
            ASSERT_NE(edge.child, nullptr) << "non-terminal edge without child: " << above + label;
        } else {
            keys->insert(above + label);
        }
        if (edge.child != nullptr) {
            const UTL_radix_level* child = edge.child;
            ASSERT_EQ(child->parent, level);
            ASSERT_EQ(child->parent_edge_index, i);
            ASSERT_GT(child->edges_in_use, 0) << "empty level below " << above + label;
            if (!edge.terminal) {
                // A non-terminal edge above a single edge has to be joined with it: "abc" over "d"
                // alone must be stored as "abcd". A terminal edge may keep a single edge below,
                // because its own key ends there.
                ASSERT_GT(child->edges_in_use, 1) << "unmerged single edge below " << above + label;
            }
            // A failed ASSERT in the recursion leaves only the inner call; the failure is recorded
            // and the outer levels go on.
            CheckLevel(child, above + label, keys);
        }
    }
    ASSERT_EQ(used, level->edges_in_use);
}

// Copies the keys into strings, so the result stays usable after the list is freed.
std::vector<std::string> Listed(const UTL_radix_key_list& list) {
    std::vector<std::string> keys;
    for (uint32_t i = 0; i < list.count; ++i) {
        keys.push_back(list.keys[i]);
    }
    return keys;
}

// Filled by the release function, which gets no context argument; SetUp clears it because it
// outlives a single test.
std::vector<int> g_releasedValues;

void record_value_release(void* data) { g_releasedValues.push_back(*static_cast<int*>(data)); }

class UtlRadixTrie : public ::testing::Test {
protected:
    void SetUp() override {
        g_releasedValues.clear();
        ASSERT_EQ(UTL_radix_trie_init(&trie_), UTL_RADIX_OK);
    }
    // Freeing a trie whose root is null also answers OK, so a test may hand the root over and set
    // it to null.
    void TearDown() override { EXPECT_EQ(UTL_radix_trie_free(&trie_), UTL_RADIX_OK); }

    int Insert(const std::string& key, int value) {
        // The address passed is that of a parameter that ends with this call, so later reads
        // through Value depend on the trie having its own copy.
        return UTL_radix_trie_insert(trie_.root, key.c_str(), &value, sizeof value,
                                     record_value_release);
    }
    // The stored value, or -1 when the key is not stored.
    int Value(const std::string& key) {
        void* data = nullptr;
        if (UTL_radix_trie_lookup(trie_.root, key.c_str(), &data) != UTL_RADIX_OK) {
            return -1;
        }
        // A key stored without data reads as 0, which keeps it apart from a missing key but not
        // from a stored 0.
        return data != nullptr ? *static_cast<int*>(data) : 0;
    }
    std::vector<std::string> All() {
        UTL_radix_key_list list;
        // An empty trie answers UTL_RADIX_NOT_FOUND, which ends up here as an empty vector.
        if (UTL_radix_trie_enumerate_all(trie_.root, &list) != UTL_RADIX_OK) {
            return {};
        }
        std::vector<std::string> keys = Listed(list);
        UTL_radix_key_list_free(&list);
        return keys;
    }
    std::vector<std::string> WithPrefix(const std::string& prefix, int* result = nullptr) {
        UTL_radix_key_list list;
        const int r = UTL_radix_trie_enumerate_by_prefix(trie_.root, prefix.c_str(), &list);
        if (result != nullptr) {
            *result = r;
        }
        if (r != UTL_RADIX_OK) {
            // The list starts uninitialized, so a capacity of zero shows that the call resets it
            // even when it finds nothing. There is then nothing to free.
            EXPECT_EQ(list.capacity, 0u);
            return {};
        }
        std::vector<std::string> keys = Listed(list);
        UTL_radix_key_list_free(&list);
        return keys;
    }
    void CheckInvariants() {
        std::set<std::string> keys;
        CheckLevel(trie_.root, "", &keys);
    }

    UTL_radix_trie trie_{};
};

TEST_F(UtlRadixTrie, Init_MakesEmptyRoot) {
    EXPECT_EQ(trie_.root->edges_in_use, 0);
    EXPECT_EQ(trie_.root->slots, 3);
    EXPECT_EQ(trie_.root->parent, nullptr);
    EXPECT_EQ(trie_.root->parent_edge_index, UTL_RADIX_ROOT_INDEX);
    EXPECT_EQ(UTL_radix_trie_lookup(trie_.root, "a", nullptr), UTL_RADIX_NOT_FOUND);
    // A missing key is UTL_RADIX_INVALID for remove but UTL_RADIX_NOT_FOUND for lookup.
    EXPECT_EQ(UTL_radix_trie_remove(trie_.root, "a"), UTL_RADIX_INVALID);
    UTL_radix_key_list list;
    EXPECT_EQ(UTL_radix_trie_enumerate_all(trie_.root, &list), UTL_RADIX_NOT_FOUND);
    // The failed enumeration left the list empty, and freeing an empty list is refused.
    EXPECT_EQ(UTL_radix_key_list_free(&list), UTL_RADIX_INVALID);
}

TEST(UtlRadixTrieArguments, MissingTrieIsInvalid) {
    UTL_radix_key_list list;
    EXPECT_EQ(UTL_radix_trie_init(nullptr), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_trie_insert(nullptr, "a", nullptr, 0, nullptr), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_trie_lookup(nullptr, "a", nullptr), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_trie_remove(nullptr, "a"), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_trie_enumerate_all(nullptr, &list), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_trie_enumerate_by_prefix(nullptr, "a", &list), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_trie_free(nullptr), UTL_RADIX_INVALID);
    // A trie struct with a null root counts as already freed, unlike a null pointer to the struct.
    UTL_radix_trie freed{nullptr};
    EXPECT_EQ(UTL_radix_trie_free(&freed), UTL_RADIX_OK);
}

TEST_F(UtlRadixTrie, Insert_SplitsSharedPrefixIntoChildLevel) {
    // The two keys share "abc", so the root keeps that label as a non-terminal edge, and "d" and
    // "e" move to a new level below it.
    ASSERT_EQ(Insert("abcd", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abce", 2), UTL_RADIX_OK);
    EXPECT_EQ(Labels(trie_.root), (std::vector<std::string>{"abc"}));
    const UTL_radix_edge* abc = EdgeLabelled(trie_.root, "abc");
    ASSERT_NE(abc, nullptr);
    EXPECT_FALSE(abc->terminal);
    ASSERT_NE(abc->child, nullptr);
    EXPECT_EQ(Labels(abc->child), (std::vector<std::string>{"d", "e"}));
    const UTL_radix_level* child = abc->child;

    ASSERT_EQ(Insert("abc", 3), UTL_RADIX_OK);
    EXPECT_TRUE(abc->terminal);
    // "abc" ends exactly at the split point, so storing it only marks the existing edge and gives
    // it data.
    EXPECT_EQ(abc->child, child);  // no new level
    EXPECT_EQ(Value("abc"), 3);
    EXPECT_EQ(Value("abcd"), 1);
    EXPECT_EQ(Value("abce"), 2);
    // "ab" ends inside the label "abc", and "abcde" runs on past the leaf "d"; neither is a stored
    // key.
    EXPECT_EQ(Value("ab"), -1);
    EXPECT_EQ(Value("abcde"), -1);
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Insert_PrefixOfStoredKeySplitsAndMarksSplitPoint) {
    ASSERT_EQ(Insert("abcd", 1), UTL_RADIX_OK);
    // The new key ends inside the label "abcd". The edge is cut to "ab" and takes the new data,
    // while "cd" goes one level down with the old data.
    ASSERT_EQ(Insert("ab", 2), UTL_RADIX_OK);
    const UTL_radix_edge* ab = EdgeLabelled(trie_.root, "ab");
    ASSERT_NE(ab, nullptr);
    EXPECT_TRUE(ab->terminal);
    ASSERT_NE(ab->child, nullptr);
    EXPECT_EQ(Labels(ab->child), (std::vector<std::string>{"cd"}));
    EXPECT_EQ(Value("abcd"), 1);
    EXPECT_EQ(Value("ab"), 2);
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Insert_StoredKeyAgainIsRefusedAndKeepsFirstData) {
    ASSERT_EQ(Insert("key", 1), UTL_RADIX_OK);
    EXPECT_EQ(Insert("key", 2), UTL_RADIX_INVALID);
    EXPECT_EQ(Value("key"), 1);
    // The refused insert does not release anything, so the first data block is still the stored
    // one.
    EXPECT_TRUE(g_releasedValues.empty());
}

TEST_F(UtlRadixTrie, Insert_WithoutDataStoresKeyOnly) {
    ASSERT_EQ(UTL_radix_trie_insert(trie_.root, "bare", nullptr, 0, record_value_release),
              UTL_RADIX_OK);
    // Starts non-null to show that the lookup itself writes null for a key without data.
    void* data = &trie_;
    ASSERT_EQ(UTL_radix_trie_lookup(trie_.root, "bare", &data), UTL_RADIX_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(UTL_radix_trie_lookup(trie_.root, "bare", nullptr), UTL_RADIX_OK);
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, "bare"), UTL_RADIX_OK);
    // The release function was given at insert, but without a data block there is nothing to call
    // it with.
    EXPECT_TRUE(g_releasedValues.empty());
}

TEST_F(UtlRadixTrie, EdgeKeys_EmptyAndOverlongAreRefused) {
    EXPECT_EQ(Insert("", 1), UTL_RADIX_INVALID);
    EXPECT_EQ(trie_.root->edges_in_use, 0);
    // The empty key is looked up both in an empty trie and in one with an edge, and misses in
    // both.
    EXPECT_EQ(UTL_radix_trie_lookup(trie_.root, "", nullptr), UTL_RADIX_NOT_FOUND);
    ASSERT_EQ(Insert("x", 1), UTL_RADIX_OK);
    EXPECT_EQ(UTL_radix_trie_lookup(trie_.root, "", nullptr), UTL_RADIX_NOT_FOUND);
    EXPECT_EQ(UTL_radix_trie_remove(trie_.root, ""), UTL_RADIX_INVALID);

    // The label length is 8 bits: 255 bytes is the longest key.
    const std::string longest(255, 'k');
    ASSERT_EQ(Insert(longest, 2), UTL_RADIX_OK);
    EXPECT_EQ(Value(longest), 2);
    // A length of 256 would wrap to 0 in 8 bits, so the key must be refused and not stored with a
    // short label.
    EXPECT_EQ(Insert(longest + "k", 3), UTL_RADIX_INVALID);
    EXPECT_EQ(Value(longest + "k"), -1);
    EXPECT_EQ(WithPrefix(longest + "k"), std::vector<std::string>{});
    // The keys share 254 bytes, which leaves "k" and "j" on a level below. The rest of the older
    // key takes the first slot, so the longest key is listed first although "j" sorts lower.
    const std::string sibling = std::string(254, 'k') + "j";
    ASSERT_EQ(Insert(sibling, 4), UTL_RADIX_OK);
    EXPECT_EQ(WithPrefix("kk"), (std::vector<std::string>{longest, sibling}));
    // The removal joins the 254-byte label with "k" again, giving a merged label of exactly 255
    // bytes, the most its length field can hold.
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, sibling.c_str()), UTL_RADIX_OK);
    EXPECT_EQ(Labels(trie_.root), (std::vector<std::string>{"x", longest}));
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Keys_CompareBytewiseAndCaseSensitively) {
    ASSERT_EQ(Insert("Name", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("name", 2), UTL_RADIX_OK);
    // The bytes 0xC3 and 0xA4 are negative where char is signed; they must still be told apart
    // from the "a" in "name".
    ASSERT_EQ(Insert("n\xC3\xA4me", 3), UTL_RADIX_OK);
    EXPECT_EQ(Value("Name"), 1);
    EXPECT_EQ(Value("name"), 2);
    EXPECT_EQ(Value("n\xC3\xA4me"), 3);
    EXPECT_EQ(Value("NAME"), -1);
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Remove_PrefixKeyMergesRemainingEdgeBack) {
    ASSERT_EQ(Insert("ab", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abcd", 2), UTL_RADIX_OK);
    // "ab" loses its key and has the single edge "cd" below, so the two join into "abcd". Only the
    // data of "ab" is released; the data of "abcd" moves with the join.
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, "ab"), UTL_RADIX_OK);
    EXPECT_EQ(g_releasedValues, (std::vector<int>{1}));
    EXPECT_EQ(Labels(trie_.root), (std::vector<std::string>{"abcd"}));
    const UTL_radix_edge* abcd = EdgeLabelled(trie_.root, "abcd");
    ASSERT_NE(abcd, nullptr);
    EXPECT_TRUE(abcd->terminal);
    EXPECT_EQ(abcd->child, nullptr);
    EXPECT_EQ(Value("abcd"), 2);
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Remove_SiblingMergesLevelIntoNonTerminalParent) {
    // Long labels: the merged label moves between in-place and heap storage.
    ASSERT_EQ(Insert("config.item.alpha", 1), UTL_RADIX_OK);
    // The root edge is now "config.item." with "alpha" and "beta" below it, and the next insert
    // hangs ".x" under "beta".
    ASSERT_EQ(Insert("config.item.beta", 2), UTL_RADIX_OK);
    ASSERT_EQ(Insert("config.item.beta.x", 3), UTL_RADIX_OK);
    // Only "beta" is left beside the removed key, so it is joined with the edge above. It has a
    // level of its own, which must then hang from the root edge.
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, "config.item.alpha"), UTL_RADIX_OK);
    EXPECT_EQ(Labels(trie_.root), (std::vector<std::string>{"config.item.beta"}));
    const UTL_radix_edge* merged = EdgeLabelled(trie_.root, "config.item.beta");
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged->child, nullptr);
    EXPECT_EQ(merged->child->parent, trie_.root);
    // If these back references still named the old level, a walk climbing up from ".x" would leave
    // the trie's live levels.
    EXPECT_EQ(merged->child->parent_edge_index, merged->index);
    EXPECT_EQ(Labels(merged->child), (std::vector<std::string>{".x"}));
    EXPECT_EQ(Value("config.item.beta"), 2);
    EXPECT_EQ(Value("config.item.beta.x"), 3);
    CheckInvariants();

    ASSERT_EQ(Insert("ab", 4), UTL_RADIX_OK);
    ASSERT_EQ(Insert("ac", 5), UTL_RADIX_OK);
    // Here "a" and "b" join into a two-byte label, the counterpart to the long label above.
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, "ac"), UTL_RADIX_OK);
    EXPECT_NE(EdgeLabelled(trie_.root, "ab"), nullptr);  // short joined label, in place
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Remove_LastKeyOfLevelFreesLevelAndClearsParentChild) {
    ASSERT_EQ(Insert("ab", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abc", 2), UTL_RADIX_OK);
    const UTL_radix_edge* ab = EdgeLabelled(trie_.root, "ab");
    ASSERT_NE(ab->child, nullptr);
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, "abc"), UTL_RADIX_OK);
    // The level below held just "c", so it is freed with its last edge. "ab" is terminal and
    // stays.
    EXPECT_EQ(ab->child, nullptr);
    EXPECT_TRUE(ab->terminal);
    EXPECT_EQ(Value("ab"), 1);
    EXPECT_EQ(g_releasedValues, (std::vector<int>{2}));
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Remove_MissingKeyIsInvalidWhileLookupMisses) {
    ASSERT_EQ(Insert("abcd", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abce", 2), UTL_RADIX_OK);
    // The four keys miss in different ways: "abc" is an edge without a key, "ab" ends inside a
    // label, "abcdx" runs past a leaf, and "zzz" has no matching edge.
    for (const char* key : {"abc", "ab", "abcdx", "zzz"}) {
        EXPECT_EQ(UTL_radix_trie_remove(trie_.root, key), UTL_RADIX_INVALID) << key;
        EXPECT_EQ(UTL_radix_trie_lookup(trie_.root, key, nullptr), UTL_RADIX_NOT_FOUND) << key;
    }
    EXPECT_EQ(All(), (std::vector<std::string>{"abcd", "abce"}));
}

TEST_F(UtlRadixTrie, Remove_EveryKeyLeavesEmptyRootAndReleasesData) {
    // These keys form a chain a, ab, abc and a branch bcd, bce below b. Removing them in this
    // order merges downwards: without "a" the root edge is "ab", and without "b" it is "bc" above
    // "d" and "e".
    const std::vector<std::string> keys = {"a", "ab", "abc", "b", "bcd", "bce"};
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(Insert(keys[i], static_cast<int>(i)), UTL_RADIX_OK);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(UTL_radix_trie_remove(trie_.root, keys[i].c_str()), UTL_RADIX_OK) << keys[i];
        // Checked after every removal, so a bad merge is caught at the step that made it.
        CheckInvariants();
    }
    EXPECT_EQ(trie_.root->edges_in_use, 0);
    EXPECT_EQ(g_releasedValues.size(), keys.size());
}

TEST_F(UtlRadixTrie, EnumerateAll_IsDepthFirstPreOrderInSlotOrder) {
    // A key comes before the longer keys below it, but siblings follow their slots and not the
    // alphabet: "b" was inserted first and is listed first.
    for (const char* key : {"b", "abc", "ab", "abd", "c", "abcx"}) {
        ASSERT_EQ(Insert(key, 0), UTL_RADIX_OK);
    }
    // "ab" split "abc": the old rest "c" takes slot 0 of the new level.
    EXPECT_EQ(All(), (std::vector<std::string>{"b", "ab", "abc", "abcx", "abd", "c"}));
}

TEST_F(UtlRadixTrie, EnumerateByPrefix_ListsKeysBeginningWithPrefix) {
    ASSERT_EQ(Insert("abc:1", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abd", 2), UTL_RADIX_OK);
    ASSERT_EQ(Insert("x", 3), UTL_RADIX_OK);
    struct Case {
        const char* prefix;
        std::vector<std::string> keys;
        int result;
    };
    // The stored edges are "ab" with "c:1" and "d" below, and "x". A prefix may end at an edge or
    // inside a label: "a" ends inside "ab", and "abc" inside "c:1". The empty prefix finds
    // nothing; it does not list every key.
    const Case kCases[] = {
        {"ab", {"abc:1", "abd"}, UTL_RADIX_OK},
        {"a", {"abc:1", "abd"}, UTL_RADIX_OK},
        {"abc:", {"abc:1"}, UTL_RADIX_OK},
        {"abc", {"abc:1"}, UTL_RADIX_OK},  // ends inside a label
        {"abc:1", {"abc:1"}, UTL_RADIX_OK},
        {"abd", {"abd"}, UTL_RADIX_OK},
        {"x", {"x"}, UTL_RADIX_OK},
        {"", {}, UTL_RADIX_NOT_FOUND},
        {"abc:12", {}, UTL_RADIX_NOT_FOUND},
        {"abe", {}, UTL_RADIX_NOT_FOUND},
        {"y", {}, UTL_RADIX_NOT_FOUND},
    };
    for (const Case& c : kCases) {
        int result = -1;
        EXPECT_EQ(WithPrefix(c.prefix, &result), c.keys) << c.prefix;
        EXPECT_EQ(result, c.result) << c.prefix;
    }
}

TEST_F(UtlRadixTrie, EnumerateByPrefix_GivesTriesDataPointers) {
    ASSERT_EQ(Insert("dyn:1", 10), UTL_RADIX_OK);
    ASSERT_EQ(Insert("dyn:2", 20), UTL_RADIX_OK);
    UTL_radix_key_list list;
    ASSERT_EQ(UTL_radix_trie_enumerate_by_prefix(trie_.root, "dyn:", &list), UTL_RADIX_OK);
    ASSERT_EQ(list.count, 2u);
    // Room for keys is added ten at a time, so two keys already give a capacity of 10.
    EXPECT_EQ(list.capacity, 10u);
    void* stored = nullptr;
    UTL_radix_trie_lookup(trie_.root, "dyn:2", &stored);
    // The list holds the very pointer that lookup gives, not a copy, so the data still belongs to
    // the trie after the list is freed.
    EXPECT_EQ(list.data[1], stored);
    EXPECT_EQ(UTL_radix_key_list_free(&list), UTL_RADIX_OK);
    EXPECT_EQ(list.count, 0u);
    // The first free emptied the list, so a second one is refused and does no harm.
    EXPECT_EQ(UTL_radix_key_list_free(&list), UTL_RADIX_INVALID);
    EXPECT_EQ(UTL_radix_key_list_free(nullptr), UTL_RADIX_INVALID);
}

TEST_F(UtlRadixTrie, KeyList_GrowsByTen) {
    std::vector<std::string> keys;
    for (int i = 0; i < 25; ++i) {
        // Starting at 100 gives all numbers three digits, so the order of insertion is also the
        // sorted order that the comparison below needs.
        keys.push_back("k" + std::to_string(100 + i));
        ASSERT_EQ(Insert(keys.back(), i), UTL_RADIX_OK);
    }
    UTL_radix_key_list list;
    ASSERT_EQ(UTL_radix_trie_enumerate_all(trie_.root, &list), UTL_RADIX_OK);
    EXPECT_EQ(list.count, 25u);
    // 25 keys need three steps of ten.
    EXPECT_EQ(list.capacity, 30u);
    std::vector<std::string> listed = Listed(list);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, keys);
    UTL_radix_key_list_free(&list);
}

TEST_F(UtlRadixTrie, FreedSlotIsReusedAndListedInItsPlace) {
    for (const char* key : {"a", "b", "c", "d"}) {
        ASSERT_EQ(Insert(key, 0), UTL_RADIX_OK);
    }
    // The fourth edge does not fit in the first three slots, so the level grows to six.
    EXPECT_EQ(trie_.root->slots, 6);
    ASSERT_EQ(UTL_radix_trie_remove(trie_.root, "b"), UTL_RADIX_OK);
    ASSERT_EQ(Insert("z", 0), UTL_RADIX_OK);
    // "z" takes the slot that "b" left, so it is listed second and the level does not grow.
    EXPECT_EQ(All(), (std::vector<std::string>{"a", "z", "c", "d"}));
    EXPECT_EQ(trie_.root->slots, 6);
}

TEST_F(UtlRadixTrie, Levels_GrowByThreeUpTo255Slots) {
    // Byte 0 would end the key, so 255 distinct one-byte keys are the most a level can need. With
    // no shared first byte, all of them stay in the root.
    for (int byte = 1; byte <= 255; ++byte) {
        const char key[2] = {static_cast<char>(byte), 0};
        ASSERT_EQ(UTL_radix_trie_insert(trie_.root, key, nullptr, 0, nullptr), UTL_RADIX_OK)
            << byte;
        // This rounds the number of keys up to a multiple of three: 3 for one key, 6 for four, and
        // 255 for 255.
        ASSERT_EQ(trie_.root->slots, ((byte + 2) / 3) * 3);
    }
    EXPECT_EQ(trie_.root->slots, 255);
    EXPECT_EQ(trie_.root->edges_in_use, 255);
    EXPECT_EQ(All().size(), 255u);
    CheckInvariants();
}

TEST_F(UtlRadixTrie, Free_ReleasesEveryDataBlock) {
    for (int i = 0; i < 40; ++i) {
        // Multiples of 37 give uneven branching, with some keys being the beginning of others,
        // such as node/37 and node/370.
        ASSERT_EQ(Insert("node/" + std::to_string(i * 37), i), UTL_RADIX_OK);
    }
    // The copy duplicates only the root pointer, so both structs name the same levels; clearing
    // one leaves a single owner.
    UTL_radix_trie other = trie_;
    trie_.root = nullptr;  // TearDown frees nothing more
    ASSERT_EQ(UTL_radix_trie_free(&other), UTL_RADIX_OK);
    EXPECT_EQ(other.root, nullptr);
    // The order of the release calls is not part of the check, only that each value is released
    // once.
    std::sort(g_releasedValues.begin(), g_releasedValues.end());
    ASSERT_EQ(g_releasedValues.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(g_releasedValues[i], i);
    }
}

TEST_F(UtlRadixTrie, RandomOperations_MatchAMapModel) {
    // The fixed seed and the plain use of % make the sequence of operations the same on every run,
    // so a failing step can be repeated.
    std::mt19937 random(12345);
    // Four letters and at most six per key make repeated keys and shared beginnings frequent. The
    // array also holds a terminator, which % 4 never picks.
    const char kAlphabet[] = "ab:c";
    std::map<std::string, int> model;
    auto random_key = [&] {
        std::string key;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i) {
            key += kAlphabet[random() % 4];
        }
        return key;
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string key = random_key();
        // Taken before the operation, because it decides which result the trie must give.
        const bool stored = model.count(key) != 0;
        // About two of three steps insert and the rest remove, so the trie fills while still
        // seeing many removals.
        if (random() % 3 != 0) {
            const int expected = stored ? UTL_RADIX_INVALID : UTL_RADIX_OK;
            ASSERT_EQ(Insert(key, step), expected) << key;
            if (!stored) {
                // A refused insert keeps the first data, so the model must not take the new step
                // number either.
                model[key] = step;
            }
        } else {
            ASSERT_EQ(UTL_radix_trie_remove(trie_.root, key.c_str()),
                      stored ? UTL_RADIX_OK : UTL_RADIX_INVALID);
            // Erasing a key the model lacks does nothing, which matches the refused remove.
            model.erase(key);
        }
        // The full comparison walks the whole trie, so it runs at every fiftieth step, starting
        // with step 0.
        if (step % 50 == 0) {
            std::set<std::string> keys;
            CheckLevel(trie_.root, "", &keys);
            ASSERT_EQ(keys.size(), model.size());
            std::vector<std::string> all = All();
            std::sort(all.begin(), all.end());
            std::vector<std::string> expected;
            // The map yields its keys in sorted order, so expected can be compared directly with
            // the sorted listing.
            for (const auto& [k, v] : model) {
                expected.push_back(k);
                ASSERT_EQ(Value(k), v);
            }
            ASSERT_EQ(all, expected);
            // Random keys have at least one letter, so the prefix is never empty. An empty one
            // would match every key of the model but none in the trie.
            const std::string prefix = random_key().substr(0, 2);
            std::vector<std::string> listed = WithPrefix(prefix);
            std::sort(listed.begin(), listed.end());
            std::vector<std::string> with_prefix;
            for (const auto& k : expected) {
                if (k.compare(0, prefix.size(), prefix) == 0) {
                    with_prefix.push_back(k);
                }
            }
            ASSERT_EQ(listed, with_prefix) << prefix;
        }
    }
}

// ---- consistency traps ----------------------------------------------------

struct CapturedTrap {
    // Holds the last trap seen. The strings are copies, and the count lets a test demand exactly
    // one trap, not just a matching one.
    uint32_t code = 0;
    std::string file;
    std::string format;
    uint64_t argument = 0;
    int count = 0;
};
// The trap callback has no context argument, so it stores its findings here, and SetUp resets them
// for each test.
CapturedTrap g_trap;

// Text arguments arrive as pointers stored in 64-bit words. The first format value is read without
// a check, so a trap reported here must have at least one.
void capture_trap(const RTL_trap_report_type* report, const uint64_t* words) {
    // Words: task id, file, line, format, format values.
    g_trap.code = report->code;
    g_trap.file = reinterpret_cast<const char*>(words[1]);
    g_trap.format = reinterpret_cast<const char*>(words[3]);
    g_trap.argument = words[4];
    ++g_trap.count;
}

class UtlRadixTrieTraps : public UtlRadixTrie {
protected:
    void SetUp() override {
        // The trie is set up before the callback is installed, and TearDown goes in the reverse
        // order, so traps are captured only while the test itself runs.
        UtlRadixTrie::SetUp();
        g_trap = CapturedTrap{};
        RTL_set_rt_trap_cb(capture_trap);
    }
    void TearDown() override {
        RTL_set_rt_trap_cb(nullptr);
        UtlRadixTrie::TearDown();
    }
};

TEST_F(UtlRadixTrieTraps, NonTerminalEdgeWithoutChildIsReported) {
    ASSERT_EQ(Insert("abc", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("xyz", 2), UTL_RADIX_OK);
    // The edge belongs to the trie and is not a const object, so casting const away to damage it
    // is allowed.
    UTL_radix_edge* abc = const_cast<UTL_radix_edge*>(EdgeLabelled(trie_.root, "abc"));
    // With the mark cleared the edge has neither a key nor a child. The walk must report it, skip
    // it and still list "xyz".
    abc->terminal = 0;  // corrupt
    EXPECT_EQ(All(), (std::vector<std::string>{"xyz"}));
    // Repaired before the checks, so TearDown frees a sound trie.
    abc->terminal = 1;
    EXPECT_EQ(g_trap.count, 1);
    EXPECT_EQ(g_trap.code, RTL_TRAP_AT_LINE);
    EXPECT_EQ(g_trap.file, "utl_radix_trie");
    EXPECT_EQ(g_trap.format, "A next level was expected, but none found. current index=%u");
    EXPECT_EQ(g_trap.argument, abc->index);
}

TEST_F(UtlRadixTrieTraps, MissingParentLevelIsReported) {
    ASSERT_EQ(Insert("ab", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abc", 2), UTL_RADIX_OK);
    ASSERT_EQ(Insert("abd", 3), UTL_RADIX_OK);
    UTL_radix_level* child = EdgeLabelled(trie_.root, "ab")->child;
    ASSERT_NE(child, nullptr);
    // The walk needs this pointer to climb back to the root after listing the level below "ab".
    child->parent = nullptr;  // corrupt
    std::vector<std::string> listed = WithPrefix("a");
    // Restored before the first check. The keys gathered before the failed climb are still
    // returned, and here those are all the matches.
    child->parent = trie_.root;
    EXPECT_EQ(listed, (std::vector<std::string>{"ab", "abc", "abd"}));
    EXPECT_EQ(g_trap.count, 1);
    EXPECT_EQ(
        g_trap.format,
        "A previous level was expected, but none found. previous index=%u. stop previous index=%u");
    // The format has two values; the callback keeps the first, the index of the edge to return to.
    EXPECT_EQ(g_trap.argument, child->parent_edge_index);
}

TEST_F(UtlRadixTrieTraps, LevelWithoutFreeSlotIsReported) {
    ASSERT_EQ(Insert("a", 1), UTL_RADIX_OK);
    ASSERT_EQ(Insert("b", 2), UTL_RADIX_OK);
    // Two keys leave the third of the root's three slots free.
    UTL_radix_edge* spare = &trie_.root->edges[2];
    ASSERT_EQ(spare->index, UTL_RADIX_FREE_SLOT);
    spare->index = 2;  // corrupt: a used-looking slot the count does not know
    // The count still says two of three slots are used, so the level does not grow, but the search
    // for a free slot finds none. The insert must then fail and not overwrite an edge.
    EXPECT_EQ(Insert("c", 3), UTL_RADIX_NO_MEMORY);
    spare->index = UTL_RADIX_FREE_SLOT;
    EXPECT_EQ(g_trap.count, 1);
    EXPECT_EQ(g_trap.format, "An invalid edge was expected, but none found. total edges=%u");
    // The reported total is the number of slots, not the two edges in use.
    EXPECT_EQ(g_trap.argument, 3u);
    // With the slot restored, the failed insert must have left no trace of "c".
    EXPECT_EQ(Value("c"), -1);
    CheckInvariants();
}

}  // namespace
