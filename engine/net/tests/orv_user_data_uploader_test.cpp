/*
 * Tests the uploader that collects files in a folder on disk and posts them to the store service.
 * A FileInfo names a ready file, which is moved into the folder; a FileBaseInfo names just a UUID
 * and kind, which wait in the list cache.bin until the file is produced. The first
 * EnableTracksUpload call configures the uploader and starts a pass over what is waiting, and a
 * file leaves the folder once the service has answered 200. Passes run in the background, so the
 * tests wait for outcomes before they inspect the folder, the list and the fake's store.
 */
#include "engine/net/orv_user_data_uploader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/tests/support/main_service_fixture.h"
#include "engine/net/tests/support/recording_user_data_uploader.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace user_data_uploader_test {

namespace fs = std::filesystem;
using Uploader = Orvane::OrvUserDataUploader;
using testsupport::Answer;

constexpr char kUuid[] = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
constexpr char kOther[] = "3F2504E0-4F89-41D3-9A0C-0305E82C3302";
constexpr char kStorePath[] = "/api/v4//data/store_object";

// Binary mode keeps the bytes unchanged for comparison. A file that cannot be opened reads as an
// empty string, so callers that care check for its existence first.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns. The parent folder must exist already, and a failed write is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

class UserDataUploaderTest : public nettest::MainServiceFixture {
protected:
    void SetUp() override {
        MainServiceFixture::SetUp();
        // Just the library folder is made here; data_collection below it is left to the uploader,
        // or to tests that plant files before it starts.
        fs::create_directories(library);
    }
    void TearDown() override {
        // The uploader goes first, since it may still be sending to the fakes.
        uploader.reset();
        MainServiceFixture::TearDown();
    }

    // The constructor already reads and repairs the pending list, so a test that plants files or a
    // damaged list has to do it before calling this.
    nettest::RecordingUserDataUploader& Make() {
        uploader = std::make_unique<nettest::RecordingUserDataUploader>(library.string(),
                                                                        home / "produced");
        return *uploader;
    }
    fs::path Folder() const { return library / "data_collection"; }
    fs::path List() const { return Folder() / "cache.bin"; }
    // Directory iteration has no fixed order, hence the sort. The pending list is left out, so an
    // empty result means no file is waiting. The folder must exist, or the iterator throws.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (name != "cache.bin") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A ready file outside the upload folder.
    std::string Source(const std::string& name, const std::string& bytes) {
        const fs::path path = home / name;
        WriteFile(path, bytes);
        return path.string();
    }
    // xmllint reads the pending list as well-formed XML.
    static testing::AssertionResult WellFormed(const fs::path& path) {
        // With --noout the tool prints nothing but errors and exits with 0 for well-formed input.
        // On failure the list itself is added to the message.
        const auto result = testsupport::RunProgram({"/usr/bin/xmllint", "--noout", path.string()});
        if (result.exitCode == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "xmllint " << result.exitCode << ": " << result.output << "\n"
               << ReadFile(path);
    }

    // The order matters: library is built from home, and uploader, declared last, is destroyed
    // before the directory it works in.
    testsupport::TempDir home;
    fs::path library = home / "Library";
    std::unique_ptr<nettest::RecordingUserDataUploader> uploader;
};

TEST_F(UserDataUploaderTest, TheFolderAndAnEmptyPendingListAreMadeAtStart) {
    Make();
    ASSERT_TRUE(fs::is_regular_file(List()));
    EXPECT_TRUE(WellFormed(List()));
    const std::string list = ReadFile(List());
    EXPECT_NE(list.find("<?xml version=\"1.0\" ?>"), std::string::npos) << list;
    EXPECT_NE(list.find("<root version=\"1.0\""), std::string::npos) << list;
    // An empty list has the root element but no node entries.
    EXPECT_EQ(list.find("node"), std::string::npos);
    EXPECT_FALSE(uploader->IsConfigured());
    // Tracks are allowed by default, even though nothing is sent until the uploader is configured;
    // the two states are separate.
    EXPECT_TRUE(uploader->IsTracksUploadEnabled());
}

TEST_F(UserDataUploaderTest, ATrackBeforeTheSwitchIsMovedAndSentByTheFirstEnable) {
    auto& u = Make();
    const std::string source = Source("track.qtf", "track bytes");
    // False here does not mean the file was turned down: before the configuration Upload returns
    // false although it takes the item over, as the checks below show.
    EXPECT_FALSE(
        u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kTrack, UNI::String(source)}));
    EXPECT_FALSE(fs::exists(source));
    // The name holds all that the later pass needs: 003_ for a track, 0 for anonymous sharing,
    // then the UUID.
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{std::string("003_0_") + kUuid + ".qdc"});
    EXPECT_TRUE(fakes.StoredObjects().empty());

    u.EnableTracksUpload(true);
    ASSERT_TRUE(u.WaitForOutcomes(1));
    EXPECT_EQ(u.Outcomes(), std::vector<int>{200});
    const auto stored = fakes.StoredObjects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "format=zip_qtf&type=3");
    EXPECT_EQ(stored[0].second, "track bytes");
    // Read straight after the outcome without polling, so the file has to be gone by the time the
    // outcome is reported.
    EXPECT_TRUE(FolderFiles().empty());
}

TEST_F(UserDataUploaderTest, TracksSwitchedOffAreDeletedUnsentAndRefused) {
    auto& u = Make();
    const std::string early = Source("early.qtf", "early");
    EXPECT_FALSE(
        u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kTrack, UNI::String(early)}));
    // Switching tracks off configures the uploader just as switching them on does, so the marker
    // below can be sent.
    u.EnableTracksUpload(false);
    // The marker's pass runs behind the switch's: once it is told, both ran.
    const std::string marker = Source("marker.gpx", "<gpx/>");
    // The switch takes effect in the background; an Upload before that would still return false.
    ASSERT_TRUE(testsupport::Eventually([&] { return u.IsConfigured(); }));
    EXPECT_TRUE(
        u.Upload(Uploader::FileInfo{UNI::String(kOther), Uploader::kMarker, UNI::String(marker)}));
    ASSERT_TRUE(u.WaitForOutcomes(1));
    // The folder's order decides whether the track goes before the marker.
    EXPECT_TRUE(testsupport::Eventually([&] { return FolderFiles().empty(); }));
    const auto stored = fakes.StoredObjects();
    // One stored object, of type 1: the track was dropped without a request.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "format=gpx&type=1");

    const std::string late = Source("late.qtf", "late");
    EXPECT_FALSE(
        u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kTrack, UNI::String(late)}));
    // A track refused because of the switch stays where the caller had it; it is neither moved nor
    // deleted.
    EXPECT_TRUE(fs::exists(late));
}

TEST_F(UserDataUploaderTest, AMarkerByIdWaitsInTheListThenIsProducedMovedAndSent) {
    auto& u = Make();
    // False because of the missing configuration, yet the item is recorded in the list.
    EXPECT_FALSE(u.Upload(Uploader::FileBaseInfo{UNI::String(kUuid), Uploader::kMarker}));
    ASSERT_TRUE(WellFormed(List()));
    std::vector<Uploader::FileBaseShareInfo> pending;
    // ReadPendingList returns true when it found entries; the same call at the end of the test
    // returns false for the emptied list.
    ASSERT_TRUE(Uploader::ReadPendingList(UNI::String(List().string()), pending));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(std::string(pending[0].uuid.cString()), kUuid);
    EXPECT_EQ(pending[0].type, Uploader::kMarker);
    EXPECT_TRUE(pending[0].anonymous);
    const std::string list = ReadFile(List());
    // The list stores the file name prefix, not the type number: a marker is type 1 but has the
    // prefix 002_, while a route is type 2 with 001_.
    EXPECT_NE(
        list.find(std::string("<node uuid=\"") + kUuid + "\" type=\"002_\" share=\"anonymous\" />"),
        std::string::npos)
        << list;

    u.EnableTracksUpload(true);
    ASSERT_TRUE(u.WaitForOutcomes(1));
    // The uploader asked once for the file to be produced, and only after it was enabled.
    EXPECT_EQ(u.Created(), std::vector<std::string>{kUuid});
    EXPECT_EQ(u.Outcomes(), std::vector<int>{200});
    const auto stored = fakes.StoredObjects();
    ASSERT_EQ(stored.size(), 1u);
    // Kept as the service has it: type, format and bytes only; no UUID, no
    // sharing flag.
    EXPECT_EQ(stored[0].first, "format=gpx&type=1");
    // The second argument is the type number of a marker, the same 1 as in the query above.
    EXPECT_EQ(stored[0].second, nettest::RecordingUserDataUploader::Content(kUuid, 1));
    const auto logged = Logged(kStorePath);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].Header("Authorization"), "Bearer " + jwt);
    EXPECT_EQ(logged[0].Header("Content-type"), "application/octet-stream");
    EXPECT_TRUE(FolderFiles().empty());
    EXPECT_TRUE(WellFormed(List()));
    EXPECT_FALSE(Uploader::ReadPendingList(UNI::String(List().string()), pending));
}

TEST_F(UserDataUploaderTest, AnItemWhoseFileIsNotProducedIsForgotten) {
    auto& u = Make();
    // Set before the upload is enabled, so that no pass can produce the file first.
    u.DoNotProduce(kUuid);
    u.EnableTracksUpload(true);
    ASSERT_TRUE(testsupport::Eventually([&] { return u.IsConfigured(); }));
    EXPECT_TRUE(u.Upload(Uploader::FileBaseInfo{UNI::String(kUuid), Uploader::kRoute}));
    // The attempt is recorded even though it yields no file, which makes it a signal that the pass
    // has reached the item.
    ASSERT_TRUE(testsupport::Eventually([&] { return u.Created().size() == 1; }));
    // Shutdown comes before the list is read, so the pass has finished with it. Created alone
    // shows that production was tried, not that the entry has been removed.
    u.Shutdown();
    std::vector<Uploader::FileBaseShareInfo> pending;
    EXPECT_FALSE(Uploader::ReadPendingList(UNI::String(List().string()), pending));
    EXPECT_TRUE(FolderFiles().empty());
    EXPECT_TRUE(u.Outcomes().empty());
}

TEST_F(UserDataUploaderTest, ARefusedFileStaysAndTheNextPassSendsItAgain) {
    // The refusal applies to one request; the next gets the fake's usual answer.
    fakes.Main().Once("POST", kStorePath, testsupport::JsonAnswer(500, "{}"));
    auto& u = Make();
    u.EnableTracksUpload(true);
    ASSERT_TRUE(testsupport::Eventually([&] { return u.IsConfigured(); }));
    const std::string source = Source("route.gpx", "<gpx><rte/></gpx>");
    EXPECT_TRUE(
        u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kRoute, UNI::String(source)}));
    ASSERT_TRUE(u.WaitForOutcomes(1));
    EXPECT_EQ(u.Outcomes(), std::vector<int>{500});
    // After the 500 the file keeps its name in the folder, which is all the next pass needs to
    // send it again.
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{std::string("001_0_") + kUuid + ".qdc"});
    EXPECT_TRUE(u.RetryPending());
    ASSERT_TRUE(u.WaitForOutcomes(2));
    EXPECT_EQ(u.Outcomes(), (std::vector<int>{500, 200}));
    EXPECT_TRUE(FolderFiles().empty());
    EXPECT_EQ(Logged(kStorePath).size(), 2u);
}

TEST_F(UserDataUploaderTest, ADamagedListIsReplacedAndTheWaitingFilesAreStillSent) {
    fs::create_directories(Folder());
    // The text breaks off in the middle of an attribute, as a write cut short would leave it.
    WriteFile(List(), "<root version=\"1.0\"><node uuid=");
    // Prefix 002_ makes this a marker and the 1 marks it as not anonymous. It has no list entry:
    // files in the folder are found by the folder's contents, independently of the list.
    const std::string waiting = std::string("002_1_") + kUuid + ".qdc";
    WriteFile(Folder() / waiting, "<gpx/>");
    auto& u = Make();
    // Checked before the upload is enabled, so it is the start of the uploader that replaces the
    // damaged list.
    EXPECT_TRUE(WellFormed(List()));
    std::vector<Uploader::FileBaseShareInfo> pending;
    EXPECT_FALSE(Uploader::ReadPendingList(UNI::String(List().string()), pending));
    u.EnableTracksUpload(true);
    ASSERT_TRUE(u.WaitForOutcomes(1));
    EXPECT_EQ(u.Outcomes(), std::vector<int>{200});
    EXPECT_EQ(fakes.StoredObjects().at(0).second, "<gpx/>");
    EXPECT_TRUE(FolderFiles().empty());
}

TEST_F(UserDataUploaderTest, ShutdownMidUploadBreaksTheTransferOffAndSendsNoMore) {
    const auto hold = std::make_shared<testsupport::Hold>();
    Answer held = testsupport::JsonAnswer(200, "{}");
    held.hold = hold;
    fakes.Main().On("POST", kStorePath, held);
    fs::create_directories(Folder());
    // Two files wait, so that a pass which carried on after the break would show as a second
    // request.
    WriteFile(Folder() / (std::string("001_0_") + kUuid + ".qdc"), "first");
    WriteFile(Folder() / (std::string("001_0_") + kOther + ".qdc"), "second");
    auto& u = Make();
    u.EnableTracksUpload(true);
    ASSERT_TRUE(hold->WaitReached(1));
    u.Shutdown();
    // The value -1 stands where an HTTP status would be, as no answer came. It is read right after
    // Shutdown, which therefore has to return after the pass has ended, and without waiting for
    // the held answer.
    EXPECT_EQ(u.Outcomes(), std::vector<int>{-1});
    EXPECT_EQ(Logged(kStorePath).size(), 1u);
    // Both files stay, the interrupted one included, so a later uploader can still send them.
    EXPECT_EQ(FolderFiles().size(), 2u);
    hold->Release();
    // Nothing runs any more.
    u.RetryPending();
    uploader.reset();
    EXPECT_EQ(Logged(kStorePath).size(), 1u);
}

TEST_F(UserDataUploaderTest, KindsFourToSixAreSentAsNoneWithoutAFormat) {
    auto& u = Make();
    u.EnableTracksUpload(true);
    ASSERT_TRUE(testsupport::Eventually([&] { return u.IsConfigured(); }));
    const std::string source = Source("photo.bin", "kind five");
    // Kind 5 has no prefix of its own, so its file is named with 000_. That prefix reads back as
    // type 0, which has an empty format, hence the query "format=&type=0".
    EXPECT_TRUE(u.Upload(Uploader::FileInfo{UNI::String(kUuid), 5, UNI::String(source)}));
    ASSERT_TRUE(u.WaitForOutcomes(1));
    const auto stored = fakes.StoredObjects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "format=&type=0");
    EXPECT_EQ(stored[0].second, "kind five");
}

TEST_F(UserDataUploaderTest, BadItemsAreRefusedAndNothingIsRecorded) {
    auto& u = Make();
    const std::string source = Source("x.gpx", "<gpx/>");
    const std::string empty = Source("empty.gpx", "");
    // The third is one digit short, the fourth a full UUID with a path behind it, and the last has
    // the right shape but is all zeros.
    const char* const kBadUuids[] = {"", "not-a-uuid", "3F2504E0-4F89-41D3-9A0C-0305E82C330",
                                     "3F2504E0-4F89-41D3-9A0C-0305E82C3301/../../x",
                                     "00000000-0000-0000-0000-000000000000"};
    for (const char* bad : kBadUuids) {
        // An unconfigured uploader returns false for accepted items as well, so the real proof of
        // refusal is further down: sources untouched, folder and list empty.
        EXPECT_FALSE(
            u.Upload(Uploader::FileInfo{UNI::String(bad), Uploader::kMarker, UNI::String(source)}))
            << bad;
        EXPECT_FALSE(u.Upload(Uploader::FileBaseInfo{UNI::String(bad), Uploader::kMarker})) << bad;
    }
    // kNone itself is refused, although kind 5, which is sent as type 0, is accepted.
    EXPECT_FALSE(
        u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kNone, UNI::String(source)}));
    EXPECT_FALSE(u.Upload(Uploader::FileBaseInfo{UNI::String(kUuid), Uploader::kNone}));
    // An empty file is refused like a missing one, so neither leaves an entry that could never be
    // sent.
    EXPECT_FALSE(
        u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kMarker, UNI::String(empty)}));
    EXPECT_FALSE(u.Upload(Uploader::FileInfo{UNI::String(kUuid), Uploader::kMarker,
                                             UNI::String((home / "missing").string())}));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_TRUE(FolderFiles().empty());
    std::vector<Uploader::FileBaseShareInfo> pending;
    EXPECT_FALSE(Uploader::ReadPendingList(UNI::String(List().string()), pending));
    // Not configured: a pass asked for ends at once.
    EXPECT_TRUE(u.RetryPending());
    // Waits for the requested pass, so an outcome it might have produced would be recorded by the
    // next line.
    u.Shutdown();
    EXPECT_TRUE(u.Outcomes().empty());
}

TEST(UserDataUploaderNames, TypesPrefixesFormatsAndNamesRoundTrip) {
    struct Case {
        Uploader::UserDataType type;
        const char* prefix;
        const char* format;
        Uploader::UserDataType readBack;
    };
    // Types 1, 2, 3 and 7 have prefixes of their own and survive the round trip. The others,
    // including 8 and -1, which lie outside the range, share 000_ and read back as 0, so their
    // kind is lost once the file is named.
    const Case kCases[] = {
        {0, "000_", "", 0}, {1, "002_", "gpx", 1}, {2, "001_", "gpx", 2}, {3, "003_", "zip_qtf", 3},
        {4, "000_", "", 0}, {5, "000_", "", 0},    {6, "000_", "", 0},    {7, "004_", "zip_qtf", 7},
        {8, "000_", "", 0}, {-1, "000_", "", 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(std::string(Uploader::GetFileNamePrefixForUserDataType(c.type).cString()),
                  c.prefix)
            << c.type;
        EXPECT_EQ(std::string(Uploader::GetFormatStringForUserDataType(c.type).cString()), c.format)
            << c.type;
        // Odd types are shared anonymously to cover both flags. For -1 the remainder in C++ is -1,
        // not 1, so that row is not anonymous.
        const UNI::String name =
            Uploader::UploadFileName({UNI::String(kUuid), c.type, c.type % 2 == 1});
        // A full path is accepted too: the type is read from the last component.
        EXPECT_EQ(Uploader::GetUserDataTypeFromFileName(UNI::String("/any/folder/") + name),
                  c.readBack)
            << c.type;
        EXPECT_EQ(Uploader::IsAnonymousSharingFromFileName(name), c.type % 2 == 1) << c.type;
        // The extension stays on the returned text, so it cannot be compared directly with a bare
        // UUID.
        EXPECT_EQ(std::string(Uploader::GetUUIDFromFileName(name).cString()),
                  std::string(kUuid) + ".qdc");
    }
    // Spelled out once in full: type 3 gives 003_, and anonymous sharing gives 0, not 1.
    EXPECT_EQ(std::string(Uploader::UploadFileName({UNI::String(kUuid), 3, true}).cString()),
              std::string("003_0_") + kUuid + ".qdc");
}

}  // namespace user_data_uploader_test
