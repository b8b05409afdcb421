// The region resources downloader against the loopback HTTPS server: the
// set-up body read back by Python's json, descriptions kept from the
// answer, pictures present never fetched again, missing ones downloaded,
// one report per picture request, and notices free to call back.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/downloads/orv_region_resources_downloader.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace orv_region_resources_downloader_test {

namespace fs = std::filesystem;
using Orvane::OrvRegionResourcesDownloader;
using Paths = std::map<std::string, std::string>;

Orvane::OrvList<UNI::String> Codes(std::initializer_list<const char*> codes) {
    Orvane::OrvList<UNI::String> list;
    for (const char* code : codes) list.push_back(UNI::String(code));
    return list;
}

// Reports as text: "setUp A,B", "icons", "screenshots"; with the picture
// map kept apart. Each picture report also looks up a name, as an owner
// refreshing its screen would.
class RecordingResources final : public OrvRegionResourcesDownloader {
public:
    RecordingResources(const std::string& folder, const std::string& server)
        : OrvRegionResourcesDownloader(UNI::String(folder), UNI::String(server), "token") {}
    ~RecordingResources() override { Shutdown(); }

    bool DidSetUpForRegions(const Orvane::OrvList<UNI::String>& codes) override {
        std::string text = "setUp";
        for (const UNI::String& c : codes) text += " " + c.toUtf8();
        Add(text, {});
        return true;
    }
    bool DidDownloadRegionIcons(const RegionPaths& paths) override {
        return Pictures("icons", paths);
    }
    bool DidDownloadRegionScreenshots(const RegionPaths& paths) override {
        return Pictures("screenshots", paths);
    }

    // The n-th report (from 1), once it came.
    std::pair<std::string, Paths> Wait(std::size_t n) const {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, testsupport::kGenerousWait, [&] { return reports_.size() >= n; });
        if (reports_.size() < n) return {"none", {}};
        return reports_[n - 1];
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return reports_.size();
    }
    std::string nameSeen;

private:
    bool Pictures(const std::string& kind, const RegionPaths& paths) {
        Paths plain;
        for (const auto& [code, path] : paths) plain[code.toUtf8()] = path.toUtf8();
        UNI::String name;
        // The downloader's own lock is not held here.
        if (GetRegionName("B", name)) nameSeen = name.toUtf8();
        Add(kind, plain);
        return true;
    }
    void Add(const std::string& text, const Paths& paths) {
        std::lock_guard lock(mutex_);
        reports_.emplace_back(text, paths);
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::pair<std::string, Paths>> reports_;
};

const char* kDescriptions = R"({"regions":[
  {"region":{"name":"B","market_name":"Bee Bay","icon_url":"img/b_icon.png",
             "screenshot_phone_url":"img/b_phone.png","screenshot_tablet_url":"img/b_tablet.png"}},
  {"region":{"name":"C","market_name":"Sea","icon_url":"img/c_icon.png"}},
  {"region":{"name":"E","market_name":"Empty"}},
  {"region":{"name":"../escape","icon_url":"img/x.png"}},
  {"region":{"name":"B","market_name":"Second B"}}
]})";

class RegionResources : public testing::Test {
protected:
    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& network = Orvane::OrvNetworkSettings::GetInstance();
        network.Reset();
        network.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(server.Url("/")));
        resources = std::make_unique<RecordingResources>(folder.path().string(), server.Url("/"));
    }
    void TearDown() override {
        resources.reset();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // A set-up of B, C, E answered with the descriptions.
    void SetUpDescribed() {
        server.On("POST", kInfoPath,
                  testsupport::TextAnswer(200, kDescriptions, "application/json"));
        ASSERT_TRUE(resources->SetUpForRegions(Codes({"B", "C", "E"})));
        ASSERT_EQ(resources->Wait(1).first, "setUp B C E");
    }
    std::string File(const std::string& name) const { return (folder / name).string(); }

    static constexpr const char* kInfoPath = "/api/v4//regions/info";
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    testsupport::LoopbackServer server{certificate.get()};
    testsupport::TempDir folder;
    std::unique_ptr<RecordingResources> resources;
};

// A and B asked, the answer describes B (and more): the set-up reports the
// described codes in answer order (a code that is no plain name left out,
// the first description of a code kept); A has no name. The body is the
// compact JSON object with a line feed, as Python's json reads it.
TEST_F(RegionResources, SetUpReportsTheDescribedCodes) {
    server.On("POST", kInfoPath, testsupport::TextAnswer(200, kDescriptions, "application/json"));
    ASSERT_TRUE(resources->SetUpForRegions(Codes({"A", "B"})));
    EXPECT_EQ(resources->Wait(1).first, "setUp B C E");
    UNI::String name;
    EXPECT_FALSE(resources->GetRegionName("A", name));
    ASSERT_TRUE(resources->GetRegionName("B", name));
    EXPECT_EQ(name.toUtf8(), "Bee Bay");
    EXPECT_FALSE(resources->GetRegionName("../escape", name));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "{\"regions\":[\"A\",\"B\"]}\n");
    EXPECT_NE(requests[0].Header("Content-Type").find("application/json"), std::string::npos);
    const fs::path body = folder / "body.json";
    std::ofstream(body, std::ios::binary) << requests[0].body;
    const std::string check = "python3 -c \"import json,sys; d = json.load(open('" + body.string() +
                              "')); sys.exit(0 if d == {'regions': ['A', 'B']} else 1)\"";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

// An answer without "regions", or a failed request, reports no code; only
// a 200 answer replaces what was known.
TEST_F(RegionResources, UnusableAnswersReportNoCodes) {
    SetUpDescribed();
    server.On("POST", kInfoPath, testsupport::TextAnswer(500, "{}"));
    ASSERT_TRUE(resources->SetUpForRegions(Codes({"B"})));
    EXPECT_EQ(resources->Wait(2).first, "setUp");
    UNI::String name;
    EXPECT_TRUE(resources->GetRegionName("B", name));
    server.On("POST", kInfoPath, testsupport::TextAnswer(200, "{\"other\":[]}"));
    ASSERT_TRUE(resources->SetUpForRegions(Codes({"B"})));
    EXPECT_EQ(resources->Wait(3).first, "setUp");
    EXPECT_FALSE(resources->GetRegionName("B", name));
    EXPECT_FALSE(resources->SetUpForRegions({}));
    EXPECT_FALSE(resources->DownloadRegionIcons({}));
}

// An icon already there and a region without an icon URL: reported at once
// with the present one only, nothing fetched. Present pictures are never
// fetched again.
TEST_F(RegionResources, PresentIconsAreReportedWithoutARequest) {
    SetUpDescribed();
    std::ofstream(folder / "B_icon.png") << "old icon";
    ASSERT_TRUE(resources->DownloadRegionIcons(Codes({"B", "E", "Z"})));
    const auto report = resources->Wait(2);
    EXPECT_EQ(report.first, "icons");
    EXPECT_EQ(report.second, (Paths{{"B", File("B_icon.png")}}));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(resources->nameSeen, "Bee Bay");
}

// Tablet screenshots come from the tablet URLs into "_screenshotTablet.png".
TEST_F(RegionResources, TabletScreenshotsUseTheTabletUrls) {
    SetUpDescribed();
    server.On("GET", "/img/b_tablet.png", testsupport::TextAnswer(200, "tablet", "image/png"));
    ASSERT_TRUE(resources->DownloadRegionScreenshots(Codes({"B"}), false));
    const auto report = resources->Wait(2);
    EXPECT_EQ(report.first, "screenshots");
    EXPECT_EQ(report.second, (Paths{{"B", File("B_screenshotTablet.png")}}));
    std::ifstream in(folder / "B_screenshotTablet.png");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "tablet");
}

// Two pictures to fetch, one missing on the server: one report with the
// other only, no file for the missing one, and the name lookup from the
// report does not wait for the downloader.
TEST_F(RegionResources, FailedPictureOnlyShrinksTheReport) {
    SetUpDescribed();
    server.On("GET", "/img/b_icon.png", testsupport::TextAnswer(200, "b", "image/png"));
    server.On("GET", "/img/c_icon.png", testsupport::TextAnswer(404, "none"));
    ASSERT_TRUE(resources->DownloadRegionIcons(Codes({"B", "C"})));
    const auto report = resources->Wait(2);
    EXPECT_EQ(report.first, "icons");
    EXPECT_EQ(report.second, (Paths{{"B", File("B_icon.png")}}));
    EXPECT_FALSE(fs::exists(folder / "C_icon.png"));
    EXPECT_EQ(resources->nameSeen, "Bee Bay");
    EXPECT_EQ(resources->Count(), 2u);
}

TEST(RegionResourcesNames, PictureFilesAndRequestBody) {
    struct Case {
        std::int32_t kind;
        const char* file;
    };
    const Case kCases[] = {{2, "/p/R_icon.png"},
                           {3, "/p/R_screenshotPhone.png"},
                           {4, "/p/R_screenshotTablet.png"},
                           {9, "/p/R_icon.png"}};
    for (const Case& c : kCases) {
        EXPECT_EQ(OrvRegionResourcesDownloader::GetFileName("/p/", "R", c.kind).toUtf8(), c.file);
    }
    EXPECT_EQ(OrvRegionResourcesDownloader::GetRegionCodesJsonStr(Codes({})).toUtf8(),
              "{\"regions\":[]}\n");
}

}  // namespace orv_region_resources_downloader_test
