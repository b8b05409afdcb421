#pragma once
// A builder and a window for the dialog tests and the dialog picture.

#include <memory>
#include <string>
#include <vector>

#include "app/sync/invitation_dialog_presentation_manager.h"
#include "app/sync/tests/support/sync_test_hooks.h"
#include "app/ui/invitation_dialog_controller.h"
#include "app/ui/orvi_main_window.h"
#include "host/controller/host_view_controller.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/window/host_window.h"

namespace brisel::dialogtest {

// A builder whose answers the test sets; each page gets a label "Page i".
class TestBuilder : public BaseInvitationDialogUIBuilder {
public:
    host::Size size{0, 0};  // none: the base's size
    host::Size offset{0, 0};
    int pages = 0;
    bool close = false;
    bool dismissOnTouch = false;
    std::vector<int> filled;

    void buildUIForDialogController(InvitationDialogController& controller,
                                    const host::UserInfo& info) override {
        BaseInvitationDialogUIBuilder::buildUIForDialogController(controller, info);
        setShouldDismissForUserTouch(dismissOnTouch);
    }
    host::Size fetchSize() const override {
        return size.width > 0 ? size : BaseInvitationDialogUIBuilder::fetchSize();
    }
    host::Size fetchOffset() const override { return offset; }
    bool fetchCloseButton() const override { return close; }
    int fetchPageCount() const override { return pages; }
    void fetchPage(host::View& page, int index) override {
        filled.push_back(index);
        auto label =
            std::make_shared<host::Label>(host::Rect{10, 10, page.bounds().width() - 20, 30});
        label->setText("Page " + std::to_string(index + 1));
        label->setTextAlignment(host::TextAlignment::Center);
        page.addSubview(label);
    }
};

// Records what the dialog reports, and whether it was still up then.
class RecordingDelegate : public InvitationDialogControllerDelegate {
public:
    void invitationDialogControllerWithInfoDictionaryClickedButtonAtIndex(
        InvitationDialogController&, host::UserInfo& info, std::int64_t tag) override {
        tags.push_back(tag);
        stillOnScreen.push_back(InvitationDialogController::isDialogOnScreen());
        infos.push_back(info);
        // The copy is the delegate's: changing it leaves the dialog's alone.
        info.set("changedByDelegate", true);
    }
    std::vector<std::int64_t> tags;
    std::vector<bool> stillOnScreen;
    std::vector<host::UserInfo> infos;
};

// A phone window with a plain screen, as the main window, with the dialog
// services registered.
class DialogWindow {
public:
    explicit DialogWindow(host::Rect frame = {0, 0, 390, 844}) {
        window = std::make_shared<host::Window>(frame);
        root = std::make_shared<host::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        std::shared_ptr<host::Window> held = window;
        SetMainWindowProvider([held] { return held; });
        RegisterInvitationDialogServices();
        host::main_queue::runUntilIdle();
    }
    ~DialogWindow() {
        ResetInvitationDialogPresentationManagerForTests();
        SetInvitationDialogServices({});
        SetMainWindowProvider({});
        window->setVisible(false);
        host::main_queue::runUntilIdle();
    }

    // A dialog built by `builder` (kept by the dialog), not yet shown.
    std::shared_ptr<InvitationDialogController> make(
        std::unique_ptr<TestBuilder> builder,
        const std::shared_ptr<InvitationDialogControllerDelegate>& delegate = nullptr,
        host::UserInfo info = {}) {
        auto controller = std::make_shared<InvitationDialogController>();
        controller->setDelegate(delegate);
        controller->setInfoDictionary(info);
        builder->buildUIForDialogController(*controller, info);
        controller->setBuilder(std::move(builder));
        return controller;
    }

    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> root;
};

}  // namespace brisel::dialogtest
