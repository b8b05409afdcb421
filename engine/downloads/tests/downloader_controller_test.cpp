/*
 * Checks how DownloaderController tells its registered listeners about downloads, using a listener
 * that keeps each call as one line of text. One test goes through Configure, AddListener and
 * DownloadPP and expects a single failed status; the other calls the notify methods itself to see
 * who still hears them. Listeners are registered by address and live on the test's stack, so each
 * is removed before its test returns.
 */
#include "engine/downloads/downloader_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace downloader_controller_test {

struct Listener final : IDownloaderListener {
    void OnStatusChanged(const std::string& source, const BaseNotification& n) override {
        heard.push_back(source + " " + n.Get("pp_status"));
        // Runs after the notice is kept, so a listener that removes itself here still shows the
        // one it was told.
        if (onStatus) onStatus();
    }
    void OnDataChanged(const std::string& source, const BaseNotification&) override {
        heard.push_back("data " + source);
    }
    std::vector<std::string> heard;
    std::function<void()> onStatus;
};

TEST(DownloaderControllerTest, ThePlainLibraryEndsAPackageDownloadWithAFailure) {
    DownloaderController controller("", {}, nullptr, 1);
    EXPECT_FALSE(
        controller.Configure({"Brisel", "4.2", "token", "https://127.0.0.1:9", "/d/", ""}));
    EXPECT_EQ(controller.Configuration().token, "token");
    Listener listener;
    controller.AddListener(&listener);
    controller.DownloadPP("Norway");
    // Read straight after DownloadPP with no wait: the failure has to arrive before the call
    // returns.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"DOWNLOADER failed"});
    controller.RemoveListener(&listener);
}

TEST(DownloaderControllerTest, AListenerThatLeavesWhileToldIsDroppedAfterItsNotice) {
    DownloaderController controller("", {}, nullptr, 1);
    Listener first;
    Listener second;
    controller.AddListener(&first);
    controller.AddListener(&second);
    first.onStatus = [&] { controller.RemoveListener(&first); };
    const BaseNotification notice({{"pp_status", "success"}});
    controller.NotifyStatusChanged("DOWNLOADER", notice);
    controller.NotifyStatusChanged("DOWNLOADER", notice);
    controller.NotifyDataChanged("DOWNLOADER", notice);
    EXPECT_EQ(first.heard, std::vector<std::string>{"DOWNLOADER success"});
    EXPECT_EQ(second.heard, (std::vector<std::string>{"DOWNLOADER success", "DOWNLOADER success",
                                                      "data DOWNLOADER"}));
    controller.RemoveListener(&second);
    controller.NotifyStatusChanged("DOWNLOADER", notice);
    EXPECT_EQ(second.heard.size(), 3u);
}

}  // namespace downloader_controller_test
