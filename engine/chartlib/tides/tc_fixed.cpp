#include "engine/chartlib/tides/tc_fixed.h"

#include <cstdint>
#include <limits>

// Magnitudes are taken as unsigned 64-bit values so that the most negative
// value has one too (2^63) and no step of the arithmetic overflows a signed
// type.

namespace {

constexpr tc_fixed kMax = std::numeric_limits<tc_fixed>::max();
constexpr tc_fixed kMin = std::numeric_limits<tc_fixed>::min();

uint64_t Magnitude(tc_fixed a) {
    return a < 0 ? uint64_t{0} - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
}

// The magnitude back with a sign; too large a magnitude saturates.
tc_fixed Signed(uint64_t magnitude, bool negative) {
    if (negative) {
        return magnitude >= uint64_t{1} << 63 ? kMin : -static_cast<tc_fixed>(magnitude);
    }
    return magnitude > static_cast<uint64_t>(kMax) ? kMax : static_cast<tc_fixed>(magnitude);
}

// table[i] + ((table[i + 1] - table[i]) x f + half) >> bits, the shift
// rounding as the tables' callers expect (arithmetic for a falling table).
tc_fixed Interpolate(tc_fixed low, tc_fixed high, tc_fixed fraction, int bits) {
    const tc_fixed d = (high - low) * fraction;
    const tc_fixed half = tc_fixed{1} << (bits - 1);
    const tc_fixed step = d >= 0 ? (d + half) >> bits : -((half - d) >> bits);
    return fixed_add(low, step);
}

tc_fixed TableSine(uint64_t u) {
    u &= 0xffff;
    const uint64_t i = u >> 7;
    return Interpolate(sin_array[i], sin_array[i + 1], static_cast<tc_fixed>(u & 127), 7);
}

// Scales by 2^count with saturation (the table holds factors up to 256).
tc_fixed ScaleUp(tc_fixed g, int count) {
    if (count <= 8) {
        return fixed_multiply_int(g, static_cast<int32_t>(sqrt_scale[count]));
    }
    if (count >= 62 || g > (kMax >> count)) {
        return kMax;
    }
    return g << count;
}

// (v + half) >> bits for v >= 0, without overflowing at the top of the range.
tc_fixed RoundedShift(tc_fixed v, int bits) {
    return static_cast<tc_fixed>((static_cast<uint64_t>(v) + (uint64_t{1} << (bits - 1))) >> bits);
}

tc_fixed InterpolateSqrt(tc_fixed c) {
    const tc_fixed i = c >> 10;
    return Interpolate(sqrt_array[i], sqrt_array[i + 1], c & 1023, 10);
}

}  // namespace

tc_fixed int_to_fixed(int64_t i) {
    tc_fixed r;
    if (__builtin_mul_overflow(i, kFixedOne, &r)) {
        return i < 0 ? kMin : kMax;
    }
    return r;
}

int64_t round_fixed_to_int(tc_fixed a) {
    if (a >= 0) {
        return static_cast<int64_t>((static_cast<uint64_t>(a) + 0x8000) >> 16);
    }
    return -static_cast<int64_t>((Magnitude(a) + 0x8000) >> 16);
}

tc_fixed fixed_minus(tc_fixed a) { return a == kMin ? kMax : -a; }

tc_fixed unsigned_change_sign(tc_fixed a) { return fixed_minus(a); }

tc_fixed fixed_add(tc_fixed a, tc_fixed b) {
    tc_fixed sum;
    if (__builtin_add_overflow(a, b, &sum)) {
        return a < 0 ? kMin : kMax;
    }
    return sum;
}

tc_fixed fixed_subtract(tc_fixed a, tc_fixed b) {
    tc_fixed difference;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return a < 0 ? kMin : kMax;
    }
    return difference;
}

tc_fixed fixed_multiply_int(tc_fixed a, int32_t n) {
    tc_fixed product;
    if (__builtin_mul_overflow(a, static_cast<tc_fixed>(n), &product)) {
        return (a < 0) != (n < 0) ? kMin : kMax;
    }
    return product;
}

tc_fixed fixed_scale(tc_fixed a, uint32_t n) {
    if (n == 0) {
        return 0;
    }
    const uint64_t q = (Magnitude(a) + n / 2) / n;
    return Signed(q, a < 0);
}

bool fixed_same_sign(tc_fixed a, tc_fixed b) { return (a < 0) == (b < 0); }

bool int_same_sign(int64_t a, int64_t b) { return (a < 0) == (b < 0); }

tc_fixed fixed_multiply(tc_fixed a, tc_fixed b) {
    const uint64_t ma = Magnitude(a);
    const uint64_t mb = Magnitude(b);
    const uint64_t ah = ma >> 8, al = ma & 0xff, bh = mb >> 8, bl = mb & 0xff;
    // Not saturating: the products wrap as unsigned values would.
    const uint64_t r = ah * bh + ((ah * bl + al * bh + 128) >> 8);
    if (r == 0) {
        return 0;
    }
    const tc_fixed value = static_cast<tc_fixed>(r);
    return (a < 0) != (b < 0) ? static_cast<tc_fixed>(uint64_t{0} - static_cast<uint64_t>(value))
                              : value;
}

tc_fixed fixed_square(tc_fixed a) {
    const uint64_t m = Magnitude(a);
    const uint64_t h = m >> 8, l = m & 0xff;
    const uint64_t r = h * h + ((h * l + 64) >> 7);
    return r > static_cast<uint64_t>(kMax) ? kMax : static_cast<tc_fixed>(r);
}

tc_fixed fixed_long_ratio(tc_fixed a, tc_fixed b) {
    // Outside 0 <= a <= b the ratio is held at its ends.
    if (b <= 0 || a <= 0) {
        return 0;
    }
    if (a >= b) {
        return kFixedOne;
    }
    const uint64_t divisor = static_cast<uint64_t>(b);
    uint64_t remainder = static_cast<uint64_t>(a);
    uint64_t quotient = 0;
    for (int step = 0; step < 16; ++step) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    if (2 * remainder >= divisor) {
        ++quotient;
    }
    return static_cast<tc_fixed>(quotient);
}

tc_fixed fixed_divide(tc_fixed a, tc_fixed b) {
    if (a == 0 || b == 0) {
        return 0;  // a zero divisor is never passed; 0 keeps it harmless
    }
    const uint64_t ma = Magnitude(a);
    const uint64_t mb = Magnitude(b);
    const uint64_t whole = ma / mb;
    if (whole > (static_cast<uint64_t>(kMax) >> 16)) {
        return (a < 0) != (b < 0) ? kMin : kMax;
    }
    // The remainder is below 2^63, so the ratio's domain holds.
    const uint64_t q =
        (whole << 16) + static_cast<uint64_t>(fixed_long_ratio(static_cast<tc_fixed>(ma % mb),
                                                               static_cast<tc_fixed>(mb)));
    return Signed(q, (a < 0) != (b < 0));
}

tc_fixed fixed_square_root(tc_fixed a) {
    if (a <= 0) {
        return 0;  // negative arguments are outside the domain
    }
    int count = 0;
    if (a >= 0x40000) {
        tc_fixed v = a;
        tc_fixed before;
        if (a < 0x100000) {
            // Bring v into [1, 4): a value that would round up to 4.0 is
            // divided once more, as the table ends at 4.0.
            do {
                before = v;
                v = RoundedShift(v, 2);
                count += 1;
            } while (before > 0xffffd);
        } else {
            do {
                before = v;
                v = RoundedShift(v, 4);
                count += 2;
            } while (before > 0xfffff7);
            if (before > 0x3ffff7) {
                v = RoundedShift(v, 2);
                count += 1;
            }
        }
        // Just below 16.0 the last division rounds up onto 4.0 itself, the
        // table's last row, which has no neighbour to interpolate towards;
        // 4.0 is the next row's 1.0 at one more factor of 2.
        if (v >= 0x40000) {
            v = RoundedShift(v, 2);
            count += 1;
        }
        const tc_fixed g = ScaleUp(InterpolateSqrt(v), count);
        // One Newton step; the halving rounds up.
        const tc_fixed sum = fixed_add(g, fixed_divide(a, g));
        return static_cast<tc_fixed>((static_cast<uint64_t>(sum) + 1) >> 1);
    }
    tc_fixed v = a;
    while (v < 0x4000) {
        v <<= 4;
        count += 2;
    }
    if (v < 0x10000) {
        v <<= 2;
        count += 1;
    }
    return fixed_scale(InterpolateSqrt(v), uint32_t{1} << count);
}

tc_fixed fixed_distance(tc_fixed r) {
    if (r < 0) r = 0;
    if (r > kFixedOne) r = kFixedOne;
    const tc_fixed i = r >> 9;
    return Interpolate(distance_array[i], distance_array[i + 1], r - 512 * i, 9);
}

tc_fixed fixed_positive_sin(tc_fixed angle) { return TableSine(static_cast<uint64_t>(angle)); }

tc_fixed fixed_positive_cos(tc_fixed angle) {
    return TableSine(static_cast<uint64_t>(angle) + 0x4000);
}

tc_fixed fixed_reduced_atan(tc_fixed r) {
    if (r < 0) r = 0;
    if (r > kFixedOne) r = kFixedOne;
    const tc_fixed i = r >> 9;
    return Interpolate(atan_array[i], atan_array[i + 1], r - 512 * i, 9);
}

void cartesian_to_polar(tc_fixed x, tc_fixed y, tc_fixed* angle, tc_fixed* magnitude) {
    const tc_fixed mx = Signed(Magnitude(x), false);
    const tc_fixed my = Signed(Magnitude(y), false);
    tc_fixed r;
    tc_fixed theta;
    if (my < mx) {
        r = fixed_long_ratio(my, mx);
        theta = fixed_reduced_atan(r);
    } else if (y == 0) {
        *angle = 0;
        *magnitude = 0;
        return;
    } else {
        r = fixed_long_ratio(mx, my);
        theta = 0x4000 - fixed_reduced_atan(r);
    }
    if (x < 0) {
        theta = 0x8000 - theta;
    }
    if (y < 0 && theta != 0) {
        theta = 0x10000 - theta;
    }
    *angle = theta;
    *magnitude = fixed_multiply(mx > my ? mx : my, fixed_distance(r));
}
