#pragma once

#include <memory>

#include "engine/features/orvi_item.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_view.h"

// The cross-hair the chart fades in over a point: the cross-hair picture at
// its centre, a one-line bubble naming the first object found there with the
// object's icon, and four icons around the centre (up: details of the
// object; right: the full quick info; down: nothing; left: the weather). It
// does no map work: the icons go to its delegate, and a tap on its centre
// asks the chart screen for the quick info under it. Main thread.
namespace brisel {

// Every operation is optional.
class ChartViewCrossHairDelegate {
public:
    virtual ~ChartViewCrossHairDelegate() = default;
    virtual void crossHairDidSelectRightIcon() {}
    virtual void crossHairDidSelectLeftIcon() {}
    virtual void crossHairDidSelectDownIcon() {}
    virtual void crossHairDidSelectUpIconReferredToItem(const std::shared_ptr<OrviItem>& /*item*/) {
    }
};

class ChartViewCrossHair : public host::View {
public:
    static constexpr double kSide = 200;
    static constexpr double kMaxBubbleWidth = 230;

    // The view as the interface file "ChartViewCrossHair" lays it out, set up
    // (awakeFromNib).
    static std::shared_ptr<ChartViewCrossHair> loadFromNib();
    ChartViewCrossHair();
    ~ChartViewCrossHair() override;

    // Fills the bubble with the item, or hides it for none.
    void setQuicklyInfoWithGeopoint(const std::shared_ptr<OrviItem>& item);
    void setCrosshairImage();
    void displayModeDidChange() { setCrosshairImage(); }
    void crossHairUpIconSelector();
    void crossHairRightIconSelector();
    void crossHairDownIconSelector();
    void crossHairLeftIconSelector();
    // The quick info at the point under the view's centre.
    void quickInfoOnCenter();

    void touchesBegan(const host::TouchList& touches, const host::Event* event) override;
    void touchesEnded(const host::TouchList& touches, const host::Event* event) override;

    ChartViewCrossHairDelegate* delegate = nullptr;
    const std::shared_ptr<OrviItem>& quickItem() const { return quickItem_; }
    host::Label& quicklyInfoTitle() const { return *title_; }
    host::ImageView& quicklyInfoImage() const { return *image_; }
    host::View& quicklyInfoView() const { return *bubble_; }
    host::ImageView& crosshairModality() const { return *crosshair_; }
    host::Button& infoButton() const { return *infoButton_; }
    host::Button& weatherButton() const { return *weatherButton_; }
    host::Button& upButton() const { return *upButton_; }
    host::Button& downButton() const { return *downButton_; }
    // The title's gap and width (the interface file's two constraints).
    double titleLabelContraintHorizontalSpace() const { return titleSpace_; }
    double titleLabelContraintWidth() const { return titleWidth_; }

private:
    void awakeFromNib();
    void LayoutTitle();

    std::shared_ptr<host::Label> title_;
    std::shared_ptr<host::ImageView> image_;
    std::shared_ptr<host::Button> infoButton_;
    std::shared_ptr<host::Button> weatherButton_;
    std::shared_ptr<host::Button> upButton_;
    std::shared_ptr<host::Button> downButton_;
    std::shared_ptr<host::View> bubble_;
    std::shared_ptr<host::ImageView> crosshair_;
    std::shared_ptr<OrviItem> quickItem_;
    double titleSpace_ = 8;
    double titleWidth_ = 0;
};

// Registers the interface file "ChartViewCrossHair" with the screen
// registry (idempotent).
void RegisterChartViewCrossHairNib();

}  // namespace brisel
