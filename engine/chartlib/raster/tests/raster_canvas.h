#pragma once
// A memory bitmap with its graphic context for the raster tests, ways to read
// back which pixels a drawing set, and the fixture of tests that change the
// library's process-wide slots or pixel ratio.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/tests/support/gr_state_testing.h"

namespace raster_test {

// Starts each test with square pixels and every pattern, bitmap and font
// slot empty, whatever the tests before it registered.
class FreshRasterState : public ::testing::Test {
protected:
    void SetUp() override { gr_ResetStateForTests(); }
};

// (column, buffer row)
using Pixel = std::pair<int32_t, int32_t>;

class Canvas {
public:
    Canvas(int32_t width, int32_t height, unsigned bitsPerPixel = 8) {
        const int ppw = bitsPerPixel >= 32 ? 1 : static_cast<int>(32 / bitsPerPixel);
        // One guard word either side shows writes beyond the buffer.
        words_.assign(static_cast<size_t>(gr_MemAmount(width, height, ppw) / 4) + 2, 0);
        gr_InitGC(&ctx, GR_SIZE{width, height}, words_.data() + 1, bitsPerPixel);
    }

    GR_CONTEXT ctx{};

    uint32_t At(int32_t x, int32_t row) const { return gf_GetPixel(&ctx, x, row); }
    // Pixel at public coordinates.
    uint32_t AtPublic(int32_t x, int32_t y) const { return At(x, ctx.height - 1 - y); }

    std::set<Pixel> Lit() const {
        std::set<Pixel> lit;
        for (int32_t r = 0; r < ctx.height; ++r)
            for (int32_t x = 0; x < ctx.width; ++x)
                if (At(x, r) != 0) lit.insert({x, r});
        return lit;
    }

    bool GuardsIntact() const { return words_.front() == 0 && words_.back() == 0; }

    void Clear(uint32_t word = 0) { std::fill(words_.begin() + 1, words_.end() - 1, word); }

    // Rows as text ('.' for 0, '#' otherwise), for failure messages.
    std::string Dump() const {
        std::string s;
        for (int32_t r = 0; r < ctx.height; ++r) {
            for (int32_t x = 0; x < ctx.width; ++x) s += At(x, r) != 0 ? '#' : '.';
            s += '\n';
        }
        return s;
    }

    const std::vector<uint32_t>& Words() const { return words_; }

private:
    std::vector<uint32_t> words_;
};

inline std::set<Pixel> RowSpan(int32_t row, int32_t x0, int32_t x1) {
    std::set<Pixel> s;
    for (int32_t x = x0; x <= x1; ++x) s.insert({x, row});
    return s;
}

}  // namespace raster_test
