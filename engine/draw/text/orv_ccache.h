#pragma once
// A cost-bounded cache of values that live elsewhere: it holds pointers to
// them, oldest first in an age list, and when room is needed applies an
// eviction policy to the oldest items nobody references. The FreeType
// renderer keys its named font entries by id with it, so that at most a
// handful of named fonts stay open.
//
// Nothing here takes a lock: a cache belongs to one owner on one thread.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

namespace Orvane {

template <typename Key, typename Value>
class CCacheItemBase {
public:
    virtual ~CCacheItemBase() = default;
    virtual const Key& GetKey() const = 0;
    virtual bool IsValid() const = 0;
    virtual Value* GetValue() const = 0;
    virtual int32_t GetCost() const = 0;
    virtual int32_t GetRefCount() const = 0;
};

template <typename Key, typename Value, typename Hash = std::hash<Key>,
          typename Equal = std::equal_to<Key>, typename EvictPolicy = void>
class CCache {
public:
    class CItem;
    using ItemPtr = std::shared_ptr<CItem>;

    class CItem : public CCacheItemBase<Key, Value> {
    public:
        CItem(const Key& key, Value* value, int32_t cost) : key_(key), value_(value), cost_(cost) {}
        const Key& GetKey() const override { return key_; }
        bool IsValid() const override { return valid_; }
        Value* GetValue() const override { return value_; }
        int32_t GetCost() const override { return cost_; }
        int32_t GetRefCount() const override { return refCount_; }

    private:
        friend class CCache;
        Key key_;
        bool valid_ = true;
        Value* value_;
        int32_t cost_;
        int32_t refCount_ = 0;
        typename std::list<ItemPtr>::iterator place_;
    };

    static constexpr int32_t kDefaultMaxCost = 5;
    static constexpr int32_t kDefaultCost = 1;

    explicit CCache(int32_t maxCost = kDefaultMaxCost) : maxCost_(maxCost) {}
    ~CCache() {
        for (const ItemPtr& item : ages_) Evict(*item);
    }

    CCache(const CCache&) = delete;
    CCache& operator=(const CCache&) = delete;

    // Inserts value under key at the front of the age list. A cost of 0 or
    // less counts as the default cost. Empty when the key is present already,
    // or when no room can be freed and force is false.
    ItemPtr Insert(const Key& key, Value* value, int32_t cost = 0, bool force = false) {
        if (cost <= 0) cost = kDefaultCost;
        if (limitEnabled_ && !FreeUpTo(maxCost_ - cost) && !force) return {};
        if (items_.find(key) != items_.end()) return {};
        auto item = std::make_shared<CItem>(key, value, cost);
        ages_.push_front(item);
        item->place_ = ages_.begin();
        items_.emplace(key, item);
        currentCost_ += cost;
        return item;
    }

    // Evicts unreferenced items, oldest first, while the cost exceeds
    // target; true when it no longer does.
    bool FreeUpTo(int32_t target) {
        auto it = ages_.end();
        while (currentCost_ > target && it != ages_.begin()) {
            --it;
            if ((*it)->refCount_ != 0) continue;
            ItemPtr item = *it;
            it = ages_.erase(it);
            items_.erase(item->key_);
            currentCost_ -= item->cost_;
            Evict(*item);
        }
        return currentCost_ <= target;
    }

    bool Contains(const Key& key) const { return items_.find(key) != items_.end(); }
    int32_t CurrentCost() const { return currentCost_; }
    int32_t MaxCost() const { return maxCost_; }

private:
    void Evict(CItem& item) {
        item.valid_ = false;
        if constexpr (!std::is_void_v<EvictPolicy>) {
            if (item.value_ != nullptr) EvictPolicy{}(*item.value_);
        }
    }

    std::unordered_map<Key, ItemPtr, Hash, Equal> items_;
    std::list<ItemPtr> ages_;  // newest first
    bool limitEnabled_ = true;
    int32_t maxCost_;
    int32_t currentCost_ = 0;
};

}  // namespace Orvane
