/*
 * Builds the balloon's views in code, registers that builder under the interface file's name and
 * runs the controller on the result. loadView asks the registry for the views and passes itself as
 * owner, which is how the builder fills the outlets; viewDidLoad then draws the frames. Until that
 * has happened the outlets are null and the two setters do nothing. The root view lays out picture
 * and label by hand, and a change of text asks it to do so again.
 */
#include "app/shell/balloon_tips_view_controller.h"

#include <vector>

#include "app/ui/orvi_ui_color.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

constexpr double kMarginPt = 8;
constexpr double kLabelHeightPt = 21;

// The interface file's layout: the content view filling the root, the
// picture above the one-line label, both inset by the margin.
class BalloonTipsRootView : public host::View {
public:
    BalloonTipsRootView() : host::View(host::Rect{0, 0, 240, 160}) {}

    void layoutSubviews() override {
        // The parts are assigned after construction, so a layout pass before that has nothing to
        // place.
        if (!content || !image || !label) return;
        const host::Rect b = bounds();
        content->setFrame(b);
        const bool hasText = !label->text().empty();
        const double labelHeight = hasText ? kLabelHeightPt : 0;
        // At 240 x 160 with text the picture is 224 x 123 and the label starts at y 131, right
        // below it; without text the picture grows to 224 x 144. The lower bound of 0 keeps a view
        // smaller than its margins from getting negative sizes.
        image->setFrame({kMarginPt, kMarginPt, std::max(0.0, b.width() - 2 * kMarginPt),
                         std::max(0.0, b.height() - 2 * kMarginPt - labelHeight)});
        label->setFrame({kMarginPt, b.height() - kMarginPt - labelHeight,
                         std::max(0.0, b.width() - 2 * kMarginPt), labelHeight});
    }

    std::shared_ptr<host::View> content;
    std::shared_ptr<host::ImageView> image;
    std::shared_ptr<host::Label> label;
};

std::vector<std::shared_ptr<host::View>> BuildBalloonTips(host::Responder* owner) {
    auto root = std::make_shared<BalloonTipsRootView>();
    root->setBackgroundColor(host::Color::whiteColor());
    root->content = std::make_shared<host::View>(root->bounds());
    root->image = std::make_shared<host::ImageView>();
    root->image->setContentMode(host::ContentMode::ScaleAspectFit);
    root->label = std::make_shared<host::Label>();
    root->label->setTextAlignment(host::TextAlignment::Center);
    root->label->setFont(OrviUIFont::systemFontOfSize(15));
    root->content->addSubview(root->image);
    root->content->addSubview(root->label);
    root->addSubview(root->content);
    // An owner of another class still gets the views, only without outlets.
    if (auto* balloon = dynamic_cast<BalloonTipsViewController*>(owner)) {
        balloon->contentView = root->content;
        balloon->imageForTip = root->image;
        balloon->labelForTip = root->label;
    }
    return {root};
}

void Frame(host::Layer& layer) {
    layer.setBorderColor(OrviUIColor::yellowPlusColor());
    layer.setBorderWidth(BalloonTipsViewController::kBorderWidthPt);
    layer.setCornerRadius(BalloonTipsViewController::kCornerRadiusPt);
    layer.setMasksToBounds(true);
}

}  // namespace

void BalloonTipsViewController::RegisterInterfaceFile() {
    host::ScreenRegistry& registry = host::ScreenRegistry::shared();
    // The test makes repeated calls harmless, so loadView can call this too and also serve a
    // controller that was constructed directly.
    if (!registry.containsNib(kInterfaceFile)) {
        registry.registerOwnedNib(kInterfaceFile, BuildBalloonTips);
    }
}

std::shared_ptr<BalloonTipsViewController> BalloonTipsViewController::LoadFromInterfaceFile() {
    RegisterInterfaceFile();
    return std::make_shared<BalloonTipsViewController>();
}

void BalloonTipsViewController::loadView() {
    RegisterInterfaceFile();
    const std::vector<std::shared_ptr<host::View>> top =
        host::ScreenRegistry::shared().loadNib(kInterfaceFile, this);
    if (top.empty()) {
        host::ViewController::loadView();  // a missing file: an empty balloon
        return;
    }
    setView(top.front());
}

void BalloonTipsViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    Frame(view()->layer());
    // The picture is null when loadView fell back to the plain view.
    if (imageForTip) Frame(imageForTip->layer());
}

void BalloonTipsViewController::setImageForTipWithImage(host::ImageRef image) {
    if (imageForTip) imageForTip->setImage(std::move(image));
}

void BalloonTipsViewController::setTextLabelWithText(const std::string& text) {
    if (!labelForTip) return;
    labelForTip->setText(text);
    // Whether the label takes 21 pt or nothing depends on the text, so the frames must be worked
    // out again. viewIfLoaded avoids loading a view just for this.
    if (auto root = viewIfLoaded()) root->setNeedsLayout();
}

void BalloonTipsViewController::touchesBegan(const host::TouchList& touches,
                                             const host::Event* event) {
    // The local copy keeps the delegate alive during the call, even if it clears the balloon's
    // delegate there.
    if (std::shared_ptr<BalloonTipsDelegate> d = delegate) d->balloonTipsTapped();
    host::ViewController::touchesBegan(touches, event);
}

}  // namespace brisel
