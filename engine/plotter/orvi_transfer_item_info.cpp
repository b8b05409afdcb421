/*
 * Reads a transfer item once, at construction, keeping its path as UTF-8 and its kind as a 32-bit
 * number.
 */
#include "engine/plotter/orvi_transfer_item_info.h"

#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"

OrviTransferItemInfo::OrviTransferItemInfo(const Orvane::OrvPlotterLinkTransferItem& item)
    : mPath(item.GetLocalPath().toUtf8()),
      mType(static_cast<std::int32_t>(item.GetType())),
      mVersion(item.GetVersion()) {}
