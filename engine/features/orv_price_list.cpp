/*
 * Keeps the retail prices of a feature's products and converts them to and from one line of text.
 * OrvPriceList::Initialize chooses the starting products by the feature's category; Decode then
 * merges stored prices into them and may add products, and Encode writes back those with a price
 * and a date. Both leave the single entries to OrvRetailProduct, whose text is the key, the price,
 * an optional currency and the date. Prices are held as whole thousandths, so they survive the
 * round trip unchanged. Initialize has to come first, since it empties the list.
 */
#include "engine/features/orv_price_list.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/portrayal/orv_lucidor.h"

namespace Orvane {

const UNI::String OrvRetailProduct::kNameDelimiterToken(": ");
const UNI::String OrvRetailProduct::kPriceDelimiterToken(" ");
const UNI::String OrvRetailProduct::kCurrencyDelimiterToken(" on ");
const UNI::String OrvPriceList::kDelimiterToken("; ");

namespace {

constexpr int kAttrCatser = 204;
constexpr int kAttrCatsub = 205;
constexpr int kCatsubDiesel = 12;
constexpr int kCatsubGasoline = 13;
constexpr int kCatserFuelStation = 21;

// Thousandths of a price in currency units; false for a value that is no
// price (negative, not finite, or beyond the 32-bit field). Rounded to the
// nearest thousandth of the value itself, not truncated: 1.009 is
// 1008.9999... thousandths in binary. The product is taken in long double,
// where a double times 1000 is exact, so that 1.2345 (1234.4999...
// thousandths) is not rounded up by the multiplication.
bool ToThousandths(double value, int32_t& out) {
    if (!std::isfinite(value) || value < 0.0) return false;
    const long double scaled = std::round(static_cast<long double>(value) * 1000.0L);
    // Tested before the cast, because converting a value outside the range of int32_t is
    // undefined. The highest price that fits is 2147483.647.
    if (scaled > static_cast<long double>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

}  // namespace

OrvRetailProduct::OrvRetailProduct(const UNI::String& key) : mKey(key) {}

// Splits the text at fixed marks. In "GAS: 1.459 EUR on " plus a date, the name ends at 3, the
// price starts at 5, the blank after it is at 10 and " on " at 14, which gives the currency "EUR"
// and 1459 thousandths.
bool OrvRetailProduct::Decode(const UNI::String& text) {
    // A failed decode leaves the product without a price, while its key, currency and date keep
    // their old values: they are assigned at the end, once every part has been read.
    mPrice = -1;
    const std::string all = text.toUtf8();
    const std::size_t name = all.find(": ");
    if (name == std::string::npos) return false;
    const std::size_t priceStart = name + 2;
    const std::size_t blank = all.find(' ', priceStart);
    if (blank == std::string::npos) return false;
    // The search starts at the blank itself, so that an entry without a currency is found too:
    // there " on " begins right after the price and `on` equals `blank`.
    const std::size_t on = all.find(" on ", blank);
    if (on == std::string::npos) return false;

    const std::string_view priceText(all.data() + priceStart, blank - priceStart);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(priceText.data(), priceText.data() + priceText.size(), value);
    int32_t thousandths = 0;
    // The number must fill the whole part, so "1.45x" is refused. from_chars takes a point as the
    // decimal mark whatever the locale, which fits the point Encode writes.
    if (error != std::errc() || end != priceText.data() + priceText.size() ||
        !ToThousandths(value, thousandths))
        return false;

    Velmarsh::UTL::DateTime date;
    if (!date.FromString(UNI::String(all.substr(on + 4)), Velmarsh::UTL::DateStringYearMonthDay))
        return false;

    mKey = UNI::String(all.substr(0, name));
    // Without a currency the length on - blank - 1 would wrap around to a huge value and take in
    // the rest of the text, hence the separate case.
    mCurrency = on == blank ? UNI::String() : UNI::String(all.substr(blank + 1, on - blank - 1));
    mLastModified = date;
    mHasDate = true;
    mPrice = thousandths;
    return true;
}

bool OrvRetailProduct::Encode(UNI::String& text) const {
    text.clear();
    if (!HasPrice() || !mHasDate) return false;
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;
    mLastModified.GetDate(day, month, year);
    // Written from the whole thousandths: the same digits as "%.3f" of the
    // price, without a float's rounding of large prices.
    char price[32];
    // The padding to three digits keeps the value right: 1009 becomes "1.009" and 5 becomes
    // "0.005".
    std::snprintf(price, sizeof price, "%d.%03d", mPrice / 1000, mPrice % 1000);
    char date[32];
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", year, month, day);
    std::string out = mKey.toUtf8() + ": " + price;
    if (!mCurrency.empty()) out += " " + mCurrency.toUtf8();
    out += " on ";
    out += date;
    text = UNI::String(out);
    return true;
}

// Gives the name to show, not the key. "GAS" and "DIESEL" are looked up as attribute values in the
// user's language; any other key is its own name. Find and Encode go on using the key.
bool OrvRetailProduct::GetName(UNI::String& name) const {
    const std::string key = mKey.toUtf8();
    if (key == "GAS" || key == "DIESEL") {
        OrvLucidor explainer;
        explainer.SetLanguage(OrvGlobalSettings::GetInstance().GetLucidorLangCode());
        name = explainer.GetAttributeEnumText(kAttrCatsub,
                                              key == "GAS" ? kCatsubGasoline : kCatsubDiesel);
        return true;
    }
    name = mKey;
    return true;
}

bool OrvRetailProduct::GetCurrency(UNI::String& currency) const {
    currency = mCurrency;
    return !currency.empty();
}

bool OrvRetailProduct::GetLastModified(Velmarsh::UTL::DateTime& date) const {
    if (!mHasDate) return false;
    date = mLastModified;
    return true;
}

bool OrvRetailProduct::SetPrice(float price, const UNI::String& currency) {
    int32_t thousandths = 0;
    // Converted first, so a refused price leaves the old price and its date in place. Rounding
    // also absorbs the float's error: 1.459f is slightly off 1.459 but still gives 1459.
    if (!ToThousandths(static_cast<double>(price), thousandths)) return false;
    mPrice = thousandths;
    if (!mCurrency.empty()) mCurrency = currency;
    mLastModified = OrvGetCurrent::GMTDateAndTime();
    mHasDate = true;
    return true;
}

// Gives the list its starting products. A feature the community is creating has its category of
// service in its own attribute set, an existing one in its chart object. A feature of another
// kind, or without the attribute, ends with an empty list and still returns true.
bool OrvPriceList::Initialize(OrvFeatureDetailedInfo& info) {
    mCount = 0;
    mProducts.clear();
    if (info.GetCategoryID() != OrvFeatureInfo::PSGIIO_ID) return true;
    int category = 0;
    if (info.GetUgcStatus() == kUgcCreate) {
        uint16_t value = 0;
        UNI::String text;
        const std::vector<OrvUGCData>& sets = info.GetUgcData();
        if (!sets.empty() && sets.front().GetAttribute(kAttrCatser, value, text) != 0 &&
            text.empty())
            category = value;
    } else if (auto* object = dynamic_cast<OrvXF2Object*>(&info)) {
        std::vector<unsigned short> values;
        if (object->RetrieveAttribute(kAttrCatser, values, false) && !values.empty())
            category = values.front();
    }
    if (category == kCatserFuelStation) {
        mProducts.emplace_back(UNI::String("GAS"));
        mProducts.emplace_back(UNI::String("DIESEL"));
        // mCount is kept by hand and has to follow each change to mProducts, here and in Decode.
        mCount += 2;
    }
    return true;
}

OrvRetailProduct* OrvPriceList::Find(const UNI::String& key) {
    for (OrvRetailProduct& product : mProducts) {
        if (product.GetKey() == key) return &product;
    }
    return nullptr;
}

// Merges the text into the list: a known key has its product replaced, a new one is appended, and
// products the text doesn't name stay as they are. An entry that can't be read is skipped, and the
// result is still true.
bool OrvPriceList::Decode(const UNI::String& text) {
    if (text.empty()) return false;
    const std::string all = text.toUtf8();
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = all.find("; ", start);
        OrvRetailProduct scratch;
        // For the last entry `cut` is npos, so the length is far too large, and substr cuts it at
        // the end of the text.
        if (scratch.Decode(UNI::String(all.substr(start, cut - start)))) {
            if (OrvRetailProduct* known = Find(scratch.GetKey())) {
                *known = scratch;
            } else {
                mProducts.push_back(scratch);
                ++mCount;
            }
        }
        if (cut == std::string::npos) break;
        start = cut + 2;
    }
    return true;
}

UNI::String OrvPriceList::Encode() const {
    std::string out;
    std::size_t index = 0;
    for (const OrvRetailProduct& product : mProducts) {
        ++index;
        UNI::String text;
        // Products without a price or date are left out, so products Initialize added but nobody
        // priced leave no entry in the text.
        if (!product.Encode(text)) continue;
        out += text.toUtf8();
        if (index != mProducts.size()) out += "; ";
    }
    return UNI::String(out);
}

bool OrvPriceList::Enumerate(OrvList<OrvRetailProduct*>& products, bool pricedOnly) {
    products.clear();
    for (OrvRetailProduct& product : mProducts) {
        // The pointers lead into mProducts itself, so a change made through them changes the list.
        // They should not be kept past the next Initialize or Decode.
        if (!pricedOnly || product.HasPrice()) products.push_back(&product);
    }
    return true;
}

bool OrvPriceList::SetProductPrice(const UNI::String& key, float price,
                                   const UNI::String& currency) {
    OrvRetailProduct* product = Find(key);
    // Prices can be set only for products already in the list; an unknown key is refused, not
    // added.
    return product != nullptr && product->SetPrice(price, currency);
}

bool OrvPriceList::ClearProductPrice(const UNI::String& key) {
    OrvRetailProduct* product = Find(key);
    if (product == nullptr) return false;
    product->ClearPrice();
    return true;
}

}  // namespace Orvane
