// Loads arbitrary bytes as a coverage file (the bytes go to a file first:
// coverages are only ever read from files, through the XML wrapper's own
// loader with its line-end normalisation), then runs every reading path and
// a few changes over whatever loaded, and reads the same bytes as a list of
// coverage pages.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_coverage.h"
#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/utl_date_time.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Orvane::OrvCoverage;

const std::string& InputPath() {
    static const std::string path = fuzz::ScratchFile("coverage_doc_fuzz", "coverage.xml");
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void Exercise(OrvCoverage& coverage) {
    uint64_t row = 0;
    std::vector<OrvCoverage::Interval> cells;

    // Every row, also past rows whose index does not read: the cell total
    // bounds the page size below so that the page count stays small.
    uint64_t total = 0;
    std::vector<uint64_t> rows;
    OrvTiXmlNode* cursor = nullptr;
    for (;;) {
        OrvTiXmlNode* before = cursor;
        const bool indexed = coverage.GetRowIt(row, cursor);
        if (!indexed && cursor == before) break;
        if (indexed && rows.size() < 16) rows.push_back(row);
        coverage.GetCol(cursor, cells);
        for (const auto& cell : cells) total += cell.second - cell.first + 1;
    }

    coverage.IsEmpty();
    for (bool restart = true; coverage.Iterate(restart, row, cells); restart = false) {
    }
    for (uint64_t r : rows) {
        coverage.Enumerate(r, 0, UINT64_MAX, cells);
        coverage.Enumerate(r, 3, 40, cells);
        coverage.IsPresent(r, 5);
    }

    UNI::String text;
    coverage.GetDate(text);
    Velmarsh::UTL::DateTime date;
    coverage.GetDate(date);

    std::vector<UNI::String> pages;
    const uint64_t pageSize = total / 32 + 1;
    coverage.DoPagination(pageSize > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(pageSize),
                          pages, false);

    for (uint64_t r : rows) {
        coverage.Insert(r, 6);
        coverage.Insert(r, std::vector<uint64_t>{0, 1, 7});
        coverage.Delete(r, 1);
        coverage.Delete(r, 9);
    }
    coverage.Insert(2, 2);
    coverage.SetDate(OrvCoverage::GetDefaultLastUpdateCheckDate());
    coverage.IsEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) return 0;
    const UNI::String path(InputPath());

    {
        OrvCoverage coverage("");
        if (coverage.Load(path, "F")) Exercise(coverage);
    }

    std::vector<OrvCoverage*> coverages;
    OrvCoverage::Deserialize(path, coverages);
    for (OrvCoverage* coverage : coverages) {
        Exercise(*coverage);
        delete coverage;
    }
    return 0;
}
