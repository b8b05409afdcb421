// Partitions, mounting, the mount list, the default mount table and the
// background teardown by "UFS Main".

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/env/syc_env.h"
#include "engine/storage/ufs/tests/ufs_core_test_support.h"
#include "engine/storage/ufs/ufs_posix_drv.h"
#include "engine/storage/ufs/ufs_ramfs.h"

namespace {

using ufs_test::CoreFixture;

// Exercises the life of a partition: mounting, listing, hiding by a later mount, unmounting and
// freeing. An unforced unmount fails while an inode of the partition is referenced. A forced one
// succeeds at once, and the rest of the teardown waits for the last reference, which the tests
// drop from another thread while ufs_partition_unmount_wait blocks. mount_paths reads the mount
// list back to show what is still mounted. A second fixture, UfsFstab, mounts the default table
// with real drivers over a temporary host folder selected through environment variables.
class UfsPartition : public CoreFixture {};

// Copies the paths in list order, so that they can be compared after the list has been freed. A
// null list gives an empty result.
std::vector<std::string> mount_paths() {
    std::vector<std::string> out;
    UFS_mount_list* list = UFS_mounts_get();
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
        out.push_back(list->entries[i].mount_path);
    }
    UFS_mounts_free(list);
    return out;
}

TEST_F(UfsPartition, StackedRootHidesTheOldRootUntilUnmounted) {
    mount_root();
    ASSERT_EQ(make("/old"), 0);
    // With no mount inode given, the partition is stacked on the current root. Lookups then start
    // in the new, empty root, where "/old" does not exist.
    ASSERT_EQ(ufs_mount(nullptr, nullptr, ufs_test::kTestFs.id, 0, nullptr), 0);
    ufs_inode* inode = nullptr;
    EXPECT_EQ(ufs_path_lookup("/old", 0, &inode), UFS_ERR_FILE_NOT_FOUND);
    UFS_mount_list* list = UFS_mounts_get();
    ASSERT_EQ(list->count, 2u);
    // The list keeps the order of mounting, so entry 0 is the covered root and entry 1 the visible
    // one.
    EXPECT_EQ(list->entries[0].exposed, 0);
    EXPECT_EQ(list->entries[1].exposed, 1);
    EXPECT_STREQ(list->entries[1].mount_path, "/");
    UFS_mounts_free(list);
    // Unmount the stacked partition through the inode it sits on.
    ufs_inode* top = ufs_root_get();
    // Climbs from a root to the one mounted on it until nothing is stacked above. The upper
    // reference is taken before the lower one is dropped.
    while (ufs_inode* next = ufs_inode_mount_root_get(top)) {
        ufs_inode_ref_dec(top);
        top = next;
    }
    ufs_inode* under = ufs_root_mount_get(top);
    // The top root must be released before the unmount below, because a referenced inode of the
    // partition would make an unforced unmount fail with "file in use".
    ufs_inode_ref_dec(top);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(ufs_inode_unmount_part(under, 0), 0);
    EXPECT_EQ(ufs_inode_unmount_part(under, 0), UFS_ERR_NO_VOL_MOUNTED);
    ufs_inode_ref_dec(under);
    ASSERT_EQ(ufs_path_lookup("/old", 0, &inode), 0);
    ufs_inode_ref_dec(inode);
}

TEST_F(UfsPartition, MountRefusals) {
    mount_root();
    ufs_inode* d = nullptr;
    ASSERT_EQ(ufs_path_make("/d", &d), 0);
    EXPECT_EQ(ufs_mount(nullptr, d, 7, 0, nullptr), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(ufs_mount(nullptr, d, 42, 0, nullptr), UFS_ERR_BAD_PARAMS);
    // The options text "fail" makes the mount fail. The tests use it to see what a failed mount
    // leaves behind.
    EXPECT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, 0, "fail"), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(ufs_mount("/nowhere", d, ufs_test::kTestFs.id, 0, nullptr), UFS_ERR_FILE_NOT_FOUND);
    // The device path exists here, but it names a directory, which cannot serve as the device.
    EXPECT_EQ(ufs_mount("/d", d, ufs_test::kTestFs.id, 0, nullptr), UFS_ERR_WRONG_FILE_TYPE);
    ASSERT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, UFS_PART_FLAG_NO_MOUNTS, nullptr), 0);
    // The inode d already carries a mount, so a second one on the same inode is refused.
    EXPECT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, 0, nullptr), UFS_ERR_VOL_MOUNTED);
    ufs_inode* inner = nullptr;
    // The path crosses the mount on d, so inner belongs to the new partition. That is why mounting
    // on it meets the NO_MOUNTS flag and why the statistics below describe that partition.
    ASSERT_EQ(ufs_path_make("/d/inner", &inner), 0);
    EXPECT_EQ(ufs_mount(nullptr, inner, ufs_test::kTestFs.id, 0, nullptr),
              UFS_ERR_BAD_MOUNT_DEVICE);
    ASSERT_EQ(create_file("/", "file"), 0);
    ufs_inode* file = lookup("/file");
    EXPECT_EQ(ufs_mount(nullptr, file, ufs_test::kTestFs.id, 0, nullptr), UFS_ERR_INVALID_PATH);
    // The partition reports its flags, driver and statistics.
    ufs_vstat_info vs{};
    ASSERT_EQ(ufs_partition_stats_get(ufs_inode_partition_get(inner), &vs), 0);
    EXPECT_EQ(vs.part_flags, UFS_PART_FLAG_NO_MOUNTS);
    EXPECT_EQ(vs.blk_size, 512u);
    EXPECT_EQ(vs.fs_id, ufs_test::kTestFs.id);
    EXPECT_EQ(ufs_partition_clean(ufs_inode_partition_get(inner), 1, 2), UFS_ERR_UNSUPPORTED);
    for (ufs_inode* i : {file, inner, d}) {
        ufs_inode_ref_dec(i);
    }
}

TEST_F(UfsPartition, EleventhPartitionIsRefusedAndTableUnchanged) {
    mount_root();
    // The root takes one place and this loop nine more, which makes ten partitions. The mount on
    // "/m10" would be the eleventh.
    for (int i = 1; i < 10; ++i) {
        ufs_inode* d = nullptr;
        ASSERT_EQ(ufs_path_make(("/m" + std::to_string(i)).c_str(), &d), 0);
        ASSERT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, 0, nullptr), 0) << i;
        ufs_inode_ref_dec(d);
    }
    ufs_inode* d = nullptr;
    ASSERT_EQ(ufs_path_make("/m10", &d), 0);
    EXPECT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, 0, nullptr), UFS_ERR_NO_RESOURCES);
    // The refused mount must not leave the directory marked as a mount point.
    EXPECT_EQ(ufs_inode_mount_get(d), nullptr);
    EXPECT_EQ(mount_paths().size(), 10u);
    ufs_inode_ref_dec(d);
}

TEST_F(UfsPartition, UnmountOfABusyPartitionIsRefusedUnlessForced) {
    mount_root();
    ufs_inode* d = nullptr;
    ASSERT_EQ(ufs_path_make("/d", &d), 0);
    ASSERT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, 0, nullptr), 0);
    ASSERT_EQ(make("/d/x/y"), 0);
    ufs_inode* held = lookup("/d/x/y");
    ASSERT_NE(held, nullptr);
    // This returns the root of the mounted partition and not d, which is the directory underneath.
    // It is a second reference into the partition besides held.
    ufs_inode* mounted_root = lookup("/d");
    EXPECT_EQ(ufs_inode_unmount_part(d, 0), UFS_ERR_FILE_IN_USE);
    EXPECT_EQ(mount_paths().size(), 2u);
    ufs_inode_ref_dec(mounted_root);
    ufs_inode_ref_dec(held);
    // Read after the refused attempt, so the check below covers the successful unmount alone.
    const int unmounted = ufs_test::counters().unmounted.load();
    EXPECT_EQ(ufs_inode_unmount_part(d, 0), 0);
    EXPECT_EQ(ufs_test::counters().unmounted.load(), unmounted + 1);
    EXPECT_EQ(mount_paths().size(), 1u);
    ufs_inode_ref_dec(d);
}

TEST_F(UfsPartition, ForcedUnmountCompletesWhenTheLastUserLetsGo) {
    mount_root();
    ufs_inode* d = nullptr;
    ASSERT_EQ(ufs_path_make("/d", &d), 0);
    ASSERT_EQ(ufs_mount(nullptr, d, ufs_test::kTestFs.id, 0, nullptr), 0);
    ASSERT_EQ(make("/d/x/y"), 0);
    ufs_inode* held = lookup("/d/x/y");
    ASSERT_NE(held, nullptr);
    // Succeeds although held still refers to an inode inside the partition. The same call without
    // force would be refused.
    ASSERT_EQ(ufs_inode_unmount_part(d, 1), 0);
    // The partition is gone from lookups at once, its data still held.
    ufs_inode* again = nullptr;
    EXPECT_EQ(ufs_path_lookup("/d/x", 0, &again), UFS_ERR_FILE_NOT_FOUND);
    std::thread user([held] {
        // The delay lets the wait below normally begin while the partition is still in use, so
        // that it has something to wait for.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ufs_inode_ref_dec(held);
    });
    ufs_partition_unmount_wait();
    user.join();
    EXPECT_EQ(mount_paths().size(), 1u);
    EXPECT_EQ(ufs_inode_mount_get(d), nullptr);
    ufs_inode_ref_dec(d);
}

TEST_F(UfsPartition, ForcedUnmountOfTheRootIsFreedInTheBackground) {
    mount_root();
    ufs_inode* held = nullptr;
    ASSERT_EQ(ufs_path_make("/keep", &held), 0);
    // The reference to "/keep" keeps the root busy, so the unforced attempt fails and must change
    // nothing.
    EXPECT_EQ(ufs_unmount_root(0), UFS_ERR_FILE_IN_USE);
    EXPECT_EQ(mount_paths().size(), 1u);  // a refused unmount keeps the root
    ASSERT_EQ(ufs_unmount_root(1), 0);
    std::thread user([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ufs_inode_ref_dec(held);
    });
    ufs_partition_unmount_wait();
    user.join();
    EXPECT_TRUE(mount_paths().empty());
    EXPECT_EQ(ufs_root_get(), nullptr);
}

// The cleanup task frees dismembered partitions while other tasks look up,
// create and remove entries in them: it must never deadlock against them.
TEST_F(UfsPartition, CleanupUnderLoadKeepsTheLockOrder) {
    mount_root();
    ASSERT_EQ(make("/busy"), 0);
    ASSERT_EQ(make("/other"), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> done_rounds{0};
    // The whole load runs in a thread of its own, which leaves the main thread free to watch for a
    // hang.
    auto body = [&] {
        std::vector<std::thread> workers;
        for (int t = 0; t < 4; ++t) {
            // The worker number is captured by value because the loop variable changes while the
            // threads run. The flag stop is shared by reference.
            workers.emplace_back([&, t] {
                // Tasks of the procedural layer; adopted on first call.
                for (int i = 0; !stop.load(); ++i) {
                    const std::string dir = "/busy/w" + std::to_string(t);
                    ufs_inode* inode = nullptr;
                    // Creation and deletion are shifted against each other. Round 0 makes n0 and
                    // tries to delete n2; round 3 makes n3 and deletes n0. A name is thus removed
                    // three rounds after it was made, if both calls succeed. Failures are
                    // tolerated, since the partition can vanish between two calls.
                    if (ufs_path_make((dir + "/n" + std::to_string(i % 5)).c_str(), &inode) == 0) {
                        ufs_inode_ref_dec(inode);
                    }
                    ufs_inode* parent = nullptr;
                    char last[UFS_NAME_BUF_SIZE];
                    if (ufs_path_lookup_parent((dir + "/n" + std::to_string((i + 2) % 5)).c_str(),
                                               &parent, last) == 0) {
                        ufs_inode_delete(parent, last, 0);
                        ufs_inode_ref_dec(parent);
                    }
                    if (ufs_path_lookup("/other", 0, &inode) == 0) {
                        const std::string name = "f" + std::to_string(t);
                        ufs_inode_create(inode, name.c_str(), UFS_ATTR_FILE, nullptr);
                        ufs_inode_delete(inode, name.c_str(), 0);
                        ufs_inode_ref_dec(inode);
                    }
                    ufs_mounts_sync();
                }
            });
        }
        // Looked up before the first mount, so this is the directory in the root partition. It
        // remains the mount point for all rounds, while the workers reach the mounted partition by
        // path.
        ufs_inode* busy = lookup("/busy");
        for (int round = 0; round < 25; ++round) {
            if (ufs_mount(nullptr, busy, ufs_test::kTestFs.id, 0, nullptr) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                // Forced, because the workers may hold inodes of the partition at this moment. The
                // wait after it lets the teardown finish before the next round mounts on the same
                // directory.
                ufs_inode_unmount_part(busy, 1);
                ufs_partition_unmount_wait();
            }
            done_rounds++;
        }
        // Ends the workers and also the watch loop in the main thread.
        stop = true;
        for (std::thread& w : workers) {
            w.join();
        }
        ufs_inode_ref_dec(busy);
    };
    std::thread runner(body);
    // Watches for at least 60 seconds: 60000 steps of one millisecond or slightly more each.
    for (int i = 0; i < 60000 && !stop.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!stop.load()) {
        ADD_FAILURE() << "deadlock: " << done_rounds.load() << " rounds done";
        // A stuck thread cannot be joined, and destroying a std::thread that is still joinable
        // would terminate the process anyway. The failure is recorded first, with the number of
        // rounds reached.
        std::abort();
    }
    runner.join();
    EXPECT_EQ(done_rounds.load(), 25);
    EXPECT_EQ(mount_paths().size(), 1u);
}

struct MountChangeRecorder {
    std::atomic<int> calls{0};
    // Static, so that it can be registered as a plain function pointer. The recorder arrives
    // through the user argument, which is why the same pointer is given to registration and
    // removal.
    static void on_change(void* argument, void* user) {
        EXPECT_EQ(argument, nullptr);
        static_cast<MountChangeRecorder*>(user)->calls++;
    }
};

TEST_F(UfsPartition, MountsChangedIsSentOnCreateAndFree) {
    MountChangeRecorder rec;
    ASSERT_EQ(UFS_mounts_chngd_reg(MountChangeRecorder::on_change, &rec), 0);
    // A callback is identified by function and user pointer together, and the same pair cannot be
    // registered twice.
    EXPECT_EQ(UFS_mounts_chngd_reg(MountChangeRecorder::on_change, &rec), UFS_ERR_BAD_PARAMS);
    mount_root();
    EXPECT_EQ(rec.calls.load(), 1);
    EXPECT_EQ(ufs_unmount_root(0), 0);
    // The count is read straight after the unmount, so the notification has to arrive before that
    // call returns.
    EXPECT_EQ(rec.calls.load(), 2);
    EXPECT_EQ(ufs_mount(nullptr, nullptr, ufs_test::kTestFs.id, 0, "fail"), UFS_ERR_BAD_PARAMS);
    // A failed mount sends no notification, so the count stays at 2.
    EXPECT_EQ(rec.calls.load(), 2);
    // The recorder is a local object, so it must be unregistered before the test returns.
    EXPECT_EQ(UFS_mounts_chngd_unreg(MountChangeRecorder::on_change, &rec), 0);
    EXPECT_EQ(UFS_mounts_chngd_unreg(MountChangeRecorder::on_change, &rec), UFS_ERR_BAD_PARAMS);
}

// --- default mount table (with the real drivers) ------------------------------------

class UfsFstab : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // An array and not a pointer to a literal, because mkdtemp writes the generated name into
        // it.
        char tmpl[] = "/tmp/ufs_fstab_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ufs_posixfs_pwrp();
        ufs_ramfs_pwrp();
        // The variable has to be set before a test calls ufs_fstab_mount_all, which places its
        // mount points below this folder.
        SYC_env_set("INTERNAL_DATA_PATH", (dir_ + "/data").c_str());
        ASSERT_EQ(::mkdir((dir_ + "/data").c_str(), 0700), 0);
    }
    void TearDown() override {
        // The base teardown comes first, so the host folder behind the mounts is deleted only
        // after it.
        CoreFixture::TearDown();
        // Environment variables belong to the whole process, so values left behind would reach
        // later tests.
        SYC_env_unset("INTERNAL_DATA_PATH");
        SYC_env_unset("PRIVATE_DATA_PATH");
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string dir_;
};

TEST_F(UfsFstab, WithoutPrivateDataPathHostUsrIsNotMounted) {
    // The variable may be set in the environment that started the tests, so it is cleared
    // explicitly.
    SYC_env_unset("PRIVATE_DATA_PATH");
    ufs_fstab_mount_all();
    const std::vector<std::string> paths = mount_paths();
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/tmp", "/mnt"}));
    // The mount points were created inside the data folder only.
    EXPECT_EQ(::access((dir_ + "/data/tmp").c_str(), F_OK), 0);
    // The row for "/usr" is skipped as a whole: it is missing from the list, and no folder for it
    // appears on the host.
    EXPECT_NE(::access((dir_ + "/data/usr").c_str(), F_OK), 0);
}

TEST_F(UfsFstab, WithPrivateDataPathAllFourRowsAreMountedAndExposed) {
    ASSERT_EQ(::mkdir((dir_ + "/private").c_str(), 0700), 0);
    // The host folder behind "/usr" is prepared by the test before the table is mounted.
    ASSERT_EQ(::mkdir((dir_ + "/private/usr").c_str(), 0700), 0);
    SYC_env_set("PRIVATE_DATA_PATH", (dir_ + "/private").c_str());
    ufs_fstab_mount_all();
    // Reads the list directly because mount_paths drops the exposed flag and the options, which
    // are checked here.
    UFS_mount_list* list = UFS_mounts_get();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> paths;
    for (uint32_t i = 0; i < list->count; ++i) {
        paths.push_back(list->entries[i].mount_path);
        EXPECT_EQ(list->entries[i].exposed, 1) << list->entries[i].mount_path;
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/usr", "/tmp", "/mnt"}));
    // Entry 1 is "/usr". Its options carry the private data path with "/usr" appended as the root
    // of the host folder.
    EXPECT_EQ(std::string(list->entries[1].options), "root=" + dir_ + "/private/usr");
    UFS_mounts_free(list);
}

}  // namespace
