/*
 * Builds a spoken-style phrase for one described chart object by joining numbered phrases from the
 * ruler with words and numbers taken from the object's attributes. The helpers at the top turn a
 * single attribute into text, or into an empty string when it has none to give, and the rules
 * below place those pieces in the word order of each language. Nothing is cached between calls:
 * each phrase is fetched by number again, so the phrase numbers used here must match the layout of
 * the ruler's table. The factory at the end picks the rule set.
 */
#include "engine/portrayal/lucidor_language.h"

#include <vector>

#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

// Colour blocks: each holds the 13 colour words in the form that fits its noun.
constexpr int kLcrColFixedLight = 14;
// Colour values count from 1, so these words lie at 28..40, and the base 27 is itself the last
// word of the fixed-light block (14 + 13). The blocks stand back to back, so a longer one would
// force all later bases to move.
constexpr int kLcrColLight = 27;
constexpr int kLcrColBuoy = 40;
constexpr int kLcrColBeacon = 53;
constexpr int kLcrColTopmark = 66;
constexpr int kLcrColDaymark = 79;

// Bases of the phrase groups indexed by a value.
constexpr int kLcrBuoyKinds = 116;      // + buoy class code
constexpr int kLcrBeaconKinds = 128;    // + beacon class code
// CATFOG 1..10 gives phrases 117..126, directly after the last light character at 116.
constexpr int kLcrFogKinds = 116;       // + CATFOG
// BOYSHP 1..8 gives 149..156; the last of them is the base of the next group.
constexpr int kLcrBuoyShapes = 148;     // + BOYSHP
// BCNSHP 1..7 gives 157..163.
constexpr int kLcrBeaconShapes = 156;   // + BCNSHP
// TOPSHP 1..33 gives 164..196.
constexpr int kLcrTopmarkShapes = 163;  // + TOPSHP

// Joins an optional piece with its separators. When the piece is empty the separators go too, so a
// missing colour or name leaves no stray space: with " " before, "x" becomes " x" and "" stays "".
std::string LcrOpt(const std::string& before, const std::string& part, const std::string& after) {
    return part.empty() ? std::string() : before + part + after;
}

}  // namespace

// ---- helpers

std::string LucidorLanguage::P(int n) const { return m_ruler.GetLangString(n); }

// Tests only that the attribute is there, not that its value has a phrase; rule09 uses it to
// decide whether there is a sentence at all.
bool LucidorLanguage::Has(const PltkObjDescr& d, int cls, int attr) const {
    return d.SearchAttribCode(cls, attr).found();
}

// Reads the colours as a list and keeps their order in the text. With block 40, the colours 3 and
// 4 become P(43), a dash and P(44). The caller picks the block that suits its noun, since the same
// colour has a separate word in each block.
std::string LucidorLanguage::COL(const PltkObjDescr& d, int cls, int block) const {
    const PltkObjectDescrItem item = d.SearchAttribCode(cls, kLcrCOLOUR);
    if (!item.found()) {
        return {};
    }
    std::vector<int> colours;
    item.value.getValue(colours);
    std::string text;
    // The dash goes in front of each colour but the first, so a single colour has none.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (i > 0) {
            text += '-';
        }
        // Only the 13 colours have words; another value must not pick a
        // word of the next group.
        const int v = colours[i];
        text += (v >= 1 && v <= 13) ? P(block + v) : std::string();
    }
    return text;
}

// Maps the character to its phrase in two runs that meet without a gap in the table: 2..20 become
// 93..111, and 25..29 become 112..116.
std::string LucidorLanguage::CHR(const PltkObjDescr& d) const {
    const PltkObjectDescrItem item = d.SearchAttribCode(kLcrLIGHTS, kLcrLITCHR);
    if (!item.found()) {
        return {};
    }
    // Zero lies outside both runs below, so it stands for no character.
    int v = 0;
    item.value.getValue(v);
    // Characters 2..20 and 25..29 have words (21 and up sit four places
    // lower); fixed lights have their own noun, and other values none.
    if (v >= 2 && v <= 20) {
        return P(91 + v);
    }
    // The smaller offset closes the hole left by 21..24: 25 becomes 112, right after the 111 of
    // character 20.
    return v >= 25 && v <= 29 ? P(87 + v) : std::string();
}

// Serves both the period (SIGPER) and the range (VALNMR) of a light. An empty answer removes just
// the number from a rule; the phrases around it stay, so the choice of rule has to fit the
// attributes that the light has.
std::string LucidorLanguage::NUM(const PltkObjDescr& d, int attr) const {
    const PltkObjectDescrItem item = d.SearchAttribCode(kLcrLIGHTS, attr);
    if (!item.found()) {
        return {};
    }
    float v = 0.0f;
    item.value.getValue(v);
    return lcr_formatfloat(v);
}

// Takes the class as a parameter because buoys, beacons and daymarks each carry their own OBJNAM.
// The quotes are added only when the attribute is found, which lets LcrOpt drop the whole piece
// for an unnamed object.
std::string LucidorLanguage::QuotedName(const PltkChartCtx& ctx, const PltkObjDescr& d,
                                        int cls) const {
    const PltkObjectDescrItem item = d.SearchAttribCode(cls, kLcrOBJNAM);
    if (!item.found()) {
        return {};
    }
    return "\"" + lcr_getstring_from_attrib_value(ctx, m_ruler, item, true) + "\"";
}

// The bounds are inclusive. With base 148 and range 1..8, a value of 2 gives P(150), while 9 gives
// an empty string instead of P(157), which is the first beacon shape.
std::string LucidorLanguage::ByValue(const PltkObjDescr& d, int cls, int attr, int base, int lo,
                                     int hi) const {
    const PltkObjectDescrItem item = d.SearchAttribCode(cls, attr);
    if (!item.found()) {
        return {};
    }
    // Zero is below the lower bound of 1 that each rule here passes, so it yields no phrase.
    int v = 0;
    item.value.getValue(v);
    // A value outside its group would pick a word of a neighbouring group.
    return (v < lo || v > hi) ? std::string() : P(base + v);
}

// Uses just the class of the first object, through the ruler's class texts; no attribute and no
// numbered phrase is involved.
std::string LucidorLanguage::rule00(const PltkChartCtx&, const PltkObjDescr& d) const {
    return lcr_ch2_GetS57CodeTextShortDescription(m_ruler, d.FirstObjectCode());
}

// The work is done in the ruler, which handles this rule and rule13 in one method. Both pass the
// same arguments, so a difference between the two cannot be made here.
std::string LucidorLanguage::rule12(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return m_ruler.process_LD12andLD13(ctx, d);
}

std::string LucidorLanguage::rule13(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return m_ruler.process_LD12andLD13(ctx, d);
}

// The same phrase closes the topmark text of rule10.
std::string LucidorLanguage::rule16(const PltkChartCtx&, const PltkObjDescr&) const { return P(0); }

// The fog signal noun alone; rule09 puts the same phrase next to the kind of signal.
std::string LucidorLanguage::rule21(const PltkChartCtx&, const PltkObjDescr&) const { return P(8); }

// ---- English

std::string LucidorEnglish::rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    // The class code does two jobs: it names the class whose attributes are read, and it is added
    // to the base to find the noun. It isn't range-checked, so this rule must be chosen for buoy
    // classes only.
    const int c = d.FirstObjectCode();
    // Colour, noun, shape, name. Colour 3 and shape 2 give P(43), the noun, P(150) and the quoted
    // name; the noun is the one piece that is not optional.
    return LcrOpt("", COL(d, c, kLcrColBuoy), " ") + P(kLcrBuoyKinds + c) +
           LcrOpt(" ", ByValue(d, c, kLcrBOYSHP, kLcrBuoyShapes, 1, 8), "") +
           LcrOpt(" ", QuotedName(ctx, d, c), "");
}

// Same build as rule01 with the beacon colour block and shapes. Like there, the class code is
// added unchecked, so the first object has to be a beacon.
std::string LucidorEnglish::rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const int c = d.FirstObjectCode();
    return LcrOpt("", COL(d, c, kLcrColBeacon), " ") + P(kLcrBeaconKinds + c) +
           LcrOpt(" ", ByValue(d, c, kLcrBCNSHP, kLcrBeaconShapes, 1, 7), "") +
           LcrOpt(" ", QuotedName(ctx, d, c), "");
}

// The fullest light sentence: colour, character, noun P(2), then the period between P(3) and P(4)
// and the range between P(5) and P(6). P(12) links the noun to the figures and P(13) links the two
// figures.
std::string LucidorEnglish::rule03(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(2) + " " + P(12) +
           " " + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4) + " " + P(13) + " " +
           P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

// Rule03 cut off after the period, so P(13) is not needed.
std::string LucidorEnglish::rule04(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(2) + " " + P(12) +
           " " + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4);
}

// Rule03 without the period: P(12) now leads straight to the range.
std::string LucidorEnglish::rule05(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(2) + " " + P(12) +
           " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

// With no figure to follow, the linking phrase P(12) goes as well.
std::string LucidorEnglish::rule06(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(2);
}

// Fixed lights use P(7), a noun of their own, and the colour block made for it, so LITCHR is not
// read. No period is given either.
std::string LucidorEnglish::rule07(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColFixedLight), " ") + P(7) + " " + P(12) + " " +
           P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

// The start of rule07, without the link and the range.
std::string LucidorEnglish::rule08(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColFixedLight), " ") + P(7);
}

std::string LucidorEnglish::rule09(const PltkChartCtx&, const PltkObjDescr& d) const {
    // Without a category the whole text is empty rather than the bare noun, which rule21 supplies.
    if (!Has(d, kLcrFOGSIG, kLcrCATFOG)) {
        return {};
    }
    return ByValue(d, kLcrFOGSIG, kLcrCATFOG, kLcrFogKinds, 1, 10) + " " + P(8);
}

// The shape stands between P(10) and P(0) with no added spaces, so any gap has to be part of those
// phrases. TOPSHP 33, the highest accepted, gives P(196).
std::string LucidorEnglish::rule10(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrTOPMAR, kLcrColTopmark), " ") + P(10) +
           ByValue(d, kLcrTOPMAR, kLcrTOPSHP, kLcrTopmarkShapes, 1, 33) + P(0);
}

// A daymark has no shape phrase here; colour and name are both optional around the noun P(9).
std::string LucidorEnglish::rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrDAYMAR, kLcrColDaymark), " ") + P(9) +
           LcrOpt(" ", QuotedName(ctx, d, kLcrDAYMAR), "");
}

// The description is ignored in this rule and the next: each gives one joining phrase, whose
// number differs between the languages.
std::string LucidorEnglish::rule14(const PltkChartCtx&, const PltkObjDescr&) const { return P(11); }

std::string LucidorEnglish::rule15(const PltkChartCtx&, const PltkObjDescr&) const { return P(13); }

// Rule04 without the colour. The character is optional here, and its space goes with it.
std::string LucidorEnglish::rule17(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", CHR(d), " ") + P(2) + " " + P(12) + " " + P(3) +
           LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4);
}

// Falls back to the bare noun P(2), the same text as rule20, when the light has no character with
// a phrase.
std::string LucidorEnglish::rule18(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", CHR(d), " ") + P(2);
}

std::string LucidorEnglish::rule19(const PltkChartCtx&, const PltkObjDescr&) const { return P(7); }

std::string LucidorEnglish::rule20(const PltkChartCtx&, const PltkObjDescr&) const { return P(2); }

// ---- French

std::string LucidorFrench::rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const int c = d.FirstObjectCode();
    // The noun leads, so each later piece brings its own space in front. Shape comes before
    // colour: with shape 2 and colour 3 the order is noun, P(150), P(43), name.
    return P(kLcrBuoyKinds + c) + LcrOpt(" ", ByValue(d, c, kLcrBOYSHP, kLcrBuoyShapes, 1, 8), "") +
           LcrOpt(" ", COL(d, c, kLcrColBuoy), "") + LcrOpt(" ", QuotedName(ctx, d, c), "");
}

std::string LucidorFrench::rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const int c = d.FirstObjectCode();
    return P(kLcrBeaconKinds + c) +
           LcrOpt(" ", ByValue(d, c, kLcrBCNSHP, kLcrBeaconShapes, 1, 7), "") +
           LcrOpt(" ", COL(d, c, kLcrColBeacon), "") + LcrOpt(" ", QuotedName(ctx, d, c), "");
}

// P(14) is the article. It sits just below the first colour word, P(15), and can't be picked as a
// colour because colour values start at 1. Character and colour follow the noun, and the figures
// then run as in English.
std::string LucidorFrench::rule03(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(2) + LcrOpt(" ", CHR(d), "") +
           LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColLight), "") + " " + P(12) + " " + P(3) +
           LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4) + " " + P(13) + " " + P(5) +
           LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

std::string LucidorFrench::rule04(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(2) + LcrOpt(" ", CHR(d), "") +
           LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColLight), "") + " " + P(12) + " " + P(3) +
           LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4);
}

// The link P(12) goes directly to the range, as there is no period to join with P(13).
std::string LucidorFrench::rule05(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(2) + LcrOpt(" ", CHR(d), "") +
           LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColLight), "") + " " + P(12) + " " + P(5) +
           LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

std::string LucidorFrench::rule06(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(2) + LcrOpt(" ", CHR(d), "") +
           LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColLight), "");
}

// The article goes with the fixed-light noun P(7) too, and the colour comes from the block that
// belongs to that noun.
std::string LucidorFrench::rule07(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(7) + LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColFixedLight), "") + " " +
           P(12) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

std::string LucidorFrench::rule08(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(7) + LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColFixedLight), "");
}

// Same condition as in English, but the noun comes before the kind: CATFOG 1 gives P(8) and then
// P(117).
std::string LucidorFrench::rule09(const PltkChartCtx&, const PltkObjDescr& d) const {
    if (!Has(d, kLcrFOGSIG, kLcrCATFOG)) {
        return {};
    }
    return P(8) + " " + ByValue(d, kLcrFOGSIG, kLcrCATFOG, kLcrFogKinds, 1, 10);
}

// Only the colour moves behind the noun; the shape is again joined without spaces.
std::string LucidorFrench::rule10(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(10) + LcrOpt(" ", COL(d, kLcrTOPMAR, kLcrColTopmark), "") +
           ByValue(d, kLcrTOPMAR, kLcrTOPSHP, kLcrTopmarkShapes, 1, 33) + P(0);
}

std::string LucidorFrench::rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return P(9) + LcrOpt(" ", COL(d, kLcrDAYMAR, kLcrColDaymark), "") +
           LcrOpt(" ", QuotedName(ctx, d, kLcrDAYMAR), "");
}

// Rule04 without the colour, still with the article.
std::string LucidorFrench::rule17(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(2) + LcrOpt(" ", CHR(d), "") + " " + P(12) + " " + P(3) +
           LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4);
}

std::string LucidorFrench::rule18(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(14) + " " + P(2) + LcrOpt(" ", CHR(d), "");
}

// This rule and rule20 are overridden only to put the article before the noun.
std::string LucidorFrench::rule19(const PltkChartCtx&, const PltkObjDescr&) const {
    return P(14) + " " + P(7);
}

std::string LucidorFrench::rule20(const PltkChartCtx&, const PltkObjDescr&) const {
    return P(14) + " " + P(2);
}

// ---- German

std::string LucidorGerman::rule03(const PltkChartCtx&, const PltkObjDescr& d) const {
    // The noun P(2) and the links P(12) and P(13) are left out, because the character phrase
    // already names the light. Period and range simply follow each other.
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(3) +
           LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4) + " " + P(5) +
           LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

std::string LucidorGerman::rule04(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(3) +
           LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4);
}

std::string LucidorGerman::rule05(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d) + " " + P(5) +
           LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

// Colour and character are the whole text; adding P(2) would name the light twice.
std::string LucidorGerman::rule06(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColLight), " ") + CHR(d);
}

// A fixed light has no character phrase to carry the noun, so P(7) is needed here. Only the link
// P(12) is dropped compared with English.
std::string LucidorGerman::rule07(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", COL(d, kLcrLIGHTS, kLcrColFixedLight), " ") + P(7) + " " + P(5) +
           LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " + P(6);
}

std::string LucidorGerman::rule14(const PltkChartCtx&, const PltkObjDescr&) const { return P(12); }

// Both joining rules give the same phrase in German, where English has P(11) and P(13).
std::string LucidorGerman::rule15(const PltkChartCtx&, const PltkObjDescr&) const { return P(12); }

std::string LucidorGerman::rule17(const PltkChartCtx&, const PltkObjDescr& d) const {
    return LcrOpt("", CHR(d), " ") + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " + P(4);
}

// Empty when the light has no character with a phrase, since no separate noun is added.
std::string LucidorGerman::rule18(const PltkChartCtx&, const PltkObjDescr& d) const {
    return CHR(d);
}

// ---- Italian

std::string LucidorItalian::rule01(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const int c = d.FirstObjectCode();
    // The same order as in French: noun, shape, colour, name.
    return P(kLcrBuoyKinds + c) + LcrOpt(" ", ByValue(d, c, kLcrBOYSHP, kLcrBuoyShapes, 1, 8), "") +
           LcrOpt(" ", COL(d, c, kLcrColBuoy), "") + LcrOpt(" ", QuotedName(ctx, d, c), "");
}

std::string LucidorItalian::rule02(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    const int c = d.FirstObjectCode();
    return P(kLcrBeaconKinds + c) +
           LcrOpt(" ", ByValue(d, c, kLcrBCNSHP, kLcrBeaconShapes, 1, 7), "") +
           LcrOpt(" ", COL(d, c, kLcrColBeacon), "") + LcrOpt(" ", QuotedName(ctx, d, c), "");
}

// The light sentences here are built on each other: rule18 gives noun and character, rule06 adds
// the colour, rule04 the period and this one the range. A change to an inner rule therefore shows
// in all the outer ones.
std::string LucidorItalian::rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule04(ctx, d) + " " + P(13) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " +
           P(6);
}

// P(14) is the link to the figures in this rule set, in the place where English uses P(12).
std::string LucidorItalian::rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule06(ctx, d) + " " + P(14) + " " + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " +
           P(4);
}

// Starts again from rule06, not from rule04, so that no period slips in.
std::string LucidorItalian::rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule06(ctx, d) + " " + P(14) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " +
           P(6);
}

std::string LucidorItalian::rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule18(ctx, d) + LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColLight), "");
}

// Extends rule08, the fixed-light chain, in the way rule05 extends rule06.
std::string LucidorItalian::rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule08(ctx, d) + " " + P(14) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " +
           P(6);
}

std::string LucidorItalian::rule08(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(7) + LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColFixedLight), "");
}

std::string LucidorItalian::rule09(const PltkChartCtx&, const PltkObjDescr& d) const {
    if (!Has(d, kLcrFOGSIG, kLcrCATFOG)) {
        return {};
    }
    return P(8) + " " + ByValue(d, kLcrFOGSIG, kLcrCATFOG, kLcrFogKinds, 1, 10);
}

std::string LucidorItalian::rule10(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(10) + LcrOpt(" ", COL(d, kLcrTOPMAR, kLcrColTopmark), "") +
           ByValue(d, kLcrTOPMAR, kLcrTOPSHP, kLcrTopmarkShapes, 1, 33) + P(0);
}

std::string LucidorItalian::rule11(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return P(9) + LcrOpt(" ", COL(d, kLcrDAYMAR, kLcrColDaymark), "") +
           LcrOpt(" ", QuotedName(ctx, d, kLcrDAYMAR), "");
}

// P(12) appears only here in the Italian set; the light sentences link with P(14).
std::string LucidorItalian::rule14(const PltkChartCtx&, const PltkObjDescr&) const { return P(12); }

std::string LucidorItalian::rule15(const PltkChartCtx&, const PltkObjDescr&) const { return P(13); }

std::string LucidorItalian::rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule18(ctx, d) + " " + P(14) + " " + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " +
           P(4);
}

// The innermost light text: noun first, then the character if it has a phrase.
std::string LucidorItalian::rule18(const PltkChartCtx&, const PltkObjDescr& d) const {
    return P(2) + LcrOpt(" ", CHR(d), "");
}

std::string LucidorItalian::rule19(const PltkChartCtx&, const PltkObjDescr&) const { return P(7); }

std::string LucidorItalian::rule20(const PltkChartCtx&, const PltkObjDescr&) const { return P(2); }

// ---- Spanish

std::string LucidorSpanish::rule03(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule04(ctx, d) + " " + P(13) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " +
           P(6);
}

// Differs from the Italian rule in the link alone: P(12), because P(14) is the article in this
// set.
std::string LucidorSpanish::rule04(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule06(ctx, d) + " " + P(12) + " " + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " +
           P(4);
}

std::string LucidorSpanish::rule05(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule06(ctx, d) + " " + P(12) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " +
           P(6);
}

// The article comes in through this class's rule18, which the virtual call reaches.
std::string LucidorSpanish::rule06(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule18(ctx, d) + LcrOpt(" ", COL(d, kLcrLIGHTS, kLcrColLight), "");
}

std::string LucidorSpanish::rule07(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule08(ctx, d) + " " + P(12) + " " + P(5) + LcrOpt(" ", NUM(d, kLcrVALNMR), "") + " " +
           P(6);
}

std::string LucidorSpanish::rule08(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    // The qualified call is needed: a plain rule08 would call this method again without end.
    // Fixed-light noun and colour come from the base, and the article goes in front.
    return P(14) + " " + LucidorItalian::rule08(ctx, d);
}

std::string LucidorSpanish::rule14(const PltkChartCtx&, const PltkObjDescr&) const { return P(11); }

std::string LucidorSpanish::rule17(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return rule18(ctx, d) + " " + P(12) + " " + P(3) + LcrOpt(" ", NUM(d, kLcrSIGPER), "") + " " +
           P(4);
}

// Puts the article before the Italian noun and character. Rules 03 to 06 and 17 start from this
// text, so it must be added here and nowhere else in that chain.
std::string LucidorSpanish::rule18(const PltkChartCtx& ctx, const PltkObjDescr& d) const {
    return P(14) + " " + LucidorItalian::rule18(ctx, d);
}

std::string LucidorSpanish::rule19(const PltkChartCtx&, const PltkObjDescr&) const {
    return P(14) + " " + P(7);
}

std::string LucidorSpanish::rule20(const PltkChartCtx&, const PltkObjDescr&) const {
    return P(14) + " " + P(2);
}

// Never returns null. The new object keeps a reference to the ruler, so the ruler has to outlive
// it.
std::unique_ptr<LucidorLanguage> lcr_MakeLanguage(LucidorRuleSet rules, const LucidorRuler& ruler) {
    switch (rules) {
        case LucidorRuleSet::French:
            return std::make_unique<LucidorFrench>(ruler);
        case LucidorRuleSet::German:
            return std::make_unique<LucidorGerman>(ruler);
        case LucidorRuleSet::Italian:
            return std::make_unique<LucidorItalian>(ruler);
        case LucidorRuleSet::Spanish:
            return std::make_unique<LucidorSpanish>(ruler);
        // English leaves the switch and shares the final return with any value outside the listed
        // ones. As there is no default label, a compiler can warn when a new rule set is added
        // without a case.
        case LucidorRuleSet::English:
            break;
    }
    return std::make_unique<LucidorEnglish>(ruler);
}

}  // namespace Orvane
