// The aerial-photo layer: the kind's installed packages over the rectangle
// are loaded into the context while the drawing entry draws the photos and
// unloaded after, and the drawing's coverage becomes the layer's result.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_daz_ap_layer_drawer.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/port_writer.h"

namespace daz_ap_layer_test {

using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoRect;
using Orvane::OrvImage;
using Orvane::OrvDrawer::DAZ_APLayerDrawer;

// A package of the kind ".ap2" installed over its extent in an overlay data
// path of the test's own; unregistered again at the end.
class InstalledPackage {
public:
    // Registers the data path, writes an index file and installs it. The outcome goes into mReady
    // because a constructor cannot use the fatal ASSERT macros.
    InstalledPackage() : mPath(mDir.path().string() + "/set/") {
        UNI::String path(mPath);
        mReady = Orvane::OrvTileOverlay::AddDataSet(path);
        chartwriter::APIndexSpec spec;
        // A square 10000 units on a side; the fixture's view lies wholly inside it.
        spec.info.extents = {1000000, 5000000, 1010000, 5010000};
        const std::vector<uint8_t> bytes = chartwriter::WriteAerialIndex(spec);
        const std::string file = mDir.path().string() + "/H1.ap2";
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before InstallAp is given its path.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        Orvane::OrvTileOverlay kind{UNI::String("ap2")};
        // The short circuit skips the installation when the data path was not registered.
        mReady = mReady && kind.InstallAp(UNI::String(file), 20240101, UNI::String(mPath)) ==
                               Orvane::OrvTileOverlay::kInstalled;
    }
    // The data path and the chart registry outlive this object, so both are reset here, or the
    // next test would start with this package's state.
    ~InstalledPackage() {
        UNI::String path(mPath);
        Orvane::OrvTileOverlay::RemoveDataSet(path);
        Orvane::OrvChart::GetInstance().ClearForTests();
    }
    bool Ready() const { return mReady; }

private:
    // Must stay declared before mPath, whose initializer reads it. It is also destroyed after the
    // destructor's body, so the directory object still exists while the path is unregistered.
    testsupport::TempDir mDir;
    std::string mPath;
    bool mReady = false;
};

class ApLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without an installed package.
        ASSERT_TRUE(package_.Ready());
        ASSERT_TRUE(image_.Set(256, 256, Velmarsh::Daz::Image::PixelFormat::Argb8888, nullptr));
    }
    // The hooks capture locals of the test body by reference, so they must not stay in place once
    // the body has returned.
    void TearDown() override { OrvDraw::SetDrawTopDownForTests(nullptr); }

    // Declared first and so destroyed last, after the context that the packages are loaded into.
    InstalledPackage package_;
    std::shared_ptr<OrvContext> context_ = std::make_shared<OrvContext>(256, 256);
    OrvImage image_;
    // 256 m of the package's extent.
    const OrvGeoRect view_{1002000, 5002000, 1002255, 5002255};
};

TEST_F(ApLayer, PackagesAreLoadedWhilePhotosAreDrawnAndTheCoverageIsTheResult) {
    struct Case {
        int coverage;
        int result;
    };
    const Case kCases[] = {{OrvDraw::kCoverageAll, Orvane::OrvDrawer::kCoveredAll},
                           {OrvDraw::kCoveragePart, Orvane::OrvDrawer::kCoveredPart},
                           {OrvDraw::kCoverageNone, Orvane::OrvDrawer::kCoveredNothing}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.coverage);
        int calls = 0;
        // Stands in for the drawing entry and runs inside DrawMaps, the only moment at which the
        // loaded state can be seen. Its return value is the coverage that the layer has to
        // translate.
        OrvDraw::SetDrawTopDownForTests([&](const OrvGeoRect& rect, OrvImage& image,
                                            std::vector<OrvDraw::Rect>&, OrvContext& context,
                                            int zoom) {
            ++calls;
            // Addresses are compared, so the layer must pass on the caller's own context and
            // image, not copies.
            EXPECT_EQ(&context, context_.get());
            EXPECT_EQ(&image, &image_);
            EXPECT_EQ(rect, view_);
            EXPECT_EQ(zoom, OrvDraw::kZoomCoarse);
            EXPECT_TRUE(Orvane::OrvChart::GetInstance().IsLockedFile(UNI::String("H1.ap2")));
            std::vector<OrvContext::ApContextSlotT> slots;
            context.GetApContextList(nullptr, 0, 0, slots);
            // One slot for the one installed package. As the context is shared by all three cases,
            // a package left loaded by an earlier case could show up here.
            EXPECT_EQ(slots.size(), 1u);
            return c.coverage;
        });
        DAZ_APLayerDrawer layer(context_, ".ap2", "ap2");
        EXPECT_EQ(layer.DrawMaps(view_, image_, nullptr), c.result);
        // Proves that the expectations inside the hook ran, and only once.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(Orvane::OrvChart::GetInstance().IsLockedFile(UNI::String("H1.ap2")));
    }
}

TEST_F(ApLayer, HiddenOrOfAnotherKind_NothingOfTheKindIsLoaded) {
    bool loaded = false;
    int calls = 0;
    OrvDraw::SetDrawTopDownForTests(
        [&](const OrvGeoRect&, OrvImage&, std::vector<OrvDraw::Rect>&, OrvContext&, int) {
            ++calls;
            loaded = Orvane::OrvChart::GetInstance().IsLockedFile(UNI::String("H1.ap2"));
            return static_cast<int>(OrvDraw::kCoverageNone);
        });
    DAZ_APLayerDrawer hidden(context_, ".ap2", "ap2");
    hidden.SetVisible(false);
    EXPECT_EQ(hidden.DrawMaps(view_, image_, nullptr), Orvane::OrvDrawer::kCoveredNothing);
    // The hook was not reached at all, so a hidden layer returns before drawing.
    EXPECT_EQ(calls, 0);

    // The kind ".ap" is a prefix of the installed ".ap2", so kinds have to match as a whole. The
    // drawing entry is still called once, but without the package being locked.
    DAZ_APLayerDrawer first(context_, ".ap", "ap");
    EXPECT_EQ(first.DrawMaps(view_, image_, nullptr), Orvane::OrvDrawer::kCoveredNothing);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(loaded);

    // A clone keeps the kind and shares the context.
    const auto clone = first.Clone();
    EXPECT_EQ(static_cast<DAZ_APLayerDrawer&>(*clone).GetKind(), ".ap");
    EXPECT_EQ(clone->GetIdentifier(), "ap");
}

}  // namespace daz_ap_layer_test
