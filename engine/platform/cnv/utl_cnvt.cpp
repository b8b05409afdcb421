// The conversion entry point and the plain scale, copy, offset, temperature
// and fuel-economy routines of the table.

#include "engine/platform/cnv/utl_cnvt.h"

#include <cstring>

#include "engine/platform/cnv/utl_cnvt_access.h"
#include "engine/platform/cnv/utl_cnvt_rtn.h"

namespace {

using utl_cnvt_access::load;
using utl_cnvt_access::store;
using utl_cnvt_access::to_base;

// Metres in a nautical mile and a statute mile as the fuel-economy units
// define them, and one over each for the per-litre forms.
constexpr double kFuelNmM = 1852.0000118528;
constexpr double kFuelMiM = 1609.3470878864446;
constexpr double kFuelPerMi = 6.2137e-4;
constexpr double kFuelPerNm = 0.0005399568;

}  // namespace

// The bounds check has to precede both the table access and the narrowing to uint8_t, which would
// otherwise fold a large index onto a valid entry. The routines index the table again without
// checking.
bool UTL_cnvt(void* destination, const void* source, uint32_t index, int direction) {
    if (index >= UTL_CNVT_TBL_SIZE) {
        return false;
    }
    return utl_cnvt_tbl[index].routine(destination, source, static_cast<uint8_t>(index), direction);
}

bool utl_scle_float(void* destination, const void* source, uint8_t index, int direction) {
    const float v = load<float>(source);
    const float factor = utl_cnvt_tbl[index].factor;
    store(destination, to_base(direction) ? v * factor : v / factor);
    return true;
}

bool utl_scle_double(void* destination, const void* source, uint8_t index, int direction) {
    const double v = load<double>(source);
    const double factor = utl_cnvt_tbl[index].factor;
    store(destination, to_base(direction) ? v * factor : v / factor);
    return true;
}

bool utl_copy(void* destination, const void* source, uint8_t index, int /*direction*/) {
    if (destination != source) {
        // The byte count comes from the entry, so both buffers must hold that many bytes; memmove
        // permits them to overlap.
        std::memmove(destination, source, static_cast<size_t>(utl_cnvt_tbl[index].int_field));
    }
    return true;
}

// Returns false although it writes, so a caller cannot take false to mean that the destination is
// untouched.
bool stub(void* destination, const void* source, uint8_t /*index*/, int /*direction*/) {
    if (destination != source) {
        std::memmove(destination, source, sizeof(float));
    }
    return false;
}

bool utl_scle_float_offset(void* destination, const void* source, uint8_t index, int direction) {
    const float v = load<float>(source);
    const float factor = utl_cnvt_tbl[index].factor;
    const float offset = static_cast<float>(utl_cnvt_tbl[index].int_field);
    // The offset is in base units here: it is subtracted after scaling and added back before
    // dividing.
    store(destination, to_base(direction) ? v * factor - offset : (v + offset) / factor);
    return true;
}

bool utl_offset_float_scle(void* destination, const void* source, uint8_t index, int direction) {
    const float v = load<float>(source);
    const float factor = utl_cnvt_tbl[index].factor;
    const float offset = static_cast<float>(utl_cnvt_tbl[index].int_field);
    // The offset is in the entry's own units here, so it is removed before scaling and added after
    // dividing, the reverse of utl_scle_float_offset.
    store(destination, to_base(direction) ? factor * (v - offset) : v / factor + offset);
    return true;
}

bool utl_cnvt_temp(void* destination, const void* source, uint8_t index, int direction) {
    const float v = load<float>(source);
    float result;
    if (index == UTL_KELV_UNITS) {
        result = to_base(direction) ? v - 273.15f : v + 273.15f;
    } else {
        // Every index other than kelvin is treated as Fahrenheit. 212 gives 180 * 0.5555556, about
        // 100 Celsius, where 0.5555556 stands for 5/9.
        result = to_base(direction) ? (v - 32.0f) * 0.5555556f : v * 1.8f + 32.0f;
    }
    store(destination, result);
    return true;
}

// Per-distance entries ignore the direction, since dividing a constant by the value works both
// ways; per-litre entries are proportional and need it. Other indices go to stub, which copies the
// float and returns false.
bool utl_cnvt_fuel_econ(void* destination, const void* source, uint8_t index, int direction) {
    const bool per_litre =
        index == UTL_KM_PER_L_UNITS || index == UTL_MI_PER_L_UNITS || index == UTL_NM_PER_L_UNITS;
    const bool per_distance =
        index == UTL_L_PER_NM_UNITS || index == UTL_L_PER_KM_UNITS || index == UTL_L_PER_MI_UNITS;
    if (!per_litre && !per_distance) {
        return stub(destination, source, index, direction);
    }
    // Anything but 0 or 1 is refused without writing, unlike in the routines that take every
    // non-zero direction as away from base.
    if (per_litre && direction != 0 && direction != 1) {
        return false;
    }
    const double v = load<float>(source);
    // Handled before the switch because the per-distance forms divide by v.
    if (v == 0.0) {
        // No distance per litre is simply 0; no litres per distance has no
        // economy at all.
        store(destination, per_litre ? 0.0f : UTL_INVALID_FLOAT);
        return per_litre;
    }
    double result = 0.0;
    switch (index) {
        // Litres per distance and metres per cubic metre are reciprocal, so
        // each conversion is its own inverse.
        case UTL_L_PER_NM_UNITS:
            // v litres is v / 1000 cubic metres for one nautical mile, so metres per cubic metre
            // is the mile's length times 1000 over v.
            result = kFuelNmM * 1000.0 / v;
            break;
        case UTL_L_PER_MI_UNITS:
            result = kFuelMiM * 1000.0 / v;
            break;
        case UTL_L_PER_KM_UNITS:
            // 2 litres per km gives 500000 metres per cubic metre, and 1e6 / 500000 gives 2 again.
            result = 1e6 / v;
            break;
        case UTL_KM_PER_L_UNITS:
            // 10 km per litre is 10000 m for 0.001 cubic metre, so 1e7 in base; the way back
            // multiplies by 1e-6.
            result = direction == 0 ? v * 1e6 : v * 0.001 * 0.001;
            break;
        case UTL_MI_PER_L_UNITS:
            result = direction == 0 ? v * kFuelMiM * 1000.0 : v * kFuelPerMi * 0.001;
            break;
        // Only nautical miles per litre gets here, as the check at the top has turned away indices
        // outside the six.
        default:
            result = direction == 0 ? v * kFuelNmM * 1000.0 : v * kFuelPerNm * 0.001;
            break;
    }
    store(destination, static_cast<float>(result));
    return true;
}
