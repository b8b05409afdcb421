#pragma once
// The one client of the chart-files REST service: lists the files of an
// area, asks which installed files have newer versions or are to go, and
// downloads one file into the download folder. Each operation builds its
// request, starts it on an authorised session and returns the task; the
// completion runs once, on the network thread.
//
// What the answers carry is outside input, so the client keeps to:
// - a listing or update answer that is not a JSON array is a failure
//   (networkResult 2), never an empty success;
// - a description whose "fileName" is not a plain file name (empty, "." or
//   "..", or holding "/", "\" or a NUL) is dropped, from both lists;
// - a download is fetched only from an https URL into a plain file name,
//   and succeeds only when the file has the listed size and MD5 digest;
//   otherwise it is deleted and reported failed (networkResult 2).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tiles_data_downloader_types.h"

namespace TilesDataDownloader {

// What the owner of the downloader supplies; asked anew for every request,
// so a changed token or folder takes effect with the next one.
class INetworkSettings {
public:
    virtual ~INetworkSettings() = default;
    // Paths are appended to it as they are.
    virtual std::string GetServiceURL() = 0;
    virtual std::string GetUserAgent() = 0;
    virtual std::string GetJWTToken() = 0;
    // The file collection's identifier, the path segment after "Files/".
    virtual std::string GetGUID() = 0;
    // File names are appended to it as they are.
    virtual std::string GetDownloadPath() = 0;
};

// The product line whose files are listed; the system sends 1.
enum class SubscriptionType : std::int32_t { Standard = 1 };

// One installed file as an update check sends it.
struct TileManifestRequestInfo {
    std::uint32_t mapId = 0;
    std::string fileName;
    std::int32_t productIdentifier = 0;
};

inline constexpr const char* API_VERSION = "3.0";

// True for a name that stays inside the folder it is appended to: not
// empty, not "." or "..", without "/", "\" or a NUL.
bool IsPlainFileName(const std::string& name);

class CSSRestClient {
public:
    // The networkResult of a transfer the network layer reports aborted.
    static constexpr std::int32_t kNetworkAborted = 3;

    struct NetResp_t {
        bool success = false;            // 200 (the update check also 304)
        std::int64_t httpCode = 0;       // a status that is not accepted; else 0
        std::int32_t networkResult = 0;  // 1 timed out, 2 failed, 3 aborted; else 0
    };

    struct ProgressResp_t {
        std::uint64_t totalBytes = 0;  // 0 while unknown
        std::uint64_t downloadedBytes = 0;
    };

    struct ParserResult {
        std::vector<CoverageTileInfo> tiles;
        std::vector<std::string> filesToRemove;
    };

    // What a downloaded file must be to count as downloaded.
    struct ExpectedFile {
        std::int32_t fileSize = 0;  // bytes
        std::string md5;            // hexadecimal digest, either case
    };

    using ListingCompletion =
        std::function<void(const NetResp_t&, const std::vector<CoverageTileInfo>&)>;
    using UpdatesCompletion = std::function<void(const NetResp_t&, std::vector<CoverageTileInfo>,
                                                 std::vector<std::string>)>;
    using DownloadCompletion = std::function<void(const NetResp_t&)>;
    using DownloadProgress = std::function<void(const ProgressResp_t&)>;

    // Takes one authorised session from the provider for its whole life.
    CSSRestClient(const std::shared_ptr<vmh::IJWTsUserInterface>& jwtProvider,
                  const std::shared_ptr<INetworkSettings>& settings);
    // Destroys the session: running tasks report networkResult 3 first.
    ~CSSRestClient();
    CSSRestClient(const CSSRestClient&) = delete;
    CSSRestClient& operator=(const CSSRestClient&) = delete;

    // The borders are semicircles. Without a session the completion runs at
    // once with networkResult 2 and no task is returned.
    std::unique_ptr<vmh::Net::NetworkManager::Task> RequestTilesDescription(
        int east, int west, int south, int north, SubscriptionType subscription,
        ListingCompletion completion);
    std::unique_ptr<vmh::Net::NetworkManager::Task> RequestUpdatesList(
        const std::vector<TileManifestRequestInfo>& installed, UpdatesCompletion completion);
    // Downloads the URL into GetDownloadPath() + fileName, retrying a failed
    // transfer twice. A failed, aborted or unmatched download leaves no file.
    // A URL that is not https or a name that is not plain is refused: the
    // completion runs at once with networkResult 2 and no task is returned.
    std::unique_ptr<vmh::Net::NetworkManager::Task> DownloadTile(const std::string& url,
                                                                 const std::string& fileName,
                                                                 const ExpectedFile& expected,
                                                                 DownloadCompletion completion,
                                                                 DownloadProgress progress);

    // Reads a listing or update answer; false when it is not JSON or its root
    // is not an array (the lists are then empty).
    static bool ParseTilesResponse(const std::string& body, ParserResult& out);
    // The update check's body: [{"fileName","mapId","productIdentifier"}, ...].
    static std::string CreateUpdatesReqBody(const std::vector<TileManifestRequestInfo>& installed);
    // The listing's query: the five attributes in byte order of their names.
    static std::string CreateTilesDescriptionQuery(int east, int west, int south, int north,
                                                   SubscriptionType subscription);

private:
    std::map<UNI::String, UNI::String> GetHttpHeaders() const;

    std::unique_ptr<vmh::IJWTsUserInterface::IAuthNetworkSession> mSession;
    std::shared_ptr<INetworkSettings> mSettings;
};

}  // namespace TilesDataDownloader
