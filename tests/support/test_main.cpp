// The main of every test program: GoogleTest's own, plus one line per skipped
// case with its reason, and, when a case failed, one line that replays the
// run: the seed of the shuffled order, the shard and the failed cases. CI
// shows only failing programs' output, so the test script collects these
// lines from the test log to show what did not run and why, and to keep the
// orders that failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

class SkipReporter : public testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.skipped()) reason_ = result.message();
    }
    void OnTestStart(const testing::TestInfo&) override { reason_.clear(); }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (!info.result()->Skipped()) return;
        std::string oneLine = reason_.empty() ? "no reason given" : reason_;
        for (char& c : oneLine) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        std::printf("[ SKIP WHY ] %s.%s: %s\n", info.test_suite_name(), info.name(),
                    oneLine.c_str());
        std::fflush(stdout);
    }

private:
    std::string reason_;
};

// A failure under load may depend on the order the cases ran in; the seed
// GoogleTest printed at the start scrolls away in a long log, so it is said
// again at the end beside what failed.
class ReplayReporter : public testing::EmptyTestEventListener {
public:
    explicit ReplayReporter(std::string program) : program_(std::move(program)) {}

    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        if (unit.Passed()) return;
        std::string failed;
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const testing::TestSuite* suite = unit.GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const testing::TestInfo* info = suite->GetTestInfo(t);
                if (!info->result()->Failed()) continue;
                if (!failed.empty()) failed += ':';
                failed += std::string(suite->name()) + "." + info->name();
            }
        }
        std::string shard;
        const char* total = std::getenv("GTEST_TOTAL_SHARDS");
        const char* index = std::getenv("GTEST_SHARD_INDEX");
        if (total != nullptr && index != nullptr) {
            shard =
                std::string("GTEST_TOTAL_SHARDS=") + total + " GTEST_SHARD_INDEX=" + index + " ";
        }
        std::printf("[ REPLAY ] %s%s --gtest_shuffle --gtest_random_seed=%d  # failed: %s\n",
                    shard.c_str(), program_.c_str(), unit.random_seed(),
                    failed.empty() ? "(outside a case)" : failed.c_str());
        std::fflush(stdout);
    }

private:
    std::string program_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SkipReporter);
    testing::UnitTest::GetInstance()->listeners().Append(
        new ReplayReporter(argc > 0 ? argv[0] : "test program"));
    return RUN_ALL_TESTS();
}
