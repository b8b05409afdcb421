// Decodes attribute blocks made of arbitrary bytes, and reads the text
// resources of a chart made of arbitrary bytes.
//
// Input: byte 0 selects the mode (bit 0). Attributes (bit 0 clear): byte 1
// the class, byte 2 the zoom byte (lowest level in the high nibble), byte 3
// the depth unit, bytes 4..11 the two presence masks (big-endian), the rest
// the attribute block. Texts (bit 0 set): bytes 1..2 the selected language,
// the rest the chart file.
// Every read must stay inside the block or end with a status (a read past
// the file's end included), never throw; no write may leave the output records.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "fuzz/fuzz_chart_input.h"

namespace {

constexpr size_t kAttributeHead = 12;
constexpr size_t kTextHead = 3;

uint32_t Mask(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void Attributes(const uint8_t* data, size_t size) {
    if (size < kAttributeHead + 1 || size - kAttributeHead > 0xFFFF) {
        return;
    }
    const int chartId = fuzz_chart::RegisterInput("ch2_attribute_fuzz", ".qz2",
                                                  data + kAttributeHead, size - kAttributeHead);
    if (chartId < 0) {
        return;
    }
    featurecontext2_tag f{};
    f.cls = data[1];
    f.lowestLevel = static_cast<uint8_t>(data[2] >> 4);
    f.highestLevel = static_cast<uint8_t>(data[2] & 0x0F);
    f.depthUnit = data[3];
    f.classEntry.mask0 = Mask(data + 4);
    f.classEntry.mask1 = Mask(data + 8);
    f.attrOffset = 0;
    f.attrLength = static_cast<uint16_t>(size - kAttributeHead);
    AttributeInfo_tag out{};
    for (int position = 0; position < kS57AttributeListSize; ++position) {
        const int code = ch2_AttributeAtPositionForS57(f.cls, position);
        if (code != 0) {
            ch2_GetSpecificAttributeWithLock(chartId, &f, &out, code);
        }
    }
    for (int first = 1; ch2_GetAttribute(chartId, &f, &out, first) == CH2_SUCCESS; first = 0) {
    }
    ChartCacheLock lock(ch2_ChartCache());
    for (int code = 0; code <= kAttributeRows; ++code) {
        ReadPosition_tag pos{static_cast<uint32_t>(chartId), 0};
        if (GetAttributeIntoAttributeInfo(&pos, &f, code, &out) == CH2_SUCCESS &&
            out.kind == kAttrKindAnnoteDisplay) {
            MapContext2_tag ctx{};
            annotedisplay2_tag display{};
            const uint8_t zoom[2] = {f.lowestLevel, f.highestLevel};
            for (int level = -2; level < 18; ++level) {
                ctx.chartView.chartLevel = level;
                GetAnnoteAttributesForCurrentZoomLevel(&ctx, nullptr, zoom, &out, &display);
            }
        }
    }
}

void Texts(const uint8_t* data, size_t size) {
    if (size < kTextHead + 1) {
        return;
    }
    const int chartId =
        fuzz_chart::RegisterInput("ch2_attribute_fuzz", ".qz2", data + kTextHead, size - kTextHead);
    if (chartId < 0) {
        return;
    }
    auto ctx = std::make_unique<ResourceContext2_tag>();
    ctk2r_InitResourceContext(ctx.get());
    const char code[2] = {static_cast<char>(data[1]), static_cast<char>(data[2])};
    ch2_SetLanguage(code, ctx.get());
    int count = 0;
    ctk2r_LoadResourceContextWithLock(ctx.get(), chartId, &count);
    ChartCacheLock lock(ch2_ChartCache());
    char narrow[64];
    uint16_t wide[64];
    for (int id = 0; id < 48; ++id) {
        unsigned short length = sizeof(narrow);
        ch2_GetResourceText(id, ctx.get(), narrow, &length);
        length = 64;
        ch2_GetUnicodeResourceText(id, ctx.get(), wide, &length);
        length = sizeof(narrow);
        ch2_GetUTF8ResourceText(id, ctx.get(), narrow, &length);
        ch2_GetResourceTextLength(ctx.get(), id, &length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        Attributes(data, size);
    } else {
        Texts(data, size);
    }
    return 0;
}
