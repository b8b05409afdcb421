/*
 * Checks which bits of a content mask make InitResPath hand its folder to the 2D engine, and which
 * palette number each display mode gives. The engine's folder is process-wide, so the first test
 * resets it before each case and once more at the end.
 */
#include <gtest/gtest.h>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/orv_pltk.h"

using namespace Orvane;

namespace {

TEST(PortrayalResPathTest, InitResPath_SetsTheEngineFolderOnlyForEngineResources) {
    struct Case {
        unsigned content;
        bool set;
        bool fonts;
        bool subfolders;
    };
    // Bit 0 or bit 1 sets the folder, bit 1 alone reports fonts, and bit 31 turns subfolders off:
    // 0x80000003 gives the folder with fonts but no subfolders.
    const Case kCases[] = {
        {0x0, false, false, false},       {0x80000000, false, false, false},
        {0x1, true, false, true},         {0x2, true, true, true},
        {0x80000001, true, false, false}, {0x80000003, true, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.content);
        OrvPltk::ResetResPath();
        UNI::String folder("/res/");
        OrvPltk::InitResPath(c.content, folder);
        const auto engine = Orv2DEngine::GetResourceFolderForTests();
        EXPECT_EQ(std::string(engine.path.cString()), c.set ? "/res/" : "");
        EXPECT_EQ(engine.containsFonts, c.fonts);
        EXPECT_EQ(engine.hasSubfolders, c.subfolders);
    }
    OrvPltk::ResetResPath();
}

TEST(PortrayalResPathTest, DisplayMode_PicksItsPalette) {
    EXPECT_EQ(GeoColorSettings::MapDisplayModeToID(DisplayMode::Day), 0);
    EXPECT_EQ(GeoColorSettings::MapDisplayModeToID(DisplayMode::Night), 1);
    EXPECT_EQ(GeoColorSettings::MapDisplayModeToID(DisplayMode::S57), 2);
    // The raw values 0 and 7 get palette 0, as Day does.
    EXPECT_EQ(GeoColorSettings::MapDisplayModeToID(static_cast<DisplayMode>(0)), 0);
    EXPECT_EQ(GeoColorSettings::MapDisplayModeToID(static_cast<DisplayMode>(7)), 0);
}

}  // namespace
