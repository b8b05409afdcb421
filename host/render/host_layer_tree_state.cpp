#include "host/render/host_layer_tree_state.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "host/view/host_layer.h"

namespace host {
namespace {

// FNV-1a over the bytes of each value, in the order read.
class Digest {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ULL;
        }
    }
    template <typename T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Color& c) {
        add(c.red);
        add(c.green);
        add(c.blue);
        add(c.alpha);
    }
    void add(const std::optional<Color>& c) {
        add(c.has_value());
        if (c) add(*c);
    }
    void add(const Rect& r) {
        add(r.origin.x);
        add(r.origin.y);
        add(r.size.width);
        add(r.size.height);
    }
    void add(Point p) {
        add(p.x);
        add(p.y);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

void ReadLayer(const Layer& layer, Digest& d, LayerTreeState& state) {
    ++state.layerCount;
    if (layer.isAnimating()) state.animating = true;
    d.add(&layer);
    d.add(layer.bounds());
    d.add(layer.position());
    d.add(layer.anchorPoint());
    d.add(layer.transform().m);
    d.add(layer.zPosition());
    d.add(layer.opacity());
    d.add(layer.isHidden());
    d.add(layer.backgroundColor());
    d.add(layer.backgroundPattern().get());
    d.add(layer.cornerRadius());
    d.add(layer.borderWidth());
    d.add(layer.borderColor());
    d.add(layer.masksToBounds());
    d.add(layer.contents().get());
    d.add(layer.contentsScale());
    d.add(layer.contentsCenter());
    d.add(layer.contentsGravity());
    d.add(layer.delegate());
    d.add(layer.needsDisplay());
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
        d.add(shape->path().get());
        d.add(shape->fillColor());
        d.add(shape->strokeColor());
        d.add(shape->lineWidth());
        d.add(shape->lineCap());
        d.add(shape->lineJoin());
        d.add(shape->miterLimit());
        d.add(shape->lineDashPattern().size());
        for (double v : shape->lineDashPattern()) d.add(v);
        d.add(shape->lineDashPhase());
        d.add(shape->fillRule());
        d.add(shape->strokeStart());
        d.add(shape->strokeEnd());
    } else if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
        d.add(gradient->colors.size());
        for (const Color& c : gradient->colors) d.add(c);
        d.add(gradient->locations.size());
        for (double v : gradient->locations) d.add(v);
        d.add(gradient->startPoint);
        d.add(gradient->endPoint);
        d.add(gradient->type);
    } else if (const auto* text = dynamic_cast<const TextLayer*>(&layer)) {
        d.add(text->string);
        d.add(text->fontName);
        d.add(text->fontSize);
        d.add(text->foregroundColor);
        d.add(text->alignment);
        d.add(text->wrapped);
    }
    if (const auto& mask = layer.mask()) {
        d.add('m');
        ReadLayer(*mask, d, state);
    }
    d.add(layer.sublayers().size());
    for (const auto& sub : layer.sublayers()) ReadLayer(*sub, d, state);
}

}  // namespace

LayerTreeState ReadLayerTreeState(const Layer& root) {
    LayerTreeState state;
    Digest d;
    ReadLayer(root, d, state);
    state.digest = d.value();
    return state;
}

}  // namespace host
