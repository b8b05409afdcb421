/*
 * Answers list and download requests from one in-memory set of proutes, which a mutex guards
 * because the server's handlers and the test both reach it. The constructor ties the two GET paths
 * to handlers that read the set anew on each request, so a proute added between two requests shows
 * up in the second. Downloads are looked up by the decoded "filename" query value, and the same
 * decoding turns the server's request log back into names for the test.
 */
#include "tests/support/autorouting_service_fake.h"

#include <json/json.h>

#include <cctype>
#include <utility>

namespace testsupport {

namespace {

// Undoes form encoding in one pass: "a%2Fb+c" becomes "a/b c". A '%' without two hex digits after
// it is copied as it stands, so std::stoi only sees valid digits.
std::string Decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own ++i passes the '%'.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The decoded value of `key` in a raw query; empty when absent.
std::string QueryValue(const std::string& query, const std::string& key) {
    std::size_t start = 0;
    // The pairs are split before decoding, so an encoded '&' or '=' stays inside its value:
    // "filename=x%26y" gives "x&y". The first matching key wins, and a pair without '=' is passed
    // over. After a trailing '&', start equals the size, which substr still accepts.
    while (start <= query.size()) {
        const std::size_t end = query.find('&', start);
        const std::string pair =
            query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos && Decoded(pair.substr(0, equals)) == key) {
            return Decoded(pair.substr(equals + 1));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace

AutoroutingServiceFake::AutoroutingServiceFake(const TestAuthority& authority)
    : certificate_(TestCertificate::ForLoopback(authority)),
      server_(std::make_unique<LoopbackServer>(certificate_.get())) {
    server_->On("GET", kListPath, [this](const ReceivedRequest&) { return List(); });
    server_->On("GET", kDownloadPath,
                [this](const ReceivedRequest& request) { return Download(request); });
}

// The handlers capture this, so the server goes before the proutes and the mutex they use.
AutoroutingServiceFake::~AutoroutingServiceFake() { server_.reset(); }

std::string AutoroutingServiceFake::MainUrl() const { return server_->Url("/"); }

void AutoroutingServiceFake::AddProute(Proute proute) {
    std::lock_guard lock(mutex_);
    proutes_.push_back(std::move(proute));
}

std::string AutoroutingServiceFake::ListBody() const {
    Json::Value list(Json::arrayValue);
    {
        // Held only while the proutes are read; the JSON text is written after the lock is
        // released.
        std::lock_guard lock(mutex_);
        for (const Proute& proute : proutes_) {
            Json::Value entry;
            entry["name"] = proute.name;
            entry["last_update"] = proute.lastUpdate;
            entry["bounding_box"]["ll_x"] = proute.llX;
            entry["bounding_box"]["ll_y"] = proute.llY;
            entry["bounding_box"]["ur_x"] = proute.urX;
            entry["bounding_box"]["ur_y"] = proute.urY;
            entry["size"] = static_cast<Json::UInt64>(proute.bytes.size());
            list.append(entry);
        }
    }
    Json::Value root;
    root["proutes"] = list;
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

Answer AutoroutingServiceFake::List() const {
    Answer answer;
    answer.body = ListBody();
    answer.headers.push_back({"Content-Type", "application/json"});
    return answer;
}

Answer AutoroutingServiceFake::Download(const ReceivedRequest& request) const {
    const std::string name = QueryValue(request.query, "filename");
    Answer answer;
    std::lock_guard lock(mutex_);
    // Names must match exactly, and of two proutes with the same name the one added first is
    // served, though the list shows both.
    for (const Proute& proute : proutes_) {
        if (proute.name == name) {
            answer.body = proute.bytes;
            answer.headers.push_back({"Content-Type", "application/zip"});
            return answer;
        }
    }
    answer.status = 404;
    return answer;
}

std::vector<ReceivedRequest> AutoroutingServiceFake::Logged(const std::string& path) const {
    std::vector<ReceivedRequest> found;
    for (const ReceivedRequest& request : server_->Requests()) {
        if (request.path == path) found.push_back(request);
    }
    return found;
}

std::vector<std::string> AutoroutingServiceFake::DownloadedNames() const {
    std::vector<std::string> names;
    for (const ReceivedRequest& request : Logged(kDownloadPath)) {
        // A download without a "filename" still adds an empty name, so the result has one entry
        // per logged download.
        names.push_back(QueryValue(request.query, "filename"));
    }
    return names;
}

}  // namespace testsupport
