/*
 * Checks that a writing system is accepted or refused by whether its font file can be found under
 * the current resource path. Each test creates one-byte files in a temporary folder, points the
 * engine at it and then switches writing systems. Path and writing system are static engine state,
 * so the fixture puts Latin in place before a test and resets both after it.
 */
#include "engine/draw/orv_2d_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

using namespace Orvane;

namespace {

class Orv2DEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::Latin));
        std::filesystem::create_directories(dir / "fonts");
    }
    void TearDown() override {
        Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::Latin);
        Orv2DEngine::SystemResourcePath("", false, false);
    }
    // One zero byte is enough: the tests rely on a font file being present, not on its content.
    void Touch(const std::string& name) { std::ofstream(dir / name).put('\0'); }
    std::string Root() const { return dir.path().string() + "/"; }

    testsupport::TempDir dir;
};

TEST_F(Orv2DEngineTest, WritingSystem_NeedsItsFontInTheFontFolder) {
    Orv2DEngine::SystemResourcePath(Root().c_str(), true, true);
    EXPECT_FALSE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::None));
    EXPECT_FALSE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
    EXPECT_FALSE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::Greek));
    // A refused request leaves the earlier choice in force.
    EXPECT_EQ(Orv2DEngine::GetWritingSystemForTests(), Gr2D_FontWritingSystem::Latin);

    Touch("fonts/DejaVuSans.ttf");
    EXPECT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::Greek));
    EXPECT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::Cyrillic));
    EXPECT_FALSE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
    Touch("fonts/unifont.ttf");
    EXPECT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
    EXPECT_EQ(Orv2DEngine::GetWritingSystemForTests(), Gr2D_FontWritingSystem::CJK);

    // The current one is accepted at once, even when its font is gone.
    std::filesystem::remove(dir / "fonts/unifont.ttf");
    EXPECT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
}

TEST_F(Orv2DEngineTest, FontFolder_FollowsTheResourceFlags) {
    Touch("unifont.ttf");  // in the root only
    Orv2DEngine::SystemResourcePath(Root().c_str(), true, true);
    EXPECT_FALSE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
    Orv2DEngine::SystemResourcePath(Root().c_str(), true, false);
    EXPECT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
    // Leaving CJK matters here: a request for the current system succeeds without a font, so the
    // refusal below could not be observed otherwise.
    ASSERT_TRUE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::Latin));
    // A folder without fonts: only the bare name, relative to the working
    // folder, is tried.
    Orv2DEngine::SystemResourcePath(Root().c_str(), false, false);
    EXPECT_FALSE(Orv2DEngine::SetWritingSystem(Gr2D_FontWritingSystem::CJK));
}

}  // namespace
