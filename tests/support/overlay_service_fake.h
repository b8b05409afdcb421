#pragma once
// The overlay image service of the main mobile API on an HTTPS loopback
// server of the test's authority:
// - GET /api/v4/kyrelle/<layer>/<name>: the file's bytes, 404 for a file the
//   test did not add.
// - POST /api/v4/kyrelle/<layer>/indexes with {"regions": [codes]}: the
//   layer's described photos that lie in one of the regions asked for, as
//   {"indexes_count": n, "indexes": [{"version", "name", "bounding_box",
//   "regions"}]}; 400 for a body that is not such an object.
// Tests override single answers with the server's On() and Once() and read
// the request log from it.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace testsupport {

class OverlayServiceFake {
public:
    explicit OverlayServiceFake(const TestAuthority& authority);
    ~OverlayServiceFake();
    OverlayServiceFake(const OverlayServiceFake&) = delete;
    OverlayServiceFake& operator=(const OverlayServiceFake&) = delete;

    // "https://127.0.0.1:<port>/": the main server address of the settings.
    std::string MainUrl() const;
    LoopbackServer& Server() { return *server_; }

    void AddFile(const std::string& layer, const std::string& name, std::string bytes);
    // A photo the layer's indexes describe; its file is served when `bytes`
    // is set (AddFile).
    struct Photo {
        std::string name;
        std::string version;
        double llX = 0, llY = 0, urX = 0, urY = 0;
        std::vector<std::string> regions;
    };
    void DescribePhoto(const std::string& layer, const Photo& photo);
    // The path of a layer's indexes ("/api/v4/kyrelle/<layer>/indexes").
    static std::string IndexesPath(const std::string& layer);
    // The path of a file of the service ("/api/v4/kyrelle/<layer>/<name>").
    static std::string Path(const std::string& layer, const std::string& name);
    // Requests logged under paths starting with `prefix`, in order.
    std::vector<ReceivedRequest> Logged(const std::string& prefix) const;

private:
    Answer Download(const ReceivedRequest& request) const;
    Answer Indexes(const ReceivedRequest& request) const;

    std::unique_ptr<TestCertificate> certificate_;
    mutable std::mutex mutex_;                          // guards files_
    std::map<std::string, std::string> files_;          // by path
    std::map<std::string, std::vector<Photo>> photos_;  // by layer
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace testsupport
