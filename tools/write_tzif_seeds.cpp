// Writes the seed corpus of the zone-file fuzz target into
// fuzz/seeds/host_tzif_fuzz: zone files made by the tests' own writer (each
// behind the mode byte 0) and POSIX TZ strings (behind 1, or 3 for the
// extended times of version 3).
//   write_tzif_seeds <fuzz/seeds folder>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/device/tests/tzif_writer.h"

namespace fs = std::filesystem;

namespace {

// Puts the mode byte directly before the data with no length between them, so the data is
// everything after the first byte. Success requires the mode byte, all the data and the close to
// succeed.
bool Write(const fs::path& path, std::uint8_t mode, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written =
        std::fputc(mode, f) != EOF && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// The text goes in without a terminating zero or newline, so the file size alone sets where it
// ends.
bool WriteText(const fs::path& path, std::uint8_t mode, const std::string& text) {
    return Write(path, mode, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_tzif_seeds <fuzz/seeds folder>\n");
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "host_tzif_fuzz";
    tzifwriter::Zone rome = tzifwriter::RomeLike();
    tzifwriter::Zone version1 = rome;
    // The number 0, not the character '0': a version 1 zone file has a zero byte here, while later
    // versions use the digit characters, as below.
    version1.version = 0;
    tzifwriter::Zone version3 = rome;
    version3.version = '3';
    // Standard time is three hours behind UTC. The negative rule times need version 3: M3.5.0/-2
    // means 22:00 on the day before the last Sunday in March.
    version3.footer = "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1";
    tzifwriter::Zone leaps;
    leaps.types = {{0, 0, "UTC"}, {3600, 0, "ONE"}};
    // Leap times count the earlier leap seconds: 94694401 is the start of 1973, 94694400, plus
    // one. The last entry repeats the correction 2 instead of changing it.
    leaps.leaps = {{78796800, 1}, {94694401, 2}, {1700000000, 2}};
    // The start of 2000, 946684800, plus the two leap seconds so far. typeOf needs one entry per
    // time, isStd and isUt one per type.
    leaps.times = {946684802};
    leaps.typeOf = {1};
    leaps.isStd = {1, 1};
    leaps.isUt = {1, 1};
    leaps.footer = "ONE-1";
    // Version 4: the leap-second table cut at its start.
    tzifwriter::Zone cutLeaps = leaps;
    cutLeaps.version = '4';
    // The first correction is already 27, not 1. Its time is the start of 2017, 1483228800, plus
    // the 26 seconds before it; the transition below is likewise the start of 2020 plus 27.
    cutLeaps.leaps = {{1483228826, 27}, {1700000000, 27}};
    cutLeaps.times = {1577836827};
    bool ok = Write(dir / "rome_like_v2", 0, tzifwriter::Write(rome)) &&
              Write(dir / "rome_like_v1", 0, tzifwriter::Write(version1)) &&
              Write(dir / "signed_hours_v3", 0, tzifwriter::Write(version3)) &&
              Write(dir / "leap_seconds", 0, tzifwriter::Write(leaps)) &&
              Write(dir / "cut_leap_seconds_v4", 0, tzifwriter::Write(cutLeaps)) &&
              WriteText(dir / "tz_europe", 1, "CET-1CEST,M3.5.0,M10.5.0/3") &&
              WriteText(dir / "tz_julian", 1, "<+1030>-10:30<+11>-11,J60/2:30:15,300") &&
              WriteText(dir / "tz_extended", 3, "EST5EDT,0/0,J365/25");
    if (!ok) {
        std::fprintf(stderr, "write_tzif_seeds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
