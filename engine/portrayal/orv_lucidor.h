#pragma once
// OrvLucidor explains a chart object in words: one sentence for the object
// (a buoy with its light, fog signal and topmark reads as one sentence) and
// one detail line per attribute, in the language set by SetLanguage.
//
// Every user calls SetLanguage before the first sentence; until then no text
// table is bound and the texts are empty.

#include <cstdint>
#include <memory>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

struct PltkChartCtx;
struct PltkObjDescr;
struct PltkObjectDescrItem;
class LucidorRuler;

class OrvLucidor {
public:
    OrvLucidor();
    ~OrvLucidor();
    OrvLucidor(const OrvLucidor&) = delete;
    OrvLucidor& operator=(const OrvLucidor&) = delete;

    // A Lucidor language code (lucidor_tables.h); unknown codes read English.
    bool SetLanguage(int32_t code);
    int32_t GetLanguageCode() const;

    // The object's sentence, first letter upper-cased. With `abbreviation`
    // true on entry it comes back true when the sentence was prefixed by the
    // object's abbreviation in brackets and `spaces` spaces.
    UNI::String GetNaturalLanguageString(const PltkChartCtx& ctx, const PltkObjDescr& d,
                                         bool& abbreviation, int spaces) const;
    // One detail line for an item of object class `object`; "" when the
    // item has no value text (the caller skips it).
    UNI::String GetDetailedLanguageStrings(const PltkChartCtx& ctx, int object,
                                           const PltkObjectDescrItem& item, bool firstValueOnly,
                                           bool withLabel) const;

    UNI::String GetS57CodeTextShortDescription(int object) const;
    UNI::String GetExtendS57AttributeEncodingText(int attribute) const;
    UNI::String GetAttributeEnumText(int attribute, int value) const;

    static bool isMasterObject(int object);
    static bool isSlaveObject(int object);

private:
    std::unique_ptr<LucidorRuler> m_ruler;
};

}  // namespace Orvane
