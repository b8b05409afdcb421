#pragma once
// The downloader of basemaps: it fetches the basemap files of a list of
// regions (or only their total size), asks its subclass to install each
// delivered folder (InstallUpdate) and whether a file ships with the app
// (IsEmbedded), and reports its requests through the notices of
// OrvDownloadManager, on its own threads.
//
// The work is done by the downloader's engine. The plain engine downloads
// nothing: it never becomes configured, refuses every download with
// eNOT_CONFIGURED, sends no notice and compares no card. The download
// library puts its engine in with SetEngineFactory, as tests put their fakes.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

class OrvBasemapsDownloader : public OrvDownloadManager {
public:
    struct BSDMdownload_NetworkServers {
        UNI::String primary;
        UNI::String secondary;
    };
    struct Configuration {
        UNI::String appName;
        UNI::String appVersion;
        UNI::String appToken;
        UNI::String tempFolder;
        UNI::String installFolder;
        std::int32_t applicationType = 0;  // 0 to 4
        BSDMdownload_NetworkServers servers;
    };

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual DWNLMGR_STATUS_CODE Configure(const Configuration& configuration) = 0;
        virtual OrvRequestReceipt Download(const OrvList<UNI::String>& regionCodes) = 0;
        virtual bool GetToUpdateTilesList(const UNI::String& cardFolder,
                                          OrvList<OrvPlotterLinkTransferItem>& items) = 0;
        virtual void AbortRequest(std::int32_t requestId) = 0;
        virtual std::uint64_t GetRequestRecordTotalBytes(std::int32_t requestId) const = 0;
        virtual void Shutdown() = 0;
    };
    using EngineFactory = std::function<std::unique_ptr<Engine>(OrvBasemapsDownloader& notices)>;
    // The engine of downloaders made from now on; empty puts the plain one back.
    static void SetEngineFactory(EngineFactory factory);

    OrvBasemapsDownloader();
    // Stops the engine's threads first; subclasses call Shutdown in their
    // destructor so that no notice reaches them half destroyed.
    ~OrvBasemapsDownloader() override;

    // 0 when configured.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& appName, const UNI::String& appVersion,
                                  const UNI::String& appToken, const UNI::String& tempFolder,
                                  const UNI::String& installFolder, std::int32_t applicationType,
                                  const BSDMdownload_NetworkServers& servers);
    OrvRequestReceipt Download(const OrvList<UNI::String>& regionCodes);
    // The basemap files to copy to the card folder; false when the
    // downloader cannot compare.
    bool GetToUpdateTilesList(const UNI::String& cardFolder,
                              OrvList<OrvPlotterLinkTransferItem>& items);
    // These reach the running requests, unlike the plain downloader's.
    void AbortRequest(std::int32_t requestId);
    std::uint64_t GetRequestRecordTotalBytes(std::int32_t requestId) const;
    void Shutdown();

    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE /*type*/) override {}
    // Whether the named basemap ships with the app, with its path and date.
    virtual bool IsEmbedded(const UNI::String& /*fileName*/, UNI::String& /*path*/,
                            Velmarsh::UTL::DateTime& /*modified*/) {
        return false;
    }
    // Installs the folder's delivered files; true when installed.
    virtual bool InstallUpdate(std::int32_t /*resourceType*/, const UNI::String& /*folder*/,
                               DWNLMGR_INSTALL_STATUS /*status*/) {
        return false;
    }

private:
    std::unique_ptr<Engine> mEngine;
};

}  // namespace Orvane
