#pragma once
// The description of a file to open through the block cache; every reader's
// resource keeps its own copy.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace KLD::FileSystem {
class IFile;
}

namespace Velmarsh::Razurarez::IOCache {

// Called with a block index before that block of the file is loaded.
using BlockHook = std::function<void(unsigned int blockIndex)>;

// Fills the pages of one block: the open file, the block index, a scratch
// byte array the loader may grow and keep using (pooled by the cache), the
// page size, and one page buffer address per page of the block, each buffer
// page-size bytes long.
using BlockLoader = std::function<void(KLD::FileSystem::IFile& file, unsigned int blockIndex,
                                       std::vector<unsigned char>& scratch, unsigned int pageSize,
                                       const std::vector<unsigned char*>& pages)>;

struct FileInfo {
    // Values of `type`.
    static constexpr unsigned int kUfsFile = 0;    // a unified file system file named by path
    static constexpr unsigned int kImageFile = 1;  // a file inside a map disk image

    unsigned int type = kUfsFile;
    // The file's path; for an image file the name given to the disk-image library.
    UNI::String path;
    // The file's identity in page keys; 0: reads bypass the page index.
    unsigned int fileId = 0;
    // Image files only: the index handed to the disk-image library's file and
    // the disk image's path in the unified file system.
    unsigned short imageIndex = 0;
    UNI::String imagePath;
    // Bits 24 to 31 of every page key of this file.
    unsigned char subFileKind = 0;
    BlockHook blockHook;
    // Empty on input: opening installs the cache's default loader.
    BlockLoader blockLoader;
    // 0: none. Otherwise the file's logical size; direct reads then go block
    // by block through the loader.
    unsigned long long uncompressedSize = 0;
    // Logical bytes per block; with a caller's loader a whole multiple of the
    // page size.
    unsigned int fileBlockSize = 0;
};

}  // namespace Velmarsh::Razurarez::IOCache
