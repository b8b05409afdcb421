// Writes the six built-in bitmap fonts of the engine (engine/tiles/
// fnt_orvane*_generated.cpp) by rasterising DejaVu Sans Mono into their cells
// with FreeType, one bit a pixel, no anti-aliasing.
//
//     g++ -std=c++20 tools/gen_bitmap_fonts.cpp $(pkg-config --cflags --libs freetype2)
//         -o /tmp/gen_bitmap_fonts
//     /tmp/gen_bitmap_fonts /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf engine/tiles
//
// (the first two lines one command; the program uses nothing of the engine, so
// it builds even when the fonts it replaces do not compile; the build also
// makes it as the target gen_bitmap_fonts). The font is DejaVu Sans Mono of
// fonts-dejavu-core. Each font gets the largest pixel size whose digit
// advance fits its cell width and whose ascent and descent fit the rows above
// and below its baseline; the glyph is centred in the cell, and ink outside
// the cell is cut off. The program checks the layout of every block (record
// sizes, the offset table, the blank first record, ink in every glyph of its
// own) before it writes anything, and writes nothing when a check fails.
//
// Block layout: 256 little-endian int32 offsets from the block start (the
// glyph of code c at offset number c), the int32 -1, then the glyph records:
// one byte advance (the cell width), then the cell's rows from the bottom up,
// ceil(width / 8) bytes a row, bit 0 of a row's first byte its leftmost pixel.
// The first record (offset 1028) is blank; codes without a glyph of their own
// point at it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FontSpec {
    const char* name;  // the record's name
    const char* init;  // the initialiser's suffix
    const char* file;  // output file stem
    int width;
    int height;
    int descender;
    int bytesPerGlyph;  // expected, checked
    bool numericOnly;
    bool withoutSymbols;  // 0xAE, 0xB4, 0xBC, 0xBD, 0xBE left blank
};

const FontSpec kFonts[] = {
    {"Orvane06x09", "Orvane06x09", "fnt_orvane06x09", 6, 9, 2, 10, true, false},
    {"Orvane06x11", "Orvane06x11", "fnt_orvane06x11", 6, 11, 2, 12, false, false},
    {"Orvane09x15", "Orvane09x15", "fnt_orvane09x15", 9, 15, 3, 31, false, false},
    {"Orvane12x17_OldEy", "Orvane12x17_OldEy", "fnt_orvane12x17_oldey", 12, 17, 4, 35, true, false},
    {"Orvane12x21_OldEy", "Orvane12x21_OldEy", "fnt_orvane12x21_oldey", 12, 21, 4, 43, false, true},
    {"Orvane18x29_OldEy", "Orvane18x29_OldEy", "fnt_orvane18x29_oldey", 18, 29, 6, 88, false, true},
};

// The single-byte code's character: Windows-1252, with the two arrows of 0x18
// and 0x19 and the house of the DOS code page at 0x7F.
uint32_t CharacterOf(int code) {
    static const std::map<int, uint32_t> kSpecial = {
        {0x18, 0x2191}, {0x19, 0x2193}, {0x7F, 0x2302}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x8C, 0x0152}, {0x9A, 0x0161}, {0x9C, 0x0153},
    };
    auto it = kSpecial.find(code);
    return it != kSpecial.end() ? it->second : static_cast<uint32_t>(code);
}

std::vector<int> NumericSet() {
    std::vector<int> codes;
    for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
    for (int c : {int{'+'}, int{'-'}, int{'.'}, int{':'}, 0x7F}) codes.push_back(c);
    return codes;
}

std::vector<int> FullSet() {
    std::vector<int> codes = {0x18, 0x19};
    for (int c = 0x21; c <= 0x7F; ++c) codes.push_back(c);
    for (int c : {0x82, 0x8A, 0x8C, 0x9A, 0x9C}) codes.push_back(c);
    for (int c = 0xA1; c <= 0xA5; ++c) codes.push_back(c);
    for (int c : {0xA7, 0xA9, 0xAE, 0xB0, 0xB1, 0xB4, 0xB5, 0xB6}) codes.push_back(c);
    for (int c = 0xBC; c <= 0xFF; ++c) codes.push_back(c);
    return codes;
}

std::vector<int> CodesOf(const FontSpec& spec) {
    if (spec.numericOnly) return NumericSet();
    std::vector<int> codes;
    for (int c : FullSet()) {
        const bool symbol = c == 0xAE || c == 0xB4 || c == 0xBC || c == 0xBD || c == 0xBE;
        if (!(spec.withoutSymbols && symbol)) codes.push_back(c);
    }
    return codes;
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "gen_bitmap_fonts: %s\n", message.c_str());
    return false;
}

// The largest pixel size at which the face fits the cell.
int SizeFor(FT_Face face, const FontSpec& spec) {
    for (int size = spec.height * 2; size > 4; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) continue;
        if (FT_Load_Char(face, '0', FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const int advance = static_cast<int>(face->glyph->advance.x >> 6);
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
        if (advance <= spec.width && ascent <= spec.height - spec.descender + 1 &&
            descent <= spec.descender + 1)
            return size;
    }
    return 0;
}

// One glyph record: the advance byte, then the rows bottom up.
bool Rasterise(FT_Face face, const FontSpec& spec, int code, std::vector<uint8_t>* record) {
    const int rowBytes = (spec.width + 7) / 8;
    record->assign(static_cast<size_t>(1 + spec.height * rowBytes), 0);
    (*record)[0] = static_cast<uint8_t>(spec.width);
    if (FT_Load_Char(face, CharacterOf(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return Fail("no glyph for code " + std::to_string(code));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int advance = static_cast<int>(slot->advance.x >> 6);
    const int shift = (spec.width - advance) / 2;
    bool ink = false;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        // Rows counted from the cell's bottom: the baseline is `descender`
        // rows up.
        const int cellRow = spec.descender + slot->bitmap_top - 1 - static_cast<int>(r);
        if (cellRow < 0 || cellRow >= spec.height) continue;
        const uint8_t* row = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            if (((row[c / 8] >> (7 - c % 8)) & 1) == 0) continue;
            const int x = shift + slot->bitmap_left + static_cast<int>(c);
            if (x < 0 || x >= spec.width) continue;
            (*record)[static_cast<size_t>(1 + cellRow * rowBytes + x / 8)] |=
                static_cast<uint8_t>(1u << (x % 8));
            ink = true;
        }
    }
    if (!ink) return Fail(std::string(spec.name) + ": no ink for code " + std::to_string(code));
    return true;
}

void PutLe32(std::vector<uint8_t>& block, size_t at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        block[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

bool BuildBlock(FT_Face face, const FontSpec& spec, std::vector<uint8_t>* block, int* size) {
    const int rowBytes = (spec.width + 7) / 8;
    const int glyphBytes = 1 + spec.height * rowBytes;
    if (glyphBytes != spec.bytesPerGlyph)
        return Fail(std::string(spec.name) + ": record of " + std::to_string(glyphBytes) +
                    " bytes instead of " + std::to_string(spec.bytesPerGlyph));
    *size = SizeFor(face, spec);
    if (*size == 0) return Fail(std::string(spec.name) + ": no size fits the cell");
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(*size));

    const std::vector<int> codes = CodesOf(spec);
    const size_t kFirstRecord = 256 * 4 + 4;
    block->assign(kFirstRecord + static_cast<size_t>(glyphBytes) * (codes.size() + 1), 0);
    for (int c = 0; c < 256; ++c) PutLe32(*block, static_cast<size_t>(c) * 4, kFirstRecord);
    PutLe32(*block, 256 * 4, -1);
    (*block)[kFirstRecord] = static_cast<uint8_t>(spec.width);  // the blank record
    size_t at = kFirstRecord + static_cast<size_t>(glyphBytes);
    for (int code : codes) {
        std::vector<uint8_t> record;
        if (!Rasterise(face, spec, code, &record)) return false;
        std::copy(record.begin(), record.end(), block->begin() + static_cast<long>(at));
        PutLe32(*block, static_cast<size_t>(code) * 4, static_cast<int32_t>(at));
        at += record.size();
    }

    // The layout as the raster library reads it.
    if (at != block->size()) return Fail(std::string(spec.name) + ": block size");
    int own = 0;
    for (int c = 0; c < 256; ++c) {
        const uint32_t offset = static_cast<uint32_t>((*block)[c * 4]) |
                                static_cast<uint32_t>((*block)[c * 4 + 1]) << 8 |
                                static_cast<uint32_t>((*block)[c * 4 + 2]) << 16 |
                                static_cast<uint32_t>((*block)[c * 4 + 3]) << 24;
        if (offset < kFirstRecord ||
            (offset - kFirstRecord) % static_cast<uint32_t>(glyphBytes) != 0 ||
            offset + static_cast<uint32_t>(glyphBytes) > block->size())
            return Fail(std::string(spec.name) + ": offset of code " + std::to_string(c));
        if ((*block)[offset] != spec.width) return Fail(std::string(spec.name) + ": advance");
        if (offset != kFirstRecord) ++own;
    }
    const size_t expected = spec.numericOnly ? 15 : spec.withoutSymbols ? 178 : 183;
    if (static_cast<size_t>(own) != expected)
        return Fail(std::string(spec.name) + ": " + std::to_string(own) + " glyphs of their own");
    for (int i = 1; i < glyphBytes; ++i)
        if ((*block)[kFirstRecord + static_cast<size_t>(i)] != 0)
            return Fail(std::string(spec.name) + ": the first record is not blank");
    return true;
}

std::string Source(const FontSpec& spec, const std::vector<uint8_t>& block, int size) {
    std::ostringstream out;
    const int rowBytes = (spec.width + 7) / 8;
    out << "// Generated by tools/gen_bitmap_fonts.cpp from DejaVu Sans Mono at " << size
        << " pixels (fonts-dejavu-core).\n"
        << "// Do not edit: rerun the generator instead (its header says how).\n\n"
        << "#include <cstdint>\n\n"
        << "#include \"engine/chartlib/raster/gr_font.h\"\n"
        << "#include \"engine/chartlib/util/ut_string.h\"\n"
        << "#include \"engine/tiles/fnt_builtin_fonts.h\"\n\n"
        << "namespace {\n\n"
        << "alignas(4) const uint8_t k" << spec.init << "Glyphs[" << block.size() << "] = {\n";
    for (size_t i = 0; i < block.size(); i += 16) {
        out << "   ";
        for (size_t j = i; j < block.size() && j < i + 16; ++j) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", block[j]);
            out << hex;
        }
        out << "\n";
    }
    out << "};\n\n"
        << "}  // namespace\n\n"
        << "int fnt_INIT_" << spec.init << "(GR_FONT* font) {\n"
        << "    if (font == nullptr) return 1;\n"
        << "    ut_strncpy(font->name, \"" << spec.name << "\", kFntNameCopyBytes);\n"
        << "    font->data = k" << spec.init << "Glyphs;\n"
        << "    font->maxWidth = " << spec.width << ";\n"
        << "    font->height = " << spec.height << ";\n"
        << "    font->bytesPerGlyph = " << 1 + spec.height * rowBytes << ";\n"
        << "    font->bytesPerRow = " << rowBytes << ";\n"
        << "    font->firstChar = 0;\n"
        << "    font->lastChar = 255;\n"
        << "    font->descender = " << spec.descender << ";\n"
        << "    font->glyphCount = 256;\n"
        << "    return 0;\n"
        << "}\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_bitmap_fonts <DejaVuSansMono.ttf> <engine/tiles>\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "gen_bitmap_fonts: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const FontSpec& spec : kFonts) {
        std::vector<uint8_t> block;
        int size = 0;
        if (!BuildBlock(face, spec, &block, &size)) return 1;
        outputs.emplace_back(std::string(argv[2]) + "/" + spec.file + "_generated.cpp",
                             Source(spec, block, size));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    for (const auto& [path, text] : outputs) {
        const std::string temporary = path + ".temp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out.flush()) {
                std::fprintf(stderr, "gen_bitmap_fonts: cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "gen_bitmap_fonts: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
