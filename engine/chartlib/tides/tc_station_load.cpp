// Loaders of the station records of a port-services table into the work
// records of the prediction methods. Every read goes through the chart read
// cache; the caller holds its lock.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_admiralty_stream.h"
#include "engine/chartlib/tides/tc_node_tables.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr uint32_t kTideHeaderBytes = 36;
// Ends after the first series constant at byte 40, so the first pair starts at 44. A rotary record
// has a second constant behind the first list of pairs, which makes its fixed part 48 bytes.
constexpr uint32_t kCurrentHeaderBytes = 44;
// The last value of a subordinate tide, the low-water height difference, starts at byte 24 and
// ends here.
constexpr uint32_t kSubordinateTideBytes = 28;
constexpr int kSecondComponent = kTcMaxConstituents;  // first entry of the second rotary list
constexpr float kFeetToMetres = 0.3048f;

// The station record last read, as the table's record buffer holds it. Reads
// past the bytes copied give "no value" (floats) or 0 (words), so a short or
// damaged record never reads stale bytes of an earlier one.
class Record {
public:
    // Only points into the table's record buffer and takes the length once. The next ReadRecord on
    // the same table replaces the bytes underneath, so a Record must not be used past that call;
    // the loaders keep it in a narrow block for this reason.
    explicit Record(const TcTableArea_tag* area)
        : bytes_(area->record), length_(std::min<uint32_t>(area->recordLength, kTcRecordBytes)) {}

    uint32_t length() const { return length_; }

    int32_t Word(uint32_t at) const {
        // The sum is formed in 64 bits so that an offset near the top of uint32_t cannot wrap
        // round and pass the test.
        if (static_cast<uint64_t>(at) + 2 > length_) {
            return 0;
        }
        const uint8_t* cursor = bytes_ + at;
        return read_word_from_memory(&cursor);
    }
    int32_t Byte(uint32_t at) const {
        if (at >= length_) {
            return 0;
        }
        const uint8_t* cursor = bytes_ + at;
        return read_byte_from_memory(&cursor);
    }
    // False when the value is missing (the all-ones pattern, a value the
    // reader cannot represent, or beyond the record).
    bool Float(uint32_t at, float* value) const {
        if (static_cast<uint64_t>(at) + 4 > length_) {
            return false;
        }
        const uint8_t* cursor = bytes_ + at;
        uint32_t bits = 0;
        // Two tests are needed: IsNaN knows only the all-ones pattern, and the finite check below
        // catches other NaNs and infinities. *value stays untouched on failure, which lets FloatOr
        // and Value choose their own substitute.
        if (IsNaN(&cursor, &bits)) {
            return false;
        }
        float v = 0.0f;
        std::memcpy(&v, &bits, sizeof(v));
        if (!std::isfinite(v)) {
            return false;
        }
        *value = v;
        return true;
    }
    // An Admiralty value: left as it is beyond the record, the value read,
    // or the no-value pattern when the record marks it missing.
    void Value(uint32_t at, float* target) const {
        // Differs from a marked value on purpose of the result: past the end the target keeps what
        // it held, so the cleared work record reads as 0 there, while a marked value becomes the
        // no-value pattern.
        if (static_cast<uint64_t>(at) + 4 > length_) {
            return;
        }
        float v = 0.0f;
        *target = Float(at, &v) ? v : ba_NoValue();
    }
    float FloatOr(uint32_t at, float fallback) const {
        float v = 0.0f;
        return Float(at, &v) ? v : fallback;
    }

private:
    const uint8_t* bytes_;
    uint32_t length_;
};

// Truncations toward zero that hold far outside values at the type's limits.
int32_t TruncInt32(double x) {
    // NaN has to go first, because clamp would hand it back and converting it to an integer is
    // undefined.
    if (std::isnan(x)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(x, -2147483648.0, 2147483647.0));
}
int16_t TruncInt16(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    return static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
}
uint16_t ArcMinutes(float degrees) {
    // Rounds to the nearest minute: 45.5 degrees gives 2730. Negative directions become 0 and
    // nothing is reduced by whole turns, so 400 degrees stays 24000.
    const double minutes = std::floor(static_cast<double>(degrees) * 60.0 + 0.5);
    return static_cast<uint16_t>(std::clamp(minutes, 0.0, 65535.0));
}
// What truncating a non-negative amplitude to its whole unit leaves, in
// 1/65536 of the unit (rounded; a rest that rounds to a whole unit stays
// just below it).
uint16_t SubUnit(double value) {
    // For 457.2 the whole part 457 is kept elsewhere and the rest 0.2 gives 13107. The cap at
    // 65535 matters for rests such as 0.999999, which would round to 65536 and wrap to 0 in 16
    // bits.
    const double rest = value - std::floor(value);
    return static_cast<uint16_t>(std::min(std::round(rest * 65536.0), 65535.0));
}

// A phase in degrees as 16.16 turns; whole turns are dropped first, they do
// not change the angle and would only push the sums towards overflow.
tc_fixed PhaseTurns(float degrees) {
    // fmod keeps the sign, so 450 degrees becomes 90 and then 16384, while -90 becomes -16384.
    const double reduced = std::fmod(static_cast<double>(degrees), 360.0);
    return tc_ToFixed(reduced / 360.0);
}

// Reads the station record at `offset` of `item` into the table's record
// buffer: zeroed first, then at most `capacity` bytes.
uint32_t ReadRecord(tag_BPTable* table, int32_t item, uint32_t offset, uint32_t capacity) {
    TcTableArea_tag* area = tc_table_area(table);
    // Clearing the buffer and its length before the read means that a failed or short read leaves
    // no bytes of the previous station to be picked up. The destination begins at recordLength, so
    // the count and the bytes land in the two fields that Record reads, and the capacity never
    // exceeds the buffer.
    std::memset(area->record, 0, sizeof(area->record));
    area->recordLength = 0;
    uint32_t total = 0;
    return bp_GetPortServiceData(table, item, offset, &total,
                                 reinterpret_cast<uint8_t*>(&area->recordLength),
                                 std::min<uint32_t>(capacity, kTcRecordBytes));
}

// Both arguments are in seconds. With a local offset of -18000 and a meridian of -21600 the
// difference is 3600: local clocks run an hour ahead of the station's standard time.
void SetStationTimes(TideStation_tag* station, int64_t meridian, int32_t localOffset) {
    station->meridian = meridian;
    station->localMinusMeridian = static_cast<int64_t>(localOffset) - meridian;
}

// A harmonic tide record (primary or reference) into work->station.
uint32_t LoadHarmonicTide(TcGlobals_tag* work, int32_t item, uint32_t offset, uint16_t length,
                          uint16_t typeWord) {
    // Tested on the length from the service information, before anything in the table's area is
    // overwritten.
    if (length > kTcLongestTideRecord) {
        return TC_RECORD_TOO_LONG;
    }
    uint32_t status = ReadRecord(work->table, item, offset, length);
    if (status != BP_OK) {
        return status;
    }
    TcTableArea_tag* area = tc_table_area(work->table);
    const Record r(area);
    const float factor = tc_TypeUnits(typeWord) == kTcUnitsFeet ? kTcFeetFactor : kTcMetreFactor;
    work->unitFactor = factor;
    // The record gives the meridian in minutes; the predictor works in seconds.
    const int64_t meridian = static_cast<int64_t>(r.Word(2)) * 60;
    // A missing level becomes 0 here and can no longer be told from a real 0. The Admiralty loader
    // keeps the no-value pattern instead.
    for (int i = 0; i < 4; ++i) {
        work->levels[i] = r.FloatOr(16 + 4 * static_cast<uint32_t>(i), 0.0f) * factor;
    }
    TideStation_tag& s = work->station;
    s.z0 = TruncInt16(static_cast<double>(r.FloatOr(32, 0.0f)) * factor);
    // Counted from the bytes really read, not from the announced length. The test guards the
    // unsigned subtraction, which would wrap for a record shorter than its header. A rest of less
    // than 8 bytes is dropped: 60 bytes give 24 / 8 = 3 pairs, and so do 67.
    const int32_t pairs = r.length() >= kTideHeaderBytes
                              ? static_cast<int32_t>((r.length() - kTideHeaderBytes) / 8)
                              : 0;
    // Counts the pairs in the record, including those skipped below; s.count holds only the usable
    // ones.
    area->constituentSlots = pairs;
    int32_t stored = 0;
    for (int32_t i = 0; i < pairs && i < kTcMaxConstituents; ++i) {
        // Rows beyond the constituent table have no speed to predict with.
        if (i >= kTcConstituentRows) {
            break;
        }
        const uint32_t at = kTideHeaderBytes + 8 * static_cast<uint32_t>(i);
        float amplitude = 0.0f;
        float phase = 0.0f;
        // A pair needs both halves; a phase without an amplitude, or the reverse, is skipped and
        // the scan goes on with the next row.
        if (!r.Float(at, &amplitude) || !r.Float(at + 4, &phase)) {
            continue;
        }
        const double mm = static_cast<double>(amplitude) * factor;
        // Written as a negated comparison so that zero, negative and NaN amplitudes all drop out.
        // Values above 32767 mm are skipped, not clamped.
        if (!(mm > 0.0) || mm > 32767.0) {
            continue;
        }
        // Entries are packed without gaps, so the position in the store no longer tells the
        // constituent and the row number must travel in index. If rows 0 and 2 are usable, they
        // take entries 0 and 1 with index 0 and 2.
        TideConstituent_tag& c = area->constituents[stored++];
        c.amplitude = static_cast<uint16_t>(static_cast<int32_t>(mm));
        c.fraction = SubUnit(mm);
        c.phase = PhaseTurns(phase);
        c.index = static_cast<uint16_t>(i);
    }
    if (stored == 0) {
        return TC_NO_DATA;
    }
    s.count = stored;
    // The series points into the table's store and owns nothing; the next harmonic load on the
    // same table changes what it sees.
    s.constituents = area->constituents;
    SetStationTimes(&s, meridian, area->localOffset);
    s.speedSquared = 0;
    return TC_OK;
}

// One harmonic current series: constant and `pairs` pairs from `at` into the
// store from entry `first`.
int32_t LoadCurrentSeries(const Record& r, TcTableArea_tag* area, uint32_t at, int32_t pairs,
                          float factor, int first, TideStation_tag* s) {
    // The constant is truncated toward zero and held within 16 bits; a missing one becomes 0.
    s->z0 = TruncInt16(static_cast<double>(r.FloatOr(at, 0.0f)) * factor);
    int32_t stored = 0;
    for (int32_t i = 0; i < pairs && i < kTcConstituentRows; ++i) {
        const uint32_t p = at + 4 + 8 * static_cast<uint32_t>(i);
        float amplitude = 0.0f;
        float phase = 0.0f;
        // Zero amplitudes add nothing and are left out, while negative ones go on to be turned
        // below.
        if (!r.Float(p, &amplitude) || !r.Float(p + 4, &phase) || amplitude == 0.0f) {
            continue;
        }
        // A negative amplitude is the same wave half a turn later; stored as
        // it stands it would wrap into a huge unsigned amplitude.
        double scaled = static_cast<double>(amplitude) * factor;
        double degrees = phase;
        // An amplitude of -0.5 with factor 1000 and phase 30 is stored as 500 with phase 210,
        // which describes the same wave.
        if (scaled < 0.0) {
            scaled = -scaled;
            degrees += 180.0;
        }
        TideConstituent_tag& c = area->constituents[first + stored++];
        // Too large an amplitude is held at 65535 and its fraction set to 0, so the pair together
        // never exceeds the limit.
        c.amplitude = static_cast<uint16_t>(std::min(scaled, 65535.0));
        c.fraction = scaled < 65535.0 ? SubUnit(scaled) : 0;
        c.phase = PhaseTurns(static_cast<float>(degrees));
        c.index = static_cast<uint16_t>(i);
    }
    // May be 0 without being an error here; the caller judges the sum over its series.
    s->count = stored;
    s->constituents = area->constituents + first;
    return stored;
}

// A harmonic current record (primary or reference) into work->station and,
// for a rotary current, work->second and work->rotary.
uint32_t LoadHarmonicCurrent(TcGlobals_tag* work, int32_t item, uint32_t offset, uint16_t length,
                             uint16_t typeWord) {
    // Kinds 2 and 3 are rotary and carry two series, the others one.
    const int kind = (typeWord >> 2) & 3;
    const bool rotary = kind == 2 || kind == 3;
    // One series takes 44 + 8n bytes, a rotary record 48 + 16n: 128 bytes of a rotary current give
    // (128 - 48) / 16 = 5 pairs per series. Shorter records than the fixed part count as 0 pairs,
    // which keeps the subtraction from going negative.
    const int32_t pairs =
        length < kCurrentHeaderBytes + (rotary ? 4 : 0)
            ? 0
            : static_cast<int32_t>(rotary ? (length - 48) / 16 : (length - 44) / 8);
    // Each series has room for kTcMaxConstituents entries in the store. This check is what keeps
    // the first list out of the second one's part and the second within the store.
    if (pairs > kTcMaxConstituents) {
        return TC_RECORD_TOO_LONG;
    }
    uint32_t status = ReadRecord(work->table, item, offset, length);
    if (status != BP_OK) {
        return status;
    }
    TcTableArea_tag* area = tc_table_area(work->table);
    const Record r(area);
    const bool hydraulic = tc_TypeUnits(typeWord) == kTcUnitsHydraulic;
    // Hydraulic constituents describe the squared speed and use their own scale. unitFactor keeps
    // the choice next to the series, and speedSquared below marks how the sum is to be read.
    const float factor = hydraulic ? 100.0f : 1000.0f;
    work->unitFactor = factor;
    const int64_t meridian = static_cast<int64_t>(r.Word(2)) * 60;
    const uint16_t flood = ArcMinutes(r.FloatOr(20, 0.0f));
    const uint16_t ebb = ArcMinutes(r.FloatOr(36, 0.0f));
    area->constituentSlots = pairs;
    int32_t stored = LoadCurrentSeries(r, area, 40, pairs, factor, 0, &work->station);
    TideStation_tag* series[2] = {&work->station, &work->second};
    if (rotary) {
        // The second series follows the first list directly. With 5 pairs its constant is at 44 +
        // 40 = 84, its pairs start at 88 and end at 128. Its entries go into the separate part
        // from kSecondComponent on.
        stored += LoadCurrentSeries(r, area, kCurrentHeaderBytes + 8 * static_cast<uint32_t>(pairs),
                                    pairs, factor, kSecondComponent, &work->second);
    }
    // One empty component of a rotary current is accepted as long as the other has constituents.
    if (stored == 0) {
        return TC_NO_DATA;
    }
    // Both components share one clock, the same directions and the same speed rule, since the
    // record gives these only once.
    for (int i = 0; i < (rotary ? 2 : 1); ++i) {
        SetStationTimes(series[i], meridian, area->localOffset);
        series[i]->floodDirection = flood;
        series[i]->ebbDirection = ebb;
        series[i]->speedSquared = hydraulic ? 1 : 0;
    }
    if (rotary) {
        // These pointers lead back into the work record itself, so a plain copy of it would still
        // refer to the series of the original.
        work->rotary.first = &work->station;
        work->rotary.second = &work->second;
        // Kind 3 measures its components from the flood direction, kind 2 from 0.
        work->rotary.referenceAzimuth = kind == 3 ? flood : 0;
        work->rotary.floodDirection = flood;
        work->rotary.ebbDirection = ebb;
    }
    return TC_OK;
}

// Information of the record at `offset` of `item`.
uint32_t ServiceInfo(const tag_BPTable* table, int32_t item, uint32_t offset, uint16_t* typeWord,
                     uint16_t* length) {
    uint16_t word = 0;
    uint32_t value = 0;
    // The record's own reference type and offset are read into locals and dropped; callers here
    // need only the type word and the length.
    return bp_GetPortServiceDataInfo(table, item, offset, typeWord, length, &word, &value);
}

// A float read from a record and kept as read, with its presence.
void KeepSubValue(TcGlobals_tag* work, int slot, const Record& r, uint32_t at, float scale = 1.0f) {
    float v = 0.0f;
    // A missing value is stored as 0, so subPresent is the only way to tell it from a real 0. The
    // scale applies only to values that are present.
    work->subPresent[slot] = r.Float(at, &v);
    work->subValues[slot] = work->subPresent[slot] ? v * scale : 0.0f;
}

// Admiralty standard port (method 8 or 9) into work.
uint32_t LoadStandardPort(BaPort_tag* work, int32_t item, uint32_t offset, uint16_t length,
                          uint16_t typeWord) {
    uint32_t status = ReadRecord(work->table, item, offset, length);
    if (status != BP_OK) {
        return status;
    }
    const Record r(tc_table_area(work->table));
    const bool feet = tc_TypeUnits(typeWord) == kTcUnitsFeet;
    work->meridian = static_cast<int64_t>(r.Word(2)) * 60;
    for (int i = 0; i < 4; ++i) {
        r.Value(16 + 4 * static_cast<uint32_t>(i), &work->levels[i]);
        // Marked levels are left alone so that the no-value pattern is not put through arithmetic.
        if (feet && ba_HasValue(work->levels[i])) {
            work->levels[i] *= kFeetToMetres;
        }
    }
    // Method 8 has a fixed layout with one value per quantity, stored in slot 0 of each array.
    // Method 9 goes on to the counted blocks below, which can fill several slots.
    if (tc_TypeMethod(typeWord) == 8) {
        r.Value(32, &work->meanLevel[0]);
        for (int k = 0; k < kBaMainConstituents; ++k) {
            const uint32_t at = 36 + 8 * static_cast<uint32_t>(k);
            r.Value(at, &work->phase[k][0]);
            r.Value(at + 4, &work->amplitude[k][0]);
        }
        // The quarter and sixth values fall back to 0 instead of the no-value pattern, both here
        // and in blocks 9 to 12 of the extended layout.
        work->quarterPhase[0] = r.FloatOr(68, 0.0f);
        work->quarterCoefficient[0] = r.FloatOr(72, 0.0f);
        work->sixthPhase[0] = r.FloatOr(76, 0.0f);
        work->sixthCoefficient[0] = r.FloatOr(80, 0.0f);
        // The seasonal list starts at byte 84, so more than its first float must be present for
        // the list to count. Months past the end of a shorter list keep what the work record held.
        if (r.length() > 88) {
            for (int m = 0; m < kBaMonths; ++m) {
                r.Value(84 + 4 * static_cast<uint32_t>(m), &work->seasonal[m]);
            }
            work->flags |= kBaFlagSeasonal;
        }
        return TC_OK;
    }
    // Extended blocks: a signed count byte, then that many floats.
    float* targets[14] = {
        work->meanLevel,        work->phase[kBaM2], work->amplitude[kBaM2],   work->phase[kBaS2],
        work->amplitude[kBaS2], work->phase[kBaK1], work->amplitude[kBaK1],   work->phase[kBaO1],
        work->amplitude[kBaO1], work->quarterPhase, work->quarterCoefficient, work->sixthPhase,
        work->sixthCoefficient, work->seasonal};
    // Runs parallel to targets: entry n is the flag of the array in targets[n], so the two lists
    // must be changed together.
    static constexpr uint16_t kFlags[14] = {
        kBaFlagMeanLevel,        kBaFlagM2Phase,      kBaFlagM2Amplitude,        kBaFlagS2Phase,
        kBaFlagS2Amplitude,      kBaFlagK1Phase,      kBaFlagK1Amplitude,        kBaFlagO1Phase,
        kBaFlagO1Amplitude,      kBaFlagQuarterPhase, kBaFlagQuarterCoefficient, kBaFlagSixthPhase,
        kBaFlagSixthCoefficient, kBaFlagSeasonal};
    uint32_t at = 32;
    for (int block = 0; block < 14; ++block) {
        // Stops when no byte would follow the count, so a record may end after any block and the
        // later quantities simply stay as they were.
        if (static_cast<uint64_t>(at) + 1 >= r.length()) {
            break;
        }
        const int32_t count = r.Byte(at);
        // A count above the array's size would write past it. Since the start of each block
        // depends on the one before, nothing after such a block can be located and reading ends.
        // Block 0 has its own, separate limit.
        if (count > kBaMonths || (block == 0 && count > kBaMeanLevels)) {
            break;
        }
        // Steps over the count byte. A count of 0 or below has no floats, so the next block then
        // starts right here; a count of 3 moves on by 1 + 12 bytes in all.
        ++at;
        const bool zeroWhenMissing = block >= 9 && block <= 12;
        for (int32_t k = 0; k < count; ++k) {
            if (zeroWhenMissing) {
                targets[block][k] = r.FloatOr(at, 0.0f);
            } else {
                r.Value(at, &targets[block][k]);
            }
            at += 4;
        }
        // A single value fills only slot 0 and leaves the flag clear; the flag marks quantities
        // given as a list.
        if (count >= 2) {
            work->flags |= kFlags[block];
        }
    }
    return TC_OK;
}

// A station without a reference converts local times with its own clock.
uint32_t KeepStationClock(TcGlobals_tag* work, uint32_t status) {
    // Runs after the load given as its argument, because the station's meridian is known only
    // then. On failure the clock fields stay as they were.
    if (status == TC_OK) {
        work->meridian = work->station.meridian;
        work->localMinusMeridian = work->station.localMinusMeridian;
    }
    return status;
}

// The reference of a subordinate station: its type word and record length.
// Only a harmonic station can serve.
uint32_t HarmonicReference(const tag_BPTable* table, int32_t item, uint32_t offset,
                           uint16_t* typeWord, uint16_t* length) {
    const uint32_t status = ServiceInfo(table, item, offset, typeWord, length);
    if (status != BP_OK) {
        return status;
    }
    // Method 0 is the harmonic one. Refusing the rest also rules out a reference that is itself
    // subordinate, so there is never a chain to follow.
    return tc_TypeMethod(*typeWord) != 0 ? TC_WRONG_REFERENCE : BP_OK;
}

}  // namespace

uint32_t tc_NOAATideDataLoad(TcGlobals_tag* work, int32_t item, uint32_t offset,
                             uint32_t referenceOffset, uint16_t length, uint16_t typeWord) {
    work->isCurrent = 0;
    work->typeWord = typeWord;
    const int32_t localOffset = tc_table_area(work->table)->localOffset;
    // A primary station is its own reference: its series goes straight into work->station and
    // secondaryTide is not filled.
    if (referenceOffset == 0) {
        return KeepStationClock(work, LoadHarmonicTide(work, item, offset, length, typeWord));
    }
    uint16_t referenceWord = 0;
    uint16_t referenceLength = 0;
    // Checked before the subordinate's record is read, so an unsuitable reference ends the load
    // early.
    uint32_t status =
        HarmonicReference(work->table, item, referenceOffset, &referenceWord, &referenceLength);
    if (status != BP_OK) {
        return status;
    }
    // Asks for at least the 28 bytes that hold the six differences, even if the announced length
    // is smaller; values beyond what arrives count as missing.
    status =
        ReadRecord(work->table, item, offset, std::max<uint32_t>(length, kSubordinateTideBytes));
    if (status != BP_OK) {
        return status;
    }
    // Height differences are scaled with the reference's unit, so they match the reference heights
    // they are added to.
    const float factor =
        tc_TypeUnits(referenceWord) == kTcUnitsFeet ? kTcFeetFactor : kTcMetreFactor;
    {
        // All values must be taken out of the buffer here, because loading the reference at the
        // end reuses it.
        const Record r(tc_table_area(work->table));
        work->meridian = static_cast<int64_t>(r.Word(2)) * 60;
        work->localMinusMeridian = static_cast<int64_t>(localOffset) - work->meridian;
        KeepSubValue(work, kSubHwTime, r, 4);
        KeepSubValue(work, kSubHwRatio, r, 8);
        KeepSubValue(work, kSubHwHeight, r, 12, factor);
        KeepSubValue(work, kSubLwTime, r, 16);
        KeepSubValue(work, kSubLwRatio, r, 20);
        KeepSubValue(work, kSubLwHeight, r, 24, factor);
    }
    SecondaryTide_tag& sub = work->secondaryTide;
    sub.reference = &work->station;
    // Differences come in minutes and may have fractions: 12.5 becomes 750 seconds. A missing one
    // was kept as 0 and shifts nothing.
    sub.hwTimeDifference = TruncInt32(static_cast<double>(work->subValues[kSubHwTime]) * 60.0);
    sub.hwRatio = tc_ToFixed(work->subValues[kSubHwRatio]);
    sub.hwHeightDifference = TruncInt16(static_cast<double>(work->subValues[kSubHwHeight]) + 0.5);
    sub.lwTimeDifference = TruncInt32(static_cast<double>(work->subValues[kSubLwTime]) * 60.0);
    sub.lwRatio = tc_ToFixed(work->subValues[kSubLwRatio]);
    sub.lwHeightDifference = TruncInt16(static_cast<double>(work->subValues[kSubLwHeight]) + 0.5);
    // The subordinate keeps its own meridian; the one of work->station comes from the reference's
    // record and can differ.
    sub.meridian = work->meridian;
    sub.localMinusMeridian = work->localMinusMeridian;
    // Must come last, since it overwrites the record buffer. It also sets the levels and
    // unitFactor, which therefore belong to the reference.
    return LoadHarmonicTide(work, item, referenceOffset, referenceLength, referenceWord);
}

uint32_t tc_NOAACurrentDataLoad(TcGlobals_tag* work, int32_t item, uint32_t offset,
                                uint32_t referenceOffset, uint16_t referenceType, uint16_t length,
                                uint16_t typeWord) {
    work->isCurrent = 1;
    work->typeWord = typeWord;
    const int32_t localOffset = tc_table_area(work->table)->localOffset;
    if (referenceOffset == 0) {
        return KeepStationClock(work, LoadHarmonicCurrent(work, item, offset, length, typeWord));
    }
    int32_t referenceItem = 0;
    // The reference of a current may lie in another section, so its item has to be looked up by
    // type. The tide loader can reuse its own item.
    uint32_t status = bp_GetItemId(work->table, referenceType, &referenceItem);
    if (status != BP_OK) {
        return bp_IsError(status) ? status : TC_NO_DATA;
    }
    uint16_t referenceWord = 0;
    uint16_t referenceLength = 0;
    status = HarmonicReference(work->table, referenceItem, referenceOffset, &referenceWord,
                               &referenceLength);
    if (status != BP_OK) {
        return status;
    }
    // Here the length is capped, not raised: the last value used, the ebb direction, starts at
    // byte 60 and ends at 64.
    status = ReadRecord(work->table, item, offset,
                        std::min<uint32_t>(length, kTcSubordinateCurrentBytes));
    if (status != BP_OK) {
        return status;
    }
    {
        const Record r(tc_table_area(work->table));
        work->meridian = static_cast<int64_t>(r.Word(2)) * 60;
        work->localMinusMeridian = static_cast<int64_t>(localOffset) - work->meridian;
        KeepSubValue(work, kSubSlackFloodTime, r, 4);
        KeepSubValue(work, kSubMaxFloodTime, r, 8);
        KeepSubValue(work, kSubSlackEbbTime, r, 12);
        KeepSubValue(work, kSubMaxEbbTime, r, 16);
        KeepSubValue(work, kSubFloodRatio, r, 20);
        KeepSubValue(work, kSubEbbRatio, r, 24);
        // Short records have no directions. The two slots then keep the cleared state of the work
        // record, absent and 0.
        if (length > 28) {
            KeepSubValue(work, kSubFloodDirection, r, 44);
            KeepSubValue(work, kSubEbbDirection, r, 60);
        }
    }
    SecondaryCurrent_tag& sub = work->secondaryCurrent;
    sub.reference = &work->station;
    sub.slackBeforeFloodDifference =
        TruncInt32(static_cast<double>(work->subValues[kSubSlackFloodTime]) * 60.0);
    sub.maxFloodDifference =
        TruncInt32(static_cast<double>(work->subValues[kSubMaxFloodTime]) * 60.0);
    sub.slackBeforeEbbDifference =
        TruncInt32(static_cast<double>(work->subValues[kSubSlackEbbTime]) * 60.0);
    sub.maxEbbDifference = TruncInt32(static_cast<double>(work->subValues[kSubMaxEbbTime]) * 60.0);
    sub.floodRatio = tc_ToFixed(work->subValues[kSubFloodRatio]);
    sub.ebbRatio = tc_ToFixed(work->subValues[kSubEbbRatio]);
    // The record has no speed differences, so the speeds follow from the ratios alone.
    sub.floodSpeedDifference = 0;
    sub.ebbSpeedDifference = 0;
    // A missing direction also becomes 0, which equals north; subPresent holds the distinction.
    sub.floodDirection = ArcMinutes(work->subValues[kSubFloodDirection]);
    sub.ebbDirection = ArcMinutes(work->subValues[kSubEbbDirection]);
    sub.meridian = work->meridian;
    sub.localMinusMeridian = work->localMinusMeridian;
    // Replaces the record buffer, so it has to follow the block above, and it uses the reference's
    // item, not the station's.
    return LoadHarmonicCurrent(work, referenceItem, referenceOffset, referenceLength,
                               referenceWord);
}

static uint32_t BATideDataLoadOrThrow(BaPort_tag* work, int32_t item, uint32_t offset,
                                      uint32_t referenceOffset, uint16_t length,
                                      uint16_t typeWord) {
    const int method = tc_TypeMethod(typeWord);
    // Methods 8 and 9 are standard ports with constants of their own; referenceOffset plays no
    // part for them.
    if (method == 8 || method == 9) {
        return LoadStandardPort(work, item, offset, length, typeWord);
    }
    if (method != 2) {
        return TC_UNSUPPORTED;
    }
    uint16_t standardWord = 0;
    uint16_t standardLength = 0;
    uint32_t status =
        ServiceInfo(work->table, item, referenceOffset, &standardWord, &standardLength);
    if (status != BP_OK) {
        return status;
    }
    const int standardMethod = tc_TypeMethod(standardWord);
    // The standard port must carry its own constants, so a secondary port cannot refer to another
    // secondary port.
    if (referenceOffset == 0 || (standardMethod != 8 && standardMethod != 9)) {
        return TC_WRONG_REFERENCE;
    }
    status = ReadRecord(work->table, item, offset, length);
    if (status != BP_OK) {
        return status;
    }
    // The unit of the standard port governs the secondary's heights and seasonal values as well.
    const bool feet = tc_TypeUnits(standardWord) == kTcUnitsFeet;
    {
        const Record r(tc_table_area(work->table));
        work->secondaryType = typeWord;
        for (int i = 0; i < kBaSecTimes; ++i) {
            r.Value(16 + 4 * static_cast<uint32_t>(i), &work->secTimes[i]);
            // Minutes become seconds; a marked time keeps its pattern so that later code can still
            // see that it is missing.
            if (ba_HasValue(work->secTimes[i])) {
                work->secTimes[i] *= 60.0f;
            }
        }
        for (int i = 0; i < 4; ++i) {
            r.Value(48 + 4 * static_cast<uint32_t>(i), &work->secHeights[i]);
            if (feet && ba_HasValue(work->secHeights[i])) {
                work->secHeights[i] *= kFeetToMetres;
            }
        }
        for (int m = 0; m < kBaMonths; ++m) {
            r.Value(64 + 4 * static_cast<uint32_t>(m), &work->secSeasonal[m]);
            if (feet && ba_HasValue(work->secSeasonal[m])) {
                work->secSeasonal[m] *= kFeetToMetres;
            }
        }
    }
    // The secondary's values are already in work, so the buffer may now be refilled with the
    // standard port's record. Its levels and meridian become those of work.
    return LoadStandardPort(work, item, referenceOffset, standardLength, standardWord);
}

uint32_t tc_BATideDataLoad(BaPort_tag* work, int32_t item, uint32_t offset,
                           uint32_t referenceOffset, uint16_t length, uint16_t typeWord) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return BATideDataLoadOrThrow(work, item, offset, referenceOffset, length, typeWord);
    });
}

static uint32_t BACurrentDataLoadOrThrow(BaPort_tag* work, BaStream_tag* stream, int32_t item,
                                         uint32_t offset, uint32_t referenceOffset,
                                         uint16_t referenceType, uint16_t length,
                                         uint16_t typeWord) {
    (void)typeWord;
    // The common values are kept only; a table without them still predicts.
    tc_GetGlobalCommonConstituents(work->table);
    uint32_t status = ReadRecord(work->table, item, offset, length);
    if (status != BP_OK) {
        return status;
    }
    *stream = BaStream_tag{};
    // Set after the stream record has been reset, which would otherwise clear it.
    stream->table = work->table;
    {
        const Record r(tc_table_area(work->table));
        stream->timeOffset = r.Word(2);
        for (int i = 0; i < kBaStreamHours; ++i) {
            const uint32_t at =
                kBaStreamEntriesOffset + kBaStreamEntryBytes * static_cast<uint32_t>(i);
            // An entry is packed without padding: hour at byte 0, direction at 1, spring rate at
            // 3, a word at 7 and neap rate at 9, ending at 13. The fields are therefore read one
            // by one and not copied as a struct.
            BaStreamEntry_tag& e = stream->entries[i];
            e.hour = static_cast<float>(r.Byte(at));
            e.direction = static_cast<float>(r.Word(at + 1));
            e.unused = static_cast<int16_t>(r.Word(at + 7));
            // One missing rate fails the whole load, leaving *stream partly filled. A missing hour
            // or direction, by contrast, reads as 0.
            if (!r.Float(at + 3, &e.springRate) || !r.Float(at + 9, &e.neapRate)) {
                return TC_NO_DATA;
            }
        }
    }
    // A stream without a standard port is complete at this point; work then holds no port data
    // from this call.
    if (referenceOffset == 0) {
        return TC_OK;
    }
    int32_t standardItem = 0;
    status = bp_GetItemId(work->table, referenceType, &standardItem);
    if (status != BP_OK) {
        return bp_IsError(status) ? status : TC_NO_DATA;
    }
    uint16_t standardWord = 0;
    uint16_t standardLength = 0;
    status =
        ServiceInfo(work->table, standardItem, referenceOffset, &standardWord, &standardLength);
    if (status != BP_OK) {
        return status;
    }
    const int method = tc_TypeMethod(standardWord);
    // Only ports with constants of their own can serve, as for secondary tides.
    if (method != 8 && method != 9) {
        return TC_WRONG_REFERENCE;
    }
    // Reuses the record buffer, which is fine only because the entries have already been copied
    // into *stream.
    return LoadStandardPort(work, standardItem, referenceOffset, standardLength, standardWord);
}

uint32_t tc_BACurrentDataLoad(BaPort_tag* work, BaStream_tag* stream, int32_t item, uint32_t offset,
                              uint32_t referenceOffset, uint16_t referenceType, uint16_t length,
                              uint16_t typeWord) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return BACurrentDataLoadOrThrow(work, stream, item, offset, referenceOffset, referenceType,
                                        length, typeWord);
    });
}
