#pragma once
// The port-services context of one chart file in a drawing context: which
// file holds the port-services table (the section inside a vector chart tile,
// file type 5, or a stand-alone ".bp2" file, type 6) and the rectangle it
// covers. The table itself is read by the chart library.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"

struct tag_BPTable;

namespace Orvane {

class OrvBPContext {
public:
    OrvBPContext(int chartId, int fileType, const ViewCorners_tag& rect)
        : mChartId(chartId), mFileType(fileType), mRect(rect) {}

    int GetChartId() const { return mChartId; }
    int GetFileType() const { return mFileType; }
    // The two corners, map metres.
    const ViewCorners_tag& GetRect() const { return mRect; }
    // Whether a port of the table shows on the chart. The context keeps no
    // display categories of the port-services layer yet, so every port does.
    bool IsVisible(const tag_BPTable* /*table*/, int32_t /*code*/) const { return true; }

private:
    int mChartId;
    int mFileType;
    ViewCorners_tag mRect;
};

}  // namespace Orvane
