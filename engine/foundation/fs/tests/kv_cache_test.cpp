/*
 * Checks a key-value store that lives on disk as a one-line JSON object, mostly through
 * ICacheHandler. Tests seed the file with Put, act through a handler, then compare Content, and
 * where leftovers matter the folder's Entries. A read that cannot use the file or the value
 * returns false and leaves the output alone. A write merges one key into what is there, starts
 * afresh when the file is empty or holds another kind of JSON value, and refuses when the content
 * does not parse. The later tests interrupt writers part-way to show that the old content
 * survives.
 */
#include "engine/foundation/fs/kv_cache.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "tests/support/file_size_limit.h"

namespace {

// Gives each test its own folder. The settings file does not exist until a test creates it, so a
// first write can be checked too.
class KvCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X characters in place, so this has to be a writable array, not a
        // pointer to a literal.
        char folder[] = "/tmp/kv_cache_test_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/settings.json";
    }
    void TearDown() override {
        // Entries returns a finished list, so deleting here does not disturb a directory scan in
        // progress.
        for (const std::string& name : Entries()) {
            const std::string path = m_folder + "/" + name;
            // One test puts a directory at the settings path. rmdir handles that and fails on a
            // regular file, which std::remove then deletes.
            if (::rmdir(path.c_str()) != 0) std::remove(path.c_str());
        }
        ::rmdir(m_folder.c_str());
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(m_folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
        }
        // Names come in whatever order readdir gives, so a test expecting several must sort them
        // first.
        return names;
    }
    // The stream closes on return, so the text has reached the file before a handler opens it.
    void Put(const std::string& text) const {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Content() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::unique_ptr<ICacheHandler> Handler() const {
        return std::make_unique<ConcreteCacheHandler>(UNI::String(m_path));
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(KvCacheTest, FirstWrite_CreatesOneLineFileWithJustThatKey) {
    auto cache = Handler();
    ASSERT_TRUE(cache->WriteIntValue("A", -5));
    EXPECT_EQ(Content(), "{\"A\":-5}\n");
    int value = 0;
    EXPECT_TRUE(cache->ReadIntValue("A", value));
    EXPECT_EQ(value, -5);
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.json"});  // no temporary left
}

TEST_F(KvCacheTest, Writes_KeepOtherKeysAndReplaceSameKeyInKeyOrder) {
    auto cache = Handler();
    ASSERT_TRUE(cache->WriteIntValue("AIS_VECTOR_LENGTH", 6));
    ASSERT_TRUE(cache->WriteStringValue("AIS_SETTINGS", "on"));
    // Keys are stored sorted, not in order of writing: AIS_SETTINGS was written second but comes
    // first, as S sorts before V.
    EXPECT_EQ(Content(), "{\"AIS_SETTINGS\":\"on\",\"AIS_VECTOR_LENGTH\":6}\n");
    ASSERT_TRUE(cache->WriteIntValue("AIS_VECTOR_LENGTH", 12));
    // 4000000000 is above the largest 32-bit int, 2147483647, so passing through a signed value
    // would spoil it.
    ASSERT_TRUE(cache->WriteUnsignedValue("U", 4000000000u));
    EXPECT_EQ(Content(), "{\"AIS_SETTINGS\":\"on\",\"AIS_VECTOR_LENGTH\":12,\"U\":4000000000}\n");
    UNI::String text;
    EXPECT_TRUE(cache->ReadStringValue("AIS_SETTINGS", text));
    EXPECT_EQ(text, "on");
}

TEST_F(KvCacheTest, Texts_RoundTripWithEscapes) {
    auto cache = Handler();
    const UNI::String value("quote \" back \\ newline \n \xC3\xA9t\xC3\xA9");
    ASSERT_TRUE(cache->WriteStringValue("k\xC3\xA9y", value));
    UNI::String read;
    ASSERT_TRUE(cache->ReadStringValue("k\xC3\xA9y", read));
    EXPECT_EQ(read, value);
    // The newline inside the value must be stored as an escape, which leaves the closing one as
    // the first newline byte in the file.
    EXPECT_EQ(Content().find('\n'), Content().size() - 1);  // still one line
    EXPECT_NE(Content().find("k\xC3\xA9y"), std::string::npos);
}

TEST_F(KvCacheTest, BytesThatAreNotUtf8_PassThroughUnchanged) {
    Put("{\"A\xCA\":\"v\xFF\"}");
    auto cache = Handler();
    // Adding B rewrites the whole object, so the odd bytes in the other key and value have to
    // survive both parsing and writing.
    ASSERT_TRUE(cache->WriteIntValue("B", 1));
    UNI::String read;
    EXPECT_TRUE(cache->ReadStringValue("A\xCA", read));
    EXPECT_EQ(read, "v\xFF");
    EXPECT_EQ(Content(), "{\"A\xCA\":\"v\xFF\",\"B\":1}\n");
}

TEST_F(KvCacheTest, Reads_RefuseValuesThatDoNotConvert) {
    Put("{\"neg\":-5,\"big\":5000000000,\"text\":\"12\",\"obj\":{},\"arr\":[1],\"real\":2.0,"
        "\"half\":2.5,\"flag\":true,\"nul\":null,\"max\":4294967295}");
    auto cache = Handler();
    struct Case {
        const char* key;
        bool asInt;
        int intValue;
        bool asUnsigned;
        unsigned unsignedValue;
        bool asText;
    };
    // Range and kind both count. 5000000000 fits neither integer type and 4294967295 only the
    // unsigned one; 2.0 converts because it is whole, 2.5 does not; the text "12" is not parsed as
    // a number.
    const Case cases[] = {
        {"neg", true, -5, false, 0, false},     {"big", false, 0, false, 0, false},
        {"text", false, 0, false, 0, true},     {"obj", false, 0, false, 0, false},
        {"arr", false, 0, false, 0, false},     {"real", true, 2, true, 2, false},
        {"half", false, 0, false, 0, false},    {"flag", false, 0, false, 0, false},
        {"nul", false, 0, false, 0, false},     {"max", false, 0, true, 4294967295u, false},
        {"missing", false, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        // The preset values reveal any read that returns false but still touches its output.
        int i = 77;
        unsigned u = 77;
        UNI::String s("unchanged");
        EXPECT_EQ(cache->ReadIntValue(c.key, i), c.asInt) << c.key;
        EXPECT_EQ(i, c.asInt ? c.intValue : 77) << c.key;
        EXPECT_EQ(cache->ReadUnsignedValue(c.key, u), c.asUnsigned) << c.key;
        EXPECT_EQ(u, c.asUnsigned ? c.unsignedValue : 77u) << c.key;
        EXPECT_EQ(cache->ReadStringValue(c.key, s), c.asText) << c.key;
        if (!c.asText) {
            EXPECT_EQ(s, "unchanged") << c.key;
        }
    }
}

TEST_F(KvCacheTest, UnusableFiles_ReadAsAbsent) {
    const char* const contents[] = {"",         "\n",      "[1,2]",   "42",
                                    "\"text\"", "{\"A\":", "garbage", "{\"A\":1}"};
    for (const char* text : contents) {
        Put(text);
        int value = 9;
        const bool expected = std::string(text) == "{\"A\":1}";
        EXPECT_EQ(Handler()->ReadIntValue("A", value), expected) << text;
    }
    std::remove(m_path.c_str());
    int value = 9;
    EXPECT_FALSE(Handler()->ReadIntValue("A", value));
    EXPECT_EQ(value, 9);
}

TEST_F(KvCacheTest, ReadFile_StopsAtFirstZeroByteAndAcceptsComments) {
    // The length of 20 takes in the zero byte at index 16 and the three braces behind it. Without
    // it the string would end at the zero byte, leaving nothing to stop before.
    Put(std::string("{\"A\":1} // note\n\0{{{", 20));
    ConcreteCacheHandler cache(UNI::String(m_path.c_str()));
    Json::Value root;
    ASSERT_TRUE(cache.ReadFile(root));
    EXPECT_EQ(root["A"].asInt(), 1);
    // The same handler has already read the earlier content, so finding B shows that it goes back
    // to the file for each of these reads.
    Put("/* about */ {\"B\": 2}");
    int value = 0;
    EXPECT_TRUE(cache.ReadIntValue("B", value));
    EXPECT_EQ(value, 2);
}

TEST_F(KvCacheTest, WriteOnNonObjectOrEmptyFile_StartsFreshObject) {
    // None of these holds a keyed entry that a fresh object could lose, so the write may replace
    // them.
    const char* const contents[] = {"[1,2,3]", "7", "", "  \n", "null"};
    for (const char* text : contents) {
        Put(text);
        ASSERT_TRUE(Handler()->WriteIntValue("A", 1)) << text;
        EXPECT_EQ(Content(), "{\"A\":1}\n") << text;
    }
}

TEST_F(KvCacheTest, WriteOnCorruptFile_IsRefusedAndKeepsFile) {
    // Damaged text may still hold settings worth rescuing, so the write leaves it byte for byte as
    // it was. The second text lacks only its closing brace.
    const char* const contents[] = {"{\"A\":1,\"B\":", "{\"A\":1,\"B\":2", "not json", "{\"A\" 1}"};
    for (const char* text : contents) {
        Put(text);
        auto cache = Handler();
        EXPECT_FALSE(cache->WriteIntValue("C", 3)) << text;
        EXPECT_FALSE(cache->WriteStringValue("C", "x")) << text;
        EXPECT_EQ(Content(), text);
    }
}

TEST_F(KvCacheTest, WriteWhenPathCannotBeRead_IsRefused) {
    // A directory at the settings path exists but cannot be read as a file, which must not be
    // mistaken for a missing file.
    ASSERT_EQ(::mkdir(m_path.c_str(), 0700), 0);
    EXPECT_FALSE(Handler()->WriteIntValue("A", 1));
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(KvCacheTest, WriteInMissingFolder_ReturnsFalse) {
    ConcreteCacheHandler cache(UNI::String((m_folder + "/none/settings.json").c_str()));
    EXPECT_FALSE(cache.WriteIntValue("A", 1));
    Json::Value root(Json::objectValue);
    EXPECT_FALSE(cache.WriteFile(root));
}

TEST_F(KvCacheTest, FailedWriteMidway_KeepsOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(Handler()->WriteIntValue("A", 1));
    const std::string before = Content();
    // The child may write only a few bytes: the new content fails part-way.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The size limit applies to a whole process, so it is set in a child to spare the other tests.
    // Ignoring SIGXFSZ makes an oversized write return an error instead of killing the child, and
    // _exit skips the fixture's TearDown, which would delete the folder the parent still uses.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = Handler()->WriteStringValue("B", std::string(4096, 'x'));
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no meaningful exit code, so a normal exit is required first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reported success";
    EXPECT_EQ(Content(), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(KvCacheTest, KilledWriters_LeaveNoTemporariesBehindTheNextHandler) {
    ASSERT_TRUE(Handler()->WriteIntValue("A", 1));
    const std::string before = Content();
    // Files of the user's that only look like a writer's leftovers.
    for (const char* name :
         {"settings.json.bak", ".settings.json.notes", "settings.json.4000000.0.tmp"}) {
        std::ofstream(m_folder + "/" + name) << "kept";
    }
    // Here the signal is left to kill the writer, so unlike in the previous test it gets no chance
    // to clean up after itself.
    for (int kill = 0; kill < 50; ++kill) {
        // Killed in the middle of writing its temporary.
        const auto outcome = testsupport::RunWithFileSizeLimit(
            16, [&] { return Handler()->WriteStringValue("B", std::string(4096, 'x')); },
            testsupport::AtLimit::KillTheWriter);
        ASSERT_EQ(outcome.signal, SIGXFSZ) << "kill " << kill;
    }
    // The settings file and the three lookalikes make four entries, so a fifth must come from a
    // killed writer.
    EXPECT_GT(Entries().size(), 4u) << "the last killed writer's temporary";
    EXPECT_EQ(Content(), before);

    auto cache = Handler();
    // One successful write is enough to clear the leftovers, while the lookalikes stay.
    ASSERT_TRUE(cache->WriteIntValue("C", 3));
    std::vector<std::string> names = Entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".settings.json.notes", "settings.json",
                                        "settings.json.4000000.0.tmp", "settings.json.bak"}));
    EXPECT_EQ(Content(), "{\"A\":1,\"C\":3}\n");
}

TEST_F(KvCacheTest, DeepNesting_ReadsAsAbsentWithoutCrash) {
    // The brackets balance, so depth is the only reason to reject this text. The write is refused
    // as well, just as for content that does not parse.
    Put("{\"A\":" + std::string(5000, '[') + std::string(5000, ']') + "}");
    int value = 0;
    EXPECT_FALSE(Handler()->ReadIntValue("A", value));
    EXPECT_FALSE(Handler()->WriteIntValue("B", 1));
}

}  // namespace
