/*
 * Hands out the front of a sorted list of freed identifiers, or else advances a counter: after 0,
 * 1, 2 and Free(1), New gives 1, then 3.
 */
#include "engine/foundation/text/orv_identifier.h"

#include <algorithm>

namespace Orvane {

unsigned int OrvIdentifier::New() {
    if (!m_freed.empty()) {
        unsigned int id = m_freed.front();
        m_freed.erase(m_freed.begin());
        m_freedCount = static_cast<unsigned int>(m_freed.size());
        return id;
    }
    return m_next++;
}

void OrvIdentifier::Free(unsigned int id) {
    if (id >= m_next) return;
    // One search gives both the duplicate test and the insertion point that keeps the list
    // ascending.
    auto at = std::lower_bound(m_freed.begin(), m_freed.end(), id);
    if (at != m_freed.end() && *at == id) return;
    m_freed.insert(at, id);
    m_freedCount = static_cast<unsigned int>(m_freed.size());
}

void OrvIdentifier::Reset(unsigned int start) {
    m_freed.clear();
    m_freedCount = 0;
    m_next = start;
}

}  // namespace Orvane
