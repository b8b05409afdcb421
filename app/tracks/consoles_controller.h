#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/view/host_view.h"

// The data consoles over the chart, as the chart screen drives them: value
// sources subscribe with the keys they serve, and each console transaction
// (3 moving, 4 stopped, 5 new track, 7 save, 8 delete, 9 track selected,
// 10 route selected, 11 external depth preview, 12 external depth stopped)
// is handed on. The least controller keeps the subscriptions and the last
// transaction and shows an empty console container; the consoles screens
// complete it. Main thread.
namespace brisel {

class ConsolesController {
public:
    ConsolesController();
    virtual ~ConsolesController() = default;

    virtual void addSubscriber(const std::string& subscriber, std::vector<std::string> keys);
    virtual void newOperation(int transaction) { lastOperation_ = transaction; }
    // The view that holds the consoles over the chart.
    const std::shared_ptr<host::View>& consoleContainer() const { return container_; }

    int lastOperation() const { return lastOperation_; }
    struct Subscription {
        std::string subscriber;
        std::vector<std::string> keys;
    };
    const std::vector<Subscription>& subscriptions() const { return subscriptions_; }
    // Shows the console that suits the current orientation; the least
    // controller has one container and shows it.
    virtual void showConsoleByOrientation() {
        if (container_) container_->setHidden(false);
    }

    // Hides or shows the console container over the chart.
    virtual void setContainerIsHidden(bool hidden) {
        if (container_) container_->setHidden(hidden);
    }

    // --- the console container's state as the chart lays it out; the least
    // container shows no console.
    virtual std::shared_ptr<host::View> visibleConsole() const { return nullptr; }
    virtual void updateConsoleLayout() {}
    // Whether the console container is closed, and opening it.
    virtual bool isConsoleClosed() const { return consoleClosed_; }
    virtual void openConsoleAnimated(bool /*animated*/) { consoleClosed_ = false; }
    void setConsoleClosed(bool closed) { consoleClosed_ = closed; }

private:
    std::shared_ptr<host::View> container_;
    std::vector<Subscription> subscriptions_;
    int lastOperation_ = 0;
    bool consoleClosed_ = true;
};

// A new consoles controller (the least one unless another is installed).
std::shared_ptr<ConsolesController> MakeConsolesController();
void SetConsolesControllerFactoryForTests(std::function<std::shared_ptr<ConsolesController>()> f);

}  // namespace brisel
