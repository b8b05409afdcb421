// The file-tree walk: order, kinds, levels and relative paths, depth
// limits, links (followed, physical, dangling, cyclic), volumes and the
// steering answers.

#include "engine/storage/ufs/ufs_ftw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

// Walks small trees with UFS_ftw and compares the exact sequence of callbacks with the expected
// one. A Recorder travels through the walk as user data, stores one Seen per call and returns an
// answer picked by its rule, which lets a test steer or end the walk. Most trees lie in /t/w on
// the host folder, where listing order is not fixed, so tests that depend on order use
// single-entry folders, sort the result or work in memory under /tmp.
struct Seen {
    std::string rel;
    std::string name;
    int32_t kind;
    int32_t level;

    bool operator==(const Seen& other) const {
        return rel == other.rel && name == other.name && kind == other.kind && level == other.level;
    }
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of Seen.
// Kinds are printed in hex because they are combined bits, and std::dec restores the stream for
// the level.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << "{" << seen.rel << ", " << seen.name << ", kind 0x" << std::hex << seen.kind << std::dec
         << ", level " << seen.level << "}";
}

// Records every call; answers come from a rule on the relative path.
struct Recorder {
    std::vector<Seen> seen;
    // A plain function pointer, so only lambdas without captures fit. Null means answer 0, which
    // continues the walk.
    int32_t (*answer)(const std::string& rel, int32_t kind) = nullptr;
    int32_t size_of_file = -1;  // size reported for the entry "f"

    // Static, since UFS_ftw takes a bare function pointer; the object comes back through
    // user_data. The strings are copied into Seen, so the record does not rely on the walk's
    // pointers after the call.
    static int32_t visit(const char* path, const ufs_stat_info* stat, int32_t kind,
                         const UFS_ftw_info* info, void* user_data) {
        auto* self = static_cast<Recorder*>(user_data);
        EXPECT_NE(path, nullptr);
        self->seen.push_back(Seen{info->rel_path, info->name, kind, info->level});
        if (std::string(info->rel_path) == "f")
            self->size_of_file = static_cast<int32_t>(stat->size);
        return self->answer != nullptr ? self->answer(info->rel_path, kind) : 0;
    }

    std::vector<std::string> rels() const {
        std::vector<std::string> result;
        for (const Seen& s : seen) result.push_back(s.rel);
        return result;
    }
};

class UfsFtw : public ufs_vfs_test::UfsFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because data_dir() belongs to the fixture. The folder is
        // made directly on the host and is seen by UFS as /t/w.
        UfsFixture::SetUp();
        // Work one folder below the root.
        std::filesystem::create_directories(data_dir() / "t" / "w");
    }

    int32_t walk(const char* path, Recorder& recorder, int32_t depth, uint32_t flags) {
        return UFS_ftw(path, Recorder::visit, depth, flags, &recorder);
    }
};

TEST_F(UfsFtw, OneFile_ReportedBelowTheStartAndWithItOnRequest) {
    ASSERT_EQ(write_file("/t/w/f", "12345"), 0);
    Recorder plain;
    EXPECT_EQ(walk("/t/w", plain, -1, 0), 0);
    // The start itself is level 0 and is left out unless asked for, so its direct entries have
    // level 1.
    EXPECT_EQ(plain.seen, (std::vector<Seen>{{"f", "f", UFS_FTW_KIND_FILE, 1}}));
    EXPECT_EQ(plain.size_of_file, 5);

    Recorder with_start;
    EXPECT_EQ(walk("/t/w", with_start, -1, UFS_FTW_REPORT_START), 0);
    // The start has "." as its relative path but its own last component, "w", as its name.
    EXPECT_EQ(with_start.seen, (std::vector<Seen>{{".", "w", UFS_FTW_KIND_DIR, 0},
                                                  {"f", "f", UFS_FTW_KIND_FILE, 1}}));

    Recorder post;
    EXPECT_EQ(walk("/t/w", post, -1, UFS_FTW_REPORT_START | UFS_FTW_POST_ORDER), 0);
    // In post-order the directory follows its contents, and its kind carries UFS_FTW_KIND_DIR_POST
    // on top of the directory bit.
    EXPECT_EQ(post.seen,
              (std::vector<Seen>{{"f", "f", UFS_FTW_KIND_FILE, 1},
                                 {".", "w", UFS_FTW_KIND_DIR | UFS_FTW_KIND_DIR_POST, 0}}));
}

TEST_F(UfsFtw, Nested_OrderLevelsAndDepthLimits) {
    ASSERT_EQ(UFS_mkpath("/t/w/d/e"), 0);
    ASSERT_EQ(write_file("/t/w/d/e/g", "g"), 0);
    struct Case {
        int32_t depth;
        uint32_t flags;
        std::vector<std::string> rels;
    };
    // The depth is the deepest level reported: d is 1, d/e is 2 and d/e/g is 3, so a depth of 2
    // drops only the file. -1 sets no limit. Another negative value such as -7 reports nothing,
    // not even the start, yet the walk still answers 0.
    const Case kCases[] = {
        {-1, 0, {"d", "d/e", "d/e/g"}},
        {-1, UFS_FTW_POST_ORDER, {"d/e/g", "d/e", "d"}},
        {0, UFS_FTW_REPORT_START, {"."}},
        {1, UFS_FTW_REPORT_START, {".", "d"}},
        {2, 0, {"d", "d/e"}},
        {-7, UFS_FTW_REPORT_START, {}},
    };
    for (const Case& c : kCases) {
        Recorder recorder;
        EXPECT_EQ(walk("/t/w", recorder, c.depth, c.flags), 0);
        EXPECT_EQ(recorder.rels(), c.rels) << "depth " << c.depth << " flags " << c.flags;
    }
    Recorder levels;
    EXPECT_EQ(walk("/t/w", levels, -1, 0), 0);
    ASSERT_EQ(levels.seen.size(), 3u);
    EXPECT_EQ(levels.seen[2], (Seen{"d/e/g", "g", UFS_FTW_KIND_FILE, 3}));
}

TEST_F(UfsFtw, Links_FollowedReportedOrDangling) {
    ASSERT_EQ(UFS_mkpath("/t/w/real"), 0);
    ASSERT_EQ(write_file("/t/w/real/x", "x"), 0);
    ASSERT_EQ(UFS_mkpath("/t/w/side"), 0);
    ASSERT_EQ(UFS_symlink("/t/w/side/to_real", "/t/w/real"), 0);
    ASSERT_EQ(UFS_symlink("/t/w/side/gone", "/t/w/nowhere"), 0);

    Recorder logical;
    EXPECT_EQ(walk("/t/w/side", logical, -1, 0), 0);
    // Sorted first, because the host folder may list its entries in either order.
    std::sort(logical.seen.begin(), logical.seen.end(),
              [](const Seen& a, const Seen& b) { return a.rel < b.rel; });
    // A followed link is reported as the directory it leads to, and its contents appear below the
    // link's own path. A link without a target stays a link and gets the broken bit.
    EXPECT_EQ(logical.seen,
              (std::vector<Seen>{{"gone", "gone", UFS_FTW_KIND_LINK | UFS_FTW_KIND_LINK_BROKEN, 1},
                                 {"to_real", "to_real", UFS_FTW_KIND_DIR, 1},
                                 {"to_real/x", "x", UFS_FTW_KIND_FILE, 2}}));

    Recorder physical;
    EXPECT_EQ(walk("/t/w/side", physical, -1, UFS_FTW_PHYSICAL), 0);
    std::sort(physical.seen.begin(), physical.seen.end(),
              [](const Seen& a, const Seen& b) { return a.rel < b.rel; });
    // A physical walk does not look at targets, so the dangling link has no broken bit and
    // to_real/x is missing.
    EXPECT_EQ(physical.seen, (std::vector<Seen>{{"gone", "gone", UFS_FTW_KIND_LINK, 1},
                                                {"to_real", "to_real", UFS_FTW_KIND_LINK, 1}}));
}

// A link back to an ancestor must not make the walk go round for ever, on
// the sandbox driver and in memory alike.
TEST_F(UfsFtw, LinkCycle_EndsTheWalkInsteadOfLooping) {
    for (const char* top : {"/t/w", "/tmp"}) {
        const std::string dir = std::string(top) + "/loop/a";
        ASSERT_EQ(UFS_mkpath(dir.c_str()), 0);
        // One link is relative and leads to the parent, the other is absolute and leads to its own
        // directory, so both forms of cycle are covered.
        ASSERT_EQ(UFS_symlink((dir + "/up").c_str(), ".."), 0);
        ASSERT_EQ(UFS_symlink((dir + "/self").c_str(), dir.c_str()), 0);
        const std::string start = std::string(top) + "/loop";

        Recorder logical;
        EXPECT_EQ(walk(start.c_str(), logical, -1, 0), UFS_ERR_TOO_MANY_SYMLINKS) << top;
        EXPECT_EQ(UFS_errno(), UFS_ERR_TOO_MANY_SYMLINKS);
        // Entries reported before the cycle is noticed stay recorded, so the count is bounded
        // rather than exact.
        EXPECT_LT(logical.seen.size(), 5u);

        Recorder physical;
        EXPECT_EQ(walk(start.c_str(), physical, -1, UFS_FTW_PHYSICAL), 0) << top;
        // The directory a and its two links, none of them followed.
        EXPECT_EQ(physical.seen.size(), 3u);
    }
}

TEST_F(UfsFtw, OneVolume_SkipsAMountedPartition) {
    ASSERT_EQ(UFS_mkpath("/t/w/m"), 0);
    ASSERT_EQ(write_file("/t/w/f", "f"), 0);
    ASSERT_EQ(UFS_mount(nullptr, "/t/w/m", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    // Written after the mount, so the file lands in the mounted RAM partition and not in the
    // folder beneath it.
    ASSERT_EQ(write_file("/t/w/m/inner", "i"), 0);

    Recorder all;
    EXPECT_EQ(walk("/t/w", all, -1, 0), 0);
    EXPECT_EQ(all.seen.size(), 3u);
    Recorder one;
    EXPECT_EQ(walk("/t/w", one, -1, UFS_FTW_ONE_VOLUME), 0);
    // The mount point itself is left out as well, not only what lies inside it. The full walk
    // above counts f, m and m/inner.
    EXPECT_EQ(one.rels(), (std::vector<std::string>{"f"}));
    EXPECT_EQ(UFS_unmount("/t/w/m", 0), 0);
}

TEST_F(UfsFtw, Answers_WithoutSteeringAnyNonZeroEndsTheWalk) {
    ASSERT_EQ(UFS_mkpath("/t/w/d"), 0);
    ASSERT_EQ(write_file("/t/w/d/x", "x"), 0);
    Recorder recorder;
    recorder.answer = [](const std::string&, int32_t) { return 7; };
    // The answer comes back unchanged as the result of the walk. Without UFS_FTW_STEER, 7 has no
    // special meaning.
    EXPECT_EQ(walk("/t/w", recorder, -1, 0), 7);
    EXPECT_EQ(recorder.seen.size(), 1u);  // the directory's contents are not visited

    Recorder failing;
    failing.answer = [](const std::string&, int32_t) { return UFS_ERR_IO; };
    EXPECT_EQ(walk("/t/w", failing, -1, 0), UFS_ERR_IO);
    // A negative answer from the callback also ends up in UFS_errno, like an error of the walk
    // itself.
    EXPECT_EQ(UFS_errno(), UFS_ERR_IO);

    Recorder missing;
    EXPECT_EQ(walk("/t/w/none", missing, -1, 0), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(UFS_errno(), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(UFS_ftw("/t/w", nullptr, -1, 0, nullptr), UFS_ERR_BAD_PARAMS);
}

TEST_F(UfsFtw, Steering_SkipsStopsAndEnds) {
    // In memory, where a directory lists its newest entry first.
    ASSERT_EQ(UFS_mkpath("/tmp/s"), 0);
    ASSERT_EQ(write_file("/tmp/s/c", "c"), 0);
    ASSERT_EQ(UFS_mkpath("/tmp/s/b"), 0);
    ASSERT_EQ(write_file("/tmp/s/b/y", "y"), 0);
    ASSERT_EQ(UFS_mkpath("/tmp/s/a"), 0);
    ASSERT_EQ(write_file("/tmp/s/a/x", "x"), 0);
    ASSERT_EQ(UFS_mkpath("/tmp/s/a/deep"), 0);
    Recorder order;
    // The cases below are written against this order, so a different one must end the test here.
    // The entries were created as c, b, a and are listed as a, b, c.
    ASSERT_EQ(walk("/tmp/s", order, -1, 0), 0);
    ASSERT_EQ(order.rels(), (std::vector<std::string>{"a", "a/deep", "a/x", "b", "b/y", "c"}));

    struct Case {
        const char* name;
        int32_t (*answer)(const std::string& rel, int32_t kind);
        uint32_t flags;
        int32_t result;
        std::vector<std::string> rels;
    };
    // With steering, 3 skips a directory's contents, 2 skips the remaining siblings and 1 stops
    // with result 1. In pre-order, a 2 from "a" still visits the contents of a, and only b and c
    // are dropped. The start has no siblings, so a 2 there changes nothing. In post-order, a 2
    // from a/deep drops a/x, yet a itself is still reported and the walk goes on with b.
    const Case kCases[] = {
        {"skip subtree",
         [](const std::string& rel, int32_t) { return rel == "a" ? 3 : 0; },
         0,
         0,
         {"a", "b", "b/y", "c"}},
        {"stop",
         [](const std::string& rel, int32_t) { return rel == "b" ? 1 : 0; },
         0,
         1,
         {"a", "a/deep", "a/x", "b"}},
        {"skip siblings",
         [](const std::string& rel, int32_t) { return rel == "a" ? 2 : 0; },
         0,
         0,
         {"a", "a/deep", "a/x"}},
        {"skip siblings at the top",
         [](const std::string& rel, int32_t) { return rel == "." ? 2 : 0; },
         UFS_FTW_REPORT_START,
         0,
         {".", "a", "a/deep", "a/x", "b", "b/y", "c"}},
        {"negative answers continue",
         [](const std::string&, int32_t) { return -5; },
         0,
         0,
         {"a", "a/deep", "a/x", "b", "b/y", "c"}},
        {"skip siblings after contents",
         [](const std::string& rel, int32_t) { return rel == "a/deep" ? 2 : 0; },
         UFS_FTW_POST_ORDER,
         0,
         {"a/deep", "a", "b/y", "b", "c"}},
    };
    for (const Case& c : kCases) {
        Recorder recorder;
        recorder.answer = c.answer;
        // The steering bit is added here for all cases, so the table lists only the other flags.
        EXPECT_EQ(walk("/tmp/s", recorder, -1, c.flags | UFS_FTW_STEER), c.result) << c.name;
        EXPECT_EQ(recorder.rels(), c.rels) << c.name;
    }
}

// Removing what was visited and asking for the directory again empties a
// tree even where removals shift the listing.
TEST_F(UfsFtw, Steering_RestartRereadsTheDirectory) {
    ASSERT_EQ(UFS_mkpath("/tmp/r/d"), 0);
    for (const char* name : {"/tmp/r/1", "/tmp/r/2", "/tmp/r/d/3", "/tmp/r/d/4", "/tmp/r/5"}) {
        ASSERT_EQ(write_file(name, "x"), 0);
    }
    struct Remover {
        static int32_t visit(const char* path, const ufs_stat_info*, int32_t, const UFS_ftw_info*,
                             void* count) {
            // Also called for the directory d, which is empty by then because post-order visits 3
            // and 4 first. If a removal fails, the 1 stops the walk and the expected result of 0
            // is missed.
            if (UFS_unlink(path) != 0) return 1;
            ++*static_cast<int*>(count);
            return UFS_FTW_RESTART_DIR;
        }
    };
    int removed = 0;
    EXPECT_EQ(UFS_ftw("/tmp/r", Remover::visit, -1,
                      UFS_FTW_POST_ORDER | UFS_FTW_STEER | UFS_FTW_PHYSICAL, &removed),
              0);
    // Five files and the directory d. The start is not reported, so it survives for the UFS_rmdir
    // below, which shows that nothing was left inside.
    EXPECT_EQ(removed, 6);
    EXPECT_EQ(UFS_rmdir("/tmp/r"), 0);
}

TEST_F(UfsFtw, Names_WithABackslashResolveAsEntries) {
    // Created straight on the host, so no UFS path parsing touches the name, which holds a single
    // backslash.
    std::ofstream(data_dir() / "t" / "w" / "back\\slash") << "b";
    Recorder recorder;
    EXPECT_EQ(walk("/t/w", recorder, -1, 0), 0);
    // The relative path doubles the backslash as an escape, while the name gives it as stored.
    EXPECT_EQ(recorder.seen,
              (std::vector<Seen>{{"back\\\\slash", "back\\slash", UFS_FTW_KIND_FILE, 1}}));
}

}  // namespace
