/*
 * Turns a tile's routing masks into compact sub-tile navigability and answers cell queries from
 * it. CreateNRZ marks zone cells in the full-size bitmaps, FloodFillLimitedEntryNRZ clears the
 * limited-entry cells reached from its seeds, and CreateSubTiles merges what is left with the
 * navigability mask. The first two matter only before CreateSubTiles, which frees the bitmaps they
 * work on. Afterwards GetCellValue reads a sub-tile's type and, for a mixed one, its packed
 * bitmap, found through the table that RebuildMixedRanks fills.
 */
#include "engine/autorouting/grid/orv_ar_tile_grid.h"
#include "engine/autorouting/grid/ar_tile_cells.h"

#include <algorithm>
#include <bit>

#include "engine/mapdb/image/image.h"

namespace Orvane {

using namespace ARTileCells;

namespace {

constexpr size_t kCells = static_cast<size_t>(kDim) * kDim;

// The bit of cell (x, y) in the full-size bitmaps: its byte offset in the
// top-row-first mask image.
size_t ImageOffset(int x, int y) {
    // Cell (5, 0) lies in the bottom image row, so its bit is 1023 x 1024 + 5 = 1047557; cell (0,
    // 1023) is bit 0.
    return static_cast<size_t>(kDim - 1 - y) * kDim + static_cast<size_t>(x);
}

}  // namespace

OrvARTileGrid::OrvARTileGrid(int tileColumn, int tileRow, bool povFileAvailable, bool filesDisabled)
    : limitedEntry_(kCells),
      notNavigable_(kCells),
      filesDisabled_(filesDisabled),
      tileColumn_(tileColumn),
      tileRow_(tileRow),
      povFileAvailable_(povFileAvailable) {}

// A uniform tile has subTilesCreated_ set but subTileTypes_ empty, so CreateSubTiles returns its
// type at once, and SubTileType must not be called on it.
OrvARTileGrid::OrvARTileGrid(TileType type, bool filesDisabled)
    : limitedEntry_(kCells),
      notNavigable_(kCells),
      tileType_(type),
      filesDisabled_(filesDisabled),
      subTilesCreated_(type != TileType::Mixed) {}

OrvARTileGrid::~OrvARTileGrid() = default;

bool OrvARTileGrid::IsMaskImage(const Velmarsh::Daz::Image::Image& image) {
    // Rows may be padded, so the stride can exceed 1024, and the capacity must cover the last
    // row's padding too. The product is taken in 64 bits so that a huge stride cannot wrap round
    // and pass the test.
    return image.pixels != nullptr && image.depth == 1 && image.width == kMaskSize &&
           image.height == kMaskSize && image.stride >= static_cast<uint32_t>(kMaskSize) &&
           static_cast<uint64_t>(image.stride) * kMaskSize <= image.capacity;
}

// Needs built or loaded sub-tiles: occlusion_ is empty until then, and the index is not checked.
uint8_t OrvARTileGrid::Occlusion(int index) const { return occlusion_[static_cast<size_t>(index)]; }

bool OrvARTileGrid::IsDangerous(int index) const {
    return !dangerousSubTiles_.Empty() && dangerousSubTiles_.Get(static_cast<size_t>(index));
}

// Also false on a tile constructed as Full, whose sub-tile sets are never sized; GetTileType tells
// that case.
bool OrvARTileGrid::IsFullSubTile(int index) const {
    return !fullSubTiles_.Empty() && fullSubTiles_.Get(static_cast<size_t>(index));
}

bool OrvARTileGrid::IsMixedSubTile(int index) const {
    return !mixedSubTiles_.Empty() && mixedSubTiles_.Get(static_cast<size_t>(index));
}

bool OrvARTileGrid::IsLimitedEntry(int x, int y) const {
    return !limitedEntry_.Empty() && InTile(x, y) && limitedEntry_.Get(ImageOffset(x, y));
}

bool OrvARTileGrid::IsNotNavigableNRZ(int x, int y) const {
    return !notNavigable_.Empty() && InTile(x, y) && notNavigable_.Get(ImageOffset(x, y));
}

// Stores for each 32-bit word of the mixed set how many mixed sub-tiles come before it. With 3 in
// word 0 and 2 in word 1 the bases start 0, 3, 5; the second mixed sub-tile of word 1 then has
// rank 3 + 1 = 4, and its bitmap starts at word 128. Must run after every change to
// mixedSubTiles_, before MixedBitmap is used.
void OrvARTileGrid::RebuildMixedRanks() {
    mixedRankBase_.assign(static_cast<size_t>(kNumOfSubtiles / 32), 0);
    uint16_t before = 0;
    const auto& words = mixedSubTiles_.Words();
    for (size_t w = 0; w < mixedRankBase_.size(); ++w) {
        mixedRankBase_[w] = before;
        before = static_cast<uint16_t>(before + NumberOfSetBits(words[w]));
    }
}

int OrvARTileGrid::GetCellValue(int x, int y, TileType& subTileType) const {
    // This comes before the range test, so a Free tile answers 1 for coordinates outside the tile
    // as well.
    if (tileType_ == TileType::Free) {
        return 1;
    }
    if (tileType_ != TileType::Mixed || !InTile(x, y) || subTileTypes_.empty()) {
        return 0;
    }
    // Cell (70, 40) is in sub-tile column 2, row 1: index 2 x 32 + 1 = 65. Within it the cell is
    // bit 8 of word 6.
    const int index = (x / kSub) * kSubPerSide + y / kSub;
    const TileType type = SubTileType(index);
    subTileType = type;
    if (type == TileType::Free) {
        return 1;
    }
    if (type == TileType::Mixed) {
        const uint32_t word = MixedBitmap(index)[x % kSub];
        return ((word >> (y % kSub)) & 1u) != 0 ? 0 : 1;
    }
    return 0;
}

bool OrvARTileGrid::CreateNRZ(const Velmarsh::Daz::Image::Image& image, uint8_t limitedEntryIndex,
                              uint8_t notNavigableIndex) {
    // A second call succeeds without reading its image, so cells released by the flood fill are
    // not marked again.
    if (limitedEntryCreated_) {
        return true;
    }
    if (!IsMaskImage(image) || limitedEntry_.Empty()) {
        return false;
    }
    for (int row = 0; row < kMaskSize; ++row) {
        const uint8_t* line = image.pixels + static_cast<size_t>(row) * image.stride;
        // The bitmap has no row padding, so it advances by kDim where the image advances by its
        // stride. base + x equals ImageOffset(x, 1023 - row).
        const size_t base = static_cast<size_t>(row) * kDim;
        for (int x = 0; x < kMaskSize; ++x) {
            if (line[x] == limitedEntryIndex) {
                limitedEntry_.Set(base + static_cast<size_t>(x));
            } else if (line[x] == notNavigableIndex) {
                notNavigable_.Set(base + static_cast<size_t>(x));
            }
        }
    }
    limitedEntryCreated_ = true;
    return true;
}

namespace {

// Runs of set bits along one row of a full-size bitmap (32 words, bit x of
// the row in word x / 32): the fill works a run at a time.
constexpr int kRowWords = kDim / 32;

// The last set bit of the run that holds the set bit x.
int RunEnd(const uint32_t* row, int x) {
    while (x < kDim) {
        const int shift = x & 31;
        // The shift brings x to bit 0 and fills the top with zeros, so a count of 32 - shift means
        // the run reaches the word's end and may go on. For a run 30..33 and x = 30, two ones lead
        // to x = 32, where two more give 32 + 2 - 1 = 33.
        const int ones = std::countr_one(row[x >> 5] >> shift);
        if (ones < 32 - shift) return x + ones - 1;
        x += 32 - shift;
    }
    return kDim - 1;
}

// The first set bit of the run that holds the set bit x.
int RunStart(const uint32_t* row, int x) {
    while (x >= 0) {
        // Mirror of RunEnd: x is moved up to bit 31 and ones are counted downward. For a run
        // 30..33 and x = 33, two ones use up word 1, then two more from x = 31 give 31 - 2 + 1 =
        // 30.
        const int shift = 31 - (x & 31);
        const int ones = std::countl_one(row[x >> 5] << shift);
        if (ones < 32 - shift) return x - ones + 1;
        x -= 32 - shift;
    }
    return 0;
}

// The first set bit in from..to, or -1.
int NextSet(const uint32_t* row, int from, int to) {
    while (from <= to) {
        const uint32_t word = row[from >> 5] >> (from & 31);
        if (word != 0) {
            const int x = from + std::countr_zero(word);
            return x <= to ? x : -1;
        }
        // Goes to the first bit of the next word; the loop test keeps the index within the row as
        // long as to is below kDim.
        from = (from | 31) + 1;
    }
    return -1;
}

void ClearRun(uint32_t* row, int from, int to) {
    while (from <= to) {
        const int last = std::min(to, from | 31);
        const int width = last - from + 1;
        // A whole word needs its own case because shifting a 32-bit value by 32 is undefined.
        // Clearing 30..33 takes two passes, bits 30 and 31 of one word and then bits 0 and 1 of
        // the next.
        const uint32_t mask = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1u) << (from & 31);
        row[from >> 5] &= ~mask;
        from = last + 1;
    }
}

}  // namespace

// Fills a run at a time (the released cells and edge pixels are those of a
// cell-by-cell 4-connected fill; only their order differs).
void OrvARTileGrid::FloodFillLimitedEntryNRZ(std::vector<Pixel>& seeds,
                                             std::vector<Pixel>& edgePixels) {
    if (limitedEntry_.Empty()) {
        seeds.clear();
        return;
    }
    uint32_t* words = limitedEntry_.Words().data();
    auto rowOf = [words](int y) { return words + static_cast<size_t>(kDim - 1 - y) * kRowWords; };
    while (!seeds.empty()) {
        const Pixel p = seeds.back();
        seeds.pop_back();
        const int x = p.X();
        const int y = p.Y();
        if (!InTile(x, y)) {
            continue;  // a seed from a neighbour's bad edge pixel: nothing to release here
        }
        uint32_t* row = rowOf(y);
        // Several seeds can fall in one run; the first to be popped releases it and the others end
        // here.
        if (((row[x >> 5] >> (x & 31)) & 1u) == 0) {
            continue;
        }
        const int from = RunStart(row, x);
        const int to = RunEnd(row, x);
        // The run is cleared before its neighbours are searched. Cleared cells cannot be found
        // again, which makes the fill end and reports each border cell from one run only.
        ClearRun(row, from, to);
        // The top or bottom border and the side borders are reported separately, so a corner
        // appears twice, once for each neighbouring tile. A run covering all of row 0 appends 1024
        // + 2 pixels.
        if (y == 0 || y == kDim - 1) {
            for (int cx = from; cx <= to; ++cx) edgePixels.emplace_back(cx, y);
        }
        if (from == 0) edgePixels.emplace_back(0, y);
        if (to == kDim - 1) edgePixels.emplace_back(kDim - 1, y);
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= kDim) continue;
            const uint32_t* next = rowOf(ny);
            // One seed for each run touching from..to is enough, since popping it widens it to the
            // full run, even beyond this range.
            for (int cx = NextSet(next, from, to); cx >= 0; cx = NextSet(next, cx, to)) {
                seeds.emplace_back(cx, ny);
                // The cell after a run's end is known to be clear, so the search resumes one
                // further on.
                cx = RunEnd(next, cx) + 2;
                if (cx > to) break;
            }
        }
    }
}

TileType OrvARTileGrid::CreateSubTiles(const Velmarsh::Daz::Image::Image& image,
                                       uint8_t navigableIndex) {
    if (subTilesCreated_) {
        return tileType_;
    }
    // Full is only the answer here: tileType_ and subTilesCreated_ stay as they were, so a later
    // call with a usable image can still build the tile while the bitmaps exist.
    if (!IsMaskImage(image) || limitedEntry_.Empty()) {
        // Unknown water is never navigable.
        return TileType::Full;
    }
    subTileTypes_.assign(static_cast<size_t>(kNumOfSubtiles), static_cast<uint8_t>(TileType::Free));
    occlusion_.assign(static_cast<size_t>(kNumOfSubtiles), 0);
    fullSubTiles_.Resize(static_cast<size_t>(kNumOfSubtiles));
    mixedSubTiles_.Resize(static_cast<size_t>(kNumOfSubtiles));
    mixedBitmaps_.clear();

    bool anyMixed = false;
    bool anyFull = false;
    bool anyFree = false;
    uint32_t bitmap[kSub];
    for (int index = 0; index < kNumOfSubtiles; ++index) {
        // Index 65 gives column 2 and row 1, so its cells start at x0 = 64, y0 = 32.
        const int x0 = (index / kSubPerSide) * kSub;
        const int y0 = (index % kSubPerSide) * kSub;
        int blocked = 0;
        for (int dx = 0; dx < kSub; ++dx) {
            uint32_t word = 0;
            const int x = x0 + dx;
            for (int dy = 0; dy < kSub; ++dy) {
                const int y = y0 + dy;
                const size_t offset = ImageOffset(x, y);
                const uint8_t value =
                    image.pixels[static_cast<size_t>(kDim - 1 - y) * image.stride +
                                 static_cast<size_t>(x)];
                // A cell is free only if the mask shows it navigable and neither zone bitmap holds
                // it. Limited-entry cells released by the flood fill therefore depend on the mask
                // alone.
                if (value != navigableIndex || limitedEntry_.Get(offset) ||
                    notNavigable_.Get(offset)) {
                    word |= 1u << dy;
                    ++blocked;
                }
            }
            bitmap[dx] = word;
        }
        if (blocked == kSub * kSub) {
            subTileTypes_[static_cast<size_t>(index)] = static_cast<uint8_t>(TileType::Full);
            fullSubTiles_.Set(static_cast<size_t>(index));
            anyFull = true;
        } else if (blocked == 0) {
            anyFree = true;
        } else {
            subTileTypes_[static_cast<size_t>(index)] = static_cast<uint8_t>(TileType::Mixed);
            mixedSubTiles_.Set(static_cast<size_t>(index));
            // Appending in index order is what lets a rank serve as the position in mixedBitmaps_.
            mixedBitmaps_.insert(mixedBitmaps_.end(), bitmap, bitmap + kSub);
            anyMixed = true;
        }
    }
    mixedBitmaps_.shrink_to_fit();
    RebuildMixedRanks();
    SetDangerousSubTiles();

    if (anyMixed) {
        tileType_ = TileType::Mixed;
        // Runs after all sub-tiles are classified, because the flags depend on neighbours with
        // higher indexes too. Free and Full sub-tiles keep occlusion 0.
        for (int index = 0; index < kNumOfSubtiles; ++index) {
            if (mixedSubTiles_.Get(static_cast<size_t>(index))) {
                CalculateTileOcclusion(index / kSubPerSide, index % kSubPerSide);
            }
        }
    } else if (anyFull) {
        // Full and Free sub-tiles together make the tile Mixed, though it then stores no bitmaps.
        tileType_ = anyFree ? TileType::Mixed : TileType::Full;
    } else {
        tileType_ = TileType::Free;
    }
    limitedEntry_.Release();
    notNavigable_.Release();
    subTilesCreated_ = true;
    return tileType_;
}

// Reads the bitmaps through MixedBitmap, so the ranks must be up to date. Both limits are
// exclusive: five columns of 5 blocked cells reach 25 and pass, and one more blocked cell makes
// the sub-tile dangerous.
void OrvARTileGrid::SetDangerousSubTiles() {
    dangerousSubTiles_.Resize(static_cast<size_t>(kNumOfSubtiles));
    if (mixedSubTiles_.Empty()) {
        return;
    }
    for (int index = 0; index < kNumOfSubtiles; ++index) {
        if (!mixedSubTiles_.Get(static_cast<size_t>(index))) {
            continue;
        }
        const uint32_t* words = MixedBitmap(index);
        int sum = 0;
        for (int column = 0; column < kSub; ++column) {
            const int inColumn = NumberOfSetBits(words[column]);
            sum += inColumn;
            if (inColumn > 5 || sum > 25) {
                dangerousSubTiles_.Set(static_cast<size_t>(index));
                break;
            }
        }
    }
}

void OrvARTileGrid::CalculateTileOcclusion(int c, int r) {
    struct Neighbour {
        int dc;
        int dr;
        uint8_t flag;
    };
    // Rows count upward, so the bits run clockwise from the neighbour above. Full neighbours above
    // and to the right give 0x01 | 0x04 = 0x05.
    static constexpr Neighbour kNeighbours[] = {
        {0, 1, 0x01},  {1, 1, 0x02},   {1, 0, 0x04},  {1, -1, 0x08},
        {0, -1, 0x10}, {-1, -1, 0x20}, {-1, 0, 0x40}, {-1, 1, 0x80},
    };
    if (occlusion_.empty() || c < 0 || c >= kSubPerSide || r < 0 || r >= kSubPerSide) {
        return;
    }
    uint8_t flags = 0;
    for (const Neighbour& n : kNeighbours) {
        const int nc = c + n.dc;
        const int nr = r + n.dr;
        if (nc >= 0 && nc < kSubPerSide && nr >= 0 && nr < kSubPerSide &&
            SubTileType(nc * kSubPerSide + nr) == TileType::Full) {
            flags |= n.flag;
        }
    }
    occlusion_[static_cast<size_t>(c * kSubPerSide + r)] = flags;
}

// An index above 1023, or any index on a tile without sub-tile types, counts as not permitted.
bool OrvARTileGrid::FindNotPermittedSubTile(const std::vector<uint32_t>& subTiles) const {
    for (const uint32_t index : subTiles) {
        if (index >= static_cast<uint32_t>(kNumOfSubtiles) || subTileTypes_.empty() ||
            SubTileType(static_cast<int>(index)) != TileType::Free) {
            return true;
        }
    }
    return false;
}

}  // namespace Orvane
