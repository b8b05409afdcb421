#include "engine/chartregistry/orv_chart_header.h"

#include <cstdint>
#include <cstdio>

#include "engine/chartlib/reader/ch2_chart_info.h"

namespace {
constexpr size_t kHeaderBytes = 132;
constexpr size_t kBodyOffset = 4;
}  // namespace

bool xf2_ReadChartHeader(const char* path, EChartInfo2_tag* info) {
    if (path == nullptr || info == nullptr) {
        return false;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    // Room for the whole minimum body so that the decoder never reads past
    // what was read; the bytes after the 132 read stay zero.
    uint8_t bytes[kBodyOffset + kChartInfoMinBody] = {};
    const size_t got = std::fread(bytes, 1, kHeaderBytes, file);
    std::fclose(file);
    if (got != kHeaderBytes) {
        return false;
    }
    ch2_DecodeChartInfoBody(bytes + kBodyOffset, info);
    return true;
}
