/*
 * Builds and tears down the library context and its camera, and answers whether terrain boxes can
 * be seen from that camera. Creating a context allocates its parts, checks them together, then
 * sets up the camera and dataset manager; teardown runs through one release routine that a failed
 * creation also uses. Setting a view direction turns it, with the half angles held in the camera,
 * into four integer planes. The visibility queries reach the dataset manager through the camera's
 * context, fill a tile's fixed-point extents on first use, and test the resulting box against
 * those planes.
 */
#include "engine/tiles/terrain/dam_context.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_tile.h"

// Cosine and sine scaled by 64, indexed in 1/512 of a turn: entry 64 (45 degrees) holds 45 in both
// tables. They must be filled by InitCosSinTables before a camera computes its planes.
int64_t cosTable[kDamAngleSteps];
int64_t sinTable[kDamAngleSteps];

namespace {

std::once_flag gTablesOnce;

// Halves go away from zero: 0.5 gives 1 and -0.5 gives -1.
int32_t RoundAway(float v) { return static_cast<int32_t>(std::lround(v)); }

int32_t ClampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Normalises (in single precision) when the length is neither 0 nor 1.
void Normalise(float* v, int n) {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += v[i] * v[i];
    const float length = std::sqrt(sum);
    // A zero vector stays zero instead of causing a division by zero, and a non-finite length
    // leaves the input as it was.
    if (length == 0.0f || length == 1.0f || !std::isfinite(length)) return;
    for (int i = 0; i < n; ++i) v[i] /= length;
}

}  // namespace

void InitCosSinTables() {
    // Every context and camera set-up asks for the tables, possibly from several threads;
    // call_once fills them a single time and makes other callers wait until they are complete.
    std::call_once(gTablesOnce, [] {
        const float step = 0.012271846644580364f;  // 2 pi / 512 in single precision
        for (int k = 0; k < kDamAngleSteps; ++k) {
            const double angle = static_cast<double>(step) * k;
            cosTable[k] = std::llround(64.0 * std::cos(angle));
            sinTable[k] = std::llround(64.0 * std::sin(angle));
        }
    });
}

// Rounds to eighths by truncating to sixteenths, adding one and halving: 1.3 becomes 20.8, then
// 20, then 21 >> 1 = 10, which is 1.25. Exact halves go up, so 0.0625 gives 1 and -0.0625 gives 0.
int32_t DamToEighths(double value) {
    const float f = static_cast<float>(value);
    // NaN would pass both range checks below and reach an integer cast that is undefined for it.
    if (f == 0.0f || std::isnan(f)) return 0;
    const double sixteenths = static_cast<double>(f) * 16.0;
    // The largest truncated value let through is 4294967293, which gives exactly INT32_MAX after
    // adding one and halving. Infinities are caught by these two checks as well.
    if (sixteenths >= 4294967294.0) return INT32_MAX;
    if (sixteenths <= -4294967296.0) return INT32_MIN;
    const int64_t truncated = static_cast<int64_t>(sixteenths);
    return static_cast<int32_t>((truncated + 1) >> 1);
}

// Overwrites the context without freeing anything, so it must not be run on one that still owns
// buffers. Returns 1 when ready; on 0 the parts already allocated have been released, but the
// context itself still belongs to the caller.
int32_t DamContext_DamContext(DamContext* context) {
    if (context == nullptr) return 0;
    *context = DamContext{};
    context->camera = new (std::nothrow) DamCamera;
    context->compressedBlock = new (std::nothrow) uint8_t[kDamCompressedBlockBytes]();
    context->workBuffer = new (std::nothrow) uint8_t[kDamWorkBufferBytes]();
    context->heightPalette = new (std::nothrow) uint8_t[256 * 3]();
    context->datasetMgr = new (std::nothrow) DatasetMgr;
    context->text1 = new (std::nothrow) char[kDamTextBytes]();
    context->text2 = new (std::nothrow) char[kDamTextBytes]();
    context->spareSlot = DamCacheSlot{};
    context->spareSlot.index = -1;
    context->spareSlot.block = static_cast<int16_t>(0xFFFF);
    context->spareSlot.state = kDamSlotSpare;
    context->blockLoader = DoLoadBlockContext;
    // The empty list links its two end nodes, which live inside the context, so the context must
    // stay at the same address from here on.
    context->blockCache.head.next = &context->blockCache.end;
    context->blockCache.end.prev = &context->blockCache.head;
    if (context->camera == nullptr || context->compressedBlock == nullptr ||
        context->workBuffer == nullptr || context->heightPalette == nullptr ||
        context->datasetMgr == nullptr || context->text1 == nullptr || context->text2 == nullptr) {
        DamContext_ReleaseAll(context);
        return 0;
    }
    InitCosSinTables();
    DamCamera_DamCamera(context->camera, context);
    DatasetMgr_DatasetMgr(context->datasetMgr);
    return 1;
}

// Also serves a half-built context, since missing parts are null. Pointers freed here are reset to
// null so that a later call does not free them twice.
void DamContext_ReleaseAll(DamContext* context) {
    if (context == nullptr) return;
    // The manager goes first because its destructor is handed the context, whose camera, buffers
    // and block cache still exist at this point.
    if (context->datasetMgr != nullptr) {
        DatasetMgr_Destructor(context->datasetMgr, context);
        delete context->datasetMgr;
        context->datasetMgr = nullptr;
    }
    delete context->camera;
    context->camera = nullptr;
    delete[] context->compressedBlock;
    context->compressedBlock = nullptr;
    delete[] context->workBuffer;
    context->workBuffer = nullptr;
    delete[] context->heightPalette;
    context->heightPalette = nullptr;
    ReleaseLoadBuffer(context);
    ReleaseBlockCache(context);
    DamTxl_CloseTxlMgr(&context->txlMgr);
    delete[] context->text1;
    context->text1 = nullptr;
    delete[] context->text2;
    context->text2 = nullptr;
    delete[] context->interpTable;
    context->interpTable = nullptr;
    context->interpReady = 0;
}

// Deletes the context itself, so it must have come from new. The global pointer is cleared when it
// refers to this context, so that it does not dangle.
void DamContext_Destructor(DamContext* context) {
    if (context == nullptr) return;
    DamContext_ReleaseAll(context);
    if (gDamContext == context) gDamContext = nullptr;
    delete context;
}

void DamCamera_DamCamera(DamCamera* camera, DamContext* context) {
    *camera = DamCamera{};
    camera->context = context;
    InitCosSinTables();
    DamCamera_SetViewDirection(camera, 0.0f, 1.0f, 0.0f);
}

// Stores the direction in 64ths and derives the four side planes from it. The planes use the half
// angles held at this moment; after changing halfFovH or halfFovV they must be computed again.
void DamCamera_SetViewDirection(DamCamera* camera, float x, float y, float z) {
    float v[3] = {x, y, z};
    Normalise(v, 3);
    const int64_t d[3] = {RoundAway(64.0f * v[0]), RoundAway(64.0f * v[1]),
                          RoundAway(64.0f * v[2])};
    for (int i = 0; i < 3; ++i) camera->dir[i] = static_cast<int32_t>(d[i]);
    float h[2] = {v[0], v[1]};
    Normalise(h, 2);
    // p is the horizontal vector at right angles to the view, and u below is the cross product of
    // p and d. For direction (0, 1, 0), d is (0, 64, 0), p is (64, 0, 0) and u is (0, 0, 64).
    const int64_t p[3] = {RoundAway(64.0f * h[1]), RoundAway(-64.0f * h[0]), 0};
    // The mask wraps any angle into the table, -1 becoming 511; it relies on the step count being
    // a power of two.
    const int64_t sh = sinTable[camera->halfFovH & (kDamAngleSteps - 1)];
    const int64_t ch = cosTable[camera->halfFovH & (kDamAngleSteps - 1)];
    const int64_t sv = sinTable[camera->halfFovV & (kDamAngleSteps - 1)];
    const int64_t cv = cosTable[camera->halfFovV & (kDamAngleSteps - 1)];
    const int64_t u[3] = {(d[2] * p[1]) >> 6, (-(d[2] * p[0])) >> 6,
                          (p[0] * d[1] - p[1] * d[0]) >> 6};
    for (int i = 0; i < 3; ++i) {
        // Normals point out of the view and are about 16 long (64 * 64 / 256). Looking along +y
        // with a half angle of 64 steps, plane 0 is (-12, -12, 0) and plane 1 is (11, -12, 0), as
        // the shift rounds down.
        camera->planes[0][i] = ClampToInt32((-d[i] * sh - p[i] * ch) >> 8);
        camera->planes[1][i] = ClampToInt32((p[i] * ch - d[i] * sh) >> 8);
        camera->planes[2][i] = ClampToInt32((u[i] * cv - d[i] * sv) >> 8);
        camera->planes[3][i] = ClampToInt32((-u[i] * cv - d[i] * sv) >> 8);
    }
}

void DamCamera_SetLightDir(DamCamera* camera, float x, float y, float z) {
    float v[3] = {x, y, z};
    Normalise(v, 3);
    camera->light[0] = v[0];
    camera->light[1] = v[1];
    camera->light[2] = v[2];
}

// Tests a sphere around the box rather than its corners, so a box just outside may still count as
// visible. hy only serves to reject empty boxes; the radius comes from hx and hz, which suits
// roughly square tiles.
int32_t DamCamera_BoxIsInViewFrustum(const DamCamera* camera, int32_t cx, int32_t cy, int32_t cz,
                                     int32_t hx, int32_t hy, int32_t hz, int32_t maxDistance) {
    if (hx == 0 || hy == 0) return 0;
    // 64-bit throughout, saturated both ways: a tall narrow box would
    // overflow even that (a radius that large makes the box visible from
    // anywhere, a negative one that large from nowhere).
    const int64_t spread = static_cast<int64_t>(hz) * hz / hx;
    constexpr int64_t kSaturated = INT64_MAX / 4;
    const int64_t limit = (kSaturated / 91 - std::llabs(hx)) / 128;
    // The radius carries the planes' factor of 16: 91 / 4 is about 16 times the square root of 2.
    // With hx 800 and hz 0 it is 800 * 91 >> 2 = 18200.
    const int64_t r = spread > limit    ? kSaturated
                      : spread < -limit ? -kSaturated
                                        : ((hx + spread * 128) * 91) >> 2;
    const int64_t d[3] = {static_cast<int64_t>(cx) - camera->pos[0],
                          static_cast<int64_t>(cy) - camera->pos[1],
                          static_cast<int64_t>(cz) - camera->pos[2]};
    for (const auto& plane : camera->planes) {
        const int64_t dot = plane[0] * d[0] + plane[1] * d[1] + plane[2] * d[2];
        // Beyond one plane by more than the radius is enough to reject the box.
        if (dot > r) return 0;
    }
    // Zero or less means no distance limit. The distance is the sum of the absolute axis offsets,
    // less the same r: with r 18200 a box passes while that sum is at most maxDistance + 18200.
    if (maxDistance > 0)
        return std::llabs(d[0]) + std::llabs(d[1]) + std::llabs(d[2]) - r <= maxDistance ? 1 : 0;
    return 1;
}

namespace {

int32_t FixBoxVisible(const DamCamera* camera, const DamFixExtents& e, int32_t maxDistance) {
    // Heights times the exaggeration can leave 64 bits: 128-bit, clamped.
    using I128 = __int128;
    auto clamp = [](I128 v) {
        return ClampToInt32(v > INT64_MAX   ? INT64_MAX
                            : v < INT64_MIN ? INT64_MIN
                                            : static_cast<int64_t>(v));
    };
    const I128 exag = camera->exaggeration;
    const int32_t cx = ClampToInt32((static_cast<int64_t>(e.x0) + e.x1) >> 1);
    const int32_t cy = ClampToInt32((static_cast<int64_t>(e.y0) + e.y1) >> 1);
    const int32_t cz = clamp(((I128{e.zmin} + e.zmax) * exag) >> 4);
    const int32_t hx = ClampToInt32((static_cast<int64_t>(e.x1) - e.x0) >> 1);
    const int32_t hy = ClampToInt32((static_cast<int64_t>(e.y1) - e.y0) >> 1);
    // At exaggeration 8, cz above is the mean height and hz is 1/32 of the height range, a
    // sixteenth of its half H. The 128 * hz * hz / hx in the box test then equals H * H / (2 *
    // hx), and hx plus that is never less than the diagonal of hx and H.
    const int32_t hz = clamp((exag * (I128{e.zmax} - e.zmin)) >> 8);
    return DamCamera_BoxIsInViewFrustum(camera, cx, cy, cz, hx, hy, hz, maxDistance);
}

DatasetMgr* MgrOf(const DamCamera* camera) {
    return camera->context != nullptr ? camera->context->datasetMgr : nullptr;
}

}  // namespace

int32_t DamCamera_TileIsInViewFrustum(DamCamera* camera, int32_t tileIndex, int32_t maxDistance) {
    DatasetMgr* mgr = MgrOf(camera);
    if (mgr == nullptr || tileIndex < 0 || static_cast<uint32_t>(tileIndex) >= mgr->tileCount)
        return 0;
    if (!mgr->tileFix[tileIndex].filled) DatasetMgr_InitTileInfoFix(mgr, tileIndex);
    return FixBoxVisible(camera, mgr->tileFix[tileIndex], maxDistance);
}

int32_t DamCamera_SuperTileIsInViewFrustum(DamCamera* camera, int32_t superTileIndex,
                                           int32_t maxDistance) {
    DatasetMgr* mgr = MgrOf(camera);
    if (mgr == nullptr || superTileIndex < 0 || superTileIndex >= mgr->superTileCount) return 0;
    if (!mgr->superFix[superTileIndex].filled) DatasetMgr_InitSupertileInfoFix(mgr, superTileIndex);
    return FixBoxVisible(camera, mgr->superFix[superTileIndex], maxDistance);
}

// Writes visible tile indices in ascending order within each super tile and returns their number.
// It stops at capacity, so a full result may be incomplete.
int32_t DamCamera_GetTilesInViewFrustum(DamCamera* camera, int32_t maxDistance, int32_t* out,
                                        int32_t capacity) {
    DatasetMgr* mgr = MgrOf(camera);
    if (mgr == nullptr || !mgr->open || out == nullptr || capacity <= 0) return 0;
    int32_t count = 0;
    // Does not check capacity itself; the loops below do so before each call. Tiles one eighth or
    // less wide or high are left out.
    auto consider = [&](uint32_t t) {
        if (t >= mgr->tileCount) return;
        if (!mgr->tileFix[t].filled) DatasetMgr_InitTileInfoFix(mgr, static_cast<int32_t>(t));
        const DamFixExtents& e = mgr->tileFix[t];
        const uint32_t w = static_cast<uint32_t>(e.x1) - static_cast<uint32_t>(e.x0);
        const uint32_t h = static_cast<uint32_t>(e.y1) - static_cast<uint32_t>(e.y0);
        if (w > 1 && h > 1 && FixBoxVisible(camera, e, maxDistance))
            out[count++] = static_cast<int32_t>(t);
    };
    if (mgr->superTileCount > 0) {
        for (int32_t s = 0; s < mgr->superTileCount && count < capacity; ++s) {
            const DamSuperTileRecord& st = mgr->superTiles[s];
            // A hidden super tile skips its tiles without testing them one by one.
            if (st.tileCount == 0 || !DamCamera_SuperTileIsInViewFrustum(camera, s, maxDistance))
                continue;
            // A super tile's tiles are consecutive: base 100, offset 3 and count 4 cover 103 to
            // 106. The 64-bit sum cannot wrap round to a low, valid-looking index.
            const uint64_t first = static_cast<uint64_t>(st.baseIndex) + st.firstOffset;
            for (uint32_t k = 0; k < st.tileCount && count < capacity; ++k) {
                if (first + k >= mgr->tileCount) break;
                consider(static_cast<uint32_t>(first + k));
            }
        }
    } else {
        for (uint32_t t = 0; t < mgr->tileCount && count < capacity; ++t) consider(t);
    }
    return count;
}
