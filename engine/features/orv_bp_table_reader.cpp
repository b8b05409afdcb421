/*
 * Finds the port-services table of a chart slot, asking the context first, then the tables read
 * earlier, and only then the chart's file. Tables read here belong to the map, keyed by chart id
 * and table type; the context's own are passed through and not stored.
 */
#include "engine/features/orv_bp_table_reader.h"

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/ports/ch2_blue_pages_dir.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartregistry/orv_context.h"

namespace Orvane {

namespace {

constexpr int kTableOfTile = 5;
constexpr int kTableOfFile = 6;

}  // namespace

OrvBPTableReader::OrvBPTableReader() = default;
OrvBPTableReader::~OrvBPTableReader() = default;

void OrvBPTableReader::Clear() { mTables.clear(); }

std::unique_ptr<tag_BPTable> OrvBPTableReader::Read(int chartId, int tableType) {
    if (chartId < 0 || (tableType != kTableOfTile && tableType != kTableOfFile)) return nullptr;
    auto table = std::make_unique<tag_BPTable>();
    bp_ResetBPTable(table.get());
    // Stays 0 for a ".bp2" file, whose table is at the start; a tile's address comes from its
    // directory.
    int address = 0;
    if (tableType == kTableOfTile) {
        BluePagesDirectory_tag directory{};
        if (ch2_LoadBluePagesDirectory(chartId, &directory) != CH2_SUCCESS ||
            ch2_GetBluePagesAddress(&directory, &address, 1) != CH2_SUCCESS)
            return nullptr;
    }
    bp_SetBluePagesStatus(table.get(), tableType == kTableOfFile ? 3 : 2, address);
    if (bp_ReadBPTableAddr(table.get(), chartId) != BP_OK) return nullptr;
    bp_SetGrphMode(table.get(), 1);
    return table;
}

tag_BPTable* OrvBPTableReader::Get(OrvContext& context, int slot, int chartId, int tableType) {
    if (tag_BPTable* kept = context.GetBPTable(slot, tableType)) return kept;
    const auto key = std::make_pair(chartId, tableType);
    const auto known = mTables.find(key);
    if (known != mTables.end()) return known->second.get();
    std::unique_ptr<tag_BPTable> table = Read(chartId, tableType);
    // Taken before the move empties the pointer. It stays valid until Clear or the reader's
    // destruction, since later insertions do not move the table itself.
    tag_BPTable* result = table.get();
    // A chart without a table is remembered too, so it is not read again.
    mTables.emplace(key, std::move(table));
    return result;
}

}  // namespace Orvane
