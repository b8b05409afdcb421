// Inode cache, entries and access locks.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/storage/ufs/tests/ufs_core_test_support.h"

namespace {

using ufs_test::CoreFixture;

// Exercises the inode layer of ufs: name lookup, reference counts, the bounded inode cache,
// creation, deletion, rename, attributes and access locks. The fixture mounts a root and keeps a
// reference to it in root_, and the tests use that as the directory they work in. An inode
// obtained from child, from lookup or through an out argument carries a reference that the test
// must drop. That reference is often the condition under test, because a held entry refuses
// deletion and rename and keeps its cache slot. The lock tests add a second or third thread and
// use waits_for_access to fix the order in which requests are queued.
class UfsInode : public CoreFixture {
protected:
    // The root has to be mounted before ufs_root_get is called, since without a mounted root it
    // returns null.
    void SetUp() override {
        CoreFixture::SetUp();
        mount_root();
        root_ = ufs_root_get();
    }
    // Undoes SetUp in reverse: the root reference, taken last, is given back while the core set up
    // by the base class still stands.
    void TearDown() override {
        ufs_inode_ref_dec(root_);
        CoreFixture::TearDown();
    }
    // Looks a name up with the directory locked around the call. The inode returned carries a
    // reference that the caller must drop. Every error becomes null, so a test that cares about
    // the code calls ufs_inode_lookup itself.
    ufs_inode* child(ufs_inode* dir, const char* name) {
        ufs_inode* out = nullptr;
        ufs_inode_lock(dir);
        const int32_t rc = ufs_inode_lookup(dir, name, &out);
        ufs_inode_unlock(dir);
        return rc == 0 ? out : nullptr;
    }
    // True once the task sleeps in an access-lock wait (it is then queued);
    // false after a generous time.
    static bool waits_for_access(const std::atomic<TSK_id>& task) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < give_up) {
            // The id stays null until the new thread has stored it, so the loop waits first for
            // the thread to start and then for it to sleep.
            if (task.load() != nullptr) {
                TSK_status_type status{};
                TSK_get_status(task.load(), &status);
                // The wait is recognised by the text of its name. A condition reported under
                // another name does not match, and the function then runs to its time limit and
                // returns false.
                if (status.state == TSK_STATE_COND_WAIT && status.waited_name != nullptr &&
                    std::string(status.waited_name) == "&waiter.cond") {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    ufs_inode* root_ = nullptr;
};

TEST_F(UfsInode, SameNameTwiceGivesOneInodeWithTwoReferences) {
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    ufs_inode* a = child(root_, "f");
    ufs_inode* b = child(root_, "f");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // The creation passed no out argument and left no reference behind, so the count of 2 comes
    // from the two lookups alone.
    EXPECT_EQ(ufs_inode_ref_get(a), 2);
    char name[UFS_NAME_BUF_SIZE];
    ufs_inode_name_get(a, name);
    EXPECT_STREQ(name, "f");
    EXPECT_EQ(ufs_inode_parent_get(a), root_);
    ufs_inode_ref_dec(a);
    ufs_inode_ref_dec(b);
}

TEST_F(UfsInode, ExhaustedCacheRefusesAndReusesTheOldestReleased) {
    // The root and its mount hold one inode; fill the other 99.
    std::vector<ufs_inode*> held;
    for (int i = 0; i < 99; ++i) {
        ufs_inode* inode = nullptr;
        ASSERT_EQ(ufs_inode_create(root_, ("f" + std::to_string(i)).c_str(), UFS_ATTR_FILE, &inode),
                  0)
            << i;
        ufs_inode_create_confirm(inode);
        // Keeping the reference is what fills the cache: a slot in use cannot be given to another
        // inode.
        held.push_back(inode);
    }
    ufs_inode* extra = nullptr;
    ufs_inode_lock(root_);
    // No entry is called "f0x", yet the answer is not "file not found": a lookup needs a free slot
    // before it can tell whether the name exists.
    EXPECT_EQ(ufs_inode_lookup(root_, "f0x", &extra), UFS_ERR_NO_RESOURCES);
    ufs_inode_unlock(root_);
    EXPECT_EQ(extra, nullptr);
    // A creation's existence check cannot tell, so it reports the name taken.
    EXPECT_EQ(ufs_inode_create(root_, "extra", UFS_ATTR_FILE, &extra), UFS_ERR_FILE_EXISTS);
    ufs_inode* released = held[10];
    const uint64_t old_uid = ufs_inode_uid_get(released);
    // This lookup adds a second reference to the one from the creation, so two drops are needed
    // before the slot becomes free.
    ufs_inode* again = ufs_inode_lookup_uid(old_uid);
    EXPECT_EQ(again, released);
    ufs_inode_ref_dec(again);
    ufs_inode_ref_dec(released);
    ASSERT_EQ(ufs_inode_create(root_, "extra", UFS_ATTR_FILE, &extra), 0);
    EXPECT_EQ(extra, released);  // the slot released last was the only one
    // The slot now carries another inode, so the old uid must not lead to it even though the
    // address is the same.
    EXPECT_EQ(ufs_inode_lookup_uid(old_uid), nullptr);
    ufs_inode_create_confirm(extra);
    ufs_inode_ref_dec(extra);
    for (size_t i = 0; i < held.size(); ++i) {
        // Entry 10 was already released above and its slot went to extra, so dropping it again
        // here would release a reference that is not held.
        if (i != 10) {
            ufs_inode_ref_dec(held[i]);
        }
    }
    EXPECT_EQ(ufs_inode_lookup_uid(UFS_INODE_UID_NONE), nullptr);
}

TEST_F(UfsInode, CreateWithOutArgumentStaysPendingUntilConfirmed) {
    ufs_inode* f = nullptr;
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, &f), 0);
    EXPECT_EQ(ufs_test::counters().create_confirm.load(), 0);
    ufs_inode_create_confirm(f);
    // The second confirmation has no effect: the counter goes from 0 to 1 and stays there.
    ufs_inode_create_confirm(f);
    EXPECT_EQ(ufs_test::counters().create_confirm.load(), 1);
    ufs_inode_ref_dec(f);
    // The entry outlives the last reference to its inode, so the name is still taken.
    EXPECT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), UFS_ERR_FILE_EXISTS);
    EXPECT_EQ(ufs_inode_create(root_, "bad", UFS_ATTR_SYMLINK, nullptr), UFS_ERR_INTERNAL);
    EXPECT_EQ(ufs_inode_create(root_, "..", UFS_ATTR_FILE, nullptr), UFS_ERR_INVALID_NAME);
}

TEST_F(UfsInode, DeleteRefusesHeldFilesAndNonEmptyDirectories) {
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    ufs_inode* f = child(root_, "f");
    EXPECT_EQ(ufs_inode_delete(root_, "f", 0), UFS_ERR_FILE_IN_USE);
    // The refused deletion must leave the entry intact, so a new lookup has to return the same
    // inode.
    ufs_inode* still = child(root_, "f");
    EXPECT_EQ(still, f);
    ufs_inode_ref_dec(still);
    ufs_inode_ref_dec(f);
    EXPECT_EQ(ufs_inode_delete(root_, "f", 0), 0);
    EXPECT_EQ(child(root_, "f"), nullptr);

    ASSERT_EQ(make("/d/e"), 0);
    EXPECT_EQ(ufs_inode_delete(root_, "d", 0), UFS_ERR_DIR_NOT_EMPTY);
    // Also when the entry is not cached: prune the cache first.
    ufs_inode_prune(root_);
    EXPECT_EQ(ufs_inode_delete(root_, "d", 0), UFS_ERR_DIR_NOT_EMPTY);
    EXPECT_EQ(ufs_inode_delete(root_, "missing", 0), UFS_ERR_FILE_NOT_FOUND);
}

TEST_F(UfsInode, RenameCases) {
    ASSERT_EQ(make("/a/b/c"), 0);
    ASSERT_EQ(make("/dir"), 0);
    ASSERT_EQ(create_file("/", "f"), 0);
    ASSERT_EQ(create_file("/", "g"), 0);
    // Both directories stay referenced during the renames. Moving "a" below its own child b is
    // still reported as an invalid path and not as a file in use, and a held directory can still
    // receive entries.
    ufs_inode* a = lookup("/a");
    ufs_inode* b = lookup("/a/b");
    // Into its own subtree.
    EXPECT_EQ(ufs_inode_rename(root_, "a", b, "x"), UFS_ERR_INVALID_PATH);
    // A file over a directory.
    EXPECT_EQ(ufs_inode_rename(root_, "f", root_, "dir"), UFS_ERR_WRONG_FILE_TYPE);
    // Onto itself: nothing reaches the driver.
    const int before = ufs_test::counters().rename.load();
    EXPECT_EQ(ufs_inode_rename(root_, "f", root_, "f"), 0);
    EXPECT_EQ(ufs_test::counters().rename.load(), before);
    // Over an existing file, then into another directory.
    EXPECT_EQ(ufs_inode_rename(root_, "f", root_, "g"), 0);
    // After the rename above, "g" is the former "f". Moving it into a leaves neither name in the
    // root, which is why "/g" is no longer found.
    EXPECT_EQ(ufs_inode_rename(root_, "g", a, "moved"), 0);
    ufs_inode* moved = lookup("/a/moved");
    EXPECT_NE(moved, nullptr);
    EXPECT_EQ(lookup("/g"), nullptr);
    // A held entry cannot move.
    EXPECT_EQ(ufs_inode_rename(a, "moved", root_, "back"), UFS_ERR_FILE_IN_USE);
    // The reference alone blocked the move back. It is dropped here because the remaining checks
    // do not need the inode.
    ufs_inode_ref_dec(moved);
    EXPECT_EQ(ufs_inode_rename(root_, "missing", root_, "x"), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(ufs_inode_rename(root_, "dir", root_, "bad\xFF"), UFS_ERR_INVALID_NAME);
    ufs_inode_ref_dec(b);
    ufs_inode_ref_dec(a);
}

// The checks ask for a different id after each change, not for a larger one or a fixed step.
// Creation is compared with the id before it, and deletion with the id after the creation.
TEST_F(UfsInode, ChangeIdMovesWithEveryChangeOfTheDirectory) {
    const uint32_t cid0 = ufs_inode_cid_get(root_);
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    const uint32_t cid1 = ufs_inode_cid_get(root_);
    EXPECT_NE(cid0, cid1);
    ASSERT_EQ(ufs_inode_delete(root_, "f", 0), 0);
    EXPECT_NE(ufs_inode_cid_get(root_), cid1);
}

TEST_F(UfsInode, AttributesAndStatsComposeDriverAndTypeBits) {
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    ufs_inode* f = child(root_, "f");
    uint8_t attr = 0;
    // The directory bit is passed on purpose: FILE is kept, HIDDEN is taken over and DIR is
    // ignored, so the value read back is FILE plus HIDDEN.
    ASSERT_EQ(ufs_inode_attr_set(f, UFS_ATTR_HIDDEN | UFS_ATTR_DIR), 0);
    ASSERT_EQ(ufs_inode_attr_get(f, &attr), 0);
    EXPECT_EQ(attr, UFS_ATTR_FILE | UFS_ATTR_HIDDEN);  // the type stays the object's
    EXPECT_EQ(ufs_inode_is_readonly(f), 0);
    ufs_stat_info st{};
    ASSERT_EQ(ufs_inode_stats_get(f, &st), 0);
    EXPECT_EQ(st.attr, UFS_ATTR_FILE | UFS_ATTR_HIDDEN);
    EXPECT_EQ(st.ctime, UFS_TIME_NONE);  // the test driver keeps no times
    EXPECT_EQ(st.fs_uid, ~0ull);
    ufs_vstat_info vs{};
    EXPECT_EQ(ufs_inode_vstat_get(f, &vs), UFS_ERR_UNSUPPORTED);
    ASSERT_EQ(ufs_inode_attr_set(f, UFS_ATTR_READONLY), 0);
    EXPECT_EQ(ufs_inode_is_readonly(f), 1);
    // Released before the deletion, so that the refusal comes from the read-only attribute. With
    // the reference still held, "file in use" would be a possible answer too.
    ufs_inode_ref_dec(f);
    EXPECT_EQ(ufs_inode_delete(root_, "f", 0), UFS_ERR_ACCESS_DENIED);
}

// A shared request would be compatible with the shared lock already held, but it must queue behind
// a waiting exclusive one. Main holds shared, the writer queues for exclusive and then the reader
// for shared. After the unlock the writer records 1 and the reader 2.
TEST_F(UfsInode, ExclusiveWaiterHoldsBackLaterSharedRequests) {
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    ufs_inode* f = child(root_, "f");
    ASSERT_EQ(ufs_inode_access_lock_shared(f, 0), 0);
    // With a timeout of 0 the request fails at once instead of queueing.
    EXPECT_EQ(ufs_inode_access_lock_excl(f, 0), UFS_ERR_LOCK_FAILED);
    std::atomic<int> order{0};
    std::atomic<int> excl_at{0};
    std::atomic<int> shared_at{0};
    std::atomic<TSK_id> writer_task{nullptr};
    std::atomic<TSK_id> reader_task{nullptr};
    std::thread writer([&] {
        writer_task = TSK_get_id();
        EXPECT_EQ(ufs_inode_access_lock_excl(f, 10000), 0);
        // The position is taken while the lock is still held. After the unlock the reader could
        // run first and take the lower number.
        excl_at = ++order;
        ufs_inode_access_unlock(f);
    });
    // The second reader may only ask once the writer is queued and asleep:
    // the order of the requests is what is under test.
    EXPECT_TRUE(waits_for_access(writer_task));
    std::thread reader([&] {
        reader_task = TSK_get_id();
        EXPECT_EQ(ufs_inode_access_lock_shared(f, 10000), 0);
        shared_at = ++order;
        ufs_inode_access_unlock(f);
    });
    EXPECT_TRUE(waits_for_access(reader_task));
    EXPECT_EQ(order.load(), 0);  // both wait behind the held shared lock
    EXPECT_EQ(ufs_inode_access_unlock(f), 0);
    writer.join();
    reader.join();
    EXPECT_LT(excl_at.load(), shared_at.load());
    // The three locks have been released by now, and an unlock with no holder is an error.
    EXPECT_EQ(ufs_inode_access_unlock(f), UFS_ERR_INTERNAL);
    ufs_inode_ref_dec(f);
}

// Walks one lock through its states. An upgrade needs a shared lock, and it must be the sole one:
// it fails with no holder, fails with two and succeeds once one of them is gone.
TEST_F(UfsInode, UpgradeAndDowngrade) {
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    ufs_inode* f = child(root_, "f");
    EXPECT_EQ(ufs_inode_access_try_upgrade(f), UFS_ERR_INTERNAL);
    ASSERT_EQ(ufs_inode_access_lock_shared(f, 0), 0);
    ASSERT_EQ(ufs_inode_access_lock_shared(f, 0), 0);
    EXPECT_EQ(ufs_inode_access_try_upgrade(f), UFS_ERR_LOCK_FAILED);
    EXPECT_EQ(ufs_inode_access_unlock(f), 0);
    EXPECT_EQ(ufs_inode_access_try_upgrade(f), 0);
    // The upgraded lock is exclusive, so even a shared request without waiting is turned down.
    EXPECT_EQ(ufs_inode_access_lock_shared(f, 0), UFS_ERR_LOCK_FAILED);
    EXPECT_EQ(ufs_inode_access_downgrade(f), 0);
    // The first downgrade left a shared lock, so there is no exclusive one to downgrade.
    EXPECT_EQ(ufs_inode_access_downgrade(f), UFS_ERR_INTERNAL);
    EXPECT_EQ(ufs_inode_access_lock_shared(f, 0), 0);
    // Two shared locks are held here, the downgraded one and the one just added, so two unlocks
    // are needed.
    EXPECT_EQ(ufs_inode_access_unlock(f), 0);
    EXPECT_EQ(ufs_inode_access_unlock(f), 0);
    ufs_inode_ref_dec(f);
}

TEST_F(UfsInode, TimedAccessLockGivesUp) {
    ASSERT_EQ(ufs_inode_create(root_, "f", UFS_ATTR_FILE, nullptr), 0);
    ufs_inode* f = child(root_, "f");
    ASSERT_EQ(ufs_inode_access_lock_excl(f, 0), 0);
    std::thread other([&] { EXPECT_EQ(ufs_inode_access_lock_shared(f, 30), UFS_ERR_LOCK_FAILED); });
    // The exclusive lock is released after the join, so the other thread cannot obtain the lock
    // and its wait can end only by running out of time.
    other.join();
    EXPECT_EQ(ufs_inode_access_unlock(f), 0);
    ufs_inode_ref_dec(f);
}

TEST_F(UfsInode, EvictingDriverDropsInodesAtLastRelease) {
    ufs_inode* mnt = nullptr;
    ASSERT_EQ(ufs_path_make("/e", &mnt), 0);
    ASSERT_EQ(ufs_mount(nullptr, mnt, ufs_test::kTestFs.id, 0, "evict"), 0);
    ASSERT_EQ(make("/e/x"), 0);
    // Read after the directory was made, so evictions caused by the setup do not count towards the
    // check.
    const int evicted = ufs_test::counters().evicted.load();
    ufs_inode* x = lookup("/e/x");
    ASSERT_NE(x, nullptr);
    ufs_inode_ref_dec(x);
    // Asks for an increase and not for an exact number.
    EXPECT_GT(ufs_test::counters().evicted.load(), evicted);
    ufs_inode_ref_dec(mnt);
}

}  // namespace
