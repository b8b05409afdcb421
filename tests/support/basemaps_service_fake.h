#pragma once
// The basemaps service of the main mobile API on an HTTPS loopback server of
// the test's authority:
// - POST /api/v4/basemaps/info with {"regions": [codes]}: {"basemaps": [...]}
//   listing, in the order added, every basemap of any of the codes (each
//   once) with its name, "last_update" and size; 400 for a body that is no
//   such object;
// - GET /api/v4/basemaps/<name>: the archive's bytes, 404 for a name the
//   test did not add, 304 when "If-Modified-Since" is not older than its
//   date.
// Tests override single answers with the server's On() and Once() (a cut
// body, a refusal) and read the request log from it.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace testsupport {

class BasemapsServiceFake {
public:
    explicit BasemapsServiceFake(const TestAuthority& authority);
    ~BasemapsServiceFake();
    BasemapsServiceFake(const BasemapsServiceFake&) = delete;
    BasemapsServiceFake& operator=(const BasemapsServiceFake&) = delete;

    // "https://127.0.0.1:<port>/": the main server address of the settings.
    std::string MainUrl() const;
    LoopbackServer& Server() { return *server_; }

    // `lastUpdate` as the service writes it ("2024-03-05T09:07:03Z"); the
    // size listed is that of `bytes` unless `listedSize` is given.
    void AddBasemap(const std::string& name, const std::string& lastUpdate, std::string bytes,
                    const std::vector<std::string>& regions, long long listedSize = -1);

    static std::string InfoPath() { return "/api/v4/basemaps/info"; }
    static std::string FilePath(const std::string& name) { return "/api/v4/basemaps/" + name; }
    // Requests logged under paths starting with `prefix`, in order.
    std::vector<ReceivedRequest> Logged(const std::string& prefix) const;

private:
    struct Basemap {
        std::string name;
        std::string lastUpdate;
        std::string bytes;
        std::vector<std::string> regions;
        long long listedSize = 0;
    };
    Answer Describe(const ReceivedRequest& request) const;
    Answer Download(const ReceivedRequest& request) const;

    std::unique_ptr<TestCertificate> certificate_;
    mutable std::mutex mutex_;  // guards basemaps_
    std::vector<Basemap> basemaps_;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace testsupport
