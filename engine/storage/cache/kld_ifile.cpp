#include "engine/storage/cache/kld_ifile.h"

namespace KLD::FileSystem {

// Out of line so that the interface's type information lives in one place.
IFile::~IFile() = default;

}  // namespace KLD::FileSystem
