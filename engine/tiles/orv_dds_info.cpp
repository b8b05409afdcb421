/*
 * Turns a data set's time and coverage flags into the bytes of a coverage file and back.
 * SaveCoverage builds the whole image in memory, a 25-byte header and then the flags, and writes
 * it in one go; LoadCoverage reads at most that much and hands it to LoadCoverageBytes, which does
 * the decoding. Both directions share the 20-character time text, so the two timestamp functions
 * have to stay in step.
 */
#include "engine/tiles/orv_dds_info.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Orvane {

std::string DamTimestampText(const Velmarsh::UTL::DateTime& time) {
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    time.GetDate(day, month, year);
    time.GetTimeOfDay(hour, minute, second);
    char text[32];
    // The remainders cap each field's width, so the text is 20 characters whatever the time holds,
    // as in 2024-03-05T07:08:09Z.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", year % 10000u, month % 100u,
                  day % 100u, hour % 100u, minute % 100u, second % 100u);
    return std::string(text, 20);
}

bool DamParseTimestamp(const char* data, size_t size, Velmarsh::UTL::DateTime& time) {
    if (data == nullptr || size < 20) return false;
    const std::string text(data, 20);
    if (text.find('\0') != std::string::npos) return false;
    return time.FromString(UNI::String(text), Velmarsh::UTL::DateStringIso);
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int OrvDdsInfoEx::SaveCoverage(const UNI::String& path) const {
    std::vector<uint8_t> bytes;
    bytes.push_back(sFileFormatVersion);
    const std::string stamp = DamTimestampText(time);
    bytes.insert(bytes.end(), stamp.begin(), stamp.end());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(kCoverageBytes >> (8 * i)));
    for (uint32_t b = 0; b < kCoverageBytes; ++b) {
        uint8_t v = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Flag b * 8 + bit sits at mask 0x80 >> bit: flag 10 is in byte 1 under 0x20.
            if (coverage.Get(static_cast<int>(b * 8 + bit))) v |= static_cast<uint8_t>(0x80 >> bit);
        }
        bytes.push_back(v);
    }
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.toUtf8().c_str(), "wb"));
    if (!f) return 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return 0;
    return std::fflush(f.get()) == 0 ? 1 : 0;
}

int OrvDdsInfoEx::LoadCoverageBytes(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 25 || data[0] != sFileFormatVersion) return 0;
    // The result is ignored, so the flags load even when the stamp does not parse.
    DamParseTimestamp(reinterpret_cast<const char*>(data + 1), 20, time);
    const uint32_t stored = uint32_t{data[21]} | uint32_t{data[22]} << 8 |
                            uint32_t{data[23]} << 16 | uint32_t{data[24]} << 24;
    // The flags as saved; a larger stored count is never read past the set.
    const size_t count = std::min<size_t>({stored, kCoverageBytes, size - 25});
    // Flags past count stay clear, so a file cut short among its flags still loads with those it
    // has.
    coverage.Clear();
    for (size_t b = 0; b < count; ++b) {
        for (int bit = 0; bit < 8; ++bit) {
            if (data[25 + b] & (0x80 >> bit)) coverage.Set(static_cast<int>(b * 8 + bit), true);
        }
    }
    return 1;
}

int OrvDdsInfoEx::LoadCoverage(const UNI::String& path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.toUtf8().c_str(), "rb"));
    if (!f) return 0;
    std::vector<uint8_t> bytes(25 + kCoverageBytes);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
    return LoadCoverageBytes(bytes.data(), got);
}

}  // namespace Orvane
