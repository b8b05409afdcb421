// Transfer names come from a plotter card's archive cache: decoding must
// never crash, and whatever decodes must name a plain file and encode back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UNI::String name(reinterpret_cast<const char*>(data), size);
    Orvane::OrvPlotterLinkTransferItem item;
    if (Orvane::OrvPlotterLinkTransferItem::DecodeTransferName(name, item)) {
        const char* path = item.GetLocalPath().cString();
        if (std::strchr(path, '/') != nullptr || std::strstr(path, "..") != nullptr) std::abort();
        Orvane::OrvPlotterLinkTransferItem again;
        if (!Orvane::OrvPlotterLinkTransferItem::DecodeTransferName(
                Orvane::OrvPlotterLinkTransferItem::GenerateTrasferName(item), again) ||
            again.GetVersion() != item.GetVersion() || again.GetType() != item.GetType()) {
            std::abort();
        }
    }
    std::vector<UNI::String> names = {name, UNI::String("a.gpx@@14@@0")};
    Orvane::OrvPlotterLinkTransferItem::SortNames(names);
    return 0;
}
