// The force-update list of the tiles service client: its enciphered file,
// read from the downloads' folder first and written there, and the
// published-community filter.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/downloads/orv_tiles_filter.h"
#include "engine/foundation/fs/blowfish.h"
#include "tests/support/temp_dir.h"

namespace orv_tiles_filter_test {

using Orvane::OrvTilesFilter;
using Velmarsh::FileSystem::CBlowFish;
using Velmarsh::FileSystem::SBlock;

// Follows the force-update list from its cipher up to the filter that loads, edits and saves it.
// EncodeList turns names into enciphered XML, the filter reads that file through Initialize or
// LoadToBeUpdatedTilesList, removals change the names in memory, and SaveForceUpdateTilesList
// writes them to the downloads folder. The tests decode the result with DecodeList, or with a
// cipher and an XML tool of their own, so that encoder and decoder are not checked against each
// other alone.
const char* const kListFile = "tilesToForceUpdate.elist";

// The second, default-made iterator marks the end of the stream. A file that cannot be opened
// gives an empty vector, not an error.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed by the time the function returns,
// and a test can read it back at once.
void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Must match what EncodeList and DecodeList do with the default key, 20 bytes of its text, because
// the tests decipher written lists with it and feed the filter lists enciphered by it.
CBlowFish DefaultCipher() {
    return CBlowFish(reinterpret_cast<const unsigned char*>(OrvTilesFilter::kDefaultKeyText), 20,
                     SBlock(0, 0));
}

// What a shell command prints, and its exit status.
std::string RunShell(const std::string& command, int& status) {
    // The status is the one pclose gives, so 0 means that the command ran and succeeded; -1 is
    // also set when no pipe could be opened. Error output is merged into the returned text, so
    // that a failing test can show it.
    std::string output;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    status = pclose(pipe);
    return output;
}

// A shipped list beside the tiles list path, the downloads' own folder
// empty.
class ForceUpdateList : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "shipped");
        std::filesystem::create_directories(dir / "downloads");
        WriteBytes(Shipped(), OrvTilesFilter::EncodeList({"T08ABCDE", "T08ABCDF"},
                                                         OrvTilesFilter::kDefaultKeyText));
    }
    std::filesystem::path Shipped() const { return dir / "shipped" / kListFile; }
    std::filesystem::path Written() const { return dir / "downloads" / kListFile; }
    // The first argument names the tiles list, a file these tests do not create: the shipped
    // force-update list is looked for in the same folder.
    void Initialize(OrvTilesFilter& filter) const {
        filter.Initialize((dir / "shipped" / "tiles.list").string(), (dir / "downloads").string());
    }
    std::set<UNI::String> WrittenNames() const {
        std::set<UNI::String> names;
        EXPECT_TRUE(OrvTilesFilter::DecodeList(ReadBytes(Written()),
                                               OrvTilesFilter::kDefaultKeyText, names));
        return names;
    }

    testsupport::TempDir dir;
};

TEST(TilesFilterCipher, BlowfishGivesThePublishedVectors) {
    struct Vector {
        std::uint64_t key, plain, cipher;
    };
    for (const Vector& v : {Vector{0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
                            Vector{0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
                            Vector{0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
                            Vector{0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096}}) {
        // The numbers are split with the highest byte first, whatever the machine's own order:
        // 0x0123456789ABCDEF gives key[0] = 0x01 and key[7] = 0xEF.
        unsigned char key[8], block[8], expected[8];
        for (int i = 0; i < 8; ++i) {
            key[i] = static_cast<unsigned char>(v.key >> (56 - 8 * i));
            block[i] = static_cast<unsigned char>(v.plain >> (56 - 8 * i));
            expected[i] = static_cast<unsigned char>(v.cipher >> (56 - 8 * i));
        }
        const CBlowFish cipher(key, 8, SBlock(0, 0));
        cipher.Encrypt(block, 8, CBlowFish::ModeECB);
        EXPECT_EQ(std::memcmp(block, expected, 8), 0) << std::hex << v.key;
    }
}

TEST(TilesFilterFile, FortyFiveBytesHaveFortyEncipheredAndFivePlain) {
    std::string text = "<root><tile name=\"T08ABCDE\"/></root>";
    // The element takes 36 characters, so 8 spaces are added; with the NUL that makes 45 bytes,
    // five blocks of 8 and a rest of 5.
    text.resize(44, ' ');  // whitespace after the element: still the same list
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    ASSERT_EQ(bytes.size(), 45u);
    const std::vector<unsigned char> plain = bytes;
    DefaultCipher().Encrypt(bytes.data(), bytes.size(), CBlowFish::ModeECB);
    EXPECT_NE(std::memcmp(bytes.data(), plain.data(), 40), 0);
    // The comparison above would pass if a single byte had changed, so each block is also checked
    // by itself.
    for (int block = 0; block < 5; ++block) {
        EXPECT_NE(std::memcmp(bytes.data() + 8 * block, plain.data() + 8 * block, 8), 0) << block;
    }
    // A rest shorter than a block is left as it is: here four spaces and the NUL.
    EXPECT_EQ(std::memcmp(bytes.data() + 40, plain.data() + 40, 5), 0);

    testsupport::TempDir dir;
    WriteBytes(dir / kListFile, bytes);
    OrvTilesFilter filter;
    EXPECT_TRUE(filter.LoadToBeUpdatedTilesList(dir.path().string() + "/"));
    EXPECT_TRUE(filter.IsTileInToUpdateList("T08ABCDE"));
}

TEST(TilesFilterFile, AContentWithoutItsNulStillReadsAlone) {
    // Five whole blocks and no NUL: the parser must stop at the content's end.
    std::string text = "<root><tile name=\"T32ABCDE\"/></root>";
    // Four spaces fill the 36 characters up to 40, so no plain rest remains and the last byte is
    // enciphered too.
    text.resize(40, ' ');
    std::vector<unsigned char> bytes(text.begin(), text.end());
    DefaultCipher().Encrypt(bytes.data(), bytes.size(), CBlowFish::ModeECB);
    std::set<UNI::String> names;
    ASSERT_TRUE(OrvTilesFilter::DecodeList(bytes, OrvTilesFilter::kDefaultKeyText, names));
    EXPECT_EQ(names, std::set<UNI::String>{"T32ABCDE"});
}

TEST(TilesFilterFile, WrittenListRoundTripsAndReadsAsXmlElsewhere) {
    // The names go in out of order; the written document is expected to have them sorted, T08ABCDE
    // before T32ABCDE.
    const std::vector<unsigned char> bytes =
        OrvTilesFilter::EncodeList({"T32ABCDE", "T08ABCDE"}, OrvTilesFilter::kDefaultKeyText);
    std::set<UNI::String> names;
    ASSERT_TRUE(OrvTilesFilter::DecodeList(bytes, OrvTilesFilter::kDefaultKeyText, names));
    EXPECT_EQ(names, (std::set<UNI::String>{"T08ABCDE", "T32ABCDE"}));

    // Deciphered, the content is the printed document and its NUL.
    std::vector<unsigned char> plain = bytes;
    DefaultCipher().Decrypt(plain.data(), plain.size(), CBlowFish::ModeECB);
    ASSERT_EQ(plain.back(), 0);
    const std::string text(plain.begin(), plain.end() - 1);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"", 0), 0u) << text;
    EXPECT_LT(text.find("T08ABCDE"), text.find("T32ABCDE"));

    testsupport::TempDir dir;
    const std::filesystem::path xml = dir / "list.xml";
    std::ofstream(xml, std::ios::binary) << text;
    int status = 0;
    // xmllint reads the document independently of the filter's own parser. It has to be installed:
    // without it the shell returns a status other than 0 and the test fails.
    const std::string complaints = RunShell("xmllint --noout '" + xml.string() + "'", status);
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(RunShell("xmllint --xpath 'concat(count(/root/tile),\" \",/root/tile[1]/@name,\" \","
                       "/root/tile[2]/@name)' '" +
                           xml.string() + "'",
                       status),
              "2 T08ABCDE T32ABCDE\n");
    EXPECT_EQ(status, 0);
}

TEST(TilesFilterFile, TheKeyIsASetting) {
    testsupport::TempDir dir;
    WriteBytes(dir / kListFile, OrvTilesFilter::EncodeList({"T08ABCDE"}, "another key text"));
    const std::string folder = dir.path().string() + "/";
    OrvTilesFilter withDefault;
    // The return value tells that the file was found, not that names were read. With the wrong key
    // the content is no list, and the filter stays empty.
    EXPECT_TRUE(withDefault.LoadToBeUpdatedTilesList(folder));  // found, but no list in it
    EXPECT_TRUE(withDefault.IsTilesToUpdateListEmpty());
    OrvTilesFilter withSetting;
    // The key has to be set before loading, since the file is deciphered during the load.
    withSetting.SetKeyText("another key text");
    EXPECT_TRUE(withSetting.LoadToBeUpdatedTilesList(folder));
    EXPECT_TRUE(withSetting.IsTileInToUpdateList("T08ABCDE"));
}

TEST_F(ForceUpdateList, InstalledTilesLeaveTheListWrittenToTheDownloadsFolder) {
    const std::vector<unsigned char> shipped = ReadBytes(Shipped());
    OrvTilesFilter filter;
    Initialize(filter);
    EXPECT_TRUE(filter.IsTileInToUpdateList("T08ABCDE"));
    filter.RemoveTileFromForceUpdateList("T08ABCDE");
    ASSERT_TRUE(filter.SaveForceUpdateTilesList());
    EXPECT_EQ(WrittenNames(), std::set<UNI::String>{"T08ABCDF"});
    EXPECT_EQ(ReadBytes(Shipped()), shipped);  // the shipped list is left alone
    // Saving goes through a file with this suffix, which must be gone once the list is in place.
    EXPECT_FALSE(std::filesystem::exists(Written().string() + "_tmp"));

    // The next run reads the written copy: the installed tile is not forced
    // again.
    OrvTilesFilter nextRun;
    Initialize(nextRun);
    EXPECT_FALSE(nextRun.IsTileInToUpdateList("T08ABCDE"));
    EXPECT_TRUE(nextRun.IsTileInToUpdateList("T08ABCDF"));
    // Removing the last name still writes a file, one that decodes to an empty list.
    nextRun.RemoveTileFromForceUpdateList("T08ABCDF");
    ASSERT_TRUE(nextRun.SaveForceUpdateTilesList());
    EXPECT_TRUE(WrittenNames().empty());

    // Nothing removed since: nothing rewritten.
    std::filesystem::remove(Written());
    // With the file deleted, a rewrite would show as a new file. Saving without changes reports
    // success and leaves the folder empty.
    EXPECT_TRUE(nextRun.SaveForceUpdateTilesList());
    EXPECT_FALSE(std::filesystem::exists(Written()));
}

TEST_F(ForceUpdateList, RemovingAnUnlistedNameWritesNothing) {
    OrvTilesFilter filter;
    Initialize(filter);
    filter.RemoveTileFromForceUpdateList("T08ZZZZZ");
    EXPECT_TRUE(filter.SaveForceUpdateTilesList());
    EXPECT_FALSE(std::filesystem::exists(Written()));
}

TEST_F(ForceUpdateList, AFailedWriteKeepsTheChangesForTheNextSave) {
    OrvTilesFilter filter;
    Initialize(filter);
    filter.RemoveTileFromForceUpdateList("T08ABCDE");
    // A folder in the way of the temporary file: nothing can be written.
    const std::filesystem::path blocker = Written().string() + "_tmp";
    // The folder inside makes the blocker non-empty, so it can neither be opened as a file nor be
    // taken away by a plain remove.
    std::filesystem::create_directories(blocker / "kept");
    EXPECT_FALSE(filter.SaveForceUpdateTilesList());
    EXPECT_FALSE(std::filesystem::exists(Written()));
    std::filesystem::remove_all(blocker);
    // No name is removed again before this save: the change from before the failed one must still
    // be pending.
    ASSERT_TRUE(filter.SaveForceUpdateTilesList());
    EXPECT_EQ(WrittenNames(), std::set<UNI::String>{"T08ABCDF"});
}

TEST_F(ForceUpdateList, OnlyChartFamiliesAreForced) {
    OrvTilesFilter filter;
    Initialize(filter);
    Orvane::OrvList<UNI::String> names;
    // The loaded list holds two names, yet a request for the S57 kind adds none of them.
    filter.AppendInstalledAreaTilesToBeForcedUpdate("S57", Orvane::OrvGeoPoint(-1e6, -1e6),
                                                    Orvane::OrvGeoPoint(1e6, 1e6), names);
    EXPECT_TRUE(names.empty());
}

TEST(TilesFilterInactive, NoListFileForcesAndWritesNothing) {
    testsupport::TempDir dir;
    OrvTilesFilter filter;
    filter.Initialize((dir / "tiles.list").string(), dir.path().string());
    Orvane::OrvList<UNI::String> names;
    filter.AppendInstalledAreaTilesToBeForcedUpdate("", Orvane::OrvGeoPoint(-1e6, -1e6),
                                                    Orvane::OrvGeoPoint(1e6, 1e6), names);
    EXPECT_TRUE(names.empty());
    filter.RemoveTileFromForceUpdateList("T08ABCDE");
    // Without a loaded list saving reports false, unlike the save above that has a list but no
    // change and reports true.
    EXPECT_FALSE(filter.SaveForceUpdateTilesList());
    EXPECT_FALSE(std::filesystem::exists(dir / kListFile));
}

TEST(TilesFilterCommunity, WithoutPublishedCoverageEveryNameStays) {
    Orvane::OrvList<UNI::String> names;
    names.push_back("T08ABCDE");
    names.push_back("T08ABCDF");
    // With no published coverage to compare with, the filter reports success and keeps both names
    // in their order instead of dropping them as unpublished.
    EXPECT_TRUE(OrvTilesFilter::FilterNotPublishedUGDTiles(names));
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(names.front(), UNI::String("T08ABCDE"));
}

}  // namespace orv_tiles_filter_test
