// The layer composer: its list of layer clones (add, update, insert, remove,
// reads), drawing in order with one mask, and the coverage conversion.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/orv_drawer_mask.h"
#include "engine/draw/orv_layer_drawer.h"
#include "engine/foundation/formats/orv_image.h"

using Orvane::OrvGeoRect;
using Orvane::OrvImage;
using Orvane::OrvDrawer::DrawerMask;
using Orvane::OrvDrawer::ILayerDrawer;
using Orvane::OrvDrawer::LayerDrawerComposer;
using Velmarsh::Daz::Image::PixelFormat;

namespace layer_composer_test {

// Paints its pixel column with its value; records the mask it was handed.
class PaintLayer : public ILayerDrawer {
public:
    // The column indexes the first pixel row directly and is not checked, so it must be smaller
    // than the image width. Column 3 is taken by the mask record.
    PaintLayer(std::string id, int column, uint32_t value)
        : ILayerDrawer(std::move(id)), column_(column), value_(value) {}
    std::unique_ptr<ILayerDrawer> Clone() const override {
        // Copying through the derived type carries the base class state, such as visibility and
        // brightness, along with the column and value. The composer draws from such clones, so
        // anything lost here would be missing from the picture.
        return std::make_unique<PaintLayer>(*this);
    }
    int DrawMaps(const OrvGeoRect&, OrvImage& image,
                 std::shared_ptr<const DrawerMask> mask) override {
        // A hidden layer returns before either write, so it leaves no mask record in pixel 3
        // either.
        if (!IsVisible()) return Orvane::OrvDrawer::kCoveredNothing;
        // Pixels are written as 32-bit words, so the image must have a four-byte format such as
        // Argb8888.
        reinterpret_cast<uint32_t*>(image.pixels)[column_] = value_;
        if (mask) reinterpret_cast<uint32_t*>(image.pixels)[3] = mask->insideColor;
        return Orvane::OrvDrawer::kCoveredPart;
    }
    void SetValue(uint32_t value) { value_ = value; }

private:
    int column_;
    uint32_t value_;
};

// Identifiers come back in list order, so one comparison checks both content and order.
std::vector<std::string> Ids(const LayerDrawerComposer& composer) {
    std::vector<std::string> ids;
    for (const auto& layer : composer.GetAllLayers()) ids.push_back(layer->GetIdentifier());
    return ids;
}

TEST(LayerComposer, Add_RefusesEmptyAndDuplicateIdentifiers) {
    LayerDrawerComposer composer;
    EXPECT_TRUE(composer.AddLayer(PaintLayer("satellite", 0, 1)));
    EXPECT_TRUE(composer.AddLayer(PaintLayer("qz2", 0, 2)));
    EXPECT_FALSE(composer.AddLayer(PaintLayer("satellite", 0, 3)));
    EXPECT_FALSE(composer.AddLayer(PaintLayer("", 0, 3)));
    EXPECT_EQ(Ids(composer), (std::vector<std::string>{"satellite", "qz2"}));
}

TEST(LayerComposer, InsertUpdateRemove_KeepOrderAndWorkOnClones) {
    LayerDrawerComposer composer;
    composer.AddLayer(PaintLayer("a", 0, 1));
    composer.AddLayer(PaintLayer("b", 0, 2));
    // With two layers in the list, index 2 is one past the last and is refused.
    EXPECT_FALSE(composer.InsertLayer(PaintLayer("c", 0, 3), 2));  // cannot append
    // InsertLayer does not apply the identifier checks of AddLayer. The list goes from a, b to b,
    // a, b and then, with the empty identifier at index 1, to b, "", a, b.
    EXPECT_TRUE(composer.InsertLayer(PaintLayer("b", 1, 4), 0));   // duplicates accepted
    EXPECT_TRUE(composer.InsertLayer(PaintLayer("", 1, 4), 1));
    EXPECT_EQ(Ids(composer), (std::vector<std::string>{"b", "", "a", "b"}));

    auto first = composer.GetLayer("b");
    ASSERT_TRUE(first);
    first->SetVisible(false);
    EXPECT_TRUE(composer.GetLayer("b")->IsVisible());  // the composer's copy is untouched
    // The identifier of the passed layer selects what is replaced; positions stay as they were.
    EXPECT_TRUE(composer.UpdateLayer(*first));
    EXPECT_FALSE(composer.GetLayer("b")->IsVisible());
    EXPECT_EQ(Ids(composer), (std::vector<std::string>{"b", "", "a", "b"}));
    EXPECT_FALSE(composer.UpdateLayer(PaintLayer("none", 0, 0)));
    EXPECT_EQ(composer.GetLayer("none"), nullptr);

    // True does not mean that something was removed: an unknown identifier also gives true. The
    // empty identifier is refused even though a layer carries it.
    EXPECT_TRUE(composer.RemoveLayer("none"));
    EXPECT_FALSE(composer.RemoveLayer(""));
    // One call takes out both layers named "b", at positions 0 and 3.
    EXPECT_TRUE(composer.RemoveLayer("b"));
    EXPECT_EQ(Ids(composer), (std::vector<std::string>{"", "a"}));
}

TEST(LayerComposer, Draw_DrawsInOrderWithTheMaskAndSkipsHiddenLayers) {
    OrvImage image(4, 1, PixelFormat::Argb8888, nullptr);
    // The fill value differs from the layer values 1 to 3 and from the mask colour, so an
    // untouched pixel can be recognised.
    std::fill_n(reinterpret_cast<uint32_t*>(image.pixels), 4, 0xABu);
    LayerDrawerComposer empty;
    empty.Draw(OrvGeoRect(0, 0, 1, 1), image, nullptr);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(reinterpret_cast<uint32_t*>(image.pixels)[x], 0xABu);

    LayerDrawerComposer composer;
    composer.AddLayer(PaintLayer("under", 0, 1));
    composer.AddLayer(PaintLayer("over", 0, 2));  // drawn later: on top
    PaintLayer hidden("hidden", 1, 3);
    // Hiding must come before AddLayer, which stores a clone that later changes to this object
    // would not reach.
    hidden.SetVisible(false);
    composer.AddLayer(hidden);
    auto mask = std::make_shared<DrawerMask>();
    mask->insideColor = 0x77u;
    composer.Draw(OrvGeoRect(0, 0, 1, 1), image, mask);
    const uint32_t* px = reinterpret_cast<uint32_t*>(image.pixels);
    // Both visible layers write pixel 0, first 1 and then 2, so the 2 proves the order.
    EXPECT_EQ(px[0], 2u);
    EXPECT_EQ(px[1], 0xABu);
    EXPECT_EQ(px[3], 0x77u);
}

TEST(LayerComposer, LayerFlagsAndCoverageResults) {
    PaintLayer layer("rls", 0, 0);
    EXPECT_FALSE(layer.IsClippable());
    EXPECT_FLOAT_EQ(layer.GetBrightness(), 1.0f);
    layer.SetClippable(true);
    layer.SetBrightness(0.6f);
    const auto copy = layer.Clone();
    EXPECT_TRUE(copy->IsClippable());
    EXPECT_FLOAT_EQ(copy->GetBrightness(), 0.6f);
    copy->ResetBrightnessToDefault();
    EXPECT_FLOAT_EQ(copy->GetBrightness(), 1.0f);
    struct Case {
        int coverage, result;
    };
    // The conversion is not the identity: 3 becomes 1, while 1 becomes 0 like the negative value.
    for (const Case c : {Case{2, 2}, Case{3, 1}, Case{0, 0}, Case{1, 0}, Case{-5, 0}})
        EXPECT_EQ(Orvane::OrvDrawer::ToILayerDrawerResult(c.coverage), c.result) << c.coverage;
}

}  // namespace layer_composer_test
