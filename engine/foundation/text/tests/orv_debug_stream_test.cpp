/*
 * Checks when and where a debug stream puts its text: piece by piece at once, all together at
 * destruction, nowhere, or into a file as well as standard output. The output tests capture
 * standard output around the stream's life, and an inner scope ends that life before the capture
 * is read wherever the destructor matters. A last test pins the kit's version string.
 */
#include "engine/foundation/text/orv_debug_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/foundation/text/orv_ferrokit_version.h"

namespace {

std::string readFile(const std::filesystem::path& p) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(OrvDebugStream, ImmediateMode_WritesEachPieceAtOnce) {
    testing::internal::CaptureStdout();
    Orvane::OrvDebugStream s(Orvane::OrvDebugStream::kImmediate);
    s << "one" << std::string("two");
    // The stream is still alive here, so both pieces must have been written by the << calls
    // themselves.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "onetwo");
}

TEST(OrvDebugStream, OnDestroyMode_WritesCollectedTextOnceAtTheEnd) {
    testing::internal::CaptureStdout();
    {
        Orvane::OrvDebugStream s(Orvane::OrvDebugStream::kOnDestroy);
        s << "a"
          << "b";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab");
}

TEST(OrvDebugStream, OtherMode_NeverWrites) {
    testing::internal::CaptureStdout();
    {
        Orvane::OrvDebugStream s(static_cast<Orvane::OrvDebugStream::EMode>(7));
        s << "hidden";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(OrvDebugStream, FileStream_EmptiesFileThenAppendsEachPiece) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("orv_debug_stream_" + std::to_string(::getpid()) + ".log");
    {
        // The old text gives the constructor something to empty, and the block closes the file
        // before the stream opens it.
        std::ofstream old(path);
        old << "old content";
    }
    testing::internal::CaptureStdout();
    {
        Orvane::OrvDebugStream s(path.string());
        EXPECT_EQ(readFile(path), "");
        s << "x="
          << "1\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "x=1\n");
    EXPECT_EQ(readFile(path), "x=1\n");
    std::filesystem::remove(path);
}

TEST(OrvDebugStream, FileStream_ThrowsFiveWhenFileCannotBeCreated) {
    try {
        Orvane::OrvDebugStream s(std::string("/nonexistent-dir/sub/log.txt"));
        FAIL() << "no exception";
    } catch (int e) {
        // The thrown value is a plain int; an exception of another type would pass this handler
        // and fail the test.
        EXPECT_EQ(e, 5);
    }
}

TEST(OrvFerrokit, GetVersion_IsKitVersion) {
    EXPECT_STREQ(Orvane::Ferrokit::GetVersion(), "01.05.14");
}

}  // namespace
