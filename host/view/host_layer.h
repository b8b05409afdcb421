#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/runloop/host_perform_token.h"
#include "host/text/host_text_alignment.h"
#include "host/view/host_animation.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

// A layer: a rectangle in its superlayer's space that shows a background,
// a contents image, its own drawing and its sublayers, under a transform
// about its anchor point. Every view has one; free layers hang under a view's
// layer. Sublayers are owned; the superlayer link is a borrowed pointer.
//
// Animatable properties have key paths ("position", "bounds", "opacity",
// "transform", "transform.scale", "transform.rotation.z", "backgroundColor",
// "cornerRadius", "borderWidth", "borderColor", "zPosition", "anchorPoint";
// shape layers add "strokeEnd", "strokeStart", "lineWidth", "fillColor",
// "strokeColor"). Setting a property inside a view animation block animates
// it from the presented value to the new one.

namespace host {

class GraphicsContext;
class Layer;

// The side of a layer that draws its contents (the view that owns it).
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    virtual void drawLayer(Layer& layer, GraphicsContext& context) = 0;
};

enum class ContentsGravity {
    Resize,
    ResizeAspect,
    ResizeAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // --- geometry
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    void setPosition(Point position);
    // Unit coordinates of the bounds that sit at `position`; (0.5, 0.5) by default.
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchor);
    Transform3D transform() const { return transform_; }
    void setTransform(const Transform3D& transform);
    AffineTransform affineTransform() const { return transform_.affine(); }
    void setAffineTransform(const AffineTransform& transform) {
        setTransform(Transform3D::fromAffine(transform));
    }
    // The bounding box of the transformed bounds in the superlayer. Setting it
    // places the untransformed layer there (position and bounds size).
    Rect frame() const;
    void setFrame(const Rect& frame);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);

    // --- appearance
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    // A pattern colour: the image tiled over the background from the bounds'
    // origin, drawn over the background colour. Null for none.
    const ImageRef& backgroundPattern() const { return backgroundPattern_; }
    void setBackgroundPattern(ImageRef image) { backgroundPattern_ = std::move(image); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    // A layer whose alpha masks this one (in this layer's coordinates).
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    // Whether the edges of the contents image blend where they fall inside a
    // pixel (on by default). Off, each pixel is the layer's or not, by its
    // centre: layers that tile a plane then meet without a seam at any scale
    // or offset, where two blended edges would let what lies behind show.
    bool edgeAntialiasing() const { return edgeAntialiasing_; }
    void setEdgeAntialiasing(bool on) { edgeAntialiasing_ = on; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale) { rasterizationScale_ = scale; }

    // --- contents
    const ImageRef& contents() const { return contents_; }
    void setContents(ImageRef image) { contents_ = std::move(image); }
    // Pixels per point of the contents and of drawing.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale; }
    // The stretchable part of the contents in unit coordinates; the whole
    // image (0, 0, 1, 1) by default, which stretches everything evenly.
    Rect contentsCenter() const { return contentsCenter_; }
    void setContentsCenter(const Rect& unitRect) { contentsCenter_ = unitRect; }
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity) { contentsGravity_ = gravity; }

    // --- drawing
    LayerDelegate* delegate() const { return delegate_; }
    void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }
    // Draws the layer's own content (not background, border or sublayers)
    // in its bounds' coordinates; the default asks the delegate.
    virtual void drawInContext(GraphicsContext& context);
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded() { needsDisplay_ = false; }

    // --- tree
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Adding a layer takes it from its previous superlayer first.
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    std::optional<std::size_t> indexOfSublayer(const Layer* layer) const;
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // --- coordinates
    // A point of this layer's bounds space in the superlayer's space and back.
    Point convertToSuperlayer(Point p) const;
    Point convertFromSuperlayer(Point p) const;
    // The transform from this layer's bounds space to the superlayer's.
    AffineTransform transformToSuperlayer() const;
    // Between any two layers of one tree (to/from the root when null).
    Point convertPoint(Point p, const Layer* to) const;
    Rect convertRect(const Rect& r, const Layer* to) const;
    bool containsPoint(Point p) const { return bounds_.contains(p); }

    // --- key-value access for animations
    virtual std::optional<AnimatableValue> valueForKeyPath(std::string_view keyPath) const;
    // False when the key path is unknown or the value of the wrong kind.
    virtual bool setValueForKeyPath(std::string_view keyPath, const AnimatableValue& value);
    // The value shown now: the model value under the running animations.
    std::optional<AnimatableValue> presentationValue(std::string_view keyPath) const;
    double presentedOpacity() const;
    Rect presentedBounds() const;
    Point presentedPosition() const;
    Transform3D presentedTransform() const;
    std::optional<Color> presentedBackgroundColor() const;

    // --- animations
    // Adds a copy under `key` (an empty key makes a unique one), replacing
    // (and stopping, not finished) one already there.
    void addAnimation(const Animation& animation, std::string key = {});
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    const Animation* animationForKey(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    bool isAnimating() const { return !animations_.empty(); }

protected:
    // Called by the setters before the model value changes, so that a view
    // animation block in progress can animate the change.
    void willChangeValue(std::string_view keyPath, const AnimatableValue& newValue);

private:
    struct Running {
        std::unique_ptr<Animation> animation;
        double beginS = 0;  // clock time of the first frame
        PerformToken endToken;
        bool finished = false;        // ran to its end and kept (not removed)
        const void* block = nullptr;  // the view animation block that made it
    };
    void attach(std::shared_ptr<Layer> layer, std::size_t index);
    void stopAnimation(Running& running, bool finished);
    void animationEnded(const std::string& key, const Animation* which);

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    Transform3D transform_;
    double zPosition_ = 0;
    double opacity_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    ImageRef backgroundPattern_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::blackColor();
    bool masksToBounds_ = false;
    std::shared_ptr<Layer> mask_;
    bool shouldRasterize_ = false;
    bool edgeAntialiasing_ = true;
    double rasterizationScale_ = 1;
    ImageRef contents_;
    double contentsScale_ = 1;
    Rect contentsCenter_{0, 0, 1, 1};
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    LayerDelegate* delegate_ = nullptr;
    bool needsDisplay_ = false;
    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::string name_;
    std::map<std::string, Running, std::less<>> animations_;
    std::vector<std::string> animationOrder_;  // keys in the order added
    unsigned nextAnimationId_ = 0;
};

// Line ends and joins of stroked paths.
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };

class Path;

// A layer that fills and strokes a path (in its bounds' coordinates).
class ShapeLayer : public Layer {
public:
    ShapeLayer();
    ~ShapeLayer() override;

    const std::shared_ptr<const Path>& path() const { return path_; }
    void setPath(std::shared_ptr<const Path> path) { path_ = std::move(path); }
    std::optional<Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> color);
    std::optional<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap) { lineCap_ = cap; }
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join) { lineJoin_ = join; }
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit) { miterLimit_ = limit; }
    const std::vector<double>& lineDashPattern() const { return dashPattern_; }
    void setLineDashPattern(std::vector<double> pattern) { dashPattern_ = std::move(pattern); }
    double lineDashPhase() const { return dashPhase_; }
    void setLineDashPhase(double phase) { dashPhase_ = phase; }
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule) { fillRule_ = rule; }
    // The stretch of the path that is stroked, as fractions of its length.
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double fraction);

    void drawInContext(GraphicsContext& context) override;
    std::optional<AnimatableValue> valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const AnimatableValue& value) override;

private:
    std::shared_ptr<const Path> path_;
    std::optional<Color> fillColor_ = Color::blackColor();
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    double miterLimit_ = 10;
    std::vector<double> dashPattern_;
    double dashPhase_ = 0;
    FillRule fillRule_ = FillRule::NonZero;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

// A layer filled with a colour gradient between two unit points of its bounds
// (axial), or out from the start point to the end point's distance (radial).
class GradientLayer : public Layer {
public:
    enum class Type { Axial, Radial };

    std::vector<Color> colors;
    std::vector<double> locations;  // evenly spread when empty or of the wrong count
    Point startPoint{0.5, 0};
    Point endPoint{0.5, 1};
    Type type = Type::Axial;

    void drawInContext(GraphicsContext& context) override;
};

// A layer that draws one text in a font (by name) and size.
class TextLayer : public Layer {
public:
    std::string string;
    std::string fontName = "HelveticaNeue";
    double fontSize = 36;
    Color foregroundColor = Color::whiteColor();
    TextAlignment alignment = TextAlignment::Natural;
    bool wrapped = false;

    void drawInContext(GraphicsContext& context) override;
};

}  // namespace host
