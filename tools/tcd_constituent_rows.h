// What the tide tools that read a Tide Constituent Database (.tcd) through
// libtcd share: matching a database constituent to a row of our constituent
// table by its speed, and the database's level units in millimetres.
#pragma once

#include <cmath>
#include <cstring>

#include "engine/chartlib/tides/tc_node_tables.h"

// Degrees an hour of a row of our constituent table.
inline double RowSpeed(int row) {
    const TcConstituentRow_tag& r = constituent_table[row];
    return 360.0 * 3600.0 * std::ldexp(1.0, static_cast<int>(r.shift)) /
           static_cast<double>(r.period);
}

// The lowest row of our table with the speed (degrees an hour) of a
// database constituent, or -1 where none has it.
inline int MatchRow(double speed) {
    for (int row = 0; row < kTcConstituentRows; ++row) {
        if (constituent_table[row].period > 1 && std::fabs(RowSpeed(row) - speed) < 2e-6) {
            return row;
        }
    }
    return -1;
}

// Millimetres in one of the database's level units, or 0 where the units
// are not a height (a current station's knots).
inline double MillimetresPerUnit(const char* units) {
    if (std::strcmp(units, "feet") == 0) {
        return 304.8;
    }
    if (std::strcmp(units, "meters") == 0) {
        return 1000.0;
    }
    return 0.0;
}
