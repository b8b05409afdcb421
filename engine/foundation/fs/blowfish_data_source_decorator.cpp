#include "engine/foundation/fs/blowfish_data_source_decorator.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/fs/blowfish.h"

namespace Velmarsh::FileSystem {

namespace {

constexpr unsigned long kBlockBytes = 8;

CBlowFish MakeCipher(const std::string& key) {
    return CBlowFish(reinterpret_cast<const unsigned char*>(key.data()), key.size(), SBlock());
}

}  // namespace

BlowfishDataSourceDecorator::BlowfishDataSourceDecorator(const IDataSource* source,
                                                         const std::string& key)
    : IDataSourceDecorator(source), m_key(key) {}

bool BlowfishDataSourceDecorator::Read(const UNI::String& name, unsigned char** data,
                                       unsigned long& size) const {
    if (m_source == nullptr || m_key.empty() || data == nullptr) return false;
    unsigned char* stored = nullptr;
    unsigned long storedSize = 0;
    if (!m_source->Read(name, &stored, storedSize)) return false;
    std::unique_ptr<unsigned char[]> owned(stored);
    if (storedSize < kBlockBytes || storedSize % kBlockBytes != 0) return false;

    MakeCipher(m_key).Decrypt(stored, storedSize, CBlowFish::ModeECB);
    const unsigned char padding = stored[storedSize - 1];
    if (padding == 0 || padding > kBlockBytes) return false;
    for (unsigned long i = storedSize - padding; i < storedSize; ++i) {
        if (stored[i] != padding) return false;
    }
    *data = owned.release();
    size = storedSize - padding;
    return true;
}

bool BlowfishDataSourceDecorator::Read(const UNI::String& name, UNI::String& text) const {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (!Read(name, &data, size)) return false;
    const std::unique_ptr<unsigned char[]> owned(data);
    const void* zero = std::memchr(data, 0, size);
    const unsigned long length =
        zero == nullptr
            ? size
            : static_cast<unsigned long>(static_cast<const unsigned char*>(zero) - data);
    text = UNI::String(reinterpret_cast<const char*>(data), length);
    return true;
}

bool BlowfishDataSourceDecorator::Write(const UNI::String& name, const unsigned char* data,
                                        unsigned long size) const {
    if (m_source == nullptr || m_key.empty() || (data == nullptr && size != 0)) return false;
    const unsigned long padding = kBlockBytes - size % kBlockBytes;
    std::vector<unsigned char> stored(size + padding, static_cast<unsigned char>(padding));
    if (size != 0) std::memcpy(stored.data(), data, size);
    MakeCipher(m_key).Encrypt(stored.data(), stored.size(), CBlowFish::ModeECB);
    return m_source->Write(name, stored.data(), stored.size());
}

bool BlowfishDataSourceDecorator::Write(const UNI::String& name, const UNI::String& text) const {
    // The terminator is stored too: readers of the blob form may take it as
    // a C text.
    std::vector<unsigned char> bytes(text.size() + 1, 0);
    std::memcpy(bytes.data(), text.cString(), text.size());
    return Write(name, bytes.data(), bytes.size());
}

bool BlowfishDataSourceDecorator::Move(const UNI::String& source, UNI::String& newPath) const {
    return m_source != nullptr && m_source->Move(source, newPath);
}

bool BlowfishDataSourceDecorator::Delete(const UNI::String& path) const {
    return m_source != nullptr && m_source->Delete(path);
}

}  // namespace Velmarsh::FileSystem
