/*
 * Defines the shared request counter; fetch_add returns the old value, so the first id is 0.
 */
#include "engine/products/tiles_data_downloader_types.h"

namespace TilesDataDownloader {

std::atomic<std::int32_t> RequestId::mCurrReqId{0};

}  // namespace TilesDataDownloader
