#pragma once
// The 2D raster engine. Only its process-wide side is here so far: the system
// resource folder and the writing system whose font gives the text metrics.
// Drawing comes with the chart drawing subsystem.

#include <cstdint>
#include <vector>

#include "engine/draw/text/gr2d_text_types.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class Orv2DEngine {
public:
    // Root folder of bitmaps and fonts (ending with a separator), whether the
    // fonts lie under it, and whether they lie in "fonts/" rather than in the
    // root itself.
    static void SystemResourcePath(const char* path, bool containsFonts, bool hasSubfolders);

    // True at once for the current writing system and always for Latin; CJK
    // needs "unifont.ttf", every other script "DejaVuSans.ttf" in the font
    // folder (the bare file name when the resource folder holds no fonts).
    // On success the script becomes the current one; otherwise false and
    // nothing changes. None is always refused.
    static bool SetWritingSystem(Gr2D_FontWritingSystem writingSystem);

    // Counted power-up of the engine's link to the global settings: while
    // up, the writing system follows the interface language's script and a
    // script without its font is refused to the settings. The first PowerUp
    // subscribes, the matching last PowerDown unsubscribes (never from
    // inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // For tests: the state the two calls above leave, and every writing
    // system asked for since the last clear, in order. Defined in the draw
    // test-support library (tests/support), which only test programs link.
    struct ResourceFolderForTests {
        UNI::String path;
        bool containsFonts;
        bool hasSubfolders;
    };
    static ResourceFolderForTests GetResourceFolderForTests();
    static Gr2D_FontWritingSystem GetWritingSystemForTests();
    static std::vector<Gr2D_FontWritingSystem> WritingSystemCallsForTests();
    static void ClearCallsForTests();
};

}  // namespace Orvane
