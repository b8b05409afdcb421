#include "engine/products/tm_product_collections.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <tuple>
#include <utility>

#include "engine/platform/sql/sql_ufs_sqlite3.h"
#include "engine/products/tm_image_map.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

constexpr char kUnitSeparator = '\x1F';
constexpr uint32_t kNoProductId = 0xFFFFFFFFU;

UNI::String TextOf(const SQLite::Column& column) { return UNI::String(column.getString()); }

// Runs `work` on the open database in one transaction, under the storage's
// lock. False where the database is not open or SQLite fails; the
// transaction is then rolled back.
template <class Work>
bool InTransaction(std::mutex& mutex, const std::unique_ptr<SQLite::Database>& database,
                   Work&& work) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!database) {
        return false;
    }
    try {
        SQLite::Transaction transaction(*database);
        work(*database);
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The first column that `select` gives for each id, in the ids' order (an id
// without a row gives none); nothing where the database fails.
template <class Id>
std::vector<UNI::String> LoadTexts(std::mutex& mutex,
                                   const std::unique_ptr<SQLite::Database>& database,
                                   const char* select, const std::set<Id>& ids) {
    std::vector<UNI::String> texts;
    const bool read = InTransaction(mutex, database, [&](SQLite::Database& open) {
        SQLite::Statement query(open, select);
        for (Id id : ids) {
            query.bind(1, static_cast<int64_t>(id));
            if (query.executeStep()) {
                texts.push_back(TextOf(query.getColumn(0)));
            }
            query.reset();
        }
    });
    if (!read) {
        texts.clear();
    }
    return texts;
}

}  // namespace

bool ProductInfo::operator<(const ProductInfo& other) const {
    return std::tie(mLabel, mMajor, mMinor) < std::tie(other.mLabel, other.mMajor, other.mMinor);
}

bool ProductInfo::operator==(const ProductInfo& other) const {
    return mLabel == other.mLabel && mMajor == other.mMajor && mMinor == other.mMinor;
}

// ---- storage ----

Storage::Storage(std::string path) : mPath(std::move(path)) {}

Storage::~Storage() = default;

bool Storage::Open() {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mDatabase) {
        return true;
    }
    try {
        sql_ufs_pwrp();
        auto database = std::make_unique<SQLite::Database>(
            mPath, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0, SQL_UFS_VFS_NAME);
        SQLite::Transaction transaction(*database);
        database->exec(
            "CREATE TABLE IF NOT EXISTS copyrights ( uid INTEGER PRIMARY KEY, "
            "copyright_text TEXT );");
        database->exec(
            "CREATE TABLE IF NOT EXISTS vol_lbls ( uid INTEGER PRIMARY KEY, major_version "
            "INTEGER, minor_version INTEGER, volume_label TEXT );");
        database->exec(
            "CREATE TABLE IF NOT EXISTS map_products ( imgkey INTEGER PRIMARY KEY, mps_idx "
            "INTEGER, replace_part_list BLOB, part_num BLOB );");
        transaction.commit();
        mDatabase = std::move(database);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Storage::Close() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mDatabase.reset();
}

bool Storage::LoadCopyrights(std::set<Copyright>& copyrights) {
    std::set<Copyright> loaded;
    const bool read = InTransaction(mMutex, mDatabase, [&](SQLite::Database& database) {
        SQLite::Statement query(database, "SELECT uid, copyright_text FROM copyrights;");
        while (query.executeStep()) {
            loaded.emplace(TextOf(query.getColumn(1)), query.getColumn(0).getInt());
        }
    });
    if (read) {
        copyrights.insert(loaded.begin(), loaded.end());
    }
    return read;
}

bool Storage::SaveCopyrights(const std::set<Copyright>& copyrights) {
    return InTransaction(mMutex, mDatabase, [&](SQLite::Database& database) {
        SQLite::Statement insert(database, "INSERT OR REPLACE INTO copyrights VALUES ( ?, ? );");
        for (const Copyright& copyright : copyrights) {
            insert.bind(1, copyright.GetId());
            insert.bind(2, std::string(copyright.GetCopyright().cString()));
            insert.exec();
            insert.reset();
        }
    });
}

bool Storage::SaveImages(const std::unordered_map<uint16_t, std::shared_ptr<Image>>& images) {
    return InTransaction(mMutex, mDatabase, [&](SQLite::Database& database) {
        SQLite::Statement insert(database,
                                 "INSERT OR REPLACE INTO map_products VALUES ( ?, ?, ?, ? );");
        for (const auto& [diskId, image] : images) {
            if (!image || image->HasStorageFlag()) {
                continue;
            }
            // Each text with its terminating zero byte, as the rows are read.
            std::string replaced;
            for (const std::string& part : image->GetReplacementPartNumbers()) {
                replaced.append(part).push_back('\0');
            }
            std::string own = image->GetPartNumber();
            own.push_back('\0');
            insert.bind(1, static_cast<int64_t>(image->GetImageKey()));
            insert.bind(2, static_cast<int64_t>(image->GetMpsIdx()));
            if (replaced.empty()) {
                insert.bind(3);
            } else {
                insert.bind(3, replaced.data(), static_cast<int>(replaced.size()));
            }
            insert.bind(4, own.data(), static_cast<int>(own.size()));
            insert.exec();
            insert.reset();
        }
    });
}

std::vector<UNI::String> Storage::LoadCopyrightStrings(const std::set<int32_t>& ids) {
    return LoadTexts(mMutex, mDatabase, "SELECT copyright_text FROM copyrights WHERE uid = ?;",
                     ids);
}

bool Storage::LoadProductInfos(std::set<ProductInfo>& products) {
    std::set<ProductInfo> loaded;
    const bool read = InTransaction(mMutex, mDatabase, [&](SQLite::Database& database) {
        SQLite::Statement query(
            database, "SELECT uid, major_version, minor_version, volume_label FROM vol_lbls;");
        while (query.executeStep()) {
            loaded.emplace(static_cast<uint32_t>(query.getColumn(0).getInt64()),
                           TextOf(query.getColumn(3)),
                           static_cast<uint8_t>(query.getColumn(1).getInt()),
                           static_cast<uint8_t>(query.getColumn(2).getInt()));
        }
    });
    if (read) {
        products.insert(loaded.begin(), loaded.end());
    }
    return read;
}

bool Storage::SaveProductInfos(const std::set<ProductInfo>& products) {
    return InTransaction(mMutex, mDatabase, [&](SQLite::Database& database) {
        SQLite::Statement insert(database,
                                 "INSERT OR REPLACE INTO vol_lbls VALUES ( ?, ?, ?, ? );");
        for (const ProductInfo& product : products) {
            insert.bind(1, static_cast<int64_t>(product.GetId()));
            insert.bind(2, product.GetMajorVersion());
            insert.bind(3, product.GetMinorVersion());
            insert.bind(4, std::string(product.GetLabel().cString()));
            insert.exec();
            insert.reset();
        }
    });
}

std::vector<UNI::String> Storage::LoadProductInfoStrings(const std::set<uint32_t>& ids) {
    return LoadTexts(mMutex, mDatabase, "SELECT volume_label FROM vol_lbls WHERE uid = ?;", ids);
}

float Storage::LoadProductInfoVersion(uint32_t id) {
    float version = 0;
    const bool read = InTransaction(mMutex, mDatabase, [&](SQLite::Database& database) {
        SQLite::Statement query(database,
                                "SELECT major_version, minor_version FROM vol_lbls WHERE uid = ?;");
        query.bind(1, static_cast<int64_t>(id));
        if (query.executeStep()) {
            version = ProductInfo::VersionOf(static_cast<uint8_t>(query.getColumn(0).getInt()),
                                             static_cast<uint8_t>(query.getColumn(1).getInt()));
        }
    });
    return read ? version : 0;
}

// ---- copyrights ----

void CopyrightIdSet::InsertIds(const std::set<int32_t>& ids) {
    if (ids.empty()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    mIds.insert(ids.begin(), ids.end());
}

void CopyrightIdSet::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mIds.clear();
}

size_t CopyrightIdSet::Size() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mIds.size();
}

std::vector<UNI::String> CopyrightIdSet::GetCopyrightStrings(const std::set<Copyright>& copyrights,
                                                             Storage& storage) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::vector<UNI::String> texts;
    if (mIds.empty()) {
        return texts;
    }
    if (copyrights.empty()) {
        return storage.LoadCopyrightStrings(mIds);
    }
    for (const Copyright& copyright : copyrights) {
        if (mIds.count(copyright.GetId()) != 0) {
            texts.push_back(copyright.GetCopyright());
        }
    }
    return texts;
}

UNI::String CopyrightCollection::FormatCopyright(const UNI::String& text) {
    const std::string whole = text.cString();
    const size_t first = whole.find(kUnitSeparator);
    if (first == std::string::npos || first + 1 == whole.size()) {
        // One part; a trailing separator ends the text.
        return first == std::string::npos ? text : UNI::String(whole.substr(0, first));
    }
    const size_t second = whole.find(kUnitSeparator, first + 1);
    const std::string part0 = whole.substr(0, first);
    const std::string part1 = whole.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return UNI::String(part1 + ", " + part0);
}

std::set<int32_t> CopyrightCollection::InsertItems(const std::set<UNI::String>& texts) {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::set<int32_t> ids;
    for (const UNI::String& text : texts) {
        const Copyright candidate(FormatCopyright(text), mNextId);
        const auto [entry, added] = mCopyrights.insert(candidate);
        if (added) {
            ++mNextId;
        }
        ids.insert(entry->GetId());
    }
    return ids;
}

void CopyrightCollection::InsertIds(const std::set<int32_t>& ids, bool builtIn) {
    mAllIds.InsertIds(ids);
    (builtIn ? mBuiltInIds : mSupplementalIds).InsertIds(ids);
}

std::vector<UNI::String> CopyrightCollection::GetAllCopyrights(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mAllIds.GetCopyrightStrings(mCopyrights, storage);
}

std::vector<UNI::String> CopyrightCollection::GetBuiltInCopyrights(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mBuiltInIds.GetCopyrightStrings(mCopyrights, storage);
}

std::vector<UNI::String> CopyrightCollection::GetSupplementalCopyrights(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mSupplementalIds.GetCopyrightStrings(mCopyrights, storage);
}

bool CopyrightCollection::LoadCopyrightCollection(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const bool loaded = storage.LoadCopyrights(mCopyrights);
    mNextId = static_cast<int32_t>(mCopyrights.size());
    return loaded;
}

bool CopyrightCollection::SaveCopyrightCollection(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return storage.SaveCopyrights(mCopyrights);
}

void CopyrightCollection::ClearStrings() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mCopyrights.clear();
}

void CopyrightCollection::ClearIds() {
    mBuiltInIds.Clear();
    mSupplementalIds.Clear();
    mAllIds.Clear();
}

// ---- products ----

void ProductInfoIdSet::InsertId(uint32_t id, const UNI::String& key) {
    if (id == kNoProductId) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mMutex);
    mIds.insert(id);
    if (!key.empty()) {
        mIdsByKey[key].insert(id);
    }
}

void ProductInfoIdSet::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mIds.clear();
    mIdsByKey.clear();
}

std::vector<UNI::String> ProductInfoIdSet::GetProductInfoStrings(
    const std::set<ProductInfo>& products, Storage& storage, const UNI::String& key) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::vector<UNI::String> labels;
    if (mIds.empty()) {
        return labels;
    }
    std::set<uint32_t> selected;
    if (key.empty()) {
        selected = mIds;
    } else if (const auto found = mIdsByKey.find(key); found != mIdsByKey.end()) {
        for (uint32_t id : found->second) {
            if (mIds.count(id) != 0) {
                selected.insert(id);
            }
        }
    }
    if (products.empty() || selected.empty()) {
        return storage.LoadProductInfoStrings(selected);
    }
    for (const ProductInfo& product : products) {
        if (selected.count(product.GetId()) != 0) {
            labels.push_back(product.GetLabel());
        }
    }
    return labels;
}

uint32_t ProductInfoCollection::InsertLocked(const ProductInfo& product) {
    const auto [entry, added] = mProducts.insert(product);
    if (added) {
        ++mNextId;
    }
    return entry->GetId();
}

std::unordered_map<uint16_t, uint32_t> ProductInfoCollection::InsertProductInfos(
    const std::set<Mdb::VolumeLabelInfo>& labels) {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::unordered_map<uint16_t, uint32_t> ids;
    ids.reserve(labels.size());
    for (const Mdb::VolumeLabelInfo& label : labels) {
        ids[static_cast<uint16_t>(label.index)] = InsertLocked(ProductInfo(label, mNextId));
    }
    return ids;
}

void ProductInfoCollection::InsertId(uint32_t id, bool partial, const UNI::String& key) {
    (partial ? mPartialIds : mFullIds).InsertId(id, key);
}

std::vector<UNI::String> ProductInfoCollection::GetFullProductBasedLabels(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mFullIds.GetProductInfoStrings(mProducts, storage, UNI::String());
}

std::vector<UNI::String> ProductInfoCollection::GetPartialProductBasedLabels(
    Storage& storage, const UNI::String& key) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mPartialIds.GetProductInfoStrings(mProducts, storage, key);
}

float ProductInfoCollection::GetProductInfoVersion(uint32_t id, Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mProducts.empty()) {
        return storage.LoadProductInfoVersion(id);
    }
    for (const ProductInfo& product : mProducts) {
        if (product.GetId() == id) {
            return product.GetVersion();
        }
    }
    return 0;
}

bool ProductInfoCollection::LoadProductInfoCollection(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const bool loaded = storage.LoadProductInfos(mProducts);
    mNextId = static_cast<uint32_t>(mProducts.size());
    return loaded;
}

bool ProductInfoCollection::SaveProductInfoCollection(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return storage.SaveProductInfos(mProducts);
}

void ProductInfoCollection::ClearProductInfos() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mProducts.clear();
}

void ProductInfoCollection::ClearIds() {
    mPartialIds.Clear();
    mFullIds.Clear();
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
