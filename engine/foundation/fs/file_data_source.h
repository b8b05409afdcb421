#pragma once

#include "engine/foundation/fs/i_data_source.h"

namespace Velmarsh::FileSystem {

// Stores each blob or text as a file under a root folder. Names are relative
// to the root: an empty name, an absolute one or one with a ".." part is
// refused, so nothing outside the root is read or written through a name.
// Texts are stored without a terminator and read up to their first zero byte.
class FileDataSource : public IDataSource {
public:
    // Normalises the root to folder form and creates it, with its parents,
    // when it does not exist.
    explicit FileDataSource(const UNI::String& root);

    UNI::String GetRootFolder() const { return m_root; }

    // False, outputs untouched, when the file cannot be opened or gives fewer
    // bytes than its size.
    bool Read(const UNI::String& name, UNI::String& text) const override;
    bool Read(const UNI::String& name, unsigned char** data, unsigned long& size) const override;
    bool Write(const UNI::String& name, const UNI::String& text) const override;
    // Writes name + "_tmp", then renames it over the file, so a failed write
    // leaves the file as it was (and the "_tmp" file beside it).
    bool Write(const UNI::String& name, const unsigned char* data,
               unsigned long size) const override;
    // Moves the file at the whole path `source` into the root under its file
    // name and extension; `newPath` receives the new path.
    bool Move(const UNI::String& source, UNI::String& newPath) const override;
    // Deletes the regular file at the whole path `path`.
    bool Delete(const UNI::String& path) const override;

private:
    // True when name may be joined to the root.
    static bool IsNameInsideRoot(const UNI::String& name);
    bool ReadBytes(const UNI::String& name, unsigned char*& data, unsigned long& size) const;

    UNI::String m_root;
};

}  // namespace Velmarsh::FileSystem
