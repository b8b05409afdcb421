#pragma once

#include <string>

#include "engine/foundation/fs/i_data_source.h"

namespace Velmarsh::FileSystem {

// Enciphers everything written through it with Blowfish (ECB, big-endian
// halves) and deciphers it on reading. The key is given by the code that
// builds the decorator, from its own settings; an empty key refuses every
// read and write rather than storing weakly enciphered data.
//
// Stored format: the data followed by 1 to 8 padding bytes, each holding the
// number of padding bytes (PKCS #7 style), enciphered as a whole. Reading
// checks and removes the padding, so the exact length comes back; a stored
// size that is not a whole number of blocks, or padding that does not check
// (wrong key, damaged file), makes the read fail. Texts are stored with a
// terminating zero byte and read up to their first zero byte.
class BlowfishDataSourceDecorator : public IDataSourceDecorator {
public:
    BlowfishDataSourceDecorator(const IDataSource* source, const std::string& key);

    bool Read(const UNI::String& name, UNI::String& text) const override;
    bool Read(const UNI::String& name, unsigned char** data, unsigned long& size) const override;
    bool Write(const UNI::String& name, const UNI::String& text) const override;
    bool Write(const UNI::String& name, const unsigned char* data,
               unsigned long size) const override;
    bool Move(const UNI::String& source, UNI::String& newPath) const override;
    bool Delete(const UNI::String& path) const override;

private:
    std::string m_key;
};

}  // namespace Velmarsh::FileSystem
