// The symbol rules of the point classes that have one of their own: by
// class, attribute values, presentation, icon style and scale level, the
// image of which built-in bitmap family each point feature shows.

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_point.h"

namespace Orvane {

namespace {

// Object classes.
constexpr int kRuleMARCUL = 92;
constexpr int kRulePYLONS = 108;
constexpr int kRuleBUISGL = 19;
constexpr int kRuleFORSTC = 57;
constexpr int kRuleLNDMRK = 76;
constexpr int kRulePRDARE = 107;
constexpr int kRuleSILTNK = 128;
constexpr int kRuleWEDKLP = 158;
constexpr int kRuleSBDARE = 126;
constexpr int kRuleMORFAC = 94;
constexpr int kRuleCGUSTA = 27;
constexpr int kRuleCHKPNT = 28;
constexpr int kRulePILBOP = 100;
constexpr int kRuleRSCSTA = 123;
constexpr int kRuleSISTAT = 129;
constexpr int kRuleSISTAW = 130;
constexpr int kRuleSMCFAC = 134;
constexpr int kRuleCTNARE = 34;
constexpr int kRuleRDOCAL = 117;
constexpr int kRuleWRECKS = 159;
constexpr int kRulePOIWRK = 213;
constexpr int kRulePANPHO = 215;
constexpr int kRulePSGIIO = 214;
constexpr int kRuleHOTSPT = 218;

// Attributes.
constexpr int kRuleAttrBOYSHP = 2;
constexpr int kRuleAttrCATCTR = 19;
constexpr int kRuleAttrCATLMK = 36;
constexpr int kRuleAttrCATMOR = 39;
constexpr int kRuleAttrCATPRA = 48;
constexpr int kRuleAttrCATSIL = 59;
constexpr int kRuleAttrCATSLC = 62;
constexpr int kRuleAttrCATWRK = 70;
constexpr int kRuleAttrCOLOUR = 72;
constexpr int kRuleAttrCOMCHA = 74;
constexpr int kRuleAttrFUNCTN = 89;
constexpr int kRuleAttrNATSUR = 108;
constexpr int kRuleAttrORIENT = 110;
constexpr int kRuleAttrRESTRN = 120;
constexpr int kRuleAttrTRAFIC = 136;
constexpr int kRuleAttrPortCategory = 204;
constexpr int kRuleAttrPortSubCategory = 205;
constexpr int kRuleAttrHotSpotKind = 258;

// Stands for "no symbol". PlaceFamily compares against it before it sets a pivot, so 255 can't
// serve as a real image number.
constexpr int kNoImage = 255;

// One attribute as read, with the status of the read beside its value. The status starts as
// absent, so a read that never took place looks like a feature without the attribute. present() is
// false for a failed read as well, so callers that must report failures test the status with
// PltkIsError first.
struct RuleAttr {
    uint32_t status = CH2_ATTRIBUTE_ABSENT;
    AttributeInfo_tag info{};
    bool present() const { return status == kPltkOk; }
    // The first value of a list, a single value's byte; `absent` otherwise.
    int First(int absent) const {
        if (!present()) return absent;
        // An empty list counts as absent, so data[0] is read only when the list holds a value.
        if (info.kind == kAttrKindList) return info.value.count > 0 ? info.data[0] : absent;
        // Only the low byte survives: 5 stays 5, but 300 becomes 44. Code that has to tell larger
        // values apart reads value.uinteger itself, as ProcessPortServices does.
        return static_cast<int>(info.value.uinteger & 0xFFu);
    }
    // True when a or b is among the first `limit` values of a list, or is the single value of an
    // attribute that isn't a list. Absent and failed reads give false.
    bool ListHas(int a, int b, std::size_t limit) const {
        if (!present()) return false;
        if (info.kind != kAttrKindList) {
            const int v = First(-1);
            return v == a || v == b;
        }
        // The smallest of the three bounds wins, so the loop stays inside data even when count is
        // larger than the buffer.
        const std::size_t n = std::min<std::size_t>(
            {static_cast<std::size_t>(info.value.count), limit, sizeof info.data});
        for (std::size_t i = 0; i < n; ++i)
            if (info.data[i] == a || info.data[i] == b) return true;
        return false;
    }
    // Doesn't look at the kind, so ask it only for attributes that hold a real number, such as
    // ORIENT.
    float Real(float absent) const { return present() ? info.value.real : absent; }
};

RuleAttr ReadRuleAttr(MapContext2_tag* ctx, const featurecontext2_tag* feature, int code) {
    RuleAttr a;
    // Without a context or feature the result keeps its absent status and the chart isn't asked. A
    // present attribute therefore implies that ctx was not null.
    if (ctx == nullptr || feature == nullptr) return a;
    a.status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &a.info, code);
    return a;
}

// Level 0 stands in when there is no context, which puts the symbol on the low side of each scale
// threshold below.
int RuleScale(MapContext2_tag* ctx) { return ctx != nullptr ? PltkChart().scale_level(ctx) : 0; }

// Port services: the family and image of each service category.
struct PortServiceImage {
    char family;  // 0: none
    uint8_t image;
};

// One family's categories as text: entries parted by semicolons, each with its keys, a colon and
// the image. Keys are single numbers or inclusive ranges, so "8 to 11, 13: 8" gives image 8 to
// categories 8, 9, 10, 11 and 13. A key or image without digits makes std::stoi throw while the
// table is built.
struct PortServiceText {
    char family;
    const char* entries;
};

// clang-format off
constexpr PortServiceText kPortServiceTexts[] = {
    {'S',
     "1, 81, 82, 83: 14; 2: 38; 3, 22, 26, 44: 1; 4, 5: 27; 6: 26; 7, 18: 22; "
     "8 to 11, 13: 8; 12: 21; 14: 0; 15, 16, 17, 59: 17; 19, 20, 127: 25; 21: 11; "
     "23: 24; 24: 36; 25: 10; 27 to 30: 3; 31: 16; 32: 5; 33: 18; 34, 35: 4; 36: 2; "
     "37, 38: 6; 39: 7; 40, 41: 23; 42: 13; 43: 12; 45, 46, 47, 57, 60: 15; 48: 19; "
     "49: 28; 50, 52: 20; 51: 9; 53: 41; 55: 30; 56: 31; 58: 29; 123: 37; 124: 39; "
     "125: 40; 126: 45; 128, 129, 132: 33; 130: 32; 131: 35; 133: 43; 134: 42; 135: 44"
    },
    {'O',
     "63: 12; 64: 11; 65: 28; 67: 15; 69: 24; 70: 9; 71: 31; 73: 27; 74: 25; 75: 10; "
     "76: 17; 77: 22; 78: 8; 79, 91, 92: 13; 80: 30; 84: 26; 85: 18; 86: 21; 87: 20; "
     "88: 14; 89: 16; 90: 29; 93: 23"
    },
    {'F',
     "61: 26; 62: 1; 66: 15; 68: 34; 72: 3; 95: 18; 96: 21; 97: 0; 98, 110: 22; "
     "99, 105, 106, 107, 111, 112: 6; 100: 5; 101: 23; 102: 7; 103: 24; 104: 29; "
     "108: 16; 109: 17; 113: 25; 114: 32; 115: 13; 116: 14; 117: 2; 118: 33; 119: 28; "
     "120: 27"
    },
};
// clang-format on

const std::array<PortServiceImage, 256>& PortServiceTable() {
    // Parsed once, on the first call, and shared from then on; C++ guards the initialisation of a
    // local static between threads. Categories that no text names keep family 0 from the value
    // initialisation. A category named twice would take the later entry.
    static const std::array<PortServiceImage, 256> table = [] {
        std::array<PortServiceImage, 256> t{};
        for (const PortServiceText& text : kPortServiceTexts) {
            std::string_view rest = text.entries;
            while (!rest.empty()) {
                const std::size_t semi = rest.find(';');
                const std::string_view entry = rest.substr(0, semi);
                rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
                const std::size_t colon = entry.find(':');
                // std::stoi skips leading blanks, so the spaces after colons, commas and
                // semicolons need no trimming.
                const int image = std::stoi(std::string(entry.substr(colon + 1)));
                std::string_view keys = entry.substr(0, colon);
                while (!keys.empty()) {
                    const std::size_t comma = keys.find(',');
                    const std::string key(keys.substr(0, comma));
                    keys = comma == std::string_view::npos ? std::string_view()
                                                           : keys.substr(comma + 1);
                    // For "8 to 11" the match is at 1, so first comes from "8" and last from the
                    // text four characters on, "11". With no match, substr(0, npos) is the whole
                    // key and last equals first.
                    const std::size_t to = key.find(" to ");
                    const int first = std::stoi(key.substr(0, to));
                    const int last =
                        to == std::string::npos ? first : std::stoi(key.substr(to + 4));
                    // The second condition keeps a range that runs past 255 from writing beyond
                    // the table.
                    for (int c = first; c <= last && c < 256; ++c)
                        t[static_cast<std::size_t>(c)] = {text.family, static_cast<uint8_t>(image)};
                }
            }
        }
        return t;
    }();
    return table;
}

// Seabed abbreviations by NATSUR value.
const char* SeabedText(int natsur) {
    switch (natsur) {
        case 1:
            return "M";
        case 2:
            return "Cy";
        case 3:
            return "Si";
        case 4:
            return "S";
        case 5:
            return "St";
        case 6:
            return "G";
        case 7:
            return "P";
        case 8:
            return "Cb";
        case 9:
        case 11:
        case 18:
            return "R";
        case 14:
            return "Co";
        case 17:
            return "Sh";
        case 99:
            return "Mx";
        case 100:
            return "Vg";
        case 101:
            return "Sg";
        case 102:
            return "Rf";
        case 103:
            return "BS";
        default:
            // Null means there is no abbreviation: ProcessSeabed then sets no label, and
            // SeabedAbbreviation turns it into an empty string. The 0 that ProcessSeabed passes
            // for an empty list ends here too.
            return nullptr;
    }
}

// Mooring-buoy images of the navaid sets by BOYSHP and COLOUR: normal, small.
std::pair<int, int> MooringBuoyImages(int shape, int colour) {
    struct Row {
        int shape;
        int normal[6];  // COLOUR 2, 3, 4, 6, 7, 8
        int small[6];
    };
    static constexpr Row kRows[] = {
        {2, {57, 54, 55, 56, 59, 58}, {53, 50, 51, 52, 55, 54}},
        {6, {34, 31, 32, 33, 36, 35}, {30, 27, 28, 29, 32, 31}},
        {7, {138, 135, 136, 137, 140, 139}, {134, 131, 132, 133, 136, 135}},
    };
    // The column order of both image arrays in Row, so the three must change together. Shape 6
    // with colour 4 is column 2 and gives 32 normal and 28 small.
    static constexpr int kColours[6] = {2, 3, 4, 6, 7, 8};
    for (const Row& r : kRows) {
        if (r.shape != shape) continue;
        for (int i = 0; i < 6; ++i)
            if (kColours[i] == colour) return {r.normal[i], r.small[i]};
    }
    // Used for an unlisted shape and also for a listed shape in an unlisted colour. The pair
    // equals the one for shape 7 in colour 2.
    return {138, 134};
}

}  // namespace

// Gives the text held in the attribute or, for a text id, the chart's resource text. Absent
// attributes, failed reads and other kinds all come back as an empty string, so a caller can't
// tell an error from a missing text here.
std::string OrvPltkPointRenderer::AttributeText(MapContext2_tag* ctx,
                                                const featurecontext2_tag* feature, int code) {
    const RuleAttr a = ReadRuleAttr(ctx, feature, code);
    if (!a.present()) return {};
    if (a.info.kind == kAttrKindText) {
        // The length comes from count, capped at the buffer, so the bytes need no terminating
        // zero.
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(a.info.value.count), sizeof a.info.data);
        return std::string(reinterpret_cast<const char*>(a.info.data), n);
    }
    std::string out;
    // ctx can be used unchecked because a present attribute was read through it. When the lookup
    // fails, whatever it left in out is dropped and the empty string below is returned.
    if (a.info.kind == kAttrKindTextId &&
        PltkChart().resource_text(ctx->map.chartId, static_cast<int>(a.info.value.uinteger), out))
        return out;
    return {};
}

// Maps a family to its bitmap set. Image numbers count within a set, so the same number means
// different pictures in different families, and an image must go with the family it was chosen
// for.
int OrvPltkPointRenderer::FamilySet(PointFamily family) const {
    const bool large = LargeIcons();
    switch (family) {
        case PointFamily::Point:
            return large ? 79 : 52;
        case PointFamily::BigPoint:
            return large ? 97 : 61;
        case PointFamily::Track:
            return large ? 82 : 56;
        case PointFamily::Ons:
            return large ? 96 : 62;
        case PointFamily::UserContent:
            return large ? 95 : 76;
        // These two take the standard set only at the standard style's value.
        case PointFamily::PortService:
            // Icon size plays no part for this family or the panoramic one; each easyView value
            // other than kToggleOff selects the second set.
            return mOwner.Settings().easyView == kToggleOff ? 60 : 84;
        case PointFamily::Panoramic:
            return mOwner.Settings().easyView == kToggleOff ? 59 : 83;
        case PointFamily::ServicePicture:
            return 64;
    }
    return 255;
}

// Common exit of most rules. Service pictures get their icon and pivot written here; the other
// families leave that to Place.
void OrvPltkPointRenderer::PlaceFamily(PointFamily family, int image, PointLayerData& data) const {
    const int set = FamilySet(family);
    if (family == PointFamily::ServicePicture) {
        data.icon = {set, image, 1, 1};
        // The pivot is written only for a real picture; with kNoImage it stays as the caller had
        // it.
        if (image != kNoImage) data.pivot = {8, 9};
        return;
    }
    Place(set, image, data);
}

int OrvPltkPointRenderer::WroSet(MapContext2_tag* ctx) const { return WroSetAt(RuleScale(ctx)); }

std::string OrvPltkPointRenderer::SeabedAbbreviation(int natsur) {
    const char* text = SeabedText(natsur);
    return text != nullptr ? text : "";
}

bool OrvPltkPointRenderer::Night() const {
    return mOwner.Settings().displayMode == DisplayMode::Night;
}

// Shows 46 if value 1 or 2 is among the first 15 restrictions, else 0, so a list of 7 and 2 gives
// 46. A missing attribute still gets image 0, yet its absent status is returned, so that status
// doesn't mean that nothing was placed. On an error data is left untouched.
uint32_t OrvPltkPointRenderer::ProcessAnchorage(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                                PointLayerData& data) {
    const RuleAttr restriction = ReadRuleAttr(ctx, feature, kRuleAttrRESTRN);
    if (PltkIsError(restriction.status)) return restriction.status;
    PlaceFamily(PointFamily::Point, restriction.ListHas(1, 2, 15) ? 46 : 0, data);
    return restriction.status;
}

uint32_t OrvPltkPointRenderer::ProcessControlPoint(MapContext2_tag* ctx,
                                                   featurecontext2_tag* feature,
                                                   PointLayerData& data) {
    // Read before the presentation is looked at, so a failed read is reported even where the
    // category has no influence on the image.
    const RuleAttr category = ReadRuleAttr(ctx, feature, kRuleAttrCATCTR);
    if (PltkIsError(category.status)) return category.status;
    const PresentationType p = mOwner.Settings().presentation;
    int image = kNoImage;
    if (p == PresentationType::First) {
        image = 5;
    } else if (p == PresentationType::Second) {
        // Indexed by CATCTR from 1 to 4, so slot 0 only pads the array: category 3 gives 12, while
        // 5 or a missing category gives the plain 5.
        static constexpr int kImages[5] = {5, 36, 24, 12, 1};
        const int c = category.First(0);
        image = c >= 1 && c <= 4 ? kImages[c] : 5;
    }
    PlaceFamily(PointFamily::Point, image, data);
    return kPltkOk;
}

// Only PYLONS differs, and only in the second presentation. Under a presentation other than these
// two the family's set is still placed, with kNoImage.
void OrvPltkPointRenderer::ProcessCultural(int cls, PointLayerData& data) const {
    const PresentationType p = mOwner.Settings().presentation;
    int image = kNoImage;
    if (p == PresentationType::First) image = 6;
    if (p == PresentationType::Second) image = cls == kRulePYLONS ? 12 : 6;
    PlaceFamily(PointFamily::Point, image, data);
}

// Same scheme as ProcessCultural but in the BigPoint family, so these numbers belong to a
// different bitmap set.
void OrvPltkPointRenderer::ProcessFishing(int cls, PointLayerData& data) const {
    const PresentationType p = mOwner.Settings().presentation;
    int image = kNoImage;
    if (p == PresentationType::First) image = 4;
    if (p == PresentationType::Second) image = cls == kRuleMARCUL ? 6 : 4;
    PlaceFamily(PointFamily::BigPoint, image, data);
}

// Works on plain attribute values, with 255 for a missing one; no case tests for 255, so missing
// values drop to the default image of their class. Only the second presentation tells classes and
// attributes apart.
void OrvPltkPointRenderer::LandmarkSymbol(int cls, int functn, int catlmk, int catpra, int catsil,
                                          PointLayerData& data) const {
    const PresentationType p = mOwner.Settings().presentation;
    if (p == PresentationType::First) {
        PlaceFamily(PointFamily::Point, 16, data);
        return;
    }
    if (p != PresentationType::Second) {
        PlaceFamily(PointFamily::Point, kNoImage, data);
        return;
    }
    // P and B choose the family as well as the image: P(3) and B(3) are different bitmaps. Both
    // return nothing, which lets the cases below write "return P(...)" in a void function.
    const auto P = [&](int image) { PlaceFamily(PointFamily::Point, image, data); };
    const auto B = [&](int image) { PlaceFamily(PointFamily::BigPoint, image, data); };
    // Groups of FUNCTN values that several cases share. They don't overlap, so at most one is
    // true, and all are false for a missing function.
    const bool tower = functn == 20 || functn == 21;
    const bool religious = functn == 26 || functn == 27;
    const bool lit = functn == 29 || functn == 30 || functn == 31;
    switch (cls) {
        case kRuleBUISGL:
            // The function alone decides for this class: 20 gives the tower image 3, 23 gives 8
            // from the BigPoint set, 26 gives 21, and a missing function gives 2.
            if (tower) return P(3);
            if (functn >= 22 && functn <= 25) return B(8);
            if (religious) return P(21);
            if (functn == 35) return P(34);
            return P(2);
        case kRuleFORSTC:
            return P(11);
        case kRuleLNDMRK:
            switch (catlmk) {
                case 1: {
                    // The cairn is in the navaid sets.
                    Place(LargeIcons() ? 78 : 50, 152, data);
                    return;
                }
                case 2:
                    return P(4);
                case 3:
                    return B(1);
                case 4:
                    return P(8);
                case 5:
                    return P(10);
                case 6:
                    return B(3);
                case 7:
                    return P(lit ? 22 : 23);
                case 9:
                case 10:
                case 12:
                case 13:
                    return P(18);
                case 15:
                    return P(tower ? 3 : 16);
                case 17:
                    // Category 17 is refined by function: 20 gives 3, 30 gives 37, and anything
                    // else, a missing function included, gives 38.
                    return P(tower ? 3 : lit ? 37 : 38);
                case 18:
                    return P(42);
                case 19:
                    return P(41);
                case 20:
                    return P(tower ? 3 : religious ? 21 : 16);
                default:
                    return P(16);
            }
        case kRulePRDARE:
            switch (catpra) {
                case 1:
                case 2:
                    return P(17);
                case 5:
                    return B(3);
                case 8:
                    return P(34);
                case 9:
                    return P(41);
                default:
                    return P(33);
            }
        case kRuleSILTNK:
            if (catsil == 2) return P(35);
            if (catsil == 3) return P(38);
            if (catsil == 4) return P(39);
            return P(34);
        default:
            return P(16);
    }
}

uint32_t OrvPltkPointRenderer::ProcessLandmark(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                               PointLayerData& data) {
    int values[4] = {255, 255, 255, 255};
    // The order must match the parameters of LandmarkSymbol, since values are passed on by
    // position. All four are read whatever the class, so an error in one that the class doesn't
    // use still ends the call before a symbol is placed.
    const int codes[4] = {kRuleAttrFUNCTN, kRuleAttrCATLMK, kRuleAttrCATPRA, kRuleAttrCATSIL};
    for (int i = 0; i < 4; ++i) {
        const RuleAttr a = ReadRuleAttr(ctx, feature, codes[i]);
        if (PltkIsError(a.status)) return a.status;
        values[i] = a.First(255);
    }
    LandmarkSymbol(feature->cls, values[0], values[1], values[2], values[3], data);
    return kPltkOk;
}

uint32_t OrvPltkPointRenderer::ProcessSeabed(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                             PointLayerData& data) {
    // Cleared before the read, so a failed read also leaves no icon or label from before.
    data = PointLayerData{};
    const char* text = nullptr;
    if (feature->cls == kRuleWEDKLP) {
        text = "Wd";
    } else if (feature->cls == kRuleSBDARE) {
        const RuleAttr nature = ReadRuleAttr(ctx, feature, kRuleAttrNATSUR);
        if (PltkIsError(nature.status)) return nature.status;
        // A missing NATSUR isn't an error: the point just stays without a label and the call
        // returns kPltkOk.
        if (nature.present()) text = SeabedText(nature.First(0));
    }
    if (text != nullptr) {
        data.text = UNI::String(text);
        // Alignment and font match those of the channel label in ProcessTracks.
        data.textAlignment = static_cast<Gr2D_Alignment>(18);
        data.textFont = SmallLabelFont();
    }
    return kPltkOk;
}

uint32_t OrvPltkPointRenderer::ProcessPorts(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                            PointLayerData& data) {
    const PresentationType p = mOwner.Settings().presentation;
    const int cls = feature->cls;
    // Attributes are read only for MORFAC in the second presentation, so a failed read can't
    // affect the other combinations.
    if (p == PresentationType::First) {
        PlaceFamily(PointFamily::Point, cls == kRuleMORFAC ? 19 : 7, data);
        return kPltkOk;
    }
    if (p != PresentationType::Second) {
        data.icon = {255, kNoImage, 1, 1};
        return kPltkOk;
    }
    if (cls != kRuleMORFAC) {
        PlaceFamily(PointFamily::Point, 7, data);
        return kPltkOk;
    }
    int values[3] = {255, 255, 255};
    // In the order MooringSymbol takes them after the scale level.
    const int codes[3] = {kRuleAttrCATMOR, kRuleAttrBOYSHP, kRuleAttrCOLOUR};
    for (int i = 0; i < 3; ++i) {
        const RuleAttr a = ReadRuleAttr(ctx, feature, codes[i]);
        if (PltkIsError(a.status)) return a.status;
        values[i] = a.First(255);
    }
    MooringSymbol(RuleScale(ctx), values[0], values[1], values[2], data);
    return kPltkOk;
}

// Categories 1, 2, 3 and 5 have a fixed Point image. The rest use the navaid sets, where icon size
// and scale level v choose both the set and the matching image number.
void OrvPltkPointRenderer::MooringSymbol(int v, int catmor, int shape, int colour,
                                         PointLayerData& data) const {
    if (catmor == 1) return PlaceFamily(PointFamily::Point, 47, data);
    if (catmor == 2 || catmor == 3 || catmor == 5) return PlaceFamily(PointFamily::Point, 7, data);
    // Only category 7 depends on shape and colour; the other categories that get here share one
    // pair.
    const auto [normal, small] =
        catmor == 7 ? MooringBuoyImages(shape, colour) : std::pair<int, int>{179, 156};
    const bool large = LargeIcons();
    // The small number is valid only in set 57. For shape 6 in colour 3 the pair is 31 and 27:
    // large icons at level 2 take 31 from set 78, at level 4 31 from set 50; normal icons at level
    // 3 take 27 from set 57, at level 2 31 from set 50.
    if (large && v <= 3)
        Place(78, normal, data);
    else if (!large && v > 2)
        Place(57, small, data);
    else
        Place(50, normal, data);
}

void OrvPltkPointRenderer::ProcessServiceStation(int cls, PointLayerData& data) const {
    const PresentationType p = mOwner.Settings().presentation;
    if (p != PresentationType::First && p != PresentationType::Second) {
        PlaceFamily(PointFamily::Point, kNoImage, data);
        return;
    }
    // From here on only two presentations are possible, so one flag is enough to tell them apart.
    const bool us = p == PresentationType::First;
    switch (cls) {
        case kRuleCGUSTA:
            return PlaceFamily(PointFamily::BigPoint, us ? 7 : 0, data);
        case kRulePILBOP:
            return PlaceFamily(PointFamily::Point, 26, data);
        case kRuleRSCSTA:
            return us ? PlaceFamily(PointFamily::BigPoint, 7, data)
                      : PlaceFamily(PointFamily::Point, 29, data);
        case kRuleCHKPNT:
        case kRuleSMCFAC:
            return us ? PlaceFamily(PointFamily::BigPoint, 7, data)
                      : PlaceFamily(PointFamily::Point, 12, data);
        default:
            // Classes without a case of their own get the same image in both presentations.
            return PlaceFamily(PointFamily::BigPoint, 7, data);
    }
}

// Only category 12 has a picture; other or missing categories place kNoImage. The presentation
// makes no difference here.
uint32_t OrvPltkPointRenderer::ProcessShoreline(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                                PointLayerData& data) {
    const RuleAttr category = ReadRuleAttr(ctx, feature, kRuleAttrCATSLC);
    if (PltkIsError(category.status)) return category.status;
    PlaceFamily(PointFamily::Point, category.First(0) == 12 ? 27 : kNoImage, data);
    return kPltkOk;
}

// Returns the image in the Track set, or -1 when the direction can't be used. CTNARE is 26, other
// classes than RDOCAL are 25, and an RDOCAL with a traffic value other than 3 or 4 is 0 whatever
// its direction.
int OrvPltkPointRenderer::TrackImage(int cls, float orient, int trafic) {
    if (cls == kRuleCTNARE) return 26;
    if (cls != kRuleRDOCAL) return 25;
    if (trafic != 3 && trafic != 4) return 0;
    // Written as a negated range so that NaN, which fails each comparison, is rejected along with
    // values outside 0 to 360.
    if (!(orient >= 0.0f && orient < 360.0f)) return -1;
    // One image per 22.5 degree sector, 1 to 16, each sector starting at its own angle: 45 gives 1
    // + 2 = 3 and 359 gives 16.
    if (trafic == 3) return 1 + static_cast<int>(orient / 22.5f);
    // Opposite directions share an image here, so half a circle is enough for 17 to 24: 45 and 225
    // both give 19.
    return 17 + static_cast<int>(std::fmod(orient, 180.0f) / 22.5f);
}

uint32_t OrvPltkPointRenderer::ProcessTracks(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                             PointLayerData& data) {
    data = PointLayerData{};
    const RuleAttr orient = ReadRuleAttr(ctx, feature, kRuleAttrORIENT);
    if (PltkIsError(orient.status)) return orient.status;
    const RuleAttr trafic = ReadRuleAttr(ctx, feature, kRuleAttrTRAFIC);
    if (PltkIsError(trafic.status)) return trafic.status;
    // A missing direction counts as 0 degrees, and the 255 for missing traffic leads to image 0.
    const int image = TrackImage(feature->cls, orient.Real(0.0f), trafic.First(255));
    // An unusable direction removes only the icon; the channel label below is still made.
    if (image < 0)
        data.icon = {255, kNoImage, 1, 1};
    else
        PlaceFamily(PointFamily::Track, image, data);
    const std::string channel = AttributeText(ctx, feature, kRuleAttrCOMCHA);
    data.text = UNI::String(channel.c_str());
    // Without a channel the font keeps the value from the reset above and only the alignment is
    // set. A failed COMCHA read ends up here as well, because AttributeText returns an empty
    // string for it.
    if (channel.empty()) {
        data.textAlignment = static_cast<Gr2D_Alignment>(12);
    } else {
        data.textAlignment = static_cast<Gr2D_Alignment>(18);
        data.textFont = SmallLabelFont();
    }
    return kPltkOk;
}

uint32_t OrvPltkPointRenderer::ProcessWrecks(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                             PointLayerData& data) {
    if (feature->cls == kRulePOIWRK) {
        Place(LargeIcons() ? 81 : 55, 3, data);
        return kPltkOk;
    }
    if (feature->cls != kRuleWRECKS) {
        DefaultSymbol(feature->layerCode, data);
        return kPltkOk;
    }
    const RuleAttr category = ReadRuleAttr(ctx, feature, kRuleAttrCATWRK);
    if (PltkIsError(category.status)) return category.status;
    // -1 matches neither tested category, so a missing one gets the general wreck image 3.
    const int c = category.First(-1);
    // Only category 2 has a night variant, 9 instead of 4. The set comes from the scale level, so
    // each set WroSet can return must use the same numbering.
    Place(WroSet(ctx), c == 5 ? 5 : c == 2 ? (Night() ? 9 : 4) : 3, data);
    return kPltkOk;
}

// Picks one of 16 images for the direction as seen on the rotated chart. Direction 90 without
// rotation gives (90 + 11.25) / 22.5 = 4.5, so image 4.
int OrvPltkPointRenderer::PanoramicImage(bool hasOrient, double orient, double rotation) {
    double d = hasOrient ? std::fmod(orient - rotation, 360.0) : 0.0;
    // fmod gives NaN for infinite input, and converting NaN to int below would be undefined; such
    // input counts as 0 degrees.
    if (!std::isfinite(d)) d = 0.0;
    // fmod keeps the sign of its first argument: direction 10 at rotation 350 gives -340, which
    // becomes 20.
    if (d < 0.0) d += 360.0;
    // Image 0 covers everything below 22.5, so 20 gives 0, although the rounding below would give
    // 1. Directions near the full circle reach 0 through the modulo: 350 gives 361.25 / 22.5,
    // whose whole part is 16.
    if (d < 22.5 || d == 360.0) return 0;
    return static_cast<int>((d + 11.25) / 22.5) % 16;
}

uint32_t OrvPltkPointRenderer::ProcessPanoramic(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                featurecontext2_tag* feature,
                                                PointLayerData& data) {
    if (feature->cls != kRulePANPHO) {
        data.icon = {FamilySet(PointFamily::Panoramic), kNoImage, 1, 1};
        return kPltkOk;
    }
    const RuleAttr orient = ReadRuleAttr(ctx, feature, kRuleAttrORIENT);
    if (PltkIsError(orient.status)) return orient.status;
    double rotation = 0.0;
    // Without an engine the chart counts as not rotated.
    if (engine != nullptr) engine->GetRotationAngle(&rotation);
    PlaceFamily(PointFamily::Panoramic,
                PanoramicImage(orient.present(), orient.Real(0.0f), rotation), data);
    // May be the absent status even though image 0 was placed.
    return orient.status;
}

void OrvPltkPointRenderer::PortServiceSymbol(int category, int subCategory,
                                             PointLayerData& data) const {
    // The range check precedes the lookup, so a category such as 300 ends like an unlisted one,
    // with no image. Category 64 finds family O with image 11.
    const PortServiceImage e = category >= 0 && category < 256
                                   ? PortServiceTable()[static_cast<std::size_t>(category)]
                                   : PortServiceImage{0, 0};
    switch (e.family) {
        case 'O':
            return PlaceFamily(PointFamily::Ons, e.image, data);
        case 'F':
            return PlaceFamily(PointFamily::ServicePicture,
                               category == 116 && subCategory == 28 ? 9 : e.image, data);
        case 'S':
            return PlaceFamily(PointFamily::PortService, e.image, data);
        default:
            return PlaceFamily(PointFamily::PortService, kNoImage, data);
    }
}

uint32_t OrvPltkPointRenderer::ProcessPortServices(MapContext2_tag* ctx,
                                                   featurecontext2_tag* feature,
                                                   PointLayerData& data) {
    // Removes the image but keeps the set, so the early returns for missing or unreadable
    // attributes below leave no stale symbol.
    data.icon = {data.icon.set, kNoImage, 1, 1};
    // From level 3 on, all classes handled here share one image and no attribute is read.
    if (RuleScale(ctx) >= 3) {
        PlaceFamily(PointFamily::UserContent, 3, data);
        return kPltkOk;
    }
    if (feature->cls == kRuleHOTSPT) {
        const RuleAttr kind = ReadRuleAttr(ctx, feature, kRuleAttrHotSpotKind);
        if (!kind.present()) return kind.status;
        const int k = kind.First(0);
        if (k == 1 || k == 2)
            PlaceFamily(PointFamily::PortService, k == 1 ? 34 : 32, data);
        else
            data.icon = {255, kNoImage, 1, 1};
        return kind.status;
    }
    if (feature->cls == kRulePSGIIO) {
        const RuleAttr category = ReadRuleAttr(ctx, feature, kRuleAttrPortCategory);
        if (!category.present()) return category.status;
        const RuleAttr sub = ReadRuleAttr(ctx, feature, kRuleAttrPortSubCategory);
        if (PltkIsError(sub.status)) return sub.status;
        // A subcategory that isn't stored as a list is ignored and counts as 0.
        const int subCategory = sub.present() && sub.info.kind == kAttrKindList ? sub.First(0) : 0;
        // A single value is taken whole rather than through First, which would cut 300 down to 44
        // and show that category's image.
        const int c = category.info.kind == kAttrKindList
                          ? category.First(0)
                          : static_cast<int>(category.info.value.uinteger);
        PortServiceSymbol(c, subCategory, data);
        // A missing subcategory makes this the absent status although the symbol has been set.
        return sub.status;
    }
    return kPltkOk;
}

}  // namespace Orvane
