#pragma once

#include "engine/platform/thread/utl_pimpl.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {

class FileImpl;

// A file over a C standard-library stream. Not locked: one thread at a time.
class File : public UTL::Pimpl<FileImpl> {
public:
    enum OpenMode { ModeRead = 1, ModeReadWrite = 2, ModeWrite = 4, ModeAppend = 8 };
    enum SeekOrigin { FromBegin = 0, FromEnd = 1, FromCurrent = 2 };

    File();
    explicit File(const UNI::String& path);
    File(const UNI::String& path, OpenMode mode);
    ~File() override;

    // Closes any open stream first. With a valid mode the path is remembered
    // even when the open fails.
    bool Open(const UNI::String& path, OpenMode mode);
    // Opens with a C stream mode text as fopen takes it ("r", "w+", "ab", ...);
    // the route of the stdio-like C functions, whose callers expect stdio's
    // create, truncate and append rules.
    bool OpenWithStreamMode(const UNI::String& path, const char* streamMode);
    int Close();
    bool IsOpened() const;
    UNI::String GetFileName() const;

    int Seek(unsigned offset);
    int Seek(unsigned offset, SeekOrigin origin);
    unsigned Tell() const;
    unsigned Read(void* buffer, unsigned count);
    unsigned Write(const void* data, unsigned count);
    int Flush();
    // True when the stream's error indicator is set (false when nothing is open).
    bool HasError() const;

    void Delete();
    static bool Delete(const UNI::String& path);
};

}  // namespace Velmarsh::FileSystem
