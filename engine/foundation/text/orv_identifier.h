#pragma once
// A pool of reusable unsigned identifiers: freed identifiers are handed out
// again, smallest first, before new ones. Used by one thread at a time.

#include <vector>

namespace Orvane {

class OrvIdentifier {
public:
    OrvIdentifier() = default;

    // The smallest freed identifier, or else the next never-used one.
    unsigned int New();
    // Returns id to the pool. An id already freed, or one this pool has not
    // handed out yet (at or above the next new one), is ignored: taking it
    // would later hand the same identifier out twice.
    void Free(unsigned int id);
    // Forgets the freed identifiers; new ones start at start.
    void Reset(unsigned int start);

private:
    std::vector<unsigned int> m_freed;  // ascending, no duplicates
    unsigned int m_freedCount = 0;
    unsigned int m_next = 0;
};

}  // namespace Orvane
