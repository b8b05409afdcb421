#pragma once
// The downloader of the pictures that present chart regions in the app's
// catalogue (an icon and screenshots per region) and of the regions'
// display names. Work is queued and done on the downloader's own thread,
// whose notices arrive through the virtual operations there.
//
// The work is done by the downloader's engine. The plain engine has no
// resources service: it refuses every job (false) and knows no names. The
// download library puts its engine in with SetEngineFactory, as tests put
// their fakes.

#include <functional>
#include <map>
#include <memory>

#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvRegionResourcesDownloader {
public:
    using RegionPaths = std::map<UNI::String, UNI::String>;

    class Engine {
    public:
        virtual ~Engine() = default;
        virtual bool SetUpForRegions(const OrvList<UNI::String>& codes) = 0;
        virtual bool DownloadRegionIcons(const OrvList<UNI::String>& codes) = 0;
        virtual bool DownloadRegionScreenshots(const OrvList<UNI::String>& codes, bool phone) = 0;
        virtual bool GetRegionName(const UNI::String& code, UNI::String& name) = 0;
        // Ends the thread; no notice follows.
        virtual void Shutdown() = 0;
    };
    struct Setup {
        UNI::String resourcesFolder;
        UNI::String server;
        UNI::String appToken;
    };
    using EngineFactory =
        std::function<std::unique_ptr<Engine>(OrvRegionResourcesDownloader& notices, const Setup&)>;
    // The engine of downloaders made from now on; empty puts the plain one back.
    static void SetEngineFactory(EngineFactory factory);

    OrvRegionResourcesDownloader(const UNI::String& resourcesFolder, const UNI::String& server,
                                 const UNI::String& appToken);
    // Subclasses call Shutdown in their destructor so that no notice
    // reaches them half destroyed.
    virtual ~OrvRegionResourcesDownloader();
    OrvRegionResourcesDownloader(const OrvRegionResourcesDownloader&) = delete;
    OrvRegionResourcesDownloader& operator=(const OrvRegionResourcesDownloader&) = delete;

    // The thread's body, run by the engine on the downloader's thread.
    virtual void Run() {}
    // Notices, on the downloader's thread; the answer is not used.
    virtual bool DidSetUpForRegions(const OrvList<UNI::String>& /*codes*/) { return true; }
    virtual bool DidDownloadRegionIcons(const RegionPaths& /*paths*/) { return true; }
    virtual bool DidDownloadRegionScreenshots(const RegionPaths& /*paths*/) { return true; }

    // Queue the work; false when it was not taken.
    bool SetUpForRegions(const OrvList<UNI::String>& codes);
    bool DownloadRegionIcons(const OrvList<UNI::String>& codes);
    // Phone or tablet screenshots.
    bool DownloadRegionScreenshots(const OrvList<UNI::String>& codes, bool phone);
    // False when no display name of the region is known.
    bool GetRegionName(const UNI::String& code, UNI::String& name);
    void Shutdown();

private:
    std::unique_ptr<Engine> mEngine;
};

}  // namespace Orvane
