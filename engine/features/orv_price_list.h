#pragma once
// The fuel price list of a port-services object as the community edits it:
// one product per fuel with its price in thousandths of the currency unit,
// its currency and the date of the last change. Stored as one line of text:
// products joined by "; ", each "KEY: 1.899 EUR on 2021-05-04" (the currency
// and its blank are left out when there is none).

#include <cstdint>
#include <list>

#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvFeatureDetailedInfo;

class OrvRetailProduct {
public:
    static const UNI::String kNameDelimiterToken;      // ": "
    static const UNI::String kPriceDelimiterToken;     // " "
    static const UNI::String kCurrencyDelimiterToken;  // " on "

    explicit OrvRetailProduct(const UNI::String& key = UNI::String());
    virtual ~OrvRetailProduct() = default;
    OrvRetailProduct(const OrvRetailProduct&) = default;
    OrvRetailProduct& operator=(const OrvRetailProduct&) = default;

    // Reads one product text. The price is read in double precision and
    // rounded to the nearest thousandth, so every three-decimal price keeps
    // its value. False, with the price cleared, for a text without name,
    // price or date, for a price that is no number, negative or too large,
    // and for a date that is not year, month and day.
    bool Decode(const UNI::String& text);
    // The product text; false and an empty text without price or date.
    bool Encode(UNI::String& text) const;

    bool HasPrice() const { return mPrice != -1; }
    UNI::String GetKey() const { return mKey; }
    // "GAS" and "DIESEL" by their names in the explanation language; any
    // other key is its own name. Always true.
    bool GetName(UNI::String& name) const;
    float GetPrice() const { return static_cast<float>(mPrice) / 1000.0f; }
    // Thousandths of the currency unit; -1 without a price.
    int32_t GetPriceInThousandths() const { return mPrice; }
    bool GetCurrency(UNI::String& currency) const;
    // The output is left alone while the date was never set.
    bool GetLastModified(Velmarsh::UTL::DateTime& date) const;
    // A negative price (or one no price field holds) is refused and nothing
    // changes. The currency is replaced only when the product has one: a
    // product without currency keeps none. The date becomes now (UTC).
    bool SetPrice(float price, const UNI::String& currency);
    void ClearPrice() { mPrice = -1; }

private:
    UNI::String mKey;
    int32_t mPrice = -1;
    UNI::String mCurrency;
    Velmarsh::UTL::DateTime mLastModified;
    bool mHasDate = false;
};

class OrvPriceList {
public:
    static const UNI::String kDelimiterToken;  // "; "

    OrvPriceList() = default;
    virtual ~OrvPriceList() = default;

    // The default products: "GAS" and "DIESEL", unpriced, for a
    // port-services object whose service category is a fuel station (21);
    // none for every other object. Always true.
    bool Initialize(OrvFeatureDetailedInfo& info);
    // Merges a price-list text: a product of a key already listed updates
    // that product, others are appended; parts that do not decode are
    // skipped. False, list unchanged, for an empty text.
    bool Decode(const UNI::String& text);
    UNI::String Encode() const;
    // Pointers into this list, in list order; with `pricedOnly` only the
    // products that have a price. Always true.
    bool Enumerate(OrvList<OrvRetailProduct*>& products, bool pricedOnly);
    bool SetProductPrice(const UNI::String& key, float price, const UNI::String& currency);
    bool ClearProductPrice(const UNI::String& key);

    int GetCount() const { return mCount; }

private:
    OrvRetailProduct* Find(const UNI::String& key);

    std::list<OrvRetailProduct> mProducts;  // stable: Enumerate hands out pointers
    int mCount = 0;
};

}  // namespace Orvane
