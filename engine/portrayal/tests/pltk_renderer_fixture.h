#pragma once
// The set-up the geometry renderers' tests share: a renderer over a square
// frame cleared to white, every layer group on, the chart and feature
// stand-ins installed and chart units drawn one to one as view pixels.

#include <gtest/gtest.h>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"

namespace pltk_test {

class GeometryTest : public ::testing::Test {
protected:
    explicit GeometryTest(int size = 64)
        : pltk_(size, size, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1) {}

    void SetUp() override {
        for (int g = 0; g < static_cast<int>(Orvane::kLayerGroupCount); ++g)
            controller_.setLayerGroupItem(static_cast<Orvane::eLayerGroup>(g), Orvane::kToggleOn);
        MapToView_tag& t = controller_.Window().mapToView;
        t = MapToView_tag{};
        t.scaleX = 1.0;
        t.scaleY = 1.0;
        pltk_.ClearContext(engine_, Velmarsh::Daz::Image::Color(0xFFFFFFFFu));
    }

    FakeFeatureScope scope_;
    Orvane::OrvPltk pltk_;
    Orvane::Orv2DEngine* engine_ = pltk_.GetContext();
    Orvane::OrvImage& image_ = *pltk_.GetImage();
    Orvane::OrvPltkLayer& controller_ = pltk_.GetLayerController();
    Orvane::PltkConstDatabase& s_ = pltk_.GetSettings();
    MapContext2_tag ctx_{};
};

}  // namespace pltk_test
