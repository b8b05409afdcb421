#pragma once
// The copyright texts and product labels of the maps present, kept by id and
// grouped by the tiles that brought them, and the product storage "/mpl.db"
// that keeps both between starts. Lock order: a collection, then its id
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

namespace SQLite {
class Database;
}

namespace Velmarsh::TileManager::Internal {
class Image;
}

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

// The product database. Every operation runs in one transaction and answers
// false, rolled back, on an SQL error; none throws.
class Storage {
public:
    explicit Storage(std::string path = "/mpl.db");
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Opens (creating) the database through the engine's SQLite file layer.
    bool Open();
    void Close();

    bool LoadCopyrights(std::set<Copyright>& copyrights);
    bool SaveCopyrights(const std::set<Copyright>& copyrights);
    // One text per known id, in ascending id order.
    std::vector<UNI::String> LoadCopyrightStrings(const std::set<int32_t>& ids);
    bool LoadProductInfos(std::set<ProductInfo>& products);
    bool SaveProductInfos(const std::set<ProductInfo>& products);
    std::vector<UNI::String> LoadProductInfoStrings(const std::set<uint32_t>& ids);
    // 0 when the id is unknown.
    float LoadProductInfoVersion(uint32_t id);
    // One map_products row per image, by its key: its MPS index, the part
    // numbers it replaces (each text and a zero byte, in ascending order;
    // NULL for none) and its own (text and a zero byte). An image with
    // either storage flag set is not saved.
    bool SaveImages(const std::unordered_map<uint16_t, std::shared_ptr<Image>>& images);

private:
    std::string mPath;
    std::mutex mMutex;
    std::unique_ptr<SQLite::Database> mDatabase;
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
