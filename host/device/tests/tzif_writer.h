#pragma once
// A small writer of compiled zone files (TZif) for tests and fuzz seeds. It
// writes whatever it is given, invalid values included, so that a test can
// make exactly the fault it wants; a zone of version 2 or 3 gets a 32-bit
// block with the transitions and leap seconds that fit 32 bits, then the
// 64-bit block and the footer.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tzifwriter {

struct Type {
    std::int32_t offset = 0;
    std::uint8_t isDst = 0;
    std::string abbreviation;
};

struct Leap {
    std::int64_t occurrence = 0;
    std::int32_t correction = 0;
};

struct Zone {
    char version = '2';  // 0 for version 1
    std::vector<std::int64_t> times;
    std::vector<std::uint8_t> typeOf;  // one per time
    std::vector<Type> types;
    std::vector<Leap> leaps;
    std::vector<std::uint8_t> isStd;  // empty or one per type
    std::vector<std::uint8_t> isUt;   // empty or one per type
    std::string footer;
};

class Bytes {
public:
    void U8(std::uint32_t v) { b_.push_back(static_cast<std::uint8_t>(v)); }
    void U32(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) U8(v >> shift);
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) {
        const auto u = static_cast<std::uint64_t>(v);
        U32(static_cast<std::uint32_t>(u >> 32));
        U32(static_cast<std::uint32_t>(u));
    }
    void Text(const std::string& s) { b_.insert(b_.end(), s.begin(), s.end()); }
    std::vector<std::uint8_t>& bytes() { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

inline bool Fits32(std::int64_t t) {
    return t >= std::numeric_limits<std::int32_t>::min() &&
           t <= std::numeric_limits<std::int32_t>::max();
}

inline void WriteBlock(Bytes& out, const Zone& z, bool wide) {
    std::vector<std::size_t> times;
    for (std::size_t i = 0; i < z.times.size(); ++i)
        if (wide || Fits32(z.times[i])) times.push_back(i);
    std::vector<std::size_t> leaps;
    for (std::size_t i = 0; i < z.leaps.size(); ++i)
        if (wide || Fits32(z.leaps[i].occurrence)) leaps.push_back(i);
    std::string chars;
    std::vector<std::uint8_t> index;
    for (const Type& t : z.types) {
        index.push_back(static_cast<std::uint8_t>(chars.size()));
        chars += t.abbreviation;
        chars.push_back('\0');
    }
    out.Text("TZif");
    out.U8(static_cast<std::uint8_t>(z.version));
    for (int i = 0; i < 15; ++i) out.U8(0);
    out.U32(static_cast<std::uint32_t>(z.isUt.size()));
    out.U32(static_cast<std::uint32_t>(z.isStd.size()));
    out.U32(static_cast<std::uint32_t>(leaps.size()));
    out.U32(static_cast<std::uint32_t>(times.size()));
    out.U32(static_cast<std::uint32_t>(z.types.size()));
    out.U32(static_cast<std::uint32_t>(chars.size()));
    for (std::size_t i : times) {
        if (wide)
            out.I64(z.times[i]);
        else
            out.I32(static_cast<std::int32_t>(z.times[i]));
    }
    for (std::size_t i : times) out.U8(i < z.typeOf.size() ? z.typeOf[i] : 0);
    for (std::size_t i = 0; i < z.types.size(); ++i) {
        out.I32(z.types[i].offset);
        out.U8(z.types[i].isDst);
        out.U8(index[i]);
    }
    out.Text(chars);
    for (std::size_t i : leaps) {
        if (wide)
            out.I64(z.leaps[i].occurrence);
        else
            out.I32(static_cast<std::int32_t>(z.leaps[i].occurrence));
        out.I32(z.leaps[i].correction);
    }
    for (std::uint8_t v : z.isStd) out.U8(v);
    for (std::uint8_t v : z.isUt) out.U8(v);
}

inline std::vector<std::uint8_t> Write(const Zone& z) {
    Bytes out;
    WriteBlock(out, z, false);
    if (z.version != 0) {
        WriteBlock(out, z, true);
        out.U8('\n');
        out.Text(z.footer);
        out.U8('\n');
    }
    return std::move(out.bytes());
}

// A zone like Rome's: local mean time, then central European time with
// summer time for 2020 and 2021, then the footer's rule.
inline Zone RomeLike() {
    Zone z;
    z.types = {{2996, 0, "LMT"}, {3600, 0, "CET"}, {7200, 1, "CEST"}};
    z.times = {
        -3252098996,  // 1866-12-12 local mean time ends
        1585443600,   // 2020-03-29 01:00 UTC
        1603587600,   // 2020-10-25 01:00 UTC
        1616893200,   // 2021-03-28 01:00 UTC
        1635642000,   // 2021-10-31 01:00 UTC
    };
    z.typeOf = {1, 2, 1, 2, 1};
    z.footer = "CET-1CEST,M3.5.0,M10.5.0/3";
    return z;
}

}  // namespace tzifwriter
