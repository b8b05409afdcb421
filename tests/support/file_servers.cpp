/*
 * Runs real FTP and SFTP servers as child processes and learns from their output when they are
 * ready. A constructor does not throw for a server that fails to start: the port stays 0 until the
 * listening line has been seen, and the log tells the rest. The FTP script binds port 0 and prints
 * what it got, while for sshd a port is chosen first, written into a configuration file and tried
 * again on failure. Both destructors stop the server before the temporary folder it works in goes.
 */
#include "tests/support/file_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace testsupport {
namespace {

// Debian's interpreter, which has the packaged pyftpdlib; not whatever
// python3 comes first on the path.
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kSshd[] = "/usr/sbin/sshd";
constexpr char kSshKeygen[] = "/usr/bin/ssh-keygen";

// Prints the port it got, then serves until stopped.
constexpr char kFtpScript[] = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
user, password, root = sys.argv[1:4]
logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
Handler.permit_foreign_addresses = False
# A refused login is answered at once: tests of wrong passwords stay quick.
Handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), Handler)
print("ftp listening on port %d" % server.address[1], flush=True)
server.serve_forever()
)";

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port nobody listens on at the moment; sshd cannot be asked to pick one
// and report it, so a start that loses the port to someone else is retried.
int FreePort() {
    // The address keeps port 0, so bind lets the kernel choose, and getsockname reads the choice
    // back. Closing the socket frees the port for sshd.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

std::string RandomToken(std::size_t length) {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    // The range is inclusive and sizeof counts the closing NUL: 62 characters make sizeof 63, so
    // the last index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string token;
    for (std::size_t i = 0; i < length; ++i) token += kAlphabet[pick(device)];
    return token;
}

FtpServer::FtpServer()
    : root_(dir_ / "root"), user_("u" + RandomToken(8)), password_(RandomToken(20)) {
    std::filesystem::create_directories(root_);
    // With -c, Python puts "-c" itself in sys.argv[0], so user, password and root arrive as
    // sys.argv[1:4].
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kPython, "-c", kFtpScript, user_, password_, root_.string()});
    // WaitForLine returns what follows the prefix, such as "40123". If the script ends or time
    // runs out it returns an empty string, which atoi turns into 0, and Running() is then false.
    port_ = std::atoi(server_->WaitForLine("ftp listening on port ").c_str());
}

FtpServer::~FtpServer() { server_->Stop(); }

std::string FtpServer::Log() const { return server_->Output(); }

std::string FtpServer::Url(const std::string& path) const {
    return "ftp://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

// The empty -N passphrase keeps ssh-keygen from prompting. The path should be unused, since
// ssh-keygen asks before overwriting a key and the child's input is empty.
bool MakeSshKeyPair(const std::filesystem::path& path) {
    return RunProgram({kSshKeygen, "-q", "-t", "ed25519", "-N", "", "-C", "loopback test", "-f",
                       path.string()})
               .exitCode == 0;
}

SftpServer::SftpServer() : root_(dir_ / "root"), keys_(dir_ / "keys") {
    std::filesystem::create_directories(root_);
    std::filesystem::create_directories(keys_);
    // The server runs as the current user, and sshd without root can only log in that same
    // account, so AllowUsers must name it.
    const passwd* account = ::getpwuid(::geteuid());
    user_ = account != nullptr ? account->pw_name : "root";
    if (!MakeSshKeyPair(keys_ / "host") || !MakeSshKeyPair(keys_ / "client")) {
        setupLog_ = "ssh-keygen failed";
        return;
    }
    std::filesystem::copy_file(keys_ / "client.pub", keys_ / "authorized_keys");
    // sshd running as root insists on its privilege-separation folder.
    if (::geteuid() == 0) ::mkdir("/run/sshd", 0755);
    // For "ssh-ed25519 KEY loopback test" the inner find gives 11, the outer one 15, and the first
    // 15 characters stay.
    std::string hostKey = ReadText(keys_ / "host.pub");
    // "type key comment": the line keeps type and key.
    hostKey = hostKey.substr(0, hostKey.find(' ', hostKey.find(' ') + 1));

    constexpr int kAttempts = 5;
    // Ends at the first attempt that sets port_; if all five fail, port_ stays 0.
    for (int attempt = 0; attempt < kAttempts && port_ == 0; ++attempt) {
        const int port = FreePort();
        const std::filesystem::path config = dir_ / "sshd_config";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before sshd reads it.
        std::ofstream(config) << "ListenAddress 127.0.0.1:" << port << "\n"
                              << "HostKey " << (keys_ / "host").string() << "\n"
                              << "PidFile none\n"
                              << "AuthorizedKeysFile " << (keys_ / "authorized_keys").string()
                              << "\n"
                              << "AuthenticationMethods publickey\n"
                              << "PubkeyAuthentication yes\n"
                              << "PasswordAuthentication no\n"
                              << "KbdInteractiveAuthentication no\n"
                              << "PermitRootLogin prohibit-password\n"
                              << "UsePAM no\n"
                              << "StrictModes no\n"
                              << "AllowUsers " << user_ << "\n"
                              << "AllowTcpForwarding no\n"
                              << "X11Forwarding no\n"
                              << "PermitTTY no\n"
                              << "Subsystem sftp internal-sftp -d " << root_.string() << "\n"
                              << "ForceCommand internal-sftp -d " << root_.string() << "\n"
                              << "LogLevel INFO\n";
        // -D keeps sshd in the foreground, so the child we hold is the server itself and can be
        // stopped; -e sends its log to standard error, where WaitForOutput finds the listening
        // line.
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kSshd, "-D", "-e", "-f", config.string()});
        if (server_->WaitForOutput("Server listening on 127.0.0.1 port " + std::to_string(port))) {
            port_ = port;
            // Known-hosts files put the address in brackets when a port follows it.
            knownHosts_ = "[127.0.0.1]:" + std::to_string(port) + " " + hostKey;
        } else {
            // Saved here because the next attempt replaces server_ and its output with it.
            setupLog_ += server_->Output();
            server_->Stop();
        }
    }
}

SftpServer::~SftpServer() {
    // There is no server when making the keys failed.
    if (server_) server_->Stop();
}

std::string SftpServer::Log() const {
    return setupLog_ + (server_ ? server_->Output() : std::string());
}

std::string SftpServer::Url(const std::string& path) const {
    return "sftp://127.0.0.1:" + std::to_string(port_) + (root_ / path).string();
}

}  // namespace testsupport
