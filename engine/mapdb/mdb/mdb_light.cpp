/*
 * Decodes two packed lists of a marine light, its sectors and its flash durations, from the
 * feature sub-file one byte at a time. Each list has a first call that clears the caller's state,
 * finds the start and hands out the first item, and a next call that goes on from that state, so
 * the first call has to come before the next. The iterators keep their progress in that state
 * alone. A failed read ends the call with its status. The bearing test and the type lookup at the
 * end read no file.
 */
#include "engine/mapdb/mdb/mdb_light.h"

#include <cstring>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace {

constexpr int kEnd = 3;

int ReadByte(MDB_work_area_type* area, uint32_t& position, uint8_t& out) {
    const int status = mdb_fread(area->feature_file, static_cast<int>(position), &out, 1);
    // The position moves on only after a good read, so after a failure it still names the byte
    // that could not be read.
    if (status == 0) ++position;
    return status;
}

// Reads one sector entry: bearing, colour code, range and the last flag.
int ReadSectorEntry(MDB_work_area_type* area, uint32_t& position, uint16_t& bearing,
                    uint8_t& colour, uint8_t& range, uint8_t& last) {
    uint8_t lo = 0, hi = 0;
    if (int status = ReadByte(area, position, lo); status != 0) return status;
    if (int status = ReadByte(area, position, hi); status != 0) return status;
    // Low byte first: bytes 84 A3 (hex) give the word A384, which is bearing 900 (90.0 degrees),
    // colour 2 and the last flag set.
    const uint16_t word = static_cast<uint16_t>(lo | hi << 8);
    bearing = word & 0x0FFF;
    colour = (word >> 12) & 7;
    last = (word >> 15) & 1;
    range = 0;
    // An entry of colour 0 is two bytes long and has no range byte; reading one anyway would put
    // the cursor out of step with the entries that follow.
    if (colour != 0) {
        if (int status = ReadByte(area, position, range); status != 0) return status;
    }
    return 0;
}

// One value of a phase list: a repeat of the last one, or a new entry.
int StepList(MDB_work_area_type* area, uint32_t& position, uint16_t& last, uint8_t& repeats,
             uint16_t& value) {
    if (repeats != 0) {
        --repeats;
        value = last;
        return 0;
    }
    // The top two bits say how many more times the value is handed out and the low six hold it: 85
    // hex is 5, three times. Six set bits mean that a second byte adds to the value, so 7F 0A is
    // 63 + 10 = 73, twice.
    uint8_t e = 0;
    if (int status = ReadByte(area, position, e); status != 0) return status;
    repeats = e >> 6;
    if ((e & 0x3F) == 0x3F) {
        uint8_t x = 0;
        if (int status = ReadByte(area, position, x); status != 0) return status;
        last = static_cast<uint16_t>(63 + (x & 0x7F));
    } else {
        last = e & 0x3F;
    }
    value = last;
    return 0;
}

}  // namespace

int MDB_get_1st_light_sctr(MDB_work_area_type* area, const MDB_aux_info_type* light,
                           MDB_light_sctr_state_type* state, MDB_light_sector_type* sector) {
    if (area == nullptr || light == nullptr || state == nullptr || sector == nullptr) return kEnd;
    std::memset(state, 0, sizeof *state);
    if (light->kind != kMdbAuxLight) return kEnd;
    state->colours_at = light->lt_colours_at;
    // Without a sector list the light is one sector of the full circle, and done makes the next
    // call report the end.
    if (light->lt_sectors_at == 0) {
        sector->start = 0;
        sector->end = 3600;
        sector->colour = light->lt_colour;
        sector->range = light->lt_range;
        state->done = 1;
        if (state->colours_at != 0) {
            uint32_t position = state->colours_at;
            uint8_t byte = 0;
            if (int status = ReadByte(area, position, byte); status != 0) return status;
            sector->colour = byte & 0x0F;
        }
        return 0;
    }
    state->position = light->lt_sectors_at;
    uint16_t bearing = 0;
    // The first entry only opens a sector. Its end is the bearing of the entry after it, which the
    // next call reads; the first bearing is kept to close the circle later.
    if (int status = ReadSectorEntry(area, state->position, bearing, state->colour, state->range,
                                     state->last_seen);
        status != 0) {
        return status;
    }
    state->first_bearing = state->previous_bearing = state->previous_start = bearing;
    return MDB_get_nxt_light_sctr(area, state, sector);
}

int MDB_get_nxt_light_sctr(MDB_work_area_type* area, MDB_light_sctr_state_type* state,
                           MDB_light_sector_type* sector) {
    if (area == nullptr || state == nullptr || sector == nullptr || state->done) return kEnd;
    // The table packs two sectors to a byte, even ones in the low half: sector 3 is the high half
    // of byte 1. It replaces the colour of the entry, which still decides whether a range byte
    // follows.
    if (state->colours_at != 0) {
        uint32_t position = state->colours_at + state->sectors / 2u;
        uint8_t byte = 0;
        if (int status = ReadByte(area, position, byte); status != 0) return status;
        state->colour = (state->sectors & 1u) ? byte >> 4 : byte & 0x0F;
    }
    ++state->sectors;
    // The last entry has no successor, so its sector runs round to the first bearing. Entries at
    // 900, 1800 and 2700 give 900-1800, 1800-2700 and 2700-900.
    if (state->last_seen) {
        state->done = 1;
        *sector = {state->previous_bearing, state->first_bearing, state->colour, state->range};
        return 0;
    }
    uint16_t bearing = 0;
    uint8_t colour = 0, range = 0, last = 0;
    if (int status = ReadSectorEntry(area, state->position, bearing, colour, range, last);
        status != 0) {
        return status;
    }
    // Two entries in a row with one bearing cover the same arc twice, each with its own colour and
    // range: 900, 1800, 1800 gives 900-1800 two times. previous_start remembers where that arc
    // began.
    if (bearing == state->previous_bearing) {
        *sector = {state->previous_start, bearing, state->colour, state->range};
    } else {
        *sector = {state->previous_bearing, bearing, state->colour, state->range};
        state->previous_start = state->previous_bearing;
    }
    // The colour and range just read belong to the sector that begins at this bearing, so they
    // wait in the state for the next call. Stored before the sector is written, they would land
    // one sector too early.
    state->previous_bearing = bearing;
    state->colour = colour;
    state->range = range;
    state->last_seen = last;
    return 0;
}

int MDB_get_1st_light_flash(MDB_work_area_type* area, const MDB_aux_info_type* light,
                            MDB_light_flash_state_type* state, uint16_t* first, uint16_t* second) {
    if (area == nullptr || light == nullptr || state == nullptr || first == nullptr ||
        second == nullptr)
        return kEnd;
    std::memset(state, 0, sizeof *state);
    uint32_t count = 0;
    uint32_t at = 0;
    if (light->kind == kMdbAuxLight) {
        count = light->lt_phase_count;
        at = light->lt_phases_at;
    } else if (light->kind == kMdbAuxBuoy) {
        count = light->by_phase_count;
        at = light->by_phases_at;
    }
    if (count == 0 || at == 0) return kEnd;
    state->first_position = state->second_position = at;
    // The second list begins where the first ends, and runs and two-byte values hide that place,
    // so count values are stepped through to find it. With count 3, the bytes 85 01 42 (hex) are
    // 5, 5, 5 and then 1, 2, 2.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t ignored = 0;
        if (int status = StepList(area, state->second_position, state->second_last,
                                  state->second_repeats, ignored);
            status != 0) {
            return status;
        }
    }
    // Clears what the search left behind, so that no repeat from the first list runs on into the
    // second.
    state->first_last = state->second_last = 0;
    state->first_repeats = state->second_repeats = 0;
    state->pairs_left = static_cast<uint16_t>(count - 1);
    if (int status =
            StepList(area, state->first_position, state->first_last, state->first_repeats, *first);
        status != 0) {
        return status;
    }
    return StepList(area, state->second_position, state->second_last, state->second_repeats,
                    *second);
}

int MDB_get_nxt_light_flash(MDB_work_area_type* area, MDB_light_flash_state_type* state,
                            uint16_t* first, uint16_t* second) {
    if (area == nullptr || state == nullptr || first == nullptr || second == nullptr ||
        state->pairs_left == 0) {
        return kEnd;
    }
    // The pair is counted before it is read, so a failed read uses it up.
    --state->pairs_left;
    if (int status =
            StepList(area, state->first_position, state->first_last, state->first_repeats, *first);
        status != 0) {
        return status;
    }
    return StepList(area, state->second_position, state->second_last, state->second_repeats,
                    *second);
}

bool MDB_is_light_sector_visible(float start, float end, float bearing) {
    if (end > 360 || start < 0 || start > 360 || end < 0) return false;
    if (bearing < 0) bearing += 360;
    // Angles become 65536ths of a turn, so a difference cut to 16 bits wraps at north. For the
    // sector 350 to 10 and bearing 5, 1820 - 910 is 910, and 910 - 63715 wraps to 2731; both are
    // positive, so the answer is true. A bearing exactly on an edge gives 0 and is outside.
    auto units = [](float degrees) {
        return static_cast<int64_t>(static_cast<double>(degrees) * 65536.0 / 360.0);
    };
    const int16_t to_end = static_cast<int16_t>(static_cast<uint16_t>(units(end) - units(bearing)));
    const int16_t from_start =
        static_cast<int16_t>(static_cast<uint16_t>(units(bearing) - units(start)));
    return to_end > 0 && from_start > 0;
}

unsigned MDB_pnt_typ_to_obj_class(unsigned type) {
    if ((type >= 1 && type <= 13) || type == 276) return 5;
    if (type == 18 || (type >= 41 && type <= 50) || (type >= 267 && type <= 273) || type == 339)
        return 20;
    if (type == 29 || type == 340) return 32;
    return 18;
}
