// Several threads open, read, write, rename and delete files on a RAM and a
// host partition at once for a bounded time; afterwards every file holds
// exactly what its last writer wrote: nothing lost, nothing torn.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

using ufs_vfs_test::UfsFixture;

// Worker threads run random file operations and each keeps a private model of what its files
// should hold; the main thread compares model and file system after all have been joined. File
// names carry the thread number, so no two workers touch the same file and the models need no
// lock, while folders and partitions are shared by all. The stop flag is the one object the
// running threads share. Results live in a vector sized before the first thread starts, so the
// references handed out stay valid.
constexpr int kThreads = 6;
constexpr int kFilesPerThread = 4;
constexpr auto kRunTime = std::chrono::milliseconds(1500);
const char* const kDirs[] = {"/tmp/stress", "/host/stress"};

// The file's whole content, or an error text.
std::string read_whole(const std::string& path) {
    // A failed open gives a text beginning with "<", which cannot equal generated content because
    // that begins with "t". Callers can therefore compare without a separate error check.
    int32_t fd = UFS_open(path.c_str(), UFS_O_READ | UFS_O_NOLOCK);
    if (fd < 0) return "<error " + std::to_string(fd) + ">";
    std::string content;
    char buffer[1024];
    int32_t got;
    // The loop ends on 0 and on a negative code alike. After a read error the text is simply too
    // short and fails the comparison.
    while ((got = UFS_read(fd, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(got));
    UFS_close(fd);
    return content;
}

// Thread, file and version stand in the text itself, so a mismatch shows whose data turned up. The
// filler depends on offset and version, which makes a mix of two versions visible.
std::string content_for(int thread, int file, uint32_t version) {
    std::string text = "t" + std::to_string(thread) + "f" + std::to_string(file) + "v" +
                       std::to_string(version) + ":";
    // Lengths run from 100 to 6099: version 1 gives 100 + 7919 % 6000 = 2019, version 2 gives
    // 3938. Successive rewrites thus both grow and shrink a file, and shrinking only works out if
    // the old tail is cut off.
    size_t length = 100 + (version * 7919u) % 6000;  // crosses block boundaries
    while (text.size() < length) text += static_cast<char>('a' + (text.size() + version) % 26);
    return text;
}

// The model is changed after an operation has been tried, and operations that fail to open, rename
// or delete leave it alone. It is written by one worker and read by the main thread after the
// join.
struct Outcome {
    std::map<std::string, std::string> expected;  // path -> content
    std::vector<std::string> errors;
};

void worker(int thread, std::atomic<bool>& stop, Outcome& out) {
    // The seed is fixed per thread, so a worker draws the same numbers in each run. How the
    // threads interleave still varies.
    std::mt19937 random(static_cast<uint32_t>(thread) * 7u + 1u);
    std::map<std::string, std::string>& files = out.expected;
    uint32_t version = 0;
    auto name = [thread](int dir, int file, bool alternate) {
        return std::string(kDirs[dir]) + "/t" + std::to_string(thread) + "_" +
               std::to_string(file) + (alternate ? "_b" : "_a");
    };
    auto fail = [&](const std::string& what, int32_t code) {
        // Capped at 20 so that a persistent failure does not flood the result. The errors are kept
        // as text and reported later with the thread's number.
        if (out.errors.size() < 20) out.errors.push_back(what + " -> " + std::to_string(code));
    };
    while (!stop.load()) {
        int dir = static_cast<int>(random() % 2);
        int file = static_cast<int>(random() % kFilesPerThread);
        std::string a = name(dir, file, false);
        std::string b = name(dir, file, true);
        // A slot of folder and file number has two possible names, and at most one of them exists
        // at a time. Writing reuses the current name and renaming goes to the free one, so a
        // rename never meets an existing target.
        std::string current = files.count(a) != 0 ? a : (files.count(b) != 0 ? b : std::string());
        // Two of the five values write, which keeps enough files alive for the other operations.
        // Reading, renaming and deleting do nothing on an empty slot.
        switch (random() % 5) {
            case 0:
            case 1: {  // (re)write the whole file
                std::string path = current.empty() ? a : current;
                std::string text = content_for(thread, file, ++version);
                int32_t fd = UFS_open(path.c_str(), UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
                if (fd < 0) {
                    fail("open " + path, fd);
                    break;
                }
                int32_t put = UFS_write(fd, text.data(), static_cast<uint32_t>(text.size()));
                UFS_close(fd);
                if (put != static_cast<int32_t>(text.size())) fail("write " + path, put);
                // Recorded even after a short write: the error is already noted, and the final
                // comparison will then fail for this path as well.
                files[path] = text;
                break;
            }
            case 2: {  // read back and compare
                if (current.empty()) break;
                std::string got = read_whole(current);
                if (got != files[current])
                    fail("content of " + current, static_cast<int32_t>(got.size()));
                break;
            }
            case 3: {  // rename between the two names
                if (current.empty()) break;
                std::string other = current == a ? b : a;
                int32_t status = UFS_rename(current.c_str(), other.c_str());
                if (status < 0) {
                    fail("rename " + current, status);
                    break;
                }
                files[other] = files[current];
                files.erase(current);
                break;
            }
            case 4: {  // delete
                if (current.empty()) break;
                int32_t status = UFS_unlink(current.c_str());
                if (status < 0) {
                    fail("unlink " + current, status);
                    break;
                }
                files.erase(current);
                break;
            }
        }
    }
}

using StressTest = UfsFixture;

TEST_F(StressTest, ConcurrentFileWork_LosesAndTearsNothing) {
    for (const char* dir : kDirs) ASSERT_EQ(UFS_mkpath(dir), 0);
    std::atomic<bool> stop{false};
    std::vector<Outcome> outcomes(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(worker, t, std::ref(stop), std::ref(outcomes[t]));
    // A lister walks both folders meanwhile.
    std::thread lister([&] {
        while (!stop.load()) {
            for (const char* dir : kDirs) {
                // The listing shares the folders with the workers, so entries come and go while it
                // walks. Its content is not checked; its purpose is to hold directory handles
                // during creation, renaming and deletion.
                int32_t fd = UFS_opendir(dir);
                if (fd < 0) continue;
                UFS_dirent_struct entry{};
                while (UFS_readdir(fd, &entry) == 0) {
                }
                UFS_closedir(fd);
            }
        }
    });
    std::this_thread::sleep_for(kRunTime);
    stop.store(true);
    for (std::thread& thread : threads) thread.join();
    lister.join();

    size_t checked = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (const std::string& error : outcomes[t].errors)
            ADD_FAILURE() << "thread " << t << ": " << error;
        for (const auto& [path, content] : outcomes[t].expected) {
            EXPECT_EQ(read_whole(path), content) << path;
            ++checked;
        }
        // Names that should be gone are tested too: for 6 threads, 2 folders, 4 files and 2
        // suffixes that is 96 paths. A deleted file that came back, or a rename that left its old
        // name, is found here.
        for (int dir = 0; dir < 2; ++dir) {
            for (int file = 0; file < kFilesPerThread; ++file) {
                for (const char* suffix : {"_a", "_b"}) {
                    std::string path = std::string(kDirs[dir]) + "/t" + std::to_string(t) + "_" +
                                       std::to_string(file) + suffix;
                    EXPECT_EQ(UFS_file_exists(path.c_str()),
                              outcomes[t].expected.count(path) != 0 ? 1 : 0)
                        << path;
                }
            }
        }
    }
    // Without this the test would pass if no file had survived and nothing had been compared.
    EXPECT_GT(checked, 0u);
}

}  // namespace
