/*
 * Answers the tiles requests of a client under test from tables held in memory. The constructor
 * registers one handler per route and kind. Tests fill the tables with the setters while the
 * server may be answering, so setters and handlers take the same mutex. The handlers look up a
 * kind or a tile and turn it into JSON, an archive or an error status, and the request log stays
 * with the server.
 */
#include "tests/support/tiles_service_fake.h"

#include <json/json.h>

#include <utility>

namespace testsupport {
namespace {

const char* const kKinds[] = {"qz2", "ugd", "s57"};

// A null `corrections` leaves "total_corrections" out, while a pointer to 0 writes it as 0. This
// is how the area list and the updates list share one builder.
std::string ListJson(const std::vector<FakeTile>& tiles, const std::uint64_t* corrections) {
    Json::Value root(Json::objectValue);
    if (corrections != nullptr) root["total_corrections"] = Json::UInt64(*corrections);
    Json::Value list(Json::arrayValue);
    for (const FakeTile& tile : tiles) {
        Json::Value element(Json::objectValue);
        element["name"] = tile.name;
        // With `bytes` at 0 and the archive "chart", the described size is 5. A test can set
        // `bytes` to describe a size that differs from what is served.
        element["bytes"] = Json::UInt64(tile.bytes != 0 ? tile.bytes : tile.archive.size());
        // Version 0 is written; any negative version leaves the member out.
        if (tile.version >= 0) element["version"] = Json::Int64(tile.version);
        list.append(element);
    }
    root["list"] = list;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

}  // namespace

TilesServiceFake::TilesServiceFake(const TestAuthority& authority)
    : certificate_(TestCertificate::ForLoopback(authority)),
      server_(std::make_unique<LoopbackServer>(certificate_.get())) {
    for (const char* kind : kKinds) {
        // The handlers outlive this loop, so they capture their own copy of the kind.
        const std::string k = kind;
        server_->On("GET", Path(k, "info/area"),
                    [this, k](const ReceivedRequest&) { return Describe(k); });
        server_->On("GET", Path(k, "download/*"),
                    [this](const ReceivedRequest& request) { return Download(request); });
        server_->On("POST", Path(k, "info/updates"),
                    [this, k](const ReceivedRequest&) { return Updates(k); });
    }
    // Added last: it wins over the download route of the same prefix.
    server_->On("GET", Path("ugd", "download/coverage"),
                [this](const ReceivedRequest& request) { return Coverage(request); });
}

// The handlers use the mutex and the tables through `this`, so the server goes first, while those
// members still exist.
TilesServiceFake::~TilesServiceFake() { server_.reset(); }

std::string TilesServiceFake::MainUrl() const { return server_->Url("/"); }

std::string TilesServiceFake::Path(const std::string& kind, const std::string& rest) {
    return "/api/v4/tiles/" + kind + "/" + rest;
}

void TilesServiceFake::AddTile(const std::string& kind, FakeTile tile) {
    std::lock_guard lock(mutex_);
    tiles_[kind].push_back(std::move(tile));
}

void TilesServiceFake::SetUpdates(const std::string& kind, std::vector<FakeTile> updates,
                                  std::uint64_t totalCorrections) {
    std::lock_guard lock(mutex_);
    // Replaces the earlier list of the kind, whereas AddTile appends to it.
    updates_[kind] = {std::move(updates), totalCorrections};
}

void TilesServiceFake::SetCoverage(std::string archive, std::string lastModified) {
    // Archive and date change under one lock, so no answer pairs a new archive with an old date.
    std::lock_guard lock(mutex_);
    coverage_ = std::move(archive);
    coverageDate_ = std::move(lastModified);
}

std::vector<ReceivedRequest> TilesServiceFake::Logged(const std::string& prefix) const {
    std::vector<ReceivedRequest> found;
    for (const ReceivedRequest& request : server_->Requests()) {
        // Searching backwards from position 0 can match only at the start of the path. An empty
        // prefix therefore matches every request.
        if (request.path.rfind(prefix, 0) == 0) found.push_back(request);
    }
    return found;
}

Answer TilesServiceFake::Describe(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    // A kind without tiles gets status 200 with an empty list, not an error.
    const auto found = tiles_.find(kind);
    return JsonAnswer(
        200, ListJson(found != tiles_.end() ? found->second : std::vector<FakeTile>{}, nullptr));
}

Answer TilesServiceFake::Download(const ReceivedRequest& request) const {
    const std::string prefix = "/api/v4/tiles/";
    // For "/api/v4/tiles/qz2/download/abc" the rest is "qz2/download/abc", the kind its first
    // three characters and the name what follows "download/", here "abc". The fixed length works
    // because every kind in kKinds has three characters.
    const std::string rest = request.path.substr(prefix.size());
    const std::string kind = rest.substr(0, 3);
    const std::string name = rest.substr(rest.find("download/") + 9);
    std::lock_guard lock(mutex_);
    const auto kindFound = tiles_.find(kind);
    if (kindFound != tiles_.end()) {
        for (const FakeTile& tile : kindFound->second) {
            // The first tile of that name wins if a test added several.
            if (tile.name != name) continue;
            Answer answer;
            answer.status = 200;
            answer.headers.emplace_back("Content-Type", "application/zip");
            if (!tile.lastModified.empty()) {
                answer.headers.emplace_back("Last-Modified", tile.lastModified);
            }
            answer.body = tile.archive;
            return answer;
        }
    }
    return TextAnswer(404, "no such tile");
}

Answer TilesServiceFake::Updates(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    const auto found = updates_.find(kind);
    if (found == updates_.end()) {
        const std::uint64_t none = 0;
        return JsonAnswer(200, ListJson({}, &none));
    }
    return JsonAnswer(200, ListJson(found->second.first, &found->second.second));
}

Answer TilesServiceFake::Coverage(const ReceivedRequest& request) const {
    std::lock_guard lock(mutex_);
    if (coverage_.empty()) return TextAnswer(404, "no coverage");
    // The dates are compared as text, so only the exact string that was set gives 304. Without a
    // set date the archive is sent each time.
    if (!coverageDate_.empty() && request.Header("If-Modified-Since") == coverageDate_) {
        Answer answer;
        answer.status = 304;
        return answer;
    }
    Answer answer;
    answer.status = 200;
    answer.headers.emplace_back("Content-Type", "application/zip");
    if (!coverageDate_.empty()) answer.headers.emplace_back("Last-Modified", coverageDate_);
    answer.body = coverage_;
    return answer;
}

}  // namespace testsupport
