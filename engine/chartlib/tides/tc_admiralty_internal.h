#pragma once
// Helpers shared by the Admiralty standard-port and secondary-port code.

#include <cstdint>

#include "engine/chartlib/tides/tc_admiralty.h"

// The group series of one set of coefficients with their node data, reused
// across evaluations (refreshed by the 1800 s rule). Holds pointers into
// itself: not copyable.
class BaPredictor {
public:
    explicit BaPredictor(const BaCoefficients_tag* coefficients);
    BaPredictor(const BaPredictor&) = delete;
    BaPredictor& operator=(const BaPredictor&) = delete;

    // Rounded height, millimetres, at station time t.
    int64_t Height(int64_t t);
    // Height, 16.16 millimetres.
    tc_fixed Fixed(int64_t t);
    // First high or low water after t, searched on the 16.16 heights (whole
    // millimetres would leave a flat top minutes wide); type 6 when the
    // 40-hour window closes no bracket.
    TcEvent_tag NextExtreme(int64_t t);

private:
    const BaCoefficients_tag* coefficients_;
    BaGroup_tag groups_[kBaGroups];
    BaComponents_tag components_;
};

// Station seconds of a local date and time. TC_OK or TC_DATE_CONVERSION.
uint32_t ba_local_to_station(const BaCoefficients_tag* c, uint32_t date, uint32_t time,
                             int64_t* out);
// True when the station times from .. to lie inside the node tables.
bool ba_span_valid(const BaCoefficients_tag* c, int64_t from, int64_t to);
// Remainders up to 30 s round down, 31 s and more up.
int64_t ba_round_to_minute(int64_t t);
// The secondary time difference (seconds, signed) of the largest magnitude.
int64_t ba_widest_difference(const BaPort_tag* work);
