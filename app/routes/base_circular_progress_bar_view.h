#pragma once

#include <memory>

#include "host/foundation/host_weak_delegate.h"
#include "host/view/host_view.h"

// A progress ring: a shape layer on the view's layer whose stroked length
// shows the completed fraction. The route screens draw their rings with it;
// subclasses give the ring its path and colour. It starts hidden, on a clear
// background, its layer rasterised at twice the screen's scale.
namespace brisel {

class CircularProgressBarDelegate {
public:
    virtual ~CircularProgressBarDelegate() = default;
    // The ring has run to its end.
    virtual void progressDidEnd() = 0;
};

class BaseCircularProgressBarView : public host::View {
public:
    explicit BaseCircularProgressBarView(const host::Rect& frame);

    host::ShapeLayer& progressCircularShapeLayer() const { return *shapeLayer_; }
    const std::shared_ptr<host::ShapeLayer>& progressCircularShapeLayerRef() const {
        return shapeLayer_;
    }

    const std::optional<host::Color>& circleColor() const { return circleColor_; }
    virtual void setCircleColor(const host::Color& color) { circleColor_ = color; }

    // Radians; the ring runs from the top (3π/2) once round (7π/2).
    double startAngle() const { return startAngle_; }
    void setStartAngle(double radians) { startAngle_ = radians; }
    double endAngle() const { return endAngle_; }
    void setEndAngle(double radians) { endAngle_ = radians; }

    // The completed fraction, kept within 0..1 (a NaN counts as 0); the
    // ring strokes that much of its path.
    double percent() const { return percent_; }
    void setPercent(double fraction);

    host::WeakDelegate<CircularProgressBarDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<CircularProgressBarDelegate>& delegate) {
        delegate_ = delegate;
    }

protected:
    std::optional<host::Color> circleColor_;

private:
    std::shared_ptr<host::ShapeLayer> shapeLayer_;
    double startAngle_;
    double endAngle_;
    double percent_ = 0;
    host::WeakDelegate<CircularProgressBarDelegate> delegate_;
};

}  // namespace brisel
