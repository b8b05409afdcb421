#pragma once
// A set of unsigned 64-bit values held as inclusive intervals [start, end]
// ordered by start. Insert merges a value with the intervals it touches and
// Delete splits an interval, so a set changed only through them stays a list
// of disjoint, non-adjacent intervals. Load takes overlapping or adjacent
// pairs as they come.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Orvane {

class OrvInterval {
public:
    using Pair = std::pair<uint64_t, uint64_t>;
    using Intervals = std::map<uint64_t, uint64_t>;  // start -> end, inclusive
    using Position = Intervals::const_iterator;

    OrvInterval() = default;

    // Empties the set and adds each pair in order; a pair whose start is
    // already present is ignored, and so is a pair whose end lies before its
    // start (no interval). Returns true.
    bool Load(const std::vector<Pair>& pairs);
    bool IsPresent(uint64_t value) const;
    // True when value was absent and has been added.
    bool Insert(uint64_t value);
    // True when value was present and has been removed.
    bool Delete(uint64_t value);
    // All intervals in ascending order of start. Returns true.
    bool Enumerate(std::vector<Pair>& pairs) const;
    // The intervals overlapping first..last, whole; false (pairs empty) when
    // the set is empty or last < first.
    bool Enumerate(uint64_t first, uint64_t last, std::vector<Pair>& pairs) const;
    // [from, to) are the intervals that Enumerate(first, last) returns; false,
    // outputs untouched, when last < first.
    bool SetIteratorForRange(uint64_t first, uint64_t last, Position& from, Position& to) const;
    // The intervals overlapping first..last one by one; restart on the first
    // call and after any change of the set (a change ends the iteration).
    bool Iterate(bool restart, uint64_t first, uint64_t last, uint64_t& start, uint64_t& end);

private:
    // The position F of the first interval overlapping first, and S of the
    // first interval starting after last.
    void RangeOf(uint64_t first, uint64_t last, Position& from, Position& to) const;
    // Changes invalidate positions into the map; the iteration ends with them.
    void EndIteration() { m_iterating = false; }

    Intervals m_intervals;
    Position m_cursor;
    Position m_stop;
    bool m_iterating = false;
};

}  // namespace Orvane
