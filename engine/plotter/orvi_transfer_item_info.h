#pragma once
// One file offered for copying to a chart plotter's card, as the
// programming interface hands it to the app: its local path, its kind and
// its version.

#include <cstdint>
#include <string>

namespace Orvane {
class OrvPlotterLinkTransferItem;
}

class OrviTransferItemInfo {
public:
    // initWithTransferItemInfo: copies the item's path, kind and version.
    explicit OrviTransferItemInfo(const Orvane::OrvPlotterLinkTransferItem& item);

    const std::string& path() const { return mPath; }
    std::int32_t type() const { return mType; }
    std::uint32_t version() const { return mVersion; }

private:
    std::string mPath;
    std::int32_t mType = 0;
    std::uint32_t mVersion = 0;
};
