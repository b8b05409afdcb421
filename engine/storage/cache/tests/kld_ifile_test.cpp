/*
 * Pins down the IFile contract with a small stub: the type is abstract with a virtual destructor,
 * releasing the last shared owner closes the file, and Seek can be handed an origin beyond the
 * named ones. The stub reports through a bool that the test owns, so the result can still be read
 * once the object is gone.
 */
#include "engine/storage/cache/kld_ifile.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

using KLD::FileSystem::IFile;

// The origins cross the interface as numbers.
static_assert(IFile::kSeekStart == 0 && IFile::kSeekCurrent == 1 && IFile::kSeekEnd == 2);
static_assert(std::is_abstract_v<IFile> && std::has_virtual_destructor_v<IFile>);

// A file that records its closing.
class ProbeFile : public IFile {
public:
    explicit ProbeFile(bool* closed) : closed_(closed) {}
    ~ProbeFile() override { Close(); }

    bool IsReadable() const override { return !*closed_; }
    bool IsWritable() const override { return false; }
    bool Close() override
    {
        *closed_ = true;
        return true;
    }
    long long Read(void*, long long) override { return -1; }
    long long Write(void*, long long) override { return -1; }
    long long Seek(long long, SeekType whence) override { return whence == kSeekStart ? 0 : -1; }
    long long Tell() override { return 0; }
    std::string GetErrorString() const override { return {}; }

private:
    // Not owned. It must outlive the probe, whose destructor writes through it.
    bool* closed_;
};

TEST(IFileTest, LastSharedOwnerReleaseClosesTheFile)
{
    bool closed = false;
    std::shared_ptr<IFile> first = std::make_shared<ProbeFile>(&closed);
    std::shared_ptr<IFile> second = first;
    EXPECT_TRUE(second->IsReadable());
    first.reset();
    EXPECT_FALSE(closed);
    second.reset();
    EXPECT_TRUE(closed);
}

TEST(IFileTest, Seek_AcceptsAnOriginOutsideTheThree)
{
    bool closed = false;
    ProbeFile file(&closed);
    // An enum that holds 2 has room for 3 as well, so the cast is well defined.
    EXPECT_EQ(file.Seek(5, static_cast<IFile::SeekType>(3)), -1);
}

}  // namespace
