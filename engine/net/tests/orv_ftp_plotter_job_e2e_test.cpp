// End to end: a job as the plotter link runs one against a chart plotter's
// SFTP server (OpenSSH's sshd): log in with the plotter's key, checking its
// host key, look at the card, make the exchange folders, send a route,
// fetch the card's chart file, see the route listed, clear the folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/net/orv_ftp_network_connection.h"
#include "tests/support/file_servers.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace ftp_plotter_job_e2e_test {

namespace fs = std::filesystem;
using Orvane::OrvFTPNetworkConnection;
using Orvane::S_FILE_INFO;

// Indexes a listing by name, so the checks do not depend on the order the server lists in. Of two
// entries with the same name the later one would stay.
std::map<std::string, S_FILE_INFO> ByName(const std::vector<S_FILE_INFO>& entries) {
    std::map<std::string, S_FILE_INFO> named;
    for (const S_FILE_INFO& e : entries) named[e.fileName.toUtf8()] = e;
    return named;
}

// Counts the calls and returns 0, which lets the transfer go on; a non-zero value would abort it.
int CountProgress(void* calls, double, double, double, double) {
    ++*static_cast<int*>(calls);
    return 0;
}

// One connection carries out the whole job, so each step also shows that the one before left it
// usable. The steps build on each other, which is why most of their checks are fatal.
TEST(FtpPlotterJobEndToEnd, ListsPutsAndGetsAgainstSshd) {
    testsupport::SftpServer plotter;
    ASSERT_TRUE(plotter.Running()) << plotter.Log();
    testsupport::TempDir phone;
    // SFTP paths are the server's own disk paths, so the same string serves the connection and the
    // direct checks on disk.
    const fs::path card = plotter.Root() / "Card";
    fs::create_directories(card / "Charts");
    // 2,097,169 bytes. The odd 17 keep the size from being a multiple of a usual buffer size, so
    // the last piece is a partial one.
    const std::string chart(2 * 1024 * 1024 + 17, 'k');
    testsupport::WriteFileText(card / "Charts/card chart.img", chart);
    testsupport::WriteFileText(phone / "known_hosts", plotter.KnownHostsLine() + "\n");
    const std::string route = "<gpx><rte><name>Out to the skerries</name></rte></gpx>";
    testsupport::WriteFileText(phone / "route.gpx", route);

    OrvFTPNetworkConnection link(UNI::String("127.0.0.1:" + std::to_string(plotter.Port())),
                                 UNI::String(plotter.User()), UNI::String(),
                                 OrvFTPNetworkConnection::SFTP);
    link.SetPrivateKeyFile(UNI::String(plotter.ClientKey().string()), UNI::String());
    link.SetKnownHostsFile(UNI::String((phone / "known_hosts").string()));
    int progress = 0;
    link.RegisterProgressCallback(&progress, CountProgress);

    std::vector<S_FILE_INFO> entries;
    ASSERT_EQ(link.ListRemoteDirectory(UNI::String(card.string()), entries), Orvane::kFtpOk);
    // Listed before the exchange folders are made, so "Charts" must be the only entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fileName.toUtf8(), "Charts");
    EXPECT_TRUE(entries[0].isDirectory);

    // Neither level exists yet; both must be made for the upload below to have somewhere to go.
    ASSERT_EQ(
        link.CreateRemoteDirectory(UNI::String(card.string()), UNI::String("Exchange/Routes")),
        Orvane::kFtpOk);
    const std::string remoteRoute = (card / "Exchange/Routes/route.gpx").string();
    ASSERT_EQ(
        link.UploadFile(UNI::String((phone / "route.gpx").string()), UNI::String(remoteRoute)),
        Orvane::kFtpOk);
    EXPECT_EQ(testsupport::ReadFileText(remoteRoute), route);

    const fs::path local = phone / "card chart.img";
    ASSERT_EQ(link.GetRemoteFile(UNI::String((card / "Charts/card chart.img").string()),
                                 UNI::String(local.string())),
              Orvane::kFtpOk);
    EXPECT_EQ(testsupport::ReadFileText(local), chart);
    // The count covers every operation since the callback was registered.
    EXPECT_GT(progress, 0);

    ASSERT_EQ(link.ListRemoteDirectory(UNI::String((card / "Exchange/Routes").string()), entries),
              Orvane::kFtpOk);
    const auto named = ByName(entries);
    ASSERT_EQ(named.count("route.gpx"), 1u);
    EXPECT_EQ(named.at("route.gpx").fileSize, static_cast<std::int64_t>(route.size()));
    // Nine characters are the three rwx groups, as in "rw-r--r--", without the leading type
    // letter.
    EXPECT_EQ(named.at("route.gpx").permissions.size(), 9u);

    ASSERT_EQ(link.DeleteRemoteDirectory(UNI::String((card / "Exchange").string())),
              Orvane::kFtpOk);
    EXPECT_FALSE(fs::exists(card / "Exchange"));
    // Clearing the exchange folders must not touch their neighbour on the card.
    EXPECT_TRUE(fs::exists(card / "Charts/card chart.img"));
}

}  // namespace ftp_plotter_job_e2e_test
