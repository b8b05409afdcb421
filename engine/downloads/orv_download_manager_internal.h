#pragma once
// What the download base shares with its test hooks (tests/support): the
// slot of the network manager factory.

#include "engine/downloads/orv_download_manager.h"
#include "engine/downloads/orv_factory_slot.h"

namespace Orvane::DownloadsInternal {

OrvFactorySlot<OrvDownloadManager::NetworkManagerFactory>& NetworkManagerSlot();

}  // namespace Orvane::DownloadsInternal
