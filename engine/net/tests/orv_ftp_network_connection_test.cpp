/*
 * Runs OrvFTPNetworkConnection against an FTP and an SFTP server on the loopback address, checking
 * both the returned codes and what is left on disk. Each TEST_P body runs once per protocol:
 * Served() gives a place on the server's disk, Remote() gives the same place as the connection
 * must be told it, and Connect() supplies the credentials the protocol needs. The two servers are
 * shared through gServers, so the numbered folder made in SetUp keeps tests from seeing each
 * other's files. The host key tests have a fixture and server of their own, because they vary the
 * very checks that Connect() fixes.
 */
#include "engine/net/orv_ftp_network_connection.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_servers.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace ftp_connection_test {

namespace fs = std::filesystem;
using Orvane::OrvFTPNetworkConnection;
using Orvane::S_FILE_INFO;
using testsupport::ReadFileText;
using testsupport::WriteFileText;

// 3,221,225,472 bytes, above the signed 32-bit limit of 2,147,483,647, so a size squeezed through
// an int would show. The LL suffix makes the multiplication itself 64-bit.
constexpr std::int64_t kThreeGiB = 3LL * 1024 * 1024 * 1024;

// Both servers live for the whole suite; each test works in a folder of its own.
struct Servers {
    testsupport::FtpServer ftp;
    testsupport::SftpServer sftp;
    testsupport::TempDir keys;
    // Lies inside keys and stays empty until SetUpTestSuite sets it.
    fs::path knownHosts;
};
// Owned by SetUpTestSuite and TearDownTestSuite. Being a pointer, it lets the servers start with
// the suite and not during static initialisation.
Servers* gServers = nullptr;
// Goes on counting for the life of the process, so neither two tests nor the two protocol runs of
// one test share a folder name.
int gFolderCount = 0;

// Fixture for behaviour that must hold for both protocols. The differences in paths, addresses and
// sign-in are kept in its helpers, so most test bodies need no branch of their own.
class FtpConnectionTest
    : public ::testing::TestWithParam<OrvFTPNetworkConnection::FileTransferProtocol> {
protected:
    static void SetUpTestSuite() {
        // A second call would otherwise overwrite the pointer and leak the running servers.
        if (gServers != nullptr) return;
        gServers = new Servers();
        gServers->knownHosts = gServers->keys / "known_hosts";
        // Connect() points SFTP connections at this file. Without a host key check that passes,
        // the connection refuses to work at all, as the SftpHostKeyTest cases show.
        WriteFileText(gServers->knownHosts, gServers->sftp.KnownHostsLine() + "\n");
    }
    static void TearDownTestSuite() {
        delete gServers;
        // Null again, so that a repeated run of the suite starts new servers instead of using
        // deleted ones.
        gServers = nullptr;
    }

    void SetUp() override {
        // Both servers are checked whichever protocol is under test. A fatal failure in SetUp
        // makes gtest skip the test body, and the server's log becomes the message.
        ASSERT_TRUE(gServers->ftp.Running()) << gServers->ftp.Log();
        ASSERT_TRUE(gServers->sftp.Running()) << gServers->sftp.Log();
        folder_ = "t" + std::to_string(++gFolderCount);
        fs::create_directories(ServerRoot() / folder_);
    }

    bool Sftp() const { return GetParam() == OrvFTPNetworkConnection::SFTP; }
    const fs::path& ServerRoot() const {
        return Sftp() ? gServers->sftp.Root() : gServers->ftp.Root();
    }
    // The server's folder of this test, on disk.
    fs::path Served(const std::string& name = "") const { return ServerRoot() / folder_ / name; }
    // The same as a remote path: SFTP paths are the server's own, FTP paths
    // start at the served folder.
    std::string Remote(const std::string& name = "") const {
        // For folder t4 and name a.txt, SFTP gets the full disk path ending in /t4/a.txt and FTP
        // gets "/t4/a.txt". With the default empty name both forms end in a slash, since fs::path
        // adds a separator before an empty last part.
        return Sftp() ? Served(name).string() : "/" + folder_ + "/" + name;
    }
    std::string Address(int port) const { return "127.0.0.1:" + std::to_string(port); }

    // Makes a new connection with working credentials. An empty address means the running server
    // of the current protocol; any other text replaces only the address, so a test can aim at a
    // dead port and still have everything else right.
    std::unique_ptr<OrvFTPNetworkConnection> Connect(const std::string& address = "") {
        if (Sftp()) {
            auto c = std::make_unique<OrvFTPNetworkConnection>(
                UNI::String(address.empty() ? Address(gServers->sftp.Port()) : address),
                UNI::String(gServers->sftp.User()), UNI::String(), GetParam());
            // SFTP signs in with the client key, which is why the password passed above is empty.
            c->SetPrivateKeyFile(UNI::String(gServers->sftp.ClientKey().string()), UNI::String());
            c->SetKnownHostsFile(UNI::String(gServers->knownHosts.string()));
            return c;
        }
        return std::make_unique<OrvFTPNetworkConnection>(
            UNI::String(address.empty() ? Address(gServers->ftp.Port()) : address),
            UNI::String(gServers->ftp.User()), UNI::String(gServers->ftp.Password()), GetParam());
    }

    std::string folder_;
    // gtest makes a new fixture object for each test, so the local folder starts out empty every
    // time.
    testsupport::TempDir local_;
};

// Gives the readable ending of the test names. gtest requires these endings to be unique and made
// of letters, digits or underscores.
std::string Name(const ::testing::TestParamInfo<OrvFTPNetworkConnection::FileTransferProtocol>& p) {
    return p.param == OrvFTPNetworkConnection::SFTP ? "Sftp" : "Ftp";
}

INSTANTIATE_TEST_SUITE_P(BothServers, FtpConnectionTest,
                         ::testing::Values(OrvFTPNetworkConnection::FTP,
                                           OrvFTPNetworkConnection::SFTP),
                         Name);

// SFTP is an optional part of libcurl. If the linked library lacks it, this failure explains the
// failures of all the Sftp runs.
TEST(FtpConnectionLibrary, LibcurlSpeaksSftp) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    std::set<std::string> protocols;
    // The protocol list is an array of C strings that ends with a null pointer; it carries no
    // count.
    for (const char* const* p = info->protocols; *p != nullptr; ++p) protocols.insert(*p);
    EXPECT_TRUE(protocols.count("sftp"));
    EXPECT_TRUE(protocols.count("ftp"));
}

TEST_P(FtpConnectionTest, AddressesWithAndWithoutSchemeAndTrailingSlashReachTheServer) {
    const int port = Sftp() ? gServers->sftp.Port() : gServers->ftp.Port();
    const std::string scheme = Sftp() ? "sftp://" : "ftp://";
    WriteFileText(Served("a.txt"), "a");
    for (const std::string& address : {Address(port), Address(port) + "/", scheme + Address(port),
                                       scheme + Address(port) + "/"}) {
        SCOPED_TRACE(address);
        // New for each address, so entries from an earlier pass cannot make a failed listing look
        // right.
        std::vector<S_FILE_INFO> entries;
        EXPECT_EQ(Connect(address)->ListRemoteDirectory(UNI::String(Remote()), entries),
                  Orvane::kFtpOk);
        // Fatal, because the next check indexes the first entry.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].fileName.toUtf8(), "a.txt");
    }
    // The scheme alone names no host.
    std::vector<S_FILE_INFO> entries;
    // The scheme is not an empty string, so Connect() does not fall back to the running server.
    // Only failure is required; which code comes back is left open.
    EXPECT_NE(Connect(scheme)->ListRemoteDirectory(UNI::String(Remote()), entries), Orvane::kFtpOk);
}

// The remote name has a space and a #. In a URL an unescaped # would start the fragment and cut
// the path short, so the download succeeds only if the name is escaped.
TEST_P(FtpConnectionTest, GetReplacesTheLocalFileOnlyWhenComplete) {
    const std::string chart(300000, 'q');
    WriteFileText(Served("chart name #1.qz2"), chart);
    const fs::path local = local_ / "chart.qz2";
    // The old content shows that a finished download replaces an existing file and does not stop
    // at it.
    WriteFileText(local, "old");
    // A path without a leading slash gets one.
    std::string remote = Remote("chart name #1.qz2");
    // Turns "/t4/chart name #1.qz2" into "t4/chart name #1.qz2". SFTP keeps its slash because its
    // path is absolute on the server's disk.
    if (!Sftp()) remote.erase(0, 1);
    EXPECT_EQ(Connect()->GetRemoteFile(UNI::String(remote), UNI::String(local.string())),
              Orvane::kFtpOk);
    EXPECT_EQ(ReadFileText(local), chart);
    EXPECT_FALSE(fs::exists(local.string() + ".part"));
}

// Covers a failure after reaching the server and one before any connection exists. The two must
// give different codes, yet leave the local folder in the same state.
TEST_P(FtpConnectionTest, AFailedGetKeepsTheOldLocalFile) {
    const fs::path local = local_ / "chart.qz2";
    struct Case {
        const char* what;
        // Empty selects the running server, as in Connect().
        std::string address;
        std::string remote;
        std::int32_t result;
    };
    const Case cases[] = {
        {"missing remote file", "", Remote("missing.qz2"), Orvane::kFtpRemoteNotFound},
        {"refused connection", "127.0.0.1:1", Remote("any.qz2"), Orvane::kFtpCannotConnect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so one case cannot spoil the starting state of the next.
        WriteFileText(local, "old");
        // A stale part of an earlier attempt goes.
        WriteFileText(local.string() + ".part", "stale");
        EXPECT_EQ(
            Connect(c.address)->GetRemoteFile(UNI::String(c.remote), UNI::String(local.string())),
            c.result);
        EXPECT_EQ(ReadFileText(local), "old");
        // Neither the stale part nor a new one may be left behind, even when no connection was
        // made.
        EXPECT_FALSE(fs::exists(local.string() + ".part"));
    }
}

TEST_P(FtpConnectionTest, UploadGoesThroughAPartFileAndReplacesTheRemoteFile) {
    const fs::path local = local_ / "route.gpx";
    // The first round creates the remote file and the second replaces it. Going from 200,000 bytes
    // down to 14 would expose an upload that wrote over the old file without dropping its tail.
    for (const std::string& content : {std::string(200000, 'r'), std::string("second version")}) {
        WriteFileText(local, content);
        EXPECT_EQ(
            Connect()->UploadFile(UNI::String(local.string()), UNI::String(Remote("route 1.gpx"))),
            Orvane::kFtpOk);
        // Read straight from the server's disk, so a fault in the download code cannot hide one in
        // the upload.
        EXPECT_EQ(ReadFileText(Served("route 1.gpx")), content);
        EXPECT_FALSE(fs::exists(Served("route 1.gpx.part")));
    }
}

TEST_P(FtpConnectionTest, UploadRefusesEmptyMissingAndFolderLocalFilesWithoutContact) {
    WriteFileText(local_ / "empty", "");
    fs::create_directories(local_ / "folder");
    // A connection to nowhere: any contact would answer 3.
    auto connection = Connect("127.0.0.1:1");
    // "missing" is deliberately never created above; the other two exist but cannot be sent as a
    // file with content.
    for (const std::string& name : {"empty", "missing", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(
            connection->UploadFile(UNI::String((local_ / name).string()), UNI::String(Remote("x"))),
            Orvane::kFtpInvalidArgument);
    }
    // An empty path gets the same answer as an unusable one, again before any contact.
    EXPECT_EQ(connection->UploadFile(UNI::String(), UNI::String(Remote("x"))),
              Orvane::kFtpInvalidArgument);
}

TEST_P(FtpConnectionTest, CreatesEachLevelInTurnAndGoesOnPastExistingOnes) {
    fs::create_directories(Served("x"));
    // One connection serves all four calls, so a command that fails in one must not spoil the
    // next.
    auto connection = Connect();
    EXPECT_EQ(connection->CreateRemoteDirectory(UNI::String(Remote("x")), UNI::String("a/b/c")),
              Orvane::kFtpOk);
    EXPECT_TRUE(fs::is_directory(Served("x/a/b/c")));
    // "a" and "b" exist: their commands fail, "d" is still made.
    EXPECT_EQ(connection->CreateRemoteDirectory(UNI::String(Remote("x")), UNI::String("a/b/d/")),
              Orvane::kFtpOk);
    // The trailing slash in "a/b/d/" must not count as a further, empty level.
    EXPECT_TRUE(fs::is_directory(Served("x/a/b/d")));
    // The last level existing is the answer.
    EXPECT_EQ(connection->CreateRemoteDirectory(UNI::String(Remote("x")), UNI::String("a")),
              Orvane::kFtpTransferFailed);
    // A lone slash contains no level to create. That is reported as a failure of its own kind, not
    // as success for having nothing to do.
    EXPECT_EQ(connection->CreateRemoteDirectory(UNI::String(Remote("x")), UNI::String("/")),
              Orvane::kFtpFailed);
}

// The names and sizes are chosen to strain the parsing of a listing: spaces in names, a size
// beyond 32 bits and a symbolic link.
TEST_P(FtpConnectionTest, ListsTheServersRealListing) {
    fs::create_directories(Served("Sea charts"));
    fs::create_directories(Served("routes"));
    WriteFileText(Served("my route.gpx"), "12345");
    {
        // Sparse: 3 GiB listed, nothing written.
        std::ofstream(Served("card.img")).close();
        fs::resize_file(Served("card.img"), kThreeGiB);
    }
    // A long listing may show a link as "latest -> my route.gpx"; the lookup of "latest" below
    // passes only if the name is cut before the arrow. The relative target resolves inside the
    // served folder.
    fs::create_symlink("my route.gpx", Served("latest"));
    std::vector<S_FILE_INFO> entries;
    ASSERT_EQ(Connect()->ListRemoteDirectory(UNI::String(Remote()), entries), Orvane::kFtpOk);
    std::map<std::string, S_FILE_INFO> byName;
    // The map makes lookups independent of order but merges duplicates, and operator[] adds a
    // default entry for an absent name. The separate check of entries.size() is therefore what
    // proves that exactly five entries came back.
    for (const S_FILE_INFO& e : entries) byName[e.fileName.toUtf8()] = e;
    ASSERT_TRUE(byName.count("Sea charts"));
    EXPECT_TRUE(byName["Sea charts"].isDirectory);
    EXPECT_TRUE(byName["routes"].isDirectory);
    EXPECT_EQ(byName["my route.gpx"].fileSize, 5);
    EXPECT_FALSE(byName["my route.gpx"].isDirectory);
    EXPECT_EQ(byName["card.img"].fileSize, kThreeGiB);
    EXPECT_TRUE(byName.count("latest")) << "names: " << entries.size();
    EXPECT_EQ(byName.size(), 5u);
    // Directories come first.
    ASSERT_EQ(entries.size(), 5u);
    // Two folders and three other entries were made, so indexes 0 and 1 must be folders and 2 must
    // not. The order within each group is left open.
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_FALSE(entries[2].isDirectory);
}

TEST_P(FtpConnectionTest, DeletesAFileAndAWholeTree) {
    WriteFileText(Served("one.gpx"), "1");
    EXPECT_EQ(Connect()->DeleteRemoteFile(UNI::String(Remote("one.gpx"))), Orvane::kFtpOk);
    EXPECT_FALSE(fs::exists(Served("one.gpx")));
    // Deleting a file that is gone means the server rejects the command, which is reported as a
    // failed transfer and not with the not-found code that a download gives.
    EXPECT_EQ(Connect()->DeleteRemoteFile(UNI::String(Remote("one.gpx"))),
              Orvane::kFtpTransferFailed);

    // Servers remove only empty folders, so the walk has to delete the contents first, deepest
    // level first. The space in a folder name and the single backslash in a file name must survive
    // the trip from listing to delete command.
    fs::create_directories(Served("tree/a b/c"));
    WriteFileText(Served("tree/top.txt"), "t");
    WriteFileText(Served("tree/a b/mid file"), "m");
    WriteFileText(Served("tree/a b/c/back\\slash"), "b");
    EXPECT_EQ(Connect()->DeleteRemoteDirectory(UNI::String(Remote("tree"))), Orvane::kFtpOk);
    EXPECT_FALSE(fs::exists(Served("tree")));
}

// A quote could end a quoted argument early, and a CR or LF would end the command line: "a\nrmd /"
// would then be read as two commands.
TEST_P(FtpConnectionTest, NamesThatWouldChangeACommandAreRefusedBeforeSending) {
    auto connection = Connect();
    // (A NUL never gets this far: the engine's strings end at one.)
    for (const std::string& bad :
         {std::string("a\"b"), std::string("a\rb"), std::string("a\nrmd /")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(connection->DeleteRemoteFile(UNI::String(Remote(bad))),
                  Orvane::kFtpInvalidArgument);
        EXPECT_EQ(connection->DeleteRemoteDirectory(UNI::String(Remote(bad))),
                  Orvane::kFtpInvalidArgument);
        // Here the bad text is in the levels to create and the base path is good, so both
        // arguments of the call need the check.
        EXPECT_EQ(connection->CreateRemoteDirectory(UNI::String(Remote()), UNI::String(bad)),
                  Orvane::kFtpInvalidArgument);
    }
    // A listed name with a quote stops the walk before any command for it.
    fs::create_directories(Served("tree"));
    // Written on disk directly, since the name is legal there but the connection would refuse to
    // send it.
    WriteFileText(Served("tree/we\"ird"), "w");
    EXPECT_EQ(connection->DeleteRemoteDirectory(UNI::String(Remote("tree"))),
              Orvane::kFtpInvalidArgument);
    // The file still being there shows that the refusal came before its delete command.
    EXPECT_TRUE(fs::exists(Served("tree/we\"ird")));
}

// Has the argument order of libcurl's classic progress function: user pointer, download total,
// bytes downloaded, upload total, bytes uploaded. A non-zero return stops the transfer; waiting
// for the first bytes makes it stop midway and not before it starts.
int AbortAfterFirstBytes(void* calls, double, double downloaded, double, double) {
    ++*static_cast<int*>(calls);
    return downloaded > 0 ? 1 : 0;
}

TEST_P(FtpConnectionTest, AProgressCallbackAsksToStop) {
    // 8 MiB is far more than arrives in one piece, so the callback sees a download that has begun
    // but not finished.
    WriteFileText(Served("big.bin"), std::string(8 * 1024 * 1024, 'b'));
    const fs::path local = local_ / "big.bin";
    auto connection = Connect();
    // The callback writes through this address, so the counter has to outlive both downloads.
    int calls = 0;
    EXPECT_TRUE(connection->RegisterProgressCallback(&calls, AbortAfterFirstBytes));
    EXPECT_EQ(
        connection->GetRemoteFile(UNI::String(Remote("big.bin")), UNI::String(local.string())),
        Orvane::kFtpAborted);
    EXPECT_GT(calls, 0);
    // No local file existed before, so an aborted download must leave nothing under either name.
    EXPECT_FALSE(fs::exists(local));
    EXPECT_FALSE(fs::exists(local.string() + ".part"));
    // The callback stays in force for the next operation.
    calls = 0;
    EXPECT_EQ(
        connection->GetRemoteFile(UNI::String(Remote("big.bin")), UNI::String(local.string())),
        Orvane::kFtpAborted);
    // Shows that the second abort came from the callback being called again and not from a state
    // left by the first.
    EXPECT_GT(calls, 0);
}

TEST(FtpConnectionCredentials, ThePasswordNeverReachesTheLog) {
    // A server of its own, because gServers exists only while the parameterised suite runs.
    testsupport::FtpServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    WriteFileText(server.Root() / "f", "f");
    testsupport::TempDir local;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    OrvFTPNetworkConnection good(UNI::String("127.0.0.1:" + std::to_string(server.Port())),
                                 UNI::String(server.User()), UNI::String(server.Password()),
                                 OrvFTPNetworkConnection::FTP);
    // The results are only stored here and checked after capturing ends. A failed check at this
    // point would print into the captured text, and a fatal one would leave the capture running.
    const std::int32_t fetched =
        good.GetRemoteFile(UNI::String("/f"), UNI::String((local / "f").string()));
    // The wrong password contains the right one as its tail, so the single search below also finds
    // a log line that prints the rejected password.
    OrvFTPNetworkConnection wrong(
        UNI::String("127.0.0.1:" + std::to_string(server.Port())), UNI::String(server.User()),
        UNI::String("not-" + server.Password()), OrvFTPNetworkConnection::FTP);
    const std::int32_t refused =
        wrong.GetRemoteFile(UNI::String("/f"), UNI::String((local / "g").string()));
    // Reading the captured text also ends the capture, so later failures are visible again.
    const std::string printed =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fetched, Orvane::kFtpOk);
    EXPECT_NE(refused, Orvane::kFtpOk);
    EXPECT_EQ(printed.find(server.Password()), std::string::npos);
}

// The host key checks of SFTP.
class SftpHostKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running()) << server_.Log();
        WriteFileText(server_.Root() / "f", "content");
        WriteFileText(keys_ / "known_hosts", server_.KnownHostsLine() + "\n");
        // ssh-keygen works out the fingerprint, so the pinning tests compare against a value that
        // does not come from the code under test.
        const testsupport::ProgramResult printed = testsupport::RunProgram(
            {"/usr/bin/ssh-keygen", "-l", "-E", "sha256", "-f", (keys_ / "known_hosts").string()});
        ASSERT_EQ(printed.exitCode, 0) << printed.output;
        // "256 SHA256:<base64> [127.0.0.1]:port (ED25519)"
        const std::size_t start = printed.output.find("SHA256:");
        ASSERT_NE(start, std::string::npos) << printed.output;
        // Takes the text from "SHA256:" up to the next space. In "256 SHA256:abc [host]" that
        // starts at 4, the space is at 14, and the 10 characters "SHA256:abc" remain.
        fingerprint_ = printed.output.substr(start, printed.output.find(' ', start) - start);
    }

    // Downloads the file "f" to "got" over a new connection whose address, user and key are right.
    // The caller's function sets the host key checks before the transfer, so the result depends on
    // them alone.
    std::int32_t Fetch(const std::function<void(OrvFTPNetworkConnection&)>& checks) {
        OrvFTPNetworkConnection c(UNI::String("127.0.0.1:" + std::to_string(server_.Port())),
                                  UNI::String(server_.User()), UNI::String(),
                                  OrvFTPNetworkConnection::SFTP);
        c.SetPrivateKeyFile(UNI::String(server_.ClientKey().string()), UNI::String());
        checks(c);
        return c.GetRemoteFile(UNI::String((server_.Root() / "f").string()),
                               UNI::String((keys_ / "got").string()));
    }

    testsupport::SftpServer server_;
    testsupport::TempDir keys_;
    // Keeps its "SHA256:" prefix.
    std::string fingerprint_;
};

// Either check is enough alone: the first download uses only the known-hosts file, the later two
// only a pinned fingerprint.
TEST_F(SftpHostKeyTest, AKnownOrPinnedKeyIsAccepted) {
    EXPECT_EQ(Fetch([&](OrvFTPNetworkConnection& c) {
                  c.SetKnownHostsFile(UNI::String((keys_ / "known_hosts").string()));
              }),
              Orvane::kFtpOk);
    EXPECT_EQ(ReadFileText(keys_ / "got"), "content");
    // substr(7) drops the seven characters of "SHA256:", so the pin must be accepted with and
    // without its prefix.
    for (const std::string& pin : {fingerprint_, fingerprint_.substr(7)}) {
        // Removed first, so that finding the file afterwards proves a new download.
        fs::remove(keys_ / "got");
        EXPECT_EQ(Fetch([&](OrvFTPNetworkConnection& c) { c.SetHostKeySha256(UNI::String(pin)); }),
                  Orvane::kFtpOk);
        EXPECT_TRUE(fs::exists(keys_ / "got"));
    }
}

TEST_F(SftpHostKeyTest, AnUnknownChangedOrUncheckedKeyIsRefused) {
    // Another host's key under this host's name.
    ASSERT_TRUE(testsupport::MakeSshKeyPair(keys_ / "other"));
    std::string other = ReadFileText(keys_ / "other.pub");
    // A public key file reads "type key comment". Cutting at the second space drops the comment:
    // "ssh-ed25519 AAAA me" has spaces at 11 and 16, which leaves "ssh-ed25519 AAAA".
    other = other.substr(0, other.find(' ', other.find(' ') + 1));
    // The first field of a known-hosts line is the host, here with its port.
    const std::string hostName =
        server_.KnownHostsLine().substr(0, server_.KnownHostsLine().find(' '));
    // The right host with a wrong key is a changed key. The next file lists only port 1, so this
    // server is not in it at all.
    WriteFileText(keys_ / "changed", hostName + " " + other + "\n");
    WriteFileText(keys_ / "unknown", "[127.0.0.1]:1 " + other + "\n");
    struct Case {
        const char* what;
        std::function<void(OrvFTPNetworkConnection&)> checks;
    };
    // The pin of 43 letters has the length of an unpadded base64 SHA-256 (32 bytes), so it is
    // refused as a mismatch and not for its shape. The last case sets no check, which must also
    // end in refusal.
    const Case cases[] = {
        {"changed key",
         [&](auto& c) { c.SetKnownHostsFile(UNI::String((keys_ / "changed").string())); }},
        {"unknown host",
         [&](auto& c) { c.SetKnownHostsFile(UNI::String((keys_ / "unknown").string())); }},
        {"missing known-hosts file",
         [&](auto& c) { c.SetKnownHostsFile(UNI::String((keys_ / "none").string())); }},
        {"wrong fingerprint",
         [&](auto& c) { c.SetHostKeySha256(UNI::String("SHA256:" + std::string(43, 'A'))); }},
        {"no check configured", [](auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server, user and key are all good, so the refusal can come only from the host key.
        EXPECT_EQ(Fetch(c.checks), Orvane::kFtpFailed);
        EXPECT_FALSE(fs::exists(keys_ / "got"));
    }
}

}  // namespace ftp_connection_test
