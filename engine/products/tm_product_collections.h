#pragma once
// The copyright texts and product labels of the maps present, kept by id and
// grouped by the tiles that brought them, and the product storage "/mpl.db"
// that keeps them and the tile lists between starts. Lock order: a collection, then its id
// sets; the storage has its own lock, taken last.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/mapdb/mdb/mdb_map_disk.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_storage_records.h"

struct sqlite3;
using SQL_dbhndl_struct = sqlite3;

namespace Velmarsh::TileManager::Internal {
class Image;
class Tile;
}  // namespace Velmarsh::TileManager::Internal

namespace Velmarsh::TileManager::Internal::ProductList {

// Compared and ordered by text alone.
class Copyright {
public:
    Copyright(UNI::String text, int32_t id) : mText(std::move(text)), mId(id) {}
    const UNI::String& GetCopyright() const { return mText; }
    int32_t GetId() const { return mId; }
    void SetCopyright(const UNI::String& text) { mText = text; }
    void SetId(int32_t id) { mId = id; }
    bool operator<(const Copyright& other) const { return mText < other.mText; }
    bool operator==(const Copyright& other) const { return mText == other.mText; }

private:
    UNI::String mText;
    int32_t mId;
};

// Ordered by label, then major, then minor version; the id takes no part.
class ProductInfo {
public:
    ProductInfo(uint32_t id, UNI::String label, uint8_t major = 0, uint8_t minor = 0)
        : mId(id), mLabel(std::move(label)), mMajor(major), mMinor(minor) {}
    ProductInfo(const Mdb::VolumeLabelInfo& label, uint32_t id)
        : ProductInfo(id, label.label, label.version_major, label.version_minor) {}
    uint32_t GetId() const { return mId; }
    const UNI::String& GetLabel() const { return mLabel; }
    uint8_t GetMajorVersion() const { return mMajor; }
    uint8_t GetMinorVersion() const { return mMinor; }
    // The minor byte holds hundredths: (3, 25) reads 3.25, (11, 150) 12.5.
    float GetVersion() const { return VersionOf(mMajor, mMinor); }
    static float VersionOf(uint8_t major, uint8_t minor) {
        return static_cast<float>(major + minor / 100.0);
    }
    bool operator<(const ProductInfo& other) const;
    bool operator==(const ProductInfo& other) const;

private:
    uint32_t mId;
    UNI::String mLabel;
    uint8_t mMajor;
    uint8_t mMinor;
};

// The product-list database "mpl.db": a cache of the product lists of the
// installed map files, so that a start need not read every map again.
// Everything in it can be rebuilt from the map files: a file of another
// layout version, or one that fails its integrity check, is replaced by an
// empty one. Every public operation holds the storage's lock and runs in its
// own transaction, rolled back whole on a failing statement; none throws.
// Lock order: the tile map or a collection, then the storage.
class Storage {
public:
    static constexpr uint32_t kLayoutVersion = 80;
    static constexpr uint32_t kDefaultRowLimit = 65536;
    // Load results.
    static constexpr int kLoaded = 0;
    static constexpr int kFailure = 1;
    static constexpr int kNotStored = 3;  // or incomplete or inconsistent

    explicit Storage(UNI::String path = UNI::String("/mpl.db"));
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Opens or creates the database over the engine's file layer, its
    // path's environment references expanded. Without a database every
    // operation reports failure or answers nothing.
    void Init();
    bool IsOpen() const;
    // For power-down: the file layer cannot go while the file is open.
    void Close();

    // Empties all four tables.
    void Clear();
    // Empties the database when map_tiles holds more rows than the limit.
    void CheckMemoryConstraints();

    // The tile rows of one disk image (expectedCount of them; 0 takes them
    // all), then its product row; tiles holds garbage unless kLoaded.
    int LoadDisk(int64_t imageKey, uint32_t expectedCount, std::vector<StorageTileInfo>& tiles,
                 StorageImageInfo& imageInfo);
    int LoadTile(uint32_t mapId, StorageTileInfo& tile);

    bool LoadCopyrights(std::set<Copyright>& copyrights);
    // The texts of the stored ids, in ascending id order.
    std::vector<UNI::String> LoadCopyrightStrings(const std::set<int32_t>& ids);
    bool LoadProductInfos(std::set<ProductInfo>& products);
    std::vector<UNI::String> LoadProductInfoStrings(const std::set<uint32_t>& ids);
    // Major plus the minor byte as hundredths; 0 when the id is unknown.
    float LoadProductInfoVersion(uint32_t id);

    // One map_tiles row per tile and image that holds it (image key 0 for a
    // tile outside any image); downloaded tile files are not stored.
    bool SaveTiles(const std::map<uint32_t, std::shared_ptr<Tile>>& tiles);
    // One map_products row per image; an image with either storage flag is
    // not saved.
    bool SaveImages(const std::unordered_map<uint16_t, std::shared_ptr<Image>>& images);
    bool SaveCopyrights(const std::set<Copyright>& copyrights);
    bool SaveProductInfos(const std::set<ProductInfo>& products);

    static bool StartTransaction(SQL_dbhndl_struct* db);
    // Commits when ok; otherwise, or when the commit fails, rolls back and
    // answers false.
    static bool EndTransaction(SQL_dbhndl_struct* db, bool ok);
    static bool CreateSchema(SQL_dbhndl_struct** db, void* userData);
    static uint8_t UpgradeCallback(SQL_dbhndl_struct** db, uint32_t stored, uint32_t expected,
                                   void* userData);
    static bool DropSchema(SQL_dbhndl_struct* db);

private:
    friend class StorageTestAccess;

    // With the lock held.
    uint8_t ClearDatabase();
    bool OpenLocked(const char* path);

    mutable std::mutex mMutex;
    SQL_dbhndl_struct* mDatabase = nullptr;
    UNI::String mPath;
    uint32_t mRowLimit = kDefaultRowLimit;
};

class CopyrightIdSet {
public:
    void InsertIds(const std::set<int32_t>& ids);
    void Clear();
    size_t Size() const;
    // Ordered by text while copyrights are loaded; else the storage's texts
    // of the ids, in id order.
    std::vector<UNI::String> GetCopyrightStrings(const std::set<Copyright>& copyrights,
                                                 Storage& storage) const;

private:
    mutable std::mutex mMutex;
    std::set<int32_t> mIds;
};

class CopyrightCollection {
public:
    // A text of two parts joined by 0x1F reads "second, first" (a third part
    // is dropped); a new formatted text gets the next id.
    std::set<int32_t> InsertItems(const std::set<UNI::String>& texts);
    void InsertIds(const std::set<int32_t>& ids, bool builtIn);
    std::vector<UNI::String> GetAllCopyrights(Storage& storage);
    std::vector<UNI::String> GetBuiltInCopyrights(Storage& storage);
    std::vector<UNI::String> GetSupplementalCopyrights(Storage& storage);
    bool LoadCopyrightCollection(Storage& storage);
    bool SaveCopyrightCollection(Storage& storage);
    void ClearStrings();
    void ClearIds();
    size_t Size() const { return mCopyrights.size(); }

    static UNI::String FormatCopyright(const UNI::String& text);

private:
    std::mutex mMutex;
    std::set<Copyright> mCopyrights;
    int32_t mNextId = 0;
    CopyrightIdSet mBuiltInIds;
    CopyrightIdSet mSupplementalIds;
    CopyrightIdSet mAllIds;
};

class ProductInfoIdSet {
public:
    // 0xFFFFFFFF is no id; an empty key groups nothing.
    void InsertId(uint32_t id, const UNI::String& key);
    void Clear();
    std::vector<UNI::String> GetProductInfoStrings(const std::set<ProductInfo>& products,
                                                   Storage& storage, const UNI::String& key) const;

private:
    mutable std::mutex mMutex;
    std::set<uint32_t> mIds;
    std::map<UNI::String, std::unordered_set<uint32_t>> mIdsByKey;
};

class ProductInfoCollection {
public:
    // The product id of each volume label's number.
    std::unordered_map<uint16_t, uint32_t> InsertProductInfos(
        const std::set<Mdb::VolumeLabelInfo>& labels);
    void InsertId(uint32_t id, bool partial, const UNI::String& key);
    std::vector<UNI::String> GetFullProductBasedLabels(Storage& storage);
    std::vector<UNI::String> GetPartialProductBasedLabels(Storage& storage, const UNI::String& key);
    float GetProductInfoVersion(uint32_t id, Storage& storage);
    bool LoadProductInfoCollection(Storage& storage);
    bool SaveProductInfoCollection(Storage& storage);
    void ClearProductInfos();
    void ClearIds();
    size_t Size() const { return mProducts.size(); }

private:
    uint32_t InsertLocked(const ProductInfo& product);

    std::mutex mMutex;
    std::set<ProductInfo> mProducts;
    uint32_t mNextId = 0;
    ProductInfoIdSet mPartialIds;
    ProductInfoIdSet mFullIds;
};

}  // namespace Velmarsh::TileManager::Internal::ProductList
