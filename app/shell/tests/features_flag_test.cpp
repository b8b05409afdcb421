/*
 * Pins down the feature flag tables, their key names and the answers of the query functions. The
 * tables and the answers are checked separately because they are independent: a query may say true
 * while its table entry is false. The last test calls the table accessors from several threads and
 * compares addresses, to show that each accessor hands out one shared object.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/features_flag.h"

namespace brisel {
namespace {

TEST(FeaturesFlag, TablesHoldTheirKeysWithTheBuiltInValues) {
    const std::map<std::string, bool> flags = {
        {"DFP_Enabled", false}, {"RirAid_UISwitch", false}, {"GPSBestForNavigation", false}};
    EXPECT_EQ(Featuresflag::features(), flags);
    const std::map<std::string, bool> logs = {{"GPS_LOG_TO_FILE", false},
                                              {"STARTUP_LOG_TO_FILE", false}};
    EXPECT_EQ(LogFeaturesToFile::features(), logs);
}

TEST(FeaturesFlag, KeyNamesAndAnswersAreFixedInTheBuild) {
    struct Case {
        const char* key;
        const char* expectedKey;
        bool answer;
        bool expectedAnswer;
    };
    const Case kCases[] = {
        {Featuresflag::DfpEnabledKey(), "DFP_Enabled", Featuresflag::isDFPEnabled(), true},
        {Featuresflag::RirAidSwitchKey(), "RirAid_UISwitch", Featuresflag::isRirAidSwitchEnabled(),
         false},
        {Featuresflag::GPSBestForNavigation(), "GPSBestForNavigation",
         Featuresflag::isGPSBestForNavigation(), false},
        {LogFeaturesToFile::GPSLogEnabledKey(), "GPS_LOG_TO_FILE",
         LogFeaturesToFile::isGPSLogEnabled(), false},
        {LogFeaturesToFile::STARTUPLogEnabledKey(), "STARTUP_LOG_TO_FILE",
         LogFeaturesToFile::isSTARTUPLogEnabled(), false},
    };
    for (const Case& c : kCases) {
        EXPECT_STREQ(c.key, c.expectedKey);
        EXPECT_EQ(c.answer, c.expectedAnswer) << c.expectedKey;
        // The answer is not the table's value: the table only lists the key.
        const auto& table = std::string(c.key).find("LOG") != std::string::npos
                                ? LogFeaturesToFile::features()
                                : Featuresflag::features();
        ASSERT_EQ(table.count(c.key), 1u) << c.key;
    }
}

TEST(FeaturesFlag, EveryThreadSeesTheOneDictionary) {
    // Sized before the threads start and never resized, so each thread writes its own slot without
    // a lock.
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            seen[i] = i % 2 == 0 ? static_cast<const void*>(&Featuresflag::features())
                                 : static_cast<const void*>(&LogFeaturesToFile::features());
        });
    }
    // The joins must come before the slots are read; they make the threads' writes visible here.
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], i % 2 == 0 ? static_cast<const void*>(&Featuresflag::features())
                                      : static_cast<const void*>(&LogFeaturesToFile::features()));
    }
}

}  // namespace
}  // namespace brisel
