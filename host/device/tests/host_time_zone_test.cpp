#include "host/device/host_time_zone.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/device/host_date_styles.h"
#include "host/device/host_formatters.h"
#include "host/device/host_locale.h"
#include "host/device/host_tzif.h"
#include "host/device/tests/tzif_writer.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace host::time_zone_tests {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemZoneFolder = "/usr/share/zoneinfo";

Date Utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
    using namespace std::chrono;
    return Date(sys_days{year(y) / month(m) / day(d)} + hours(h) + minutes(mi) + seconds(s));
}

void WriteZone(const fs::path& path, const tzifwriter::Zone& zone) {
    fs::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = tzifwriter::Write(zone);
    testsupport::WriteFileBytes(path, bytes.data(), bytes.size());
}

// A zone folder of our own: a Rome-like zone, UTC, a zone the date-style
// tables do not carry, a refused file, a text file and a pipe.
class NamedZones : public ::testing::Test {
protected:
    void SetUp() override {
        WriteZone(folder() / "Europe/Rome", tzifwriter::RomeLike());
        tzifwriter::Zone utc;
        utc.types = {{0, 0, "UTC"}};
        utc.footer = "UTC0";
        WriteZone(folder() / "Etc/UTC", utc);
        tzifwriter::Zone kathmandu;
        kathmandu.types = {{20700, 0, "+0545"}};
        kathmandu.footer = "<+0545>-5:45";
        WriteZone(folder() / "Test/Kathmandu", kathmandu);
        std::vector<std::uint8_t> cut = tzifwriter::Write(tzifwriter::RomeLike());
        cut.resize(cut.size() / 2);
        fs::create_directories(folder() / "Bad");
        testsupport::WriteFileBytes(folder() / "Bad/Cut", cut.data(), cut.size());
        testsupport::WriteFileText(folder() / "zone.tab", "IT\t+4154+01229\tEurope/Rome\n");
        ASSERT_EQ(::mkfifo((folder() / "Pipe").c_str(), 0600), 0);
        WriteZone(dir_ / "outside", tzifwriter::RomeLike());
        TimeZone::SetZoneFolder(folder().string());
    }
    void TearDown() override {
        TimeZone::SetZoneFolder("");
        TimeZone::SetSystem(std::nullopt);
    }
    fs::path folder() const { return dir_ / "zoneinfo"; }

    testsupport::TempDir dir_;
};

TEST_F(NamedZones, Rome_GivesOffsetDaylightFlagAndAbbreviationAtAnyInstant) {
    std::string error;
    const std::optional<TimeZone> rome = TimeZone::Named("Europe/Rome", &error);
    ASSERT_TRUE(rome) << error;
    EXPECT_EQ(rome->Name(), "Europe/Rome");
    EXPECT_FALSE(rome->IsFixed());
    struct Case {
        Date at;
        int offset;
        bool dst;
        const char* abbreviation;
    };
    const Case kCases[] = {
        {Utc(1850, 1, 1), 2996, false, "LMT"},              // before the first transition
        {Utc(2020, 7, 1), 7200, true, "CEST"},              // between
        {Utc(2020, 12, 1), 3600, false, "CET"},             //
        {Utc(2035, 3, 25, 0, 59, 59), 3600, false, "CET"},  // after the last: the rule
        {Utc(2035, 3, 25, 1), 7200, true, "CEST"},          //
        {Utc(2035, 10, 28, 1), 3600, false, "CET"},         //
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(rome->SecondsFromGmt(c.at), c.offset);
        EXPECT_EQ(rome->IsDaylightSavingTime(c.at), c.dst);
        EXPECT_EQ(rome->Abbreviation(c.at), c.abbreviation);
    }
    // The platform's zone-by-name lookup takes identifiers too.
    EXPECT_EQ(TimeZone::FromName("Europe/Rome"), rome);
    EXPECT_EQ(TimeZone::Named("Europe/Rome"), rome);
    EXPECT_NE(TimeZone::Named("Etc/UTC"), rome);
    EXPECT_NE(TimeZone::FromSecondsFromGmt(3600), *rome);
    // Fixed zones are what they were.
    EXPECT_EQ(TimeZone::FromName("GMT+02:00")->Abbreviation(Utc(2020, 7, 1)), "GMT+0200");
    EXPECT_FALSE(TimeZone::FromName("GMT+02:00")->IsDaylightSavingTime(Utc(2020, 7, 1)));
    EXPECT_TRUE(TimeZone::FromName("UTC")->IsFixed());
}

TEST_F(NamedZones, Identifiers_ThatCouldLeaveTheFolderOrAreNoNames_AreRefusedUnread) {
    const std::string kBad[] = {
        "",
        "/etc/localtime",
        "../outside",
        "Europe/../../outside",
        "Europe/..",
        "./Europe/Rome",
        "Europe//Rome",
        "Europe/Rome/",
        "/Europe/Rome",
        "Europe/.Rome",
        "-Europe/Rome",
        "Europe\\Rome",
        "Europe/Rome ",
        "Europe/Ro:me",
        "Europe/Rom\xc3\xa9",
        std::string("Europe/Rome\0x", 13),
        std::string(256, 'A'),
    };
    for (const std::string& identifier : kBad) {
        EXPECT_FALSE(TimeZone::IsZoneIdentifier(identifier)) << identifier;
        std::string error;
        EXPECT_FALSE(TimeZone::Named(identifier, &error)) << identifier;
        EXPECT_NE(error.find("not a zone identifier"), std::string::npos) << error;
        EXPECT_FALSE(TimeZone::FromName(identifier)) << identifier;
    }
    for (const char* good : {"Europe/Rome", "Etc/GMT+5", "Etc/GMT-14", "America/Port-au-Prince",
                             "America/Argentina/ComodRivadavia", "EST5EDT", "UTC"}) {
        EXPECT_TRUE(TimeZone::IsZoneIdentifier(good)) << good;
    }
}

TEST_F(NamedZones, FilesThatAreMissingNotZonesOrNotRegular_AreRefusedWithTheReason) {
    struct Case {
        const char* identifier;
        const char* reason;
    };
    const Case kCases[] = {
        {"Europe/Paris", "No such file"}, {"Europe", "not a regular file"},
        {"Pipe", "not a regular file"},  // refused at once, never waited on
        {"Bad/Cut", "zone file: "},       {"zone.tab", "no \"TZif\" mark"},
    };
    for (const Case& c : kCases) {
        std::string error;
        EXPECT_FALSE(TimeZone::Named(c.identifier, &error)) << c.identifier;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.identifier << ": " << error;
    }
}

TEST_F(NamedZones, DateStylesComponentsAndGenericNames_TakeNamedZones) {
    const TimeZone rome = *TimeZone::Named("Europe/Rome");
    const Date summer = Utc(2030, 7, 1, 10);
    EXPECT_EQ(FormatDateInStyles(summer, rome, Locale::FromIdentifier("en_GB"),
                                 DateFormatterStyle::Medium, DateFormatterStyle::Short),
              "1 Jul 2030 12:00");
    DateFormatter formatter;
    formatter.SetLocale(Locale::Posix());
    formatter.SetTimeZone(rome);
    formatter.SetFormat("yyyy-MM-dd HH:mm Z");
    EXPECT_EQ(formatter.StringFromDate(summer), "2030-07-01 12:00 +0200");
    EXPECT_EQ(formatter.StringFromDate(Utc(2030, 12, 1, 10)), "2030-12-01 11:00 +0100");
    EXPECT_EQ(formatter.DateFromString("2030-07-01 12:00 +0200"), summer);

    EXPECT_EQ(Decompose(summer, rome), (DateComponents{2030, 7, 1, 12, 0, 0, 0, 2}));
    EXPECT_EQ(Compose(DateComponents{2030, 7, 1, 12, 0, 0, 0}, rome), summer);
    // 02:30 on the morning the clocks go forward does not exist; it
    // resolves to an instant either side of the change, never fails.
    const std::optional<Date> skipped = Compose(DateComponents{2030, 3, 31, 2, 30, 0, 0}, rome);
    ASSERT_TRUE(skipped);
    EXPECT_TRUE(*skipped == Utc(2030, 3, 31, 0, 30) || *skipped == Utc(2030, 3, 31, 1, 30));

    const Locale english = Locale::FromIdentifier("en_US");
    EXPECT_EQ(GenericTimeZoneName(rome, english, summer), "Central European Time");
    EXPECT_EQ(GenericTimeZoneName(*TimeZone::Named("Etc/UTC"), english, summer),
              GenericTimeZoneName("UTC", english));
    // A zone the tables do not carry: the GMT format of its offset.
    EXPECT_EQ(GenericTimeZoneName(*TimeZone::Named("Test/Kathmandu"), english, summer),
              "GMT+05:45");
}

TEST_F(NamedZones, MachineZone_IsFoundAsTheCLibraryFindsIt) {
    const fs::path rome = folder() / "Europe/Rome";
    const fs::path link = dir_ / "localtime";
    fs::create_symlink(rome, link);
    const fs::path copy = dir_ / "localtime-copy";
    fs::copy_file(rome, copy);
    const std::string absolute = ":" + rome.string();
    struct Case {
        const char* what;
        const char* tz;
        fs::path file;
        const char* name;
        int summerOffset;
        const char* summerAbbreviation;
    };
    const Case kCases[] = {
        {"link", nullptr, link, "Europe/Rome", 7200, "CEST"},
        {"copy", nullptr, copy, "Local", 7200, "CEST"},
        {"no file", nullptr, dir_ / "missing", "Local", 0, "UTC"},
        {"refused file", nullptr, folder() / "Bad/Cut", "Local", 0, "UTC"},
        {"empty TZ", "", link, "UTC", 0, "UTC"},
        {"identifier", ":Europe/Rome", dir_ / "missing", "Europe/Rome", 7200, "CEST"},
        {"bare identifier", "Europe/Rome", dir_ / "missing", "Europe/Rome", 7200, "CEST"},
        {"absolute path", absolute.c_str(), dir_ / "missing", "Europe/Rome", 7200, "CEST"},
        {"POSIX string", "XST-3XDT,M3.5.0,M10.5.0/3", link, "XST-3XDT,M3.5.0,M10.5.0/3", 14400,
         "XDT"},
        {"unknown", "Nowhere/Zone", link, "Nowhere/Zone", 0, "UTC"},
        {"outside the folder", "../outside", link, "../outside", 0, "UTC"},
    };
    const Date summer = Utc(2030, 7, 1);
    for (const Case& c : kCases) {
        const TimeZone zone = TimeZone::FromEnvironment(c.tz, c.file.string());
        EXPECT_EQ(zone.Name(), c.name) << c.what;
        EXPECT_EQ(zone.SecondsFromGmt(summer), c.summerOffset) << c.what;
        EXPECT_EQ(zone.Abbreviation(summer), c.summerAbbreviation) << c.what;
        EXPECT_FALSE(zone.IsFixed()) << c.what;
    }
}

// Sets TZDIR (null: unsets it) for the scope and puts back what was there.
class ScopedTzdir {
public:
    explicit ScopedTzdir(const char* value) {
        if (const char* old = std::getenv("TZDIR")) saved_ = old;
        Set(value);
    }
    ~ScopedTzdir() { Set(saved_ ? saved_->c_str() : nullptr); }
    ScopedTzdir(const ScopedTzdir&) = delete;
    ScopedTzdir& operator=(const ScopedTzdir&) = delete;

private:
    static void Set(const char* value) {
        if (value != nullptr) {
            ::setenv("TZDIR", value, 1);
        } else {
            ::unsetenv("TZDIR");
        }
    }
    std::optional<std::string> saved_;
};

TEST_F(NamedZones, ZoneFolder_IsTheOneSetElseTzdirElseTheSystems) {
    TimeZone::SetZoneFolder("");
    {
        const ScopedTzdir tzdir(folder().c_str());
        EXPECT_EQ(TimeZone::ZoneFolder(), folder().string());
        const std::optional<TimeZone> zone = TimeZone::Named("Test/Kathmandu");
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->SecondsFromGmt(Utc(2030, 1, 1)), 20700);
        const TimeZone machine = TimeZone::FromEnvironment("Test/Kathmandu", "/nowhere");
        EXPECT_EQ(machine.Abbreviation(Utc(2030, 1, 1)), "+0545");
        const fs::path other = dir_ / "other";
        TimeZone::SetZoneFolder(other.string());
        EXPECT_EQ(TimeZone::ZoneFolder(), other.string());
        TimeZone::SetZoneFolder("");
    }
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        const ScopedTzdir tzdir(value);
        EXPECT_EQ(TimeZone::ZoneFolder(), kSystemZoneFolder);
        EXPECT_FALSE(TimeZone::Named("Test/Kathmandu"));
    }
}

TEST_F(NamedZones, SystemZone_IsTheMachinesUnlessATestSetsOne) {
    const TimeZone rome = *TimeZone::Named("Europe/Rome");
    TimeZone::SetSystem(rome);
    EXPECT_EQ(TimeZone::System(), rome);
    TimeZone::SetSystem(std::nullopt);
    TimeZone::SetZoneFolder("");
    const TimeZone machine = TimeZone::System();
    EXPECT_EQ(machine, TimeZone::FromEnvironment(std::getenv("TZ"), "/etc/localtime"));
    EXPECT_EQ(TimeZone::System(), machine);
}

// --- Peers: the system's own zone database ----------------------------------

bool HasSystemZones() { return fs::is_regular_file(fs::path(kSystemZoneFolder) / "Europe/Rome"); }

// The zone files of the system database (the "right" ones, which count leap
// seconds, apart), relative to the folder.
std::vector<std::string> SystemZoneFiles(bool withLeapSeconds) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSystemZoneFolder)) {
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), kSystemZoneFolder).string();
        if (!withLeapSeconds && name.rfind("right/", 0) == 0) continue;
        const std::vector<std::uint8_t> head = testsupport::ReadFileBytes(entry.path());
        if (head.size() >= 4 && std::string(head.begin(), head.begin() + 4) == "TZif")
            names.push_back(name);
    }
    return names;
}

TEST(SystemZones, EveryFileOfTheDatabase_Reads) {
    if (!HasSystemZones()) GTEST_SKIP() << "no zone database at " << kSystemZoneFolder;
    const std::vector<std::string> names = SystemZoneFiles(true);
    EXPECT_GT(names.size(), 300u);
    for (const std::string& name : names) {
        std::string error;
        const std::optional<TimeZone> zone = TimeZone::Named(name, &error);
        EXPECT_TRUE(zone) << error;
    }
}

// Instants from 1900 to about 2103, each in a different month and hour.
std::vector<std::int64_t> PeerInstants() {
    std::vector<std::int64_t> instants;
    for (std::int64_t k = 0; k < 400; ++k)
        instants.push_back(-2208988800LL + k * 16000000 + (k * 7919) % 86400);
    return instants;
}

// GNU date's offsets and abbreviations (the C library's localtime) for the
// instants in a zone file, run in a child with TZ set to the file (a path, or
// a name under tzdir when that is given).
std::vector<std::string> DateOfInstants(const std::string& zoneFile, const fs::path& instantsFile,
                                        const std::string& tzdir = {}) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string tz = "TZ=:" + zoneFile;
    const std::string instants = instantsFile.string();
    char* argv[] = {const_cast<char*>("date"), const_cast<char*>("-f"),
                    const_cast<char*>(instants.c_str()), const_cast<char*>("+%::z %Z"), nullptr};
    const std::string folder = "TZDIR=" + tzdir;
    char* envp[] = {const_cast<char*>(tz.c_str()), const_cast<char*>("LC_ALL=C"),
                    tzdir.empty() ? nullptr : const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/usr/bin/date", &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// As date writes them: "+01:00:00 CET", and "-00:00:00" for the "-00" of
// a place whose local time is not known.
std::string DateStyle(int offset, std::string_view abbreviation) {
    const int magnitude = std::abs(offset);
    const bool unknown = offset == 0 && abbreviation == "-00";
    char text[64];
    std::snprintf(text, sizeof text, "%c%02d:%02d:%02d %.*s", offset < 0 || unknown ? '-' : '+',
                  magnitude / 3600, magnitude / 60 % 60, magnitude % 60,
                  static_cast<int>(abbreviation.size()), abbreviation.data());
    return text;
}

TEST(SystemZones, OffsetsAndAbbreviations_MatchTheCLibraryForEveryZone) {
    if (!HasSystemZones()) GTEST_SKIP() << "no zone database at " << kSystemZoneFolder;
    if (!fs::exists("/usr/bin/date")) GTEST_SKIP() << "no /usr/bin/date to compare with";
    testsupport::TempDir dir;
    const std::vector<std::int64_t> instants = PeerInstants();
    std::string list;
    for (std::int64_t t : instants) list += "@" + std::to_string(t) + "\n";
    testsupport::WriteFileText(dir / "instants", list);
    int compared = 0;
    for (const std::string& name : SystemZoneFiles(false)) {
        const std::string path = std::string(kSystemZoneFolder) + "/" + name;
        const std::vector<std::string> peer = DateOfInstants(path, dir / "instants");
        ASSERT_EQ(peer.size(), instants.size()) << name;
        const std::optional<TimeZone> zone = TimeZone::Named(name);
        ASSERT_TRUE(zone) << name;
        for (std::size_t i = 0; i < instants.size(); ++i) {
            const Date at{std::chrono::seconds(instants[i])};
            EXPECT_EQ(DateStyle(zone->SecondsFromGmt(at), zone->Abbreviation(at)), peer[i])
                << name << " at " << instants[i];
            ++compared;
        }
    }
    EXPECT_GT(compared, 100000);
}

// The system's zones made version 4 (the layout reads as version 3, so only
// the two version bytes change) under a folder named by TZDIR, read by us and
// by the C library from there.
TEST(SystemZones, VersionFourCopiesUnderTzdir_MatchTheCLibrary) {
    if (!HasSystemZones()) GTEST_SKIP() << "no zone database at " << kSystemZoneFolder;
    if (!fs::exists("/usr/bin/date")) GTEST_SKIP() << "no /usr/bin/date to compare with";
    testsupport::TempDir dir;
    const std::vector<std::int64_t> instants = PeerInstants();
    std::string list;
    for (std::int64_t t : instants) list += "@" + std::to_string(t) + "\n";
    testsupport::WriteFileText(dir / "instants", list);
    const fs::path zones = dir / "zoneinfo";
    const ScopedTzdir tzdir(zones.c_str());
    TimeZone::SetZoneFolder("");
    // Zones with every kind of footer: none, daylight saving, negative and
    // extended change times, half-hour saving, a permanent offset.
    const char* const kZones[] = {"Europe/Rome",       "America/New_York",    "America/Nuuk",
                                  "Asia/Jerusalem",    "Australia/Lord_Howe", "Pacific/Chatham",
                                  "Africa/Casablanca", "Asia/Kathmandu"};
    for (const char* name : kZones) {
        std::vector<std::uint8_t> bytes =
            testsupport::ReadFileBytes(fs::path(kSystemZoneFolder) / name);
        ASSERT_GE(bytes.size(), 44u) << name;
        ASSERT_NE(bytes[4], 0) << name << " is version 1";
        const auto count = [&](std::size_t at) {
            return std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                   std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        };
        // The first block's length from its counts: isut, isstd, leap, time,
        // type and character counts at bytes 20..43.
        const std::size_t second =
            44 + count(32) * 5 + count(36) * 6 + count(40) + count(28) * 8 + count(24) + count(20);
        ASSERT_LT(second + 4, bytes.size()) << name;
        bytes[4] = '4';
        bytes[second + 4] = '4';
        const std::string copy = std::string("V4/") + name;
        fs::create_directories((zones / copy).parent_path());
        testsupport::WriteFileBytes(zones / copy, bytes.data(), bytes.size());

        const std::vector<std::string> peer = DateOfInstants(copy, dir / "instants", zones);
        ASSERT_EQ(peer.size(), instants.size()) << name;
        std::string error;
        const std::optional<TimeZone> zone = TimeZone::Named(copy, &error);
        ASSERT_TRUE(zone) << name << ": " << error;
        for (std::size_t i = 0; i < instants.size(); ++i) {
            const Date at{std::chrono::seconds(instants[i])};
            EXPECT_EQ(DateStyle(zone->SecondsFromGmt(at), zone->Abbreviation(at)), peer[i])
                << name << " at " << instants[i];
        }
    }
}

// ICU carries its own copy of the database (older than the system's), so
// only zones and years whose rules have not changed since are compared; it
// also checks the daylight-saving flag, which date cannot print.
TEST(SystemZones, OffsetsAndDaylightFlags_MatchIcuForStableZones) {
    if (!HasSystemZones()) GTEST_SKIP() << "no zone database at " << kSystemZoneFolder;
    const char* const kZones[] = {
        "Europe/Rome",      "Europe/London",      "Europe/Athens",       "Europe/Moscow",
        "Europe/Berlin",    "America/New_York",   "America/Chicago",     "America/Los_Angeles",
        "America/Halifax",  "America/St_Johns",   "America/Sao_Paulo",   "Pacific/Honolulu",
        "Australia/Sydney", "Australia/Adelaide", "Australia/Perth",     "Pacific/Auckland",
        "Pacific/Chatham",  "Asia/Kolkata",       "Asia/Kathmandu",      "Asia/Tokyo",
        "Asia/Shanghai",    "Asia/Dubai",         "Africa/Johannesburg",
    };
    int compared = 0;
    for (const char* name : kZones) {
        const std::optional<TimeZone> zone = TimeZone::Named(name);
        ASSERT_TRUE(zone) << name;
        std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(name));
        icu::UnicodeString id;
        if (icuZone->getID(id) == icu::UnicodeString("Etc/Unknown")) continue;
        for (int y = 1980; y <= 2022; ++y) {
            for (unsigned m = 1; m <= 12; ++m) {
                const Date at = Utc(y, m, 15, 12);
                const double ms = static_cast<double>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch())
                        .count());
                int32_t raw = 0;
                int32_t dst = 0;
                UErrorCode status = U_ZERO_ERROR;
                icuZone->getOffset(ms, false, raw, dst, status);
                ASSERT_TRUE(U_SUCCESS(status));
                EXPECT_EQ(zone->SecondsFromGmt(at) * 1000, raw + dst)
                    << name << " " << y << "-" << m;
                EXPECT_EQ(zone->IsDaylightSavingTime(at), dst != 0) << name << " " << y << "-" << m;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace host::time_zone_tests
