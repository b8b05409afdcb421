// The navaid rule lists of both presentations, read once from their written
// form into rows, and the bitmap choices of navaid parts and lights.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_navaid.h"

namespace Orvane {

namespace {

// Object class codes of the navaid layer.
constexpr int kBCNCAR = 5;
constexpr int kBCNISD = 6;
constexpr int kBCNLAT = 7;
constexpr int kBCNSAW = 8;
constexpr int kBCNSPP = 9;
constexpr int kBOYCAR = 11;
constexpr int kBOYINB = 12;
constexpr int kBOYISD = 13;
constexpr int kBOYLAT = 14;
constexpr int kBOYSAW = 15;
constexpr int kBOYSPP = 16;
// This class, kBUISGL, kLNDMRK, kMORFAC, kOFSPLF, kPILPNT and kSLCONS have no rule list of their
// own. As parts they fall back to the kOtherClass row, and their codes matter as hosts of lights
// in IsHostOfBuoyLight.
constexpr int kBRIDGE = 17;
constexpr int kBUISGL = 19;
constexpr int kDAYMAR = 40;
constexpr int kFOGSIG = 56;
constexpr int kLITFLT = 72;
constexpr int kLITVES = 73;
constexpr int kLNDMRK = 76;
constexpr int kMORFAC = 94;
constexpr int kOFSPLF = 97;
constexpr int kPILPNT = 101;
constexpr int kRADLNE = 109;
constexpr int kRADRFL = 110;
constexpr int kRADSTA = 112;
constexpr int kRDOSTA = 118;
constexpr int kRETRFL = 121;
constexpr int kRTPBCN = 124;
constexpr int kSLCONS = 131;
constexpr int kTOPMAR = 143;
// Matches no real class code. Its list is the fallback that FindList returns for a class without
// one, so each presentation needs an entry for it.
constexpr int kOtherClass = -1;

// The rule lists, one per presentation (2 international, 1 the other) and
// class, in the notation shape/category/marks system/colours -> indices:
// a number must match, * matches anything, - is not tested, "none" is an
// empty colour list; "A,C" puts A in the easy-view (78) and normal (50) navaid
// sets and C in the small set (57), "-" for C leaves the small slot empty;
// "point n" is image n of the point sets (79 and 52); "none" draws nothing;
// "else" is the last row, taken when no row matches.
struct RuleText {
    int presentation;
    int classCode;
    const char* rules;
};

// clang-format off
constexpr RuleText kRuleTexts[] = {
    {2, kBOYCAR,
     "1/1/*/2,6 -> 69,65; 1/2/*/2,6,2 -> 71,67; 1/3/*/6,2 -> 70,66; "
     "1/4/*/6,2,6 -> 72,68; 1/*/*/none -> 60,56; 2/1/*/2,6 -> 46,42; "
     "2/2/*/2,6,2 -> 48,44; 2/3/*/6,2 -> 47,43; 2/4/*/6,2,6 -> 49,45; "
     "2/*/*/none -> 37,33; 3/1/*/2,6 -> 103,99; 3/2/*/2,6,2 -> 105,101; "
     "3/3/*/6,2 -> 104,100; 3/4/*/6,2,6 -> 106,102; 3/*/*/none -> 94,90; "
     "4/1/*/2,6 -> 86,82; 4/2/*/2,6,2 -> 88,84; 4/3/*/6,2 -> 87,83; "
     "4/4/*/6,2,6 -> 89,85; 4/*/*/none -> 77,73; 5/1/*/2,6 -> 120,116; "
     "5/2/*/2,6,2 -> 122,118; 5/3/*/6,2 -> 121,117; 5/4/*/6,2,6 -> 123,119; "
     "5/*/*/none -> 111,107; 6/*/*/none -> 24,20; 7/*/*/none -> 128,124; "
     "8/*/*/none -> 111,107; -/-/*/2,6 -> 86,82; -/-/*/2,6,2 -> 88,84; "
     "-/-/*/6,2 -> 87,83; -/-/*/6,2,6 -> 89,85; else -> 77,73"
    },
    {2, kBOYINB,
     "1/*/*/none -> 60,56; 2/*/*/2 -> 57,53; 2/*/*/3 -> 54,50; 2/*/*/4 -> 55,51; "
     "2/*/*/6 -> 56,52; 2/*/*/7 -> 59,55; 2/*/*/8 -> 58,54; 2/*/*/11 -> 58,54; "
     "2/*/*/none -> 37,33; 3/*/*/none -> 94,90; 4/*/*/none -> 77,73; "
     "5/*/*/none -> 111,107; 6/*/*/2 -> 34,30; 6/*/*/3 -> 31,27; 6/*/*/4 -> 32,28; "
     "6/*/*/6 -> 33,29; 6/*/*/7 -> 36,32; 6/*/*/8 -> 35,31; 6/*/*/11 -> 35,31; "
     "6/*/*/none -> 24,20; 7/*/*/2 -> 138,134; 7/*/*/3 -> 135,131; "
     "7/*/*/4 -> 136,132; 7/*/*/6 -> 137,133; 7/*/*/7 -> 140,136; "
     "7/*/*/8 -> 139,135; 7/*/*/11 -> 139,135; 7/*/*/none -> 128,124; "
     "8/*/*/none -> 111,107; -/-/*/2 -> 138,134; -/-/*/3 -> 135,131; "
     "-/-/*/4 -> 136,132; -/-/*/6 -> 137,133; -/-/*/7 -> 140,136; "
     "-/-/*/8 -> 139,135; -/-/*/11 -> 139,135; else -> 138,134"
    },
    {2, kBOYISD,
     "1/*/*/2,3,2 -> 73,69; 1/*/*/none -> 60,56; 2/*/*/2,3,2 -> 50,46; "
     "2/*/*/none -> 37,33; 3/*/*/2,3,2 -> 107,103; 3/*/*/none -> 94,90; "
     "4/*/*/2,3,2 -> 90,86; 4/*/*/none -> 77,73; 5/*/*/2,3,2 -> 124,120; "
     "5/*/*/none -> 111,107; 6/*/*/none -> 24,20; 7/*/*/none -> 128,124; "
     "8/*/*/none -> 111,107; else -> 90,86"
    },
    {2, kBOYLAT,
     "1/*/*/3 -> 61,57; 1/*/*/4 -> 62,58; 1/*/*/3,4 -> 75,71; 1/*/*/4,3 -> 76,72; "
     "1/*/*/3,4,3 -> 67,63; 1/*/*/4,3,4 -> 68,64; 1/*/*/none -> 60,56; "
     "2/*/*/3 -> 38,34; 2/*/*/4 -> 39,35; 2/*/*/3,4 -> 52,48; 2/*/*/4,3 -> 53,49; "
     "2/*/*/3,4,3 -> 44,40; 2/*/*/4,3,4 -> 45,41; 2/*/*/none -> 37,33; "
     "3/*/*/3 -> 95,91; 3/*/*/4 -> 96,92; 3/*/*/3,4 -> 109,105; "
     "3/*/*/4,3 -> 110,106; 3/*/*/3,4,3 -> 101,97; 3/*/*/4,3,4 -> 102,98; "
     "3/*/*/none -> 94,90; 4/*/*/3 -> 78,74; 4/*/*/4 -> 79,75; 4/*/*/3,4 -> 92,88; "
     "4/*/*/4,3 -> 93,89; 4/*/*/3,4,3 -> 84,80; 4/*/*/4,3,4 -> 85,81; "
     "4/*/*/none -> 77,73; 5/*/*/3 -> 112,108; 5/*/*/4 -> 113,109; "
     "5/*/*/3,4 -> 126,122; 5/*/*/4,3 -> 127,123; 5/*/*/3,4,3 -> 118,114; "
     "5/*/*/4,3,4 -> 119,115; 5/*/*/none -> 111,107; 6/*/*/none -> 24,20; "
     "7/*/*/none -> 128,124; 8/*/*/none -> 111,107; -/-/1/3 -> 38,34; "
     "-/-/1/3,4 -> 52,48; -/-/1/3,4,3 -> 44,40; -/-/1/4 -> 62,58; "
     "-/-/1/4,3 -> 76,72; -/-/1/4,3,4 -> 68,64; -/-/2/3 -> 61,57; "
     "-/-/2/3,4 -> 75,71; -/-/2/3,4,3 -> 67,63; -/-/2/4 -> 39,35; "
     "-/-/2/4,3 -> 53,49; -/-/2/4,3,4 -> 45,41; -/-/*/3 -> 61,57; "
     "-/-/*/3,4 -> 75,71; -/-/*/3,4,3 -> 67,63; -/-/*/4 -> 62,58; "
     "-/-/*/4,3 -> 76,72; -/-/*/4,3,4 -> 68,64; else -> 37,33"
    },
    {2, kBOYSAW,
     "1/*/*/1,3 -> 74,70; 1/*/*/3,1 -> 74,70; 1/*/*/none -> 60,56; "
     "2/*/*/1,3 -> 51,47; 2/*/*/3,1 -> 51,47; 2/*/*/none -> 37,33; "
     "3/*/*/1,3 -> 108,104; 3/*/*/3,1 -> 108,104; 3/*/*/none -> 94,90; "
     "4/*/*/1,3 -> 91,87; 4/*/*/3,1 -> 91,87; 4/*/*/none -> 77,73; "
     "5/*/*/1,3 -> 125,121; 5/*/*/3,1 -> 125,121; 5/*/*/none -> 111,107; "
     "6/*/*/none -> 24,20; 7/*/*/none -> 128,124; 8/*/*/none -> 111,107; "
     "-/-/*/1,3 -> 91,87; -/-/*/3,1 -> 91,87; else -> 91,87"
    },
    {2, kBOYSPP,
     "1/*/*/2 -> 64,60; 1/*/*/3 -> 61,57; 1/*/*/4 -> 62,58; 1/*/*/6 -> 63,59; "
     "1/*/*/7 -> 66,62; 1/*/*/8 -> 65,61; 1/*/*/11 -> 65,61; 1/*/*/none -> 60,56; "
     "2/*/*/2 -> 41,37; 2/*/*/3 -> 38,34; 2/*/*/4 -> 39,35; 2/*/*/6 -> 40,36; "
     "2/*/*/7 -> 43,39; 2/*/*/8 -> 42,38; 2/*/*/11 -> 42,38; 2/*/*/none -> 37,33; "
     "3/*/*/2 -> 98,94; 3/*/*/3 -> 95,91; 3/*/*/4 -> 96,92; 3/*/*/6 -> 97,93; "
     "3/*/*/7 -> 100,96; 3/*/*/8 -> 99,95; 3/*/*/11 -> 99,95; 3/*/*/none -> 94,90; "
     "4/*/*/2 -> 81,77; 4/*/*/3 -> 78,74; 4/*/*/4 -> 79,75; 4/*/*/6 -> 80,76; "
     "4/*/*/7 -> 83,79; 4/*/*/8 -> 82,78; 4/*/*/11 -> 82,78; 4/*/*/none -> 77,73; "
     "5/*/*/2 -> 115,111; 5/*/*/3 -> 112,108; 5/*/*/4 -> 113,109; "
     "5/*/*/6 -> 114,110; 5/*/*/7 -> 117,113; 5/*/*/8 -> 116,112; "
     "5/*/*/11 -> 116,112; 5/*/*/none -> 111,107; 6/*/*/2 -> 28,24; "
     "6/*/*/3 -> 25,21; 6/*/*/4 -> 26,22; 6/*/*/6 -> 27,23; 6/*/*/7 -> 30,26; "
     "6/*/*/8 -> 29,25; 6/*/*/11 -> 29,25; 6/*/*/none -> 24,20; 7/*/*/2 -> 132,128; "
     "7/*/*/3 -> 129,125; 7/*/*/4 -> 130,126; 7/*/*/6 -> 131,127; "
     "7/*/*/7 -> 134,130; 7/*/*/8 -> 133,129; 7/*/*/11 -> 133,129; "
     "7/*/*/none -> 128,124; 8/*/*/none -> 111,107; -/-/*/2 -> 115,111; "
     "-/-/*/3 -> 112,108; -/-/*/4 -> 113,109; -/-/*/6 -> 114,110; "
     "-/-/*/7 -> 117,113; -/-/*/8 -> 116,112; -/-/*/11 -> 116,112; else -> 111,107"
    },
    {2, kBCNCAR,
     "1/*/*/none -> 18,18; 3/*/*/none -> 23,19; 4/*/*/none -> 17,17; "
     "5/1/*/2,6 -> 9,9; 5/2/*/2,6,2 -> 11,11; 5/3/*/6,2 -> 10,10; "
     "5/4/*/6,2,6 -> 12,12; 6/*/*/none -> 152,137; 7/1/*/2,6 -> 9,9; "
     "7/2/*/2,6,2 -> 11,11; 7/3/*/6,2 -> 10,10; 7/4/*/6,2,6 -> 12,12; "
     "-/-/*/2,6 -> 9,9; -/-/*/2,6,2 -> 11,11; -/-/*/6,2 -> 10,10; "
     "-/-/*/6,2,6 -> 12,12; else -> 4,4"
    },
    {2, kBCNISD,
     "1/*/*/none -> 18,18; 3/*/*/none -> 23,19; 4/*/*/none -> 17,17; "
     "5/*/*/2,3,2 -> 13,13; 6/*/*/none -> 152,137; 7/*/*/2,3,2 -> 13,13; "
     "else -> 13,13"
    },
    {2, kBCNSAW,
     "1/*/*/none -> 18,18; 3/*/*/none -> 23,19; 4/*/*/none -> 17,17; "
     "5/*/*/1,3 -> 14,14; 5/*/*/3,1 -> 14,14; 6/*/*/none -> 152,137; "
     "7/*/*/1,3 -> 14,14; 7/*/*/3,1 -> 14,14; else -> 14,14"
    },
    {2, kBCNSPP,
     "1/*/*/none -> 18,18; 3/*/*/none -> 23,19; 4/*/*/none -> 17,17; "
     "5/*/*/2 -> 4,4; 5/*/*/6 -> 3,3; 5/*/*/7 -> 6,6; 5/*/*/8 -> 5,5; "
     "5/*/*/11 -> 5,5; 6/*/*/none -> 152,137; 7/*/*/2 -> 4,4; 7/*/*/6 -> 3,3; "
     "7/*/*/7 -> 6,6; 7/*/*/8 -> 5,5; 7/*/*/11 -> 5,5; -/-/*/2 -> 4,4; "
     "-/-/*/6 -> 3,3; -/-/*/7 -> 6,6; -/-/*/8 -> 5,5; -/-/*/11 -> 5,5; else -> 4,4"
    },
    {2, kBCNLAT,
     "1/*/*/none -> 18,18; 3/*/*/none -> 23,19; 4/*/*/none -> 17,17; "
     "5/*/*/3 -> 1,1; 5/*/*/4 -> 2,2; 5/*/*/3,4 -> 15,15; 5/*/*/4,3 -> 16,16; "
     "5/*/*/3,4,3 -> 7,7; 5/*/*/4,3,4 -> 8,8; 6/*/*/none -> 152,137; "
     "7/*/*/3 -> 1,1; 7/*/*/4 -> 2,2; 7/*/*/3,4 -> 15,15; 7/*/*/4,3 -> 16,16; "
     "7/*/*/3,4,3 -> 7,7; 7/*/*/4,3,4 -> 8,8; -/-/*/3 -> 1,1; -/-/*/4 -> 2,2; "
     "-/-/*/3,4 -> 15,15; -/-/*/4,3 -> 16,16; -/-/*/3,4,3 -> 7,7; "
     "-/-/*/4,3,4 -> 8,8; else -> 4,4"
    },
    {2, kDAYMAR,
     "19/*/*/* -> 153,163; 20/*/*/* -> 153,163; 21/*/*/* -> 153,163; "
     "24/*/*/* -> 154,164; 25/*/*/* -> 155,165; else -> 153,163"
    },
    {2, kFOGSIG,
     "else -> 156,161"
    },
    {2, kLITFLT,
     "else -> 157,138"
    },
    {2, kLITVES,
     "else -> 158,139"
    },
    {2, kRADLNE,
     "else -> none"
    },
    {2, kRADRFL,
     "else -> 159,166"
    },
    {2, kRADSTA,
     "*/1/*/* -> 151,-; */2/*/* -> 160,-; else -> point 7"
    },
    {2, kRDOSTA,
     "else -> 160,-"
    },
    {2, kRETRFL,
     "else -> 162,162"
    },
    {2, kRTPBCN,
     "else -> 161,-"
    },
    {2, kTOPMAR,
     "1/*/*/3 -> 176,153; 1/*/*/4 -> 177,154; 1/*/*/* -> 163,140; "
     "2/*/*/* -> 164,141; 3/*/*/3 -> 178,155; 3/*/*/* -> 169,146; "
     "4/*/*/* -> 170,147; 5/*/*/3 -> 174,151; 5/*/*/4 -> 175,152; "
     "5/*/*/* -> 171,148; 6/*/*/* -> 172,149; 7/*/*/* -> 173,150; "
     "10/*/*/* -> 168,145; 11/*/*/* -> 167,144; 13/*/*/* -> 165,142; "
     "14/*/*/* -> 166,143; 19/*/*/3 -> 174,151; 19/*/*/4 -> 175,152; "
     "19/*/*/* -> 171,148; 20/*/*/* -> 172,149; 21/*/*/3 -> 174,151; "
     "21/*/*/4 -> 175,152; 21/*/*/* -> 171,148; 24/*/*/3 -> 176,153; "
     "24/*/*/4 -> 177,154; 24/*/*/* -> 163,140; 25/*/*/* -> 164,141; "
     "26/*/*/3 -> 178,155; 26/*/*/* -> 169,146; else -> 171,148"
    },
    {2, kOtherClass,
     "else -> point 12"
    },
    {1, kBOYCAR,
     "else -> 81,77"
    },
    {1, kBOYINB,
     "-/-/*/3 -> 142,168; -/-/*/4 -> 143,169; else -> 141,167"
    },
    {1, kBOYISD,
     "else -> 147,173"
    },
    {1, kBOYLAT,
     "-/-/*/3 -> 142,168; -/-/*/4 -> 143,169; -/-/*/3,4 -> 149,175; "
     "-/-/*/4,3 -> 150,176; -/-/*/3,4,3 -> 145,171; -/-/*/4,3,4 -> 146,172; "
     "else -> 141,167"
    },
    {1, kBOYSAW,
     "else -> 148,174"
    },
    {1, kBOYSPP,
     "-/-/*/6 -> 144,170; -/-/*/3,4 -> 149,175; else -> 141,167"
    },
    {1, kBCNCAR,
     "else -> 4,4"
    },
    {1, kBCNISD,
     "-/-/*/2,3,2 -> 13,13; else -> 4,4"
    },
    {1, kBCNSAW,
     "-/-/*/1,3 -> 14,14; -/-/*/3,1 -> 14,14; else -> 4,4"
    },
    {1, kBCNSPP,
     "-/-/*/2 -> 4,4; -/-/*/6 -> 3,3; -/-/*/7 -> 6,6; -/-/*/8 -> 5,5; "
     "-/-/*/11 -> 5,5; else -> 4,4"
    },
    {1, kBCNLAT,
     "-/-/1/3 -> 19,157; -/-/1/4 -> 22,160; -/-/1/3,4 -> 19,157; "
     "-/-/1/4,3 -> 22,160; -/-/1/3,4,3 -> 19,157; -/-/1/4,3,4 -> 22,160; "
     "-/-/2/3 -> 21,159; -/-/2/4 -> 20,158; -/-/2/3,4 -> 21,159; "
     "-/-/2/4,3 -> 20,158; -/-/2/3,4,3 -> 21,159; -/-/2/4,3,4 -> 20,158; "
     "-/-/*/3 -> 1,1; -/-/*/4 -> 2,2; -/-/*/3,4 -> 1,1; -/-/*/4,3 -> 2,2; "
     "-/-/*/3,4,3 -> 1,1; -/-/*/4,3,4 -> 2,2; else -> 4,4"
    },
    {1, kDAYMAR,
     "19/*/*/* -> 153,163; 20/*/*/* -> 153,163; 21/*/*/* -> 153,163; "
     "24/*/*/* -> 154,164; 25/*/*/* -> 155,165; else -> 153,163"
    },
    {1, kFOGSIG,
     "else -> 156,161"
    },
    {1, kLITFLT,
     "else -> 157,138"
    },
    {1, kLITVES,
     "else -> 158,139"
    },
    {1, kRADLNE,
     "else -> none"
    },
    {1, kRADRFL,
     "else -> 159,166"
    },
    {1, kRADSTA,
     "*/1/*/* -> 151,-; */2/*/* -> 160,-; else -> point 7"
    },
    {1, kRDOSTA,
     "else -> 160,-"
    },
    {1, kRETRFL,
     "else -> 162,162"
    },
    {1, kRTPBCN,
     "else -> 161,-"
    },
    {1, kTOPMAR,
     "4/*/*/* -> 170,147; 10/*/*/* -> 168,145; 11/*/*/* -> 167,144; "
     "13/*/*/* -> 165,142; 14/*/*/* -> 166,143; else -> 171,148"
    },
    {1, kOtherClass,
     "else -> point 12"
    },
};
// clang-format on

struct Slot {
    // Number of the bitmap set. It stays 255 in rows that draw nothing, and is filled in even when
    // index is empty because the small slot has no image.
    uint8_t set;
    uint8_t index;  // 255: empty
};

// One parsed row: the conditions on a part's attributes, then the image for each view. The value
// 255 is reserved as a marker throughout, so neither an image index nor a tested attribute value
// can use it.
struct NavaidRule {
    uint8_t shape;  // 0: shape and category not tested, 255: any, 200: the last row
    uint8_t category;
    uint8_t marsys;
    uint8_t count;  // 255: any colours
    // Only the first count entries are compared; the rest stay 0.
    std::array<uint8_t, 3> colours;
    Slot a;  // easy view
    Slot b;  // normal
    Slot c;  // small
};

struct RuleList {
    int presentation;
    int classCode;
    std::vector<NavaidRule> rows;
};

// The caller supplies the codes for "*" and "-" because they differ between fields. Numbers are
// narrowed to eight bits, so a rule can only hold 0 to 254 as a real value. An empty text reads as
// 0, not as a wildcard.
uint8_t Field(std::string_view text, uint8_t any, uint8_t notTested) {
    if (text == "*") return any;
    if (text == "-") return notTested;
    // strtol needs a terminated string and a view into the middle of a rule list has none, hence
    // the copy.
    return static_cast<uint8_t>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

// Removes the blanks left by splitting at ";" and "->". The tests for "else" and "none" compare
// the whole text, so a single leftover blank would make them fail.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

NavaidRule ParseRule(std::string_view text) {
    // Starts as the last row with three empty slots, so "else" needs no key parsing and "none"
    // needs no value parsing.
    NavaidRule r{200, 255, 255, 255, {0, 0, 0}, {255, 255}, {255, 255}, {255, 255}};
    const std::size_t arrow = text.find("->");
    const std::string_view key = Trim(text.substr(0, arrow));
    const std::string_view value = Trim(text.substr(arrow + 2));
    if (key != "else") {
        std::string_view parts[4];
        std::string_view rest = key;
        // A key must have all four fields: a missing number would be read as 0 and a missing
        // colour list as "none", not as untested.
        for (int i = 0; i < 4; ++i) {
            const std::size_t slash = rest.find('/');
            parts[i] = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        // Only here does "-" differ from "*": it becomes 0, which switches off the shape and
        // category tests together. A shape written as 0 would therefore also count as untested.
        r.shape = Field(parts[0], 255, 0);
        r.category = Field(parts[1], 255, 255);
        r.marsys = Field(parts[2], 255, 255);
        if (parts[3] == "*") {
            r.count = 255;
        } else if (parts[3] == "none") {
            r.count = 0;
        } else {
            r.count = 0;
            std::string_view list = parts[3];
            // The row has room for three colours. A fourth one in the text would be dropped, and
            // the row would then match parts with exactly the first three.
            while (!list.empty() && r.count < 3) {
                const std::size_t comma = list.find(',');
                r.colours[r.count++] = Field(list.substr(0, comma), 255, 255);
                list =
                    comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
        }
    }
    // All three slots keep set 255 and image 255, which NavaidBitmap returns as a part that is not
    // drawn.
    if (value == "none") return r;
    if (value.substr(0, 6) == "point ") {
        const uint8_t n = Field(value.substr(6), 255, 255);
        r.a = {79, n};
        r.b = {52, n};
        // With the small slot empty, NavaidBitmap keeps to the two slots above at every scale
        // level, so a point image never switches to the small set.
        r.c = {57, 255};
        return r;
    }
    const std::size_t comma = value.find(',');
    const uint8_t n = Field(value.substr(0, comma), 255, 255);
    const std::string_view small = value.substr(comma + 1);
    r.a = {78, n};
    r.b = {50, n};
    // For "151,-" the small slot becomes {57,255}. That marks the row as having no small image; it
    // does not hide the part at small scales.
    r.c = {57, small == "-" ? uint8_t{255} : Field(small, 255, 255)};
    return r;
}

// Parses the whole table on the first call. The initialisation of a local static runs once even
// with concurrent callers, and the lists are not changed afterwards, so the row pointers handed
// out by FindList stay valid.
const std::vector<RuleList>& RuleLists() {
    static const std::vector<RuleList> lists = [] {
        std::vector<RuleList> out;
        for (const RuleText& t : kRuleTexts) {
            RuleList list{t.presentation, t.classCode, {}};
            std::string_view rest = t.rules;
            while (!rest.empty()) {
                const std::size_t semi = rest.find(';');
                list.rows.push_back(ParseRule(rest.substr(0, semi)));
                // The last row has no semicolon after it; the empty view then ends the loop.
                rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            }
            out.push_back(std::move(list));
        }
        return out;
    }();
    return lists;
}

// Returns the list of the class in the given presentation, or else that presentation's kOtherClass
// list. Any presentation other than Second reads the lists numbered 1. The result is null only if
// the table has neither list.
const std::vector<NavaidRule>* FindList(int classCode, PresentationType presentation) {
    const int p = presentation == PresentationType::Second ? 2 : 1;
    const std::vector<NavaidRule>* other = nullptr;
    for (const RuleList& l : RuleLists()) {
        if (l.presentation != p) continue;
        if (l.classCode == classCode) return &l.rows;
        // Only remembered, as the list of the class itself may still follow.
        if (l.classCode == kOtherClass) other = &l.rows;
    }
    return other;
}

// Tests shape, category, marks system and colours in turn. The attributes are compared at their
// full 64-bit width, so a value above 255 cannot wrap round and match a row by accident.
bool Matches(const NavaidRule& r, const NavaidData& n) {
    // The last row carries shape 200 and so normally fails here. NavaidBitmap does not rely on it
    // matching, because it starts from that row.
    if (r.shape != 0 && r.shape != 255 && r.shape != n.shape) return false;
    if (r.shape != 0 && r.category != 255 && r.category != n.category) return false;
    if (r.marsys != 255 && r.marsys != n.marsys) return false;
    if (r.count == 255) return true;
    // The number of colours must be equal and their order counts: a part coloured 2,6,2 does not
    // match a row for 2,6, and 3,4 differs from 4,3. A "none" row matches only a part with no
    // colours. This check also keeps the loop below off unused colour values.
    if (r.count != n.colourCount) return false;
    for (int i = 0; i < r.count; ++i)
        if (r.colours[static_cast<std::size_t>(i)] != n.colours[static_cast<std::size_t>(i)])
            return false;
    return true;
}

// Without a context the level is 0, which lies below both thresholds, so the full-size sets are
// used.
int RuleScaleLevel(MapContext2_tag* ctx) {
    return ctx != nullptr ? PltkChart().scale_level(ctx) : 0;
}

// Wider than buoys: beacons, light vessels and fixed structures count too. Only the second
// presentation asks this; the first has its own shorter list of buoy classes in LightBitmap.
bool IsHostOfBuoyLight(int host) {
    switch (host) {
        case kBCNCAR:
        case kBCNISD:
        case kBCNLAT:
        case kBCNSAW:
        case kBCNSPP:
        case kBOYCAR:
        case kBOYINB:
        case kBOYISD:
        case kBOYLAT:
        case kBOYSAW:
        case kBOYSPP:
        case kBRIDGE:
        case kBUISGL:
        case kDAYMAR:
        case kLITFLT:
        case kLITVES:
        case kLNDMRK:
        case kMORFAC:
        case kOFSPLF:
        case kPILPNT:
        case kSLCONS:
            return true;
        default:
            return false;
    }
}

// 0 other, 1 red, 2 green, 3 yellow.
int ColourGroup(int64_t colour) {
    // The result is added to a base index, so each run of light images must hold four neighbours
    // in the order other, red, green, yellow.
    if (colour == 3) return 1;
    if (colour == 4) return 2;
    if (colour == 6) return 3;
    return 0;
}

}  // namespace

// A class without a list of its own gives the row count of the fallback list, not 0.
int OrvPltkRir::RuleCount(int classCode, PresentationType presentation) {
    const std::vector<NavaidRule>* list = FindList(classCode, presentation);
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

// Finds the first matching row, then picks one of its slots by view and scale level. Example: a
// kBOYCAR part in the second presentation with shape 1, category 1 and colours 2,6 gives image 69;
// with colour 3 alone no row fits and the last row gives 77, or 73 in the small set.
PltkBitmapInfo OrvPltkRir::NavaidBitmap(int v, int classCode, const NavaidData& navaid,
                                        Gr2D_Point* pivot, PresentationType presentation,
                                        PL_TOGGLE easyView) {
    const std::vector<NavaidRule>* list = FindList(classCode, presentation);
    if (list == nullptr || list->empty()) return {255, 255, 1, 1};
    // The last row is the default when the search finds nothing, so each list must end with its
    // "else" row.
    const NavaidRule* rule = &list->back();
    for (const NavaidRule& r : *list) {
        if (Matches(r, navaid)) {
            rule = &r;
            break;
        }
    }
    const bool e = easyView == kToggleOn;
    Slot slot;
    // Each view moves one slot down as the level grows: easy view from a to b above level 4,
    // normal view from b to c above level 3. Image pair 69,65 at level 4 gives {78,69} in easy
    // view and {50,65} would be wrong for the other view, which takes {57,65}. Rows without a
    // small image stay on their first slot at all levels.
    if (rule->c.index == 255)
        slot = e ? rule->a : rule->b;
    else if (e)
        slot = v <= 4 ? rule->a : rule->b;
    else
        slot = v <= 3 ? rule->b : rule->c;
    if (slot.index == 255) return {slot.set, 255, 1, 1};
    // The pivot is read into a local so that the caller's value changes only when the lookup
    // succeeds. It belongs to the chosen set and image, and so has to be looked up after the slot
    // is settled.
    Gr2D_Point p{0, 0};
    if (pivot != nullptr && OrvPltkUtil::GetPivot(slot.set, slot.index, p)) *pivot = p;
    return {slot.set, slot.index, 1, 1};
}

PltkBitmapInfo OrvPltkRir::ProcessNavaidBitmaps(MapContext2_tag* ctx, int classCode,
                                                const NavaidData* navaid, Gr2D_Point* pivot,
                                                PresentationType presentation, PL_TOGGLE easyView) {
    if (navaid == nullptr) return {255, 255, 1, 1};
    return NavaidBitmap(RuleScaleLevel(ctx), classCode, *navaid, pivot, presentation, easyView);
}

// Chooses the set from view and size, then the image from the host, the first light character, the
// first colour and, in the second presentation, the nominal range. Further colours and characters
// of the light have no influence.
PltkBitmapInfo OrvPltkRir::LightBitmap(int v, int host, const LightData& light, Gr2D_Point* pivot,
                                       PresentationType presentation, PL_TOGGLE easyView,
                                       bool small) {
    const bool e = easyView == kToggleOn;
    const bool isSmall = small || (e ? v > 4 : v > 3);
    // Set 54 has two roles: it is the small set of the easy view and the full-size set of the
    // normal view. Only set 58 is numbered differently, so the corrections below test the set and
    // not isSmall.
    int set = e ? (isSmall ? 54 : 80) : (isSmall ? 58 : 54);
    const int group = ColourGroup(light.colours[0]);
    const int64_t character = light.characters[0];
    const bool specialCharacter = character == 8 || character == 9 || character == 11;
    int index = 255;
    if (presentation == PresentationType::Second) {
        // The host is tested before the character here, so a light on one of these hosts gets a
        // coloured image, 5 to 8, even with character 8, 9 or 11. The first presentation tests
        // them the other way round.
        if (IsHostOfBuoyLight(host)) {
            index = 5 + group;
        } else if (specialCharacter) {
            index = character == 9 ? 22 : 4;
            // Returns to the full-size set of the view, undoing the small choice; as the set is
            // then never 58, the index is not lowered either.
            set = e ? 80 : 54;
        } else {
            // Exactly 15 miles counts as long range. A red light of 12 miles gets 9 + 1 = 10, one
            // of 15 miles 18 + 1 = 19.
            index = light.nominalRange < 15.0f ? 9 + group : 18 + group;
        }
        // Images in set 58 sit one place lower than in sets 54 and 80: the 12-mile red light in
        // normal view at level 4 ends as image 9 of set 58.
        if (set == 58) --index;
    } else if (presentation == PresentationType::First) {
        if (specialCharacter) {
            index = character == 9 ? 22 : 4;
            set = e ? 80 : 54;
        } else if (host == kBOYINB || host == kBOYISD || host == kBOYLAT || host == kBOYSAW ||
                   host == kBOYSPP) {
            // These images, 0 to 3, have the same index in every set, so there is no correction
            // for set 58; lowering 0 would give -1. A kBOYCAR host is not in this list and takes
            // the branch below.
            index = group;
        } else {
            index = 5 + group;
            if (set == 58) --index;
        }
    }
    // Reached with 255 only when the presentation is neither First nor Second.
    if (index == 255) return {set, 255, 1, 1};
    Gr2D_Point p{0, 0};
    if (pivot != nullptr && OrvPltkUtil::GetPivot(set, index, p)) *pivot = p;
    return {set, index, 1, 1};
}

// The counterpart of ProcessNavaidBitmaps for lights: it takes the scale level from the context
// and leaves the choice to LightBitmap. A missing light yields the empty bitmap and an untouched
// pivot.
PltkBitmapInfo OrvPltkRir::ProcessLightBitmaps(MapContext2_tag* ctx, int hostClass,
                                               const LightData* light, Gr2D_Point* pivot,
                                               PresentationType presentation, PL_TOGGLE easyView,
                                               bool small) {
    if (light == nullptr) return {255, 255, 1, 1};
    return LightBitmap(RuleScaleLevel(ctx), hostClass, *light, pivot, presentation, easyView,
                       small);
}

}  // namespace Orvane
