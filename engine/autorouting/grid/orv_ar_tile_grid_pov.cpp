// Points of view of a mixed routing tile: Moore-neighbour contour tracing of
// the obstacles, driven by fixed tables, with graph nodes at the free
// diagonal cells of outline corners.

#include <algorithm>

#include "engine/autorouting/grid/ar_tile_cells.h"
#include "engine/autorouting/grid/orv_ar_tile_grid.h"
#include "engine/foundation/geo/orv_geo_point.h"

namespace Orvane {

using namespace ARTileCells;

namespace {

// Directions with y upward: 0 down, then counter-clockwise... as the offsets say.
constexpr int ciwkOffsetsX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Even directions are straight steps and odd ones diagonal. EdgeTracking and the two tables below
// share this numbering, so the offsets and the tables must change together.
constexpr int ciwkOffsetsY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Indexed by the last step, this gives where the counter-clockwise neighbour search begins: one
// direction back after a straight step, two back after a diagonal one. After right (2) or up-right
// (3) it begins at down-right (1), which keeps the free side on the right hand of the trace.
constexpr int ciwkNextSearchStartPosition[8] = {7, 7, 1, 1, 3, 3, 5, 5};
// Row: direction of the step just found; column: the step before. High
// nibble: the first corner; low nibble: what to emit.
constexpr int ciwkWhatToDoAccordingToCurrentAndPreviousDirection[8][8] = {
    {0, 0, 0, 4, 66, 82, 97, 113}, {1, 21, 0, 0, 4, 83, 98, 114},  {1, 17, 0, 0, 0, 4, 98, 114},
    {2, 18, 33, 53, 0, 0, 4, 115}, {2, 18, 33, 49, 0, 0, 0, 4},    {4, 19, 34, 50, 65, 85, 0, 0},
    {0, 4, 34, 50, 65, 81, 0, 0},  {0, 0, 4, 51, 66, 82, 97, 117},
};
// This is the highest value in the table above and has to follow it when codes change, because
// EdgeTracking gives up with -4 on anything larger.
constexpr int kLargestCode = 117;

// Corner kinds counter-clockwise around a cell, and where each one's node sits.
constexpr uint32_t kCornerAfter[5] = {0, 4, 1, 2, 3};  // 1 -> 4 -> 3 -> 2 -> 1
// Kind 1 is lower left, 2 upper left, 3 upper right and 4 lower right; index 0 stands for no
// corner. The switch in isIslandHole undoes these offsets, so both must agree.
constexpr int kCornerDx[5] = {0, -1, -1, 1, 1};
constexpr int kCornerDy[5] = {0, -1, 1, 1, -1};

// A trace visits each boundary cell a bounded number of times; this bound
// only keeps a malformed tile from looping.
constexpr long kMaxTraceSteps = 8L * kDim * kDim;

// The last step of a border outline can land one cell outside the tile. Clamping pulls it back: -1
// becomes 0 and 1024 becomes 1023.
int Clamp(int v) { return std::clamp(v, 0, kDim - 1); }

}  // namespace

// The bitmap is row by row, one bit a cell. There is no range check here, so the caller must pass
// a cell of the tile while the bitmap is allocated.
bool OrvARTileGrid::IsProcessed(int x, int y) const {
    return processed_.Get(static_cast<size_t>(x) + static_cast<size_t>(y) * kDim);
}

void OrvARTileGrid::MarkProcessed(int x, int y) {
    if (InTile(x, y) && !processed_.Empty()) {
        processed_.Set(static_cast<size_t>(x) + static_cast<size_t>(y) * kDim);
    }
}

// Builds the polylines in a fixed order: outlines that meet the tile border, then outlines found
// inside, then the fixed cells and the sub-tile centres. Returns a negative code from EdgeTracking
// on failure, otherwise the size of polylines_, which counts entries already there before the
// call, since nothing clears the list.
int OrvARTileGrid::CreatePov() {
    processed_.Resize(static_cast<size_t>(kDim) * kDim);
    // The processed bitmap lives only while the points of view are built,
    // whichever way this returns.
    struct ReleaseProcessed {
        ARBitArray& bits;
        ~ReleaseProcessed() { bits.Release(); }
    } release{processed_};

    // The four scans walk the border clockwise: left side up, top to the right, right side down,
    // bottom to the left. A trace starts where a free cell is followed by a blocked one, and its
    // entry direction points into the tile. The flag starts false on each side, so a side's first
    // cell cannot start a trace.
    bool previousNavigable = false;
    for (int y = 0; y <= kDim - 3; ++y) {
        const bool navigable = IsNavigable(0, y);
        if (!navigable && previousNavigable) {
            if (const int r = EdgeTracking(0, y, 2); r < 0) return r;
        }
        previousNavigable = navigable;
    }
    previousNavigable = false;
    for (int x = 0; x <= kDim - 3; ++x) {
        const bool navigable = IsNavigable(x, kDim - 1);
        if (!navigable && previousNavigable) {
            if (const int r = EdgeTracking(x, kDim - 1, 0); r < 0) return r;
        }
        previousNavigable = navigable;
    }
    previousNavigable = false;
    for (int y = kDim - 2; y >= 1; --y) {
        const bool navigable = IsNavigable(kDim - 1, y);
        if (!navigable && previousNavigable) {
            if (const int r = EdgeTracking(kDim - 1, y, 6); r < 0) return r;
        }
        previousNavigable = navigable;
    }
    previousNavigable = false;
    for (int x = kDim - 2; x >= 1; --x) {
        const bool navigable = IsNavigable(x, 0);
        if (!navigable && previousNavigable) {
            if (const int r = EdgeTracking(x, 0, 4); r < 0) return r;
        }
        previousNavigable = navigable;
    }
    // Rows 0 and kDim - 1 belong to the border scans, so the inner search starts at row 1. These
    // two members carry its position from one call to the next.
    scanColumn_ = 0;
    scanRow_ = 1;
    int x = 0;
    int y = 0;
    // The border outlines must be traced first: their cells are then marked, and the search does
    // not offer a marked cell again as the start of an inner outline. A trace marks at least its
    // own start cell.
    while (FindNextNonProcessedCell(x, y) == 1) {
        if (const int r = EdgeTracking(x, y, 1); r < 0) return r;
    }
    // The steps below do not need the bitmap, so it goes early. The guard releases it a second
    // time on return, which means Release has to accept an array that is already empty.
    processed_.Release();
    CreateLimitedPov();
    CreateSubTilesPov();
    return static_cast<int>(polylines_.size());
}

// Turns one table code into nodes around the cell being left. Code 66 is 4 * 16 + 2: entry 4 of
// kFirstCorner is corner 3, and two nodes follow, corner 3 at (x + 1, y + 1) and corner 2 at (x -
// 1, y + 1). That is the tip where the trace went up and turns down again. Code 0 changes neither
// the contour nor the run.
void OrvARTileGrid::ApplyTraceCode(int code, int x, int y, std::vector<NodeIdentifier>& contour,
                                   int& run) const {
    static constexpr uint32_t kFirstCorner[8] = {1, 1, 4, 4, 3, 3, 2, 2};
    const uint32_t first = kFirstCorner[(code >> 4) & 7];
    const int what = code & 15;
    auto emit = [&](uint32_t corner) {
        contour.emplace_back(x + kCornerDx[corner], y + kCornerDy[corner], corner, 0u);
    };
    if (what >= 1 && what <= 3) {
        uint32_t corner = first;
        for (int i = 0; i < what; ++i) {
            emit(corner);
            corner = kCornerAfter[corner];
        }
        run = 0;
    } else if (what == 4) {
        // Code 4 adds no node but ends a diagonal run, so the next diagonal edge does not remove
        // the node of this one.
        run = 0;
    } else if (what == 5) {
        // A straight diagonal edge keeps one node that moves along it.
        if (run >= 1 && !contour.empty()) {
            // Only a node emitted by the same run may be dropped, hence the test of run. With the
            // steps 3, 3, 3, 3 the code 53 comes three times: the first emits corner 4, and the
            // next two each replace it one cell further on.
            contour.pop_back();
        }
        emit(first);
        ++run;
    }
}

// Walks the blocked cells of one outline from a blocked start cell, with obstacles on the left
// hand, and stores the corner nodes as a polyline. Returns 1 when done, also for a start outside
// the tile or an outline too short to keep, -3 for an unknown entry direction and -4 for a table
// code out of range.
int OrvARTileGrid::EdgeTracking(int startX, int startY, int entryDirection) {
    int previous = 0;
    switch (entryDirection) {
        case 0:
            previous = 0;
            break;
        case 1:
            // Entry 1 marks an inner outline, not a step. The cell to the right of the start is
            // free, and pretending the last step went up makes the search begin at direction 3, so
            // that free cell (direction 2) is looked at last. The border entries work the same way
            // with the free cell their scan came from.
            previous = 4;
            break;
        case 2:
            previous = 2;
            break;
        case 4:
            previous = 4;
            break;
        case 6:
            previous = 6;
            break;
        default:
            return -3;
    }
    if (!InTile(startX, startY)) {
        return 1;
    }
    int run = 0;
    std::vector<NodeIdentifier> contour;
    int x = startX;
    int y = startY;
    for (long step = 0; step < kMaxTraceSteps; ++step) {
        MarkProcessed(x, y);
        int found = -1;
        bool outside = false;
        for (int k = 0; k < 8; ++k) {
            const int d = (ciwkNextSearchStartPosition[previous] + k) % 8;
            const int nx = x + ciwkOffsetsX[d];
            const int ny = y + ciwkOffsetsY[d];
            // A neighbour outside the tile counts as found and ends the trace after this step.
            // Testing it first also means IsNavigable is asked only about cells of the tile.
            if (!InTile(nx, ny)) {
                found = d;
                outside = true;
                break;
            }
            if (!IsNavigable(nx, ny)) {
                found = d;
                break;
            }
        }
        // A lone blocked cell has nowhere to step, so it gets its four diagonal nodes at once:
        // cell (10, 20) gives (9, 19), (11, 19), (9, 21) and (11, 21). A border cell has
        // neighbours outside the tile and cannot come here, so the nodes stay inside.
        if (found < 0) {
            contour.emplace_back(x - 1, y - 1, 1u, 0u);
            contour.emplace_back(x + 1, y - 1, 4u, 0u);
            contour.emplace_back(x - 1, y + 1, 2u, 0u);
            contour.emplace_back(x + 1, y + 1, 3u, 0u);
            break;
        }
        // The row is the new step and the column the one before. Going right (2) and then up (4)
        // gives code 33, which is one node of corner 4 at the lower right of the cell.
        const int code = ciwkWhatToDoAccordingToCurrentAndPreviousDirection[found][previous];
        if (code > kLargestCode) {
            return -4;
        }
        // This must run before x and y move, because the nodes are placed around the cell where
        // the turn happens.
        ApplyTraceCode(code, x, y, contour, run);
        x += ciwkOffsetsX[found];
        y += ciwkOffsetsY[found];
        previous = found;
        if (outside || (x == startX && y == startY)) {
            break;
        }
    }
    if (entryDirection != 1) {
        // A border outline ends with a plain node on the tile edge. Its corner kind is 0, as it
        // marks no corner.
        contour.emplace_back(Clamp(x), Clamp(y), 0u, 0u);
    }
    if (contour.size() >= 2) {
        ARPolyline polyline;
        polyline.kind = kPolylineBorderContour;
        // The count has to be taken before the nodes are moved out. It covers the contour only:
        // box corners that isIslandHole appends for islands and holes lie past it.
        polyline.count = contour.size();
        polyline.nodes = std::move(contour);
        if (entryDirection == 1) {
            isIslandHole(polyline);
        }
        polylines_.push_back(std::move(polyline));
    }
    return 1;
}

// Finds a blocked, unmarked cell with a free cell on its right, scanning the inner rows from the
// remembered position. Returns 1 and the blocked cell, or 0 when the rows are used up or the
// bitmap is not allocated.
int OrvARTileGrid::FindNextNonProcessedCell(int& outX, int& outY) {
    if (processed_.Empty()) {
        return 0;
    }
    int row = scanRow_;
    int x = scanColumn_;
    // Resuming after a returned candidate, the flag starts clear.
    bool blockedSeen = x == 0 ? !IsNavigable(0, row) : false;
    while (row <= kDim - 2) {
        // In a uniform sub-tile x jumps to the next sub-tile: from 40 it moves by 32 - 8 = 24 to
        // 64. The cell left of a free cell that follows a blocked one is still blocked, because a
        // jump crosses cells of one type only.
        while (x <= kDim - 1) {
            if (!IsNavigable(x, row)) {
                blockedSeen = true;
            } else if (blockedSeen) {
                if (!IsProcessed(x - 1, row)) {
                    scanColumn_ = x;
                    scanRow_ = row;
                    outX = x - 1;
                    outY = row;
                    return 1;
                }
                // The outline through this edge is already traced, so the scan waits for the next
                // blocked cell.
                blockedSeen = false;
            }
            // A uniform sub-tile is judged by its first examined cell.
            x += SubTileTypeAt(x, row) == TileType::Mixed ? 1 : kSub - x % kSub;
        }
        ++row;
        x = 0;
        if (row <= kDim - 2) {
            blockedSeen = !IsNavigable(0, row);
        }
    }
    scanRow_ = row;
    scanColumn_ = 0;
    return 0;
}

// Adds those of nine fixed cells (corners, side middles, centre) that are navigable, as one
// polyline with the tile's origin added: in tile column 2, cell 512 becomes 2560. The flags stay
// 0, and GetPovList passes this kind without testing them.
void OrvARTileGrid::CreateLimitedPov() {
    static constexpr int kFixedCells[9][2] = {{0, 0},       {0, 1023},   {1023, 0},
                                              {1023, 1023}, {512, 0},    {0, 512},
                                              {1023, 512},  {512, 1023}, {512, 512}};
    ARPolyline polyline;
    polyline.kind = kPolylineLimited;
    for (const auto& cell : kFixedCells) {
        if (IsNavigable(cell[0], cell[1])) {
            polyline.nodes.emplace_back(tileColumn_ * kDim + cell[0], tileRow_ * kDim + cell[1], 0u,
                                        0u);
        }
    }
    if (!polyline.nodes.empty()) {
        polyline.count = polyline.nodes.size();
        polylines_.push_back(std::move(polyline));
    }
}

// Puts a node at the centre of free sub-tiles that touch a non-free one, diagonals included, and
// at every fourth free sub-tile along a tile side that has no obstacle near. Free inner sub-tiles
// without such a neighbour get none.
void OrvARTileGrid::CreateSubTilesPov() {
    if (subTileTypes_.empty()) {
        return;
    }
    enum Side { kLeft, kRight, kBottom, kTop, kInside };
    int runs[4] = {0, 0, 0, 0};
    for (int index = 0; index < kNumOfSubtiles; ++index) {
        if (SubTileType(index) != TileType::Free) {
            continue;
        }
        // Sub-tiles are numbered column by column, so index 37 is column 1, row 5. Columns are
        // tested first below, which makes the corner sub-tiles part of the left or right side.
        const int c = index / kSubPerSide;
        const int r = index % kSubPerSide;
        Side side = kInside;
        if (c == 0) {
            side = kLeft;
        } else if (c == kSubPerSide - 1) {
            side = kRight;
        } else if (r == 0) {
            side = kBottom;
        } else if (r == kSubPerSide - 1) {
            side = kTop;
        }
        bool obstacleBeside = false;
        for (int dc = -1; dc <= 1 && !obstacleBeside; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                const int nc = c + dc;
                const int nr = r + dr;
                // Neighbours beyond the tile are skipped, so obstacles in an adjoining tile do not
                // count.
                if ((dc != 0 || dr != 0) && nc >= 0 && nc < kSubPerSide && nr >= 0 &&
                    nr < kSubPerSide && SubTileType(nc * kSubPerSide + nr) != TileType::Free) {
                    obstacleBeside = true;
                    break;
                }
            }
        }
        bool make = false;
        if (obstacleBeside) {
            make = true;
            if (side != kInside) runs[side] = 0;
        } else if (side != kInside) {
            // On an empty left side the counter runs 1, 2, 3, 0, which puts nodes at rows 3, 7, 11
            // and so on to 31. A node made beside an obstacle restarts the spacing.
            runs[side] = (runs[side] + 1) % 4;
            make = runs[side] == 0;
        }
        if (make) {
            ARPolyline polyline;
            polyline.kind = kPolylineSubTileCentre;
            polyline.count = 1;
            polyline.nodes.emplace_back(tileColumn_ * kDim + c * kSub + kSub / 2,
                                        tileRow_ * kDim + r * kSub + kSub / 2, 0u, 15u);
            polylines_.push_back(std::move(polyline));
        }
    }
}

// Tells an outline around an obstacle from the inner edge of a blocked area that encloses free
// cells, by testing whether a blocked cell of the outline lies inside the polygon of its free
// nodes. It then sets the kind and appends the box nodes that other methods find by position.
void OrvARTileGrid::isIslandHole(ARPolyline& polyline) {
    if (polyline.nodes.size() < 2) {
        return;
    }
    int minX = 268435455;
    int minY = 268435455;
    int maxX = 0;
    int maxY = 0;
    for (const NodeIdentifier& n : polyline.nodes) {
        minX = std::min(minX, n.x);
        minY = std::min(minY, n.y);
        maxX = std::max(maxX, n.x);
        maxY = std::max(maxY, n.y);
    }
    // Leaves room for the hole box, which is widened by 2 below: a minimum of 1 becomes 3 and then
    // 1 again, while 5 ends at 3. Islands use the pulled-in values as they are.
    if (minX < 2) minX += 2;
    if (minY < 2) minY += 2;
    if (maxX > kDim - 3) maxX -= 2;
    if (maxY > kDim - 3) maxY -= 2;

    const NodeIdentifier& first = polyline.nodes.front();
    int tx = first.x;
    int ty = first.y;
    // Steps back from the first node to the blocked cell that produced it, the reverse of
    // kCornerDx and kCornerDy.
    switch (first.cornerKind) {
        case 1:
            tx += 1;
            ty += 1;
            break;
        case 2:
            tx += 1;
            ty -= 1;
            break;
        case 3:
            tx -= 1;
            ty -= 1;
            break;
        case 4:
            tx -= 1;
            ty += 1;
            break;
        default:
            return;
    }
    std::vector<OrvGeoPoint> polygon;
    polygon.reserve(static_cast<size_t>(polyline.count));
    for (size_t i = 0; i < polyline.count && i < polyline.nodes.size(); ++i) {
        polygon.emplace_back(polyline.nodes[i].x, polyline.nodes[i].y);
    }
    if (!OrvGeoPoint(tx, ty).IsInsidePolygon(polygon)) {
        // The order matters: isPointInHole reads the first of these four as the low corner and the
        // fourth as the high one. The count is left alone, so they stay apart from the contour.
        polyline.nodes.emplace_back(minX - 2, minY - 2, 0u, 0u);
        polyline.nodes.emplace_back(minX - 2, maxY + 2, 0u, 0u);
        polyline.nodes.emplace_back(maxX + 2, minY - 2, 0u, 0u);
        polyline.nodes.emplace_back(maxX + 2, maxY + 2, 0u, 0u);
        polyline.kind = kPolylineHole;
        return;
    }
    const int side = maxX - minX;
    // A square box of side 16 or 6 gets a single extra node, and that one is counted as part of
    // the contour.
    if (side == maxY - minY && (side == 16 || side == 6)) {
        polyline.nodes.emplace_back(maxX, minY, 0u, 0u);
        polyline.count += 1;
        polyline.kind = kPolylineSmallIsland;
        return;
    }
    polyline.nodes.emplace_back(minX, minY, 0u, 0u);
    polyline.nodes.emplace_back(minX, maxY, 0u, 0u);
    polyline.nodes.emplace_back(maxX, minY, 0u, 0u);
    polyline.nodes.emplace_back(maxX, maxY, 0u, 0u);
    polyline.kind = kPolylineIsland;
}

// Appends nine fixed cells of the given tile whether or not they are navigable, using no state of
// this object. The result is the number added, not the size of the list.
int OrvARTileGrid::CreatePermittedPov(int tileColumn, int tileRow,
                                      std::vector<NodeIdentifier>& out) {
    const int X = tileColumn * kDim;
    const int Y = tileRow * kDim;
    const int cells[9][2] = {
        {X, Y},       {X + 1023, Y + 1023}, {X + 1023, Y},       {X, Y + 1023},     {X + 512, Y},
        {X, Y + 512}, {X + 512, Y + 1023},  {X + 1023, Y + 512}, {X + 512, Y + 512}};
    for (const auto& cell : cells) {
        out.emplace_back(cell[0], cell[1], 0u, 12u);
    }
    return 9;
}

// Appends the nodes to use at the chosen detail and returns the full size of the list, earlier
// entries included. Contour nodes are created with flags 0 and pass only once the bit asked for is
// set.
uint32_t OrvARTileGrid::GetPovList(bool coarse, std::vector<NodeIdentifier>& out) const {
    for (const ARPolyline& polyline : polylines_) {
        const size_t count = std::min<size_t>(polyline.count, polyline.nodes.size());
        switch (polyline.kind) {
            case kPolylineLimited:
            case kPolylineSubTileCentre:
                out.insert(out.end(), polyline.nodes.begin(), polyline.nodes.end());
                break;
            case kPolylineIsland:
                if (coarse) {
                    // At coarse detail an island is represented by its four box corners, stored
                    // right after the contour, without a flag test.
                    for (size_t i = count; i < count + 4 && i < polyline.nodes.size(); ++i) {
                        out.push_back(polyline.nodes[i]);
                    }
                    break;
                }
                [[fallthrough]];
            case kPolylineHole:
            case kPolylineSmallIsland:
                // Holes give nothing at coarse detail, whereas small islands still give their
                // contour nodes marked with bit 1.
                if (polyline.kind == kPolylineHole && coarse) {
                    break;
                }
                for (size_t i = 0; i < count; ++i) {
                    if ((polyline.nodes[i].flags & 1u) != 0) out.push_back(polyline.nodes[i]);
                }
                break;
            default: {
                const uint32_t bit = coarse ? 2u : 1u;
                for (const NodeIdentifier& n : polyline.nodes) {
                    if ((n.flags & bit) != 0) out.push_back(n);
                }
                break;
            }
        }
    }
    return static_cast<uint32_t>(out.size());
}

void OrvARTileGrid::GetPovFiltered(bool coarse, int polylineIndex,
                                   std::vector<NodeIdentifier>& out) const {
    // A chosen polyline gives its contour nodes with bit 1 whatever the detail; an index past the
    // end gives nothing. A negative index selects the scan over all polylines below.
    if (polylineIndex >= 0) {
        if (static_cast<size_t>(polylineIndex) < polylines_.size()) {
            const ARPolyline& polyline = polylines_[static_cast<size_t>(polylineIndex)];
            const size_t count = std::min<size_t>(polyline.count, polyline.nodes.size());
            for (size_t i = 0; i < count; ++i) {
                if ((polyline.nodes[i].flags & 1u) != 0) out.push_back(polyline.nodes[i]);
            }
        }
        return;
    }
    const uint32_t bit = coarse ? 2u : 1u;
    std::vector<int> candidates;
    for (const ARPolyline& polyline : polylines_) {
        if (polyline.kind == kPolylineLimited || polyline.kind == kPolylineHole ||
            polyline.kind == kPolylineSubTileCentre) {
            continue;
        }
        if ((polyline.kind == kPolylineIsland || polyline.kind == kPolylineSmallIsland) &&
            !polyline.nodes.empty()) {
            candidates.clear();
            // An island inside a hole is left out. Its first node stands for the whole island.
            if (isPointInHole(polyline.nodes.front().x, polyline.nodes.front().y, candidates) >=
                0) {
                continue;
            }
        }
        for (const NodeIdentifier& n : polyline.nodes) {
            if ((n.flags & bit) != 0) out.push_back(n);
        }
    }
}

// Returns the index of the first hole whose polygon contains the point, or -1. The list collects
// the holes whose box contained it up to then; it is not cleared here, so the caller has to do
// that.
int OrvARTileGrid::isPointInHole(int x, int y, std::vector<int>& candidates) const {
    for (size_t i = 0; i < polylines_.size(); ++i) {
        const ARPolyline& polyline = polylines_[i];
        if (polyline.kind != kPolylineHole || polyline.nodes.size() < polyline.count + 4) {
            continue;
        }
        const NodeIdentifier& low = polyline.nodes[polyline.count];
        const NodeIdentifier& high = polyline.nodes[polyline.count + 3];
        // The cheap box test spares building a polygon for distant holes. A point exactly on the
        // box edge is outside.
        if (!(x > low.x && x < high.x && y > low.y && y < high.y)) {
            continue;
        }
        candidates.push_back(static_cast<int>(i));
        std::vector<OrvGeoPoint> polygon;
        polygon.reserve(static_cast<size_t>(polyline.count));
        for (size_t k = 0; k < polyline.count; ++k) {
            polygon.emplace_back(polyline.nodes[k].x, polyline.nodes[k].y);
        }
        if (OrvGeoPoint(x, y).IsInsidePolygon(polygon)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace Orvane
