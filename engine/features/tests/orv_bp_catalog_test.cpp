// The port-services catalogue's configuration table.

#include "engine/features/orv_bp_catalog.h"

#include <gtest/gtest.h>

using Orvane::OrvBPCatalog;

namespace {

TEST(OrvBPCatalog, EntriesAsConfigured) {
    struct Case {
        int entry;
        int site;
        int files;
        int category;
        int iconTable;
        int icon;
        int oeIconTable;
        int zoom;
    };
    const Case kCases[] = {
        {0, 1, 2, 258, 65, 1, 65, 5},      {1, 12, 2, 267, 65, 4, 65, 5},
        {2, 5, 1, 259, 65, 2, 94, 6},      {3, 6, 1, 260, 65, 3, 94, 6},
        {4, 3, 2, 264, 65, 8, 94, 0},      {5, 1, 2, 265, 65, 1, 94, 5},
        {6, 11, 2, -1000, 0, 255, 255, 5},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(OrvBPCatalog::GetConfigSiteID(c.entry), c.site) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigNumFiles(c.entry), c.files) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigCategoryID(c.entry), c.category) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigIconTableIndex(c.entry), c.iconTable) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigIconID(c.entry), c.icon) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigOE_IconTableIndex(c.entry), c.oeIconTable) << c.entry;
        EXPECT_EQ(OrvBPCatalog::GetConfigZoomLevel(c.entry), c.zoom) << c.entry;
    }
    EXPECT_EQ(OrvBPCatalog::GetConfigFileType(2, 0), 5);
    EXPECT_EQ(OrvBPCatalog::GetConfigFileType(2, 1), -1);
    EXPECT_EQ(OrvBPCatalog::GetConfigFileType(0, 1), 5);
}

TEST(OrvBPCatalog, CategoriesAndIndicesOutsideTheTable) {
    EXPECT_EQ(OrvBPCatalog::GetConfigIndexByCategoryID(259), 2);
    EXPECT_EQ(OrvBPCatalog::GetConfigIndexByCategoryID(260), 3);
    EXPECT_EQ(OrvBPCatalog::GetConfigIndexByCategoryID(999), -1);
    for (int entry : {-1, 7}) {
        EXPECT_EQ(OrvBPCatalog::GetConfigSiteID(entry), -1);
        EXPECT_EQ(OrvBPCatalog::GetConfigNumFiles(entry), 0);
        EXPECT_EQ(OrvBPCatalog::GetConfigCategoryID(entry), -1);
    }
    EXPECT_EQ(&OrvBPCatalog::GetInstance(), &OrvBPCatalog::GetInstance());
}

}  // namespace
