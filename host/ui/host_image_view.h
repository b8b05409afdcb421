#pragma once

#include <vector>

#include "host/graphics/host_image.h"
#include "host/runloop/host_perform_token.h"
#include "host/view/host_view.h"

// An image view: shows an image fitted by its content mode (scale to fill,
// aspect fit or fill, or placed at a side or corner at its own size), a
// template image in the tint colour, and can cycle through animation images.

namespace host {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(ImageRef image);
    explicit ImageView(const Rect& frame);
    ~ImageView() override;

    const ImageRef& image() const { return image_; }
    void setImage(ImageRef image);
    const ImageRef& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImageRef image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The image shown now (an animation frame, the highlighted or the plain one).
    ImageRef displayedImage() const;

    // Cycling images: all frames once per `animationDuration` (1/30 s a frame
    // when 0), repeated `repeatCount` times (0: for ever).
    std::vector<ImageRef> animationImages;
    double animationDurationS = 0;
    int animationRepeatCount = 0;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // Where the image goes in `bounds` under the content mode.
    static Rect imageRect(const Image& image, const Rect& bounds, ContentMode mode);

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

private:
    void scheduleFrame();

    ImageRef image_;
    ImageRef highlightedImage_;
    bool highlighted_ = false;
    bool animating_ = false;
    std::size_t frame_ = 0;
    int cycles_ = 0;
    PerformToken frameTimer_;
};

}  // namespace host
