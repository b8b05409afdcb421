#pragma once

#include <memory>
#include <string>

#include "host/ui/host_collection_view.h"
#include "host/view/host_color.h"
#include "host/view/host_view.h"

// One bubble of the activities page: a filled disc with a ring, an icon and
// a title; and the collection cell that holds it and shows its selection as
// the ring.
namespace host {
class ImageView;
class Label;
class LayoutConstraint;
class ShapeLayer;
}  // namespace host

namespace brisel {

inline constexpr const char* kCircleCellReuseIdentifier = "CircleCell";

class CircleView : public host::View {
public:
    explicit CircleView(const host::Rect& frame = {});

    std::shared_ptr<host::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<host::ImageView> imageView() const { return imageView_.lock(); }
    void setTitleLabel(const std::shared_ptr<host::Label>& label) { titleLabel_ = label; }
    void setImageView(const std::shared_ptr<host::ImageView>& view) { imageView_ = view; }

    host::Color fillColor() const { return fillColor_; }
    void setFillColor(host::Color color);
    host::Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(host::Color color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    const std::string& titleString() const { return titleString_; }
    void setTitleString(std::string title);
    // Made on first use, as the lowest sublayer.
    host::ShapeLayer& shapeLayer();

    void layoutSubviews() override;

private:
    std::weak_ptr<host::Label> titleLabel_;
    std::weak_ptr<host::ImageView> imageView_;
    host::Color fillColor_;
    host::Color strokeColor_;
    double lineWidth_ = 2;
    std::string titleString_ = "test";
    std::shared_ptr<host::ShapeLayer> shapeLayer_;
};

// The cell as the page's storyboard designs it: the bubble fills the cell;
// inside it the icon stands cellImageConstraintTop below the top, inset by
// leadingConstraint and trailingConstraint, and the title runs from
// titleLabelTopConstraint below the icon to titleLabelBottomConstraint above
// the bottom.
class CircleCell : public host::CollectionViewCell {
public:
    CircleCell();

    const std::shared_ptr<host::LayoutConstraint>& cellImageConstraintTop() const {
        return imageTop_;
    }
    const std::shared_ptr<host::LayoutConstraint>& leadingConstraint() const { return leading_; }
    const std::shared_ptr<host::LayoutConstraint>& trailingConstraint() const { return trailing_; }
    const std::shared_ptr<host::LayoutConstraint>& titleLabelBottomConstraint() const {
        return titleBottom_;
    }
    const std::shared_ptr<host::LayoutConstraint>& titleLabelTopConstraint() const {
        return titleTop_;
    }
    std::shared_ptr<CircleView> circleView() const { return circleView_.lock(); }
    bool isMovable() const { return isMovable_; }
    void setIsMovable(bool movable) { isMovable_ = movable; }

    void setSelected(bool selected) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<host::LayoutConstraint> imageTop_;
    std::shared_ptr<host::LayoutConstraint> leading_;
    std::shared_ptr<host::LayoutConstraint> trailing_;
    std::shared_ptr<host::LayoutConstraint> titleBottom_;
    std::shared_ptr<host::LayoutConstraint> titleTop_;
    std::weak_ptr<CircleView> circleView_;
    bool isMovable_ = true;
};

}  // namespace brisel
