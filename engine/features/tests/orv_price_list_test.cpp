// The fuel price list's one-line text: products decoded, merged into a list
// and encoded back; prices kept exactly to the thousandth; edits that keep a
// product's currency; the default products of a fuel station.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/features/orv_price_list.h"
#include "engine/foundation/utl_date_time.h"

namespace price_list {

using Orvane::OrvPriceList;
using Orvane::OrvRetailProduct;

// Checks a single product first and then the list built from such products, with each test making
// its own objects and sharing nothing. A literal is decoded, read back through the getters and
// encoded again, and the result is compared as text, since the encoder writes one normal form:
// three decimals and a dashed date. The helper here returns that text as UTF-8 and ignores the
// answer of Encode, so tests about a refused encode call Encode themselves.
std::string Encoded(const OrvRetailProduct& product) {
    UNI::String text;
    product.Encode(text);
    return text.toUtf8();
}

TEST(RetailProduct, DecodesAndEncodesTheStoredText) {
    OrvRetailProduct product;
    ASSERT_TRUE(product.Decode(UNI::String("GAS: 1.899 EUR on 2021-05-04")));
    EXPECT_EQ(product.GetKey().toUtf8(), "GAS");
    EXPECT_EQ(product.GetPriceInThousandths(), 1899);
    UNI::String currency;
    EXPECT_TRUE(product.GetCurrency(currency));
    EXPECT_EQ(currency.toUtf8(), "EUR");
    Velmarsh::UTL::DateTime date;
    ASSERT_TRUE(product.GetLastModified(date));
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;
    // The order is day, month, year. All three are unsigned, so a swap would compile unnoticed;
    // year, month and day therefore differ in the sample date.
    date.GetDate(day, month, year);
    EXPECT_EQ(year, 2021u);
    EXPECT_EQ(month, 5u);
    EXPECT_EQ(day, 4u);
    EXPECT_EQ(Encoded(product), "GAS: 1.899 EUR on 2021-05-04");
}

TEST(RetailProduct, WithoutCurrencyAndWithAnUnseparatedDate) {
    OrvRetailProduct product;
    ASSERT_TRUE(product.Decode(UNI::String("DIESEL: 1.5 on 20210504")));
    // Starts filled, so the check for emptiness proves that GetCurrency clears its output even
    // when it answers false.
    UNI::String currency("x");
    EXPECT_FALSE(product.GetCurrency(currency));
    EXPECT_TRUE(currency.empty());
    EXPECT_EQ(Encoded(product), "DIESEL: 1.500 on 2021-05-04");
}

TEST(RetailProduct, PricesRoundToTheNearestThousandth) {
    // The rows hold the price as typed, the stored thousandths and the text written back. 0.0004
    // and 0.0006 lie on either side of half a thousandth and give 0 and 1; 2147483.647 fills a
    // signed 32-bit integer to its maximum.
    struct Case {
        const char* price;
        int thousandths;
        const char* written;
    };
    // 1.009 is 1008.99999... thousandths in binary: truncation lost one.
    const Case kCases[] = {{"1.009", 1009, "1.009"}, {"1.2345", 1234, "1.234"},
                           {"0", 0, "0.000"},        {"2147483.647", 2147483647, "2147483.647"},
                           {"0.0004", 0, "0.000"},   {"0.0006", 1, "0.001"}};
    for (const Case& c : kCases) {
        OrvRetailProduct product;
        ASSERT_TRUE(product.Decode(UNI::String(std::string("GAS: ") + c.price + " on 2021-05-04")))
            << c.price;
        EXPECT_EQ(product.GetPriceInThousandths(), c.thousandths) << c.price;
        EXPECT_EQ(Encoded(product), std::string("GAS: ") + c.written + " on 2021-05-04");
    }
}

TEST(RetailProduct, EveryThreeDecimalPriceSurvivesTheRoundTrip) {
    for (int thousandths = 0; thousandths < 10000; ++thousandths) {
        char text[64];
        // The padding to three digits matters: 1005 must become 1.005, while a plain %d would
        // write 1.5.
        std::snprintf(text, sizeof text, "GAS: %d.%03d EUR on 2021-05-04", thousandths / 1000,
                      thousandths % 1000);
        OrvRetailProduct product;
        ASSERT_TRUE(product.Decode(UNI::String(text))) << text;
        ASSERT_EQ(product.GetPriceInThousandths(), thousandths) << text;
        ASSERT_EQ(Encoded(product), text);
        // The same price set as a float also lands on its thousandth.
        OrvRetailProduct edited(UNI::String("GAS"));
        // Most thousandths have no exact float, so SetPrice has to round to the nearest one;
        // cutting off would turn some prices into the thousandth below.
        ASSERT_TRUE(edited.SetPrice(static_cast<float>(thousandths) / 1000.0f, UNI::String()));
        ASSERT_EQ(edited.GetPriceInThousandths(), thousandths) << text;
    }
}

TEST(RetailProduct, MalformedTextsAreRefusedWithoutAPrice) {
    const char* const kTexts[] = {
        "GAS 1.899 EUR on 2021-05-04",    // no name delimiter
        "GAS: 1.899",                     // no blank after the price
        "GAS: 1.899 EUR 2021-05-04",      // no " on "
        "GAS: 1.899 EUR on 2021-13-04",   // no such month
        "GAS: 1.899 EUR on yesterday",    // no date
        "GAS: abc EUR on 2021-05-04",     // no number
        "GAS: 1.8x EUR on 2021-05-04",    // trailing garbage in the number
        "GAS: -1.000 EUR on 2021-05-04",  // negative
        "GAS: 1e12 EUR on 2021-05-04",    // beyond the price field
        "GAS: nan EUR on 2021-05-04",
        "",
    };
    for (const char* text : kTexts) {
        OrvRetailProduct product;
        EXPECT_FALSE(product.Decode(UNI::String(text))) << text;
        // Holds also where the price itself was readable and only a later part failed, as with "on
        // yesterday": a refused text leaves no half-filled product.
        EXPECT_FALSE(product.HasPrice()) << text;
    }
}

TEST(RetailProduct, EncodeNeedsPriceAndDate) {
    OrvRetailProduct fresh(UNI::String("GAS"));
    // The old content must be gone after the refusal, so a caller cannot mistake it for fresh
    // output.
    UNI::String text("old");
    EXPECT_FALSE(fresh.Encode(text));
    EXPECT_TRUE(text.empty());
    OrvRetailProduct product;
    ASSERT_TRUE(product.Decode(UNI::String("GAS: 1.000 on 2021-05-04")));
    // The decode had supplied price and date, so the refusal below comes from the clearing alone.
    product.ClearPrice();
    EXPECT_FALSE(product.Encode(text));
}

TEST(RetailProduct, SetPriceKeepsACurrencylessProductWithoutOne) {
    OrvRetailProduct product(UNI::String("GAS"));
    // The product was made from its key and has no currency, so the price is taken and "USD" is
    // dropped.
    ASSERT_TRUE(product.SetPrice(1.9f, UNI::String("USD")));
    EXPECT_EQ(product.GetPriceInThousandths(), 1900);
    UNI::String currency;
    EXPECT_FALSE(product.GetCurrency(currency));
    Velmarsh::UTL::DateTime date;
    // SetPrice also leaves a modification date, which Encode needs beside the price. The day
    // itself is not checked.
    EXPECT_TRUE(product.GetLastModified(date));

    // A product with a currency takes the new one.
    OrvRetailProduct priced;
    ASSERT_TRUE(priced.Decode(UNI::String("GAS: 1.000 EUR on 2021-05-04")));
    ASSERT_TRUE(priced.SetPrice(2.5f, UNI::String("USD")));
    priced.GetCurrency(currency);
    EXPECT_EQ(currency.toUtf8(), "USD");
}

TEST(RetailProduct, NegativePriceChangesNothing) {
    OrvRetailProduct product;
    ASSERT_TRUE(product.Decode(UNI::String("GAS: 1.899 EUR on 2021-05-04")));
    EXPECT_FALSE(product.SetPrice(-0.5f, UNI::String("USD")));
    // Comparing the whole text covers price, currency and date at once: the refused edit touched
    // none of them.
    EXPECT_EQ(Encoded(product), "GAS: 1.899 EUR on 2021-05-04");
}

TEST(RetailProduct, OtherKeysAreTheirOwnName) {
    OrvRetailProduct product(UNI::String("Kerosene"));
    UNI::String name;
    EXPECT_TRUE(product.GetName(name));
    EXPECT_EQ(name.toUtf8(), "Kerosene");
}

TEST(PriceList, DecodeMergesByKey) {
    OrvPriceList list;
    ASSERT_TRUE(list.Decode(UNI::String("GAS: 1.899 EUR on 2021-05-04; DIESEL: 1.5 on 20210504")));
    EXPECT_EQ(list.GetCount(), 2);
    // A second Decode adds to what the list holds. GAS is replaced in its old place and DIESEL
    // stays.
    ASSERT_TRUE(list.Decode(UNI::String("GAS: 2.000 EUR on 2021-05-05")));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Encode().toUtf8(), "GAS: 2.000 EUR on 2021-05-05; DIESEL: 1.500 on 2021-05-04");
}

TEST(PriceList, SkipsWhatDoesNotDecodeAndRefusesEmptyText) {
    OrvPriceList list;
    EXPECT_FALSE(list.Decode(UNI::String()));
    // Of the four pieces only GAS decodes: "junk" has no name delimiter, one piece is blank and
    // "x" is no number. One good product is enough for a true answer.
    ASSERT_TRUE(list.Decode(UNI::String("junk; GAS: 1.000 on 2021-05-04; ; LPG: x on 2021")));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Encode().toUtf8(), "GAS: 1.000 on 2021-05-04");
}

TEST(PriceList, AnUnpricedLastProductLeavesTheDelimiter) {
    OrvPriceList list;
    ASSERT_TRUE(list.Decode(UNI::String("GAS: 1.899 EUR on 2021-05-04; DIESEL: 1.5 on 20210504")));
    // The product stays in the list but adds no text, so the line ends with the delimiter that
    // follows GAS.
    ASSERT_TRUE(list.ClearProductPrice(UNI::String("DIESEL")));
    EXPECT_EQ(list.Encode().toUtf8(), "GAS: 1.899 EUR on 2021-05-04; ");
    EXPECT_FALSE(list.ClearProductPrice(UNI::String("LPG")));
}

TEST(PriceList, EnumerateAndEditInPlace) {
    OrvPriceList list;
    ASSERT_TRUE(list.Decode(UNI::String("GAS: 1.899 EUR on 2021-05-04; DIESEL: 1.5 on 20210504")));
    ASSERT_TRUE(list.ClearProductPrice(UNI::String("GAS")));
    Orvane::OrvList<OrvRetailProduct*> products;
    // The null entry shows that Enumerate empties the caller's list first; otherwise two entries
    // would remain.
    products.push_back(nullptr);
    // With true only products that have a price are given, which leaves out the cleared GAS; with
    // false both come, in list order.
    EXPECT_TRUE(list.Enumerate(products, true));
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products.front()->GetKey().toUtf8(), "DIESEL");
    EXPECT_TRUE(list.Enumerate(products, false));
    ASSERT_EQ(products.size(), 2u);
    EXPECT_TRUE(list.SetProductPrice(UNI::String("GAS"), 1.75f, UNI::String("CHF")));
    // The pointers refer to the list's own products, so the edit shows through them without
    // another Enumerate.
    EXPECT_EQ(products.front()->GetPriceInThousandths(), 1750);
    UNI::String currency;
    // GAS had a currency: the edit replaces it.
    products.front()->GetCurrency(currency);
    EXPECT_EQ(currency.toUtf8(), "CHF");
    // Editing never adds a product: a key the list does not hold is refused.
    EXPECT_FALSE(list.SetProductPrice(UNI::String("LPG"), 1.0f, UNI::String()));
}

}  // namespace price_list
