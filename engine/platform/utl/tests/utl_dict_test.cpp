/*
 * Exercises a hash dictionary whose entry headers live inside the caller's records. Entries and
 * bucket nodes share one circular list: a bucket node has a null key and is followed by the
 * entries of its bucket in key order. The tests change the dictionary through its functions, and
 * in places set its fields directly to reach a state, then check the bucket count, lookups and
 * list layout. The expected bucket counts rest on one rule: each insertion, removal or final
 * unlock moves the count by at most one doubling or halving.
 */
#include "engine/platform/utl/utl_dict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// A caller's record with the entry header inside it.
struct Record {
    int value = 0;
    // The dictionary links this header into its list, so a record must not move or go away while
    // it is inserted.
    UTL_dict_entry_type entry{};
    char text_key[24] = {};
};

Record* record_of(UTL_dict_entry_type* entry) {
    // Steps back from the header to the start of the record that contains it; valid only for
    // entries that are part of a Record.
    return reinterpret_cast<Record*>(reinterpret_cast<char*>(entry) - offsetof(Record, entry));
}

// Every entry of the dictionary in list order.
std::vector<UTL_dict_entry_type*> Walk(UTL_dict_type* dictionary) {
    std::vector<UTL_dict_entry_type*> entries;
    // The list is circular and the head is not an entry, so coming back to the head ends the walk.
    for (UTL_dict_entry_type* node = dictionary->list_head.next; node != &dictionary->list_head;
         node = node->next) {
        // A null key marks a bucket node, which is not an entry.
        if (node->key != nullptr) {
            entries.push_back(node);
        }
    }
    return entries;
}

// Checks the list layout: bucket nodes in index order, each followed by its
// own entries in ascending key order; without buckets, all entries ascending.
void ExpectListLayout(UTL_dict_type* dictionary, bool text_keys) {
    // The key length sits in bits 1 to 16 of the flags: a 4-byte key is stored as 8 and shifted
    // back to 4. Text dictionaries made with flags 0 give 0 here.
    const uint32_t key_length = (dictionary->flags >> 1) & 0xFFFF;
    auto less_or_equal = [&](const void* a, const void* b) {
        // Equal keys are allowed side by side, so the order is checked with "not greater" and not
        // with "less".
        return text_keys
                   ? std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) <= 0
                   : std::memcmp(a, b, key_length) <= 0;
    };
    uint32_t next_bucket = 0;
    // With buckets, -1 means that no bucket node has been met yet, and an entry found in that
    // state is an error. Without buckets there is no such node to wait for, so 0 lets the entries
    // pass.
    int32_t current = dictionary->bucket_count == 0 ? 0 : -1;
    const void* previous = nullptr;
    uint32_t entries = 0;
    for (UTL_dict_entry_type* node = dictionary->list_head.next; node != &dictionary->list_head;
         node = node->next) {
        // Checks the back link of the following node; for the last node that is the list head. A
        // failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(node->next->prev, node);
        if (node->key == nullptr) {
            // Checked before the array is indexed with next_bucket, so a surplus bucket node fails
            // here and is not compared with memory past the array.
            ASSERT_LT(next_bucket, dictionary->bucket_count);
            ASSERT_EQ(node, &dictionary->buckets[next_bucket]);
            ASSERT_EQ(node->owner, dictionary);
            current = static_cast<int32_t>(next_bucket++);
            // Key order holds only within a bucket, so the comparison starts afresh after each
            // bucket node.
            previous = nullptr;
            continue;
        }
        ASSERT_GE(current, 0) << "an entry before the first bucket node";
        ASSERT_EQ(node->owner, dictionary);
        // Without buckets there is nothing to compare, and the modulo would divide by zero.
        if (dictionary->bucket_count != 0) {
            ASSERT_EQ(dictionary->hash(node->key, key_length) % dictionary->bucket_count,
                      static_cast<uint32_t>(current));
        }
        if (previous != nullptr) {
            ASSERT_TRUE(less_or_equal(previous, node->key));
        }
        previous = node->key;
        ++entries;
    }
    // Catches bucket nodes missing from the list, which the loop alone would not notice.
    EXPECT_EQ(next_bucket, dictionary->bucket_count);
    EXPECT_EQ(entries, dictionary->entry_count);
}

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 3 and its values start at 4.
int InsertF(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int InsertF(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const char* format, ...) {
    va_list values;
    va_start(values, format);
    // The dictionary function takes a va_list, so this wrapper builds one. The result is kept in a
    // variable because va_end has to run before the return.
    const int result = UTL_dict_vinsertf(dictionary, entry, format, values);
    va_end(values);
    return result;
}

UTL_dict_entry_type* FindF(UTL_dict_type* dictionary, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
UTL_dict_entry_type* FindF(UTL_dict_type* dictionary, const char* format, ...) {
    va_list values;
    va_start(values, format);
    UTL_dict_entry_type* found = UTL_dict_vfindf(dictionary, format, values);
    va_end(values);
    return found;
}

// The bucket count the resize rules give after each of `inserts` insertions.
uint32_t ExpectedBucketsAfterGrowth(uint32_t inserts) {
    // Growth for small tables, at two entries per bucket: the 2nd insertion gives 1 bucket, the
    // 4th gives 2, the 6th gives 4, the 10th gives 8 and the 34th gives 32. The 130th gives 128,
    // which is still the count after 200.
    uint32_t buckets = 0;
    for (uint32_t n = 1; n <= inserts; ++n) {
        if (buckets > 2 * n) {
            buckets /= 2;
        } else if (n / 2 > buckets) {
            buckets = buckets == 0 ? 1 : buckets * 2;
        }
    }
    return buckets;
}

TEST(UtlDict, DefaultHashes_AreDjb2OverSignedBytes) {
    EXPECT_EQ(UTL_dict_default_str_hash("", 0), 5381u);
    EXPECT_EQ(UTL_dict_default_str_hash("a", 0), 5381u * 33 + 'a');
    // Bytes count as signed, so 0x80 adds -128, and the unsigned arithmetic wraps modulo 2^32.
    EXPECT_EQ(UTL_dict_default_str_hash("\x80", 0), 5381u * 33 - 128);
    const unsigned char bytes[3] = {0x00, 0xFF, 0x01};
    // The fixed-length hash takes its length from the caller, so the leading zero byte is hashed
    // and does not end the key. 0xFF counts as -1.
    EXPECT_EQ(UTL_dict_default_fixed_hash(bytes, 3), ((5381u * 33 + 0) * 33 - 1) * 33 + 1);
}

TEST(UtlDict, BucketArray_AppearsWithSecondEntryAndGoesWithLast) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    Record a, b;
    ASSERT_EQ(UTL_dict_insert(&dictionary, &a.entry, "a"), 0);
    EXPECT_EQ(dictionary.bucket_count, 0u);
    EXPECT_EQ(dictionary.buckets, nullptr);
    ASSERT_EQ(UTL_dict_insert(&dictionary, &b.entry, "b"), 0);
    EXPECT_EQ(dictionary.bucket_count, 1u);
    EXPECT_NE(dictionary.buckets, nullptr);
    // One entry is left and 1 is not more than 2 * 1, so the bucket stays; the next removal leaves
    // none, and 1 halves to 0.
    UTL_dict_remove(&a.entry);
    EXPECT_EQ(dictionary.bucket_count, 1u);
    UTL_dict_remove(&b.entry);
    EXPECT_EQ(dictionary.bucket_count, 0u);
    EXPECT_EQ(dictionary.buckets, nullptr);
    EXPECT_EQ(dictionary.entry_count, 0u);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, Resize_DoublesPastTwoPerBucketAndHalvesBelowHalfLoad) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    // The container gets its full size at once, so the linked records keep their addresses.
    std::deque<Record> records(200);
    for (uint32_t i = 0; i < records.size(); ++i) {
        std::snprintf(records[i].text_key, sizeof records[i].text_key, "key%u", i);
        ASSERT_EQ(UTL_dict_insert(&dictionary, &records[i].entry, records[i].text_key), 0);
        ASSERT_EQ(dictionary.bucket_count, ExpectedBucketsAfterGrowth(i + 1)) << "after " << i + 1;
    }
    ExpectListLayout(&dictionary, true);
    // Removal halves once per removal whenever buckets outnumber twice the entries.
    uint32_t buckets = dictionary.bucket_count;
    for (uint32_t i = 0; i < records.size(); ++i) {
        UTL_dict_remove(&records[i].entry);
        const uint32_t n = static_cast<uint32_t>(records.size()) - i - 1;
        // The first halving comes at 63 entries, since 128 > 126. Near the end 4 buckets become 2
        // with one entry left and 1 with none, so the dictionary is empty but still has a bucket
        // when it is freed.
        if (buckets > 2 * n) {
            buckets /= 2;
        }
        ASSERT_EQ(dictionary.bucket_count, buckets) << "with " << n << " left";
        if (i % 37 == 0) {
            ExpectListLayout(&dictionary, true);
        }
    }
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, Resize_LoadFactorDependsOnSize) {
    // The minimum size stands in for the entry count; each unlock runs one
    // resize check, so repeat until the count settles.
    struct Case {
        uint32_t minimum_size;
        uint32_t buckets;
    };
    // The limits are inclusive: 10000 still counts two per bucket, and 10001 already ten. The
    // count is the first power of two that reaches the need, so 5000 gives 8192 and 1000 gives
    // 1024.
    const Case kCases[] = {
        {4, 2},             // 2 per bucket
        {10000, 8192},      // 5000 buckets needed
        {10001, 1024},      // 10 per bucket: 1000
        {1000000, 131072},  // 100000
        {1000001, 1024},    // 1000 per bucket: 1000
    };
    for (const Case& c : kCases) {
        UTL_dict_type dictionary;
        UTL_dict_init(&dictionary, 0);
        dictionary.minimum_size = c.minimum_size;
        // Differs from the initial count of 0, so the loop runs at least once. The largest case
        // needs 18 growing steps, well below the limit of 64.
        uint32_t before = UINT32_MAX;
        for (int step = 0; step < 64 && dictionary.bucket_count != before; ++step) {
            before = dictionary.bucket_count;
            UTL_dict_lock_buckets(&dictionary);
            UTL_dict_unlock_buckets(&dictionary);
        }
        EXPECT_EQ(dictionary.bucket_count, c.buckets) << "minimum size " << c.minimum_size;
        UTL_dict_free(&dictionary);
        EXPECT_EQ(dictionary.minimum_size, 0u);
    }
}

TEST(UtlDict, ManyEntries_AllFoundAndListStaysOrdered) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, UTL_dict_fixed_key_flags(4));
    std::vector<Record> records(3000);
    for (uint32_t i = 0; i < records.size(); ++i) {
        // The products stay within a positive int and differ from each other, so each lookup below
        // has exactly one right record. The keys are ordered by their bytes in memory, not by
        // numeric value.
        records[i].value = static_cast<int>(i * 7919u);
        ASSERT_EQ(UTL_dict_insert(&dictionary, &records[i].entry, &records[i].value), 0);
    }
    ExpectListLayout(&dictionary, false);
    for (uint32_t i = 0; i < records.size(); ++i) {
        const int key = static_cast<int>(i * 7919u);
        UTL_dict_entry_type* found = UTL_dict_find(&dictionary, &key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(record_of(found), &records[i]);
    }
    // Every stored key is zero or positive, so a negative one cannot be present.
    const int missing = -5;
    EXPECT_EQ(UTL_dict_find(&dictionary, &missing), nullptr);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, StaticDefinition_InstallsDefaultHashOnFirstUse) {
    // The list head points at itself, as a static definition of a
    // dictionary is written.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wstatic-self-init"
#endif
    static UTL_dict_type table = {UTL_DICT_CALLER_KEYS | UTL_dict_fixed_key_flags(4),
                                  {&table.list_head, &table.list_head}};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    // The initializer ends with the list head, so the remaining fields start as zero, the hash
    // pointer included.
    EXPECT_EQ(table.hash, nullptr);
    Record records[3];
    for (int i = 0; i < 3; ++i) {
        records[i].value = 100 + i;
        ASSERT_EQ(UTL_dict_insert(&table, &records[i].entry, &records[i].value), 0);
    }
    EXPECT_EQ(table.hash, UTL_dict_default_fixed_hash);
    const int key = 101;
    EXPECT_EQ(UTL_dict_find(&table, &key), &records[1].entry);
    // Keys in the caller's keeping are the caller's own pointers.
    EXPECT_EQ(records[1].entry.key, &records[1].value);
    // The table is static but its records are locals, so it has to let go of them before the test
    // returns.
    UTL_dict_free(&table);
    EXPECT_EQ(table.bucket_count, 0u);
}

TEST(UtlDict, FixedKeys_CompareWholeLengthIncludingZeroBytes) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, UTL_dict_fixed_key_flags(4));
    // The three keys differ only after two zero bytes; a text comparison would take each of them
    // for "a".
    const unsigned char k1[4] = {'a', 0, 0, 1};
    const unsigned char k2[4] = {'a', 0, 0, 2};
    const unsigned char k3[4] = {'a', 0, 0, 3};
    Record r1, r2;
    UTL_dict_insert(&dictionary, &r1.entry, k1);
    UTL_dict_insert(&dictionary, &r2.entry, k2);
    EXPECT_EQ(UTL_dict_find(&dictionary, k1), &r1.entry);
    EXPECT_EQ(UTL_dict_find(&dictionary, k2), &r2.entry);
    EXPECT_EQ(UTL_dict_find(&dictionary, k3), nullptr);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, TextKeys_CompareUpToNulAndAreCopied) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    char key[8] = "ab\0xyz";
    Record r;
    ASSERT_EQ(UTL_dict_insert(&dictionary, &r.entry, key), 0);
    EXPECT_NE(r.entry.key, key);
    std::strcpy(key, "zz");  // the dictionary holds its own copy
    EXPECT_EQ(UTL_dict_find(&dictionary, "ab"), &r.entry);
    // Bytes after the terminator take no part in the comparison, neither in the stored key nor in
    // the one searched for.
    EXPECT_EQ(UTL_dict_find(&dictionary, "ab\0q"), &r.entry);
    EXPECT_EQ(UTL_dict_find(&dictionary, "zz"), nullptr);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, EqualKeys_FindReturnsFirstInListOrder) {
    // With buckets equal keys keep insertion order: the earlier one is found.
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    Record first, second, other;
    UTL_dict_insert(&dictionary, &other.entry, "other");
    UTL_dict_insert(&dictionary, &first.entry, "same");
    UTL_dict_insert(&dictionary, &second.entry, "same");
    // The order of equal keys depends on whether buckets exist, so this makes sure that the first
    // case is the one being tested.
    ASSERT_GT(dictionary.bucket_count, 0u);
    EXPECT_EQ(UTL_dict_find(&dictionary, "same"), &first.entry);
    UTL_dict_free(&dictionary);

    // Without buckets an equal key goes before: the later one is found.
    UTL_dict_init(&dictionary, 0);
    UTL_dict_insert(&dictionary, &first.entry, "same");
    // A second entry would normally create the first bucket; a non-zero lock count holds that
    // check back.
    dictionary.lock_count = 1;  // keep the table at no buckets
    UTL_dict_insert(&dictionary, &second.entry, "same");
    ASSERT_EQ(dictionary.bucket_count, 0u);
    EXPECT_EQ(UTL_dict_find(&dictionary, "same"), &second.entry);
    EXPECT_EQ(dictionary.entry_count, 2u);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, Remove_EntryInNoDictionaryChangesNothing) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    Record inside, loose;
    UTL_dict_insert(&dictionary, &inside.entry, "in");
    // A fresh record has neither key nor owner, and removing it must not touch the dictionary's
    // count.
    UTL_dict_remove(&loose.entry);
    loose.entry.key = "x";  // key set but no owner
    UTL_dict_remove(&loose.entry);
    EXPECT_EQ(dictionary.entry_count, 1u);
    EXPECT_EQ(UTL_dict_find(&dictionary, "in"), &inside.entry);
    UTL_dict_remove(&inside.entry);
    // Removal clears both fields, and that is what turns a second removal of the same entry into a
    // no-op.
    EXPECT_EQ(inside.entry.key, nullptr);
    EXPECT_EQ(inside.entry.owner, nullptr);
    UTL_dict_remove(&inside.entry);  // twice is harmless
    EXPECT_EQ(dictionary.entry_count, 0u);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, LockedWalk_RemovingEveryEntryKeepsBucketsUntilUnlock) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    std::vector<Record> records(40);
    for (size_t i = 0; i < records.size(); ++i) {
        std::snprintf(records[i].text_key, sizeof records[i].text_key, "n%zu", i);
        UTL_dict_insert(&dictionary, &records[i].entry, records[i].text_key);
    }
    const uint32_t buckets = dictionary.bucket_count;
    UTL_dict_entry_type* const array = dictionary.buckets;
    // The 34th insertion raised the count to 32, and 40 entries are too few to double it again.
    ASSERT_EQ(buckets, 32u);

    // The lock keeps the bucket array in place during the walk. Bucket nodes are list nodes inside
    // that array, so a resize in mid-walk could leave the saved next pointer dangling.
    UTL_dict_lock_buckets(&dictionary);
    UTL_dict_lock_buckets(&dictionary);  // nested
    size_t visited = 0;
    for (UTL_dict_entry_type* node = dictionary.list_head.next; node != &dictionary.list_head;) {
        // Read before the removal, which takes the node out of the list.
        UTL_dict_entry_type* next = node->next;
        if (node->key != nullptr) {
            UTL_dict_remove(node);
            ++visited;
        }
        node = next;
    }
    EXPECT_EQ(visited, records.size());
    EXPECT_EQ(dictionary.entry_count, 0u);
    EXPECT_EQ(dictionary.bucket_count, buckets);
    EXPECT_EQ(dictionary.buckets, array);
    // This only undoes the inner lock; the outer one still holds back the resize.
    UTL_dict_unlock_buckets(&dictionary);
    EXPECT_EQ(dictionary.bucket_count, buckets);
    UTL_dict_unlock_buckets(&dictionary);
    // The held-back check runs once: one halving step.
    EXPECT_EQ(dictionary.bucket_count, buckets / 2);
    ExpectListLayout(&dictionary, true);
    UTL_dict_unlock_buckets(&dictionary);  // unbalanced: stays at 0, no check
    EXPECT_EQ(dictionary.lock_count, 0);
    EXPECT_EQ(dictionary.bucket_count, buckets / 2);
    UTL_dict_free(&dictionary);
}

// Sends every key to bucket 0, whatever the bucket count.
uint32_t zero_hash(const void*, uint32_t) { return 0; }

TEST(UtlDict, ChangeHash_OnlyForItsKeyKindAndWhenUnlocked) {
    UTL_dict_type text;
    UTL_dict_init(&text, 0);
    UTL_dict_type fixed;
    UTL_dict_init(&fixed, UTL_dict_fixed_key_flags(2));
    std::vector<Record> records(10);
    for (size_t i = 0; i < records.size(); ++i) {
        std::snprintf(records[i].text_key, sizeof records[i].text_key, "%02zu", i);
        UTL_dict_insert(&text, &records[i].entry, records[i].text_key);
    }

    // A hash for the other kind of key is ignored, and the dictionary keeps the one it had.
    UTL_dict_change_fixed_hash(&text, zero_hash);
    EXPECT_EQ(text.hash, UTL_dict_default_str_hash);
    UTL_dict_change_str_hash(&fixed, zero_hash);
    EXPECT_EQ(fixed.hash, UTL_dict_default_fixed_hash);
    UTL_dict_lock_buckets(&text);
    // A change of hash is also ignored while the buckets are locked, even for the right kind of
    // key.
    UTL_dict_change_str_hash(&text, zero_hash);
    EXPECT_EQ(text.hash, UTL_dict_default_str_hash);
    UTL_dict_unlock_buckets(&text);

    UTL_dict_change_str_hash(&text, zero_hash);
    EXPECT_EQ(text.hash, zero_hash);
    // Recomputes each entry's bucket with the new hash, so it fails if the entries were not moved
    // when the hash changed.
    ExpectListLayout(&text, true);
    // Every entry now sits in bucket 0, in key order.
    std::vector<std::string> order;
    UTL_dict_entry_type* node = text.buckets[0].next;
    // The next bucket node has a null key and ends bucket 0; the list head ends the walk if no
    // further bucket follows.
    for (; node != &text.list_head && node->key != nullptr; node = node->next) {
        order.push_back(static_cast<const char*>(node->key));
    }
    EXPECT_EQ(order.size(), records.size());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(UTL_dict_find(&text, "07"), &records[7].entry);

    UTL_dict_change_str_hash(&text, nullptr);  // back to the default at next use
    // The default is in place as soon as the call returns, and the entries are already spread out
    // by it again.
    EXPECT_EQ(text.hash, UTL_dict_default_str_hash);
    ExpectListLayout(&text, true);
    UTL_dict_change_fixed_hash(&fixed, zero_hash);
    EXPECT_EQ(fixed.hash, zero_hash);
    UTL_dict_free(&text);
    UTL_dict_free(&fixed);
    // Freeing also drops a hash set by the caller and puts back the default for the key kind.
    EXPECT_EQ(fixed.hash, UTL_dict_default_fixed_hash);
}

TEST(UtlDict, Insert_NullKeyInCallersKeepingIsRefused) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, UTL_DICT_CALLER_KEYS);
    Record r;
    // The refusal comes back as 1 and leaves both sides unchanged: the list stays empty and the
    // entry gets no owner.
    EXPECT_EQ(UTL_dict_insert(&dictionary, &r.entry, nullptr), 1);
    EXPECT_EQ(dictionary.entry_count, 0u);
    EXPECT_EQ(dictionary.list_head.next, &dictionary.list_head);
    EXPECT_EQ(r.entry.owner, nullptr);
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, Free_ClearsEntriesAndKeepsRecords) {
    UTL_dict_type owned;
    UTL_dict_init(&owned, 0);
    UTL_dict_type borrowed;
    UTL_dict_init(&borrowed, UTL_DICT_CALLER_KEYS);
    std::vector<Record> records(6);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].value = static_cast<int>(i);
        std::snprintf(records[i].text_key, sizeof records[i].text_key, "k%zu", i);
        // Even records go to the dictionary that copies its keys, odd ones to the one that keeps
        // pointers to text_key, so both kinds of release are covered.
        UTL_dict_insert(i % 2 == 0 ? &owned : &borrowed, &records[i].entry, records[i].text_key);
    }
    // Freeing has to work on a locked dictionary too, and must reset the lock count.
    owned.lock_count = 2;
    UTL_dict_free(&owned);
    UTL_dict_free(&borrowed);  // must not free the caller's keys
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].entry.key, nullptr);
        EXPECT_EQ(records[i].entry.owner, nullptr);
        // The records belong to the caller: freeing clears their entry headers, while the value
        // and the key text stay.
        EXPECT_EQ(records[i].value, static_cast<int>(i));
        EXPECT_EQ(records[i].text_key[0], 'k');
    }
    EXPECT_EQ(owned.flags, 0u);
    EXPECT_EQ(owned.lock_count, 0);
    EXPECT_EQ(owned.entry_count, 0u);
    EXPECT_EQ(owned.buckets, nullptr);
    EXPECT_EQ(owned.hash, UTL_dict_default_str_hash);
    // The key kind survives freeing, so the dictionary can be used again without another init.
    EXPECT_EQ(borrowed.flags, UTL_DICT_CALLER_KEYS);
    EXPECT_TRUE(Walk(&owned).empty());
}

TEST(UtlDict, FormattedKeys_InsertAndFind) {
    UTL_dict_type dictionary;
    UTL_dict_init(&dictionary, 0);
    Record a, b;
    ASSERT_EQ(InsertF(&dictionary, &a.entry, "%s/%d", "file", 1), 0);
    ASSERT_EQ(InsertF(&dictionary, &b.entry, "%s/%d", "file", 2), 0);
    EXPECT_STREQ(static_cast<const char*>(a.entry.key), "file/1");
    // The search formats its key in the same way as the insertion, so it can match the text
    // "file/2" that was stored for b.
    EXPECT_EQ(FindF(&dictionary, "file/%d", 2), &b.entry);
    EXPECT_EQ(FindF(&dictionary, "file/%d", 3), nullptr);
    UTL_dict_remove(&a.entry);  // frees the formatted key
    UTL_dict_free(&dictionary);
}

TEST(UtlDict, FormattedKeys_RefusedOnOtherKinds) {
    UTL_dict_type borrowed;
    UTL_dict_init(&borrowed, UTL_DICT_CALLER_KEYS);
    UTL_dict_type fixed;
    UTL_dict_init(&fixed, UTL_dict_fixed_key_flags(4));
    Record r;
    // Only a dictionary that keeps its own copies of text keys accepts a formatted key. The others
    // return 1 and link nothing, so the same record can still be inserted below.
    EXPECT_EQ(InsertF(&borrowed, &r.entry, "%d", 1), 1);
    EXPECT_EQ(InsertF(&fixed, &r.entry, "%d", 1), 1);
    EXPECT_EQ(borrowed.entry_count + fixed.entry_count, 0u);
    // On a little-endian machine this key has the same bytes as the text "1" padded with zeros, so
    // the failed search shows a refusal by key kind and not just a mismatch.
    int key = 0x31;
    UTL_dict_insert(&fixed, &r.entry, &key);
    EXPECT_EQ(FindF(&fixed, "1"), nullptr);
    UTL_dict_free(&fixed);
    UTL_dict_free(&borrowed);
}

}  // namespace
