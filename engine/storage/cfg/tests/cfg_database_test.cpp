/*
 * These tests drive the configuration database through its public calls and check both the answers
 * and the events it sends to plugins. Work happens between a lock and an unlock; changes are
 * queued while the lock is held and delivered at the unlock, first to the locked phase and then to
 * the unlocked one. Two recorder plugins append what they receive to one global vector, which the
 * tests compare by position, so they clear it after set-up steps. Version stamps, listings, plugin
 * data and failing start-up are covered too, some of them in plain tests that set up the state
 * they need themselves.
 */
#include "engine/storage/cfg/cfg_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tests/tsk_queues_test_support.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/utl/utl_radix_trie.h"
#include "engine/storage/cfg/cfg_database_radix.h"
#include "engine/storage/cfg/cfg_internal.h"
#include "engine/storage/cfg/cfg_item_value.h"
#include "engine/storage/cfg/cfg_ver_stamp.h"

namespace {

using tsk_queues_test::TrapCapture;
using tsk_queues_test::VirtualClock;

// One delivered notification, copied field by field. The name becomes a std::string, so a test can
// still compare it long after the callback has returned. Phase is 1 for the locked recorder and 0
// for the unlocked one.
struct Seen {
    int phase;
    uint32_t kind;
    cfg_db_hndl handle;
    std::string name;
    void* context;
    uint32_t bits;
    uint8_t type;
};

// Holds events in delivery order. One queued event gives two entries when both recorders are
// registered: the locked one at index 0 and the unlocked one at index 1. Two queued events give
// locked, locked, unlocked, unlocked.
std::vector<Seen> g_seen;

int record_locked(const cfg_db_notification* n) {
    g_seen.push_back({1, n->kind, n->handle, n->name, n->context, n->bits, n->type});
    return 0;
}

int record_unlocked(const cfg_db_notification* n) {
    g_seen.push_back({0, n->kind, n->handle, n->name, n->context, n->bits, n->type});
    return 0;
}

cfg_item_value u32(uint32_t v) {
    cfg_item_value value{};
    value.type = CFG_TYPE_UINT32;
    value.payload.uint32_value = v;
    return value;
}

// Value that marks an item as deleted while its record stays in the database. Only the type
// matters, so the payload stays zero.
cfg_item_value tombstone() {
    cfg_item_value value{};
    value.type = CFG_TYPE_DELETED;
    return value;
}

// The change counter sits in the upper 32 bits of a stamp, so a stamp of 5 << 32 | 1 gives 5. The
// cast loses nothing, because the shift leaves at most 32 bits.
uint32_t counter_of(uint64_t stamp) { return static_cast<uint32_t>(stamp >> 32); }

// Only the address is used. It is the context handed to lock and unlock, and events carry it back,
// which the added-event test checks.
int ctx_tag;

// Starts each test from an empty database with no plugins registered and no recorded events.
class CfgDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        cfg_db_pwrp();
        g_seen.clear();
    }
    // Resetting again drops the items and plugins a test leaves behind. Without a reset, the test
    // that fills all five plugin slots would make later registrations fail.
    void TearDown() override { cfg_db_pwrp(); }

    // Adds an item inside its own lock and unlock.
    cfg_db_hndl add(const char* name, uint32_t value, uint32_t bits = CFG_BIT_01) {
        // The unlock at the end delivers the added event, so on return the recorders have already
        // run. Tests interested only in later events clear g_seen after calling this.
        cfg_db_database_lock(&ctx_tag);
        const cfg_item_value v = u32(value);
        cfg_db_hndl handle = nullptr;
        EXPECT_EQ(cfg_db_item_add(name, CFG_TYPE_UINT32, bits, &v, nullptr, &handle), CFG_OK);
        cfg_db_database_unlock(&ctx_tag);
        return handle;
    }

    // Returns the result instead of checking it, so callers can expect whatever they need. With a
    // null stamp the database advances the stored stamp itself; with a given one it stores that
    // stamp, unless it equals the stored one, in which case nothing changes.
    int change(cfg_db_hndl handle, uint32_t value, const uint64_t* stamp = nullptr) {
        cfg_db_database_lock(&ctx_tag);
        const cfg_item_value v = u32(value);
        const int result = cfg_db_value_change(handle, &v, stamp);
        cfg_db_database_unlock(&ctx_tag);
        return result;
    }

    // Call this before the first add whose events matter, since only plugins registered by the
    // time of the unlock are told. A failed ASSERT here leaves this helper only, not the calling
    // test.
    void registerRecorders() {
        const cfg_db_plugin locked = {record_locked, CFG_DB_PHASE_LOCKED};
        const cfg_db_plugin unlocked = {record_unlocked, CFG_DB_PHASE_UNLOCKED};
        ASSERT_EQ(cfg_db_plugin_register(&locked), CFG_OK);
        ASSERT_EQ(cfg_db_plugin_register(&unlocked), CFG_OK);
    }
};

TEST_F(CfgDatabaseTest, Add_NormalisesConfigurationBits) {
    struct Case {
        uint32_t given;
        uint32_t stored;
    };
    // Where 0x04 and 0x08 are both given, 0x08 is dropped: 0x0C becomes 0x04 and 0x1F becomes
    // 0x17. 0x12 has neither and loses both of its bits, while 0x1A, the same bits plus 0x08, is
    // kept whole.
    const Case kCases[] = {{0x0C, 0x04}, {0x12, 0x00}, {0x1F, 0x17},
                           {0x01, 0x01}, {0x1A, 0x1A}, {0x08, 0x08}};
    int n = 0;
    for (const Case& c : kCases) {
        // Every case needs its own name, because adding a live item again answers CFG_EXISTS and
        // would leave the handle null.
        const std::string name = "item" + std::to_string(n++);
        cfg_db_hndl handle = add(name.c_str(), 1, c.given);
        uint32_t bits = 0;
        cfg_db_database_lock(&ctx_tag);
        EXPECT_EQ(cfg_db_item_config_get(handle, &bits), CFG_OK);
        cfg_db_database_unlock(&ctx_tag);
        EXPECT_EQ(bits, c.stored) << std::hex << c.given;
    }
}

TEST_F(CfgDatabaseTest, Add_RefusesBadNamesTypesAndExistingItems) {
    const cfg_item_value v = u32(1);
    // The two names straddle the limit: CFG_ID_MAX characters are accepted and one more is
    // refused.
    const std::string longest(CFG_ID_MAX, 'n');
    const std::string too_long(CFG_ID_MAX + 1, 'n');
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_item_add("", CFG_TYPE_UINT32, 0, &v, nullptr, nullptr), CFG_FAILURE);
    EXPECT_EQ(cfg_db_item_add(too_long.c_str(), CFG_TYPE_UINT32, 0, &v, nullptr, nullptr),
              CFG_FAILURE);
    // The declared type must match the type inside the value, which is CFG_TYPE_UINT32 here.
    EXPECT_EQ(cfg_db_item_add("a", CFG_TYPE_SINT32, 0, &v, nullptr, nullptr), CFG_FAILURE);
    EXPECT_EQ(cfg_db_item_add(longest.c_str(), CFG_TYPE_UINT32, 0, &v, nullptr, nullptr), CFG_OK);
    EXPECT_EQ(cfg_db_item_add(longest.c_str(), CFG_TYPE_UINT32, 0, &v, nullptr, nullptr),
              CFG_EXISTS);
    // A name that is too long is an error in the call itself, so the answer is CFG_FAILURE and not
    // CFG_NOT_FOUND, which is kept for well-formed names without a record.
    EXPECT_EQ(cfg_db_lookup_hndl(too_long.c_str(), nullptr), CFG_FAILURE);
    EXPECT_EQ(cfg_db_lookup_hndl("absent", nullptr), CFG_NOT_FOUND);
    cfg_db_database_unlock(&ctx_tag);
}

TEST_F(CfgDatabaseTest, Add_GivesDefaultStampAndQueuesAddedEvent) {
    registerRecorders();
    // Set before the add, because the stamp takes in the unit id at the moment it is made.
    SYC_set_unit_id(0xABCDE);
    cfg_db_hndl handle = add("depth", 7, 0x0C);
    uint64_t stamp = 0;
    cfg_db_database_lock(&ctx_tag);
    ASSERT_EQ(cfg_db_item_version_get(handle, &stamp), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    // Checks the stamp's layout: the counter in bits 32 to 63, the 20-bit unit id in bits 12 to 31
    // and the low four bits of the product number in bits 8 to 11. With unit id 0xABCDE, shifting
    // right by 12 and masking with 0xFFFFF gives the id back.
    EXPECT_EQ(counter_of(stamp), CFG_VER_COUNTER_DEFAULT);
    EXPECT_EQ((stamp >> 12) & 0xFFFFF, 0xABCDEu);
    EXPECT_EQ((stamp >> 8) & 0xF, cfg_state().product_nmbr & 0xFu);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].phase, 1);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_ADDED);
    EXPECT_EQ(g_seen[0].handle, handle);
    EXPECT_EQ(g_seen[0].bits, 0x0Cu);  // as passed, not normalised
    EXPECT_EQ(g_seen[0].context, &ctx_tag);
    EXPECT_EQ(g_seen[1].phase, 0);
    // The unlocked phase gets no handle, since the record may be changed or removed once the lock
    // is gone. Plugins in that phase must identify the item by name.
    EXPECT_EQ(g_seen[1].handle, nullptr);
    EXPECT_EQ(g_seen[1].name, "depth");
    // Keeps the id chosen here out of stamps made by later tests.
    SYC_set_unit_id(0);
}

TEST_F(CfgDatabaseTest, ValueChange_IncrementsStampAndReportsOldType) {
    registerRecorders();
    cfg_db_hndl handle = add("depth", 7);
    g_seen.clear();
    EXPECT_EQ(change(handle, 8), CFG_OK);
    uint64_t stamp = 0;
    cfg_item_value value{};
    cfg_db_database_lock(&ctx_tag);
    cfg_db_item_version_get(handle, &stamp);
    EXPECT_EQ(cfg_db_value_get(handle, CFG_TYPE_UINT32, &value), CFG_OK);
    // The mismatched read uses the same output variable as the good one before it, and the value
    // is checked afterwards, so a refused read must leave 8 in place.
    EXPECT_EQ(cfg_db_value_get(handle, CFG_TYPE_SINT32, &value), CFG_TYPE_MISMATCH);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(value.payload.uint32_value, 8u);
    EXPECT_EQ(counter_of(stamp), CFG_VER_COUNTER_FIRST);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_CHANGED);
    // The type in a change event is the one the item had before the change. It is the same before
    // and after here; the steps below tell the two apart.
    EXPECT_EQ(g_seen[0].type, CFG_TYPE_UINT32);

    // To a tombstone and back with another type: the event carries the type before.
    g_seen.clear();
    const cfg_item_value dead = tombstone();
    cfg_item_value text{};
    text.type = CFG_TYPE_STRING;
    // The payload holds a non-const pointer, hence the cast.
    text.payload.text = const_cast<char*>("back");
    cfg_db_database_lock(&ctx_tag);
    // A live item cannot change type directly. It has to become a tombstone first, after which a
    // value of any type is accepted.
    EXPECT_EQ(cfg_db_value_change(handle, &text, nullptr),
              CFG_FAILURE);  // live and of another type
    EXPECT_EQ(cfg_db_value_change(handle, &dead, nullptr), CFG_OK);
    EXPECT_EQ(cfg_db_value_get(handle, CFG_TYPE_STRING, &value),
              CFG_OK);  // a tombstone answers any type
    EXPECT_EQ(value.type, CFG_TYPE_DELETED);
    EXPECT_EQ(cfg_db_value_change(handle, &text, nullptr), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    // Two changes succeeded under one lock, and each is seen in two phases, which makes four. The
    // refused change queued nothing.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].type, CFG_TYPE_UINT32);
    EXPECT_EQ(g_seen[1].type, CFG_TYPE_DELETED);
}

TEST_F(CfgDatabaseTest, ValueChange_WithStampEqualToStoredChangesNothing) {
    registerRecorders();
    cfg_db_hndl handle = add("depth", 7);
    uint64_t stamp = 0;
    cfg_db_database_lock(&ctx_tag);
    cfg_db_item_version_get(handle, &stamp);
    cfg_db_database_unlock(&ctx_tag);
    g_seen.clear();
    // A stamp equal to the stored one means the caller's value is already known. The call answers
    // CFG_OK but ignores the 99 and queues no event.
    EXPECT_EQ(change(handle, 99, &stamp), CFG_OK);
    cfg_item_value value{};
    cfg_db_database_lock(&ctx_tag);
    cfg_db_value_get(handle, CFG_TYPE_UINT32, &value);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(value.payload.uint32_value, 7u);
    EXPECT_TRUE(g_seen.empty());

    // Raises the counter by 5 and leaves the low 32 bits alone. The database must store this stamp
    // exactly as given, without incrementing it further.
    const uint64_t given = stamp + (uint64_t{5} << 32);
    EXPECT_EQ(change(handle, 99, &given), CFG_OK);
    uint64_t now = 0;
    cfg_db_database_lock(&ctx_tag);
    cfg_db_item_version_get(handle, &now);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(now, given);
}

TEST_F(CfgDatabaseTest, ValueChange_UnchangedValueCountsOnlyWithBitsAndAfterOneSecond) {
    // Stepping time by hand lets the test hit the limit exactly: 1000 ms after a change is still
    // too early, 1001 ms is enough.
    VirtualClock clock;
    registerRecorders();
    cfg_db_hndl plain = add("plain", 5, CFG_BIT_01);
    cfg_db_hndl tracked = add("tracked", 5, CFG_BIT_04);
    g_seen.clear();

    // Never changed: an unchanged value counts for the tracked item only.
    EXPECT_EQ(change(plain, 5), CFG_OK);
    EXPECT_TRUE(g_seen.empty());
    // Writing the same value counts here at once, because the item has no earlier change to
    // measure the second from. The two entries are one event seen in both phases.
    EXPECT_EQ(change(tracked, 5), CFG_OK);
    EXPECT_EQ(g_seen.size(), 2u);

    g_seen.clear();
    clock.advanceMs(1000);
    EXPECT_EQ(change(tracked, 5), CFG_OK);
    EXPECT_TRUE(g_seen.empty()) << "within 1000 ms of the last change";
    clock.advanceMs(1);
    // Taken just before the write that counts, so the comparison below shows that this one write
    // moves the counter by exactly one.
    uint64_t before = 0;
    cfg_db_database_lock(&ctx_tag);
    cfg_db_item_version_get(tracked, &before);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(change(tracked, 5), CFG_OK);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_CHANGED);
    uint64_t after = 0;
    cfg_db_database_lock(&ctx_tag);
    cfg_db_item_version_get(tracked, &after);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(counter_of(after), counter_of(before) + 1);

    g_seen.clear();
    // Long past the second, the plain item still ignores an unchanged value, so its bits decide
    // this and not the time.
    clock.advanceMs(5000);
    EXPECT_EQ(change(plain, 5), CFG_OK);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(CfgDatabaseTest, Delete_RemovesRecordAtUnlockAfterLockedPhaseSawHandle) {
    registerRecorders();
    cfg_db_hndl handle = add("gone", 1);
    g_seen.clear();
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_item_del(handle), CFG_OK);
    EXPECT_EQ(cfg_db_item_del(handle),
              CFG_OK);  // a second delete of the same record is not queued again
    // Deletion is only queued, so the record can still be found until the unlock has delivered the
    // event and removed it.
    EXPECT_EQ(cfg_db_lookup_hndl("gone", nullptr), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_lookup_hndl("gone", nullptr), CFG_NOT_FOUND);
    cfg_db_database_unlock(&ctx_tag);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].phase, 1);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_DELETED);
    // The record no longer exists at this point. The handle is compared as an address only and
    // must not be followed.
    EXPECT_EQ(g_seen[0].handle, handle);
    EXPECT_EQ(g_seen[1].phase, 0);
    EXPECT_EQ(g_seen[1].kind, CFG_DB_EVENT_DELETED);
    EXPECT_EQ(g_seen[1].handle, nullptr);
    EXPECT_EQ(g_seen[1].name, "gone");
}

TEST_F(CfgDatabaseTest, Delete_LaterEventsOfARemovedRecordCarryNoHandle) {
    registerRecorders();
    cfg_db_hndl handle = add("gone", 1);
    g_seen.clear();
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_item_del(handle), CFG_OK);
    // The record is still there, so the call succeeds and queues a second event behind the delete.
    EXPECT_EQ(cfg_db_item_config_set(handle, CFG_BIT_04), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[1].phase, 1);
    EXPECT_EQ(g_seen[1].kind, CFG_DB_EVENT_BITS);
    // The record is removed as soon as its delete event has passed the locked phase. The bits
    // event comes after that, so even a locked plugin gets a null handle for it, not a dangling
    // one.
    EXPECT_EQ(g_seen[1].handle, nullptr);
}

TEST_F(CfgDatabaseTest, Add_OverTombstoneRevivesRecordAndQueuesChange) {
    registerRecorders();
    cfg_db_hndl handle = add("phoenix", 1);
    const cfg_item_value dead = tombstone();
    cfg_db_database_lock(&ctx_tag);
    ASSERT_EQ(cfg_db_value_change(handle, &dead, nullptr), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    g_seen.clear();
    const cfg_item_value v = u32(2);
    cfg_db_hndl revived = nullptr;
    cfg_db_database_lock(&ctx_tag);
    // Adding over a live item answers CFG_EXISTS, but a tombstone is filled again in place. The
    // old handle therefore stays valid, and plugins see a change from CFG_TYPE_DELETED, not an
    // added item.
    EXPECT_EQ(cfg_db_item_add("phoenix", CFG_TYPE_UINT32, 0, &v, nullptr, &revived), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(revived, handle);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_CHANGED);
    EXPECT_EQ(g_seen[0].type, CFG_TYPE_DELETED);
}

TEST_F(CfgDatabaseTest, Rename_MovesValueToNewRecordAndDeletesOld) {
    registerRecorders();
    cfg_db_hndl old_handle = add("old", 42, 0x0C);
    cfg_db_hndl live = add("taken", 1);
    g_seen.clear();
    cfg_db_database_lock(&ctx_tag);
    // Both refusals, a live target and an empty name, must leave the source untouched and queue
    // nothing.
    EXPECT_EQ(cfg_db_item_rename(old_handle, "taken", nullptr), CFG_EXISTS);
    EXPECT_EQ(cfg_db_item_rename(old_handle, "", nullptr), CFG_FAILURE);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_TRUE(g_seen.empty());
    (void)live;

    cfg_db_database_lock(&ctx_tag);
    // A rename adds a record under the new name and deletes the old one, so old_handle must not be
    // used after the unlock that follows.
    EXPECT_EQ(cfg_db_item_rename(old_handle, "new", nullptr), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    cfg_db_hndl renamed = nullptr;
    cfg_item_value value{};
    uint32_t bits = 0;
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_lookup_hndl("old", nullptr), CFG_NOT_FOUND);
    ASSERT_EQ(cfg_db_lookup_hndl("new", &renamed), CFG_OK);
    cfg_db_value_get(renamed, CFG_TYPE_UINT32, &value);
    cfg_db_item_config_get(renamed, &bits);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(value.payload.uint32_value, 42u);
    // The item was added with 0x0C, which was stored as 0x04, and the new record takes over the
    // stored bits.
    EXPECT_EQ(bits, 0x04u);
    // added "new", then deleted "old", in each phase
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_ADDED);
    EXPECT_EQ(g_seen[0].name, "new");
    EXPECT_EQ(g_seen[1].kind, CFG_DB_EVENT_DELETED);
    EXPECT_EQ(g_seen[1].name, "old");
}

TEST_F(CfgDatabaseTest, Rename_OntoTombstoneGivesItTheValue) {
    cfg_db_hndl source = add("source", 9);
    cfg_db_hndl target = add("target", 1);
    const cfg_item_value dead = tombstone();
    cfg_db_database_lock(&ctx_tag);
    cfg_db_value_change(target, &dead, nullptr);
    // The target is a tombstone by now, so the rename may reuse its record. Its handle stays valid
    // and reads 9 below, while the source goes away at the unlock.
    EXPECT_EQ(cfg_db_item_rename(source, "target", nullptr), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    cfg_item_value value{};
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_value_get(target, CFG_TYPE_UINT32, &value), CFG_OK);
    EXPECT_EQ(cfg_db_lookup_hndl("source", nullptr), CFG_NOT_FOUND);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(value.type, CFG_TYPE_UINT32);
    EXPECT_EQ(value.payload.uint32_value, 9u);
}

TEST_F(CfgDatabaseTest, ConfigSet_QueuesOnlyWhenBitsDiffer) {
    registerRecorders();
    cfg_db_hndl handle = add("bits", 1, 0x04);
    g_seen.clear();
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_item_config_set(handle, 0x04), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_TRUE(g_seen.empty());
    cfg_db_database_lock(&ctx_tag);
    // The given bits are compared with the stored ones before they are normalised. 0x0C differs
    // from 0x04, so an event is queued even though 0x04 is stored again. Unlike the added event,
    // this one carries the normalised bits.
    EXPECT_EQ(cfg_db_item_config_set(handle, 0x0C),
              CFG_OK);  // normalises to the old bits, still an event
    cfg_db_database_unlock(&ctx_tag);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].kind, CFG_DB_EVENT_BITS);
    EXPECT_EQ(g_seen[0].bits, 0x04u);
}

TEST_F(CfgDatabaseTest, ClearVersions_GivesAcceptOthersStamps) {
    registerRecorders();
    cfg_db_hndl a = add("a", 1);
    add("b", 2);
    g_seen.clear();
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_clear_versions(), CFG_OK);
    uint64_t stamp = 0;
    cfg_db_item_version_get(a, &stamp);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(counter_of(stamp), CFG_VER_COUNTER_ACCEPT_OTHERS);
    int version_events = 0;
    for (const Seen& s : g_seen) {
        // Counting one phase only keeps an event from being counted twice.
        version_events += s.kind == CFG_DB_EVENT_VERSION && s.phase == 0 ? 1 : 0;
    }
    EXPECT_GE(version_events, 1);  // a fresh stamp may, rarely, equal the old one
}

TEST_F(CfgDatabaseTest, Listing_RestrictsToRangeInTrieOrder) {
    // "fleetwood" shares the letters but not the colon, so it must stay out of a search for
    // "fleet:".
    for (const char* name : {"fleet:1", "fleet:2", "fleet:3", "other", "fleetwood"}) {
        add(name, 1);
    }
    cfg_db_hndl_list all{};
    cfg_db_database_lock(&ctx_tag);
    ASSERT_EQ(cfg_db_list_all(0, CFG_RANGE_ALL, &all), CFG_OK);
    EXPECT_EQ(all.count, 5u);

    cfg_db_hndl_list family{};
    ASSERT_EQ(cfg_db_search_prefix("fleet:", 0, CFG_RANGE_ALL, &family), CFG_OK);
    ASSERT_EQ(family.count, 3u);
    cfg_db_hndl_list window{};
    // The numbers are the first position and the most items to return, both counted within the
    // matches. The result is compared with the full family listing, so the test does not rely on
    // any particular trie order.
    ASSERT_EQ(cfg_db_search_prefix("fleet:", 1, 1, &window), CFG_OK);
    ASSERT_EQ(window.count, 1u);
    EXPECT_EQ(window.handles[0], family.handles[1]);
    cfg_db_hndl_list_free(&window);
    // A count far beyond the end is cut to what is left: three matches from position 1 give two.
    ASSERT_EQ(cfg_db_search_prefix("fleet:", 1, 0xFFFFFFF0u, &window), CFG_OK);
    EXPECT_EQ(window.count, 2u);
    cfg_db_hndl_list_free(&window);
    // Starting just past the last match is not an error. The list comes back empty with a null
    // array, so there is nothing to free.
    EXPECT_EQ(cfg_db_search_prefix("fleet:", 3, CFG_RANGE_ALL, &window), CFG_OK);
    EXPECT_EQ(window.count, 0u);
    EXPECT_EQ(window.handles, nullptr);
    EXPECT_EQ(cfg_db_search_prefix("none", 0, CFG_RANGE_ALL, &window), CFG_OK);
    EXPECT_EQ(window.count, 0u);
    cfg_db_database_unlock(&ctx_tag);
    cfg_db_hndl_list_free(&family);
    cfg_db_hndl_list_free(&all);
}

TEST_F(CfgDatabaseTest, PluginRegister_FiveSlotsThenFailure) {
    const cfg_db_plugin plugin = {record_unlocked, CFG_DB_PHASE_UNLOCKED};
    // The same plugin may be registered repeatedly, and each registration takes a slot. One added
    // item is then reported five times.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cfg_db_plugin_register(&plugin), CFG_OK);
    }
    EXPECT_EQ(cfg_db_plugin_register(&plugin), CFG_FAILURE);
    add("x", 1);
    EXPECT_EQ(g_seen.size(), 5u);
}

int g_released = 0;
// Only counts the call; it does not free the block it is given.
void count_release(void*) { ++g_released; }

TEST_F(CfgDatabaseTest, PluginData_FiveKeysThenFullAndReleasedWithRecord) {
    cfg_db_hndl handle = add("data", 1);
    // The addresses of these elements serve as keys; their values are never set.
    int keys[6];
    g_released = 0;
    cfg_db_database_lock(&ctx_tag);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cfg_db_item_plugin_data_add(handle, &keys[i], std::malloc(8), count_release),
                  CFG_OK);
    }
    void* extra = std::malloc(8);
    // With all five keys in use, a repeated key answers CFG_FAILURE and a new one CFG_PLUGIN_DATA.
    // Either way the caller still owns the block, which is why the test frees it.
    EXPECT_EQ(cfg_db_item_plugin_data_add(handle, &keys[0], extra, count_release), CFG_FAILURE);
    EXPECT_EQ(cfg_db_item_plugin_data_add(handle, &keys[5], extra, count_release), CFG_PLUGIN_DATA);
    std::free(extra);
    void* data = nullptr;
    EXPECT_EQ(cfg_db_item_plugin_data_get(handle, &keys[2], &data), CFG_OK);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(cfg_db_item_plugin_data_get(handle, &keys[5], nullptr), CFG_PLUGIN_DATA);
    // The last argument decides who disposes of the data: 1 runs the release callback, 0 hands the
    // block back to the caller.
    EXPECT_EQ(cfg_db_item_plugin_data_remove(handle, &keys[2], 1), CFG_OK);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(cfg_db_item_plugin_data_remove(handle, &keys[2], 1), CFG_PLUGIN_DATA);
    // Taken back by the caller: neither released nor freed.
    EXPECT_EQ(cfg_db_item_plugin_data_get(handle, &keys[3], &data), CFG_OK);
    EXPECT_EQ(cfg_db_item_plugin_data_remove(handle, &keys[3], 0), CFG_OK);
    std::free(data);
    EXPECT_EQ(cfg_db_item_del(handle), CFG_OK);
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(g_released, 4);  // the three left went with the record
}

TEST_F(CfgDatabaseTest, BadHandle_AnswersFailureEverywhere) {
    // A zeroed record that was never added to the database. Every call must refuse it, and a null
    // handle as well, with CFG_FAILURE.
    cfg_db_record fake{};
    uint8_t type = 0;
    uint32_t bits = 0;
    cfg_item_value value = u32(1);
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_item_type_get(&fake, &type), CFG_FAILURE);
    EXPECT_EQ(cfg_db_item_config_get(&fake, &bits), CFG_FAILURE);
    EXPECT_EQ(cfg_db_item_del(&fake), CFG_FAILURE);
    EXPECT_EQ(cfg_db_value_change(&fake, &value, nullptr), CFG_FAILURE);
    EXPECT_EQ(cfg_db_value_get(nullptr, CFG_TYPE_UINT32, &value), CFG_FAILURE);
    EXPECT_EQ(cfg_db_item_plugin_data_get(&fake, &fake, nullptr), CFG_FAILURE);
    cfg_db_database_unlock(&ctx_tag);
}

TEST(CfgVerStamp, IncrementAndCompare) {
    const uint64_t kDefault = cfg_ver_stamp_default();
    // The cases mark the counter's edges. The default steps to 255, 0xFFFFFEFF steps to
    // 0xFFFFFF00, and that last value wraps to 255 again instead of climbing further. Values in
    // between simply gain one, and a stamp of 0 stays 0.
    EXPECT_EQ(counter_of(cfg_ver_stamp_increment(kDefault)), 255u);
    EXPECT_EQ(counter_of(cfg_ver_stamp_increment(uint64_t{0xFFFFFF00u} << 32 | 1)), 255u);
    EXPECT_EQ(counter_of(cfg_ver_stamp_increment(uint64_t{0xFFFFFEFFu} << 32 | 1)), 0xFFFFFF00u);
    EXPECT_EQ(counter_of(cfg_ver_stamp_increment(uint64_t{1000} << 32)), 1001u);
    EXPECT_EQ(cfg_ver_stamp_increment(0), 0u);
    EXPECT_EQ(counter_of(cfg_ver_stamp_accept_others()), 240u);

    // A stamp of 0 sorts below all of these. The two values with the top bit set would come out
    // negative, and so on the wrong side, if stamps were compared as signed numbers.
    const uint64_t kAny[] = {1, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull};
    for (uint64_t x : kAny) {
        EXPECT_EQ(cfg_ver_stamp_compare(0, x), -1);
        EXPECT_EQ(cfg_ver_stamp_compare(x, 0), 1);
        EXPECT_EQ(cfg_ver_stamp_compare(x, x), 0);
    }
    EXPECT_EQ(cfg_ver_stamp_compare(uint64_t{300} << 32, uint64_t{299} << 32 | 0xFF), 1);
    EXPECT_EQ(cfg_ver_stamp_compare(uint64_t{299} << 32, uint64_t{300} << 32), -1);
}

// Stands in for the trie's initialiser and fails as if memory had run out, leaving no root.
int failing_trie_init(UTL_radix_trie* trie) {
    trie->root = nullptr;
    return UTL_RADIX_NO_MEMORY;
}

TEST(CfgDatabasePwrp, TrieFailureReportsTrapAndLeavesStoreFailing) {
    TSK_pwrp();
    TrapCapture traps;
    // The replacement must be in place before the power-up call, which is when the trie is set up.
    // Passing null afterwards restores the normal initialiser, so the last call of this test
    // builds a working database again.
    cfg_db_internal_set_trie_init(failing_trie_init);
    cfg_db_pwrp();
    cfg_db_internal_set_trie_init(nullptr);
    const auto taken = traps.all();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].code, RTL_TRAP_AT_LINE);  // words: task, file, line, format
    // The trap's words hold string addresses as plain numbers, so they are cast back to compare
    // the text.
    EXPECT_STREQ(reinterpret_cast<const char*>(taken[0].words[1]), "cfg_database_radix");
    EXPECT_STREQ(reinterpret_cast<const char*>(taken[0].words[3]), "Failed to initialize trie");

    const cfg_item_value v = u32(1);
    cfg_db_hndl_list list{};
    // Locking still works without a trie, but each operation fails. The lookup answers CFG_FAILURE
    // and not CFG_NOT_FOUND, so a broken store cannot be taken for an empty one.
    cfg_db_database_lock(&ctx_tag);
    EXPECT_EQ(cfg_db_item_add("a", CFG_TYPE_UINT32, 0, &v, nullptr, nullptr), CFG_FAILURE);
    EXPECT_EQ(cfg_db_lookup_hndl("a", nullptr), CFG_FAILURE);
    EXPECT_EQ(cfg_db_list_all(0, CFG_RANGE_ALL, &list), CFG_FAILURE);
    cfg_db_database_unlock(&ctx_tag);
    cfg_db_pwrp();
}

TEST(CfgDatabaseLock, UnlockWithoutLockIsReportedAndDeliversNothing) {
    TSK_pwrp();
    cfg_db_pwrp();
    // There is no fixture here, so events left by earlier tests are cleared by hand.
    g_seen.clear();
    const cfg_db_plugin plugin = {record_unlocked, CFG_DB_PHASE_UNLOCKED};
    ASSERT_EQ(cfg_db_plugin_register(&plugin), CFG_OK);
    TrapCapture traps;
    // The lock was never taken. The one trap is the report, and the registered plugin must not be
    // called.
    cfg_db_database_unlock(&ctx_tag);
    EXPECT_EQ(traps.all().size(), 1u);
    EXPECT_TRUE(g_seen.empty());
    cfg_db_pwrp();
}

}  // namespace
