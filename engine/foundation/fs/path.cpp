#include "engine/foundation/fs/path.h"

#include <cstring>

namespace Velmarsh::FileSystem {

namespace {
constexpr uint64_t kNone = UNI::String::npos;
}

void Path::ToSlashPath(UNI::String& text) {
    text.replace("\\", "/");
    text.replace("//", "/");
}

UNI::String Path::SplitPath(const UNI::String& text, UNI::String& folder) {
    const uint64_t slash = text.findLastOf('/');
    if (slash == kNone) {
        folder = UNI::String();
        return text;
    }
    folder = text.subString(0, slash + 1);
    return text.subString(slash + 1);
}

UNI::String Path::SplitFileName(const UNI::String& text, UNI::String& name) {
    const uint64_t dot = text.findLastOf('.');
    if (dot == kNone) {
        name = text;
        return UNI::String();
    }
    name = text.subString(0, dot);
    return text.subString(dot + 1);
}

void Path::Parse(const UNI::String& text) {
    UNI::String normalised = text;
    ToSlashPath(normalised);
    const UNI::String rest = SplitPath(normalised, m_folder);
    m_extension = SplitFileName(rest, m_name);
}

UNI::String Path::FileName() const { return m_name + "." + m_extension; }

UNI::String Path::GetFilePath() const {
    if (m_name.empty()) return m_folder;
    if (m_extension.empty()) return m_folder + m_name;
    return m_folder + m_name + "." + m_extension;
}

UNI::String Path::LeftPath(const char* marker) const {
    const uint64_t at = m_folder.findLastOf(marker);
    if (at == kNone) return UNI::String();
    return m_folder.subString(0, at);
}

UNI::String Path::RightPath(const char* marker) const {
    const uint64_t at = m_folder.findLastOf(marker);
    if (at == kNone) return UNI::String();
    uint64_t from = at + std::strlen(marker);
    if (m_folder[from] == '/') ++from;
    if (from >= m_folder.size() || m_folder.size() - from < 2) return UNI::String();
    return m_folder.subString(from);
}

UNI::String Path::MoveUp(const UNI::String& text) {
    if (text.size() < 2) return UNI::String();
    UNI::String normalised = text;
    ToSlashPath(normalised);
    if (normalised.size() < 2) return UNI::String();
    const uint64_t slash = normalised.findLastOf('/', normalised.size() - 2);
    if (slash == kNone) return UNI::String();
    return normalised.subString(0, slash + 1);
}

UNI::String Path::Validate(const UNI::String& text) {
    if (text.empty()) return UNI::String();
    UNI::String normalised = text;
    ToSlashPath(normalised);
    if (normalised[normalised.size() - 1] != '/') normalised += "/";
    return normalised;
}

UNI::String Path::ValidateExtension(const UNI::String& ext) {
    if (ext.empty()) return UNI::String();
    if (ext[0] == '.' || ext.findFirstOf('.', 1) != kNone) return ext;
    return UNI::String(".") + ext;
}

}  // namespace Velmarsh::FileSystem
