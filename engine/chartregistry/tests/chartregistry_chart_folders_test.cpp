// Which chart files an address from outside may open: those in the data set
// and those whose resolved path lies inside a registered chart folder; a
// path that climbs out, a link that points out, a relative path and a
// sibling folder sharing the name's start do not pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/chartregistry/orv_chart.h"
#include "tests/support/temp_dir.h"

namespace chart_folders {

using Orvane::OrvChart;

class ChartFolders : public ::testing::Test {
protected:
    void SetUp() override { OrvChart::GetInstance().ClearForTests(); }
    void TearDown() override { OrvChart::GetInstance().ClearForTests(); }

    static bool Allowed(const std::filesystem::path& path) {
        return OrvChart::GetInstance().IsChartFileAllowed(UNI::String(path.string()));
    }

    testsupport::TempDir tmp_;
};

TEST_F(ChartFolders, OnlyPathsInsideARegisteredFolderPass) {
    const std::filesystem::path charts = tmp_.path() / "charts";
    const std::filesystem::path outside = tmp_.path() / "outside";
    const std::filesystem::path sibling = tmp_.path() / "charts2";
    for (const auto& folder : {charts, outside, sibling})
        std::filesystem::create_directories(folder);
    std::ofstream(outside / "secret.qz2") << "x";
    std::filesystem::create_symlink(outside / "secret.qz2", charts / "link.qz2");

    OrvChart& registry = OrvChart::GetInstance();
    EXPECT_FALSE(Allowed(charts / "a.qz2"));
    ASSERT_TRUE(registry.AddChartFolder(UNI::String(charts.string())));
    EXPECT_FALSE(registry.AddChartFolder(UNI::String("relative/charts")));
    EXPECT_FALSE(registry.AddChartFolder(UNI::String()));

    EXPECT_TRUE(Allowed(charts / "a.qz2"));
    EXPECT_TRUE(Allowed(charts / "sub" / "b.qz2"));
    EXPECT_TRUE(Allowed(charts / "sub" / ".." / "c.qz2"));
    EXPECT_FALSE(Allowed(charts / ".." / "outside" / "secret.qz2"));
    EXPECT_FALSE(Allowed(charts / "link.qz2"));
    EXPECT_FALSE(Allowed(sibling / "a.qz2"));
    EXPECT_FALSE(Allowed(charts));
    EXPECT_FALSE(OrvChart::GetInstance().IsChartFileAllowed(UNI::String("charts/a.qz2")));
    EXPECT_FALSE(OrvChart::GetInstance().IsChartFileAllowed(UNI::String()));

    // A trailing slash names the same folder; removing it closes it again.
    ASSERT_TRUE(registry.RemoveChartFolder(UNI::String(charts.string() + "/")));
    EXPECT_FALSE(Allowed(charts / "a.qz2"));
    EXPECT_FALSE(registry.RemoveChartFolder(UNI::String(charts.string())));
}

}  // namespace chart_folders
