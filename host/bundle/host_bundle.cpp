#include "host/bundle/host_bundle.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/store/host_atomic_file.h"

namespace host {

namespace {

constexpr char kInfoFile[] = "Info.strings";
constexpr char kDefaultTable[] = "Localizable";
constexpr char kLprojSuffix[] = ".lproj";

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A relative path that stays inside the folder it is joined to.
bool IsContained(std::string_view relative) {
    if (relative.empty()) return true;
    if (relative.front() == '/' || relative.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        auto end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Join(const std::string& folder, std::string_view relative) {
    if (relative.empty()) return folder;
    return folder + "/" + std::string(relative);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "en_GB", "EN-gb" and "en-GB" all compare as "en-gb".
std::string Normalized(std::string_view language) {
    std::string out;
    for (char c : language)
        out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string BaseLanguage(std::string_view language) {
    const std::string normalized = Normalized(language);
    return normalized.substr(0, normalized.find('-'));
}

// The user's language from the environment, as "en-US"; none for the C
// locale.
std::vector<std::string> LanguagesFromEnvironment() {
    const char* lang = std::getenv("LANG");
    if (lang == nullptr) return {};
    std::string value = lang;
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return {};
    std::replace(value.begin(), value.end(), '_', '-');
    return {value};
}

std::string ExecutableFolder() {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct MainState {
    std::mutex mutex;
    std::string chosenPath;
    std::shared_ptr<Bundle> main;
    std::vector<std::shared_ptr<Bundle>> registered;
};

MainState& State() {
    static MainState state;
    return state;
}

}  // namespace

Bundle::Bundle(std::string path) : path_(WithoutTrailingSlash(std::move(path))) {
    preferredLanguages_ = LanguagesFromEnvironment();
    const std::string infoPath = Join(path_, kInfoFile);
    std::string text;
    if (ReadWholeFile(infoPath, text)) {
        infoReadable_ = ParseStringTable(text, info_);
    } else {
        infoReadable_ = !Exists(infoPath);
    }
}

Bundle& Bundle::Main() {
    MainState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.main) {
        std::string path = state.chosenPath;
        if (path.empty()) {
            const char* env = std::getenv("QUENMAR_BUNDLE");
            path = env != nullptr && env[0] != '\0' ? env : ExecutableFolder();
        }
        state.main = std::make_shared<Bundle>(path);
    }
    return *state.main;
}

bool Bundle::SetMainPath(std::string path) {
    MainState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.main || path.empty()) return false;
    state.chosenPath = std::move(path);
    return true;
}

void Bundle::Register(std::shared_ptr<Bundle> bundle) {
    if (!bundle) return;
    MainState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.registered.push_back(std::move(bundle));
}

void Bundle::Unregister(const Bundle* bundle) {
    MainState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::erase_if(state.registered, [bundle](const auto& b) { return b.get() == bundle; });
}

std::shared_ptr<Bundle> Bundle::ForIdentifier(std::string_view identifier) {
    Main();
    MainState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.main->Identifier() == identifier) return state.main;
    for (const auto& bundle : state.registered) {
        if (bundle->Identifier() == identifier) return bundle;
    }
    return nullptr;
}

std::optional<std::string> Bundle::InfoValue(std::string_view key) const {
    auto it = info_.find(key);
    if (it == info_.end()) return std::nullopt;
    return it->second;
}

std::string Bundle::Identifier() const { return InfoValue("CFBundleIdentifier").value_or(""); }
std::string Bundle::ShortVersion() const {
    return InfoValue("CFBundleShortVersionString").value_or("");
}
std::string Bundle::BuildVersion() const { return InfoValue("CFBundleVersion").value_or(""); }

std::vector<std::string> Bundle::Localizations() const {
    std::vector<std::string> languages;
    for (const auto& name : List(path_)) {
        if (!EndsWith(name, kLprojSuffix)) continue;
        const std::string language = name.substr(0, name.size() - (sizeof kLprojSuffix - 1));
        if (!language.empty() && language != "Base") languages.push_back(language);
    }
    return languages;
}

void Bundle::SetPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard<std::mutex> lock(mutex_);
    preferredLanguages_ = std::move(languages);
}

std::vector<std::string> Bundle::PreferredLocalizations() const {
    std::vector<std::string> preferred;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        preferred = preferredLanguages_;
    }
    const std::vector<std::string> available = Localizations();
    std::vector<std::string> result;
    auto add = [&result](const std::string& localization) {
        if (std::find(result.begin(), result.end(), localization) == result.end())
            result.push_back(localization);
    };
    for (const auto& language : preferred) {
        const std::string wanted = Normalized(language);
        auto exact = std::find_if(available.begin(), available.end(),
                                  [&](const std::string& l) { return Normalized(l) == wanted; });
        if (exact != available.end()) {
            add(*exact);
            continue;
        }
        const std::string base = BaseLanguage(language);
        auto same = std::find_if(available.begin(), available.end(),
                                 [&](const std::string& l) { return Normalized(l) == base; });
        if (same == available.end()) {
            same = std::find_if(available.begin(), available.end(),
                                [&](const std::string& l) { return BaseLanguage(l) == base; });
        }
        if (same != available.end()) add(*same);
    }
    add(InfoValue("CFBundleDevelopmentRegion").value_or("en"));
    return result;
}

std::optional<std::string> Bundle::PathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subfolder) const {
    if (name.empty() || !IsContained(name) || !IsContained(subfolder) || !IsContained(type) ||
        type.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    const std::string inFolder = Join(Join(path_, subfolder), file);
    if (Exists(inFolder)) return inFolder;
    std::vector<std::string> localizations = PreferredLocalizations();
    localizations.push_back("Base");
    for (const auto& localization : localizations) {
        const std::string candidate =
            Join(Join(Join(path_, subfolder), localization + kLprojSuffix), file);
        if (Exists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> Bundle::PathsForResources(std::string_view type,
                                                   std::string_view subfolder) const {
    std::vector<std::string> paths;
    if (!IsContained(subfolder) || type.find('/') != std::string_view::npos) return paths;
    const std::string folder = Join(path_, subfolder);
    const std::string suffix = type.empty() ? std::string() : "." + std::string(type);
    for (const auto& name : List(folder)) {
        if (name.size() > suffix.size() && EndsWith(name, suffix) && IsFile(Join(folder, name))) {
            paths.push_back(Join(folder, name));
        }
    }
    return paths;
}

const StringTable* Bundle::Table(const std::string& localization, const std::string& table) const {
    const std::string key = localization + "/" + table;
    auto it = tables_.find(key);
    if (it == tables_.end()) {
        std::optional<StringTable> loaded;
        std::string text;
        if (IsContained(table) &&
            ReadWholeFile(Join(path_, localization + kLprojSuffix + "/" + table + ".strings"),
                          text)) {
            StringTable parsed;
            if (ParseStringTable(text, parsed)) loaded = std::move(parsed);
        }
        it = tables_.emplace(key, std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string Bundle::LocalizedString(std::string_view key, std::string_view value,
                                    std::string_view table) const {
    const std::string tableName = table.empty() ? std::string(kDefaultTable) : std::string(table);
    const std::vector<std::string> localizations = PreferredLocalizations();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& localization : localizations) {
        const StringTable* strings = Table(localization, tableName);
        if (strings == nullptr) continue;
        auto it = strings->find(key);
        if (it != strings->end()) return it->second;
    }
    return std::string(value.empty() ? key : value);
}

}  // namespace host
