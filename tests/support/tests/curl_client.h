#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport_tests {

// One transfer through libcurl, the client the engine itself uses, with
// every TLS check on.
struct Fetch {
    Fetch(std::string address, std::string verb = "GET")
        : url(std::move(address)), method(std::move(verb)) {}

    std::string url;
    std::string method;
    std::string body;
    bool sendBody = false;
    // Sends the body with "Transfer-Encoding: chunked" (through a read
    // callback, as an upload of unknown size goes).
    bool chunkedUpload = false;
    std::vector<std::string> headers;
    // The authority to trust; empty: the system's store.
    std::string caFile;
    // "name:port:127.0.0.1" entries, so a name reaches the loopback server
    // without a lookup.
    std::vector<std::string> resolve;
    // Asks for and decodes gzip.
    bool acceptGzip = false;
    // How long libcurl waits for an interim 100 before sending the body.
    long expectWaitMs = 10000;
};

struct Fetched {
    int curlCode = -1;
    long status = 0;
    std::string head;  // the answer's header lines as received
    std::string body;
};

Fetched Perform(const Fetch& fetch);

// Sends `request` as raw bytes over a plain connection to the port and
// reads until the server closes it (or nothing arrives for a long while).
std::string RawExchange(int port, const std::string& request);

}  // namespace testsupport_tests
