/*
 * Checks that gr_ResetStateForTests empties the pattern, bitmap and font slots and makes pixels
 * square again. The test fills one slot of each kind, proves that the contents can be seen,
 * resets, and then looks at the same slots again.
 */
#include <gtest/gtest.h>

#include "engine/chartlib/raster/gr_bitmap.h"
#include "engine/chartlib/raster/gr_font.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_shapes.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"
#include "engine/chartlib/tests/support/gr_state_testing.h"

using raster_test::Canvas;

namespace {

// Where the pen ends after an arc of radius 40 at angle 0 from (10, 50): 50
// with square pixels, 40 with pixels four wide to three high.
int32_t ArcEndX() {
    // The canvas is new on every call, so a pixel ratio that shows up here must be held outside
    // the drawing context.
    Canvas c(100, 100);
    gr_SetAbsPenPos(&c.ctx, 10, 50);
    gr_DrawArc(&c.ctx, 0, 0, 40, 0.0, 0.0);
    int32_t pen[2];
    gr_GetLogicPosition(&c.ctx, pen);
    return pen[0];
}

TEST(RasterState, ResetForTests_EmptiesEverySlotAndSquaresThePixels) {
    static const uint8_t kBits[] = {0xFF};
    static const uint8_t kGlyphs[] = {4, 0, 0, 0, 1, 0x01};  // one glyph, one pixel
    const GR_PATTERN_INFO pattern{kBits, 8, 1, 1, 1, 0, 0, 0};
    GR_BITMAP_INFO bitmap{kBits, 1, 1, 1, 0, 8, 0, 0, 0};
    const GR_FONT font{kGlyphs, 8, 1, 'A', 0, 1};
    Canvas c(4, 4);
    ASSERT_EQ(gr_InitPattern(&pattern, 49), GR_OK);
    ASSERT_EQ(gr_InitBitmap(&c.ctx, &bitmap, 99), GR_OK);
    ASSERT_EQ(gr_AddFont(&font, 69), GR_OK);
    // With 4 to 3 the arc's horizontal reach shrinks from 40 to 40 * 3 / 4 = 30, so the pen ends
    // at 10 + 30 = 40.
    ASSERT_EQ(gr_SetPixelRatio(4, 3), GR_OK);
    GR_BITMAP_INFO out{};
    // Without these checks before the reset, the ones after it would also pass if nothing had ever
    // been stored.
    ASSERT_EQ(gr_GetBitmapInfo(&c.ctx, 99, &out), GR_OK);
    ASSERT_EQ(gr_GetFontWidth(69), 8);
    ASSERT_EQ(ArcEndX(), 40);

    gr_ResetStateForTests();

    EXPECT_EQ(gr_GetBitmapInfo(&c.ctx, 99, &out), GR_ERR_NO_BITMAP);
    EXPECT_EQ(gr_GetFontWidth(69), 0);
    gr_SetPatternType(&c.ctx, 49);
    EXPECT_EQ(c.ctx.patternData, nullptr);
    EXPECT_EQ(ArcEndX(), 50);
}

}  // namespace
