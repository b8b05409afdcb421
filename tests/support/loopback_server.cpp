#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testsupport {
namespace {

// A body length as HTTP gives it: decimal digits only (the field's trailing
// blanks aside), no sign; none when the text is not one or is too long to be a
// length a test sends.
std::optional<std::size_t> ParseContentLength(std::string text) {
    // Twelve digits stay far below the range of a 64-bit size_t, so the multiplication below
    // cannot overflow.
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

// A chunk size line's number: hexadecimal digits, then optional extensions
// after ";", which are ignored.
std::optional<std::size_t> ParseChunkSize(const std::string& line) {
    // Ten hexadecimal digits are 40 bits, so a 64-bit value cannot overflow. Leading zeros count
    // towards the ten as well.
    constexpr std::size_t kMaxDigits = 10;
    std::size_t value = 0;
    std::size_t digits = 0;
    for (const char c : line) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else if (c == ';' || c == ' ' || c == '\t') {
            break;
        } else {
            return std::nullopt;
        }
        if (++digits > kMaxDigits) return std::nullopt;
        value = value * 16 + static_cast<std::size_t>(d);
    }
    // A line that is empty or starts with its extension has no number: "1A;x=1" gives 26, ";x=1"
    // gives none.
    if (digits == 0) return std::nullopt;
    return value;
}

// The sizes are compared first, since strncasecmp over a.size() characters alone would take a
// prefix for a match.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Lets SendAnswer leave out a header that the answer already carries, so that a test's own value
// goes out once and unchanged.
bool HasHeader(const HeaderList& headers, const std::string& name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

const char* ReasonOf(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 413:
            return "Content Too Large";
        case 417:
            return "Expectation Failed";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

std::string Gzip(const std::string& data) {
    z_stream stream{};
    // 16 on top of the window bits asks zlib for the gzip wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        std::abort();
    // deflateBound gives the worst case for this input, so the single deflate call below has room
    // to finish and any result but Z_STREAM_END is a fault.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    // Cuts the worst-case buffer down to the bytes that were really written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Frames `body` in chunks of chunkBytes, the last one shorter if need be: "hello" in twos becomes
// chunks of sizes 2, 2 and 1, then the zero chunk. An empty body is the zero chunk alone.
std::string Chunked(const std::string& body, std::size_t chunkBytes) {
    std::string out;
    // Zero means the whole body in one chunk; the lower bound of 1 keeps the step from being zero.
    const std::size_t step = chunkBytes == 0 ? std::max<std::size_t>(body.size(), 1) : chunkBytes;
    char size[24];
    for (std::size_t at = 0; at < body.size(); at += step) {
        const std::size_t n = std::min(step, body.size() - at);
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size;
        out.append(body, at, n);
        out += "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

// Sent as it stands when a request cannot be parsed. It announces the close because the place
// where a next request would start is then unknown.
constexpr char kBadRequest[] =
    "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// A head longer than this is no request a test sends.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// Names the temporary files by process and a count, so that certificates
// living side by side do not share one.
std::string TempPemPath(const char* stem) {
    static std::atomic<int> made{0};
    return (std::filesystem::temp_directory_path() /
            (std::string(stem) + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++) +
             ".pem"))
        .string();
}

void WritePem(const std::string& path, X509* cert) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) std::abort();
    PEM_write_X509(f, cert);
    std::fclose(f);
}

// The subject name belongs to the certificate and is changed in place, so there is nothing to
// free. The issuer is not touched; callers set it themselves.
void SetName(X509* cert, const char* commonName) {
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
}

// Values are in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. The context supplies both certificates because "hash" is computed from the subject's
// public key and "keyid" is taken from the issuer's key identifier, so both must already be in
// place.
void AddExtensions(X509* cert, X509* issuer,
                   const std::vector<std::pair<int, std::string>>& extensions) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        if (ext == nullptr) std::abort();
        // The certificate takes a copy, so the extension made here is freed right after.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

// A certificate valid from an hour ago for a day, for `key`.
X509* NewCertificate(EVP_PKEY* key, long serial) {
    X509* cert = X509_new();
    // The field holds the version less one: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    // Still without names, extensions and signature. The caller adds them, signing last because
    // the signature covers the rest, and owns the result.
    return cert;
}

}  // namespace

struct TestAuthority::Keys {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // The authority's own certificate has serial 1, so issued ones start at 2. The counter is
    // atomic, so certificates issued from several threads get different numbers.
    mutable std::atomic<long> serial{2};
};

struct TestCertificate::Keys {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

// One entry of the permanent routes, the one-shot answers or the refusals; all three lists match
// requests in the same way.
struct LoopbackServer::Route {
    std::string method;
    std::string path;
    Responder responder;

    bool Matches(const ReceivedRequest& request) const {
        if (method != "*" && method != request.method) return false;
        if (!path.empty() && path.back() == '*')
            return request.path.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
        return path == request.path;
    }
};

// Held by pointer, so that the address given to the thread stays valid while the list changes. The
// thread itself never closes the number `fd` for good or frees `ssl`; whoever joins the thread
// does, either Serve or the server's destructor.
struct LoopbackServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    int id = 0;
    std::thread thread;
    bool done = false;   // under the server's lock
    bool reset = false;  // end with a reset instead of an orderly close
};

// Names compare without regard to case and the first match wins. A missing header and an empty one
// both come back as an empty string.
std::string ReceivedRequest::Header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (EqualsNoCase(k, name)) return v;
    }
    return {};
}

// The release lasts: a thread that reaches the hold later passes straight through.
void Hold::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

int Hold::Reached() const {
    std::lock_guard lock(mutex_);
    return reached_;
}

// Counts arrivals, not threads waiting at the moment, so those already released still count. False
// when kGenerousWait ran out first.
bool Hold::WaitReached(int count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerousWait, [&] { return reached_ >= count; });
}

// Announces the arrival before it sleeps, which is what wakes WaitReached. There is no time limit
// here: the wait ends through Release, or through `abandon` followed by Notify.
void Hold::Wait(const std::atomic<bool>& abandon) {
    std::unique_lock lock(mutex_);
    ++reached_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_ || abandon.load(); });
}

// For a caller that has set the `abandon` flag, which lives outside this lock. Taking the lock
// keeps the wake-up from falling between a waiter's look at the flag and its going to sleep, where
// it would be lost.
void Hold::Notify() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

// Returns the first parameter called `name`, decoded: in "a=1&b=x%20y+z", "b" gives "x y z". A
// parameter without "=" gives an empty string, an absent one gives none.
std::optional<std::string> QueryParameter(const std::string& query, const std::string& name) {
    // A percent sign without two hexadecimal digits after it is kept as it is: "%41" becomes "A",
    // "5%" stays "5%".
    const auto decode = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size() &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    for (std::size_t at = 0; at <= query.size();) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        // The text is split at "&" and "=" before it is decoded, so that an encoded %26 or %3D
        // inside a value does not split it.
        if (decode(pair.substr(0, equals)) == name)
            return equals == std::string::npos ? std::string() : decode(pair.substr(equals + 1));
        at = end + 1;
    }
    return std::nullopt;
}

// `headerLines` must be empty or end each of its lines with \r\n, because the blank line that
// closes the head follows it directly.
std::string RawAnswer(int status, const std::string& body, const std::string& headerLines) {
    return "HTTP/1.1 " + std::to_string(status) + " " + ReasonOf(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           headerLines + "\r\n" + body;
}

Answer TextAnswer(int status, std::string body, std::string contentType) {
    Answer answer;
    answer.status = status;
    answer.headers.emplace_back("Content-Type", std::move(contentType));
    answer.body = std::move(body);
    return answer;
}

Answer JsonAnswer(int status, std::string json) {
    return TextAnswer(status, std::move(json), "application/json");
}

// Makes a self-signed root. Its subject key identifier is needed by the certificates issued later,
// whose authority key identifier is taken from it.
TestAuthority::TestAuthority() : keys_(std::make_unique<Keys>()) {
    keys_->key = EVP_EC_gen("P-256");
    keys_->cert = NewCertificate(keys_->key, 1);
    SetName(keys_->cert, "loopback test authority");
    // The name is copied, so the subject has to be complete by now.
    X509_set_issuer_name(keys_->cert, X509_get_subject_name(keys_->cert));
    AddExtensions(keys_->cert, keys_->cert,
                  {{NID_basic_constraints, "critical,CA:TRUE"},
                   {NID_key_usage, "critical,keyCertSign,cRLSign"},
                   {NID_subject_key_identifier, "hash"}});
    // Signed last: a change to the certificate after this would no longer fit the signature.
    X509_sign(keys_->cert, keys_->key, EVP_sha256());
    pemPath = TempPemPath("loopback-authority");
    WritePem(pemPath, keys_->cert);
}

TestAuthority::~TestAuthority() {
    X509_free(keys_->cert);
    EVP_PKEY_free(keys_->key);
    std::remove(pemPath.c_str());
}

TestCertificate::TestCertificate() : keys_(std::make_unique<Keys>()) {
    keys_->key = EVP_EC_gen("P-256");
    keys_->cert = NewCertificate(keys_->key, 1);
    SetName(keys_->cert, "loopback test");
    X509_set_issuer_name(keys_->cert, X509_get_subject_name(keys_->cert));
    AddExtensions(
        keys_->cert, keys_->cert,
        {{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}});
    X509_sign(keys_->cert, keys_->key, EVP_sha256());
    ownPem_ = TempPemPath("loopback-ca");
    WritePem(ownPem_, keys_->cert);
    pemPath = ownPem_;
}

TestCertificate::TestCertificate(const TestAuthority& authority,
                                 const std::vector<std::string>& names)
    : keys_(std::make_unique<Keys>()) {
    keys_->key = EVP_EC_gen("P-256");
    // Takes the next serial from the authority, so that no two of its certificates share one.
    keys_->cert = NewCertificate(keys_->key, authority.keys_->serial++);
    SetName(keys_->cert, names.empty() ? "loopback server" : names.front().c_str());
    X509_set_issuer_name(keys_->cert, X509_get_subject_name(authority.keys_->cert));
    std::string alternatives;
    for (const std::string& name : names) {
        if (!alternatives.empty()) alternatives += ",";
        alternatives += name;
    }
    std::vector<std::pair<int, std::string>> extensions = {
        {NID_basic_constraints, "critical,CA:FALSE"},
        {NID_key_usage, "critical,digitalSignature"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_authority_key_identifier, "keyid"}};
    if (!alternatives.empty()) extensions.emplace_back(NID_subject_alt_name, alternatives);
    AddExtensions(keys_->cert, authority.keys_->cert, extensions);
    // Signed with the authority's key, not the certificate's own, which is what ties it to the
    // authority's PEM file.
    X509_sign(keys_->cert, authority.keys_->key, EVP_sha256());
    // A client trusts the authority, so its file is named here. That file is removed with the
    // authority, which therefore has to live as long as clients load it; ownPem_ stays empty, so
    // this certificate's destructor leaves the file alone.
    pemPath = authority.pemPath;
}

TestCertificate::~TestCertificate() {
    X509_free(keys_->cert);
    EVP_PKEY_free(keys_->key);
    if (!ownPem_.empty()) std::remove(ownPem_.c_str());
}

std::unique_ptr<TestCertificate> TestCertificate::ForLoopback(const TestAuthority& authority) {
    return std::make_unique<TestCertificate>(
        authority, std::vector<std::string>{"IP:127.0.0.1", "DNS:localhost"});
}

std::unique_ptr<TestCertificate> TestCertificate::ForName(const TestAuthority& authority,
                                                          const std::string& name) {
    return std::make_unique<TestCertificate>(authority, std::vector<std::string>{"DNS:" + name});
}

// The handler is in place before Start launches the accepting thread, which is why connection
// threads can look at handler_ without the lock. With a handler set, routes and one-shot answers
// are not consulted.
LoopbackServer::LoopbackServer(Handler handler, const TestCertificate* tls)
    : handler_(std::move(handler)) {
    Start(tls);
}

LoopbackServer::LoopbackServer(const TestCertificate* tls) { Start(tls); }

// When this returns, the socket is listening and the port is known, so Url can be used at once;
// clients that connect before the thread runs wait in the backlog.
void LoopbackServer::Start(const TestCertificate* tls) {
    // A client that hangs up while an answer is on its way would otherwise
    // kill the whole test program with SIGPIPE (OpenSSL writes through plain
    // write()) instead of failing the one write.
    std::signal(SIGPIPE, SIG_IGN);
    if (tls != nullptr) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to certificate and key, so `tls` is needed only
        // during this call.
        SSL_CTX_use_certificate(ctx, tls->keys_->cert);
        SSL_CTX_use_PrivateKey(ctx, tls->keys_->key);
        ctx_ = ctx;
    }
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the kernel pick a free one; getsockname reads it back below.
    // Servers in parallel tests therefore do not compete for a port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
    if (::listen(listen_, 128) != 0) std::abort();
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The read end is polled by the accepting thread and by connections waiting for input, so one
    // byte written at teardown wakes them all.
    if (::pipe2(stop_, O_CLOEXEC) != 0) std::abort();
    thread_ = std::thread([this] { Serve(); });
}

// The order matters: first the flag and the pipe, then the accepting thread, then the connections,
// and last the descriptors and the TLS context that those threads used.
LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    // Nobody reads this byte, so the pipe stays readable and each later poll sees it too.
    [[maybe_unused]] ssize_t n = ::write(stop_[1], "x", 1);
    // Once the accepting thread is gone, no connection can be added behind the sweep below.
    thread_.join();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        // Threads at a hold or waiting for company sleep on condition variables, which neither the
        // pipe nor a socket shutdown can wake.
        for (const auto& hold : holds_) hold->Notify();
        companyChanged_.notify_all();
        // Wakes every connection blocked in a read, TLS ones included.
        for (const auto& c : connections_) ::shutdown(c->fd, SHUT_RDWR);
        // The list is taken out and joined after the lock is released: each connection thread
        // needs mutex_ for its last steps, so joining under it would deadlock.
        connections.swap(connections_);
    }
    for (const auto& c : connections) {
        c->thread.join();
        if (c->ssl != nullptr) SSL_free(c->ssl);
        ::close(c->fd);
    }
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
    if (ctx_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void LoopbackServer::On(const std::string& method, const std::string& path, Answer answer) {
    On(method, path, [answer = std::move(answer)](const ReceivedRequest&) { return answer; });
}

void LoopbackServer::On(const std::string& method, const std::string& path, Responder responder) {
    std::lock_guard lock(mutex_);
    std::erase_if(routes_, [&](const Route& r) { return r.method == method && r.path == path; });
    routes_.push_back({method, path, std::move(responder)});
}

// Does not replace an equal entry: two answers for one path serve its first two requests in the
// order added. One-shot answers go before routes, whichever was registered first.
void LoopbackServer::Once(const std::string& method, const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    once_.push_back(
        {method, path, [answer = std::move(answer)](const ReceivedRequest&) { return answer; }});
}

// Consulted only for a request that announces a body with "Expect: 100-continue". A refusal is not
// used up, and the first fitting one wins.
void LoopbackServer::RefuseExpectation(const std::string& method, const std::string& path,
                                       Answer answer) {
    std::lock_guard lock(mutex_);
    refusals_.push_back(
        {method, path, [answer = std::move(answer)](const ReceivedRequest&) { return answer; }});
}

// With false, the server says nothing and simply waits for the body, so the client has to decide
// by itself to send it.
void LoopbackServer::SetSendContinue(bool send) {
    std::lock_guard lock(mutex_);
    sendContinue_ = send;
}

std::string LoopbackServer::Url(const std::string& path) const {
    return UrlForName("127.0.0.1", path);
}

std::string LoopbackServer::UrlForName(const std::string& name, const std::string& path) const {
    return std::string(ctx_ != nullptr ? "https" : "http") + "://" + name + ":" +
           std::to_string(port_) + path;
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// `count` is the total since the server started, not the number of new requests. Refused
// expectations are in the log and count as well.
bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return logged_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

int LoopbackServer::Connections() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

// The highest value since the server started. A connection counts as open until its thread has
// finished, which can be a little after the client has closed it.
int LoopbackServer::MaxOpenConnections() const {
    std::lock_guard lock(mutex_);
    return maxOpen_;
}

int LoopbackServer::MaxRequestsInFlight() const {
    std::lock_guard lock(mutex_);
    return maxInFlight_;
}

void LoopbackServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        // The stop pipe is looked at before the listening socket, so a connection still in the
        // backlog at teardown is not accepted.
        if ((fds[1].revents & POLLIN) != 0) return;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // An answer goes out in several writes (head, body pieces): without
        // this each one after the first waits for the client's delayed
        // acknowledgement.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::list<std::unique_ptr<Connection>> finished;
        std::lock_guard lock(mutex_);
        // Joins the connections that have ended, so that a long run of short
        // ones does not keep a thread each.
        for (auto it = connections_.begin(); it != connections_.end();) {
            // The successor is taken before the splice, which moves the node to another list where
            // stepping on from it would go astray.
            auto next = std::next(it);
            if ((*it)->done) finished.splice(finished.end(), connections_, it);
            it = next;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // Ids start at 1 and follow the order of acceptance; the log shows them, so a test can
        // tell whether two requests shared a connection.
        connection->id = ++accepted_;
        maxOpen_ = std::max(maxOpen_, ++open_);
        Connection* raw = connection.get();
        // Started under the lock. The new thread needs the same lock to report itself done, so it
        // cannot finish before it is in the list.
        connection->thread = std::thread([this, raw] { RunConnection(raw); });
        connections_.push_back(std::move(connection));
        // Joining under the lock is possible here because `done` is set in the thread's last
        // locked section: once it is seen, the thread needs mutex_ no more.
        for (const auto& c : finished) {
            c->thread.join();
            if (c->ssl != nullptr) SSL_free(c->ssl);
            ::close(c->fd);
        }
    }
}

namespace {

// Reads what is there (waiting for it); 0 at the end of the stream, below 0
// on an error or when the server stops.
long ReadSome(int fd, SSL* ssl, int stopFd, char* buffer, std::size_t size) {
    // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling for them
    // could wait for input that never comes.
    if (ssl == nullptr || SSL_pending(ssl) == 0) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // A client that stays silent for kGenerousWait is treated like an error, which ends its
        // connection.
        if (::poll(fds, 2, static_cast<int>(kGenerousWait.count())) <= 0) return -1;
        if ((fds[1].revents & POLLIN) != 0) return -1;
    }
    if (ssl != nullptr) return SSL_read(ssl, buffer, static_cast<int>(size));
    return ::read(fd, buffer, size);
}

// Repeats until everything is written, as one call may take only a part. False means that the peer
// is gone or the write failed.
bool WriteAll(int fd, SSL* ssl, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // Pieces of at most 1 MiB keep the length within the int that SSL_write takes.
        const std::size_t step = std::min<std::size_t>(size - done, 1 << 20);
        const long n = ssl != nullptr ? SSL_write(ssl, data + done, static_cast<int>(step))
                                      : ::send(fd, data + done, step, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, SSL* ssl, const std::string& data) {
    return WriteAll(fd, ssl, data.data(), data.size());
}

}  // namespace

void LoopbackServer::RunConnection(Connection* connection) {
    Connection& c = *connection;
    bool handshaken = true;
    if (ctx_ != nullptr) {
        c.ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(c.ssl, c.fd);
        handshaken = SSL_accept(c.ssl) > 0;  // false when the client refused us
    }
    if (handshaken) {
        // Lives as long as the connection: bytes read beyond one request are the start of the next
        // and must not be lost between the calls.
        std::string in;
        while (!stopping_ && ServeRequest(c, in)) {
        }
        // Sends the TLS closing message, which an abrupt end by reset has to do without.
        if (c.ssl != nullptr && !c.reset) SSL_shutdown(c.ssl);
    }
    if (c.reset) {
        // No lingering: the last close of the socket sends a reset. The
        // descriptor is replaced by one on /dev/null rather than closed, so
        // that its number stays ours until the thread is joined.
        const linger abort{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        const int placeholder = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (placeholder >= 0) {
            ::dup2(placeholder, c.fd);
            ::close(placeholder);
        }
    }
    // The socket is closed when the thread is joined; shutting it down now
    // tells the client the connection is over.
    ::shutdown(c.fd, SHUT_RDWR);
    // OpenSSL keeps random generators per thread and does not always free
    // them when the thread ends.
    OPENSSL_thread_stop();
    std::lock_guard lock(mutex_);
    --open_;
    // Set last, since from here on Serve may join this thread and release the connection.
    c.done = true;
}

// Handles one request from head to answer. True means the connection can carry another, for which
// `in` may already hold the first bytes; false ends the connection, with or without an answer
// sent.
bool LoopbackServer::ServeRequest(Connection& c, std::string& in) {
    char buffer[16384];
    const auto readMore = [&]() {
        const long n = ReadSome(c.fd, c.ssl, stop_[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        in.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t headerEnd;
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
        if (in.size() > kMaxHeadBytes) {
            WriteAll(c.fd, c.ssl, kBadRequest);
            return false;
        }
        if (!readMore()) return false;
    }
    ReceivedRequest request;
    request.connection = c.id;
    const std::string head = in.substr(0, headerEnd);
    in.erase(0, headerEnd + 4);
    // The blank line is already cut off, so a request without headers has no line end left; the
    // minimum turns npos into the head's full length, and the header loop is then skipped.
    const std::size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string first = head.substr(0, lineEnd);
    const std::size_t sp1 = first.find(' ');
    // Splitting at the first and the last space leaves any space in between to the target. A line
    // with a single space has no version and is rejected.
    const std::size_t sp2 = first.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) {
        WriteAll(c.fd, c.ssl, kBadRequest);
        return false;
    }
    request.method = first.substr(0, sp1);
    request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    request.version = first.substr(sp2 + 1);
    const std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) request.query = request.target.substr(question + 1);
    std::size_t pos = lineEnd + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(pos, end - pos);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            WriteAll(c.fd, c.ssl, kBadRequest);
            return false;
        }
        // Only leading blanks are removed; trailing ones stay in the logged value, so
        // ParseContentLength strips them for itself.
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        request.headers.emplace_back(line.substr(0, colon), value);
        pos = end + 2;
    }

    // Chunked framing goes before Content-Length, which is not even parsed in that case.
    const bool chunked = request.Header("Transfer-Encoding").find("chunked") != std::string::npos;
    std::size_t length = 0;
    if (!chunked) {
        const std::string lengthText = request.Header("Content-Length");
        const std::optional<std::size_t> parsed =
            lengthText.empty() ? std::optional<std::size_t>(0) : ParseContentLength(lengthText);
        if (!parsed) {
            // A length that is not a number is the client's fault: answer it
            // and keep serving the test's other connections.
            WriteAll(c.fd, c.ssl, kBadRequest);
            return false;
        }
        length = *parsed;
    }

    // Counted from here to the answer's last byte.
    {
        std::lock_guard lock(mutex_);
        maxInFlight_ = std::max(maxInFlight_, ++inFlight_);
    }
    // Lowers the count on each way out of this function, early returns included. Time spent at a
    // hold or waiting for company is part of being in flight.
    struct InFlight {
        LoopbackServer* server;
        ~InFlight() {
            std::lock_guard lock(server->mutex_);
            --server->inFlight_;
        }
    } inFlight{this};

    // Without a body to come there is nothing for the client to wait for, so the header is then
    // ignored.
    const bool expects =
        EqualsNoCase(request.Header("Expect"), "100-continue") && (chunked || length > 0);
    if (expects) {
        // Refused before the body is read, so the request is logged with an empty one.
        if (std::optional<Answer> refusal = Match(request, true)) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
                logged_.notify_all();
            }
            // The client may or may not still send its body, so what follows on this connection
            // could not be told from a new request.
            refusal->close = true;
            SendAnswer(c, request, std::move(*refusal), false);
            return false;
        }
        bool send;
        {
            std::lock_guard lock(mutex_);
            send = sendContinue_;
        }
        if (send) {
            if (!WriteAll(c.fd, c.ssl, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
            request.continued = true;
        }
    }

    if (chunked) {
        // Each round starts with a size line at the front of `in`. For "5\r\nhello\r\n", sizeEnd
        // is 1, the data starts at 3, its line end is at 8, and 10 bytes are removed.
        for (;;) {
            std::size_t sizeEnd;
            while ((sizeEnd = in.find("\r\n")) == std::string::npos) {
                if (in.size() > kMaxHeadBytes || !readMore()) return false;
            }
            const std::optional<std::size_t> size = ParseChunkSize(in.substr(0, sizeEnd));
            if (!size) {
                WriteAll(c.fd, c.ssl, kBadRequest);
                return false;
            }
            if (*size == 0) {
                // The last chunk, then trailer lines up to an empty one.
                std::size_t trailerEnd;
                // The search starts at the size line's own line end, so that "0\r\n\r\n", a last
                // chunk without trailers, is found as complete.
                while ((trailerEnd = in.find("\r\n\r\n", sizeEnd)) == std::string::npos) {
                    if (in.size() > kMaxHeadBytes || !readMore()) return false;
                }
                in.erase(0, trailerEnd + 4);
                break;
            }
            while (in.size() < sizeEnd + 2 + *size + 2) {
                if (!readMore()) return false;
            }
            // Data must be followed by a line end; anything else means that size and data do not
            // agree.
            if (in.compare(sizeEnd + 2 + *size, 2, "\r\n") != 0) {
                WriteAll(c.fd, c.ssl, kBadRequest);
                return false;
            }
            request.body.append(in, sizeEnd + 2, *size);
            in.erase(0, sizeEnd + 2 + *size + 2);
        }
    } else {
        while (in.size() < length) {
            if (!readMore()) return false;
        }
        // Takes exactly the announced length and leaves any further bytes in `in` for the next
        // request.
        request.body = in.substr(0, length);
        in.erase(0, length);
    }
    {
        std::lock_guard lock(mutex_);
        // Logged before the answer goes out, so a client that has its answer finds the request in
        // Requests(). It is also ahead of the wait for company, so held requests are visible to
        // WaitForRequests.
        requests_.push_back(request);
        logged_.notify_all();
    }
    WaitForCompany();

    if (handler_) {
        Reply reply;
        {
            // Legacy handlers were written for one connection at a time.
            std::lock_guard lock(handlerMutex_);
            reply = handler_(request);
        }
        if (reply.hang) {
            // Until the client goes away or the test ends.
            pollfd fds[2] = {{c.fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            ::poll(fds, 2, -1);
            return false;
        }
        WriteAll(c.fd, c.ssl, reply.raw);
        // A raw answer brings its own framing, which is not examined here, so the connection ends
        // after it.
        return false;
    }

    Answer answer;
    if (std::optional<Answer> matched = Match(request, false)) {
        answer = std::move(*matched);
    } else {
        // Names the method and path, so that a test lacking a route shows which one it needs.
        answer = TextAnswer(404, "no answer for " + request.method + " " + request.path);
    }
    // An answer cut short or dropped leaves the client without a complete message, so nothing can
    // follow it on the same connection. HTTP/1.0 requests are closed after one answer.
    const bool keepAlive = request.version == "HTTP/1.1" &&
                           !EqualsNoCase(request.Header("Connection"), "close") && !answer.close &&
                           !answer.closeAfterBodyBytes && !answer.drop;
    return SendAnswer(c, request, std::move(answer), keepAlive) && keepAlive;
}

std::optional<Answer> LoopbackServer::Match(const ReceivedRequest& request, bool expectation) {
    // Picked under the lock but called after it is released, so a responder may itself call the
    // server, e.g. to add a route, and a slow one does not hold up other connections.
    Responder responder;
    {
        std::lock_guard lock(mutex_);
        if (expectation) {
            for (const Route& route : refusals_) {
                if (route.Matches(request)) {
                    responder = route.responder;
                    break;
                }
            }
        } else {
            for (auto it = once_.begin(); it != once_.end(); ++it) {
                if (it->Matches(request)) {
                    // Taken and erased under one lock, so two connections cannot both get the same
                    // one-shot answer.
                    responder = std::move(it->responder);
                    once_.erase(it);
                    break;
                }
            }
            if (!responder) {
                for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
                    if (it->Matches(request)) {
                        responder = it->responder;
                        break;
                    }
                }
            }
        }
    }
    if (!responder) return std::nullopt;
    return responder(request);
}

void LoopbackServer::WaitAtHold(Hold& hold) { hold.Wait(stopping_); }

// Holds requests back until `count` are waiting together, for `total` requests in all. Raising the
// round lets go any that still wait under an earlier setting; a count of zero turns the holding
// off.
void LoopbackServer::HoldUntilWaiting(int count, int total) {
    {
        std::lock_guard lock(mutex_);
        companyCount_ = count;
        companyTotal_ = total;
        companyGone_ = 0;
        ++companyRound_;
        companyWaiting_ = 0;
    }
    companyChanged_.notify_all();
}

// The largest group since the server started; a new call of HoldUntilWaiting does not reset it.
int LoopbackServer::MostHeldAtOnce() const {
    std::lock_guard lock(mutex_);
    return mostHeld_;
}

void LoopbackServer::WaitForCompany() {
    std::unique_lock lock(mutex_);
    if (companyCount_ <= 0) return;
    mostHeld_ = std::max(mostHeld_, ++companyWaiting_);
    // The last group may be smaller than count. With count 3 and total 7, two groups of three
    // leave, companyGone_ is 6, and the seventh goes alone because min(3, 1) is 1. Beyond the
    // total, requests pass at once.
    if (companyWaiting_ >= std::min(companyCount_, companyTotal_ - companyGone_)) {
        companyGone_ += companyWaiting_;
        companyWaiting_ = 0;
        ++companyRound_;
        companyChanged_.notify_all();
        return;
    }
    // Waiters compare the round, as companyWaiting_ is back at zero once a group has left and may
    // already count the next one.
    const long round = companyRound_;
    companyChanged_.wait_for(lock, kGenerousWait,
                             [&] { return stopping_ || companyRound_ != round; });
}

bool LoopbackServer::SendAnswer(Connection& c, const ReceivedRequest& request, Answer answer,
                                bool keepAlive) {
    if (answer.hold) {
        std::lock_guard lock(mutex_);
        // Checked under the lock the destructor takes to notify the holds: either it finds this
        // hold in the list, or this thread sees stopping_ here. Otherwise a thread could sleep at
        // a hold that nobody wakes.
        if (stopping_) return false;
        holds_.push_back(answer.hold);
    }
    // Only noted here and carried out by RunConnection. It has no effect on an answer sent in
    // full.
    c.reset = answer.reset && (answer.drop || answer.closeAfterBodyBytes);
    if (answer.drop) {
        if (answer.hold) WaitAtHold(*answer.hold);
        return false;
    }
    // These statuses have no body in HTTP, so none is sent and no length is added.
    const bool bodiless = answer.status < 200 || answer.status == 204 || answer.status == 304;
    // A streamed body is produced piece by piece through `fill` and never held whole, so the gzip
    // and chunked settings do not apply to it.
    const bool streamed = static_cast<bool>(answer.fill);
    const bool chunked = answer.chunked && !streamed;
    const bool gzip = answer.gzip && !streamed;
    // The body as it goes on the wire: coded into `coded`, or as given.
    std::string coded;
    const std::string* plain = &answer.body;
    if (gzip || chunked) {
        // Compressed first and chunked second: chunks frame the coded bytes, and a client undoes
        // the two in reverse.
        coded = gzip ? Gzip(answer.body) : answer.body;
        if (chunked) coded = Chunked(coded, answer.chunkBytes);
        plain = &coded;
    }
    const std::size_t size = streamed ? answer.fillBytes : plain->size();
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                       (answer.reason.empty() ? ReasonOf(answer.status) : answer.reason) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    if (chunked) {
        if (!HasHeader(answer.headers, "Transfer-Encoding"))
            head += "Transfer-Encoding: chunked\r\n";
    } else if (!bodiless && !HasHeader(answer.headers, "Content-Length")) {
        // Added only where the answer has no such header, so a test can announce a length that
        // differs from the body.
        head += "Content-Length: " + std::to_string(size) + "\r\n";
    }
    if (gzip && !HasHeader(answer.headers, "Content-Encoding"))
        head += "Content-Encoding: gzip\r\n";
    if (!keepAlive && !HasHeader(answer.headers, "Connection")) head += "Connection: close\r\n";
    head += "\r\n";
    // The head still gives the size of the body that a GET would receive.
    std::size_t limit = request.method == "HEAD" || bodiless ? 0 : size;
    // Counted in bytes on the wire, after compression and chunk framing. The head is already built
    // with the full length, so the client sees the body end early.
    if (answer.closeAfterBodyBytes) limit = std::min(limit, *answer.closeAfterBodyBytes);

    const bool holdBeforeHead = answer.hold && answer.holdAtBodyByte == 0;
    // A position beyond the end is moved to the end: 100 with a limit of 40 waits after byte 40.
    // Without a hold, limit + 1 is a value that `sent` never reaches.
    const std::size_t holdAt = answer.hold ? std::min(answer.holdAtBodyByte, limit) : limit + 1;
    if (holdBeforeHead) WaitAtHold(*answer.hold);
    if (stopping_ || !WriteAll(c.fd, c.ssl, head)) return false;
    constexpr std::size_t kPieceBytes = 256 * 1024;
    std::string piece;
    // The hold is looked at before the end, so one placed at the last byte still takes effect. It
    // cannot repeat, since at least one byte is sent before the next round.
    for (std::size_t sent = 0;;) {
        if (!holdBeforeHead && sent == holdAt) {
            WaitAtHold(*answer.hold);
            if (stopping_) return false;
        }
        if (sent == limit) return true;
        std::size_t n = std::min(kPieceBytes, limit - sent);
        // Shortens the piece to stop exactly at the hold: with a limit of 600000 and a hold at
        // 300000, 262144 and 37856 bytes go out before the wait.
        if (holdAt > sent && holdAt < sent + n) n = holdAt - sent;
        bool written;
        if (streamed) {
            piece.resize(n);
            answer.fill(sent, piece.data(), n);
            written = WriteAll(c.fd, c.ssl, piece);
        } else {
            written = WriteAll(c.fd, c.ssl, plain->data() + sent, n);
        }
        if (!written) return false;
        sent += n;
    }
}

}  // namespace testsupport
