/*
 * Keeps a fixed array of tile images and threads them on a linked list by recent use. init fills
 * the list with unnamed tiles; a user then looks a tile up with find, moves it forward with
 * update, or takes the back tile for new pixels. Naming is left to the user, who must keep free
 * tiles behind named ones, because find and empty stop at the first unnamed tile.
 */
#include "engine/mapdb/daz/daz_tile_cache.h"

#include <new>

namespace Velmarsh::Daz::Internal {

bool TileCache::init(int edge, int count) {
    if (count < 1 || count > kMaxTiles || edge < 1) return false;
    // The arguments are checked before the old pool goes, so a refused call leaves it usable; a
    // failure after this point leaves an empty pool.
    release();
    std::unique_ptr<Tile[]> tiles(new (std::nothrow) Tile[static_cast<size_t>(count)]);
    if (!tiles) return false;
    mTiles = std::move(tiles);
    mCount = count;
    mEdge = edge;
    for (int i = 0; i < count; ++i) {
        Tile* tile = &mTiles[static_cast<size_t>(i)];
        bool ok = false;
        try {
            ok = tile->image.Set(edge, edge, Image::PixelFormat::Rgba8888, nullptr);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (!ok || !tile->image.pixels) {
            release();
            return false;
        }
        pushFront(tile);
    }
    return true;
}

void TileCache::release() {
    for (int i = 0; i < mCount; ++i) mTiles[static_cast<size_t>(i)].image.Clear();
    mTiles.reset();
    // mEdge stays set, which lets resize build a pool again after a release.
    mCount = 0;
    mFront = nullptr;
    mBack = nullptr;
}

Tile* TileCache::find(const UNI::String& name, int x, int y) {
    for (Tile* tile = mFront; tile; tile = tile->next) {
        if (tile->name.empty()) return nullptr;
        if (tile->x == x && tile->y == y && tile->name == name) return tile;
    }
    return nullptr;
}

bool TileCache::IsLinked(const Tile* tile) const noexcept {
    // A sole tile on the list has no neighbours, so the comparison with mFront is what tells it
    // from an unlinked one.
    return tile && (tile->prev || tile->next || mFront == tile);
}

void TileCache::update(Tile* tile) {
    if (!tile || tile == mFront) return;
    remove(tile);
    pushFront(tile);
}

int TileCache::pushFront(Tile* tile) {
    if (tile && !IsLinked(tile)) {
        tile->prev = nullptr;
        tile->next = mFront;
        if (mFront) mFront->prev = tile;
        mFront = tile;
        if (!mBack) mBack = tile;
    }
    return mCount;
}

int TileCache::pushBack(Tile* tile) {
    if (tile && !IsLinked(tile)) {
        tile->next = nullptr;
        tile->prev = mBack;
        if (mBack) mBack->next = tile;
        mBack = tile;
        if (!mFront) mFront = tile;
    }
    return mCount;
}

Tile* TileCache::popBack() {
    // The tile still belongs to mTiles; until it is pushed again, find cannot reach it.
    Tile* tile = mBack;
    if (tile) remove(tile);
    return tile;
}

bool TileCache::remove(Tile* tile) {
    if (!IsLinked(tile)) return false;
    if (tile->prev)
        tile->prev->next = tile->next;
    else
        mFront = tile->next;
    if (tile->next)
        tile->next->prev = tile->prev;
    else
        mBack = tile->prev;
    tile->prev = nullptr;
    tile->next = nullptr;
    return true;
}

void TileCache::empty() {
    for (Tile* tile = mFront; tile && !tile->name.empty(); tile = tile->next) tile->name.clear();
}

bool TileCache::resize(int count) {
    if (count < 1 || count > kMaxTiles || mEdge < 1) return false;
    return init(mEdge, count);
}

}  // namespace Velmarsh::Daz::Internal
