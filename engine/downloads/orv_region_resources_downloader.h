#pragma once
// The downloader of the pictures that present chart regions in the app's
// catalogue (an icon and screenshots per region) and of the regions'
// display names. Work is queued and done, in the order posted, on the
// downloader's own thread.
//
// A set-up asks the service ("/regions/info") to describe the codes and
// reports the codes it described; each described region has a market name
// and picture URLs relative to the server. A picture request reports, once,
// the map from code to local picture file: pictures already in the folder
// are never fetched again, missing ones are downloaded; codes without a
// description, a URL or a downloaded picture are left out. Codes the
// service gives must be plain names, since they name the picture files.
//
// Notices come from the downloader's thread or its inner downloader's
// network thread, with no lock held, so a notice may call GetRegionName or
// post more work.
//
// A test may put a fake engine in with SetEngineFactory; without one the
// downloader's own engine does the work.

#include <cstdint>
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
    // Picture kinds (1 is the set-up of the descriptions).
    enum ResourceType_t : std::int32_t {
        kDescriptions = 1,
        kIcon = 2,
        kPhoneScreenshot = 3,
        kTabletScreenshot = 4,
    };
    struct RegionInfo_t {
        UNI::String marketName;
        UNI::String iconUrl;
        UNI::String phoneScreenshotUrl;
        UNI::String tabletScreenshotUrl;
    };
    using Regions = std::map<UNI::String, RegionInfo_t>;

    // The body of a set-up: {"regions":[codes...]} without blanks and a
    // line feed.
    static UNI::String GetRegionCodesJsonStr(const OrvList<UNI::String>& codes);
    // The service's answer: false when it is not JSON or has no usable
    // "regions"; otherwise the described regions (the first of a code wins;
    // codes that are not plain names are left out) and their codes in order.
    static bool ParseJsonResponse(const char* text, Regions& regions, OrvList<UNI::String>& codes);
    // folder + code + "_icon.png", "_screenshotPhone.png" (3) or
    // "_screenshotTablet.png" (4).
    static UNI::String GetFileName(const UNI::String& folder, const UNI::String& code,
                                   std::int32_t kind);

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
