/*
 * Checks how Path cuts a text into folder, name and extension, how it joins them again, and what
 * its static helpers do to folder and extension texts. A folder part keeps its trailing slash, so
 * "a/" and "b.txt" join without adding a separator.
 */
#include "engine/foundation/fs/path.h"

#include <gtest/gtest.h>

namespace {

using Velmarsh::FileSystem::Path;

TEST(FsPath, Parse_SplitsFolderNameAndExtension) {
    struct Case {
        const char* text;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // Backslashes turn into slashes, a doubled slash shrinks to one, and the extension starts
    // after the last dot. A leading dot counts too, which leaves ".profile" without a name.
    const Case kCases[] = {
        {"a\\b//c.tar.gz", "a/b/", "c.tar", "gz"},
        {".profile", "", "", "profile"},
        {"dir/", "dir/", "", ""},
        {"readme", "", "readme", ""},
    };
    for (const Case& c : kCases) {
        const Path p{UNI::String(c.text)};
        EXPECT_EQ(p.GetPath(), c.folder) << c.text;
        EXPECT_EQ(p.GetFileName(), c.name) << c.text;
        EXPECT_EQ(p.GetFileExtension(), c.extension) << c.text;
    }
}

TEST(FsPath, FilePathAndFileName_JoinTheParts) {
    EXPECT_EQ(Path(UNI::String("a/b.txt")).GetFilePath(), "a/b.txt");
    EXPECT_EQ(Path(UNI::String("a/b")).GetFilePath(), "a/b");
    EXPECT_EQ(Path(UNI::String("a/")).GetFilePath(), "a/");
    // FileName keeps the dot even when the extension is empty, whereas GetFilePath leaves it out.
    EXPECT_EQ(Path(UNI::String("a/b")).FileName(), "b.");
}

TEST(FsPath, LeftAndRightPath_CutAtTheLastMarker) {
    const Path p{UNI::String("a/b/c/")};
    EXPECT_EQ(p.LeftPath("b"), "a/");
    // The right part also skips the slash behind the marker, so "c/" has no leading slash and
    // nothing is left after "c".
    EXPECT_EQ(p.RightPath("b"), "c/");
    EXPECT_EQ(p.LeftPath("x"), "");
    EXPECT_EQ(p.RightPath("c"), "");
}

TEST(FsPath, StaticHelpers_FollowTheNormalisationRules) {
    EXPECT_EQ(Path::Validate(UNI::String()), "");
    EXPECT_EQ(Path::Validate(UNI::String("a/b")), "a/b/");
    // Slash pairs shrink in a single pass, so three slashes become two, not one.
    EXPECT_EQ(Path::Validate(UNI::String("a///b/")), "a//b/");
    EXPECT_EQ(Path::MoveUp(UNI::String("/")), "");
    EXPECT_EQ(Path::MoveUp(UNI::String("a")), "");
    EXPECT_EQ(Path::MoveUp(UNI::String("/a/")), "/");
    EXPECT_EQ(Path::MoveUp(UNI::String("a/b/c/")), "a/b/");
    // A trailing slash makes no difference: "a/b/c/" and "a/b/c" both lead to "a/b/".
    EXPECT_EQ(Path::MoveUp(UNI::String("a/b/c")), "a/b/");
    EXPECT_EQ(Path::ValidateExtension(UNI::String()), "");
    EXPECT_EQ(Path::ValidateExtension(UNI::String("txt")), ".txt");
    EXPECT_EQ(Path::ValidateExtension(UNI::String(".txt")), ".txt");
    // A dot anywhere in the text is enough to stop another from being put in front.
    EXPECT_EQ(Path::ValidateExtension(UNI::String("tar.gz")), "tar.gz");
    UNI::String folder;
    EXPECT_EQ(Path::SplitPath(UNI::String("x/y.z"), folder), "y.z");
    EXPECT_EQ(folder, "x/");
    UNI::String name;
    EXPECT_EQ(Path::SplitFileName(UNI::String("y"), name), "");
    EXPECT_EQ(name, "y");
}

}  // namespace
