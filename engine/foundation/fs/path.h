#pragma once

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::FileSystem {

// A path split into folder part (through the last "/"), name and extension.
// Separators are normalised to "/" on parsing.
class Path {
public:
    Path() = default;
    explicit Path(const UNI::String& text) { Parse(text); }

    void Parse(const UNI::String& text);

    const UNI::String& GetPath() const { return m_folder; }
    const UNI::String& GetFileName() const { return m_name; }
    const UNI::String& GetFileExtension() const { return m_extension; }

    // name + "." + extension; the dot is always present.
    UNI::String FileName() const;
    UNI::String GetFilePath() const;
    UNI::String LeftPath(const char* marker) const;
    UNI::String RightPath(const char* marker) const;

    static void ToSlashPath(UNI::String& text);
    // Stores the folder part in `folder` and returns the rest.
    static UNI::String SplitPath(const UNI::String& text, UNI::String& folder);
    // Stores the text before the last "." in `name` and returns the text after it.
    static UNI::String SplitFileName(const UNI::String& text, UNI::String& name);
    static UNI::String MoveUp(const UNI::String& text);
    // The folder form: normalised and ending with "/" (empty stays empty).
    static UNI::String Validate(const UNI::String& text);
    static UNI::String ValidateExtension(const UNI::String& ext);

private:
    UNI::String m_folder;
    UNI::String m_name;
    UNI::String m_extension;
};

}  // namespace Velmarsh::FileSystem
