#pragma once
// The auto-routing data service of the main mobile API on an HTTPS loopback
// server of the test's authority:
// - GET /api/v4/ar/proutes: {"proutes": [{"name", "last_update",
//   "bounding_box": {"ll_x", "ll_y", "ur_x", "ur_y"}, "size"}]} of the
//   proutes the test added, in the order added;
// - GET /api/v4/ar/proutes/download?filename=<name>: the proute's bytes, 404
//   for a name the test did not add.
// Tests override single answers with the server's On() and Once() and read
// the request log from it.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace testsupport {

class AutoroutingServiceFake {
public:
    static constexpr const char* kListPath = "/api/v4/ar/proutes";
    static constexpr const char* kDownloadPath = "/api/v4/ar/proutes/download";

    struct Proute {
        std::string name;
        std::string lastUpdate;  // as the service writes it
        double llX = 0, llY = 0, urX = 0, urY = 0;
        std::string bytes;  // the file; "size" is its length
    };

    explicit AutoroutingServiceFake(const TestAuthority& authority);
    ~AutoroutingServiceFake();
    AutoroutingServiceFake(const AutoroutingServiceFake&) = delete;
    AutoroutingServiceFake& operator=(const AutoroutingServiceFake&) = delete;

    // "https://127.0.0.1:<port>/": the main server address of the settings.
    std::string MainUrl() const;
    LoopbackServer& Server() { return *server_; }

    void AddProute(Proute proute);
    // The list answer as the service sends it now.
    std::string ListBody() const;
    // Requests logged under `path` exactly (the query aside), in order.
    std::vector<ReceivedRequest> Logged(const std::string& path) const;
    // The "filename" values of the logged downloads, in order, decoded.
    std::vector<std::string> DownloadedNames() const;

private:
    Answer List() const;
    Answer Download(const ReceivedRequest& request) const;

    std::unique_ptr<TestCertificate> certificate_;
    mutable std::mutex mutex_;  // guards proutes_
    std::vector<Proute> proutes_;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace testsupport
