#include "host/ui/host_image_view.h"

#include <algorithm>

#include "host/graphics/host_graphics_context.h"
#include "host/runloop/host_main_queue.h"

namespace host {

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(ImageRef image) : ImageView(Rect{}) {
    setImage(std::move(image));
    if (image_) {
        setFrame({{0, 0}, image_->size()});
    }
}

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::~ImageView() { frameTimer_.cancel(); }

void ImageView::setImage(ImageRef image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(ImageRef image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

ImageRef ImageView::displayedImage() const {
    if (animating_ && !animationImages.empty()) {
        return animationImages[frame_ % animationImages.size()];
    }
    if (highlighted_ && highlightedImage_) {
        return highlightedImage_;
    }
    return image_;
}

void ImageView::startAnimating() {
    if (animating_ || animationImages.empty()) {
        return;
    }
    animating_ = true;
    frame_ = 0;
    cycles_ = 0;
    setNeedsDisplay();
    scheduleFrame();
}

void ImageView::stopAnimating() {
    animating_ = false;
    frameTimer_.cancel();
    setNeedsDisplay();
}

void ImageView::scheduleFrame() {
    const double count = static_cast<double>(animationImages.size());
    const double perFrame = animationDurationS > 0 ? animationDurationS / count : 1.0 / 30;
    frameTimer_ = main_queue::postAfter(seconds(perFrame), [this] {
        if (!animating_ || animationImages.empty()) {
            return;
        }
        if (++frame_ >= animationImages.size()) {
            frame_ = 0;
            if (animationRepeatCount > 0 && ++cycles_ >= animationRepeatCount) {
                stopAnimating();
                return;
            }
        }
        setNeedsDisplay();
        scheduleFrame();
    });
}

Rect ImageView::imageRect(const Image& image, const Rect& b, ContentMode mode) {
    const Size s = image.size();
    if (s.width <= 0 || s.height <= 0) {
        return b;
    }
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = b.width() / s.width;
            const double sy = b.height() / s.height;
            const double k =
                mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = s.width * k;
            const double h = s.height * k;
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        }
        default:
            break;
    }
    double x = b.midX() - s.width / 2;
    double y = b.midY() - s.height / 2;
    switch (mode) {
        case ContentMode::Top:
            y = b.minY();
            break;
        case ContentMode::Bottom:
            y = b.maxY() - s.height;
            break;
        case ContentMode::Left:
            x = b.minX();
            break;
        case ContentMode::Right:
            x = b.maxX() - s.width;
            break;
        case ContentMode::TopLeft:
            x = b.minX();
            y = b.minY();
            break;
        case ContentMode::TopRight:
            x = b.maxX() - s.width;
            y = b.minY();
            break;
        case ContentMode::BottomLeft:
            x = b.minX();
            y = b.maxY() - s.height;
            break;
        case ContentMode::BottomRight:
            x = b.maxX() - s.width;
            y = b.maxY() - s.height;
            break;
        default:
            break;
    }
    return {x, y, s.width, s.height};
}

Size ImageView::intrinsicContentSize() const {
    const ImageRef shown = displayedImage();
    return shown ? shown->size() : Size{-1, -1};
}

Size ImageView::sizeThatFits(Size) const {
    const ImageRef shown = displayedImage();
    return shown ? shown->size() : Size{};
}

void ImageView::draw(GraphicsContext& context, const Rect&) {
    const ImageRef shown = displayedImage();
    if (!shown) {
        return;
    }
    std::optional<Color> tint;
    if (shown->isTemplate()) {
        tint = tintColor();
    }
    context.saveState();
    if (clipsToBounds()) {
        context.clipToRect(bounds());
    }
    context.drawImage(*shown, imageRect(*shown, bounds(), contentMode()), tint);
    context.restoreState();
}

}  // namespace host
