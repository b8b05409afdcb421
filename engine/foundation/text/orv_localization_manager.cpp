#include "engine/foundation/text/orv_localization_manager.h"

#include <climits>
#include <string>
#include <string_view>

#include "engine/foundation/fs/path.h"
#include "engine/foundation/text/orv_utf8.h"

namespace Orvane {

namespace {

using MutexHold = Orvane::OrvMutexLock;

int CodeOf(const UNI::String& locale) {
    return OrvLanguageCodeOf(std::string_view(locale.cString(), locale.size()));
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// xx_YY: two lower-case letters, "_", two upper-case letters.
bool IsLanguageAndCountry(const char* s) {
    return IsLower(s[0]) && IsLower(s[1]) && s[2] == '_' && IsUpper(s[3]) && IsUpper(s[4]);
}

// Case mapping as the C library's toupper / tolower do in the "C" locale,
// independent of whatever locale the process has set; blanks are dropped so
// that names compare without their spacing.
UNI::String MapAsciiCase(const UNI::String& in, bool upper) {
    std::string mapped;
    mapped.reserve(in.size());
    const char* text = in.cString();
    for (uint64_t i = 0; i < in.size(); ++i) {
        char c = text[i];
        if (c == ' ') continue;
        if (upper && IsLower(c)) c = static_cast<char>(c - 'a' + 'A');
        if (!upper && IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
        mapped += c;
    }
    return UNI::String(mapped.data(), mapped.size());
}

// A lookup in one layer: true when the layer decides the answer (the slot has
// a table and the index is inside it); an entry without text answers empty.
template <typename Table>
bool LookUp(Table table, int count, int index, UNI::String& text) {
    if (table == nullptr || index < 0 || index >= count) return false;
    text = table[index] ? UNI::String(table[index]) : UNI::String();
    return true;
}

}  // namespace

OrvMutex OrvLocalizationManager::mMutex;
UNI::String OrvLocalizationManager::mLanguageString;
int OrvLocalizationManager::mCurrentLanguageCode = 0;
UNI::String OrvLocalizationManager::m_resourcePath;
unsigned OrvLocalizationManager::NumTable = 0;
std::unique_ptr<char**[]> OrvLocalizationManager::CurrentTables;
std::unique_ptr<int[]> OrvLocalizationManager::CurrentTablesSize;
std::unique_ptr<char**[]> OrvLocalizationManager::DefaultTables;
std::unique_ptr<int[]> OrvLocalizationManager::DefaultTablesSize;
std::unique_ptr<const char* const*[]> OrvLocalizationManager::EmbeddedTables;
std::unique_ptr<int[]> OrvLocalizationManager::EmbeddedTablesSize;
bool OrvLocalizationManager::mTablesInitialized = false;
bool OrvLocalizationManager::mDefaultTableCheckDone = false;

// Short names a language setting may hold, tried in this order. "JA" is here
// so that the settings' Japanese choice reaches the same locale here.
const OrvLocalizationManager::LanguageName
    OrvLocalizationManager::mLanguageTable[OrvLocalizationManager::kLanguageNameCount] = {
        {"EN", "en_GB"}, {"FR", "fr_FR"}, {"ES", "es_ES"}, {"DE", "de_DE"}, {"IT", "it_IT"},
        {"DA", "da_DK"}, {"PT", "pt_PT"}, {"NL", "nl_NL"}, {"NO", "no_NO"}, {"FI", "fi_FI"},
        {"SV", "sv_SE"}, {"ZH", "zh_CN"}, {"RU", "ru_RU"}, {"JA", "ja_JP"},
};

const UNI::String& OrvLocalizationManager::GetValidLanguageString(const UNI::String& language) {
    const char* s = language.cString();
    switch (language.size()) {
        case 8:
            if (IsLanguageAndCountry(s) && s[5] == '_' && IsUpper(s[6]) && IsUpper(s[7]))
                return language;
            break;
        case 5:
            if (IsLanguageAndCountry(s)) return language;
            break;
        case 2:
            for (const LanguageName& name : mLanguageTable) {
                if (name.shortName == language) return name.locale;
            }
            break;
        default:
            break;
    }
    return ORV_LOCALE_EN_GB;
}

int OrvLocalizationManager::LanguageCodeFromString(const UNI::String& language) {
    return CodeOf(GetValidLanguageString(language));
}

const UNI::String& OrvLocalizationManager::LanguageStringFromCode(int code) {
    const UNI::String* locale = OrvFindLocaleByCode(code);
    return locale ? *locale : ORV_LOCALE_EN_GB;
}

bool OrvLocalizationManager::SetLanguage(const UNI::String& language) {
    MutexHold hold(mMutex);
    const UNI::String& valid = GetValidLanguageString(language);
    if (mLanguageString != valid) {
        mLanguageString = valid;
        // The cached code follows every change, so readers never see the
        // code of a language that is no longer set.
        mCurrentLanguageCode = CodeOf(mLanguageString);
    }
    return true;
}

int OrvLocalizationManager::GetLanguageCode() {
    MutexHold hold(mMutex);
    if (mCurrentLanguageCode == 0 && !mLanguageString.empty()) {
        mCurrentLanguageCode = CodeOf(mLanguageString);
    }
    return mCurrentLanguageCode;
}

UNI::String OrvLocalizationManager::CopyOfLanguage() {
    MutexHold hold(mMutex);
    return mLanguageString;
}

void OrvLocalizationManager::SetResourcePath(const UNI::String& path, bool addLangDbFolder) {
    MutexHold hold(mMutex);
    m_resourcePath = Velmarsh::FileSystem::Path::Validate(path);
    if (addLangDbFolder) m_resourcePath += "langDB/";
    SetResourcePathInternal(m_resourcePath);
}

// The language files under the resource path would fill the current and
// default layers; none are shipped, so only the slots are prepared and every
// lookup is answered by the built-in layer.
void OrvLocalizationManager::SetResourcePathInternal(const UNI::String& /*path*/) {
    if (mDefaultTableCheckDone) return;
    CreateSlotsIfMissing();
    mDefaultTableCheckDone = true;
}

int OrvLocalizationManager::CreateInternalTable(const UNI::String& /*name*/, bool /*flag*/) {
    MutexHold hold(mMutex);
    CreateSlotsIfMissing();
    return 2;
}

void OrvLocalizationManager::CreateSlotsIfMissing() {
    if (mTablesInitialized) return;
    AllocateTablePointers(kTableSlotCount);
    mTablesInitialized = true;
}

void OrvLocalizationManager::AllocateTablePointers(unsigned count) {
    if (count == NumTable) return;
    FreeTables(true);
    FreeDefaultTables(true);
    // make_unique of an array value-initialises: every slot starts with no
    // table and count 0 in all three layers.
    CurrentTables = std::make_unique<char**[]>(count);
    CurrentTablesSize = std::make_unique<int[]>(count);
    DefaultTables = std::make_unique<char**[]>(count);
    DefaultTablesSize = std::make_unique<int[]>(count);
    EmbeddedTables = std::make_unique<const char* const*[]>(count);
    EmbeddedTablesSize = std::make_unique<int[]>(count);
    NumTable = count;
}

void OrvLocalizationManager::SetEmbeddedTable(unsigned slot, const char* const* table,
                                              unsigned count) {
    MutexHold hold(mMutex);
    CreateSlotsIfMissing();
    if (slot >= kTableSlotCount || slot >= NumTable) return;
    EmbeddedTables[slot] = table;
    EmbeddedTablesSize[slot] =
        count > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

UNI::String OrvLocalizationManager::GetStringInCurrentLocalTable(unsigned slot, int index) {
    MutexHold hold(mMutex);
    UNI::String text;
    if (!mTablesInitialized || slot >= kTableSlotCount || slot >= NumTable) return text;
    if (LookUp(CurrentTables[slot], CurrentTablesSize[slot], index, text)) return text;
    if (LookUp(DefaultTables[slot], DefaultTablesSize[slot], index, text)) return text;
    LookUp(EmbeddedTables[slot], EmbeddedTablesSize[slot], index, text);
    return text;
}

UNI::String OrvLocalizationManager::GetStringInDefaultTable(unsigned slot, int index) {
    MutexHold hold(mMutex);
    UNI::String text;
    if (!mTablesInitialized || slot >= NumTable) return text;
    if (LookUp(DefaultTables[slot], DefaultTablesSize[slot], index, text)) return text;
    LookUp(EmbeddedTables[slot], EmbeddedTablesSize[slot], index, text);
    return text;
}

namespace {

void FreeLayer(std::unique_ptr<char**[]>& tables, std::unique_ptr<int[]>& sizes, unsigned slots,
               bool freeTableArrays) {
    if (!tables || !sizes) return;
    for (unsigned slot = 0; slot < slots; ++slot) {
        char** table = tables[slot];
        if (table == nullptr) continue;
        for (int i = 0; i < sizes[slot]; ++i) {
            delete[] table[i];
            table[i] = nullptr;
        }
        if (freeTableArrays) {
            delete[] table;
            tables[slot] = nullptr;
            sizes[slot] = 0;
        }
    }
}

}  // namespace

void OrvLocalizationManager::FreeTables(bool freeTableArrays) {
    FreeLayer(CurrentTables, CurrentTablesSize, NumTable, freeTableArrays);
}

void OrvLocalizationManager::FreeDefaultTables(bool freeTableArrays) {
    FreeLayer(DefaultTables, DefaultTablesSize, NumTable, freeTableArrays);
}

void OrvLocalizationManager::Deinitialize() {
    MutexHold hold(mMutex);
    FreeTables(true);
    FreeDefaultTables(true);
    CurrentTables.reset();
    CurrentTablesSize.reset();
    DefaultTables.reset();
    DefaultTablesSize.reset();
    EmbeddedTables.reset();
    EmbeddedTablesSize.reset();
    NumTable = 0;
    mCurrentLanguageCode = 0;
    mLanguageString.clear();
    m_resourcePath.clear();
    mTablesInitialized = false;
    mDefaultTableCheckDone = false;
}

void OrvLocalizationManager::UppercaseString(const UNI::String& in, UNI::String& out) {
    // MapAsciiCase reads all of `in` before `out` is written, so the two may
    // be one string.
    out = MapAsciiCase(in, true);
}

void OrvLocalizationManager::LowercaseString(const UNI::String& in, UNI::String& out) {
    out = MapAsciiCase(in, false);
}

void OrvLocalizationManager::CapitalizeUTF8String(const UNI::String& in, UNI::String& out) {
    out = in.toMixedCase();
}

void OrvLocalizationManager::ISOlat1ToUTF8(const UNI::String& in, UNI::String& out) {
    out = Orvane::ISOlat1ToUTF8(in.cString());
}

void OrvLocalizationManager::ISOlat1ToUTF8AndCapitalize(const UNI::String& in, UNI::String& out) {
    out = Orvane::ISOlat1ToUTF8(in.cString()).toMixedCase();
}

void CapitalizeUTF8(const UNI::String& in, UNI::String& out) {
    OrvLocalizationManager::CapitalizeUTF8String(in, out);
}

void ISO1ToUTF8(const UNI::String& in, UNI::String& out) {
    OrvLocalizationManager::ISOlat1ToUTF8(in, out);
}

void ISOlat1ToUTF8AndCapitalize(const UNI::String& in, UNI::String& out) {
    OrvLocalizationManager::ISOlat1ToUTF8AndCapitalize(in, out);
}

}  // namespace Orvane
