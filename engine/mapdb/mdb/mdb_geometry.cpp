/*
 * Works on boxes whose edges are 32-bit semicircles, finds runs of equal records with a
 * caller-supplied probe, and does calendar sums. Longitudes go through unsigned arithmetic, so a
 * box that crosses 180 degrees keeps its true width. The search box and the rough box are built in
 * fixed point from a cosine, and the overlap test then compares such boxes. The calendar functions
 * share one day count and one leap-year rule. Nothing is kept between calls.
 */
#include "engine/mapdb/mdb/mdb_geometry.h"

#include <algorithm>
#include <limits>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/mth/mth_fixed.h"

namespace {

constexpr int32_t kMinS32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxS32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kQuarterTurn = int64_t{1} << 30;  // 90 degrees

// 32-bit wrap-around arithmetic on semicircles.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

bool CoversAllLongitudes(const bbox_type& box) {
    return box.west == kMinS32 && box.east == kMaxS32;
}

// An east edge of exactly 180 degrees wraps to INT32_MIN, the same value as -180. Reading it as
// INT32_MAX keeps the edge at the eastern end.
int32_t EastOf(const bbox_type& box) { return box.east == kMinS32 ? kMaxS32 : box.east; }

void BoxOfPoints(const scposn_type_& p1, const scposn_type_& p2, bbox_type* box) {
    box->north = std::max(p1.lat, p2.lat);
    box->south = std::min(p1.lat, p2.lat);
    box->east = std::max(p1.lon, p2.lon);
    box->west = std::min(p1.lon, p2.lon);
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr uint16_t kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};
constexpr uint8_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

void MDB_bbxs_ovrlp(const bbox_type* a, const bbox_type* b, bool* overlap) {
    if (overlap == nullptr) {
        return;
    }
    *overlap = false;
    if (a == nullptr || b == nullptr) {
        return;
    }
    // Strict comparisons let boxes that merely touch along a parallel count as overlapping.
    if (a->south > b->north || a->north < b->south) {
        return;
    }
    if (CoversAllLongitudes(*a) || CoversAllLongitudes(*b)) {
        *overlap = true;
        return;
    }
    const int32_t aEast = EastOf(*a);
    const int32_t bEast = EastOf(*b);
    // Unsigned subtraction gives the width modulo a full turn: west 0x70000000 and east 0x90000000
    // give 0x20000000, although the signed east is below west.
    const uint32_t aWidth = static_cast<uint32_t>(aEast) - static_cast<uint32_t>(a->west);
    const uint32_t bWidth = static_cast<uint32_t>(bEast) - static_cast<uint32_t>(b->west);
    const bool aIsWider = aWidth >= bWidth;
    const int32_t wideWest = aIsWider ? a->west : b->west;
    const int32_t wideEast = aIsWider ? aEast : bEast;
    const int32_t narrowWest = aIsWider ? b->west : a->west;
    const int32_t narrowEast = aIsWider ? bEast : aEast;
    // Turn the longitudes so that the wider box starts at the lowest value;
    // then one of the narrower box's edges lies within it when they meet.
    const int32_t shift = static_cast<int32_t>(static_cast<uint32_t>(wideWest) ^ 0x80000000u);
    // With wideWest 0x70000000 the shift is 0xF0000000, and an east edge of 0x90000000 becomes
    // 0xA0000000. A narrow west edge of 0x88000000 becomes 0x98000000, which is lower, so the
    // boxes meet.
    const int32_t limit = Sub(wideEast, shift);
    *overlap = Sub(narrowWest, shift) <= limit || Sub(narrowEast, shift) <= limit;
}

int mdb_binary_search(mdb_bscf_type probe, void* context, int low, int high, int* index) {
    if (probe == nullptr) {
        if (index != nullptr) {
            *index = low;
        }
        return 0;
    }
    // The bounds are offsets from low. An empty range (high below low) skips the loop and reports
    // low as the insertion point.
    int good = 0;
    int bad = high - low;
    int middle = 0;
    int answer = -1;
    bool found = false;
    while (good <= bad) {
        middle = (bad + good) / 2;
        answer = probe(context, low + middle);
        if (answer == MDB_BSCF_AFTER) {
            bad = middle - 1;
        } else if (answer == MDB_BSCF_BEFORE) {
            good = middle + 1;
        } else {
            found = answer == MDB_BSCF_EQUAL;
            break;
        }
    }
    // For records 10, 20, 30 and key 25 the last probe is offset 2, which lies after the key, so
    // the insertion point is low + 2. A probe that stops the search reports the offset it stopped
    // at.
    if (!found) {
        if (index != nullptr) {
            *index = low + middle + (answer == MDB_BSCF_BEFORE ? 1 : 0);
        }
        return 0;
    }
    // The last match lies between middle and bad.
    int last = middle;
    while (last != bad) {
        // Rounding up makes the probe differ from last, so the loop advances even when bad is last
        // + 1.
        const int probeAt = (bad + last + 1) / 2;
        const int r = probe(context, low + probeAt);
        if (r == MDB_BSCF_EQUAL) {
            last = probeAt;
        } else if (r == MDB_BSCF_AFTER) {
            bad = probeAt - 1;
        } else {
            // A record that cannot be compared: count only the matches seen.
            bad = last;
            break;
        }
    }
    // The first match lies between good and middle; middle stays a match.
    while (middle >= good) {
        // Rounding down lets middle move towards good. For records 1, 2, 2, 2, 3 and key 2, middle
        // goes from 2 to 1 and bad ends at 3, which gives index 1 and count 3.
        const int probeAt = (middle + good) / 2;
        const int r = probe(context, low + probeAt);
        if (r == MDB_BSCF_EQUAL) {
            if (middle == good) {
                ++good;
            } else {
                middle = probeAt;
            }
        } else if (r == MDB_BSCF_BEFORE) {
            good = probeAt + 1;
        } else {
            good = middle + 1;
        }
    }
    if (index != nullptr) {
        *index = low + middle;
    }
    return bad - middle + 1;
}

int32_t mdb_calc_alen(int32_t a, int32_t b) {
    // The squares need 64 bits; lengths of 5 and 3 give 16 and so 4.
    const int64_t difference = int64_t{a} * a - int64_t{b} * b;
    if (difference <= 0) {
        return 0;
    }
    return static_cast<int32_t>(MTH_fixd_sqrt_u64(static_cast<uint64_t>(difference)));
}

void MDB_calc_srch_bbox(const scposn_type_* point, int32_t radius, int32_t cosine, bbox_type* box) {
    if (point == nullptr || box == nullptr) {
        return;
    }
    box->south = static_cast<int32_t>(std::max(int64_t{point->lat} - radius, -kQuarterTurn));
    box->north = static_cast<int32_t>(std::min(int64_t{point->lat} + radius, kQuarterTurn));
    // The longitude radius grows by 1 / cosine, because meridians close up away from the equator.
    // The guard keeps that quotient below a quarter turn; where it fails, the radius is used
    // unscaled.
    const int32_t lonRadius =
        MTH_fixd_mul_s32(0x3FFFFFFF, cosine) > radius ? MTH_fixd_div_s32(radius, cosine) : radius;
    box->west = Sub(point->lon, lonRadius);
    box->east = Add(point->lon, lonRadius);
}

void MDB_calc_rough_bbox(const scposn_type_* p1, const scposn_type_* p2, int32_t length,
                         bbox_type* box) {
    if (p1 == nullptr || p2 == nullptr || box == nullptr) {
        return;
    }
    if (length <= 0) {
        BoxOfPoints(*p1, *p2, box);
        return;
    }
    // Halving before adding keeps the sum within 32 bits. The cosine is then taken as the sine of
    // the latitude plus 90 degrees, and a zero is replaced since it divides further down.
    const int32_t midLat = p2->lat / 2 + p1->lat / 2;
    int32_t cosine = MTH_fixd_sin_s32(Add(midLat, 0x40000000));
    if (cosine == 0) {
        cosine = 1;
    }
    const int32_t dx = MTH_fixd_mul_s32(Sub(p2->lon, p1->lon), cosine);
    const int32_t dlat = Sub(p2->lat, p1->lat);
    const uint32_t d = MTH_fixd_mag_2dvec(dx, dlat, kMinS32);
    if (d >= static_cast<uint32_t>(length)) {
        BoxOfPoints(*p1, *p2, box);
        return;
    }
    const int32_t half = length / 2;
    int32_t lonHalf = half;
    int32_t latHalf = half;
    // Below 256 semicircles the direction of the segment is too coarse to use, and the ellipse is
    // treated as a circle of radius half.
    if (d >= 256) {
        const int32_t distance = static_cast<int32_t>(d);
        const int32_t minorHalf = mdb_calc_alen(length, distance) / 2;
        const int32_t ux = MTH_fixd_div_s32(dx, distance);
        const int32_t uy = MTH_fixd_div_s32(dlat, distance);
        // These are the half extents of a rotated ellipse. A length of 5000 and ends 3000 apart
        // due east on the equator give a minor half axis of 2000, so about 2500 in longitude and
        // 2000 in latitude.
        lonHalf = static_cast<int32_t>(MTH_fixd_mag_2dvec(
            MTH_fixd_mul_s32(half, ux), MTH_fixd_mul_s32(minorHalf, uy), kMinS32));
        latHalf = static_cast<int32_t>(MTH_fixd_mag_2dvec(
            MTH_fixd_mul_s32(half, uy), MTH_fixd_mul_s32(minorHalf, ux), kMinS32));
    }
    const int32_t lonExtent = MTH_fixd_div_s32(lonHalf, cosine);
    const int32_t smallerLon = std::min(p1->lon, p2->lon);
    const int32_t largerLon = std::max(p1->lon, p2->lon);
    const int32_t midLon =
        static_cast<int32_t>(smallerLon + (static_cast<int64_t>(largerLon) - smallerLon) / 2);
    box->north = Add(Add(midLat, latHalf), 512);
    box->south = Sub(Sub(midLat, latHalf), 512);
    box->east = Add(Add(midLon, lonExtent), 512);
    box->west = Sub(Sub(midLon, lonExtent), 512);
}

void mdb_calc_bbox_from_hdr(int32_t north, int32_t south, int32_t west, int32_t east,
                            bbox_type* box) {
    if (box == nullptr) {
        return;
    }
    const auto widen = [](int32_t value) {
        return static_cast<int32_t>(static_cast<uint32_t>(value) << 8);
    };
    box->north = widen(north);
    box->south = widen(south);
    box->west = widen(west);
    // The 24-bit value -0x800000 is 180 degrees seen from the east. Shifted like the rest it would
    // become INT32_MIN, and a world-wide box would not pass CoversAllLongitudes.
    box->east = east == -0x800000 ? kMaxS32 : widen(east);
}

uint32_t mdb_date_to_ad_days(const date_type* date) {
    if (date == nullptr) {
        return 0;
    }
    // For 1 March 2000, 1999 full years give 730119 days, the 60 days before March bring 730179
    // and the day itself 730180. A month outside 1 to 12 adds no month days.
    const uint32_t before = date->year == 0 ? 0u : date->year - 1u;
    uint32_t days = before * 365u + before / 4u - before / 100u + before / 400u;
    if (date->month >= 1 && date->month <= 12) {
        days += kDaysBeforeMonth[IsLeapYear(date->year) ? 1 : 0][date->month - 1];
    }
    return days + date->day;
}

uint8_t mdb_get_day_of_week(const date_type* date) {
    // Day 1 was a Monday, hence the + 1: 730180 % 7 is 3, which gives 4, Wednesday. A null date
    // counts as day 0 and gives 1.
    return static_cast<uint8_t>(mdb_date_to_ad_days(date) % 7u + 1u);
}

uint8_t mdb_get_days_in_month(const date_type* date) {
    if (date == nullptr || date->month < 1 || date->month > 12) {
        return 0;
    }
    if (date->month == 2 && IsLeapYear(date->year)) {
        return 29;
    }
    return kDaysInMonth[date->month - 1];
}

uint8_t mdb_cmp_dates(const date_type* a, const date_type* b) {
    const auto key = [](const date_type* d) {
        // Year, month and day are packed from high to low, so one integer comparison orders the
        // dates. Both pointers must be valid.
        return (uint32_t{d->year} << 16) | (uint32_t{d->month} << 8) | d->day;
    };
    const uint32_t ka = key(a);
    const uint32_t kb = key(b);
    return ka < kb ? 0 : (ka == kb ? 1 : 2);
}
