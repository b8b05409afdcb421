#pragma once

#include <list>
#include <unordered_map>

namespace Velmarsh::Razurarez::LruCache {

// A keyed cache of at most `capacity` entries in least-recently-used order.
// Takes no locks: the owner serialises every call. The block cache keeps its
// page index in one, keyed by 64-bit page keys.
template <typename Key, typename T>
class ResourceCache {
public:
    // The stored value and where its key sits in the recency list.
    struct Value {
        T value;
        typename std::list<Key>::iterator position;
    };

    explicit ResourceCache(unsigned long capacity) : capacity_(capacity) {
        table_.max_load_factor(1.0f);
        table_.reserve(capacity);
    }

    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The stored value, or null when the key is absent. A hit becomes the
    // most recently used entry; no node is allocated or freed for it.
    T* Get(const Key& key) {
        const auto found = table_.find(key);
        if (found == table_.end()) {
            return nullptr;
        }
        MoveToFront(found->second.position);
        return &found->second.value;
    }

    // A present key takes the new value; an absent one goes in at the front,
    // after the least recently used entry has made room when the cache is
    // full, whatever that entry holds. A cache of capacity 0 keeps nothing.
    void Add(const Key& key, const T& value) {
        if (const auto found = table_.find(key); found != table_.end()) {
            found->second.value = value;
            MoveToFront(found->second.position);
            return;
        }
        if (capacity_ == 0) {
            return;
        }
        if (table_.size() >= capacity_) {
            table_.erase(recency_.back());
            recency_.pop_back();
        }
        recency_.push_front(key);
        try {
            table_.emplace(key, Value{value, recency_.begin()});
        } catch (...) {
            recency_.pop_front();
            throw;
        }
    }

    // An absent key is ignored.
    void Remove(const Key& key) {
        const auto found = table_.find(key);
        if (found == table_.end()) {
            return;
        }
        recency_.erase(found->second.position);
        table_.erase(found);
    }

    // Eviction by condition: walks from the least towards the most recently
    // used entry and returns the value of the first one for which
    // `predicate(key, value)` is true, storing its key in `*key` when given;
    // null when none qualifies. Recency is unchanged; the owner then drops the
    // entry with Remove.
    template <typename Predicate>
    T* FindLeastRecentIf(Predicate predicate, Key* key = nullptr) {
        for (auto it = recency_.rbegin(); it != recency_.rend(); ++it) {
            Value& entry = table_.find(*it)->second;
            if (predicate(*it, entry.value)) {
                if (key != nullptr) {
                    *key = *it;
                }
                return &entry.value;
            }
        }
        return nullptr;
    }

    unsigned long Size() const { return static_cast<unsigned long>(table_.size()); }
    unsigned long Capacity() const { return capacity_; }

private:
    void MoveToFront(typename std::list<Key>::iterator position) {
        recency_.splice(recency_.begin(), recency_, position);
    }

    unsigned long capacity_;
    std::list<Key> recency_;  // most recently used first
    std::unordered_map<Key, Value> table_;
};

}  // namespace Velmarsh::Razurarez::LruCache
