/*
 * Gives each language its own way of turning a described chart object into text, behind one
 * interface of numbered rules. A caller gets a rule set from the factory and calls a rule with the
 * chart context and the object's description; the rule fetches phrases and attribute values
 * through the protected helpers and returns the finished string. French and German build on the
 * English set, Spanish on the Italian one, and each overrides only what differs. The rules are
 * const and keep nothing between calls, so they can be called in any order.
 */
#pragma once
// The sentence rules whose word order depends on the language: buoys,
// beacons, lights, fog signals, topmarks, daymarks and the joining words of a
// composite sentence. Each rule set reads its words from the ruler's current
// phrase table.

#include <memory>
#include <string>

#include "engine/portrayal/lucidor_tables.h"

namespace Orvane {

// Declarations are enough here, since these types are used only by reference; the source file
// includes the headers it needs.
struct PltkChartCtx;
struct PltkObjDescr;
class LucidorRuler;

// The abstract base. Rules that come out the same in all five sets have a body here; the others
// are pure virtual, so a new direct subclass must supply every one of them.
class LucidorLanguage {
public:
    // Stores a reference and copies nothing, so the ruler must live longer than the rule set.
    explicit LucidorLanguage(const LucidorRuler& ruler) : m_ruler(ruler) {}
    // Needed because the factory hands out a pointer to the base, through which the derived object
    // is destroyed.
    virtual ~LucidorLanguage() = default;

    // Rules 00, 12, 13, 16 and 21 are not pure: no set here overrides them, and the language shows
    // only in the texts that the ruler supplies.
    virtual std::string rule00(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // Rule 01 is for buoys and rule 02 for beacons. Both take the noun from the class of the first
    // object, so the caller has to match rule and class.
    virtual std::string rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    // Rules 03 to 06 describe a light with a character and differ in the figures they give: period
    // and range, period only, range only, or neither.
    virtual std::string rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    // Rules 07 and 08 describe a fixed light, with and without its range. They read no character
    // and no period.
    virtual std::string rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule08(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    // Empty when the fog signal has no category, so a caller must be ready for an empty string.
    virtual std::string rule09(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule10(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule12(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    virtual std::string rule13(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // Rules 14 and 15 return a single joining phrase and ignore both arguments.
    virtual std::string rule14(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule15(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule16(const PltkChartCtx& ctx, const PltkObjDescr& d) const;
    // Rules 17 and 18 leave out the colour: 17 gives character and period, 18 the character alone.
    virtual std::string rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    // Rules 19 and 20 read no attribute and name just the fixed light or the light, with an
    // article where the set uses one.
    virtual std::string rule19(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule20(const PltkChartCtx& ctx, const PltkObjDescr& d) const = 0;
    virtual std::string rule21(const PltkChartCtx& ctx, const PltkObjDescr& d) const;

protected:
    // Phrase n of the current language ("" outside 0..197).
    std::string P(int n) const;
    // The colour words of class `cls`'s COLOUR, each P(block + v), joined by "-".
    std::string COL(const PltkObjDescr& d, int cls, int block) const;
    // The light character of LIGHTS's LITCHR, "" without one.
    std::string CHR(const PltkObjDescr& d) const;
    // The real value of attribute `attr` of LIGHTS in the sentence number format.
    std::string NUM(const PltkObjDescr& d, int attr) const;
    // True when the attribute is present, whatever its value; ByValue may still find no phrase for
    // it.
    bool Has(const PltkObjDescr& d, int cls, int attr) const;
    // The name of class `cls` in double quotes, "" without one.
    std::string QuotedName(const PltkChartCtx& ctx, const PltkObjDescr& d, int cls) const;
    // The phrase P(base + value) of an enumerated attribute; "" without it
    // or for a value outside lo..hi (the values of its own phrase group).
    std::string ByValue(const PltkObjDescr& d, int cls, int attr, int base, int lo, int hi) const;

    // Phrases are looked up through this on each call, so a change of the ruler's phrase table
    // shows at once. The word order does not follow it: that takes a new object from the factory.
    const LucidorRuler& m_ruler;
};

// English word order; languages without a rule set of their own use it with
// their own phrases.
class LucidorEnglish : public LucidorLanguage {
public:
    using LucidorLanguage::LucidorLanguage;
    // Supplies all the pure rules, which lets French and German override only some of them.
    std::string rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule08(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule09(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule10(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule14(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule15(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule19(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule20(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
};

// Article first, colours after the noun.
class LucidorFrench : public LucidorEnglish {
public:
    using LucidorEnglish::LucidorEnglish;
    // Rules 14 and 15 are not overridden, so the joining phrases are the English ones, P(11) and
    // P(13).
    std::string rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule08(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule09(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule10(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule19(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule20(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
};

// English word order, but the light character holds the word for "light".
class LucidorGerman : public LucidorEnglish {
public:
    using LucidorEnglish::LucidorEnglish;
    // Rule 08 is inherited although rule 07 is not: only the linking phrase differs, and rule 08
    // has none. Buoys, beacons, fog signals, topmarks and daymarks also use the English order.
    std::string rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule14(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule15(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
};

// Noun first, colours and character after it.
class LucidorItalian : public LucidorLanguage {
public:
    using LucidorLanguage::LucidorLanguage;
    // Derives from the abstract base, not from English, so all the pure rules are written out. The
    // light rules call one another through virtual calls, so overriding an inner rule in a
    // subclass also changes the longer sentences built on it.
    std::string rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule08(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule09(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule10(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule14(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule15(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule19(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule20(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
};

// The Italian order with an article before a light and its own joining words.
class LucidorSpanish : public LucidorItalian {
public:
    using LucidorItalian::LucidorItalian;
    // Buoys, beacons, fog signals, topmarks, daymarks and rule 15 come unchanged from the Italian
    // set. Only the light rules and rule 14 are replaced.
    std::string rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule08(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule14(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    // Rules 03 to 06 and 17 begin with this text, so the article added here reaches all of them.
    std::string rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule19(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
    std::string rule20(const PltkChartCtx& ctx, const PltkObjDescr& d) const override;
};

// The caller owns the result, which is never null: a value without a rule set of its own gets the
// English one. The ruler is only referred to and must outlive the object.
std::unique_ptr<LucidorLanguage> lcr_MakeLanguage(LucidorRuleSet rules, const LucidorRuler& ruler);

}  // namespace Orvane
