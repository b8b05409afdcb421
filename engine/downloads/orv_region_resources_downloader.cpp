#include "engine/downloads/orv_region_resources_downloader.h"

#include <utility>

#include "engine/downloads/orv_factory_slot.h"

namespace Orvane {
namespace {

class PlainRegionResourcesEngine final : public OrvRegionResourcesDownloader::Engine {
public:
    bool SetUpForRegions(const OrvList<UNI::String>&) override { return false; }
    bool DownloadRegionIcons(const OrvList<UNI::String>&) override { return false; }
    bool DownloadRegionScreenshots(const OrvList<UNI::String>&, bool) override { return false; }
    bool GetRegionName(const UNI::String&, UNI::String&) override { return false; }
    void Shutdown() override {}
};

OrvFactorySlot<OrvRegionResourcesDownloader::EngineFactory>& ResourcesFactory() {
    static OrvFactorySlot<OrvRegionResourcesDownloader::EngineFactory> slot;
    return slot;
}

}  // namespace

void OrvRegionResourcesDownloader::SetEngineFactory(EngineFactory factory) {
    ResourcesFactory().Set(std::move(factory));
}

OrvRegionResourcesDownloader::OrvRegionResourcesDownloader(const UNI::String& resourcesFolder,
                                                           const UNI::String& server,
                                                           const UNI::String& appToken) {
    mEngine = ResourcesFactory().Make(*this, Setup{resourcesFolder, server, appToken});
    if (!mEngine) mEngine = std::make_unique<PlainRegionResourcesEngine>();
}

OrvRegionResourcesDownloader::~OrvRegionResourcesDownloader() { Shutdown(); }

bool OrvRegionResourcesDownloader::SetUpForRegions(const OrvList<UNI::String>& codes) {
    return mEngine && mEngine->SetUpForRegions(codes);
}

bool OrvRegionResourcesDownloader::DownloadRegionIcons(const OrvList<UNI::String>& codes) {
    return mEngine && mEngine->DownloadRegionIcons(codes);
}

bool OrvRegionResourcesDownloader::DownloadRegionScreenshots(const OrvList<UNI::String>& codes,
                                                             bool phone) {
    return mEngine && mEngine->DownloadRegionScreenshots(codes, phone);
}

bool OrvRegionResourcesDownloader::GetRegionName(const UNI::String& code, UNI::String& name) {
    return mEngine && mEngine->GetRegionName(code, name);
}

void OrvRegionResourcesDownloader::Shutdown() {
    if (!mEngine) return;
    mEngine->Shutdown();
    mEngine.reset();
}

}  // namespace Orvane
