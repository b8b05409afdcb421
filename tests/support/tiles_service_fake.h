#pragma once
// The tiles service of the main mobile API ("api/v4/tiles/...") on an HTTPS
// loopback server of the test's authority:
// - GET  /api/v4/tiles/<kind>/info/area: {"list":[{"name","bytes","version"}]}
//   with every tile of the kind (the area is not looked at; the log has it);
// - GET  /api/v4/tiles/<kind>/download/<name>: the tile's archive with its
//   "Last-Modified" date, 404 for an unknown tile;
// - POST /api/v4/tiles/<kind>/info/updates: {"total_corrections","list"}
//   with the kind's updates;
// - GET  /api/v4/tiles/ugd/download/coverage: the published community
//   coverage archive with its "Last-Modified" date, or 304 when the
//   request's "If-Modified-Since" names that date.
// Tests override single answers with the server's On() and Once() and read
// the request log from it. Kinds are "qz2", "ugd" and "s57".

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace testsupport {

struct FakeTile {
    std::string name;
    std::string archive;        // the bytes served for download
    std::uint64_t bytes = 0;    // as described; the archive's size when 0
    std::int64_t version = -1;  // described version; -1 leaves the member out
    std::string lastModified;   // HTTP date of the download; none when empty
};

class TilesServiceFake {
public:
    explicit TilesServiceFake(const TestAuthority& authority);
    ~TilesServiceFake();
    TilesServiceFake(const TilesServiceFake&) = delete;
    TilesServiceFake& operator=(const TilesServiceFake&) = delete;

    // "https://127.0.0.1:<port>/": the main server address of the settings.
    std::string MainUrl() const;
    LoopbackServer& Server() { return *server_; }

    void AddTile(const std::string& kind, FakeTile tile);
    // The list an update check of the kind answers with, for every page.
    void SetUpdates(const std::string& kind, std::vector<FakeTile> updates,
                    std::uint64_t totalCorrections);
    void SetCoverage(std::string archive, std::string lastModified);

    // The path of a request of the service ("/api/v4/tiles/...").
    static std::string Path(const std::string& kind, const std::string& rest);
    // Requests logged under paths starting with `prefix`, in order.
    std::vector<ReceivedRequest> Logged(const std::string& prefix) const;

private:
    Answer Describe(const std::string& kind) const;
    Answer Download(const ReceivedRequest& request) const;
    Answer Updates(const std::string& kind) const;
    Answer Coverage(const ReceivedRequest& request) const;

    std::unique_ptr<TestCertificate> certificate_;
    mutable std::mutex mutex_;  // guards the tables below
    std::map<std::string, std::vector<FakeTile>> tiles_;
    std::map<std::string, std::pair<std::vector<FakeTile>, std::uint64_t>> updates_;
    std::string coverage_;
    std::string coverageDate_;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace testsupport
