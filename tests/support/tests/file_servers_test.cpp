/*
 * Checks the child-process helper and the FTP and SFTP servers from outside, with the curl command
 * line as the client. A fixture makes a server and temporary folders anew for each case, and SetUp
 * ends the case with the server's log if it is not running. Uploads are read back straight from
 * the server's root and downloads are placed there directly, so each direction is checked without
 * relying on the other. The SFTP cases also give curl a HOME of their own, where it finds the host
 * key to expect.
 */
#include "tests/support/file_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ProgramResult;
using testsupport::RunProgram;

// curl's exit codes the tests look for.
constexpr int kCurlLoginDenied = 67;
// For a peer curl cannot verify; here, an SSH host key that differs from the known one.
constexpr int kCurlPeerRefused = 60;

// Puts the program and the common options before args. --silent drops the progress meter, and
// --show-error still prints why a transfer failed, so that output is fit for a failure message.
ProgramResult Curl(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), {"/usr/bin/curl", "--silent", "--show-error", "--max-time", "60"});
    return RunProgram(args, env);
}

TEST(ChildProcess, ReportsExitCodeAndOutputAndStopsAProgramThatRunsOn) {
    // One line goes to each stream; output is expected to hold both, in the order written.
    const ProgramResult done = RunProgram({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(done.exitCode, 3);
    EXPECT_EQ(done.output, "out\nerr\n");

    // exec puts sleep in the shell's place, so the signal meets the program that runs on and not a
    // shell in front of it.
    testsupport::ChildProcess sleeper({"/bin/sh", "-c", "echo up; exec sleep 600"});
    // The line is "up": the rest after the prefix "u" comes back. Waiting for it also makes sure
    // that the program has begun before it is stopped.
    EXPECT_EQ(sleeper.WaitForLine("u"), "p");
    sleeper.Stop();
    EXPECT_EQ(sleeper.Wait(), -1);  // ended by the signal, already reaped
    // A program that cannot be started is expected to look as it does in a shell, with exit code
    // 127.
    const ProgramResult missing = RunProgram({"/nonexistent/program"});
    EXPECT_EQ(missing.exitCode, 127) << missing.output;
}

// The server comes up with the fixture object. The fatal assertion in SetUp keeps the test's body
// from running without it.
class FtpServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Running()) << server_.Log(); }
    std::string Login() const { return server_.User() + ":" + server_.Password(); }

    testsupport::FtpServer server_;
    testsupport::TempDir local_;
};

TEST_F(FtpServerTest, PutsGetsAndListsFilesWithCurl) {
    const std::string chart(3000, 'c');
    testsupport::WriteFileText(local_ / "up.bin", chart);
    // The root has no "cards" folder yet; --ftp-create-dirs has curl make it before the upload.
    const ProgramResult put = Curl({"--user", Login(), "--ftp-create-dirs", "-T",
                                    (local_ / "up.bin").string(), server_.Url("cards/up.bin")});
    ASSERT_EQ(put.exitCode, 0) << put.output << server_.Log();
    EXPECT_EQ(testsupport::ReadFileText(server_.Root() / "cards/up.bin"), chart);

    testsupport::WriteFileText(server_.Root() / "route.gpx", "<gpx/>");
    const ProgramResult get =
        Curl({"--user", Login(), "-o", (local_ / "route.gpx").string(), server_.Url("route.gpx")});
    ASSERT_EQ(get.exitCode, 0) << get.output;
    EXPECT_EQ(testsupport::ReadFileText(local_ / "route.gpx"), "<gpx/>");

    // By now the root holds the route placed there directly and the folder the upload made.
    const ProgramResult list = Curl({"--user", Login(), "--list-only", server_.Url("")});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("route.gpx"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("cards"), std::string::npos) << list.output;
}

TEST_F(FtpServerTest, RefusesAWrongPasswordAndAnotherUser) {
    // The right user with a wrong password, then a user the server does not have: both must fail
    // at the login.
    for (const std::string& login : {server_.User() + ":wrong", std::string("anonymous:guest")}) {
        SCOPED_TRACE(login);
        EXPECT_EQ(Curl({"--user", login, "--list-only", server_.Url("")}).exitCode,
                  kCurlLoginDenied);
    }
}

class SftpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running()) << server_.Log();
        // curl's command line checks the host against the user's own
        // known-hosts file: a home made for the test holds it.
        std::filesystem::create_directories(home_ / ".ssh");
        testsupport::WriteFileText(home_ / ".ssh/known_hosts", server_.KnownHostsLine() + "\n");
    }
    // The colon with nothing after it gives an empty password, so curl does not stop to ask for
    // one; the key pair does the login.
    ProgramResult Sftp(std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--user", server_.User() + ":", "--key", server_.ClientKey().string(),
                     "--pubkey", server_.ClientPublicKey().string()});
        return Curl(args, {"HOME=" + home_.path().string()});
    }

    testsupport::SftpServer server_;
    testsupport::TempDir home_;
    testsupport::TempDir local_;
};

TEST_F(SftpServerTest, PutsGetsAndListsFilesWithCurl) {
    const std::string track(5000, 't');
    testsupport::WriteFileText(local_ / "track.gpx", track);
    const ProgramResult put =
        Sftp({"-T", (local_ / "track.gpx").string(), server_.Url("track.gpx")});
    ASSERT_EQ(put.exitCode, 0) << put.output << server_.Log();
    EXPECT_EQ(testsupport::ReadFileText(server_.Root() / "track.gpx"), track);

    std::filesystem::create_directories(server_.Root() / "Charts");
    testsupport::WriteFileText(server_.Root() / "Charts/card.img", "image");
    const ProgramResult get =
        Sftp({"-o", (local_ / "card.img").string(), server_.Url("Charts/card.img")});
    ASSERT_EQ(get.exitCode, 0) << get.output;
    EXPECT_EQ(testsupport::ReadFileText(local_ / "card.img"), "image");

    // curl takes an SFTP URL for a folder to list only when it ends in a slash.
    const ProgramResult list = Sftp({"--list-only", server_.Url("") + "/"});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("track.gpx"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("Charts"), std::string::npos) << list.output;
}

// Each half spoils one side of the trust: first the host key the client expects, then the key the
// client shows. The file's absence from the root proves that the upload was stopped and not merely
// reported as failed.
TEST_F(SftpServerTest, RefusesAWrongHostKeyAndAnUnknownClientKey) {
    const testsupport::TempDir keys;
    ASSERT_TRUE(testsupport::MakeSshKeyPair(keys / "other"));
    std::string other = testsupport::ReadFileText(keys / "other.pub");
    // A public key file reads "type key comment". The cut at the second space leaves type and key,
    // the fields that follow the host in known_hosts.
    other = other.substr(0, other.find(' ', other.find(' ') + 1));
    testsupport::WriteFileText(
        home_ / ".ssh/known_hosts",
        "[127.0.0.1]:" + std::to_string(server_.Port()) + " " + other + "\n");
    testsupport::WriteFileText(local_ / "x", "x");
    const ProgramResult wrongHost = Sftp({"-T", (local_ / "x").string(), server_.Url("x")});
    EXPECT_EQ(wrongHost.exitCode, kCurlPeerRefused) << wrongHost.output;
    EXPECT_FALSE(std::filesystem::exists(server_.Root() / "x"));

    // The right host, a client key the server does not know.
    testsupport::WriteFileText(home_ / ".ssh/known_hosts", server_.KnownHostsLine() + "\n");
    // Goes through Curl, since Sftp would add the key the server knows.
    const ProgramResult stranger =
        Curl({"--user", server_.User() + ":", "--key", (keys / "other").string(), "--pubkey",
              (keys / "other.pub").string(), "-T", (local_ / "x").string(), server_.Url("x")},
             {"HOME=" + home_.path().string()});
    EXPECT_EQ(stranger.exitCode, kCurlLoginDenied) << stranger.output;
    EXPECT_FALSE(std::filesystem::exists(server_.Root() / "x"));
}

// The ports are copied out of the block because they are tried after both servers are gone.
TEST(FileServers, StopWithTheirObjects) {
    int ftpPort;
    int sftpPort;
    {
        testsupport::FtpServer ftp;
        testsupport::SftpServer sftp;
        ASSERT_TRUE(ftp.Running()) << ftp.Log();
        ASSERT_TRUE(sftp.Running()) << sftp.Log();
        ftpPort = ftp.Port();
        sftpPort = sftp.Port();
    }
    // Nothing listens there any more (curl's "could not connect").
    for (const int port : {ftpPort, sftpPort}) {
        EXPECT_EQ(Curl({"telnet://127.0.0.1:" + std::to_string(port)}).exitCode, 7);
    }
}

}  // namespace
