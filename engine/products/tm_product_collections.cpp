#include "engine/products/tm_product_collections.h"

#include <string>
#include <tuple>
#include <utility>

#include "engine/products/tm_image_map.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

constexpr char kUnitSeparator = '\x1F';
constexpr uint32_t kNoProductId = 0xFFFFFFFFU;

}  // namespace

// This order also decides which products the set treats as duplicates: two with the same label and
// version are one entry, whatever ids they carry. Label "A" 3.25 sorts before "A" 4.0, and both
// before "B" 1.0.
bool ProductInfo::operator<(const ProductInfo& other) const {
    return std::tie(mLabel, mMajor, mMinor) < std::tie(other.mLabel, other.mMajor, other.mMinor);
}

bool ProductInfo::operator==(const ProductInfo& other) const {
    return mLabel == other.mLabel && mMajor == other.mMajor && mMinor == other.mMinor;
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
    // Held across the storage call below, because mIds is passed to it directly.
    const std::lock_guard<std::mutex> lock(mMutex);
    std::vector<UNI::String> texts;
    if (mIds.empty()) {
        return texts;
    }
    // An empty collection means that the texts are not in memory, so the ids are looked up in the
    // storage.
    if (copyrights.empty()) {
        return storage.LoadCopyrightStrings(mIds);
    }
    for (const Copyright& copyright : copyrights) {
        // An id without a loaded text is passed over silently, so the result can be shorter than
        // the id set.
        if (mIds.count(copyright.GetId()) != 0) {
            texts.push_back(copyright.GetCopyright());
        }
    }
    return texts;
}

// Swaps the first two parts of a text: with 0x1F written as |, "A|B" and "A|B|C" both give "B, A",
// while "A" and "A|" both give "A".
UNI::String CopyrightCollection::FormatCopyright(const UNI::String& text) {
    const std::string whole = text.cString();
    const size_t first = whole.find(kUnitSeparator);
    if (first == std::string::npos || first + 1 == whole.size()) {
        // One part; a trailing separator ends the text.
        return first == std::string::npos ? text : UNI::String(whole.substr(0, first));
    }
    // The search starts after the first separator. For "Foo|Bar|Baz" the separators are at 3 and
    // 7, so the second part starts at 4 and is 7 - 3 - 1 = 3 characters long; without a second
    // separator it runs to the end.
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
        // The candidate carries the next free id, but that id is used up only if the formatted
        // text is new.
        const Copyright candidate(FormatCopyright(text), mNextId);
        const auto [entry, added] = mCopyrights.insert(candidate);
        if (added) {
            ++mNextId;
        }
        // The id comes from the stored entry, not from the candidate: a known text returns the id
        // it got earlier, and two raw texts that format alike yield one id.
        ids.insert(entry->GetId());
    }
    return ids;
}

// Takes only the locks of the two id sets, one after the other, and not the collection's. The ids
// should come from InsertItems or from stored records, since nothing here checks that a text
// exists for them.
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
    // Numbering goes on from the count: with ids 0, 1 and 2 loaded, the next new text gets 3. This
    // relies on the loaded ids running from 0 without gaps.
    mNextId = static_cast<int32_t>(mCopyrights.size());
    return loaded;
}

bool CopyrightCollection::SaveCopyrightCollection(Storage& storage) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return storage.SaveCopyrights(mCopyrights);
}

// Drops the texts but keeps the id sets, so the getters switch to the storage. Save the collection
// first, or texts added since the last save cannot be found there.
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
    // The id joins the full set even without a key; the key only adds it to a group as well.
    mIds.insert(id);
    if (!key.empty()) {
        mIdsByKey[key].insert(id);
    }
}

// Both containers are emptied under one lock, which keeps every grouped id a member of mIds too.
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
        // A key that was never inserted leaves the selection empty.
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
        // Labels follow the product order, and a label present in two versions is returned twice.
        if (selected.count(product.GetId()) != 0) {
            labels.push_back(product.GetLabel());
        }
    }
    return labels;
}

// The caller holds mMutex and has built the product with mNextId as its id. A product already
// known keeps its old id, and the counter stays where it is.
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
        // The map is keyed by the label's number within its volume, so that tiles naming a product
        // by that number can be given the collection-wide id. If two labels share a number, the
        // later one in set order wins.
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
    // The set is ordered by label and version, so finding an id takes a walk through all entries.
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

// Afterwards labels and versions are answered from the storage; the id sets stay as they are.
void ProductInfoCollection::ClearProductInfos() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mProducts.clear();
}

void ProductInfoCollection::ClearIds() {
    mPartialIds.Clear();
    mFullIds.Clear();
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
