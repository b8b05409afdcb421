#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace testsupport {
namespace {

// A body length as HTTP gives it: decimal digits only (the field's trailing
// blanks aside), no sign; none when the text is not one or is too long to be a
// length a test sends.
std::optional<std::size_t> ParseContentLength(std::string text) {
    constexpr std::size_t kMaxDigits = 12;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

constexpr char kBadRequest[] =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

}  // namespace

std::string ReceivedRequest::Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (k.size() == name.size() && ::strncasecmp(k.c_str(), name.c_str(), k.size()) == 0)
            return v;
    }
    return {};
}

TestCertificate::TestCertificate() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("loopback test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    // Named by process and a count, so that certificates living side by side
    // do not share a file.
    static std::atomic<int> made{0};
    pemPath =
        (std::filesystem::temp_directory_path() /
         ("loopback-ca-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".pem"))
            .string();
    FILE* f = std::fopen(pemPath.c_str(), "w");
    if (f != nullptr) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
}

TestCertificate::~TestCertificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
    std::remove(pemPath.c_str());
}

LoopbackServer::LoopbackServer(Handler handler, const TestCertificate* tls)
    : handler_(std::move(handler)) {
    if (tls != nullptr) {
        // OpenSSL writes through plain write(): a client that hangs up while a
        // reply is on its way would otherwise kill the whole test program with
        // SIGPIPE instead of failing the one write.
        std::signal(SIGPIPE, SIG_IGN);
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, tls->cert);
        SSL_CTX_use_PrivateKey(ctx_, tls->key);
    }
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe(stop_) != 0) std::abort();
    thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    [[maybe_unused]] ssize_t n = ::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return std::string(ctx_ != nullptr ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackServer::Stopped(int fd, int timeoutMs) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    ::poll(fds, 2, timeoutMs);
    return (fds[1].revents & POLLIN) != 0;
}

void LoopbackServer::Serve() {
    while (!Stopped(listen_)) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        SSL* ssl = nullptr;
        if (ctx_ != nullptr) {
            ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) <= 0) {  // the client refused us
                SSL_free(ssl);
                ::close(fd);
                continue;
            }
        }
        HandleConnection(fd, ssl);
        if (ssl != nullptr) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
    }
}

long LoopbackServer::Read(int fd, SSL* ssl, char* buffer, std::size_t size) {
    if (ssl != nullptr) return SSL_read(ssl, buffer, static_cast<int>(size));
    if (Stopped(fd, 10000)) return -1;
    return ::read(fd, buffer, size);
}

void LoopbackServer::Write(int fd, SSL* ssl, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const long n =
            ssl != nullptr
                ? SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done))
                : ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void LoopbackServer::HandleConnection(int fd, SSL* ssl) {
    std::string in;
    char buffer[4096];
    std::size_t headerEnd;
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
        const long n = Read(fd, ssl, buffer, sizeof buffer);
        if (n <= 0) return;
        in.append(buffer, static_cast<std::size_t>(n));
    }
    ReceivedRequest request;
    const std::string head = in.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    request.method = first.substr(0, first.find(' '));
    request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
    std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(pos, end - pos);
        const std::size_t colon = line.find(':');
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        request.headers.emplace_back(line.substr(0, colon), value);
        pos = end + 2;
    }
    const std::string lengthText = request.Header("Content-Length");
    const std::optional<std::size_t> parsed =
        lengthText.empty() ? std::optional<std::size_t>(0) : ParseContentLength(lengthText);
    if (!parsed) {
        // A length that is not a number is the client's fault: answer it and
        // keep serving the test's other connections.
        Write(fd, ssl, kBadRequest);
        return;
    }
    const std::size_t length = *parsed;
    request.body = in.substr(headerEnd + 4);
    while (request.body.size() < length) {
        const long n = Read(fd, ssl, buffer, sizeof buffer);
        if (n <= 0) return;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const Reply reply = handler_(request);
    if (reply.hang) {
        Stopped(fd);  // until the client goes away or the test ends
        return;
    }
    Write(fd, ssl, reply.raw);
}

}  // namespace testsupport
