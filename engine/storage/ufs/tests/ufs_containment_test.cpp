// Nothing leaves the folders the host partitions are mounted on: every path
// operation, with the paths that try to climb out ("..", an escaped "/", a
// host path written as one name, links inside the folder that point out of
// it), fails with its error and leaves the folder beside the partitions as it
// was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ufs_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSecret[] = "secret";
constexpr char kInside[] = "inside";

// How a probe names an entry of the outside folder.
enum class Form {
    EscapedRoot,      // "/..\/outside\/x" from the partition on "/"
    PlainRoot,        // "/../outside/x"
    EscapedUsr,       // "/usr/..\/..\/outside\/x" from the partition on "/usr"
    PlainUsr,         // "/usr/../../outside/x"
    EscapedHostPath,  // the outside folder's host path escaped into one name
    LinkToHostPath,   // a link inside "/" whose target is the host path
    LinkUp,           // a link inside "/" whose target is "../outside"
    LinkWithEscapes,  // a link inside "/" whose target is "..\/outside"
};

struct FormCase {
    const char* label;
    Form form;
    // The answer every operation gets: the path is refused (-4), or, for a
    // host path read as a path of the unified tree, nothing is found (-5).
    int32_t rc;
};

const FormCase kForms[] = {
    {"EscapedRoot", Form::EscapedRoot, UFS_ERR_INVALID_PATH},
    {"PlainRoot", Form::PlainRoot, UFS_ERR_INVALID_PATH},
    {"EscapedUsr", Form::EscapedUsr, UFS_ERR_INVALID_PATH},
    {"PlainUsr", Form::PlainUsr, UFS_ERR_INVALID_PATH},
    {"EscapedHostPath", Form::EscapedHostPath, UFS_ERR_INVALID_PATH},
    {"LinkToHostPath", Form::LinkToHostPath, UFS_ERR_FILE_NOT_FOUND},
    {"LinkUp", Form::LinkUp, UFS_ERR_INVALID_PATH},
    {"LinkWithEscapes", Form::LinkWithEscapes, UFS_ERR_INVALID_PATH},
};

// The host layout: <outer>/data behind "/", <outer>/private/usr behind
// "/usr", and <outer>/outside, which no path may reach.
class ContainmentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        outer_ = std::make_unique<testsupport::TempDir>();
        fs::create_directories(data());
        fs::create_directories(outer_->path() / "private" / "usr");
        fill_outside();
        write_host(data() / "inside.txt", kInside);
        fs::create_directory_symlink(outside(), data() / "out_abs");
        fs::create_directory_symlink("../outside", data() / "out_rel");
        fs::create_directory_symlink("..\\/outside", data() / "out_esc");
        ASSERT_EQ(SYC_env_set("INTERNAL_DATA_PATH", data().c_str()), 1);
        ASSERT_EQ(SYC_env_set("PRIVATE_DATA_PATH", (outer_->path() / "private").c_str()), 1);
        UFS_pwrp();
        UFS_init();
        before_ = snapshot(outside());
    }

    void TearDown() override {
        testsupport::UnmountAll();
        UFS_pwrdn();
        outer_.reset();
    }

    fs::path data() const { return outer_->path() / "data"; }
    fs::path outside() const { return outer_->path() / "outside"; }

    // A unified path meant to name `rel` inside the outside folder (the
    // folder itself for an empty rel).
    std::string probe_path(Form form, const std::string& rel) const {
        std::string base;
        std::string separator = "\\/";
        switch (form) {
            case Form::EscapedRoot:
                base = "/..\\/outside";
                break;
            case Form::PlainRoot:
                base = "/../outside";
                separator = "/";
                break;
            case Form::EscapedUsr:
                base = "/usr/..\\/..\\/outside";
                break;
            case Form::PlainUsr:
                base = "/usr/../../outside";
                separator = "/";
                break;
            case Form::EscapedHostPath:
                base = "/" + escape(outside().string());
                break;
            case Form::LinkToHostPath:
                base = "/out_abs";
                separator = "/";
                break;
            case Form::LinkUp:
                base = "/out_rel";
                separator = "/";
                break;
            case Form::LinkWithEscapes:
                base = "/out_esc";
                separator = "/";
                break;
        }
        return rel.empty() ? base : base + separator + rel;
    }

    // Every entry below the folder, links not followed: type, mode, and the
    // content or link target.
    static std::map<std::string, std::string> snapshot(const fs::path& folder) {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) != 0) continue;
            std::string text = std::to_string(st.st_mode) + ":";
            if (S_ISLNK(st.st_mode)) {
                text += fs::read_symlink(entry.path()).string();
            } else if (S_ISREG(st.st_mode)) {
                text += read_host(entry.path());
            }
            entries[fs::relative(entry.path(), folder).string()] = text;
        }
        return entries;
    }

    static void write_host(const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string read_host(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::map<std::string, std::string> before_;

private:
    void fill_outside() const {
        fs::create_directories(outside() / "tree");
        write_host(outside() / "secret.txt", kSecret);
        write_host(outside() / "tree" / "leaf.txt", kSecret);
        chmod((outside() / "secret.txt").c_str(), 0644);
    }

    // A host path as one name of a unified path: "\" and "/" escaped.
    static std::string escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\\' || c == '/') out += '\\';
            out += c;
        }
        return out;
    }

    std::unique_ptr<testsupport::TempDir> outer_;
};

// Builds the probe's path of an entry of the outside folder.
using PathOf = std::function<std::string(const std::string&)>;

// One operation of a probe: its answer (a descriptor counts as reaching the
// target) for paths built by `at`.
struct Operation {
    const char* label;
    int32_t (*run)(const PathOf& at);
};

// A descriptor that was opened is closed again: the probe only asks whether
// it could be opened.
int32_t closed_file(int32_t fd) {
    if (fd >= 0) UFS_close(fd);
    return fd;
}

int32_t closed_dir(int32_t fd) {
    if (fd >= 0) UFS_closedir(fd);
    return fd;
}

const Operation kOperations[] = {
    {"Read",
     [](const PathOf& at) { return closed_file(UFS_open(at("secret.txt").c_str(), UFS_O_READ)); }},
    {"Create",
     [](const PathOf& at) {
         return closed_file(UFS_open(at("created.txt").c_str(), UFS_O_WRITE | UFS_O_CREAT));
     }},
    {"Truncate",
     [](const PathOf& at) {
         return closed_file(UFS_open(at("secret.txt").c_str(), UFS_O_WRITE | UFS_O_TRUNC));
     }},
    {"Mkdir", [](const PathOf& at) { return UFS_mkdir(at("made").c_str()); }},
    {"Mkpath", [](const PathOf& at) { return UFS_mkpath(at("deep/made").c_str()); }},
    {"Mkstemp",
     [](const PathOf& at) {
         std::string name_template = at("tmpXXXXXX");
         return closed_file(UFS_mkstemp(name_template.data()));
     }},
    {"RenameOut",
     [](const PathOf& at) { return UFS_rename("/inside.txt", at("moved.txt").c_str()); }},
    {"RenameIn",
     [](const PathOf& at) { return UFS_rename(at("secret.txt").c_str(), "/stolen.txt"); }},
    {"Unlink", [](const PathOf& at) { return UFS_unlink(at("secret.txt").c_str()); }},
    {"Rmtree", [](const PathOf& at) { return UFS_rmtree(at("tree").c_str(), 0); }},
    {"SetAttr",
     [](const PathOf& at) { return UFS_set_attr(at("secret.txt").c_str(), UFS_ATTR_READONLY); }},
    {"Stat",
     [](const PathOf& at) {
         ufs_stat_info info{};
         return UFS_stat(at("secret.txt").c_str(), &info);
     }},
    {"Symlink", [](const PathOf& at) { return UFS_symlink(at("link").c_str(), "/inside.txt"); }},
    {"List", [](const PathOf& at) { return closed_dir(UFS_opendir(at("").c_str())); }},
    {"CopyOut", [](const PathOf& at) { return UFS_copy("/inside.txt", at("copied.txt").c_str()); }},
    {"CopyIn",
     [](const PathOf& at) { return UFS_copy(at("secret.txt").c_str(), "/copied_in.txt"); }},
};

class Containment : public ContainmentFixture,
                    public ::testing::WithParamInterface<std::tuple<Operation, FormCase>> {};

TEST_P(Containment, ProbeFailsAndLeavesTheOutsideFolderAlone) {
    const Operation& operation = std::get<0>(GetParam());
    const FormCase& form = std::get<1>(GetParam());
    const PathOf at = [this, &form](const std::string& rel) { return probe_path(form.form, rel); };
    SCOPED_TRACE(at("secret.txt"));

    EXPECT_EQ(operation.run(at), form.rc);
    EXPECT_EQ(snapshot(outside()), before_);
    // Nothing was carried into the tree either.
    EXPECT_FALSE(fs::exists(data() / "stolen.txt"));
    EXPECT_FALSE(fs::exists(data() / "copied_in.txt") &&
                 read_host(data() / "copied_in.txt") == kSecret);
    EXPECT_EQ(read_host(data() / "inside.txt"), kInside);
}

INSTANTIATE_TEST_SUITE_P(EveryOperationAndForm, Containment,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::ValuesIn(kForms)),
                         [](const ::testing::TestParamInfo<Containment::ParamType>& info) {
                             return std::string(std::get<0>(info.param).label) + "_" +
                                    std::get<1>(info.param).label;
                         });

// The inode layer and the drivers behind it take one name, never a path:
// called directly with a name that would climb or hold a separator, every
// entry point refuses it before the driver resolves anything.
TEST_F(ContainmentFixture, InodeLayer_RefusesNamesThatAreNotOneComponent) {
    ufs_inode* root = nullptr;
    ASSERT_EQ(ufs_path_lookup("/", 0, &root), 0);
    const std::string host_name = outside().string() + "/secret.txt";
    for (const std::string& name :
         {std::string("../outside/secret.txt"), std::string("../outside"), std::string(".."),
          std::string("."), host_name, std::string("a/b")}) {
        SCOPED_TRACE(name);
        ufs_inode* found = nullptr;
        EXPECT_EQ(ufs_inode_lookup(root, name.c_str(), &found), UFS_ERR_INVALID_NAME);
        EXPECT_EQ(found, nullptr);
        ufs_inode_lock(root);
        EXPECT_EQ(ufs_inode_delete(root, name.c_str(), 0), UFS_ERR_INVALID_NAME);
        ufs_inode_unlock(root);
        EXPECT_EQ(ufs_inode_create(root, name.c_str(), UFS_ATTR_FILE, nullptr),
                  UFS_ERR_INVALID_NAME);
        EXPECT_EQ(ufs_inode_symlink(root, name.c_str(), "/inside.txt", nullptr),
                  UFS_ERR_INVALID_NAME);
        EXPECT_EQ(ufs_inode_rename(root, "inside.txt", root, name.c_str()), UFS_ERR_INVALID_NAME);
        EXPECT_EQ(ufs_inode_rename(root, name.c_str(), root, "stolen.txt"), UFS_ERR_INVALID_NAME);
        EXPECT_EQ(snapshot(outside()), before_);
    }
    ufs_inode_ref_dec(root);
    EXPECT_EQ(read_host(data() / "inside.txt"), kInside);
}

// What stays allowed: names with a backslash (written "\\") and names that
// merely begin with dots are ordinary names inside the folder.
TEST_F(ContainmentFixture, OrdinaryNamesStillReachTheirFiles) {
    struct Case {
        const char* path;
        const char* host_name;
    };
    const Case kCases[] = {
        {"/back\\\\slash.txt", "back\\slash.txt"},
        {"/...", "..."},
        {"/..hidden", "..hidden"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        const int32_t fd = UFS_open(c.path, UFS_O_WRITE | UFS_O_CREAT);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(UFS_write(fd, "x", 1), 1);
        EXPECT_EQ(UFS_close(fd), 0);
        EXPECT_EQ(read_host(data() / c.host_name), "x");
        EXPECT_EQ(UFS_unlink(c.path), 0);
        EXPECT_FALSE(fs::exists(data() / c.host_name));
    }
    EXPECT_EQ(snapshot(outside()), before_);
}

}  // namespace
