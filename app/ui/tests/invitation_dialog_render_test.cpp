#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/invitation_dialog_controller.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/tests/invitation_dialog_test_support.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"
#include "tests/support/host_reference_image.h"

// A three-page invitation dialog with its close cross over the dimmed
// window, rendered with the host compositor and compared with a reference
// checked by eye (tests/data). scripts/update-references writes a new one.

namespace brisel {
namespace {

// The pages of a chart-update invitation: a title, a text and a row of
// two bands on each page, the last page with a button.
class UpdateInvitationBuilder : public BaseInvitationDialogUIBuilder {
public:
    bool fetchCloseButton() const override { return true; }
    int fetchPageCount() const override { return 3; }
    void fetchPage(host::View& page, int index) override {
        static const char* const kTitles[] = {"New charts", "Relief shading", "Ready"};
        static const char* const kTexts[] = {"The charts of your regions have been updated.",
                                             "Depth shading now follows the updated soundings.",
                                             "Download the updates over Wi-Fi now or later."};
        const InvitationDialogFont fonts = fetchFonts();
        const double width = page.bounds().width();
        auto title = std::make_shared<host::Label>(host::Rect{10, 20, width - 20, 30});
        title->setFont(fonts.titleFont);
        title->setTextAlignment(host::TextAlignment::Center);
        title->setText(kTitles[index]);
        page.addSubview(title);
        auto text = std::make_shared<host::Label>(host::Rect{15, 60, width - 30, 90});
        text->setFont(fonts.textFont);
        text->setNumberOfLines(0);
        text->setLineBreakMode(host::LineBreakMode::WordWrap);
        text->setTextAlignment(host::TextAlignment::Center);
        text->setText(kTexts[index]);
        page.addSubview(text);
        auto band = std::make_shared<host::View>(host::Rect{30, 170, width - 60, 80});
        band->setBackgroundColor(index == 1 ? OrviUIColor::deptAcquaMarineColor()
                                            : OrviUIColor::lightBlueColor());
        band->layer().setCornerRadius(8);
        page.addSubview(band);
        if (index == 2) {
            auto button = std::make_shared<host::Button>(
                host::Rect{30, page.bounds().height() - 70, width - 60, 44});
            button->setBackgroundColor(OrviUIColor::blueOrvaneColor());
            button->setTitle("Update now");
            button->setTitleColor(host::Color::whiteColor());
            button->layer().setCornerRadius(6);
            button->setTag(400);
            page.addSubview(button);
        }
    }
};

TEST(InvitationDialogRender, ThreePagesWithTheCloseCrossOverTheDimmedWindow) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    const host::DeviceProfile saved = host::Device::Current().Profile();
    host::DeviceProfile phone = saved;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    host::Device::Current().SetProfile(phone);
    {
        dialogtest::DialogWindow screen;
        // Something to dim: the chart's colours and a label.
        screen.root->view()->setBackgroundColor(OrviUIColor::lightBlueColor());
        auto label = std::make_shared<host::Label>(host::Rect{20, 80, 350, 40});
        label->setText("Chart");
        label->setFont(OrviUIFont::boldSystemFontOfSize(30));
        screen.root->view()->addSubview(label);

        auto dialog = std::make_shared<InvitationDialogController>();
        auto builder = std::make_unique<UpdateInvitationBuilder>();
        builder->buildUIForDialogController(*dialog, {});
        dialog->setBuilder(std::move(builder));
        ASSERT_TRUE(dialog->presentDialogWithAnimation(true));
        host::TouchDriver::wait(1.0);
        ASSERT_NE(dialog->pageControl(), nullptr);
        EXPECT_EQ(dialog->pageControl()->numberOfPages(), 3);

        host::RenderOptions options;
        options.scale = 1;
        const host::ImageRef image = host::RenderView(*screen.window, options);
        ASSERT_NE(image, nullptr);
        // Whatever the reference says: the window around the card is dimmed
        // by half, the card's corner is the page panel's colour.
        const host::Color dimmed = image->pixelAt(10, 400);
        EXPECT_LT(dimmed.blue8(), 140);
        testsupport::ExpectImageMatchesReference(
            image, "app/ui/tests/data/invitation_dialog_three_pages.png");
    }
    host::Device::Current().SetProfile(saved);
}

}  // namespace
}  // namespace brisel
