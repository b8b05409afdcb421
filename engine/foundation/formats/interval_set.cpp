#include "engine/foundation/formats/interval_set.h"

#include <iterator>

namespace Orvane {

bool OrvInterval::Load(const std::vector<Pair>& pairs) {
    EndIteration();
    m_intervals.clear();
    for (const Pair& pair : pairs) {
        // An inverted pair holds no value; kept, it would make the +1 and -1
        // steps of Insert and Delete wrap around the ends of the range.
        if (pair.second < pair.first) continue;
        m_intervals.emplace(pair.first, pair.second);  // the first start wins
    }
    return true;
}

bool OrvInterval::IsPresent(uint64_t value) const {
    if (m_intervals.empty()) return false;
    auto L = m_intervals.lower_bound(value);
    if (L != m_intervals.end() && L->first == value) return true;
    if (L == m_intervals.begin()) return false;
    auto P = std::prev(L);
    return P->second >= value;
}

bool OrvInterval::Insert(uint64_t value) {
    EndIteration();
    if (m_intervals.empty()) {
        m_intervals.emplace(value, value);
        return true;
    }
    auto L = m_intervals.lower_bound(value);
    if (L == m_intervals.begin()) {
        // L exists here: the set is not empty and nothing lies before it.
        if (L->first == value) return false;
        if (L->first == value + 1) {
            const uint64_t end = L->second;
            m_intervals.erase(L);
            m_intervals.emplace(value, end);
            return true;
        }
        m_intervals.emplace(value, value);
        return true;
    }
    auto P = std::prev(L);
    if (L != m_intervals.end()) {
        if (value <= P->second || value == L->first) return false;
        if (value == P->second + 1) {
            if (value == L->first - 1) {
                P->second = L->second;  // the value joins the two intervals
                m_intervals.erase(L);
            } else {
                P->second = value;
            }
            return true;
        }
        if (value == L->first - 1) {
            const uint64_t end = L->second;
            m_intervals.erase(L);
            m_intervals.emplace(value, end);
            return true;
        }
        m_intervals.emplace(value, value);
        return true;
    }
    if (value <= P->second) return false;
    if (value == P->second + 1) {
        P->second = value;
        return true;
    }
    m_intervals.emplace(value, value);
    return true;
}

bool OrvInterval::Delete(uint64_t value) {
    EndIteration();
    if (m_intervals.empty()) return false;
    auto L = m_intervals.lower_bound(value);
    Intervals::iterator I = m_intervals.end();
    if (L != m_intervals.end() && L->first == value) {
        I = L;
    } else if (L != m_intervals.begin() && std::prev(L)->second >= value) {
        I = std::prev(L);
    }
    if (I == m_intervals.end()) return false;
    const uint64_t start = I->first;
    const uint64_t end = I->second;
    if (start == value && end == value) {
        m_intervals.erase(I);
    } else if (start == value) {
        m_intervals.erase(I);
        m_intervals.emplace(value + 1, end);
    } else if (end == value) {
        I->second = value - 1;
    } else {
        I->second = value - 1;
        m_intervals.emplace(value + 1, end);
    }
    return true;
}

bool OrvInterval::Enumerate(std::vector<Pair>& pairs) const {
    pairs.assign(m_intervals.begin(), m_intervals.end());
    return true;
}

void OrvInterval::RangeOf(uint64_t first, uint64_t last, Position& from, Position& to) const {
    from = m_intervals.lower_bound(first);
    if (from != m_intervals.begin() && std::prev(from)->second >= first) from = std::prev(from);
    to = m_intervals.upper_bound(last);
}

bool OrvInterval::Enumerate(uint64_t first, uint64_t last, std::vector<Pair>& pairs) const {
    pairs.clear();
    if (m_intervals.empty() || last < first) return false;
    Position from;
    Position to;
    RangeOf(first, last, from, to);
    pairs.assign(from, to);
    return true;
}

bool OrvInterval::SetIteratorForRange(uint64_t first, uint64_t last, Position& from,
                                      Position& to) const {
    if (last < first) return false;
    RangeOf(first, last, from, to);
    return true;
}

bool OrvInterval::Iterate(bool restart, uint64_t first, uint64_t last, uint64_t& start,
                          uint64_t& end) {
    if (m_intervals.empty()) return false;
    if (restart) {
        if (last < first) return false;
        RangeOf(first, last, m_cursor, m_stop);
        m_iterating = true;
    }
    if (!m_iterating || m_cursor == m_stop || m_cursor == m_intervals.end()) return false;
    start = m_cursor->first;
    end = m_cursor->second;
    ++m_cursor;
    return true;
}

}  // namespace Orvane
