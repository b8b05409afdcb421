/*
 * Builds text renderers: it gathers font folders, tries FreeType over them and falls back to the
 * built-in bitmap fonts. GetParams supplies the folder of copied system fonts, for which CopyFont
 * rebuilds each font file from its tables with BuildSfnt. CreateFreeType fills Latin and CJK and
 * then shares Latin with Cyrillic and Greek, while CreateFreeTypeAutoMatch chooses files by
 * coverage. The copy flag with its mutex and the message handler are shared by the whole process.
 * Each builder holds its renderer in a unique_ptr until the end, so an early return frees it.
 */
#include "engine/draw/text/text_renderer_factory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/draw/text/ft_font_handler.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/gl_text_renderer.h"
#include "engine/draw/text/text_renderer_factory_internal.h"
#include "engine/foundation/fs/path.h"
#include "host/fonts/host_user_temp_folder.h"
#include "host/store/host_atomic_file.h"

namespace Orvane {

namespace {

using WS = Gr2D_FontWritingSystem;

std::atomic<TextRendererFactory::MessageHandler> gMessageHandler{nullptr};

// Loads the handler once, so the pointer tested is the one called even if it is replaced in
// between; null drops the report. The message pointer is good only during the call, so a handler
// that keeps the text must copy it.
void Report(const std::string& message) {
    if (auto handler = gMessageHandler.load()) handler(message.c_str());
}

// An empty folder stays empty, since adding the slash would turn it into the root folder.
std::string FolderWithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The fonts' folder inside the private temporary folder: made 0700, or, when
// it exists, accepted only as a real folder of this user closed to others.
bool MakePrivateFolder(const std::string& folder) {
    // Trying mkdir first makes creating the folder and learning that it exists one step; only
    // EEXIST leads on to the checks below.
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR. The mask 077
    // covers the group and other bits: mode 0700 passes, 0750 does not.
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Keeps the joined path directly inside its folder, where a slash or a parent reference would lead
// elsewhere.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void PutBe16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

void PutBe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    // The shifts run 24, 16, 8, 0, so 0x00010000 is stored as the bytes 00 01 00 00.
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

constexpr uint32_t kCffTag = 0x43464620u;  // 'CFF '

}  // namespace

namespace FactoryInternal {

// Allocated once and never deleted, so the mutex stays usable while static objects are destroyed
// at exit.
FontCopy& FontCopyState() {
    static FontCopy* state = new FontCopy;
    return *state;
}

// Lays out a 12-byte header, one 16-byte directory entry per table and then the tables. The sizes
// are added up first, so the buffer is allocated once and its initial zeros serve as the padding.
std::vector<uint8_t> BuildSfnt(const std::vector<host::FontTable>& tables) {
    const size_t n = tables.size();
    if (n == 0 || n > 0xFFFF) return {};
    size_t total = 12 + 16 * n;
    bool cff = false;
    for (const host::FontTable& table : tables) {
        // Rounds up to a multiple of four: 5 bytes take 8, and 8 bytes stay 8.
        total += (table.bytes.size() + 3) & ~size_t{3};
        cff = cff || table.tag == kCffTag;
    }
    std::vector<uint8_t> out(total, 0);
    PutBe32(out, 0, cff ? 0x4F54544Fu : 0x00010000u);  // "OTTO" or 1.0
    uint32_t power = 1;
    uint32_t log2 = 0;
    // Finds the largest power of two not above n, and its exponent. Ten tables give power 8 and
    // log2 3, hence a searchRange of 128 and a rangeShift of 160 - 128 = 32.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    const uint32_t searchRange = 16 * power;
    PutBe16(out, 4, static_cast<uint32_t>(n));
    PutBe16(out, 6, searchRange);
    PutBe16(out, 8, log2);
    PutBe16(out, 10, static_cast<uint32_t>(16 * n) - searchRange);

    size_t offset = 12 + 16 * n;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<uint8_t>& bytes = tables[i].bytes;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        const size_t padded = (bytes.size() + 3) & ~size_t{3};
        // The sum of the big-endian words of the padded table.
        uint32_t checksum = 0;
        // Reading whole words stays inside out, because total counted the same padding. The
        // unsigned sum wraps modulo 2^32, as the format's checksum does.
        for (size_t k = 0; k < padded; k += 4)
            checksum += static_cast<uint32_t>(out[offset + k]) << 24 |
                        static_cast<uint32_t>(out[offset + k + 1]) << 16 |
                        static_cast<uint32_t>(out[offset + k + 2]) << 8 |
                        static_cast<uint32_t>(out[offset + k + 3]);
        const size_t entry = 12 + 16 * i;
        PutBe32(out, entry, tables[i].tag);
        PutBe32(out, entry + 4, checksum);
        PutBe32(out, entry + 8, static_cast<uint32_t>(offset));
        // The directory records the real length, while offset moves on by the padded one.
        PutBe32(out, entry + 12, static_cast<uint32_t>(bytes.size()));
        offset += padded;
    }
    return out;
}

}  // namespace FactoryInternal

// ---------------------------------------------------------------- utility

bool FactoryUtility::CopyFont(const UNI::String& folder, const char* postScriptName,
                              const char* fileName) {
    if (postScriptName == nullptr || fileName == nullptr || !IsPlainFileName(fileName))
        return false;
    const auto face = host::FindFontByPostScriptName(postScriptName);
    if (!face) return false;
    const auto tables = host::ReadFontTables(*face);
    if (!tables) return false;
    const std::vector<uint8_t> sfnt = FactoryInternal::BuildSfnt(*tables);
    if (sfnt.empty()) return false;
    const std::string path = FolderWithSlash(folder.cString()) + fileName;
    return host::ReplaceFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(sfnt.data()), sfnt.size()));
}

FactoryUtility::Params FactoryUtility::GetParams() {
    Params params;
    params.regularFontName = "ArialMT";
    params.cjkFontName = "ArialMT";
    // Only the private per-user folder: a folder others can write could hand
    // us planted font files, and one they can read would show ours.
    const std::optional<std::string> privateFolder = host::UserTemporaryFolder();
    if (!privateFolder) return params;
    const UNI::String validated = Velmarsh::FileSystem::Path::Validate(UNI::String(*privateFolder));
    const std::string folder = FolderWithSlash(validated.cString()) + "OrvFonts/";

    FactoryInternal::FontCopy& copy = FactoryInternal::FontCopyState();
    bool usable = false;
    {
        // Held during the copy as well, so a thread asking at the same time waits for the files to
        // be written before it gets the folder.
        std::lock_guard<std::mutex> lock(copy.mutex);
        // Checked on each call that gets this far, not only on the first, because the folder can
        // be removed or changed after the copy.
        usable = MakePrivateFolder(folder);
        if (!copy.areFontsCopied) {
            if (usable) {
                CopyFont(UNI::String(folder), "ArialMT", "ArialMT.ttf");
                CopyFont(UNI::String(folder), "Arial-BoldMT", "ArialMT-Bold.ttf");
            }
            // Set even when the folder was refused or a copy failed, so later calls do not try
            // again. A font that was not copied shows up later, when its handler cannot be
            // created.
            copy.areFontsCopied = true;
        }
    }
    if (usable) params.fontFolders.push_back(UNI::String(folder));
    return params;
}

// ---------------------------------------------------------------- factory

void TextRendererFactory::SetMessageHandler(MessageHandler handler) { gMessageHandler = handler; }

TextRenderer* TextRendererFactory::CreateTextRenderer(const UNI::String& fontFolder, int scale,
                                                      PixelFormat pixelFormat,
                                                      Orv2DEnginePalette* palette) {
    const FactoryUtility::Params params = FactoryUtility::GetParams();
    std::vector<UNI::String> folders;
    if (!fontFolder.empty()) folders.push_back(UNI::String(FolderWithSlash(fontFolder.cString())));
    folders.insert(folders.end(), params.fontFolders.begin(), params.fontFolders.end());
    if (!folders.empty()) {
        if (TextRenderer* renderer = CreateFreeType(
                folders, params.regularFontName, params.cjkFontName, scale, pixelFormat, palette))
            return renderer;
    }
    // Reached when there is no folder to search or when CreateFreeType returned null.
    auto renderer = std::make_unique<GLTextRenderer>(scale, pixelFormat, palette);
    if (!renderer->createFontHandler(WS::Latin, "", Gr2D_FontType::Unstyled)) return nullptr;
    return renderer.release();
}

FTTextRenderer* TextRendererFactory::CreateFreeType(const std::vector<UNI::String>& fontFolders,
                                                    const UNI::String& regularFamily,
                                                    const UNI::String& cjkFamily, int scale,
                                                    PixelFormat pixelFormat,
                                                    Orv2DEnginePalette* palette) {
    auto renderer =
        std::make_unique<FTTextRenderer>(fontFolders, regularFamily, scale, pixelFormat, palette);
    const std::string regular = regularFamily.cString();
    const std::string cjk = cjkFamily.cString();
    // The regular Latin font is the one requirement: without it the renderer is dropped, which
    // lets CreateTextRenderer fall back. Missing bold or CJK fonts are only reported.
    if (!renderer->createFontHandler(WS::Latin, regular.c_str(), Gr2D_FontType::Regular)) {
        Report("OrvTextRenderer::CreateFreeType - Regular FONT not avaiable (" + regular + ")!");
        return nullptr;
    }
    if (!renderer->createFontHandler(WS::Latin, regular.c_str(), Gr2D_FontType::Bold))
        Report("OrvTextRenderer::CreateFreeType - Bold FONT not available (file name: " + regular +
               ")!");
    if (!renderer->createFontHandler(WS::CJK, cjk.c_str(), Gr2D_FontType::Unstyled))
        Report("OrvTextRenderer::CreateFreeType - CJK FONT not available (file name: " + cjk +
               ")!");
    // Must follow the Latin calls, since cloning copies the slots as they are now. When Latin has
    // no bold handler, Cyrillic and Greek get none either.
    renderer->cloneWritingSystem(WS::Latin, WS::Cyrillic);
    renderer->cloneWritingSystem(WS::Latin, WS::Greek);
    return renderer.release();
}

GLTextRenderer* TextRendererFactory::CreateGL(int scale, PixelFormat pixelFormat,
                                              Orv2DEnginePalette* palette) {
    auto renderer = std::make_unique<GLTextRenderer>(scale, pixelFormat, palette);
    if (!renderer->createFontHandler(WS::Latin, "", Gr2D_FontType::Unstyled)) return nullptr;
    return renderer.release();
}

FTTextRenderer* TextRendererFactory::CreateFreeTypeAutoMatch(const UNI::String& fontFolder,
                                                             int scale, PixelFormat pixelFormat,
                                                             Orv2DEnginePalette* palette) {
    const std::string folder = FolderWithSlash(fontFolder.cString());
    auto renderer = std::make_unique<FTTextRenderer>(std::vector<UNI::String>{UNI::String(folder)},
                                                     UNI::String(), scale, pixelFormat, palette);
    struct Best {
        std::string name;
        int32_t supported = 0;
    };
    Best best[kGr2D_WritingSystemCount];
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing. The loop just
    // ends, and with no names found the renderer is returned with empty slots.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the choice between equally good files
    // repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        WritingSystemSupportInfo records[kGr2D_WritingSystemCount];
        int count = 0;
        // count stays 0 for a file that does not open, so the loop below passes over it.
        renderer->writingSystemsSupport((folder + name).c_str(), records, &count);
        for (int i = 0; i < count && i < kGr2D_WritingSystemCount; ++i) {
            const WritingSystemSupportInfo& r = records[i];
            if (r.writingSystem < 0 || r.writingSystem >= kGr2D_WritingSystemCount) continue;
            Best& kept = best[r.writingSystem];
            // Strictly greater, so a tie keeps the first name in sorted order and a file without
            // coverage is not kept. If A and B support 200 code points and C 210, B leaves A in
            // place and C replaces it.
            if (r.supported > kept.supported) kept = Best{name, r.supported};
        }
    }
    for (int ws = 0; ws < kGr2D_WritingSystemCount; ++ws) {
        const Best& kept = best[ws];
        if (kept.supported == 0) continue;
        Gr2D_FontType type;
        // The file name decides the slot: DejaVuSans-Bold.ttf goes to bold. A best file whose name
        // has neither mark is skipped, and its writing system stays without a handler.
        if (kept.name.find("Bold.ttf") != std::string::npos)
            type = Gr2D_FontType::Bold;
        else if (kept.name.find("Regular.ttf") != std::string::npos)
            type = Gr2D_FontType::Regular;
        else
            continue;
        const std::string path = folder + kept.name;
        const UNI::String family = renderer->familyOfPath(UNI::String(path));
        if (!renderer->createFontHandler(static_cast<WS>(ws), family.cString(), type))
            Report("FTTextRenderer::createFontHandler - cannot add font (file name: " + path +
                   ")!");
    }
    // A writing system with only one of its two slots gets the other from
    // the same family.
    for (int ws = 0; ws < kGr2D_WritingSystemCount; ++ws) {
        // These copies share ownership, so the handler found here stays alive while
        // createFontHandler changes the slots.
        const auto regular = renderer->slotHandler(static_cast<WS>(ws), false);
        const auto bold = renderer->slotHandler(static_cast<WS>(ws), true);
        if (static_cast<bool>(regular) == static_cast<bool>(bold)) continue;
        const auto* present = dynamic_cast<const FTFontHandler*>((regular ? regular : bold).get());
        if (present == nullptr) continue;
        const UNI::String family = renderer->familyOfPath(present->path());
        // The result is not checked: when the family has no font of the other type, that slot
        // stays empty.
        renderer->createFontHandler(static_cast<WS>(ws), family.cString(),
                                    regular ? Gr2D_FontType::Bold : Gr2D_FontType::Regular);
    }
    return renderer.release();
}

}  // namespace Orvane
