// Fuzzes the terrain library's interface from arbitrary bytes: on a dataset
// of 2 x 2 tiles that the terrain writer builds once, the bytes choose the
// rectangles (any doubles, not-a-number and infinities included), image and
// raster sizes, pixel modes, interpolation, contour levels, intervals and
// colours, the height palette's levels, and the polylines, sample counts and
// modes of heights and profiles. Nothing may crash, write past an image or
// leave a tile loaded that the call loaded for itself.
//
// Input: a sequence of calls, each one byte choosing the call followed by
// its arguments; missing bytes read as zero.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tiles/terrain/dam_api.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace {

constexpr const char* kTarget = "dam_api_fuzz";
constexpr int32_t kMaxSide = 96;  // output pixels each way
constexpr uint8_t kGuard = 0xA5;  // fills the bytes past every image

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t U8() { return at < size ? data[at++] : 0; }
    template <class T>
    T Raw() {
        T value{};
        uint8_t b[sizeof(T)] = {};
        for (auto& x : b) x = U8();
        std::memcpy(&value, b, sizeof(T));
        return value;
    }
    // A dataset-relative value: mostly a fraction of the extents, sometimes
    // any double at all.
    double Coordinate(double lo, double hi) {
        const uint8_t kind = U8();
        if (kind < 200) return lo + (hi - lo) * (kind - 50) / 100.0;
        return Raw<double>();
    }
};

struct Dataset {
    DamContext* context = nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // world coordinates
};

const Dataset& TheDataset() {
    static const Dataset dataset = [] {
        terrainwriter::DatasetSpec spec;
        spec.columns = spec.rows = 2;
        spec.levels = 4;
        spec.step = 2;
        spec.tile.heightMapSize = 32;
        spec.tile.shadingSize = 32;
        spec.tile.water = true;
        spec.tile.validityMap = true;
        terrainwriter::Dataset data;
        std::string error;
        const std::string folder = fuzz::ScratchFolder(kTarget);
        if (!terrainwriter::BuildDataset(spec, &data, &error) ||
            !terrainwriter::WriteDataset(data, folder, "set", &error))
            std::abort();
        Dataset d;
        d.context = Dam_InitDamLibContext(65536, nullptr, 128, 16384, nullptr);
        if (d.context == nullptr ||
            Dam_OpenDataset(d.context, (folder + "/set.dds").c_str()) != 1 ||
            Dam_SetDataPath(d.context, (folder + "/").c_str()) != 1)
            std::abort();
        Dam_GetDatasetExtents(d.context, &d.x0, &d.y0, &d.x1, &d.y1);
        return d;
    }();
    return dataset;
}

// An image of w x h pixels followed by guard bytes that must stay untouched.
struct Guarded {
    std::vector<uint8_t> bytes;
    size_t used = 0;
    DamTexture t;

    Guarded(int32_t w, int32_t h, int32_t bpp) {
        used = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bpp);
        bytes.assign(used + 64, 0);
        std::memset(bytes.data() + used, kGuard, 64);
        t.width = w, t.height = h, t.bytesPerPixel = static_cast<uint8_t>(bpp);
        t.data = bytes.data();
    }
    void CheckGuard() const {
        for (size_t i = used; i < bytes.size(); ++i) CHECK(bytes[i] == kGuard);
    }
};

void Rect(Bytes& in, const Dataset& d, double rect[4]) {
    rect[0] = in.Coordinate(d.x0, d.x1);
    rect[1] = in.Coordinate(d.y0, d.y1);
    rect[2] = in.Coordinate(d.x0, d.x1);
    rect[3] = in.Coordinate(d.y0, d.y1);
}

int32_t Side(Bytes& in) { return 1 + in.U8() % kMaxSide; }

void DrawTexture(Bytes& in, const Dataset& d, bool shading) {
    double rect[4];
    Rect(in, d, rect);
    const int32_t w = Side(in), h = Side(in);
    const int32_t bpp = 1 + in.U8() % 4;
    const int32_t mode = in.U8() % 3;
    const int32_t interpolation = in.U8() % 3;
    const bool stop = in.U8() & 1;
    // Mostly the work image the call asks for (twice the output), sometimes
    // another size.
    const bool exact = in.U8() < 220;
    const int32_t ww = exact ? 2 * w : Side(in), wh = exact ? 2 * h : Side(in);
    Guarded out(w, h, bpp), work(ww, wh, 1 + in.U8() % 2);
    if (shading) {
        Dam_DrawShadingTexture(d.context, rect, &out.t, interpolation, &work.t, stop);
    } else {
        Dam_DrawHeightmapTexture(d.context, rect, &out.t, mode, interpolation, &work.t, stop);
    }
    out.CheckGuard();
    work.CheckGuard();
}

void Contours(Bytes& in, const Dataset& d) {
    double rect[4];
    Rect(in, d, rect);
    const int32_t w = Side(in), h = Side(in);
    const int32_t bpp = in.U8() & 1 ? 4 : 2;
    const int32_t mode = in.U8() % 3;
    const int32_t levels = in.U8() % 4;
    float intervals[3];
    for (float& v : intervals) v = in.U8() < 200 ? 0.5f * (1 + in.U8() % 16) : in.Raw<float>();
    uint32_t colours[3] = {in.Raw<uint32_t>(), in.Raw<uint32_t>(), in.Raw<uint32_t>()};
    const int32_t capacity = in.U8() * 64;
    std::vector<int32_t> vertices(static_cast<size_t>(capacity) * 3 + 1);
    Guarded out(w, h, bpp);
    const uint8_t rasterKind = in.U8() % 3;
    if (rasterKind == 0) {
        Dam_DrawContourLines(d.context, rect, &out.t, mode, levels, intervals, colours,
                             capacity ? vertices.data() : nullptr, capacity, nullptr, 0);
    } else {
        const int32_t rw = rasterKind == 1 ? w + 1 : Side(in);
        const int32_t rh = rasterKind == 1 ? h + 1 : Side(in);
        Guarded raster(rw, rh, 1 + in.U8() % 2);
        Dam_DrawContourLines(d.context, rect, &out.t, mode, levels, intervals, colours,
                             capacity ? vertices.data() : nullptr, capacity, &raster.t,
                             in.Raw<int64_t>());
        raster.CheckGuard();
    }
    out.CheckGuard();
}

void Profile(Bytes& in, const Dataset& d) {
    const int32_t n = 1 + in.U8() % 8;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        xs[static_cast<size_t>(i)] = in.Coordinate(d.x0, d.x1);
        ys[static_cast<size_t>(i)] = in.Coordinate(d.y0, d.y1);
    }
    const int32_t m = 1 + (in.U8() | (in.U8() << 8)) % 2000;
    const int32_t mode = in.U8() % 3;
    std::vector<int32_t> values(static_cast<size_t>(m));
    std::vector<double> sx(static_cast<size_t>(m)), sy(static_cast<size_t>(m));
    const bool samples = in.U8() & 1;
    Dam_GetZProfile(d.context, xs.data(), ys.data(), n, m, mode, values.data(),
                    samples ? sx.data() : nullptr, samples ? sy.data() : nullptr);
    float z = 0, depth = 0;
    int32_t index = 0;
    Dam_GetZValue(d.context, in.U8() % 4, &z, &depth, &index, xs[0], ys[0]);
}

void HeightPalette(Bytes& in, const Dataset& d) {
    const int32_t n = in.U8() % 6;
    float levels[6];
    for (float& v : levels)
        v = in.U8() < 200 ? static_cast<float>(in.U8()) - 128.0f : in.Raw<float>();
    uint8_t colours[18];
    for (uint8_t& c : colours) c = in.U8();
    Dam_SetHeightMap(d.context, n, levels, colours);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Dataset& d = TheDataset();
    Bytes in{data, size};
    for (int32_t calls = 0; calls < 8 && in.More(); ++calls) {
        switch (in.U8() % 6) {
            case 0:
                DrawTexture(in, d, false);
                break;
            case 1:
                DrawTexture(in, d, true);
                break;
            case 2:
                Contours(in, d);
                break;
            case 3:
                Profile(in, d);
                break;
            case 4:
                HeightPalette(in, d);
                break;
            default:
                Dam_SetAbortDrawingFlag(d.context, in.U8() & 1);
                break;
        }
        // Every call releases what it loaded for itself.
        int32_t loaded[8];
        CHECK(Dam_GetLoadedTiles(d.context, loaded, 8) == 0);
    }
    return 0;
}
