/*
 * Sends test requests in two ways: Perform makes a whole transfer through a libcurl handle of its
 * own, and RawExchange writes the given bytes to a plain socket, malformed ones included. Neither
 * judges the answer; the caller gets what arrived, from Perform together with curl's result code.
 * Both block the calling thread, with a limit of 60 seconds on the whole transfer in the one and
 * on each wait for bytes in the other.
 */
#include "tests/support/tests/curl_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace testsupport_tests {
namespace {

// Serves for body and header lines alike; target is the string to grow. A return other than size *
// count would make libcurl abort the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The read callback's place in a body it does not own.
struct Upload {
    const std::string* body;
    std::size_t at = 0;
};

// At the end of the body n is 0, which tells libcurl that the upload is complete.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* source) {
    auto* upload = static_cast<Upload*>(source);
    // Small pieces, so a chunked upload really comes in several chunks.
    const std::size_t n =
        std::min({size * count, upload->body->size() - upload->at, std::size_t{7}});
    std::memcpy(buffer, upload->body->data() + upload->at, n);
    upload->at += n;
    return n;
}

}  // namespace

Fetched Perform(const Fetch& fetch) {
    // Tests call Perform from several threads at once, and the global set-up must run a single
    // time before any handle is made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Fetched out;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, fetch.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which does not go with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    if (!fetch.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, fetch.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out.head);
    curl_easy_setopt(curl, CURLOPT_EXPECT_100_TIMEOUT_MS, fetch.expectWaitMs);
    if (fetch.acceptGzip) curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    // As a mere custom verb, HEAD would leave libcurl waiting for the body that Content-Length
    // announces.
    if (fetch.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (fetch.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, fetch.method.c_str());
    }
    // libcurl keeps only the address, so this has to live until the transfer is over.
    Upload upload{&fetch.body};
    if (fetch.chunkedUpload) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    } else if (fetch.sendBody) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, fetch.body.c_str());
        // The explicit size lets a body with zero bytes in it go out whole.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(fetch.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const std::string& h : fetch.headers) headers = curl_slist_append(headers, h.c_str());
    if (fetch.chunkedUpload) headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_slist* resolve = nullptr;
    for (const std::string& r : fetch.resolve) resolve = curl_slist_append(resolve, r.c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    out.curlCode = curl_easy_perform(curl);
    // Stays 0 when no answer's head arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(curl);
    // The handle uses both lists without copying them, so they are freed after it.
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    return out;
}

std::string RawExchange(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        // Empty stands for a failed connection as well as for one closed without a byte.
        return {};
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (;;) {
        // A server that never answers fails the test instead of hanging it.
        pollfd pfd{fd, POLLIN, 0};
        // A time-out ends the loop like a close does, and what came before it is still returned.
        if (::poll(&pfd, 1, 60000) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

}  // namespace testsupport_tests
