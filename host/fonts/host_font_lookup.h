#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Installed fonts by PostScript name, through fontconfig. A name that an
// installed font carries is found as it is; the names the app and the engine
// ask for from the phone platform ("ArialMT", "Arial-BoldMT",
// "HelveticaNeue", "HelveticaNeue-Bold", "HelveticaNeue-CondensedBold", ...)
// are mapped onto the DejaVu families, which every installation of this
// system has.

namespace host {

struct FontFace {
    std::string path;    // the font file
    int faceIndex = 0;   // the face within the file (collections hold several)
    std::string family;  // the first family name fontconfig gives
    std::string style;
    std::string postScriptName;
};

// The face for name; empty when neither an installed font carries the name
// nor the name is one of the mapped ones (or no mapped family is installed).
std::optional<FontFace> FindFontByPostScriptName(std::string_view name);

// The face of an installed family in a weight (fontconfig's FC_WEIGHT_*
// scale) and upright or slanted (italic or oblique, whichever the family
// has): fontconfig's closest face of that family. Empty when the family is
// not installed.
std::optional<FontFace> FindFontInFamily(std::string_view family, int weight, bool italic);

// An installed face that has a glyph for the character, for text whose own
// face lacks it (DejaVu has no Chinese, Japanese or Korean): fontconfig's
// best sans-serif face of the weight among those covering the character.
// Empty when no installed face covers it.
std::optional<FontFace> FindFontForCharacter(char32_t character, bool bold);

// One table of an OpenType (sfnt) font.
struct FontTable {
    std::uint32_t tag = 0;  // four ASCII bytes, big-endian ('head' = 0x68656164)
    std::vector<std::uint8_t> bytes;
};

// The tables of a face, in the order of the file's table directory, read from
// a plain font file or a collection ("ttcf"). Empty when the file cannot be
// read or its directory is malformed or points outside the file.
std::optional<std::vector<FontTable>> ReadFontTables(const FontFace& face);

// The same from the bytes of a font file.
std::optional<std::vector<FontTable>> ParseFontTables(const std::uint8_t* data, std::size_t size,
                                                      int faceIndex);

}  // namespace host
