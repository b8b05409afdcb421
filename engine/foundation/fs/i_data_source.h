#pragma once

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {

// Named blobs and texts in some store. Blobs read through Read(name, data,
// size) are new arrays that the caller releases with delete[].
class IDataSource {
public:
    virtual ~IDataSource() = default;

    virtual bool Read(const UNI::String& name, UNI::String& text) const = 0;
    virtual bool Read(const UNI::String& name, unsigned char** data, unsigned long& size) const = 0;
    virtual bool Write(const UNI::String& name, const UNI::String& text) const = 0;
    virtual bool Write(const UNI::String& name, const unsigned char* data,
                       unsigned long size) const = 0;
    // `source` and `path` are whole paths, not names inside the store.
    virtual bool Move(const UNI::String& source, UNI::String& newPath) const = 0;
    virtual bool Delete(const UNI::String& path) const = 0;
};

// A data source that adds behaviour to another one, which it uses but does
// not own.
class IDataSourceDecorator : public IDataSource {
public:
    explicit IDataSourceDecorator(const IDataSource* source) : m_source(source) {}

protected:
    const IDataSource* m_source;
};

}  // namespace Velmarsh::FileSystem
