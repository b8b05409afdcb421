#pragma once
// A fixed pool of decoded tiles in least-recently-used order. The DAZ reader
// keeps one pool per tile edge; a pool takes no lock of its own (the
// image-file layer holds one process-wide lock around every use).
//
// Every tile of the pool is on one doubly linked list: the front is the tile
// used last, free tiles (empty name) come after all named ones. A tile's name
// says which file content its pixels came from; the reader makes it from the
// file's path and identity, so a replaced file never matches old pixels.

#include <cstdint>
#include <memory>

#include "engine/mapdb/image/image.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Daz::Internal {

struct Tile {
    Tile* prev = nullptr;
    Tile* next = nullptr;
    Image::Image image;
    UNI::String name;  // empty: a free tile
    int32_t x = 0;     // the tile's origin in (reduced) pixels
    int32_t y = 0;
};

class TileCache {
public:
    static constexpr int kMaxTiles = 1000;

    TileCache() = default;
    ~TileCache() { release(); }
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // count tiles of edge x edge Rgba8888 pixels (not initialised). count must
    // be 1 to kMaxTiles; any image that gets no pixels fails the whole pool.
    bool init(int edge, int count);
    // Frees every tile; the list becomes empty.
    void release();

    // The named tile at (x, y), or null. The walk stops at the first free
    // tile: free tiles are behind every named one.
    Tile* find(const UNI::String& name, int x, int y);
    // Moves the tile to the front.
    void update(Tile* tile);
    // Insert at the front or the back; both answer the pool size.
    int pushFront(Tile* tile);
    int pushBack(Tile* tile);
    // Unlinks and returns the back tile; null for an empty list.
    Tile* popBack();
    // Unlinks a linked tile; false for one that is not on the list.
    bool remove(Tile* tile);
    // Forgets the names of the named tiles (front to the first free one).
    void empty();
    // Re-creates the pool with count tiles at the pool's edge; the cached
    // pixels are dropped. Counts outside 1 to kMaxTiles fail and keep the pool.
    bool resize(int count);

    int size() const noexcept { return mCount; }
    int edge() const noexcept { return mEdge; }
    Tile* front() const noexcept { return mFront; }
    Tile* back() const noexcept { return mBack; }

private:
    bool IsLinked(const Tile* tile) const noexcept;

    std::unique_ptr<Tile[]> mTiles;
    int mCount = 0;
    int mEdge = 0;
    Tile* mFront = nullptr;
    Tile* mBack = nullptr;
};

}  // namespace Velmarsh::Daz::Internal
