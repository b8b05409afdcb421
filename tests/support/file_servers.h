#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// Random letters and digits, for names and passwords made per test.
std::string RandomToken(std::size_t length);

// An FTP server (pyftpdlib) on 127.0.0.1, at a port the system picks, serving
// a fresh temporary folder to one user with a password made for the test
// (read, write, list, delete, rename, make folders), passive transfers on
// 127.0.0.1 too. Stopped and reaped with the object.
class FtpServer {
public:
    FtpServer();
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // False when the server did not come up; Log() says why.
    bool Running() const { return port_ > 0; }
    std::string Log() const;
    int Port() const { return port_; }
    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }
    // The served folder: "ftp://.../a" is Root() / "a".
    const std::filesystem::path& Root() const { return root_; }
    // "ftp://127.0.0.1:<port>/<path>", without credentials.
    std::string Url(const std::string& path) const;

private:
    TempDir dir_;
    std::filesystem::path root_;
    std::string user_;
    std::string password_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

// Makes an unencrypted ed25519 key pair at `path` and `path`.pub.
bool MakeSshKeyPair(const std::filesystem::path& path);

// An SFTP server: OpenSSH's sshd in the foreground with a configuration of
// its own, listening on 127.0.0.1 only at a free port, public-key login only,
// for the user running the tests, the built-in SFTP server starting in a
// fresh temporary folder. Host and client keys are made for the test; the
// known-hosts line lets a client check the host. Stopped and reaped with the
// object.
class SftpServer {
public:
    SftpServer();
    ~SftpServer();
    SftpServer(const SftpServer&) = delete;
    SftpServer& operator=(const SftpServer&) = delete;

    bool Running() const { return port_ > 0; }
    std::string Log() const;
    int Port() const { return port_; }
    const std::string& User() const { return user_; }
    // The served folder (an absolute path: SFTP paths are absolute).
    const std::filesystem::path& Root() const { return root_; }
    // The client's key pair, accepted by the server.
    std::filesystem::path ClientKey() const { return keys_ / "client"; }
    std::filesystem::path ClientPublicKey() const { return keys_ / "client.pub"; }
    // "[127.0.0.1]:<port> ssh-ed25519 <key>" for a known-hosts file.
    const std::string& KnownHostsLine() const { return knownHosts_; }
    // "sftp://127.0.0.1:<port>" + Root() / path.
    std::string Url(const std::string& path) const;

private:
    TempDir dir_;
    std::filesystem::path root_;
    std::filesystem::path keys_;
    std::string user_;
    std::string knownHosts_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
    std::string setupLog_;
};

}  // namespace testsupport
