/*
 * Checks a logger that collects streamed text and, when destroyed, sends it once as "[module]text"
 * to its writers if its level allows. The console is the first writer; tests add recorders and log
 * files behind it and compare what each received. Loggers live in inner scopes because much of the
 * output appears only at their destruction. Level switches act through a registry of live loggers
 * shared by the whole process, so the fixture restores the levels and the clock after each test.
 */
#include "engine/foundation/text/orv_logger.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Orvane {
namespace {

// Keeps its value from one test to the next, so a test that compares time stamps sets it first.
std::time_t g_fakeNow = 0;
std::time_t FakeClock() { return g_fakeNow; }

// Records every text a writer receives.
struct Recorder {
    std::vector<std::string> texts;
    // The callable points back to this recorder, which must therefore outlive the logger. The
    // tests declare it outside the logger's scope, since the destructor still writes to it.
    OrvLogger::WriterFunction Writer() {
        return [this](const char* text) { texts.emplace_back(text); };
    }
};

bool IsRegistered(const OrvLogger* logger) {
    const std::vector<OrvLogger*>& all = OrvLogger::GetLoggers();
    return std::find(all.begin(), all.end(), logger) != all.end();
}

// Binary mode keeps line ends exactly as they were written.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OrvLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/orv_logger_test_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        OrvLogger::SetTimeSource(FakeClock);
    }
    // The log file goes first, because rmdir removes only an empty folder.
    void TearDown() override {
        OrvLogger::SetTimeSource(nullptr);
        OrvLogger::EnableAll();
        std::remove((m_folder + "/log.txt").c_str());
        ::rmdir(m_folder.c_str());
    }
    std::string LogPath() const { return m_folder + "/log.txt"; }

    std::string m_folder;
};

TEST_F(OrvLoggerTest, Destruction_EmitsModulePrefixAndCollectedTextOnce) {
    Recorder recorder;
    {
        OrvLogger logger(OrvLogger::On, "sync");
        logger.AddWriter(recorder.Writer());
        logger.Stream() << "started " << 3;
        EXPECT_TRUE(recorder.texts.empty());
    }
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"[sync]started 3"});
}

TEST_F(OrvLoggerTest, ConsoleWriter_IsFirstAndPrintsLine) {
    ::testing::internal::CaptureStdout();
    {
        OrvLogger named(OrvLogger::On, "nav");
        named.Stream() << "fix";
        // Declared last and so destroyed first, which puts "[]" ahead of "[nav]fix" in the output.
        // A logger with no name and no text still prints its brackets.
        OrvLogger empty(OrvLogger::On, "");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[]\n[nav]fix\n");
}

// Each case builds a logger at one level, applies at most one switch, and looks for output after
// destruction. Off and On follow the switches, while Always ignores both ways of disabling. Module
// names must match in full: "cas" does not reach "case".
TEST_F(OrvLoggerTest, Level_DecidesWhetherDestructionEmits) {
    struct Case {
        OrvLogger::Level level;
        void (*switcher)();
        bool emits;
    };
    const Case cases[] = {
        {OrvLogger::Off, nullptr, false},
        {OrvLogger::On, nullptr, true},
        {OrvLogger::Always, nullptr, true},
        {OrvLogger::On, OrvLogger::DisableAll, false},
        {OrvLogger::Always, OrvLogger::DisableAll, true},
        {OrvLogger::Off, OrvLogger::EnableAll, true},
        {OrvLogger::On, [] { OrvLogger::DisableModule("case"); }, false},
        {OrvLogger::Always, [] { OrvLogger::DisableModule("case"); }, true},
        {OrvLogger::Off, [] { OrvLogger::EnableModule("case"); }, true},
        {OrvLogger::On, [] { OrvLogger::DisableModule("CASE"); },
         true},  // names are case-sensitive
        {OrvLogger::Off, [] { OrvLogger::EnableModule("cas"); }, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        Recorder recorder;
        {
            OrvLogger logger(c.level, "case");
            logger.AddWriter(recorder.Writer());
            // The switch has to run while the logger is alive, since it works on registered
            // loggers.
            if (c.switcher != nullptr) c.switcher();
        }
        // Nothing was streamed, but an enabled logger still emits its prefix, so any recorded text
        // means that it emitted.
        EXPECT_EQ(!recorder.texts.empty(), c.emits) << "case " << index;
        // DisableAll also reaches loggers that live outside this test, so levels are raised again
        // before the next case.
        OrvLogger::EnableAll();
        ++index;
    }
}

// The empty string is a module name like any other and no wildcard: the logger named "gps" stays
// Off.
TEST_F(OrvLoggerTest, EnableModule_SwitchesEveryLoggerOfThatNameButNotAlways) {
    Recorder first;
    Recorder second;
    Recorder always;
    Recorder other;
    {
        OrvLogger a(OrvLogger::Off, "");
        OrvLogger b(OrvLogger::Off, "");
        OrvLogger c(OrvLogger::Always, "");
        OrvLogger d(OrvLogger::Off, "gps");
        a.AddWriter(first.Writer());
        b.AddWriter(second.Writer());
        c.AddWriter(always.Writer());
        d.AddWriter(other.Writer());
        OrvLogger::DisableModule("");  // leaves c at Always
        OrvLogger::EnableModule("");
        ::testing::internal::CaptureStdout();
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(first.texts, std::vector<std::string>{"[]"});
    EXPECT_EQ(second.texts, std::vector<std::string>{"[]"});
    EXPECT_EQ(always.texts, std::vector<std::string>{"[]"});
    EXPECT_TRUE(other.texts.empty());
}

TEST_F(OrvLoggerTest, Registry_ListsLiveLoggersInConstructionOrder) {
    // Loggers from elsewhere in the process may already be registered, so sizes and positions are
    // counted from here.
    const size_t before = OrvLogger::GetLoggers().size();
    auto a = std::make_unique<OrvLogger>(OrvLogger::Off, "a");
    auto b = std::make_unique<OrvLogger>(OrvLogger::Off, "b");
    auto c = std::make_unique<OrvLogger>(OrvLogger::Off, "c");
    ASSERT_EQ(OrvLogger::GetLoggers().size(), before + 3);
    // Removing the middle one shows that the rest keep their order and close the gap.
    b.reset();
    const std::vector<OrvLogger*>& all = OrvLogger::GetLoggers();
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], a.get());
    EXPECT_EQ(all[before + 1], c.get());
    EXPECT_TRUE(IsRegistered(a.get()));
    a.reset();
    c.reset();
    EXPECT_EQ(OrvLogger::GetLoggers().size(), before);
    OrvLogger::EnableAll();  // must not touch the destroyed loggers (ASan checks)
}

TEST_F(OrvLoggerTest, Writer_SendsTextAtOnceWithoutPrefixWhateverTheLevel) {
    Recorder recorder;
    ::testing::internal::CaptureStdout();
    {
        OrvLogger logger(OrvLogger::Off, "quiet");
        logger.AddWriter(recorder.Writer());
        logger.Writer("raw text");
        // A null text reaches the writers as an empty one, which the console turns into the
        // second, bare line end.
        logger.Writer(nullptr);
        EXPECT_EQ(recorder.texts, (std::vector<std::string>{"raw text", ""}));
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "raw text\n\n");
    EXPECT_EQ(recorder.texts.size(), 2u);  // nothing at destruction: Off
}

TEST_F(OrvLoggerTest, AddWriter_IgnoresEmptyCallable) {
    Recorder recorder;
    {
        OrvLogger logger(OrvLogger::On, "w");
        // Had the empty callable been kept, the logger would have to call it before reaching the
        // recorder.
        logger.AddWriter(OrvLogger::WriterFunction());
        logger.AddWriter(recorder.Writer());
        ::testing::internal::CaptureStdout();
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"[w]"});
}

TEST_F(OrvLoggerTest, DumpToFile_AppendsUtcStampedLines) {
    struct Case {
        std::time_t now;
        const char* stamp;
    };
    // Whatever the zone of the machine, the stamp marked "Z" is UTC.
    ASSERT_EQ(::setenv("TZ", "America/New_York", 1), 0);
    ::tzset();
    const Case cases[] = {
        {1709802301, "2024-03-07T09:05:01Z"},
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"},
        {4102444799, "2099-12-31T23:59:59Z"},
    };
    std::string expected;
    for (const Case& c : cases) {
        g_fakeNow = c.now;
        ::testing::internal::CaptureStdout();
        {
            OrvLogger logger(OrvLogger::On, "sync");
            logger.DumpToFile(LogPath());
            logger.Stream() << "started";
        }
        ::testing::internal::GetCapturedStdout();
        // The file grows by one line per logger, so later loggers must append to it and not start
        // it anew.
        expected += std::string(c.stamp) + "[sync]started\n";
    }
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(ReadAll(LogPath()), expected);
}

// Each call adds another file writer, even for a path already in use. The direct text comes first
// and has no module prefix; the prefix alone follows at destruction, again once per writer.
TEST_F(OrvLoggerTest, DumpToFileTwice_WritesEveryTextTwice) {
    g_fakeNow = 1709802301;
    ::testing::internal::CaptureStdout();
    {
        OrvLogger logger(OrvLogger::Always, "x");
        logger.DumpToFile(LogPath());
        logger.DumpToFile(LogPath());
        logger.Writer("now");
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadAll(LogPath()),
              "2024-03-07T09:05:01Znow\n2024-03-07T09:05:01Znow\n"
              "2024-03-07T09:05:01Z[x]\n2024-03-07T09:05:01Z[x]\n");
}

// The file is opened anew for each text, not once in DumpToFile. A failed open loses just that
// text, and the writers after it are still called, so the recorder gets "lost" while the file does
// not.
TEST_F(OrvLoggerTest, DumpToFile_DropsLineWhenFileCannotOpenAndRetriesLater) {
    g_fakeNow = 0;
    const std::string folder = m_folder + "/later";
    const std::string path = folder + "/log.txt";
    Recorder recorder;
    ::testing::internal::CaptureStdout();
    {
        OrvLogger logger(OrvLogger::On, "m");
        logger.DumpToFile(path);
        logger.AddWriter(recorder.Writer());
        logger.Writer("lost");  // the folder does not exist yet
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        logger.Writer("kept");
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"lost", "kept", "[m]"}));
    EXPECT_EQ(ReadAll(path), "1970-01-01T00:00:00Zkept\n1970-01-01T00:00:00Z[m]\n");
    // This folder lies inside the fixture's folder and must go first, or TearDown could not remove
    // the outer one.
    std::remove(path.c_str());
    ::rmdir(folder.c_str());
}

}  // namespace
}  // namespace Orvane
