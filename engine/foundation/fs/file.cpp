#include "engine/foundation/fs/file.h"

#include <cstdio>

namespace Velmarsh::FileSystem {

class FileImpl : public UTL::ImplBase {
public:
    ~FileImpl() override { Close(); }

    int Close() {
        if (m_stream == nullptr) return 0;
        const int result = std::fclose(m_stream);
        m_stream = nullptr;
        return result;
    }

    std::FILE* m_stream = nullptr;
    UNI::String m_path;
};

namespace {

const char* StreamModeOf(File::OpenMode mode) {
    switch (mode) {
        case File::ModeRead:
            return "rb";
        case File::ModeReadWrite:
            return "r+b";
        case File::ModeWrite:
            return "wb";
        case File::ModeAppend:
            return "ab";
    }
    return nullptr;
}

}  // namespace

File::File() = default;

File::File(const UNI::String& path) { Impl().m_path = path; }

File::File(const UNI::String& path, OpenMode mode) {
    Impl().m_path = path;
    Open(path, mode);
}

File::~File() = default;

bool File::Open(const UNI::String& path, OpenMode mode) {
    FileImpl& impl = Impl();
    impl.Close();
    const char* streamMode = StreamModeOf(mode);
    if (streamMode == nullptr) return false;
    impl.m_path = path;
    impl.m_stream = std::fopen(path.cString(), streamMode);
    if (impl.m_stream == nullptr && mode == ModeReadWrite) {
        // Update mode on a missing file: create it empty, then open for update.
        if (std::FILE* created = std::fopen(path.cString(), "wb")) {
            std::fclose(created);
            impl.m_stream = std::fopen(path.cString(), streamMode);
        }
    }
    return impl.m_stream != nullptr;
}

bool File::OpenWithStreamMode(const UNI::String& path, const char* streamMode) {
    FileImpl& impl = Impl();
    impl.Close();
    if (streamMode == nullptr) return false;
    impl.m_path = path;
    impl.m_stream = std::fopen(path.cString(), streamMode);
    return impl.m_stream != nullptr;
}

int File::Close() { return Impl().Close(); }

bool File::IsOpened() const { return Impl().m_stream != nullptr; }

UNI::String File::GetFileName() const { return Impl().m_path; }

int File::Seek(unsigned offset) { return Seek(offset, FromBegin); }

int File::Seek(unsigned offset, SeekOrigin origin) {
    std::FILE* stream = Impl().m_stream;
    if (stream == nullptr) return -1;
    int whence = SEEK_SET;
    switch (origin) {
        case FromBegin:
            whence = SEEK_SET;
            break;
        case FromEnd:
            whence = SEEK_END;
            break;
        case FromCurrent:
            whence = SEEK_CUR;
            break;
        default:
            return -1;
    }
    return std::fseek(stream, static_cast<long>(offset), whence) == 0 ? 0 : -1;
}

unsigned File::Tell() const {
    std::FILE* stream = Impl().m_stream;
    if (stream == nullptr) return ~0u;
    return static_cast<unsigned>(std::ftell(stream));
}

unsigned File::Read(void* buffer, unsigned count) {
    std::FILE* stream = Impl().m_stream;
    if (stream == nullptr || buffer == nullptr) return 0;
    return static_cast<unsigned>(std::fread(buffer, 1, count, stream));
}

unsigned File::Write(const void* data, unsigned count) {
    std::FILE* stream = Impl().m_stream;
    if (stream == nullptr || data == nullptr) return 0;
    return static_cast<unsigned>(std::fwrite(data, 1, count, stream));
}

int File::Flush() {
    std::FILE* stream = Impl().m_stream;
    if (stream == nullptr) return 0;
    return std::fflush(stream);
}

bool File::HasError() const {
    std::FILE* stream = Impl().m_stream;
    return stream != nullptr && std::ferror(stream) != 0;
}

void File::Delete() {
    Impl().Close();
    std::remove(Impl().m_path.cString());
}

bool File::Delete(const UNI::String& path) { return std::remove(path.cString()) == 0; }

}  // namespace Velmarsh::FileSystem
