#pragma once
// Heights of the ground: the face under a point found by descending a tile's
// triangle trees, and height profiles along lines of points over a dataset.
//
// Points inside a tile are in grid eighths (grid units x 8) from the tile's
// lower-left corner; heights and water depths are in eighths.

#include <cstdint>

struct DamContext;
struct DamTile;
struct DamTree;
struct DamNode;
struct DatasetMgr;
struct DamTexture;

// A profile point outside the dataset.
inline constexpr int32_t kDamNoHeight = 16777216;

// Three vertices: x, y in grid eighths and the height in eighths, with their
// water levels (eighths).
struct DamFace {
    int32_t v[3][3] = {};
    int32_t water[3] = {};
};

// Bit length of n: 0 for 0, 1 for 1, 2 for 2 and 3, ...
int32_t ILog2(uint32_t n);

// 1 when the point (grid eighths) is inside or on the node's triangle.
int32_t DamNode_Contains(const DamNode* node, int32_t px, int32_t py);
// The height (eighths) of the face's plane at the point, 0 for a face of no
// area; the water depth (not below 0) through depth when given.
int32_t DamNode_GetFaceValue(const DamFace* face, int32_t px, int32_t py, int32_t* depth);
// Descends from the node to the face under the point: 1 when found, 0 when a
// needed block is not loaded. Each out may be null.
int32_t DamNode_RefineBlockNodeZValue(DamNode* node, DamContext* context, int32_t px, int32_t py,
                                      int32_t* height, int32_t* depth, DamFace* face);
// 1 when the point lies in the tree's root triangle and its face was found.
int32_t DamTree_GetMeshValue(DamTree* tree, DamContext* context, int32_t px, int32_t py,
                             int32_t* height, int32_t* depth, DamFace* face);
// Coordinate type 1: dataset eighths; 2: eighths from the tile's corner; 3:
// grid eighths. 1 when the point lies on the tile (tree 0 asked first).
int32_t DamTile_GetMeshValue(DamTile* tile, DamContext* context, int32_t x, int32_t y,
                             int32_t coordinateType, int32_t* height, int32_t* depth,
                             DamFace* face);
// The face under a point (grid eighths) as sixteen floats in grid units: the
// three corners, the three edges, then minimum x, y and maximum x, y. 1, or 0.
int32_t DamTile_GetFace2D(DamTile* tile, DamContext* context, int32_t px, int32_t py,
                          float out[16]);

// Heights (eighths) of the points from *position on, while they lie on the
// tile; *position ends at the first point on neither tree, or at count.
void DamTile_GetZProfile(DamTile* tile, DamContext* context, const double* xs, const double* ys,
                         int32_t count, int32_t* heights, int32_t* position);
// Heights of every point (dataset coordinates), kDamNoHeight outside the
// dataset. Tiles are loaded as needed, at most 64 kept at a time, and
// released at the end; a tile that fails to load ends the profile with the
// remaining heights untouched. 0, or -1 when a tile failed to load.
int32_t DatasetMgr_GetZProfile(DatasetMgr* mgr, DamContext* context, const double* xs,
                               const double* ys, int32_t count, int32_t* heights);

// Full-resolution meshes of a rectangle: 12-byte vertices (x, y in grid
// units, height in eighths), three a triangle. A node is split while the
// tolerance is below its error (0: every node of the data).
// The rectangle in eighths of dataset coordinates (x0, y0, x1, y1), clipped
// to the tile; 0 or a negative code, the vertices written through count.
int32_t DamTile_GetTileMesh_Fix(DamTile* tile, DamContext* context, const int32_t rect[4],
                                int32_t tolerance, int32_t* vertices, int32_t capacity,
                                int32_t* count);
// The rectangle in grid units, or null; 0, -28 (no capacity), -19, -11 or a
// block-load code.
int32_t DamTree_GetTreeMesh(DamTree* tree, DamContext* context, const int32_t* rect,
                            int32_t tolerance, int32_t* vertices, int32_t capacity, int32_t* count);
int32_t DamNode_RefineNode(DamNode* node, DamContext* context, const int32_t* rect,
                           int32_t tolerance, int32_t* vertices, int32_t capacity, int32_t* count);

// Contour lines of a rectangle (dataset coordinates) drawn into the output
// image (pixel mode 0: 2-byte pixels, 1: 4-byte), at `levels` intervals
// with their colours (packed at the pixel size). The tiles' meshes go
// through the vertex buffer (capacity in vertices) into the height raster of
// (width + 1) x (height + 1) 2-byte cells. Non-zero flags make a tile that
// cannot load end the call (-2); the high 32 bits ask for thick lines.
// 0, or -2, -9 (raster cell not a power-of-two multiple of the grid step),
// -24 (shapes), -25 (pixel mode), -27 (more than 256 tiles) or a mesh code.
int32_t DatasetMgr_GetContourLines(DatasetMgr* mgr, DamContext* context, const double rect[4],
                                   DamTexture* out, int32_t pixelMode, int32_t levels,
                                   const float* intervals, const void* colours, int32_t* vertices,
                                   int32_t capacity, DamTexture* raster, int64_t flags);
