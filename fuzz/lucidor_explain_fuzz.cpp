// Chart-object explanations of an object description made of arbitrary
// bytes, in each of the five rule sets (English, French, German, Italian,
// Spanish) and, by the language byte, any other language code: the sentence
// (single object or master with slaves) and a detail line for every item.
//
// Input: byte 0 flags (bit 0 master, bit 1 light, bit 2 fog signal, bit 3
// topmark, bit 4 abbreviation asked), byte 1 the slave count, byte 2 the
// depth unit, byte 3 the extra language code's low byte; then items of 12
// bytes: header (2, sign-extended), code (2, sign-extended), value type (1),
// a list length n (1, at most 15), a real value (4) and an integer (2); the
// n list values follow as signed bytes, and a text item takes its text from
// the next 8 bytes. Codes cover every class and attribute and run past
// both ends of the tables.
// No rule may read outside a table, whatever code, value or unit it meets.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/portrayal/lucidor_tables.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "fuzz/fuzz_check.h"

namespace {

int16_t Read16(const uint8_t* p) {
    uint16_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return static_cast<int16_t>(v);
}

Orvane::PltkObjDescr Describe(const uint8_t* data, size_t size, size_t& pos) {
    Orvane::PltkObjDescr d;
    const uint8_t flags = data[0];
    d.master = flags & 1u;
    d.hasLight = (flags >> 1) & 1u;
    d.hasFogSignal = (flags >> 2) & 1u;
    d.hasTopmark = (flags >> 3) & 1u;
    d.slaveCount = data[1];
    while (pos + 12 <= size && d.items.size() < 64) {
        const uint8_t* p = data + pos;
        Orvane::PltkObjectDescrItem item;
        item.header = Read16(p);
        item.code = Read16(p + 2);
        item.valueType = p[4];
        const int n = p[5] & 15;
        float real = 0.0f;
        std::memcpy(&real, p + 6, sizeof real);
        item.value.setValue(real);
        pos += 12;
        std::vector<int> values;
        values.push_back(Read16(p + 10));
        for (int i = 0; i < n && pos < size; ++i, ++pos) {
            values.push_back(static_cast<int8_t>(data[pos]));
        }
        item.value.setValue(values);
        if (item.valueType == Orvane::kPltkValueText && pos + 8 <= size) {
            item.value.setValue(
                UNI::String(std::string(reinterpret_cast<const char*>(data + pos), 8)));
            pos += 8;
        }
        d.items.push_back(item);
    }
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    size_t pos = 4;
    const Orvane::PltkObjDescr d = Describe(data, size, pos);
    Orvane::PltkChartCtx ctx;
    ctx.depthUnit = data[2];
    const int32_t languages[] = {Orvane::kLucidorEnglish, Orvane::kLucidorFrench,
                                 Orvane::kLucidorGerman,  Orvane::kLucidorItalian,
                                 Orvane::kLucidorSpanish, Orvane::kLucidorEnglish ^ data[3]};
    Orvane::OrvLucidor lucidor;
    for (const int32_t language : languages) {
        lucidor.SetLanguage(language);
        CHECK(lucidor.GetLanguageCode() == language);
        bool abbreviation = (data[0] & 0x10u) != 0;
        const UNI::String sentence = lucidor.GetNaturalLanguageString(ctx, d, abbreviation, 1);
        CHECK(sentence.toUtf8().size() < 1u << 20);
        for (const Orvane::PltkObjectDescrItem& item : d.items) {
            const int object = d.items.empty() ? 0 : d.items.front().code;
            lucidor.GetDetailedLanguageStrings(ctx, object, item, (data[0] & 0x20u) != 0, true);
            lucidor.GetAttributeEnumText(item.code, item.header);
            lucidor.GetS57CodeTextShortDescription(item.code);
            lucidor.GetExtendS57AttributeEncodingText(item.code);
        }
    }
    return 0;
}
