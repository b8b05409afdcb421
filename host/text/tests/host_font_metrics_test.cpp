#include <gtest/gtest.h>

#include "host/text/host_font.h"

namespace host {
namespace {

class FixedMetricFonts : public ::testing::Test {
protected:
    void SetUp() override { Font::setFixedMetricMode(true); }
    void TearDown() override { Font::setFixedMetricMode(false); }
};

TEST_F(FixedMetricFonts, CapHeightAndLeadingScaleWithTheSize) {
    struct Case {
        double size;
        double cap;
    };
    const Case cases[] = {{10, 7}, {13, 9.1}, {40, 28}};
    for (const Case& c : cases) {
        const FontRef font = Font::named("HelveticaNeue-Bold", c.size);
        EXPECT_DOUBLE_EQ(font->capHeight(), c.cap) << c.size;
        EXPECT_DOUBLE_EQ(font->leading(), 0) << c.size;
    }
}

TEST(FontMetrics, InstalledFacesGiveCapsBelowTheAscenderAndNoNegativeLeading) {
    for (const FontRef& font :
         {Font::systemFont(20), Font::boldSystemFont(40), Font::named("HelveticaNeue", 13)}) {
        if (!font->hasFace()) GTEST_SKIP() << "no fonts installed";
        EXPECT_GT(font->capHeight(), 0.55 * font->pointSize()) << font->name();
        EXPECT_LT(font->capHeight(), font->ascender()) << font->name();
        EXPECT_GE(font->leading(), 0) << font->name();
        EXPECT_NEAR(font->capHeight() / font->pointSize(),
                    font->withSize(2 * font->pointSize())->capHeight() / (2 * font->pointSize()),
                    1e-6)
            << font->name();
    }
}

}  // namespace
}  // namespace host
