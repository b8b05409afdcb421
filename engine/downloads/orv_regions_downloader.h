#pragma once
// The downloader of the regions description: it fetches the regions files,
// installs them and reports the installed codes through the virtual
// operations, on its own thread. A subclass answers which files ship with
// the app (IsEmbedded).
//
// The work is done by the downloader's engine. The plain engine downloads
// nothing: it never becomes configured, refuses every download with
// eNOT_CONFIGURED, sends no notice and compares no card. The download library
// puts its engine in with SetEngineFactory, as tests put their fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

// Which regions a folder holds: the app's embedded data, or the files kept
// for chart plotters.
enum ORVNET_REGIONS_GROUP : std::int32_t {
    kRegionsGroupEmbedded = 0,
    kRegionsGroupPlotter = 1,
};

class OrvRegionsDownloader : public OrvDownloadManager {
public:
    using RegionsGroups = std::vector<std::pair<ORVNET_REGIONS_GROUP, UNI::String>>;
    struct Configuration {
        UNI::String appName;
        UNI::String appVersion;
        UNI::String language;
        UNI::String tempFolder;
        UNI::String appToken;
        std::int32_t applicationType = 0;
        UNI::String server;
        RegionsGroups groups;
    };

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual DWNLMGR_STATUS_CODE Configure(const Configuration& configuration) = 0;
        virtual bool SetApplicationToken(const UNI::String& token) = 0;
        virtual OrvRequestReceipt Download() = 0;
        virtual bool GetToUpdateRegionsList(const UNI::String& cardFolder,
                                            ORVNET_REGIONS_GROUP group,
                                            OrvList<OrvPlotterLinkTransferItem>& items,
                                            const UNI::String& regionCode) = 0;
        virtual void Shutdown() = 0;
    };
    using EngineFactory = std::function<std::unique_ptr<Engine>(OrvRegionsDownloader& notices)>;
    // The engine of downloaders made from now on; empty puts the plain one back.
    static void SetEngineFactory(EngineFactory factory);

    OrvRegionsDownloader();
    // Stops the engine's thread first; subclasses call Shutdown in their
    // destructor so that no notice reaches them half destroyed.
    ~OrvRegionsDownloader() override;

    // 0 when configured.
    DWNLMGR_STATUS_CODE Configure(const UNI::String& appName, const UNI::String& appVersion,
                                  const UNI::String& language, const UNI::String& tempFolder,
                                  const UNI::String& appToken, std::int32_t applicationType,
                                  const UNI::String& server, const RegionsGroups& groups);
    bool SetApplicationToken(const UNI::String& token);
    OrvRequestReceipt Download();
    // The transfer items of the group's regions that differ from the card
    // folder's (only `regionCode`'s when it is not empty); false when the
    // group is not configured or the records cannot be compared.
    bool GetToUpdateRegionsList(const UNI::String& cardFolder, ORVNET_REGIONS_GROUP group,
                                OrvList<OrvPlotterLinkTransferItem>& items,
                                const UNI::String& regionCode);
    void Shutdown();

    // Whether the named regions file ships with the app, with its path and date.
    virtual bool IsEmbedded(const UNI::String& /*fileName*/, UNI::String& /*path*/,
                            Velmarsh::UTL::DateTime& /*modified*/) {
        return false;
    }
    virtual void InstallRegionsComplete(const OrvList<UNI::String>& /*codes*/) {}

private:
    std::unique_ptr<Engine> mEngine;
};

}  // namespace Orvane
