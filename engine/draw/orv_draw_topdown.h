#pragma once
// Where the aerial-photo quilting (OrvDraw::DrawTopDown) gets its photos:
// the aerial-photo slots of a drawing context and, per slot, the photos of a
// view at a resolution. Production reads the context's slots and their
// photo indexes; tests install a source of their own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvContext;
class OrvGeoRect;
class OrvImage;

namespace TopDown {

struct Slot {
    int chartId = -1;
    UNI::String imageryFolder;  // ends with "/"
};

struct Photo {
    std::string name;          // as the index stores it
    ViewCorners_tag extent{};  // map metres
    int width = 0;             // pixels
    int height = 0;
};

struct PhotoSource {
    // The aerial-photo slots that meet the corners at the level.
    std::function<std::vector<Slot>(OrvContext& context, const ViewCorners_tag& corners, int level,
                                    int zoomType)>
        slots;
    // The slot's photos in the corners at the resolution; false on a read
    // error of the index.
    std::function<bool(const Slot& slot, const ViewCorners_tag& corners, float resolution,
                       std::vector<Photo>& out)>
        photos;
};

// The source bound to the context's slots and photo indexes.
PhotoSource DefaultSource();
// Test hook, defined in the draw test-support library; an empty source puts
// the default back.
void SetPhotoSourceForTests(PhotoSource source);

// The quilting of OrvDraw::DrawTopDown: 1 all of the rectangle filled, 2
// part of it, 3 nothing (also after a read error of an index).
int Draw(const OrvGeoRect& rect, OrvImage& image, std::vector<OrvDraw::Rect>& unfilled,
         OrvContext& context, int zoomType);
// Used by the test hook.
void InstallSource(PhotoSource source);

// The zoom levels tried for a view's level: z, z - 1, z + 1, z + 2 up to
// level 5, z alone above.
std::vector<int> ZoomLevelList(int zoomLevel);

// A photo name from an index is used only as a plain name inside the
// imagery folder: not absolute and without "/", "\" or "..".
bool IsPlainPhotoName(const std::string& name);

}  // namespace TopDown
}  // namespace Orvane
