#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/gesture/host_touch_dispatcher.h"
#include "host/view/host_view.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_keyboard_notice.h"
#include "host/window/host_trait_collection.h"

// A window: the root of a view tree shown on the screen. It holds the root
// view controller (whose view fills it), is key and visible or not, carries
// the safe-area insets of the screen, the traits handed to its controllers
// and the keyboard's frame, and turns finger input into touches.

namespace host {

class ViewController;
class WindowScene;

class Window : public View {
public:
    // The screen's bounds, insets and traits.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    bool isWindowRoot() const override { return true; }

    // --- root controller: its view fills the window
    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // The root's presented chain followed to its end (the screen on top).
    ViewController* topViewController() const;

    // --- key and visible
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    // Hiding takes the controllers off screen (disappearance), showing brings
    // them back.
    void setVisible(bool visible);
    static std::shared_ptr<Window> keyWindow();

    // --- screen
    void setSafeAreaInsets(const EdgeInsets& insets);
    const TraitCollection& traitCollection() const { return traits_; }
    // Tells the controllers (traitCollectionDidChange) when it differs.
    void setTraitCollection(const TraitCollection& traits);
    // A rotation or a resize: the controllers hear viewWillTransitionToSize
    // first, then the window and the root view take the size.
    void transitionToSize(Size size);
    // The scene turned: every controller of the window (the root, its
    // children and what they present) hears will rotate, then the window
    // takes `frame`, then will animate and did rotate.
    void rotate(InterfaceOrientation from, InterfaceOrientation to, Rect frame);
    WindowScene* windowScene() const { return scene_; }
    void setWindowScene(WindowScene* scene) { scene_ = scene; }

    // --- keyboard: rises from the bottom edge of the window
    void showKeyboard(double heightPt);
    void hideKeyboard();
    bool isKeyboardVisible() const { return keyboardVisible_; }
    // In window coordinates; below the window while hidden.
    Rect keyboardFrame() const;

    // --- touches
    TouchDispatcher& touchDispatcher() { return *dispatcher_; }

    // --- finding views (tests)
    View* findView(const std::string& accessibilityIdentifier) {
        return findByAccessibilityIdentifier(accessibilityIdentifier);
    }
    // Every view in the tree whose accessibility label is `label`, front-most last.
    std::vector<View*> findViewsWithLabel(const std::string& label);

    void layoutSubviews() override;

private:
    void postKeyboard(const char* name, const Rect& begin, const Rect& end);

    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
    TraitCollection traits_;
    WindowScene* scene_ = nullptr;
    bool keyboardVisible_ = false;
    double keyboardHeightPt_ = 0;
    std::unique_ptr<TouchDispatcher> dispatcher_;
};

}  // namespace host
