#include "engine/downloads/orv_basemaps_downloader.h"

#include <utility>

#include "engine/downloads/orv_factory_slot.h"

namespace Orvane {
namespace {

class PlainBasemapsEngine final : public OrvBasemapsDownloader::Engine {
public:
    DWNLMGR_STATUS_CODE Configure(const OrvBasemapsDownloader::Configuration&) override {
        return eNOT_CONFIGURED;
    }
    OrvRequestReceipt Download(const OrvList<UNI::String>&) override { return {}; }
    bool GetToUpdateTilesList(const UNI::String&, OrvList<OrvPlotterLinkTransferItem>&) override {
        return false;
    }
    void AbortRequest(std::int32_t) override {}
    std::uint64_t GetRequestRecordTotalBytes(std::int32_t) const override { return 0; }
    void Shutdown() override {}
};

OrvFactorySlot<OrvBasemapsDownloader::EngineFactory>& BasemapsFactory() {
    static OrvFactorySlot<OrvBasemapsDownloader::EngineFactory> slot;
    return slot;
}

}  // namespace

void OrvBasemapsDownloader::SetEngineFactory(EngineFactory factory) {
    BasemapsFactory().Set(std::move(factory));
}

OrvBasemapsDownloader::OrvBasemapsDownloader() {
    mEngine = BasemapsFactory().Make(*this);
    if (!mEngine) mEngine = std::make_unique<PlainBasemapsEngine>();
}

OrvBasemapsDownloader::~OrvBasemapsDownloader() { Shutdown(); }

DWNLMGR_STATUS_CODE OrvBasemapsDownloader::Configure(
    const UNI::String& appName, const UNI::String& appVersion, const UNI::String& appToken,
    const UNI::String& tempFolder, const UNI::String& installFolder, std::int32_t applicationType,
    const BSDMdownload_NetworkServers& servers) {
    if (!mEngine) return eNOT_CONFIGURED;
    return mEngine->Configure(
        {appName, appVersion, appToken, tempFolder, installFolder, applicationType, servers});
}

OrvRequestReceipt OrvBasemapsDownloader::Download(const OrvList<UNI::String>& regionCodes) {
    return mEngine ? mEngine->Download(regionCodes) : OrvRequestReceipt{};
}

bool OrvBasemapsDownloader::GetToUpdateTilesList(const UNI::String& cardFolder,
                                                 OrvList<OrvPlotterLinkTransferItem>& items) {
    return mEngine && mEngine->GetToUpdateTilesList(cardFolder, items);
}

void OrvBasemapsDownloader::AbortRequest(std::int32_t requestId) {
    if (mEngine) mEngine->AbortRequest(requestId);
}

std::uint64_t OrvBasemapsDownloader::GetRequestRecordTotalBytes(std::int32_t requestId) const {
    return mEngine ? mEngine->GetRequestRecordTotalBytes(requestId) : 0;
}

void OrvBasemapsDownloader::Shutdown() {
    if (!mEngine) return;
    mEngine->Shutdown();
    mEngine.reset();
}

}  // namespace Orvane
