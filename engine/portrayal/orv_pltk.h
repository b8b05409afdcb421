#pragma once
// The chart portrayal's entry points. Only the resource folder is here so
// far; the portrayal itself comes with its own subsystem.

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvPltk {
public:
    // Resource content bits: bit 0 the folder holds 2D-engine resources,
    // bit 1 it also holds the fonts, bit 31 it is flat (no subfolders).
    static constexpr unsigned kResEngineResources = 1u << 0;
    static constexpr unsigned kResFonts = 1u << 1;
    static constexpr unsigned kResFlatFolder = 1u << 31;

    // When bit 0 or bit 1 of `content` is set, makes `folder` the 2D engine's
    // resource folder; otherwise does nothing.
    static void InitResPath(unsigned int content, UNI::String& folder);
    // Gives the 2D engine an empty resource folder without fonts or subfolders.
    static void ResetResPath();

    // Counted power-up of the portrayal's link to the global settings: while
    // up, the settings' resource folder reaches the 2D engine through the two
    // calls above. The first PowerUp subscribes, the matching last PowerDown
    // unsubscribes (never from inside a settings handler).
    static void PowerUp();
    static void PowerDown();
};

}  // namespace Orvane
