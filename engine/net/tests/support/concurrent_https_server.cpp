/*
 * Serves scripted HTTPS answers over connections that stay open for further requests, and also
 * makes a throwaway certificate and finds a port that refuses. Serve gives each accepted
 * connection a thread in HandleConnection, which loops: read a request, record it, ask the
 * handler, then send, hold, cut or drop the answer. Held answers wait for Release or the
 * destructor. The destructor's one byte in the stop pipe is left unread, so it ends the polls of
 * the acceptor and of all connection threads, which are joined before what they use is freed.
 */
#include "engine/net/tests/support/concurrent_https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace nettest {

// Makes a self-signed CA certificate and writes it to pemPath, so that a client given that file as
// its CA can trust the server. subjectAltName is in OpenSSL's own notation, such as IP:127.0.0.1.
NamedCertificate::NamedCertificate(const std::string& subjectAltName) {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // The field counts from 0, so 2 is version 3, the one that has extensions.
    X509_set_version(cert, 2);
    static std::atomic<long> serial{1};
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("session test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName.c_str()},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signed last, because the signature covers the fields set above.
    X509_sign(cert, key, EVP_sha256());
    static std::atomic<int> made{0};
    // Process id and counter keep the files of parallel test programs and of one program apart:
    // process 4321 writes session-ca-4321-0.pem, then session-ca-4321-1.pem.
    pemPath = (std::filesystem::temp_directory_path() /
               ("session-ca-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".pem"))
                  .string();
    FILE* f = std::fopen(pemPath.c_str(), "w");
    if (f == nullptr) std::abort();
    PEM_write_X509(f, cert);
    std::fclose(f);
}

NamedCertificate::~NamedCertificate() {
    X509_free(cert);
    EVP_PKEY_free(key);
    // The PEM file goes with the object, so a client must have loaded it before.
    std::remove(pemPath.c_str());
}

std::optional<std::string> ServedRequest::Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (::strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    }
    return std::nullopt;
}

ServedAnswer Respond(int status, const std::string& body,
                     const std::vector<std::string>& headerLines) {
    // The header lines come without line ends, and Content-Length is added here. No Connection:
    // close is added, so the client may reuse the connection.
    std::string raw = "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n";
    for (const std::string& line : headerLines) raw += line + "\r\n";
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return {raw, std::nullopt, false, false};
}

ConcurrentHttpsServer::ConcurrentHttpsServer(const NamedCertificate& certificate, Handler handler)
    : handler_(std::move(handler)) {
    // A client hanging up mid-answer fails the one write, not the program.
    std::signal(SIGPIPE, SIG_IGN);
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, certificate.cert);
    SSL_CTX_use_PrivateKey(ctx_, certificate.key);
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 64) != 0) {
        std::abort();
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(stop_, O_CLOEXEC) != 0) std::abort();
    acceptor_ = std::thread([this] { Serve(); });
}

ConcurrentHttpsServer::~ConcurrentHttpsServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a thread between testing its wait condition and going to sleep
        // cannot miss the wake-up.
        stopping_ = true;
        released_.notify_all();
    }
    [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
    // Joined first, since the acceptor adds to workers_.
    acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
    SSL_CTX_free(ctx_);
}

std::string ConcurrentHttpsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ServedRequest> ConcurrentHttpsServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int ConcurrentHttpsServer::Held() const {
    // A test can poll this until its answers are parked and only then call Release, which does not
    // count for answers held later.
    std::lock_guard lock(mutex_);
    return held_;
}

void ConcurrentHttpsServer::Release() {
    std::lock_guard lock(mutex_);
    // Frees the answers held at this moment. Each noted the generation when it began to wait: one
    // that noted 4 goes when this makes it 5, and one that starts afterwards notes 5 and waits for
    // the next call.
    ++releaseGeneration_;
    released_.notify_all();
}

void ConcurrentHttpsServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if ((fds[1].revents & POLLIN) != 0) return;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Copied into each ServedRequest, so a test can tell a reused connection from a new one.
        const int number = ++connections_;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd, number] { HandleConnection(fd, number); });
    }
}

// True when bytes (or the peer's end) can be read; false once the server
// stops.
bool ConcurrentHttpsServer::WaitReadable(int fd, SSL* ssl) {
    // Bytes that OpenSSL has already decrypted no longer show on the socket, and poll could block
    // although data is there.
    if (SSL_pending(ssl) > 0) return true;
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    ::poll(fds, 2, -1);
    return (fds[1].revents & POLLIN) == 0;
}

void ConcurrentHttpsServer::HandleConnection(int fd, int number) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    const auto read = [&](std::string& into) {
        char buffer[16384];
        if (!WaitReadable(fd, ssl)) return false;
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    const auto write = [&](const char* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const int n = SSL_write(ssl, data + done, static_cast<int>(size - done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    bool keep = SSL_accept(ssl) > 0;
    // Kept across requests: what was read beyond one request is the start of the next.
    std::string in;
    while (keep && !stopping_) {
        std::size_t headerEnd;
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            if (!read(in)) {
                keep = false;
                break;
            }
        }
        if (!keep) break;
        ServedRequest request;
        request.connection = number;
        const std::string head = in.substr(0, headerEnd);
        in.erase(0, headerEnd + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const std::size_t s1 = first.find(' ');
        const std::size_t s2 = first.rfind(' ');
        request.method = first.substr(0, s1);
        request.target = s1 == std::string::npos ? "" : first.substr(s1 + 1, s2 - s1 - 1);
        std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            std::size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const std::size_t colon = line.find(':');
            std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            request.headers.emplace_back(line.substr(0, colon), value);
            pos = end + 2;
        }
        if (request.Header("Expect").value_or("") == "100-continue") {
            keep = write("HTTP/1.1 100 Continue\r\n\r\n", 25);
        }
        const std::size_t length =
            std::strtoul(request.Header("Content-Length").value_or("0").c_str(), nullptr, 10);
        while (keep && in.size() < length) keep = read(in);
        if (!keep) break;
        request.body = in.substr(0, length);
        // Takes off just this body: with 50 bytes in hand and a length of 20, 30 stay for the next
        // round.
        in.erase(0, length);
        {
            std::lock_guard lock(mutex_);
            // Recorded before the handler runs, so Requests() also shows requests that get no
            // answer.
            requests_.push_back(request);
        }
        // Called without the lock and possibly from several connection threads at once, so a
        // handler with state must guard it itself.
        const ServedAnswer answer = handler_(request);
        // Checked before hold, so such an answer is neither held nor written.
        if (answer.closeAtOnce) break;
        if (answer.hold) {
            std::unique_lock lock(mutex_);
            ++held_;
            // Read under the same lock as the count: once Held() shows this answer, a Release is
            // sure to reach it.
            const long generation = releaseGeneration_;
            released_.wait(lock, [&] { return stopping_ || releaseGeneration_ != generation; });
            --held_;
            if (stopping_) break;
        }
        if (answer.closeAfterBytes) {
            write(answer.raw.data(), std::min(*answer.closeAfterBytes, answer.raw.size()));
            break;
        }
        keep = write(answer.raw.data(), answer.raw.size());
    }
    // No close_notify: a cut answer must look cut to the client.
    SSL_free(ssl);
    ::close(fd);
}

// The port is bound but not listened on, then given back, so a connection to it is refused until
// another program takes it.
int ClosedLoopbackPort() {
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

}  // namespace nettest
