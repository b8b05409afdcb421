#pragma once
// Port-services tables of a drawing context's chart slots. The context hands
// out the table it keeps for a slot; where it keeps none, the table is read
// from the chart's own file (a ".bp2" file holds it at its start, a chart
// tile lists where it lies in its port-services directory) and kept here
// until the reader is destroyed or emptied.

#include <map>
#include <memory>
#include <utility>

struct tag_BPTable;

namespace Orvane {

class OrvContext;

class OrvBPTableReader {
public:
    OrvBPTableReader();
    ~OrvBPTableReader();
    OrvBPTableReader(const OrvBPTableReader&) = delete;
    OrvBPTableReader& operator=(const OrvBPTableReader&) = delete;

    // The table of the slot's file of `tableType` (5 the tile's section, 6 a
    // ".bp2" file) whose read-cache chart id is `chartId`; null when the
    // chart has none or it cannot be read. Raises what the chart library
    // raises on an unreadable chart.
    tag_BPTable* Get(OrvContext& context, int slot, int chartId, int tableType);
    // Forgets the tables read (a chart id may be reused once its chart is
    // released).
    void Clear();

    // A table read from the file of that chart id; null when it has none.
    static std::unique_ptr<tag_BPTable> Read(int chartId, int tableType);

private:
    std::map<std::pair<int, int>, std::unique_ptr<tag_BPTable>> mTables;
};

}  // namespace Orvane
