#pragma once
// Terrain mesh refinement: walks a loaded tile's two triangle trees, decodes
// node records from their blocks, decides node by node whether the camera is
// close enough for the finer level to matter, and writes triangles into
// caller buffers, as a triangle list (mesh) or as vertices with an index list
// (strip). The output can be restricted to one square sub-tile.
//
// Vertices are 3 x int32: X, Y (up: height x exaggeration) and Z (against
// dataset y), in eighths for the _Fix operations; floats for the others.
// Nothing is allocated; a block that cannot be made resident makes its
// subtree absent (the coarser triangle is written instead); when the capacity
// runs out further triangles are dropped, every written one whole.

#include <cstdint>

struct DamContext;
struct DamTile;
struct DamTree;
struct DamNode;

// Sub-tile rectangle: x0, y0, x1, y1 in eighths of dataset coordinates.
int32_t DamTile_GetSubTileIndices(const DamTile* tile, const int32_t* rect, int32_t* level,
                                  int32_t* column, int32_t* row);

// Returns the vertices written (a multiple of 3). water: one int32 per vertex
// (water depth); texture: two uint16 per vertex; attributes: three uint16 per
// whole or half triangle. Any buffer but the vertices may be null.
int32_t DamTile_RefineTileMesh_Fix(DamTile* tile, DamContext* context, const int32_t* subRect,
                                   int32_t* vertices, int32_t* water, uint16_t* texture,
                                   int32_t textureMode, int32_t capacity,
                                   uint16_t* attributes = nullptr);
int32_t DamTile_RefineTileStrip_Fix(DamTile* tile, DamContext* context, const int32_t* subRect,
                                    int32_t* vertices, int32_t* water, uint16_t* texture,
                                    int32_t textureMode, int32_t capacity, uint32_t* indices,
                                    int32_t indexCapacity, int32_t* indexCount,
                                    uint16_t* attributes = nullptr);
// Float twins: the rectangle in dataset coordinates (x0, y0, x1, y1), float
// vertices, water depths and texture coordinates spanning 0 to 1.
int32_t DamTile_RefineTileMesh(DamTile* tile, DamContext* context, const double* subRect,
                               float* vertices, float* water, float* texture, int32_t textureMode,
                               int32_t capacity);
int32_t DamTile_RefineTileStrip(DamTile* tile, DamContext* context, const double* subRect,
                                float* vertices, float* water, float* texture, int32_t textureMode,
                                int32_t capacity, uint32_t* indices, int32_t indexCapacity,
                                int32_t* indexCount);

int32_t DamNode_MustRefine(const DamNode* node, const int32_t camera[3], int32_t screenError,
                           int64_t factor);

// Decodes a block node record at `offset` of a block of `length` bytes into
// node; parent null for a root. false when the record runs past the block.
bool DamNode_InitBlockNode(DamNode* node, const DamNode* parent, int32_t side, const uint8_t* block,
                           int32_t length, int32_t offset, int32_t attributeFlag);
// Decodes the older packed node record (flags, int16 height, uint16 error,
// the attribute, then two child fields of 1 to 3 bytes each): a child in
// another block as offset x 16 + block, an inline child 0 right after the
// fields and child 1 after child 0's subtree, whose size child 0's field
// holds. false when the record runs past the block. Nothing in the
// refinement reaches it: blocks hold block node records.
bool DamNode_InitNode(DamNode* node, const DamNode* parent, int32_t side, const uint8_t* block,
                      int32_t length, int32_t offset, int32_t attributeFlag);
void DamNode_DamNode(DamNode* node);
// Decodes a tree's root record (offset 0 of its first block, resident) into
// stack slot 1 with the root triangle; false when the record runs past it.
bool DamTree_DecodeRoot(DamTree* tree, const uint8_t* block, int32_t length);
