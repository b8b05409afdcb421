#include "engine/downloads/orv_regions_downloader.h"

#include <utility>

#include "engine/downloads/orv_factory_slot.h"

namespace Orvane {
namespace {

class PlainRegionsEngine final : public OrvRegionsDownloader::Engine {
public:
    DWNLMGR_STATUS_CODE Configure(const OrvRegionsDownloader::Configuration&) override {
        return eNOT_CONFIGURED;
    }
    bool SetApplicationToken(const UNI::String&) override { return false; }
    OrvRequestReceipt Download() override { return {}; }
    bool GetToUpdateRegionsList(const UNI::String&, ORVNET_REGIONS_GROUP,
                                OrvList<OrvPlotterLinkTransferItem>&, const UNI::String&) override {
        return false;
    }
    void Shutdown() override {}
};

OrvFactorySlot<OrvRegionsDownloader::EngineFactory>& RegionsFactory() {
    static OrvFactorySlot<OrvRegionsDownloader::EngineFactory> slot;
    return slot;
}

}  // namespace

void OrvRegionsDownloader::SetEngineFactory(EngineFactory factory) {
    RegionsFactory().Set(std::move(factory));
}

OrvRegionsDownloader::OrvRegionsDownloader() {
    mEngine = RegionsFactory().Make(*this);
    if (!mEngine) mEngine = std::make_unique<PlainRegionsEngine>();
}

OrvRegionsDownloader::~OrvRegionsDownloader() { Shutdown(); }

DWNLMGR_STATUS_CODE OrvRegionsDownloader::Configure(
    const UNI::String& appName, const UNI::String& appVersion, const UNI::String& language,
    const UNI::String& tempFolder, const UNI::String& appToken, std::int32_t applicationType,
    const UNI::String& server, const RegionsGroups& groups) {
    if (!mEngine) return eNOT_CONFIGURED;
    return mEngine->Configure(
        {appName, appVersion, language, tempFolder, appToken, applicationType, server, groups});
}

bool OrvRegionsDownloader::SetApplicationToken(const UNI::String& token) {
    return mEngine && mEngine->SetApplicationToken(token);
}

OrvRequestReceipt OrvRegionsDownloader::Download() {
    return mEngine ? mEngine->Download() : OrvRequestReceipt{};
}

bool OrvRegionsDownloader::GetToUpdateRegionsList(const UNI::String& cardFolder,
                                                  ORVNET_REGIONS_GROUP group,
                                                  OrvList<OrvPlotterLinkTransferItem>& items,
                                                  const UNI::String& regionCode) {
    return mEngine && mEngine->GetToUpdateRegionsList(cardFolder, group, items, regionCode);
}

void OrvRegionsDownloader::Shutdown() {
    if (!mEngine) return;
    mEngine->Shutdown();
    mEngine.reset();
}

}  // namespace Orvane
