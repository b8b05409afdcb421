#pragma once

#include <cstddef>
#include <list>
#include <utility>

namespace Orvane {

// The engine's list container: a doubly linked list that keeps its element
// count beside the links, so size() costs nothing. It owns its nodes, never
// what pointer elements point to.
template <class T>
class OrvList {
public:
    using value_type = T;
    using iterator = typename std::list<T>::iterator;
    using const_iterator = typename std::list<T>::const_iterator;

    OrvList() = default;

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    T& front() { return m_items.front(); }
    const T& front() const { return m_items.front(); }
    T& back() { return m_items.back(); }
    const T& back() const { return m_items.back(); }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    void push_back(const T& value) { m_items.push_back(value); }
    void push_back(T&& value) { m_items.push_back(std::move(value)); }
    void push_front(const T& value) { m_items.push_front(value); }
    void push_front(T&& value) { m_items.push_front(std::move(value)); }
    void pop_front() { m_items.pop_front(); }
    void pop_back() { m_items.pop_back(); }
    iterator erase(iterator position) { return m_items.erase(position); }
    void clear() { m_items.clear(); }

    // Relinks the nodes [first, last) of another list to the end of this one,
    // in order, without copying or allocating.
    void SpliceBack(std::list<T>& from, const_iterator first, const_iterator last) {
        m_items.splice(m_items.end(), from, first, last);
    }

private:
    std::list<T> m_items;
};

}  // namespace Orvane
