// The camera's tables, view-frustum planes and box tests, and the visible
// tiles of a dataset.

#include <gtest/gtest.h>

#include <vector>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

TEST(DamCosSinTables, QuarterTurnsAreExact) {
    InitCosSinTables();
    InitCosSinTables();  // a second call changes nothing
    EXPECT_EQ(cosTable[0], 64);
    EXPECT_EQ(cosTable[128], 0);
    EXPECT_EQ(sinTable[128], 64);
    EXPECT_EQ(cosTable[256], -64);
    EXPECT_EQ(sinTable[384], -64);
    EXPECT_EQ(sinTable[43], 32);  // the default half field of view, about 30 degrees
}

TEST(DamCamera, DefaultsAndLookingStraightDown) {
    auto ctx = damtest::MakeContext(1, 64, 0);
    ASSERT_NE(ctx, nullptr);
    const DamCamera& cam = *ctx->camera;
    EXPECT_EQ(cam.pos[2], 2000);
    EXPECT_EQ(cam.dir[1], 64);
    EXPECT_EQ(cam.exaggeration, 64);
    EXPECT_EQ(cam.screenError, 24);
    EXPECT_EQ(cam.projection, 4800);
    EXPECT_EQ(cam.context, ctx.get());
    DamCamera_SetViewDirection(ctx->camera, 0.0f, 0.0f, -1.0f);
    // No right and no up vector: planes 1 and 2 are -d x sh, 3 and 4 -d x sv.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cam.planes[0][i], cam.planes[1][i]);
        EXPECT_EQ(cam.planes[2][i], cam.planes[3][i]);
    }
    EXPECT_EQ(cam.planes[0][2], (64 * sinTable[43]) >> 8);
    EXPECT_EQ(cam.planes[0][0], 0);
    DamCamera_SetViewDirection(ctx->camera, 0.0f, 3.0f, 0.0f);
    EXPECT_EQ(cam.dir[1], 64) << "normalised";
    DamCamera_SetLightDir(ctx->camera, 0.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(cam.light[2], 1.0f);
    DamCamera_SetLightDir(ctx->camera, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cam.light[2], 0.0f);
}

TEST(DamCamera, BoxTests) {
    auto ctx = damtest::MakeContext(1, 64, 0);
    // At (0, 0, 2000) looking along +y. The planes are about 16 long, so a
    // box of half size 400 has a radius of about 5,100 against them.
    DamCamera* cam = ctx->camera;
    struct Case {
        const char* what;
        int32_t cx, cy, cz, hx, hy, hz, maxDistance;
        int32_t visible;
    };
    const Case kCases[] = {
        {"ahead", 0, 80000, 2000, 400, 400, 100, 0, 1},
        {"behind", 0, -80000, 2000, 400, 400, 100, 0, 0},
        {"zero half width", 0, 8000, 2000, 0, 400, 100, 0, 0},
        {"zero half depth", 0, 8000, 2000, 400, 0, 100, 0, 0},
        {"ahead beyond the distance", 0, 200000, 2000, 400, 400, 100, 1000, 0},
        {"ahead within the distance", 0, 1500, 2000, 400, 400, 100, 1000, 1},
        {"far to the side", 900000, 8000, 2000, 400, 400, 100, 0, 0},
        {"tall and narrow, no overflow", 0, 8000, 2000, 1, 1, 0x7FFFFFFF, 0, 1},
        // A damaged dataset's negative half width: a radius as negative.
        {"tall and of negative width, no overflow", 0, 8000, 2000, -1, 1, 0x7FFFFFFF, 0, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(
            DamCamera_BoxIsInViewFrustum(cam, c.cx, c.cy, c.cz, c.hx, c.hy, c.hz, c.maxDistance),
            c.visible)
            << c.what;
}

TEST(DamCamera, VisibleTilesWithAndWithoutSuperTiles) {
    for (int32_t super : {0, 2}) {
        terrainwriter::DatasetSpec spec;
        spec.columns = 4;
        spec.rows = 2;
        spec.superColumns = super;
        spec.superRows = super ? 1 : 0;
        spec.levels = 2;
        spec.step = 8;  // tiles of 32 units
        damtest::OpenDataset ds(spec);
        ASSERT_TRUE(ds.opened) << ds.error;
        DamCamera* cam = ds.context->camera;
        // High above the dataset's middle, looking straight down: all of it.
        cam->pos[0] = 0;
        cam->pos[1] = 0;
        cam->pos[2] = 8 * 2000;
        DamCamera_SetViewDirection(cam, 0.0f, 0.0f, -1.0f);
        std::vector<int32_t> out(16);
        EXPECT_EQ(DamCamera_GetTilesInViewFrustum(cam, 0, out.data(), 16), 8) << super;
        EXPECT_EQ(DamCamera_GetTilesInViewFrustum(cam, 0, out.data(), 3), 3)
            << "up to the capacity";
        // Looking up: none of it.
        DamCamera_SetViewDirection(cam, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(DamCamera_GetTilesInViewFrustum(cam, 0, out.data(), 16), 0) << super;
        EXPECT_EQ(DamCamera_TileIsInViewFrustum(cam, 99, 0), 0);
        EXPECT_EQ(DamCamera_SuperTileIsInViewFrustum(cam, 99, 0), 0);
    }
}

TEST(DamContextRecord, EighthsRoundHalfUpThroughSinglePrecision) {
    struct Case {
        double value;
        int32_t eighths;
    };
    const Case kCases[] = {{0.0, 0},     {1.0, 8},          {-1.0, -8},         {0.0625, 1},
                           {-0.0625, 0}, {1e20, INT32_MAX}, {-1e20, INT32_MIN}, {0.1, 1}};
    for (const Case& c : kCases) EXPECT_EQ(DamToEighths(c.value), c.eighths) << c.value;
}

}  // namespace
