#pragma once
// One registered terrain data set: where its files are, its extents and how
// many drawing contexts hold it, plus the coverage flags and time that the
// coverage file keeps.

#include <array>
#include <cstdint>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

template <int N>
class OrvBooleanSet {
public:
    virtual ~OrvBooleanSet() = default;
    static constexpr int kWords = (N + 63) / 64;
    void Clear() { mWords.fill(0); }
    bool Get(int j) const { return (mWords[j / 64] >> (j % 64)) & 1u; }
    void Set(int j, bool on) {
        const uint64_t bit = uint64_t{1} << (j % 64);
        mWords[j / 64] = on ? (mWords[j / 64] | bit) : (mWords[j / 64] & ~bit);
    }

private:
    std::array<uint64_t, kWords> mWords{};
};

class OrvDdsInfo {
public:
    OrvDdsInfo() = default;
    OrvDdsInfo(const UNI::String& folder, const UNI::String& dataFolder, const UNI::String& name,
               int32_t origin)
        : registered(true), folder(folder), dataFolder(dataFolder), name(name), origin(origin) {}
    virtual ~OrvDdsInfo() = default;
    OrvDdsInfo(const OrvDdsInfo&) = default;
    OrvDdsInfo& operator=(const OrvDdsInfo&) = default;

    UNI::String GetCompletePath() const { return folder + name; }
    bool BoundsIntersect(const OrvGeoRect& rect) const {
        return registered && usable && bounds.Intersect(rect);
    }
    bool IsInside(const OrvGeoPoint& point) const {
        return registered && usable && bounds.Contains(point);
    }
    static bool Intersect(const OrvGeoRect& a, const OrvGeoRect& b) { return a.Intersect(b); }
    OrvDdsInfo& operator++() {
        ++bindCount;
        return *this;
    }
    OrvDdsInfo& operator--() {
        if (bindCount > 0) --bindCount;
        return *this;
    }
    OrvDdsInfo operator++(int) {
        OrvDdsInfo before = *this;
        ++*this;
        return before;
    }
    OrvDdsInfo operator--(int) {
        OrvDdsInfo before = *this;
        --*this;
        return before;
    }

    bool usable = false;
    bool registered = false;
    UNI::String folder;      // ends in "/"
    UNI::String dataFolder;  // relative to folder
    UNI::String name;
    int32_t origin = 0;
    OrvGeoRect bounds;
    OrvGeoPoint centre;
    int32_t bindCount = 0;
};

class OrvDdsInfoEx : public OrvDdsInfo {
public:
    using OrvDdsInfo::OrvDdsInfo;
    ~OrvDdsInfoEx() override = default;

    // The coverage file: version 0, the time as 20 characters, the u32 flag
    // byte count (1024) and the flags, most significant bit first. 1 written,
    // 0 when the file could not be written.
    int SaveCoverage(const UNI::String& path) const;
    // 1 read; 0 for a missing file, another version or a short file. At most
    // 1024 flag bytes are read, whatever the stored count says.
    int LoadCoverage(const UNI::String& path);
    // The same from bytes in memory.
    int LoadCoverageBytes(const uint8_t* data, size_t size);

    static constexpr uint8_t sFileFormatVersion = 0;
    static constexpr uint32_t kCoverageBytes = 1024;

    Velmarsh::UTL::DateTime time;
    OrvBooleanSet<8192> coverage;
};

// The 20 characters of "timestamp.txt" for a time.
std::string DamTimestampText(const Velmarsh::UTL::DateTime& time);
// Parses the first 20 bytes of a "timestamp.txt"; false (time unchanged)
// when they are not a time.
bool DamParseTimestamp(const char* data, size_t size, Velmarsh::UTL::DateTime& time);

}  // namespace Orvane
