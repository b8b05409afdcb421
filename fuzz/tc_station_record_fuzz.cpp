// Arbitrary bytes as the station records of a port-services table, through
// the station loaders of every method and one prediction each.
//
// Input: byte 0 picks the method, bytes 1-2 the own type word's units and
// current kind, byte 3 splits the rest into the station's own record and its
// reference record. The table around them is well formed: a section
// directory, the service map, common data and the two station sections.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_admiralty_stream.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_noaa_current.h"
#include "engine/chartlib/tides/tc_noaa_tide.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "fuzz/fuzz_chart_input.h"

namespace {

// The item numbers tie the table to the lookups: Table writes them into the service map beside
// their section types, and Predict passes the same numbers to the loaders.
constexpr uint16_t kTideItem = 1;
constexpr uint16_t kCurrentItem = 2;
// Date and time are constants, so what varies from run to run comes from the input bytes alone.
constexpr uint32_t kDate = 150624;
constexpr uint32_t kTime = 63000;

// Appends low byte first, so 0x1234 becomes 34 12. U32 builds on this by appending its low half
// first, which keeps the whole table little-endian.
void U16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void U32(std::vector<uint8_t>& v, uint32_t x) {
    U16(v, static_cast<uint16_t>(x));
    U16(v, static_cast<uint16_t>(x >> 16));
}
// Overwrites four bytes already present and does not grow the vector, so at + 4 must not exceed
// its size.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
    }
}

// One station before it is laid out: typeWord goes into the section's record list, the other
// fields into the block that record points to. The size of data is stored in 16 bits, so it must
// stay below 65536.
struct Station {
    uint16_t typeWord;
    uint16_t referenceType;
    uint32_t referenceOffset;
    std::vector<uint8_t> data;
};

// A section {u32 length, u16 type, u16, u16 record size, u16 count} with its
// body.
std::vector<uint8_t> Section(uint16_t type, uint16_t recordSize, uint16_t count,
                             const std::vector<uint8_t>& body) {
    std::vector<uint8_t> s;
    // The length counts the 12-byte header as well as the body.
    U32(s, static_cast<uint32_t>(12 + body.size()));
    U16(s, type);
    U16(s, 0);
    U16(s, recordSize);
    U16(s, count);
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

// Writes all the 6-byte records first, then the blocks they point to. Offsets count from the start
// of the section: with two stations the blocks begin at 12 + 2 * 6 = 24, and if the first carries
// 10 data bytes, its block takes 8 + 10 bytes and the second starts at 42.
std::vector<uint8_t> StationSection(uint16_t type, const std::vector<Station>& stations) {
    std::vector<uint8_t> records;
    std::vector<uint8_t> blocks;
    const uint32_t blocksAt = 12 + 6 * static_cast<uint32_t>(stations.size());
    for (const Station& s : stations) {
        U16(records, s.typeWord);
        U32(records, static_cast<uint32_t>(blocksAt + blocks.size()));
        U16(blocks, s.referenceType);
        U32(blocks, s.referenceOffset);
        U16(blocks, static_cast<uint16_t>(s.data.size()));
        blocks.insert(blocks.end(), s.data.begin(), s.data.end());
    }
    records.insert(records.end(), blocks.begin(), blocks.end());
    return Section(type, 6, static_cast<uint16_t>(stations.size()), records);
}

// File offsets of the two sections that the caller must describe in the BP table by hand; Table
// fills them in.
struct Layout {
    uint32_t serviceMap = 0;
    uint32_t commonData = 0;
};

// Assembles the whole file: a 12-byte header, one 4-byte offset per section, then the sections.
// The service map must stay at index 0 and the common data at index 1, because the loop below
// recognises them by position.
std::vector<uint8_t> Table(const std::vector<Station>& tides, const std::vector<Station>& currents,
                           Layout* layout) {
    std::vector<std::vector<uint8_t>> sections;
    std::vector<uint8_t> map;
    U16(map, kBPTideStations);
    U16(map, kTideItem);
    U16(map, kBPCurrentStations);
    U16(map, kCurrentItem);
    sections.push_back(Section(kBPServiceMap, 4, 2, map));
    std::vector<uint8_t> common;
    U16(common, 0);
    U16(common, 12);
    // The values start at 20 from the section start, after the 12-byte header and this one 8-byte
    // record; the three of them fill 12 bytes.
    U32(common, 20);
    for (uint32_t v : {1u, 2u, 3u}) {
        U32(common, v);
    }
    sections.push_back(Section(kBPCommonData, 8, 1, common));
    sections.push_back(StationSection(kBPTideStations, tides));
    sections.push_back(StationSection(kBPCurrentStations, currents));
    // Empty sections pad the directory up to the minimum count.
    while (sections.size() < kBPMinSections) {
        sections.push_back(Section(99, 0, 0, {}));
    }
    std::vector<uint8_t> file(12 + 4 * sections.size(), 0);
    file[10] = static_cast<uint8_t>(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        // The offset is taken before the section is appended, while the file's size is still that
        // section's start. With n sections the first lies at 12 + 4 * n.
        Put32(file, 12 + 4 * i, static_cast<uint32_t>(file.size()));
        if (i == 0) {
            layout->serviceMap = static_cast<uint32_t>(file.size());
        } else if (i == 1) {
            layout->commonData = static_cast<uint32_t>(file.size());
        }
        file.insert(file.end(), sections[i].begin(), sections[i].end());
    }
    return file;
}

// The second value is the end of the records, not of the section: for the common data it is start
// + 20, which leaves out the three values behind the record.
BPSection_tag Descriptor(uint32_t start, uint32_t count, uint32_t recordSize) {
    return BPSection_tag{static_cast<int32_t>(start),
                         static_cast<int32_t>(start + 12 + count * recordSize),
                         static_cast<int32_t>(count), static_cast<int32_t>(recordSize)};
}

// Units take bits 0-1, kind bits 2-3 and the method the bits from 4 up. Method 8 with units 1 and
// kind 2 gives 128 + 8 + 1 = 137.
uint16_t TypeWord(uint16_t method, uint8_t units, uint8_t kind) {
    return static_cast<uint16_t>((units & 3) | ((kind & 3) << 2) | (method << 4));
}

// Looks up the station's first record for its data length, then runs the loader and predictions of
// the chosen method. A failed lookup or load ends the run quietly, since refusing a bad record is
// a valid outcome.
void Predict(tag_BPTable* table, int choice, uint16_t ownWord, uint32_t referenceOffset) {
    // The station under test is record 0, directly behind the section's 12-byte header.
    const uint32_t own = 12;
    uint16_t word = 0;
    uint16_t length = 0;
    uint16_t blockWord = 0;
    uint32_t blockLong = 0;
    if (bp_GetPortServiceDataInfo(table, choice <= 4 ? kTideItem : kCurrentItem, own, &word,
                                  &length, &blockWord, &blockLong) != BP_OK) {
        return;
    }
    // Zero can mark a primary station because no record lies before offset 12.
    const bool isPrimary = referenceOffset == 0;
    if (choice <= 1) {
        TcGlobals_tag work;
        tc_InitGlobalsStruct(&work, 0, table);
        if (tc_NOAATideDataLoad(&work, kTideItem, own, referenceOffset, length, ownWord) == TC_OK) {
            TideSample_tag out[5];
            tc_NOAATide(&work, isPrimary, kDate, kTime, out);
            tc_NOAADailyTides(&work, isPrimary, kDate, out);
        }
    } else if (choice <= 4) {
        BaPort_tag work;
        tc_InitGlobalTideStruct(&work, table);
        // The date's parameters are fetched only after a successful load, and the daily prediction
        // needs both to succeed.
        if (tc_BATideDataLoad(&work, kTideItem, own, referenceOffset, length, ownWord) == TC_OK &&
            tc_GetTideParamByDate(&work, kDate, 0) == TC_OK) {
            TideSample_tag out[5];
            tc_BADailyTides(&work, isPrimary ? 1 : 0, kDate, out);
        }
    } else if (choice <= 6) {
        TcGlobals_tag work;
        tc_InitGlobalsStruct(&work, 1, table);
        if (tc_NOAACurrentDataLoad(&work, kCurrentItem, own, referenceOffset, kBPCurrentStations,
                                   length, ownWord) == TC_OK) {
            CurrentSample_tag out[11];
            tc_NOAACurrent(&work, isPrimary, kDate, kTime, out);
            tc_NOAADailyCurrents(&work, !isPrimary, ownWord, kDate, out);
        }
    } else {
        BaPort_tag work;
        BaStream_tag stream;
        tc_InitGlobalTideStruct(&work, table);
        // A stream's reference is a tide station, so the section type passed here differs from the
        // one for the other currents.
        if (tc_BACurrentDataLoad(&work, &stream, kCurrentItem, own, referenceOffset,
                                 kBPTideStations, length, ownWord) == TC_OK) {
            CurrentSample_tag out[11];
            tc_BACurrent(&work, &stream, kDate, kTime, out);
            tc_BADailyCurrents(&work, &stream, kDate, out);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const int choice = data[0] % 8;
    const uint8_t units = data[1];
    const uint8_t kind = data[2];
    const size_t rest = size - 4;
    // Byte 3 scales the cut: 0 gives everything to the reference, 255 everything to the station
    // itself, and 51 with 100 bytes left gives 20 and 80. The result never exceeds rest.
    const size_t split = rest == 0 ? 0 : data[3] * rest / 255;
    std::vector<uint8_t> first(data + 4, data + 4 + split);
    std::vector<uint8_t> second(data + 4 + split, data + size);
    // The cap also keeps each size within the block's 16-bit length field.
    if (first.size() > 4000 || second.size() > 4000) {
        return 0;
    }

    // Methods: 0 harmonic tide, 1 subordinate tide, 2 Admiralty constant,
    // 3 extended, 4 secondary port, 5 harmonic current, 6 subordinate
    // current, 7 tidal stream.
    static constexpr uint16_t kOwnMethod[8] = {0, 0, 8, 9, 2, 0, 0, 2};
    // Equal method numbers are told apart by other means: harmonic and subordinate stations by the
    // reference offset, secondary port and stream by their section.
    static constexpr uint16_t kReferenceMethod[8] = {0, 0, 0, 0, 8, 0, 0, 9};
    const bool secondary = choice == 1 || choice == 4 || choice == 6 || choice == 7;
    const uint32_t referenceOffset = secondary ? 12 + 6 : 0;  // record 1 of the section
    const uint16_t ownWord = TypeWord(kOwnMethod[choice], units, kind);
    // The reference takes bits 2-3 of the same two bytes, so its units and kind vary independently
    // of the station's own.
    const uint16_t referenceWord = TypeWord(kReferenceMethod[choice], units >> 2, kind >> 2);
    const bool current = choice >= 5;
    const uint16_t referenceSection = choice == 7 ? kBPTideStations : kBPCurrentStations;
    Station own{ownWord, static_cast<uint16_t>(current ? referenceSection : 0), referenceOffset,
                first};
    Station reference{referenceWord, 0, 0, second};
    std::vector<Station> tides;
    std::vector<Station> currents;
    if (choice == 7) {
        currents = {own, reference};
        // The reference offset points at record 1, so the reference is entered twice to put it
        // there in the tide section too.
        tides = {reference, reference};
    } else if (current) {
        currents = {own, reference};
    } else {
        // The current section is still written, as a bare header with no records.
        tides = {own, reference};
    }
    Layout layout;
    const std::vector<uint8_t> file = Table(tides, currents, &layout);
    const int id = fuzz_chart::RegisterInput("tc_station_record", ".bp2", file.data(), file.size());
    if (id < 0) {
        return 0;
    }
    // The table outlives each call, so it is reset before this input's values are set.
    static tag_BPTable table;
    bp_ResetBPTable(&table);
    bp_SetBluePagesStatus(&table, 3, 0);
    table.chartId = id;
    // Counts and record sizes must match those Table passes to Section.
    table.serviceMap = Descriptor(layout.serviceMap, 2, 4);
    table.commonData = Descriptor(layout.commonData, 1, 8);
    tc_SetLocalTimeOffset(&table, 10000);
    // Held until the function returns, so it covers all of Predict.
    ChartCacheLock lock(ch2_ChartCache());
    Predict(&table, choice, ownWord, referenceOffset);
    return 0;
}
