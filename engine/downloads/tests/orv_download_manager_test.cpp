// The download manager base: configuration checks, partial files, request
// records with their abort flag, and the one progress figure per request.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "tests/support/temp_dir.h"

namespace orv_download_manager_test {

using Orvane::OrvDownloadManager;
using Orvane::OrvRequestRecord;

// One captured ProgressUpdate call. The defaulted equality compares all three fields, so a test
// can match a whole report in one EXPECT_EQ.
struct Report {
    std::int32_t requestId;
    std::uint64_t done;
    std::uint64_t total;
    bool operator==(const Report&) const = default;
};

// Records its progress reports; the records are put in as a downloader
// does, under the records mutex.
class ProbeManager final : public OrvDownloadManager {
public:
    // Shutdown has to run here and not be left to the base destructor: by then the reports vector
    // is destroyed and virtual calls no longer reach this class's ProgressUpdate.
    ~ProbeManager() override { Shutdown(); }
    void ProgressUpdate(std::int32_t requestId, std::uint64_t done, std::uint64_t total) override {
        reports.push_back({requestId, done, total});
    }
    void Put(OrvRequestRecord record) {
        Orvane::OrvMutexLock lock(mRecordsMutex);
        AddRequestRecord(record);
    }
    // A progress callback of one transfer of a request, as the network
    // worker makes it.
    int Progress(std::int32_t requestId, const char* url, double expected, double received) {
        Orvane::OrvRequestCaller caller;
        caller.identifier = requestId;
        caller.userPointer = this;
        caller.url = url;
        // The expected size goes before the received one. Both are doubles, so swapping them would
        // still compile and turn 40 of 100 into 100 of 40.
        return ProgressConnectionCb(caller, expected, received, 0, 0);
    }
    // These accessors open up the base's stored settings, so the configuration tests can check
    // what BasicConfigure kept after normalising its arguments.
    const UNI::String& Server() const { return mServerAddress; }
    const UNI::String& Folder() const { return mDestinationFolder; }
    const UNI::String& BundleName() const { return mBundleName; }
    Orvane::DWNLMGR_USER_TYPE UserType() const { return mUserType; }

    std::vector<Report> reports;
};

OrvRequestRecord Record(std::int32_t id, std::uint32_t progressType, std::uint64_t total,
                        Orvane::OrvRequestType type = 0) {
    OrvRequestRecord record(id);
    record.SetProgressUpdatesType(progressType);
    record.mTotalBytes = total;
    record.mType = type;
    return record;
}

// The ull suffix makes the product 64 bits wide, and so its multiples: 6 * kGiB is 6442450944,
// above the 32-bit limit of 4294967295. Multiplied by a double such as 6.0 it is still exact,
// being far below 2^53.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

// One callback of a transfer. The received figure is the running count for that url, not an
// increment: 40 followed by 100 on "a" means 100 bytes, not 140.
struct ProgressStep {
    const char* url;
    double expected;
    double received;
    std::optional<std::uint64_t> reported;  // none: nothing reported
};

// The steps run in order against one manager and one record, so each expected figure depends on
// the steps before it.
struct ProgressCase {
    // Also used as the suffix of the generated test name, so it must be unique in the suite and
    // free of spaces and punctuation.
    const char* name;
    std::uint32_t progressType;
    std::uint64_t total;
    std::vector<ProgressStep> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the case name instead of a dump of raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ProgressTable : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTable, ReportsOnlyAGrowingFigureCappedAtTheTotal) {
    const ProgressCase& c = GetParam();
    ProbeManager manager;
    manager.Put(Record(7, c.progressType, c.total));
    std::size_t expectedReports = 0;
    for (const ProgressStep& step : c.steps) {
        SCOPED_TRACE(testing::Message()
                     << step.url << " " << step.received << "/" << step.expected);
        // Zero lets the transfer go on, and it is expected on silent steps too: having nothing to
        // report is no reason to stop.
        EXPECT_EQ(manager.Progress(7, step.url, step.expected, step.received), 0);
        if (step.reported) {
            ++expectedReports;
            // This must be an ASSERT, because back() on an empty vector in the next check would be
            // undefined behaviour.
            ASSERT_EQ(manager.reports.size(), expectedReports);
            // The total in a report is the record's, not the transfer's: finishing "b" at 50 of 50
            // is reported as 150 of 150.
            EXPECT_EQ(manager.reports.back(), (Report{7, *step.reported, c.total}));
        } else {
            EXPECT_EQ(manager.reports.size(), expectedReports);
        }
    }
}

// In the first case "a" reports 40, stays silent when 40 is repeated, then reports 100; "b" adds
// its 50 to the finished 100 and gives 150. Past the total, 120 is capped to 100, and the later
// 150 caps to the same 100, so nothing has grown and nothing is reported. With type 1 the partial
// steps are silent and just the ends count, 100 and then 100 + 50. With type 0 even a complete
// transfer reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTable,
    testing::Values(ProgressCase{"BytesOverTwoTransfers",
                                 2,
                                 150,
                                 {{"a", 100, 40, 40},
                                  {"a", 100, 40, std::nullopt},
                                  {"a", 100, 100, 100},
                                  {"b", 50, 50, 150}}},
                    ProgressCase{"PastTheTotalReportsTheTotal",
                                 2,
                                 100,
                                 {{"a", 150, 120, 100}, {"a", 150, 150, std::nullopt}}},
                    ProgressCase{"TransfersOnlyAtTheirEnds",
                                 1,
                                 150,
                                 {{"a", 100, 40, std::nullopt},
                                  {"a", 100, 100, 100},
                                  {"b", 50, 25, std::nullopt},
                                  {"b", 50, 50, 150}}},
                    // A transfer of several GiB is counted whole, not cut to 32 bits.
                    ProgressCase{"BeyondFourGiB",
                                 2,
                                 6 * kGiB,
                                 {{"a", 6.0 * kGiB, 5.0 * kGiB, 5 * kGiB},
                                  {"a", 6.0 * kGiB, 6.0 * kGiB, 6 * kGiB}}},
                    ProgressCase{"NoProgressType", 0, 100, {{"a", 100, 100, std::nullopt}}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

// Request 3 has a record with its abort flag set, request 9 has no record at all. Both get a
// non-zero result, and 40 of 100 goes unreported although type 2 would normally report it.
TEST(DownloadManagerProgress, StopsTheTransferOfAnAbortedOrUnknownRequest) {
    ProbeManager manager;
    manager.Put(Record(3, 2, 100));
    manager.AbortRequest(3);
    EXPECT_NE(manager.Progress(3, "a", 100, 40), 0);
    EXPECT_NE(manager.Progress(9, "a", 100, 40), 0);
    EXPECT_TRUE(manager.reports.empty());
}

TEST(DownloadManagerProgress, FinishedTransfersCountTheirWholeSizeIn64Bits) {
    ProbeManager manager;
    manager.Put(Record(1, 2, 12 * kGiB));
    EXPECT_EQ(manager.Progress(1, "a", 5.0 * kGiB, 5.0 * kGiB), 0);
    EXPECT_EQ(manager.Progress(1, "b", 7.0 * kGiB, 7.0 * kGiB), 0);
    // The sum of both finished transfers is kept in the record itself. In 32 bits 5 GiB would wrap
    // to 1 GiB and 7 GiB to 3 GiB, and their sum of 4 GiB would wrap to 0.
    EXPECT_EQ(manager.GetRequestRecord(1).mCompletedBytes, 12 * kGiB);
    ASSERT_EQ(manager.reports.size(), 2u);
    EXPECT_EQ(manager.reports.back(), (Report{1, 12 * kGiB, 12 * kGiB}));
}

TEST(DownloadManagerRecords, TotalBytesHold64BitCounts) {
    ProbeManager manager;
    manager.Put(Record(2, 1, 0));
    manager.SetRequestRecordTotalBytes(2, 5 * kGiB);
    EXPECT_EQ(manager.GetRequestRecordTotalBytes(2), 5 * kGiB);
    manager.SetRequestRecordTotalBytes(4, 10);  // no such record: ignored
    // A missing record reads as 0, which is also what record 2 held at first, so a total of 0
    // doesn't show whether a record exists.
    EXPECT_EQ(manager.GetRequestRecordTotalBytes(4), 0u);
}

TEST(DownloadManagerRecords, AnAbortSurvivesTheWriteBackOfAnOlderCopy) {
    ProbeManager manager;
    manager.Put(Record(5, 2, 10));
    // Taken before the abort, so this copy doesn't carry the flag. A plain overwrite in
    // UpdateRequestRecord would lose the abort; it has to merge, taking mFilesDone from the copy
    // and keeping the flag already stored.
    OrvRequestRecord copy = manager.GetRequestRecord(5);
    manager.AbortRequest(5);
    copy.mFilesDone = 3;
    manager.UpdateRequestRecord(copy);
    const OrvRequestRecord stored = manager.GetRequestRecord(5);
    EXPECT_TRUE(stored.IsToAbort());
    EXPECT_EQ(stored.mFilesDone, 3u);
    // A replacing record keeps it too.
    manager.Put(Record(5, 1, 20));
    EXPECT_TRUE(manager.GetRequestRecord(5).IsToAbort());
    manager.DeleteRequestRecord(5);
    // Looking up a missing id returns a record whose mRequestId is -1, which is how a caller
    // recognises that there is none.
    EXPECT_EQ(manager.GetRequestRecord(5).mRequestId, -1);
}

TEST(DownloadManagerRecords, AbortingByKindTwelveTakesTheTileDownloadsAlong) {
    ProbeManager manager;
    // Each record uses its type as its id too, so the loops below can look records up by kind.
    for (std::int32_t type = 10; type <= 16; ++type) manager.Put(Record(type, 0, 0, type));
    manager.AbortPreviousRequestsByType(12);
    for (std::int32_t type = 10; type <= 16; ++type) {
        // Kind 12 aborts 12, 13, 14 and 15. The neighbours 10, 11 and 16 are there to catch a
        // range that is one too wide at either end.
        EXPECT_EQ(manager.GetRequestRecord(type).IsToAbort(), type >= 12 && type <= 15) << type;
    }
    // Kind 11 takes just itself along. Only 10 and 16 can show this, since 12 to 15 are already
    // aborted.
    manager.AbortPreviousRequestsByType(11);
    EXPECT_TRUE(manager.GetRequestRecord(11).IsToAbort());
    EXPECT_FALSE(manager.GetRequestRecord(10).IsToAbort());
    EXPECT_FALSE(manager.GetRequestRecord(16).IsToAbort());
}

TEST(DownloadManagerRecords, FlagsAndFailedFiles) {
    OrvRequestRecord record(1);
    EXPECT_EQ(record.mTag, -1);
    record.SetProgressUpdatesType(2);
    record.SetProgressUpdatesType(1);  // only adds: stays 2
    EXPECT_EQ(record.GetProgressUpdatesType(), Orvane::PROGRESS_BY_BYTES);
    record.SetProgressUpdatesType(3);
    // 0x30 is the two bits 0x10 and 0x20. Comparing the whole field also shows that no other flag
    // was set along the way.
    EXPECT_EQ(record.mFlags, 0x30u);
    // Filled beforehand to tell the two outcomes apart: with no failed files the call returns
    // false and leaves the names alone, while on success the old entries "kept" and 9 are
    // replaced, not appended to.
    std::vector<UNI::String> names{"kept"};
    std::vector<std::uint32_t> codes{9};
    EXPECT_FALSE(record.GetFailedFilesList(names, codes));
    EXPECT_EQ(names.size(), 1u);
    record.AddFailedFile("T08ABCDE", 404);
    ASSERT_TRUE(record.GetFailedFilesList(names, codes));
    EXPECT_EQ(names, std::vector<UNI::String>{"T08ABCDE"});
    EXPECT_EQ(codes, std::vector<std::uint32_t>{404});
}

// Adding changes the path in place, while removing returns the result. A path without the ending
// comes back unchanged, so removal can be applied without checking first.
TEST(DownloadManagerPaths, PartialExtension) {
    UNI::String path("tile.zip");
    OrvDownloadManager::AddPartialExtToPath(path);
    EXPECT_EQ(path, UNI::String("tile.zip_part"));
    EXPECT_EQ(OrvDownloadManager::RemovePartialExtFromPath("tile.zip_part"),
              UNI::String("tile.zip"));
    EXPECT_EQ(OrvDownloadManager::RemovePartialExtFromPath("tile.zip"), UNI::String("tile.zip"));
}

struct ConfigureCase {
    const char* name;
    const char* server;
    const char* bundle;
    const char* version;
    const char* language;
    const char* folder;  // below the test's folder; nullptr: empty
    Orvane::DWNLMGR_STATUS_CODE code;
    const char* storedServer;  // checked when the code is 0
    const char* storedFolder;  // below the test's folder
};

void PrintTo(const ConfigureCase& c, std::ostream* os) { *os << c.name; }

class BasicConfigure : public testing::TestWithParam<ConfigureCase> {};

TEST_P(BasicConfigure, ChecksAndNormalises) {
    const ConfigureCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string root = dir.path().string();
    ProbeManager manager;
    // A nullptr gives a truly empty folder, whereas an empty string would give the test's root,
    // which is a valid path.
    const UNI::String folder = c.folder == nullptr ? UNI::String() : UNI::String(root + c.folder);
    // The server comes near the end of the arguments although the case lists it first. The text
    // arguments can be swapped without a compile error, so the order needs care.
    EXPECT_EQ(manager.BasicConfigure(c.bundle, c.version, c.language, folder, c.server,
                                     Orvane::USER_TYPE_1),
              c.code);
    // Rejected cases end here, so their stored values are left as empty strings and are never
    // compared.
    if (c.code != Orvane::eCONFIG_OK) return;
    EXPECT_EQ(manager.Server(), UNI::String(c.storedServer));
    EXPECT_EQ(manager.Folder(), UNI::String(root + c.storedFolder));
    // A fixed name is enough because each accepted case passes this bundle name; one passes it
    // with blanks around it, which must be trimmed.
    EXPECT_EQ(manager.BundleName(), UNI::String("Brisel"));
    EXPECT_EQ(manager.UserType(), Orvane::USER_TYPE_1);
    // The test doesn't create the folders below its root, so a path such as /a/b/c/ exists only if
    // BasicConfigure made it, parents included.
    EXPECT_TRUE(std::filesystem::is_directory(root + c.storedFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BasicConfigure,
    testing::Values(
        ConfigureCase{"AllEmpty", "", "", "", "", nullptr, Orvane::eSERVERADDRESS_INVALID, "", ""},
        ConfigureCase{"BlankServer", "  ", "Brisel", "1", "en", "/d",
                      Orvane::eSERVERADDRESS_INVALID, "", ""},
        ConfigureCase{"BlankBundleName", "tiles.test", "   ", "1", "en", "/d",
                      Orvane::eBUNDLE_NAME_INVALID, "", ""},
        ConfigureCase{"EmptyVersion", "tiles.test", "Brisel", "", "en", "/d",
                      Orvane::eBUNDLEVERSION_INVALID, "", ""},
        ConfigureCase{"BlankLanguage", "tiles.test", "Brisel", "1", " ", "/d",
                      Orvane::eLANGUAGE_INVALID, "", ""},
        ConfigureCase{"EmptyFolder", "tiles.test", "Brisel", "1", "en", nullptr,
                      Orvane::eDESTFOLDER_PATH_ERROR, "", ""},
        ConfigureCase{"BackslashesAndDoubledSlashes", "tiles.test", " Brisel ", "1", "en",
                      "\\a\\b//c", Orvane::eCONFIG_OK, "https://tiles.test/", "/a/b/c/"},
        ConfigureCase{"PlainSchemeBecomesSecure", "http://tiles.test", "Brisel", "1", "en", "/d",
                      Orvane::eCONFIG_OK, "https://tiles.test/", "/d/"},
        ConfigureCase{"SecureAddressTrimmed", " https://tiles.test/api/ ", "Brisel", "1", "en",
                      "/d/", Orvane::eCONFIG_OK, "https://tiles.test/api/", "/d/"}),
    [](const testing::TestParamInfo<ConfigureCase>& info) { return info.param.name; });

TEST(BasicConfigureFolder, DeletesOnlyPartialZipDownloads) {
    testsupport::TempDir dir;
    // Each stream is a temporary that closes at the end of its statement, so the files are written
    // out before BasicConfigure looks at the folder.
    for (const char* name : {"x.zip_part", "y.zip", "z_part"}) std::ofstream(dir / name) << "data";
    ProbeManager manager;
    ASSERT_EQ(manager.BasicConfigure("Brisel", "1", "en", dir.path().string(), "tiles.test",
                                     Orvane::USER_TYPE_DEFAULT),
              Orvane::eCONFIG_OK);
    // Only this name has both parts of the ending. y.zip is a finished download, and z_part lacks
    // the .zip before its suffix, so both must survive.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.zip_part"));
    EXPECT_TRUE(std::filesystem::exists(dir / "y.zip"));
    EXPECT_TRUE(std::filesystem::exists(dir / "z_part"));
}

// A test's network manager reaches every downloader made while its factory
// is in the slot; an empty factory puts the plain one back.
TEST(DownloadManagerNetwork, DownloadersTakeTheFactorysNetworkManager) {
    int made = 0;
    // The factory captures a local by reference, so it must be out of the slot before this test
    // returns.
    OrvDownloadManager::SetNetworkManagerFactoryForTests([&made] {
        ++made;
        return std::make_unique<Orvane::OrvNetworkManager>();
    });
    {
        // Both managers are alive together and each asks the factory for its own network manager,
        // which gives the count of 2.
        ProbeManager first;
        ProbeManager second;
    }
    OrvDownloadManager::SetNetworkManagerFactoryForTests({});
    { ProbeManager plain; }
    // Still 2 after the third manager, which shows that the emptied slot no longer calls the
    // test's factory.
    EXPECT_EQ(made, 2);
}

}  // namespace orv_download_manager_test
