#pragma once
// The parts of the text renderer factory that its tests and test hooks reach.

#include <cstdint>
#include <mutex>
#include <vector>

#include "host/fonts/host_font_lookup.h"

namespace Orvane::FactoryInternal {

// An OpenType (sfnt) file of the tables, in their order: "OTTO" when a 'CFF '
// table is among them, else version 1.0; empty for no tables.
std::vector<uint8_t> BuildSfnt(const std::vector<host::FontTable>& tables);

// The once-a-process copy of the system fonts.
struct FontCopy {
    std::mutex mutex;
    bool areFontsCopied = false;
};
FontCopy& FontCopyState();

}  // namespace Orvane::FactoryInternal
