#include "engine/foundation/fs/kv_cache.h"

#include "host/store/host_atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <json/json.h>

#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"

namespace {

std::string Bytes(const UNI::String& text) { return std::string(text.cString(), text.size()); }

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Comments are accepted and dropped; everything else as the reader's
// defaults have it.
bool ParseJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, nullptr);
    } catch (const std::exception&) {
        // The reader throws when nesting exceeds its depth limit.
        return false;
    }
}

// The compact one-line form: no blanks between tokens, members in byte
// order of their keys, then a newline. Bytes above 0x7F are written as they
// are: escaping them would turn a byte that is not valid UTF-8 into U+FFFD
// and so change a key or text that the file only passes through.
std::string CompactText(const Json::Value& root) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

}  // namespace

ConcreteCacheHandler::ConcreteCacheHandler(const UNI::String& path) : m_path(path) {}

ConcreteCacheHandler::ReadOutcome ConcreteCacheHandler::Load(Json::Value& root) const {
    using Velmarsh::FileSystem::FileStatus;
    const FileStatus status = Velmarsh::FileSystem::FileUtil::getFileAttributes(m_path);
    if ((status.flags & FileStatus::Exists) == 0) return ReadOutcome::Missing;
    if ((status.flags & FileStatus::Folder) != 0) return ReadOutcome::Unreadable;

    Velmarsh::FileSystem::File file;
    if (!file.Open(m_path, Velmarsh::FileSystem::File::ModeRead)) return ReadOutcome::Unreadable;
    std::string bytes(status.size, '\0');
    const unsigned count = file.Read(bytes.data(), status.size);
    if (file.HasError()) return ReadOutcome::Unreadable;
    file.Close();
    bytes.resize(count);

    // The text ends at its first zero byte.
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    if (IsBlank(bytes)) return ReadOutcome::Empty;
    return ParseJson(bytes, root) ? ReadOutcome::Parsed : ReadOutcome::Corrupt;
}

bool ConcreteCacheHandler::ReadFile(Json::Value& root) const {
    return Load(root) == ReadOutcome::Parsed;
}

bool ConcreteCacheHandler::WriteFile(Json::Value& root) const {
    const std::string path = Bytes(m_path);
    // Once per handler: every killed writer would otherwise leave one more.
    if (!m_swept.exchange(true)) host::RemoveStaleTemporaries(path);
    return host::ReplaceFileAtomically(path, CompactText(root));
}

bool ConcreteCacheHandler::Update(const UNI::String& key, const Json::Value& value) {
    Json::Value root;
    switch (Load(root)) {
        case ReadOutcome::Parsed:
            // A root that is no object holds no keys to keep.
            if (!root.isObject()) root = Json::Value(Json::objectValue);
            break;
        case ReadOutcome::Missing:
        case ReadOutcome::Empty:
            root = Json::Value(Json::objectValue);
            break;
        case ReadOutcome::Unreadable:
        case ReadOutcome::Corrupt:
            // Rewriting now would drop whatever the file holds.
            return false;
    }
    root[Bytes(key)] = value;
    return WriteFile(root);
}

const Json::Value* ConcreteCacheHandler::Find(const UNI::String& key, Json::Value& root) const {
    if (!ReadFile(root) || !root.isObject()) return nullptr;
    const std::string name = Bytes(key);
    return root.find(name.data(), name.data() + name.size());
}

bool ConcreteCacheHandler::WriteIntValue(const UNI::String& key, int value) {
    return Update(key, Json::Value(value));
}

bool ConcreteCacheHandler::WriteUnsignedValue(const UNI::String& key, unsigned value) {
    return Update(key, Json::Value(value));
}

bool ConcreteCacheHandler::WriteStringValue(const UNI::String& key, const UNI::String& value) {
    return Update(key, Json::Value(Bytes(value)));
}

bool ConcreteCacheHandler::ReadIntValue(const UNI::String& key, int& out) {
    Json::Value root;
    const Json::Value* member = Find(key, root);
    if (member == nullptr || !member->isInt()) return false;
    out = member->asInt();
    return true;
}

bool ConcreteCacheHandler::ReadUnsignedValue(const UNI::String& key, unsigned& out) {
    Json::Value root;
    const Json::Value* member = Find(key, root);
    if (member == nullptr || !member->isUInt()) return false;
    out = member->asUInt();
    return true;
}

bool ConcreteCacheHandler::ReadStringValue(const UNI::String& key, UNI::String& out) {
    Json::Value root;
    const Json::Value* member = Find(key, root);
    if (member == nullptr || !member->isString()) return false;
    const std::string text = member->asString();
    out = UNI::String(text.data(), text.size());
    return true;
}
