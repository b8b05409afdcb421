#pragma once
// Reaches into a file download request for tests: the stored names of its
// running transfers, and a progress report as the network would hand one to
// its executor, so that reports can be given in an exact order.

#include <string>
#include <vector>

#include "engine/products/tiles_download_request.h"

namespace TilesDataDownloader {

class DownloadRequestTestAccess {
public:
    // Call on the request's executor.
    static std::vector<std::string> RunningForTests(const DownloadRequest& request) {
        std::vector<std::string> names;
        for (const auto& [name, entry] : request.mInProgress) names.push_back(name);
        return names;
    }
    static void ReportProgressForTests(DownloadRequest& request, const std::string& storedName,
                                       std::uint64_t total, std::uint64_t downloaded) {
        request.ManageDownloadProgress(storedName,
                                       CSSRestClient::ProgressResp_t{total, downloaded});
    }
};

}  // namespace TilesDataDownloader
