#pragma once
// Box arithmetic in 32-bit semicircles, the generic binary search over sorted
// records and the reader's calendar.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_semicircles.h"

struct date_type;

// The answer of a binary-search probe.
enum mdb_bscf_rslt_type : int {
    MDB_BSCF_EQUAL = 0,   // the probe equals the key
    MDB_BSCF_AFTER = 1,   // the probe lies after the key
    MDB_BSCF_BEFORE = 2,  // the probe lies before the key
    // Any other value ends the search (for instance a record that cannot be
    // read).
    MDB_BSCF_STOP = 3,
};

// Compares the record at index with the caller's key held in context.
using mdb_bscf_type = int (*)(void* context, int index);

// Whether boxes a and b overlap (longitudes wrap at 180 degrees; a box with
// west INT32_MIN and east INT32_MAX covers all of them). overlap is written
// in every case; null arguments leave it false (or untouched when null).
void MDB_bbxs_ovrlp(const bbox_type* a, const bbox_type* b, bool* overlap);

// Searches indices low..high (inclusive) with probe. Returns the number of
// matching records, with *index the first of them; with no match returns 0
// and *index the insertion point. index may be null.
int mdb_binary_search(mdb_bscf_type probe, void* context, int low, int high, int* index);

// The integer square root of a^2 - b^2 (0 when that is negative): the minor
// axis of an ellipse of major axis a whose foci are b apart.
int32_t mdb_calc_alen(int32_t a, int32_t b);

// The box searched around point: radius in semicircles, cosine the cosine of
// the point's latitude in Q31. Latitudes are held within +-90 degrees,
// longitudes wrap.
void MDB_calc_srch_bbox(const scposn_type_* point, int32_t radius, int32_t cosine, bbox_type* box);

// The box of the points within length (semicircles, summed distance to both
// ends) of the segment p1-p2; length <= 0: the box of the two ends.
void MDB_calc_rough_bbox(const scposn_type_* p1, const scposn_type_* p2, int32_t length,
                         bbox_type* box);

// The box of a tree header's signed 24-bit edges.
void mdb_calc_bbox_from_hdr(int32_t north, int32_t south, int32_t west, int32_t east,
                            bbox_type* box);

// Days since the proleptic Gregorian 31 December of year 0 (1 January of
// year 1 is day 1).
uint32_t mdb_date_to_ad_days(const date_type* date);
// 1 Sunday .. 7 Saturday.
uint8_t mdb_get_day_of_week(const date_type* date);
// Days in the date's month; month 0 or above 12 gives 0.
uint8_t mdb_get_days_in_month(const date_type* date);
// 0 when a is earlier than b, 1 when equal, 2 when later.
uint8_t mdb_cmp_dates(const date_type* a, const date_type* b);
