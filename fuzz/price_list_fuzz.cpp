// The fuel price list's text form: any text decodes without harm, and what a
// list encodes decodes into the same list (the round trip is stable).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/features/orv_price_list.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Orvane::OrvPriceList list;
    list.Decode(UNI::String(text));
    const UNI::String first = list.Encode();
    Orvane::OrvPriceList again;
    again.Decode(first);
    CHECK(again.Encode() == first);
    CHECK(again.GetCount() <= list.GetCount());

    Orvane::OrvRetailProduct product;
    if (product.Decode(UNI::String(text))) {
        CHECK(product.HasPrice());
        CHECK(product.GetPriceInThousandths() >= 0);
        UNI::String encoded;
        CHECK(product.Encode(encoded));
        Orvane::OrvRetailProduct back;
        CHECK(back.Decode(encoded));
        CHECK(back.GetPriceInThousandths() == product.GetPriceInThousandths());
    } else {
        CHECK(!product.HasPrice());
    }
    return 0;
}
