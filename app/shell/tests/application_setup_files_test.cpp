/*
 * Exercises the file work done at launch against real folders in a temporary directory. The
 * fixture lays out a small bundle with a zip and loose resources, opens a settings store and hands
 * both to the setup functions through one SetupFiles value. Each test seeds the home folder with
 * old content, calls a setup function, then compares files and stored flags with what should
 * remain. The last test runs the move in a child process with reduced rights, to see that a failed
 * move keeps both folders.
 */
#include "app/shell/application_setup_files.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/bundle/host_bundle.h"
#include "host/device/host_process_identity.h"
#include "host/store/host_settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
// caller carries on.
void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& items) {
    fs::create_directories(path.parent_path());
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : items) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A file that is missing reads as an empty string, so comparing with non-empty text also proves
// that the file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the text
// is written out before the caller goes on.
void Write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// An installation: the app home, the bundle's resources and the user defaults.
class SetupFilesTest : public ::testing::Test {
protected:
    SetupFilesTest() {
        const fs::path bundle = dir_.path() / "Brisel.bundle";
        WriteZip(bundle / "unpacked" / "World.zip", {{"world/base.mbm", "world tiles"}});
        Write(bundle / "unpacked" / "version.txt", "20231231\n");
        Write(bundle / "Q1.GMP" / "zones.db", "zones");
        Write(bundle / "overlay_coverage.json", "{}");
        Write(bundle / "NGSR" / "routes.bin", "routes");
        bundle_ = std::make_unique<host::Bundle>(bundle.string());
        defaults_ = std::make_unique<host::SettingsStore>((dir_.path() / "defaults").string());
        // files_ holds plain pointers to the bundle and the store, so a test that replaces either
        // object must set the pointer again. The home folder itself is not created here.
        files_.homeRoot = Home().string();
        files_.bundle = bundle_.get();
        files_.defaults = defaults_.get();
    }
    fs::path Home() const { return dir_.path() / "home"; }

    // Declared first and so destroyed last, after the bundle and the store that use paths inside
    // it.
    testsupport::TempDir dir_;
    std::unique_ptr<host::Bundle> bundle_;
    std::unique_ptr<host::SettingsStore> defaults_;
    brisel::SetupFiles files_;
};

TEST_F(SetupFilesTest, FirstLaunchAndUpgradesPrepareTheHome) {
    struct Case {
        const char* previous;  // "versionNumber" of the previous run; none: first launch
        bool raised;
        bool expectCommunityDatabaseEmptied;
    };
    // The community database is emptied when coming from 16.5 or earlier and kept from 17.1. The
    // 8.0 case matters because as text "8.0" sorts after "17.1", so comparing versions as strings
    // would wrongly keep the database.
    const Case kCases[] = {
        {nullptr, false, false}, {"10.2", true, true},  {"16.5", true, true},
        {"8.0", true, true},     {"17.1", true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.previous ? c.previous : "first launch");
        fs::remove_all(Home());
        // Each case gets its own store, so that flags saved by one case, such as BasemapsCopied,
        // cannot affect the next.
        defaults_ = std::make_unique<host::SettingsStore>(
            (dir_.path() / (std::string("defaults-") + (c.previous ? c.previous : "first")))
                .string());
        files_.defaults = defaults_.get();
        defaults_->SetString("versionNumber", c.previous ? c.previous : "17.2");
        defaults_->SetBool("resumeApplication", true);
        defaults_->Set(
            "kAEDictionary",
            host::SettingValue::FromDictionary(
                {{"kAEAutoroutingAutomaticTilesDownload", host::SettingValue::Bool(true)},
                 {"keep", host::SettingValue::Integer(1)}}));
        Write(Home() / "Library/Caches/Basemaps/old.mbm", "old");
        Write(Home() / "Library/Charts/HLC/data/hldb/poi.db", "poi");
        Write(Home() / "Library/Charts/temp/stale", "stale");
        Write(Home() / "Library/Charts/VMH/TimeZoneDb/Q1.GMP/zones.db", "old zones");

        brisel::PrepareLaunchFiles(files_, c.raised);

        EXPECT_FALSE(defaults_->HasStoredValue("resumeApplication"));
        const auto autorouting = defaults_->Dictionary("kAEDictionary");
        ASSERT_TRUE(autorouting.has_value());
        // Two keys went in and one must be left; the check counts the entries without looking at
        // which one stayed.
        EXPECT_EQ(autorouting->size(), 1u);
        EXPECT_TRUE(defaults_->Bool("BasemapsCopied"));
        EXPECT_EQ(Read(Home() / "Library/Charts/MBM/world/base.mbm"), "world tiles");
        EXPECT_EQ(fs::exists(Home() / "Library/Caches/Basemaps"), !c.raised);
        EXPECT_EQ(fs::exists(Home() / "Library/Charts/HLC/data/hldb/poi.db"),
                  !c.expectCommunityDatabaseEmptied);
        // The time-zone database is copied again after an upgrade only.
        EXPECT_EQ(Read(Home() / "Library/Charts/VMH/TimeZoneDb/Q1.GMP/zones.db"),
                  c.raised ? "zones" : "old zones");
        EXPECT_EQ(Read(Home() / "Library/Charts/Overlay/overlay_coverage.json"), "{}");
        // is_empty throws for a path that does not exist, so this needs the folder to be kept and
        // only its contents removed.
        EXPECT_TRUE(fs::is_empty(Home() / "Library/Charts/temp"));
    }
}

TEST_F(SetupFilesTest, FailedUnzipIsRetriedAndMissingResourcesLeaveNothing) {
    // A base map that does not unpack leaves the flag no.
    Write(dir_.path() / "Brisel.bundle" / "unpacked" / "Broken.zip", "not a zip");
    // World.zip in the same folder is still valid, so one bad archive is enough to hold the flag
    // at no.
    brisel::PrepareLaunchFiles(files_, false);
    EXPECT_FALSE(defaults_->Bool("BasemapsCopied"));
    // Bool alone could not tell a stored no from a value that was never written.
    EXPECT_TRUE(defaults_->HasStoredValue("BasemapsCopied"));

    // This folder is never created, so every resource lookup finds nothing. The bundle is a local
    // object and must outlive the calls made through files_.
    const host::Bundle empty((dir_.path() / "empty").string());
    files_.bundle = &empty;
    fs::remove_all(Home());
    brisel::PrepareLaunchFiles(files_, true);
    EXPECT_TRUE(defaults_->Bool("BasemapsCopied"));  // nothing to unpack
    EXPECT_FALSE(fs::exists(Home() / "Library/Charts/VMH/TimeZoneDb"));
    EXPECT_FALSE(fs::exists(Home() / "Library/Charts/Overlay/overlay_coverage.json"));
    brisel::SetNGSRFiles(files_);
    // The parent folder is made even when there is nothing to copy into it.
    EXPECT_TRUE(fs::is_directory(Home() / "Library/Charts/VMH/data"));
    EXPECT_FALSE(fs::exists(Home() / "Library/Charts/VMH/data/ngsr"));
}

TEST_F(SetupFilesTest, NgsrAndPhotoCache) {
    brisel::SetNGSRFiles(files_);
    EXPECT_EQ(Read(Home() / "Library/Charts/VMH/data/ngsr/routes.bin"), "routes");
    brisel::SetNGSRFiles(files_);  // an existing copy is left alone
    Write(Home() / "Library/Charts/image/p.jpg", "photo");
    brisel::DeletePanoramicPhotoCache(Home().string());
    EXPECT_FALSE(fs::exists(Home() / "Library/Charts/image"));
}

TEST_F(SetupFilesTest, OldFoldersMoveWithoutLosingData) {
    const std::string oldPath = (Home() / "Library/Caches/UGC").string();
    const std::string newPath = (Home() / "Library/UGC").string();

    // No old folder: nothing to do.
    EXPECT_TRUE(brisel::UpdateOldPath(oldPath, newPath));

    // An empty old folder is only removed; the new one keeps its data.
    fs::create_directories(oldPath);
    Write(fs::path(newPath) / "kept", "kept");
    EXPECT_TRUE(brisel::UpdateOldPath(oldPath, newPath));
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_EQ(Read(fs::path(newPath) / "kept"), "kept");

    // A non-empty one replaces the new folder.
    Write(fs::path(oldPath) / "moved", "moved");
    EXPECT_TRUE(brisel::UpdateOldPath(oldPath, newPath));
    EXPECT_FALSE(fs::exists(oldPath));
    EXPECT_EQ(Read(fs::path(newPath) / "moved"), "moved");
    // The new folder is replaced as a whole, not merged: the file kept in the step before is gone.
    EXPECT_FALSE(fs::exists(fs::path(newPath) / "kept"));

    // Of the folders listed below, only Library/UGC exists at this point, so the call has to
    // create the others although they have no old folder to move from.
    brisel::ChangeFolderPath(Home().string());
    for (const char* folder : {"Library/Charts", "Library/UGC", "Library/AutoRouting",
                               "Library/NetLogs", "Library/PlotterRegions", "Library/TileCache"}) {
        EXPECT_TRUE(fs::is_directory(Home() / folder)) << folder;
    }
}

// Giving files to another user takes root rights, so the test has to start as root.
TEST_F(SetupFilesTest, FailedMoveLosesNothing) {
    const std::string oldPath = (Home() / "Library/Caches/NetLogs").string();
    const std::string newPath = (Home() / "Library/NetLogs").string();
    Write(fs::path(oldPath) / "log", "old log");
    Write(fs::path(newPath) / "log", "new log");
    // The user (not root, whose rights would let every step through) owns the
    // home, but the old folder's parent is not theirs: the old folder cannot
    // leave it, while the new folder could still be removed.
    constexpr uid_t kUser = 65534;
    // Execute permission for others lets the unprivileged user pass through the temporary folder
    // to reach the home.
    fs::permissions(dir_.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(Home())) {
        ASSERT_EQ(lchown(entry.path().c_str(), kUser, kUser), 0);
    }
    // The iterator yields what is below the home but not the home itself, so that is handed over
    // separately.
    ASSERT_EQ(chown(Home().c_str(), kUser, kUser), 0);
    // Has to come after the loop, which gave this folder to the user too. Moving an entry out of a
    // folder needs write access to that folder, and this takes it away.
    ASSERT_EQ(chown((Home() / "Library/Caches").c_str(), 0, 0), 0);
    // Dropping root cannot be undone, so a child does it while the parent keeps the rights to
    // check the files afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user ID has changed, the process may no longer set it.
        // Status 3 separates a failure here from a result of the move.
        if (setgid(kUser) != 0 || setuid(kUser) != 0) _exit(3);
        // A reported failure is the expected result and maps to status 0. _exit skips destructors
        // and exit handlers, so the child does not tear down the fixture it shares with the
        // parent.
        _exit(brisel::UpdateOldPath(oldPath, newPath) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The user owns the old folder and could delete files inside it, so its log must be checked as
    // well as the new one.
    EXPECT_EQ(Read(fs::path(oldPath) / "log"), "old log");
    EXPECT_EQ(Read(fs::path(newPath) / "log"), "new log");
}

}  // namespace
