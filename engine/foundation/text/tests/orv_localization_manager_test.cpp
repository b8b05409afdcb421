/*
 * Exercises the process-wide language setting and the numbered text slots, through both the
 * manager and the table class that share this state. A language string is first brought to a valid
 * locale, then stored, and its hash serves as the language code that leads back to a locale
 * constant. Texts come from arrays registered per slot, and Deinitialize drops arrays and language
 * together. The fixture calls it around each test that changes this state; the plain tests cover
 * pure conversions. The last test reads language, code and text from two threads while a third
 * keeps switching the language.
 */
#include "engine/foundation/text/orv_localization_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <type_traits>

#include "engine/foundation/text/orv_interface_lang_tables.h"
#include "engine/foundation/text/orv_locales.h"
#include "engine/foundation/text/orv_localized_table.h"
#include "engine/foundation/text/tests/text_test_util.h"

namespace {

using Orvane::OrvLocalizationManager;
using Orvane::OrvLocalizedTable;

using text_test::bytes;

// The highest slot that takes a table: the tests below show that registering slot 4 has no effect.
constexpr unsigned kInterfaceSlot = 3;

// The manager is process-wide; every test starts from the load-time state
// and leaves it so.
class OrvLocalization : public ::testing::Test {
protected:
    void SetUp() override { OrvLocalizedTable::Deinitialize(); }
    void TearDown() override { OrvLocalizedTable::Deinitialize(); }
};

// The hash starts at 0 and takes each byte as hash * 31 + byte. For "en" that is 101 * 31 + 110 =
// 3241. The result wraps to 32 bits: "ja_JP" gives 100876622, the next "_" leads to 3127175377,
// which no longer fits and becomes -1167791919, and the full "ja_JP_JP" ends at -1261567529.
TEST(OrvLocales, LanguageCodeIsTheSignedHashOfTheLocaleText) {
    struct Case {
        const char* text;
        int code;
    };
    const Case kCases[] = {
        {"", 0},
        {"en", 3241},
        {"en_GB", 96646193},
        {"en_US", 96646644},
        {"ja_JP", 100876622},
        {"ja_JP_JP", -1261567529},
    };
    for (const Case& c : kCases) EXPECT_EQ(Orvane::OrvLanguageCodeOf(c.text), c.code) << c.text;
    // Bytes above 0x7F count as negative values.
    EXPECT_EQ(Orvane::OrvLanguageCodeOf("\xC3"), -61);
}

// The code is the only key for finding a locale again, so two known locales with the same hash
// would make one of them unreachable. The two sets catch a shared code and a doubled entry
// separately.
TEST(OrvLocales, EveryKnownLocaleMapsBackFromItsOwnCode) {
    auto locales = Orvane::OrvKnownLocales();
    // Adding or removing a known locale means changing this count too.
    ASSERT_EQ(locales.size(), 152u);
    std::set<int> codes;
    std::set<std::string> texts;
    for (const UNI::String* locale : locales) {
        // Bare languages are not valid settings, so hash the text directly.
        int code = Orvane::OrvLanguageCodeOf(bytes(*locale));
        EXPECT_TRUE(codes.insert(code).second) << "shared code: " << bytes(*locale);
        EXPECT_TRUE(texts.insert(bytes(*locale)).second) << "listed twice: " << bytes(*locale);
        // Addresses are compared: the lookup must return the listed constant itself, not an equal
        // string, and both classes must return the same one.
        EXPECT_EQ(&OrvLocalizationManager::LanguageStringFromCode(code), locale) << bytes(*locale);
        EXPECT_EQ(&OrvLocalizedTable::LanguageStringFromCode(code), locale) << bytes(*locale);
    }
    EXPECT_EQ(bytes(Orvane::ORV_LOCALE_EN), "en");
    EXPECT_EQ(bytes(Orvane::ORV_LOCALE_HI_IN), "hi_IN");
    EXPECT_EQ(bytes(Orvane::ORV_LOCALE_NO_NO_NY), "no_NO_NY");
    EXPECT_EQ(bytes(Orvane::ORV_LOCALE_IW_IL), "iw_IL");
}

// The bare "en" is a known entry with code 3241 and maps back to itself. "hi" is not an entry,
// although "hi_IN" is, so its code falls back to en_GB like any other stranger.
TEST(OrvLocales, UnknownCodeGivesEnGb) {
    EXPECT_EQ(bytes(OrvLocalizationManager::LanguageStringFromCode(3241)), "en");
    for (int code :
         {12345, 0, -1, Orvane::OrvLanguageCodeOf("xx_YY"), Orvane::OrvLanguageCodeOf("hi")}) {
        EXPECT_EQ(&OrvLocalizationManager::LanguageStringFromCode(code), &Orvane::ORV_LOCALE_EN_GB)
            << code;
    }
}

// Two kinds of input pass. The upper-case short names in the first rows are replaced by a full
// locale, and text shaped like aa_BB or aa_BB_CC is accepted by shape alone, so the unlisted xx_YY
// stays as it is. Everything else in the table becomes en_GB.
TEST(OrvLanguageNames, GetValidLanguageString_AcceptsWellFormedLocalesAndKnownShortNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"EN", "en_GB"},
        {"FR", "fr_FR"},
        {"ES", "es_ES"},
        {"DE", "de_DE"},
        {"IT", "it_IT"},
        {"DA", "da_DK"},
        {"PT", "pt_PT"},
        {"NL", "nl_NL"},
        {"NO", "no_NO"},
        {"FI", "fi_FI"},
        {"SV", "sv_SE"},
        {"ZH", "zh_CN"},
        {"RU", "ru_RU"},
        {"JA", "ja_JP"},
        {"de_AT", "de_AT"},
        {"xx_YY", "xx_YY"},
        {"ja_JP_JP", "ja_JP_JP"},
        {"aa_BB_CC", "aa_BB_CC"},
        // Refused: bare languages, wrong case, wrong lengths, wrong separators.
        {"en", "en_GB"},
        {"fr", "en_GB"},
        {"En", "en_GB"},
        {"GB", "en_GB"},
        {"ja", "en_GB"},
        {"de_at", "en_GB"},
        {"De_AT", "en_GB"},
        {"de-AT", "en_GB"},
        {"", "en_GB"},
        {"en_GB_", "en_GB"},
        {"E", "en_GB"},
        {"ENG", "en_GB"},
        {"ja_JP-JP", "en_GB"},
        {"ja_JP_Jp", "en_GB"},
        {"ja_jp_JP", "en_GB"},
        {"en_G1", "en_GB"},
        {"en_GB_JP_", "en_GB"},
    };
    for (const Case& c : kCases) {
        UNI::String in(c.in);
        EXPECT_EQ(bytes(OrvLocalizationManager::GetValidLanguageString(in)), c.out) << c.in;
        EXPECT_EQ(bytes(OrvLocalizedTable::GetValidLanguageString(in)), c.out) << c.in;
    }
    // A valid locale is answered with the caller's own string.
    UNI::String locale("de_CH");
    // Since the result refers to the argument, it must not be used after that argument is gone.
    EXPECT_EQ(&OrvLocalizationManager::GetValidLanguageString(locale), &locale);
}

// Validation comes before hashing, which sets this apart from OrvLanguageCodeOf: "en" is refused,
// becomes en_GB and gives 96646193, whereas its raw hash is 3241.
TEST(OrvLanguageNames, LanguageCodeFromString_HashesTheValidLocale) {
    struct Case {
        const char* in;
        int code;
    };
    const Case kCases[] = {
        {"EN", 96646193},    {"en_GB", 96646193}, {"en", 96646193},     {"", 96646193},
        {"en_US", 96646644}, {"JA", 100876622},   {"ja_JP", 100876622}, {"ja_JP_JP", -1261567529},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(OrvLocalizationManager::LanguageCodeFromString(c.in), c.code) << c.in;
        EXPECT_EQ(OrvLocalizedTable::LanguageCodeFromString(c.in), c.code) << c.in;
    }
}

// Follows one short name through the whole chain: JA is stored as ja_JP, hashed to 100876622, and
// mapped back from that code to ja_JP.
TEST_F(OrvLocalization, JapaneseShortNameSelectsJapaneseLocale) {
    OrvLocalizedTable::SetGlobalLanguage("JA");
    EXPECT_EQ(bytes(OrvLocalizedTable::GetGlobalLanguage()), "ja_JP");
    EXPECT_EQ(OrvLocalizationManager::GetLanguageCode(), 100876622);
    EXPECT_EQ(bytes(OrvLocalizedTable::LanguageStringFromCode(100876622)), "ja_JP");
    // There is no Japanese interface table: English answers.
    EXPECT_EQ(orvGetOrvInterfaceLangTable(100876622), orvinterface_engTable);
}

TEST_F(OrvLocalization, FreshStateHasNoLanguage) {
    EXPECT_EQ(bytes(OrvLocalizedTable::GetGlobalLanguage()), "");
    EXPECT_EQ(OrvLocalizationManager::GetLanguageCode(), 0);
}

// A refused name is no failure for the caller: the call still returns true and stores en_GB, so a
// caller has to read the language back to learn what was set.
TEST_F(OrvLocalization, SetLanguage_StoresTheValidForm) {
    struct Case {
        const char* in;
        const char* stored;
    };
    const Case kCases[] = {
        {"EN", "en_GB"}, {"ZH", "zh_CN"}, {"de_AT", "de_AT"}, {"fr", "en_GB"}, {"", "en_GB"}};
    for (const Case& c : kCases) {
        EXPECT_TRUE(OrvLocalizedTable::SetGlobalLanguage(c.in)) << c.in;
        EXPECT_EQ(bytes(OrvLocalizedTable::GetGlobalLanguage()), c.stored) << c.in;
    }
}

TEST_F(OrvLocalization, SetLanguage_UnchangedLanguageKeepsStoredStringAndReturnsTrue) {
    // An eight-byte locale lives in a shared block, so copies show whether
    // the stored string was replaced.
    ASSERT_TRUE(OrvLocalizationManager::SetLanguage(UNI::String("ja_JP_JP")));
    // This copy keeps the old block alive, so a replacement string could not land at the same
    // address and pass for the old one.
    UNI::String before = OrvLocalizedTable::GetGlobalLanguage();
    EXPECT_TRUE(OrvLocalizationManager::SetLanguage(UNI::String("ja_JP_JP")));
    UNI::String after = OrvLocalizedTable::GetGlobalLanguage();
    EXPECT_EQ(after.cString(), before.cString());

    // A real change after the repeated one shows that the early return does not block later
    // languages.
    EXPECT_TRUE(OrvLocalizationManager::SetLanguage(UNI::String("th_TH_TH")));
    EXPECT_EQ(bytes(OrvLocalizedTable::GetGlobalLanguage()), "th_TH_TH");
}

// The steps mix real changes with repeats that reach the same locale by another spelling, such as
// FR then fr_FR, or xx then EN. The code is read after each step, so one left over from an earlier
// language would show.
TEST_F(OrvLocalization, GetLanguageCode_FollowsEveryLanguageChange) {
    struct Step {
        const char* language;
        const char* locale;
    };
    const Step kSteps[] = {{"DE", "de_DE"},          {"FR", "fr_FR"}, {"fr_FR", "fr_FR"},
                           {"ja_JP_JP", "ja_JP_JP"}, {"xx", "en_GB"}, {"EN", "en_GB"},
                           {"RU", "ru_RU"}};
    for (const Step& s : kSteps) {
        OrvLocalizedTable::SetGlobalLanguage(s.language);
        EXPECT_EQ(OrvLocalizationManager::GetLanguageCode(), Orvane::OrvLanguageCodeOf(s.locale))
            << s.language;
    }
    // Dropping the language must reset the code to 0 as well, and the next language must bring a
    // new code.
    OrvLocalizedTable::Deinitialize();
    EXPECT_EQ(OrvLocalizationManager::GetLanguageCode(), 0);
    OrvLocalizedTable::SetGlobalLanguage("SV");
    EXPECT_EQ(OrvLocalizationManager::GetLanguageCode(), Orvane::OrvLanguageCodeOf("sv_SE"));
}

TEST(OrvLocalizationApi, GetGlobalLanguageReturnsACopy) {
    // Checked at compile time. With a reference, a caller could be reading the stored string while
    // another thread replaces it.
    static_assert(std::is_same_v<decltype(OrvLocalizedTable::GetGlobalLanguage()), UNI::String>);
}

// Index -1 has no row and must give empty text instead of a read before the array. The layer value
// 7 is not among the named ones, yet it has to answer like the others.
TEST_F(OrvLocalization, InterfaceSlotAnswersFromBuiltInTableWhicheverLayerIsAsked) {
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    OrvLocalizedTable table(kInterfaceSlot);
    struct Case {
        int index;
        const char* text;
    };
    const Case kCases[] = {
        {0, "Other elements"}, {13, "Navaids "}, {204, "Sunday"}, {205, ""}, {-1, ""}, {197, ""}};
    const OrvLocalizedTable::TableAccessSpecifier kWhich[] = {
        OrvLocalizedTable::Current, OrvLocalizedTable::Default,
        static_cast<OrvLocalizedTable::TableAccessSpecifier>(7)};
    for (auto which : kWhich) {
        for (const Case& c : kCases) {
            EXPECT_EQ(bytes(table.GetStringInTable(c.index, which)), c.text)
                << c.index << " via " << which;
        }
    }
    EXPECT_EQ(bytes(OrvLocalizationManager::GetStringInCurrentLocalTable(kInterfaceSlot, 198)),
              "Monday");
    EXPECT_EQ(bytes(OrvLocalizationManager::GetStringInDefaultTable(kInterfaceSlot, 198)),
              "Monday");
}

TEST_F(OrvLocalization, LookupsOutsideTheTablesGiveEmptyText) {
    // Four entries are registered with a count of 3, so index 3 holds a text that must never come
    // out: the count given sets the limit, not the array. The null entry at index 1 reads as empty
    // text.
    const char* const shortTable[] = {"zero", nullptr, "two", "beyond count"};
    OrvLocalizedTable::SetEmbeddedTable(1, shortTable, 3);
    // Slots past the last are ignored, not stored.
    OrvLocalizedTable::SetEmbeddedTable(4, orvinterface_engTable, kOrvInterfaceTextCount);
    struct Case {
        unsigned slot;
        int index;
        const char* text;
    };
    const Case kCases[] = {
        {1, 0, "zero"}, {1, 1, ""}, {1, 2, "two"}, {1, 3, ""}, {1, -5, ""},
        {0, 0, ""},     {2, 0, ""}, {3, 0, ""},    {4, 0, ""}, {100, 0, ""},
    };
    for (const Case& c : kCases) {
        OrvLocalizedTable table(c.slot);
        EXPECT_EQ(bytes(table.GetStringInTable(c.index, OrvLocalizedTable::Current)), c.text)
            << c.slot << "/" << c.index;
        EXPECT_EQ(bytes(table.GetStringInTable(c.index, OrvLocalizedTable::Default)), c.text)
            << c.slot << "/" << c.index;
    }
}

// Slot numbers run to 4, one past the last, so a slot that does not exist is asked along with the
// empty ones.
TEST_F(OrvLocalization, SlotsAreEmptyBeforeSetUpAndAfterDeinitialize) {
    for (unsigned slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(bytes(OrvLocalizedTable(slot).GetStringInTable(0, OrvLocalizedTable::Current)),
                  "");
    }
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    // Fills a second slot with another language, so that Deinitialize has more than one table and
    // a language to drop.
    OrvLocalizedTable::SetEmbeddedTable(0, orvinterface_fraTable, kOrvInterfaceTextCount);
    OrvLocalizedTable::SetGlobalLanguage("FR");
    // Stops the test here if the set-up failed, because the empty answers expected below would
    // otherwise prove nothing.
    ASSERT_EQ(bytes(OrvLocalizedTable(0).GetStringInTable(198, OrvLocalizedTable::Current)),
              "Lundi");

    OrvLocalizedTable::Deinitialize();
    for (unsigned slot = 0; slot < 5; ++slot) {
        for (auto which : {OrvLocalizedTable::Current, OrvLocalizedTable::Default}) {
            EXPECT_EQ(bytes(OrvLocalizedTable(slot).GetStringInTable(198, which)), "") << slot;
        }
    }
    EXPECT_EQ(bytes(OrvLocalizedTable::GetGlobalLanguage()), "");

    // Creating the slots again by another route leaves the built-in layer empty
    // until the table is registered again.
    EXPECT_EQ(OrvLocalizationManager::CreateInternalTable("interface", false), 2);
    EXPECT_EQ(
        bytes(OrvLocalizedTable(kInterfaceSlot).GetStringInTable(198, OrvLocalizedTable::Current)),
        "");
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    EXPECT_EQ(
        bytes(OrvLocalizedTable(kInterfaceSlot).GetStringInTable(198, OrvLocalizedTable::Current)),
        "Monday");
}

// Paths and built-in tables may be set in either order. First the paths come after the table and
// must not push it out; then, from a fresh state, the path comes first and the slot stays empty
// until the table is registered.
TEST_F(OrvLocalization, ResourcePathKeepsBuiltInTablesAnswering) {
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    // The path itself holds two backslashes in a row, since each pair in the literal stands for
    // one.
    OrvLocalizedTable::SetResourcePath("res\\\\app", true);
    OrvLocalizedTable::SetResourcePath("/other/", false);
    EXPECT_EQ(
        bytes(OrvLocalizedTable(kInterfaceSlot).GetStringInTable(204, OrvLocalizedTable::Default)),
        "Sunday");
    // A path set first creates the slots, which the built-in table then fills.
    OrvLocalizedTable::Deinitialize();
    OrvLocalizedTable::SetResourcePath("/res/", true);
    EXPECT_EQ(
        bytes(OrvLocalizedTable(kInterfaceSlot).GetStringInTable(204, OrvLocalizedTable::Current)),
        "");
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    EXPECT_EQ(
        bytes(OrvLocalizedTable(kInterfaceSlot).GetStringInTable(204, OrvLocalizedTable::Current)),
        "Sunday");
    // The empty layers free nothing and stay usable.
    OrvLocalizationManager::FreeTables(false);
    OrvLocalizationManager::FreeDefaultTables(true);
    EXPECT_EQ(
        bytes(OrvLocalizedTable(kInterfaceSlot).GetStringInTable(0, OrvLocalizedTable::Current)),
        "Other elements");
}

// Only the space character is dropped: the tab in "Port-1\tB" stays. The two bytes of an accented
// letter pass unchanged, so UTF-8 stays whole while the ASCII letters around it change case.
TEST(OrvLocalizationText, CaseConversionsDropBlanksAndChangeOnlyAsciiLetters) {
    struct Case {
        const char* in;
        const char* upper;
        const char* lower;
    };
    // The literals are split after \xA9 because the "A" or "a" that follows is a hex digit and
    // would be taken into the escape.
    const Case kCases[] = {
        {"New York", "NEWYORK", "newyork"},
        {"Sea Surface", "SEASURFACE", "seasurface"},
        {"  ", "", ""},
        {"", "", ""},
        {"Port-1\tB", "PORT-1\tB", "port-1\tb"},
        {"\xC3\xA9t\xC3\xA9 A",
         "\xC3\xA9T\xC3\xA9"
         "A",
         "\xC3\xA9t\xC3\xA9"
         "a"},
    };
    for (const Case& c : kCases) {
        // Old content in the output shows that it is replaced, not appended to, even when the
        // result is empty.
        UNI::String out("stale");
        OrvLocalizedTable::UppercaseString(c.in, out);
        EXPECT_EQ(bytes(out), c.upper) << c.in;
        out = "stale";
        OrvLocalizedTable::LowercaseString(c.in, out);
        EXPECT_EQ(bytes(out), c.lower) << c.in;
    }
}

// Input and output are the same object here. A conversion that cleared its output before reading
// the input would return an empty string.
TEST(OrvLocalizationText, CaseConversionsWorkInPlace) {
    UNI::String text("Sea Surface temperature");
    OrvLocalizationManager::UppercaseString(text, text);
    EXPECT_EQ(bytes(text), "SEASURFACETEMPERATURE");
    OrvLocalizationManager::LowercaseString(text, text);
    EXPECT_EQ(bytes(text), "seasurfacetemperature");
    UNI::String shortText("ab c");
    OrvLocalizationManager::UppercaseString(shortText, shortText);
    EXPECT_EQ(bytes(shortText), "ABC");
}

// Capitalizing also lowers the rest of each word: YORK becomes York.
TEST(OrvLocalizationText, CapitalizeAndLatin1Conversions) {
    UNI::String out("stale");
    OrvLocalizationManager::CapitalizeUTF8String("new YORK harbour", out);
    EXPECT_EQ(bytes(out), "New York Harbour");
    Orvane::CapitalizeUTF8("PORT OF call", out);
    EXPECT_EQ(bytes(out), "Port of Call");  // the engine keeps short joining words lower
    OrvLocalizationManager::CapitalizeUTF8String("", out);
    EXPECT_EQ(bytes(out), "");

    // A Latin-1 byte from 0x80 up becomes two UTF-8 bytes: 0xE9 is split into its top two bits,
    // giving 0xC3, and its low six, giving 0xA9.
    OrvLocalizationManager::ISOlat1ToUTF8("caf\xE9", out);
    EXPECT_EQ(bytes(out), "caf\xC3\xA9");
    Orvane::ISO1ToUTF8("\xB0N", out);
    EXPECT_EQ(bytes(out), "\xC2\xB0N");

    // The text must be converted before it is capitalized, because the capitalizing step expects
    // UTF-8 and a lone 0xE9 is not valid there.
    OrvLocalizationManager::ISOlat1ToUTF8AndCapitalize("PORT caf\xE9", out);
    EXPECT_EQ(bytes(out), "Port Caf\xC3\xA9");
    Orvane::ISOlat1ToUTF8AndCapitalize("saint-tropez", out);
    UNI::String expected;
    // The input is plain ASCII, which the Latin-1 step leaves as it is, so the combined call must
    // equal capitalizing alone, however the letter after the hyphen is treated.
    OrvLocalizationManager::CapitalizeUTF8String("saint-tropez", expected);
    EXPECT_EQ(bytes(out), bytes(expected));
}

// The two locales differ in length and in code, so a mixture of them would match neither set.
// String and code are checked separately and not against each other, because the writer may switch
// languages between the two calls.
TEST_F(OrvLocalization, LanguageReadersNeverSeeATornLanguage) {
    OrvLocalizedTable::SetEmbeddedTable(kInterfaceSlot, orvinterface_engTable,
                                        kOrvInterfaceTextCount);
    const std::set<std::string> kLanguages = {"de_DE", "ja_JP_JP"};
    const std::set<int> kCodes = {Orvane::OrvLanguageCodeOf("de_DE"),
                                  Orvane::OrvLanguageCodeOf("ja_JP_JP")};
    // Set before the threads start; otherwise a reader could see the initial empty language and
    // count it as a bad read.
    OrvLocalizedTable::SetGlobalLanguage("DE");

    constexpr int kRounds = 2000;
    std::atomic<bool> writerDone{false};
    // The threads only count failures, and the single expectation follows after they have ended.
    std::atomic<int> badReads{0};
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i)
            OrvLocalizedTable::SetGlobalLanguage(i % 2 ? "ja_JP_JP" : "DE");
        writerDone = true;
    });
    auto reader = [&] {
        int reads = 0;
        // The minimum of 100 reads keeps the test meaningful when the writer finishes before a
        // reader has started.
        while (!writerDone.load() || reads < 100) {
            ++reads;
            if (!kLanguages.count(bytes(OrvLocalizedTable::GetGlobalLanguage()))) ++badReads;
            if (!kCodes.count(OrvLocalizationManager::GetLanguageCode())) ++badReads;
            if (bytes(OrvLocalizedTable(kInterfaceSlot)
                          .GetStringInTable(204, OrvLocalizedTable::Current)) != "Sunday") {
                ++badReads;
            }
        }
    };
    std::thread reader1(reader);
    std::thread reader2(reader);
    // The lambdas refer to local variables, so all three threads must be joined before the test
    // returns.
    writer.join();
    reader1.join();
    reader2.join();
    EXPECT_EQ(badReads.load(), 0);
}

}  // namespace
