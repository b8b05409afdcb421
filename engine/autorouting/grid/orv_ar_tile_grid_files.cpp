// The cache files of one routing tile: the sub-tile grid (.grd), the
// limited-entry bitmap (.nrz) and the points of view (.pv). Little-endian,
// no padding. A file is parsed whole before anything of the tile changes.

#include <algorithm>

#include "engine/autorouting/grid/ar_file_bytes.h"
#include "engine/autorouting/grid/ar_tile_cells.h"
#include "engine/autorouting/grid/orv_ar_tile_grid.h"

namespace Orvane {

using namespace ARTileCells;

namespace {

constexpr size_t kSubTiles = OrvARTileGrid::kNumOfSubtiles;
constexpr size_t kBitmapBytes = kSub * 4;
constexpr size_t kGridHeaderBytes = 8;
constexpr size_t kSubTileRecordBytes = 5;
// The largest file has every sub-tile mixed: 8 + 1024 x (5 + 128) = 136200 bytes. ReadFile is
// given this as its limit.
constexpr size_t kMaxGridFileBytes =
    kGridHeaderBytes + kSubTiles * (kSubTileRecordBytes + kBitmapBytes);
constexpr size_t kPolylineHeaderBytes = 8;
constexpr size_t kNodeRecordBytes = 16;
// A tile's traced outlines hold far fewer nodes than it has cells.
constexpr size_t kMaxPovFileBytes = 64u << 20;

// LoadPov refuses a file holding any other kind, so a new kind must be added here before its files
// can be read back.
bool IsKnownPolylineKind(int32_t kind) {
    return kind == kPolylineBorderContour || kind == kPolylineLimited || kind == kPolylineIsland ||
           kind == kPolylineHole || kind == kPolylineSmallIsland || kind == kPolylineSubTileCentre;
}

}  // namespace

bool OrvARTileGrid::Save(const char* path) {
    if (filesDisabled_) {
        return false;
    }
    // True here does not mean that a file exists, only that a uniform tile has nothing to store.
    if (tileType_ != TileType::Mixed) {
        return true;
    }
    if (subTileTypes_.empty()) {
        return false;  // nothing built to save
    }
    ARFileBytes::Writer out;
    out.I32(kTileDimInPixels);
    out.I32(kDimOfSubTiles);
    // Free and Full sub-tiles take 5 bytes and mixed ones 133, so 100 mixed sub-tiles give 8 +
    // 5120 + 12800 = 17928 bytes. The full, mixed and dangerous sets and the ranks are not
    // written, because Load derives them again.
    for (int index = 0; index < kNumOfSubtiles; ++index) {
        const TileType type = SubTileType(index);
        out.U8(occlusion_[static_cast<size_t>(index)]);
        out.I32(static_cast<int32_t>(type));
        if (type == TileType::Mixed) {
            const uint32_t* words = MixedBitmap(index);
            for (int w = 0; w < kSub; ++w) out.U32(words[w]);
        }
    }
    return ARFileBytes::WriteFile(path, out.Data());
}

bool OrvARTileGrid::SaveNRZ(const char* path) {
    if (filesDisabled_ || limitedEntry_.Empty()) {
        return false;
    }
    ARFileBytes::Writer out;
    // The words go out without a header and show the bitmap as it is now, so cells already
    // released by the flood fill are missing from it.
    for (const uint32_t word : limitedEntry_.Words()) out.U32(word);
    return ARFileBytes::WriteFile(path, out.Data());
}

bool OrvARTileGrid::Load(const char* path) {
    if (filesDisabled_) {
        return false;
    }
    if (tileType_ != TileType::Mixed) {
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!ARFileBytes::ReadFile(path, kMaxGridFileBytes, bytes)) {
        return false;
    }
    ARFileBytes::Reader in(bytes.data(), bytes.size());
    int32_t dim = 0;
    int32_t subDim = 0;
    if (!in.I32(dim) || !in.I32(subDim) || dim != kTileDimInPixels || subDim != kDimOfSubTiles) {
        return false;
    }
    // Everything is parsed into locals, so each early return below leaves the tile's members
    // untouched.
    std::vector<uint8_t> types(kSubTiles);
    std::vector<uint8_t> occlusion(kSubTiles);
    ARBitArray full(kSubTiles);
    ARBitArray mixed(kSubTiles);
    std::vector<uint32_t> bitmaps;
    for (size_t index = 0; index < kSubTiles; ++index) {
        int32_t type = 0;
        if (!in.U8(occlusion[index]) || !in.I32(type)) {
            return false;
        }
        if (type == static_cast<int32_t>(TileType::Mixed)) {
            // The file's order is the sub-tile index order, so the bitmaps are collected in the
            // order the ranks expect.
            mixed.Set(index);
            for (int w = 0; w < kSub; ++w) {
                uint32_t word = 0;
                if (!in.U32(word)) return false;
                bitmaps.push_back(word);
            }
        } else if (type == static_cast<int32_t>(TileType::Full)) {
            full.Set(index);
        } else if (type != static_cast<int32_t>(TileType::Free)) {
            return false;
        }
        types[index] = static_cast<uint8_t>(type);
    }
    // Bytes left over mean that the file does not match its own records, and it is refused like a
    // short one.
    if (in.Left() != 0) {
        return false;
    }
    subTileTypes_ = std::move(types);
    occlusion_ = std::move(occlusion);
    fullSubTiles_ = std::move(full);
    mixedSubTiles_ = std::move(mixed);
    mixedBitmaps_ = std::move(bitmaps);
    // The ranks come first because SetDangerousSubTiles finds each bitmap through them. tileType_
    // stays Mixed even if every sub-tile read is Free.
    RebuildMixedRanks();
    SetDangerousSubTiles();
    limitedEntry_.Release();
    notNavigable_.Release();
    subTilesCreated_ = true;
    return true;
}

bool OrvARTileGrid::SavePov(const char* path) {
    if (filesDisabled_) {
        return false;
    }
    ARFileBytes::Writer out;
    out.I32(static_cast<int32_t>(polylines_.size()));
    for (const ARPolyline& polyline : polylines_) {
        out.I32(polyline.kind);
        out.I32(static_cast<int32_t>(polyline.nodes.size()));
        for (const NodeIdentifier& n : polyline.nodes) {
            // Nodes are expected in absolute coordinates here. One beside a border cell can lie
            // just outside the tile and is pulled in, since LoadPov refuses anything outside
            // 0..1023: in tile column 3, x = 3071 is local -1 and is stored as 0.
            out.I32(std::clamp(n.x - tileColumn_ * kDim, 0, kDim - 1));
            out.I32(std::clamp(n.y - tileRow_ * kDim, 0, kDim - 1));
            out.U32(n.cornerKind);
            out.U32(n.flags);
        }
    }
    return ARFileBytes::WriteFile(path, out.Data());
}

bool OrvARTileGrid::LoadPov(const char* path) {
    if (filesDisabled_) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ARFileBytes::ReadFile(path, kMaxPovFileBytes, bytes)) {
        return false;
    }
    ARFileBytes::Reader in(bytes.data(), bytes.size());
    int32_t polylineCount = 0;
    // The count is checked against the bytes left before it sizes the reserve, so a damaged count
    // cannot ask for a huge allocation. With 800 bytes left, at most 100 polylines of 8 header
    // bytes can follow.
    if (!in.I32(polylineCount) || polylineCount < 0 ||
        static_cast<size_t>(polylineCount) > in.Left() / kPolylineHeaderBytes) {
        return false;
    }
    std::vector<ARPolyline> loaded;
    loaded.reserve(static_cast<size_t>(polylineCount));
    for (int32_t p = 0; p < polylineCount; ++p) {
        ARPolyline polyline;
        int32_t nodeCount = 0;
        if (!in.I32(polyline.kind) || !in.I32(nodeCount) || !IsKnownPolylineKind(polyline.kind) ||
            nodeCount < 0 || static_cast<size_t>(nodeCount) > in.Left() / kNodeRecordBytes) {
            return false;
        }
        // The file has no field for the contour length, so the kind decides whether the last four
        // nodes are box nodes.
        const bool boxed = polyline.kind == kPolylineIsland || polyline.kind == kPolylineHole;
        if (boxed && nodeCount < 4) {
            return false;  // the four box nodes follow the contour
        }
        polyline.nodes.reserve(static_cast<size_t>(nodeCount));
        for (int32_t k = 0; k < nodeCount; ++k) {
            int32_t x = 0;
            int32_t y = 0;
            uint32_t corner = 0;
            uint32_t flags = 0;
            if (!in.I32(x) || !in.I32(y) || !in.U32(corner) || !in.U32(flags) || x < 0 ||
                x >= kDim || y < 0 || y >= kDim || corner > 4) {
                return false;
            }
            // Turns local coordinates back into absolute ones: x = 10 in tile column 3 becomes 3 x
            // 1024 + 10 = 3082.
            NodeIdentifier node(tileColumn_ * kDim + x, tileRow_ * kDim + y, corner, flags);
            // Occlusion is not in the file but is taken from the tile, so Load or CreateSubTiles
            // has to run first; otherwise the node keeps 0.
            if (!occlusion_.empty()) {
                node.occlusion =
                    occlusion_[static_cast<size_t>((x / kSub) * kSubPerSide + y / kSub)];
            }
            polyline.nodes.push_back(node);
        }
        // An island stored with 12 nodes gets count 8, leaving the box nodes at positions 8 to 11.
        polyline.count = static_cast<uint64_t>(boxed ? nodeCount - 4 : nodeCount);
        loaded.push_back(std::move(polyline));
    }
    if (in.Left() != 0) {
        return false;
    }
    // Reached only once the whole file has proved valid. Existing polylines stay, so loading the
    // same file twice holds each of its polylines twice.
    polylines_.insert(polylines_.end(), std::make_move_iterator(loaded.begin()),
                      std::make_move_iterator(loaded.end()));
    return true;
}

}  // namespace Orvane
