/*
 * Exercises the settings store against real files in temporary folders, then the atomic writer and
 * the settings file codec on their own. A store reads its path when opened, keeps changes in
 * memory and writes them in Synchronize, so the store tests look at the disk by opening a second
 * store on the same path or by decoding the raw bytes. The failure tests put something unusable in
 * the way and check two things: what the store reports, and that what stood there before is kept.
 * The last test corrupts a valid encoding one field at a time, which ties it to the exact byte
 * layout.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/archive/host_byte_codec.h"
#include "host/bundle/host_app_home.h"
#include "host/store/host_atomic_file.h"
#include "host/store/host_settings_file.h"
#include "host/store/host_settings_store.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixture_files.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using host::SettingDate;
using host::SettingsLoadStatus;
using host::SettingsStore;
using host::SettingValue;
using Bytes = std::vector<std::uint8_t>;

// Goes past the store to the decoder, so registered defaults cannot show up in the result. The
// check is an EXPECT because an ASSERT needs a function that returns void; after a failed decode
// the caller still gets a dictionary, an empty one.
SettingValue::Dictionary ReadRawFile(const std::filesystem::path& path) {
    const Bytes bytes = testsupport::ReadFileBytes(path);
    SettingValue::Dictionary settings;
    EXPECT_EQ(host::DecodeSettingsFile(bytes.data(), bytes.size(), settings),
              host::SettingsFileError::None);
    return settings;
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. The folders in
// the path are not made here: a test that starts with Synchronize relies on the store to create
// them, and one that plants a file first has to make them itself.
class HostSettingsStore : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = (dir / "Library/Preferences/app.settings").string();
};

TEST_F(HostSettingsStore, TypedValues_SurviveSynchronizeAndReopen) {
    struct Case {
        const char* key;
        SettingValue value;
    };
    // The values sit at the edges of their types: the largest unsigned number does not fit a
    // signed one, the data holds a zero byte and 0xFF, and one text is empty. The NaN entry passes
    // only if SettingValue's equality counts two NaNs as equal, which a plain comparison of
    // doubles does not.
    const Case cases[] = {
        {"GPSEnabled", SettingValue::Bool(true)},
        {"Center-x", SettingValue::Integer(-11382300)},
        {"userInteractionWithHarborloreSwitch",
         SettingValue::Unsigned(std::numeric_limits<std::uint64_t>::max())},
        {"Zoom", SettingValue::Float(5000.0f)},
        {"SpeedValueDouble", SettingValue::Double(6.25)},
        {"versionNumber", SettingValue::String("17.2 beta")},
        {"lastTimeUpdatedMaps", SettingValue::Date(SettingDate{1.5e9})},
        {"favoritesArray", SettingValue::Data({0, 1, 0xFF})},
        {"UGCObjectsListName", SettingValue::FromArray({SettingValue::FromArray(
                                   {SettingValue::String("Marinas"), SettingValue::String("x")})})},
        {"DepthStrip", SettingValue::FromDictionary({{"lower", SettingValue::Float(0.0f)},
                                                     {"upper", SettingValue::Float(2.5f)}})},
        {"emptyText", SettingValue::String("")},
        {"nan", SettingValue::Double(std::numeric_limits<double>::quiet_NaN())},
    };
    {
        SettingsStore store(path);
        // No file exists yet, which counts as Empty and not as an error.
        EXPECT_EQ(store.loadStatus(), SettingsLoadStatus::Empty);
        for (const auto& c : cases) store.Set(c.key, c.value);
        ASSERT_TRUE(store.Synchronize());
    }
    // The first store is gone by now, so what this one returns can only have come from the file.
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.loadStatus(), SettingsLoadStatus::Loaded);
    for (const auto& c : cases) {
        const auto value = reopened.Object(c.key);
        // Has to be an ASSERT, since the next check dereferences the optional.
        ASSERT_TRUE(value.has_value()) << c.key;
        EXPECT_EQ(*value, c.value) << c.key;
    }
    // Object compared whole values; the typed getters have conversions of their own and are
    // checked separately, with the unsigned maximum showing that no signed step cuts it down.
    EXPECT_EQ(reopened.Unsigned("userInteractionWithHarborloreSwitch"),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_FLOAT_EQ(reopened.Float("Zoom"), 5000.0f);
    EXPECT_EQ(reopened.String("versionNumber"), "17.2 beta");
    EXPECT_EQ(reopened.Date("lastTimeUpdatedMaps"), SettingDate{1.5e9});
    EXPECT_EQ(reopened.Dictionary("DepthStrip")->size(), 2u);
}

TEST_F(HostSettingsStore, TypedGetters_ConvertAmongNumbersOnly) {
    SettingsStore store(path);
    store.SetFloat("Zoom", 2.75f);
    store.SetBool("flag", true);
    store.SetString("text", "12");
    store.SetInteger("minusOne", -1);

    EXPECT_EQ(store.Integer("Zoom"), 2) << "a float read as an integer truncates";
    EXPECT_EQ(store.Integer("flag"), 1);
    EXPECT_DOUBLE_EQ(store.Double("flag"), 1.0);
    EXPECT_TRUE(store.Bool("Zoom"));
    // The conversion wraps as a C++ cast does: -1 becomes 2^64 - 1, not 0 and not an error.
    EXPECT_EQ(store.Unsigned("minusOne"), std::numeric_limits<std::uint64_t>::max());

    EXPECT_EQ(store.Integer("text"), 0) << "texts are not numbers";
    EXPECT_FALSE(store.Bool("text"));
    EXPECT_FALSE(store.String("Zoom").has_value()) << "numbers are not texts";
    EXPECT_FALSE(store.Data("text").has_value());
    EXPECT_FALSE(store.Array("text").has_value());

    // Number getters have no way to say "absent" and give false or 0, so a caller who must tell a
    // missing key from a stored zero needs Contains or the optional from Object.
    EXPECT_FALSE(store.Bool("absent"));
    EXPECT_EQ(store.Integer("absent"), 0);
    EXPECT_FALSE(store.String("absent").has_value());
}

TEST_F(HostSettingsStore, RegisteredDefaults_AreReadThroughButNeverWritten) {
    SettingsStore store(path);
    store.RegisterDefaults({{"Zoom", SettingValue::Float(5000.0f)},
                            {"GPSEnabled", SettingValue::Bool(false)},
                            {"FuelUnit", SettingValue::Integer(1)}});
    store.RegisterDefaults({{"FuelUnit", SettingValue::Integer(2)}});  // a later registration wins

    EXPECT_FLOAT_EQ(store.Float("Zoom"), 5000.0f);
    EXPECT_EQ(store.Integer("FuelUnit"), 2);
    // Contains counts a registered default, while HasStoredValue looks at stored values alone.
    EXPECT_TRUE(store.Contains("GPSEnabled"));
    EXPECT_FALSE(store.HasStoredValue("GPSEnabled"));

    store.SetBool("GPSEnabled", true);
    EXPECT_TRUE(store.Bool("GPSEnabled")) << "a stored value hides the default";
    ASSERT_TRUE(store.Synchronize());

    // Three keys have defaults but one was set, so exactly one entry may reach the file.
    const auto raw = ReadRawFile(path);
    EXPECT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw.count("GPSEnabled"), 1u);
    EXPECT_EQ(raw.count("Zoom"), 0u) << "defaults stay out of the file";

    store.Remove("GPSEnabled");
    EXPECT_FALSE(store.Bool("GPSEnabled")) << "the default shows through again";
    EXPECT_TRUE(store.Contains("GPSEnabled"));
    // Removing the last stored value still has to write: the file stays in place and must decode
    // without error to no entries.
    ASSERT_TRUE(store.Synchronize());
    EXPECT_TRUE(ReadRawFile(path).empty());

    SettingsStore fresh(path);
    EXPECT_FALSE(fresh.Contains("Zoom")) << "a new process has to register its defaults again";
}

TEST_F(HostSettingsStore, Remove_OfAStoredValueIsPersisted) {
    {
        SettingsStore store(path);
        store.SetString("deepLinkURL", "https://example.invalid/x");
        store.SetInteger("keep", 3);
        ASSERT_TRUE(store.Synchronize());
        // The key is already on disk here, so the second Synchronize must rewrite the file without
        // it. Had the key been removed before the first one, the test would pass even if removals
        // were not written.
        store.Remove("deepLinkURL");
        // Removing a key that was not set is allowed and must not upset the synchronise that
        // follows.
        store.Remove("neverThere");
        ASSERT_TRUE(store.Synchronize());
    }
    SettingsStore reopened(path);
    EXPECT_FALSE(reopened.Contains("deepLinkURL"));
    EXPECT_EQ(reopened.Integer("keep"), 3);
}

TEST_F(HostSettingsStore, FailedSynchronize_KeepsOldFileAndRetriesLater) {
    {
        SettingsStore store(path);
        store.SetInteger("Center-x", 1);
        ASSERT_TRUE(store.Synchronize());
    }
    // These bytes belong to the file at the fixture's path. The failing store below has another
    // path, so the last check shows that its troubles do not reach this file.
    const Bytes before = testsupport::ReadFileBytes(path);

    // The store's folder replaced by a plain file: nothing can be written.
    const std::string blocked = (dir / "blocked").string();
    testsupport::WriteFileText(blocked, "not a folder");
    SettingsStore store(blocked + "/app.settings");
    store.SetInteger("Center-x", 2);
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(store.Integer("Center-x"), 2) << "the value stays in memory";

    // With the plain file gone the store can create a folder of that name. Nothing is set between
    // the two calls, so the second succeeds in writing the value only if the failed one left the
    // change pending.
    std::filesystem::remove(blocked);
    EXPECT_TRUE(store.Synchronize()) << "still marked changed, so the next synchronise writes it";
    EXPECT_EQ(SettingsStore(blocked + "/app.settings").Integer("Center-x"), 2);
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

TEST_F(HostSettingsStore, UnparsableFile_IsMovedAsideAndTheStoreStartsEmpty) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::WriteFileText(path, "QSTG garbage");
    SettingsStore store(path);
    EXPECT_EQ(store.loadStatus(), SettingsLoadStatus::Unreadable);
    EXPECT_TRUE(store.StoredValues().empty());
    // The damaged bytes are kept under the added suffix, and this holds before anything is
    // synchronised. That frees the path, which is why the later Synchronize may write here.
    EXPECT_EQ(testsupport::ReadFileText(path + ".unreadable"), "QSTG garbage");
    store.SetBool("a", true);
    EXPECT_TRUE(store.Synchronize());
    EXPECT_EQ(SettingsStore(path).loadStatus(), SettingsLoadStatus::Loaded);
}

TEST_F(HostSettingsStore, UnparsableFileThatCannotBeSetAside_IsNeverReplaced) {
    // Also creates the settings folder as a parent. A folder with content at the set-aside name
    // makes the move fail, because a file cannot be renamed over a directory.
    std::filesystem::create_directories(path + ".unreadable/inside");
    testsupport::WriteFileText(path, "QSTG garbage");
    SettingsStore store(path);
    EXPECT_EQ(store.loadStatus(), SettingsLoadStatus::UnreadableNotSetAside);
    EXPECT_TRUE(store.StoredValues().empty());
    store.SetBool("a", true);
    // The store remains usable in memory, but it must refuse to write as long as the unreadable
    // file still stands at its path.
    EXPECT_FALSE(store.Synchronize()) << "the only copy of the old settings would be lost";
    EXPECT_EQ(testsupport::ReadFileText(path), "QSTG garbage");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".unreadable/inside"));
}

TEST_F(HostSettingsStore, FullDisk_LeavesTheOldFileByteForByte) {
    {
        SettingsStore store(path);
        store.SetInteger("Center-x", 1);
        ASSERT_TRUE(store.Synchronize());
    }
    const Bytes before = testsupport::ReadFileBytes(path);
    // The 8192 bytes of data cannot fit under a limit of 512, so the write breaks off partway, as
    // on a full disk. Opening and reading the small old file is not hindered by the limit.
    const auto outcome = testsupport::RunWithFileSizeLimit(512, [&] {
        SettingsStore store(path);
        store.SetData("big", SettingValue::Bytes(8192, 0x5A));
        return store.Synchronize();
    });
    // Checked first, because the answer means something only if the limited run came to a proper
    // end.
    ASSERT_TRUE(outcome.exited);
    EXPECT_FALSE(outcome.answer);
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    // The folder held just the settings file, so a count of 2 would mean that the failed write
    // left its partial file.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(dir / "Library/Preferences")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary left behind";
}

TEST_F(HostSettingsStore, FileThatCannotBeReadAtAll_IsNeverReplaced) {
    // A folder where the file should be: it exists, but reads fail.
    std::filesystem::create_directories(path);
    testsupport::WriteFileText(path + "/inside", "kept");
    SettingsStore store(path);
    // The same status as for a garbage file that was moved aside, yet here Synchronize must fail.
    // The status alone therefore does not tell whether the store may write.
    EXPECT_EQ(store.loadStatus(), SettingsLoadStatus::Unreadable);
    store.SetBool("a", true);
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(testsupport::ReadFileText(path + "/inside"), "kept");
}

TEST_F(HostSettingsStore, APipeOrADeviceInTheFilesPlace_IsNeitherWaitedForNorReplaced) {
    std::filesystem::create_directories(dir / "Library/Preferences");
    std::string why;
    // Made under a side name because the fifo takes the real path first; the second pass moves the
    // device there.
    const bool device = testsupport::MakeFullDeviceNode(path + ".device", &why);
    ASSERT_TRUE(testsupport::MakeFifo(path));
    for (const std::string& kind : {std::string("fifo"), std::string("device")}) {
        SCOPED_TRACE(kind);
        if (kind == "device") {
            if (!device) continue;  // device nodes cannot be made here
            // The fifo has served the first pass; the device now takes the same path, so both
            // kinds meet the same store code.
            std::filesystem::remove(path);
            std::filesystem::rename(path + ".device", path);
        }
        // A pipe nobody writes would hold the open; a full device gives
        // zeros for ever.
        SettingsStore store(path);
        EXPECT_EQ(store.loadStatus(), SettingsLoadStatus::Unreadable);
        store.SetBool("a", true);
        EXPECT_FALSE(store.Synchronize());
        // The loop's names double as the expected answers of KindOf. A store that renamed a new
        // file over the path would turn the kind into something else.
        EXPECT_EQ(testsupport::KindOf(path), kind);
    }
}

TEST_F(HostSettingsStore, SettingsFile_IsPrivateToTheUser) {
    SettingsStore store(path);
    store.SetBool("a", true);
    ASSERT_TRUE(store.Synchronize());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that stat puts in the same field. What is left must be
    // read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(HostSettingsStoreStandard, LivesUnderTheSharedHomesPreferences) {
    // The home is fixed once in use, so only a process's first run of the
    // case can place it (a repeated run, --gtest_repeat, cannot).
    static bool placed = false;
    if (placed) GTEST_SKIP() << "the shared home was placed by this case's first run";
    placed = true;
    testsupport::TempDir dir;
    // Has to come before the first call of Standard, which puts the shared home to use and so
    // fixes it.
    ASSERT_TRUE(host::AppHome::SetSharedRoot(dir.path().string()));
    SettingsStore& store = SettingsStore::Standard();
    EXPECT_EQ(&store, &SettingsStore::Standard());
    // The test program's folder holds no bundle information, so the file is
    // named for no identifier.
    EXPECT_EQ(store.path(), dir.path().string() + "/Library/Preferences/app.settings");
    EXPECT_FALSE(host::AppHome::SetSharedRoot("/elsewhere")) << "the home is fixed once in use";
    store.SetBool("FirstInstallation", true);
    ASSERT_TRUE(store.Synchronize());
    // A separate store on the same path shares no memory with the standard one, so the value must
    // have come through the file.
    EXPECT_TRUE(SettingsStore(store.path()).Bool("FirstInstallation"));
}

TEST(HostAtomicFile, FailureAtAnyStep_LeavesTheOldFileIntact) {
    testsupport::TempDir dir;
    const std::string path = (dir / "file").string();
    ASSERT_TRUE(host::WriteFileAtomically(path, "old content", 0600));
    // The steps stand in the order in which a write goes through them. The last argument makes the
    // write fail at that step, and even a failure at Rename, with the new content already written,
    // must leave the old content.
    for (auto step : {host::AtomicStep::Create, host::AtomicStep::Write, host::AtomicStep::Sync,
                      host::AtomicStep::Rename}) {
        EXPECT_FALSE(host::WriteFileAtomically(path, "new content", 0600, step));
        EXPECT_EQ(testsupport::ReadFileText(path), "old content") << static_cast<int>(step);
    }
    // Counted after four failed writes, so one leftover temporary from any of the steps would
    // show.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary left behind";

    // The file was 0600 until now, so finding 0640 afterwards shows that the mode comes from the
    // call and not from the file being replaced.
    ASSERT_TRUE(host::WriteFileAtomically(path, "new content", 0640));
    EXPECT_EQ(testsupport::ReadFileText(path), "new content");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "exactly the mode asked for";
}

TEST(HostSettingsFile, Reader_RefusesAnythingButAWholeWellFormedFile) {
    const Bytes good = host::EncodeSettingsFile(
        {{"a", SettingValue::Integer(1)}, {"b", SettingValue::String("x")}});
    ASSERT_FALSE(good.empty());
    // The mark takes bytes 0 to 3, the version byte 4, the payload length bytes 5 to 8 and the
    // checksum bytes 9 to 12. Both numbers are stored low byte first.
    constexpr std::size_t kHeader = 13;
    // Payload: count(4) | "a"(4+1) int(1+8) | "b"(4+1) text(1+4+1)
    const std::size_t firstKeyAt = kHeader + 4 + 4;
    // Steps over the key "a" (1), its integer with tag (9) and the next key's length (4): 21 + 14
    // = 35. Any change to the encoding moves these offsets.
    const std::size_t secondKeyAt = firstKeyAt + 1 + 9 + 4;

    // Rewrites the header's checksum so that only the payload fault is tested.
    auto resealed = [&](Bytes bytes) {
        // Works on its own copy, and the sum covers the payload only. Without it the reader would
        // stop at the checksum, and the cases below would pass without reaching the check they are
        // meant for.
        const std::uint32_t crc = host::Crc32(bytes.data() + kHeader, bytes.size() - kHeader);
        for (int i = 0; i < 4; ++i) bytes[9 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        return bytes;
    };

    struct Case {
        const char* what;
        Bytes bytes;
        host::SettingsFileError error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, host::SettingsFileError::Malformed});
    {
        Bytes b = good;
        b[0] = 'X';
        cases.push_back({"wrong mark", b, host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        b[4] = 9;
        cases.push_back({"unknown version", b, host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        // Turns the final "x" into "y", which is still valid text, so the checksum alone can give
        // this change away.
        b.back() ^= 1;
        cases.push_back({"checksum mismatch", b, host::SettingsFileError::Malformed});
    }
    cases.push_back(
        {"truncated", Bytes(good.begin(), good.end() - 1), host::SettingsFileError::Malformed});
    {
        Bytes b = good;
        // The header and its checksum still match the payload, so the case rests on the reader
        // comparing the stated length with the bytes it was given.
        b.push_back(0);
        cases.push_back({"trailing byte", b, host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        b.push_back(0);
        // The payload is 29 bytes long, so adding one to the low byte gives 30 without a carry.
        // Both entries then decode well and one byte is left over.
        b[5] = static_cast<std::uint8_t>(b[5] + 1);  // length covers the extra byte
        cases.push_back(
            {"trailing byte inside the payload", resealed(b), host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        // The keys become "c", "b". Together with the repeated key below this pins the rule: keys
        // must rise strictly.
        b[firstKeyAt] = 'c';
        cases.push_back({"unsorted keys", resealed(b), host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        b[secondKeyAt] = 'a';
        cases.push_back({"repeated key", resealed(b), host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        // The byte right after the one-letter key is the value's tag.
        b[firstKeyAt + 1] = 77;
        cases.push_back({"unknown tag", resealed(b), host::SettingsFileError::Malformed});
    }
    {
        Bytes b = good;
        // The last byte is the text of "b", and 0xFF occurs nowhere in valid UTF-8.
        b.back() = 0xFF;
        cases.push_back({"invalid UTF-8", resealed(b), host::SettingsFileError::Malformed});
    }
    {
        // One dictionary nested in the next, deeper than allowed.
        SettingValue deep = SettingValue::Bool(true);
        // Puts the value inside kMaxSettingsDepth dictionaries, and the file's own dictionary adds
        // one more around them.
        for (int i = 0; i < host::kMaxSettingsDepth; ++i)
            deep = SettingValue::FromDictionary({{"k", deep}});
        EXPECT_TRUE(host::EncodeSettingsFile({{"k", deep}}).empty()) << "the writer refuses it too";
        // As the writer refuses such depth, the payload is put together by hand, starting with a
        // count of one entry.
        Bytes payload = {1, 0, 0, 0};
        // Each round adds a key length of 1, the key "k", the dictionary tag and a count of one,
        // which opens the next level. It runs once more than the loop above, so the nesting is one
        // level deeper.
        for (int i = 0; i <= host::kMaxSettingsDepth; ++i)
            payload.insert(payload.end(), {1, 0, 0, 0, 'k', 10, 1, 0, 0, 0});
        payload.insert(payload.end(), {1, 0, 0, 0, 'k', 1});
        Bytes b = {'Q', 'S', 'T', 'G', 1, 0, 0, 0, 0, 0, 0, 0, 0};
        b.insert(b.end(), payload.begin(), payload.end());
        // The length must be in place and correct, or the reader would report Malformed before it
        // came to the nesting. The checksum is filled in by resealed.
        const auto size = static_cast<std::uint32_t>(payload.size());
        for (int i = 0; i < 4; ++i) b[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
        cases.push_back({"too deep", resealed(b), host::SettingsFileError::TooDeep});
    }

    for (const auto& c : cases) {
        // Starts with an entry so that the last check proves the decoder empties its output on
        // failure and does not merely leave it alone.
        SettingValue::Dictionary out = {{"stale", SettingValue::Bool(true)}};
        EXPECT_EQ(host::DecodeSettingsFile(c.bytes.data(), c.bytes.size(), out), c.error) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

}  // namespace
