// The main of every test program: GoogleTest's own, plus one line per skipped
// case with its reason. CI shows only failing programs' output, so the script
// collects these lines from the test log to show what did not run and why.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SkipReporter);
    return RUN_ALL_TESTS();
}
