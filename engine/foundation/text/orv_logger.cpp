/*
 * Collects a logger's text in a string stream and delivers it to its list of writer callables when
 * the logger is destroyed. Construction enters the logger in a shared registry and destruction
 * takes it out, so the enable and disable functions can walk the registry and change levels in
 * between. File writers added by DumpToFile stamp each line from a replaceable clock, while Writer
 * bypasses both the level and the collected text.
 */
#include "engine/foundation/text/orv_logger.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/foundation/fs/file.h"

namespace Orvane {

namespace {

// Created on the first logger's construction, so it outlives every logger
// destroyed at exit.
std::vector<OrvLogger*>& Registry() {
    static std::vector<OrvLogger*> loggers;
    return loggers;
}

// Constant-initialised, so the clock can be read even by a logger that is destroyed during static
// initialisation.
std::atomic<OrvLogger::TimeSource> g_timeSource{nullptr};

std::time_t Now() {
    // Loaded once, so the null test and the call use the same pointer even if SetTimeSource stores
    // another in between.
    const OrvLogger::TimeSource source = g_timeSource.load();
    return source != nullptr ? source() : std::time(nullptr);
}

// The stamp ends in "Z", so it is written in UTC whatever the device's zone.
std::string UtcStamp(std::time_t when) {
    std::tm utc{};
    // A time that cannot be converted gives an empty stamp; the line is then still written,
    // without one.
    if (::gmtime_r(&when, &utc) == nullptr) return std::string();
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 is held as 124 and 2 and printed
    // as 2024-03.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ",
                  static_cast<unsigned>(utc.tm_year + 1900), static_cast<unsigned>(utc.tm_mon + 1),
                  static_cast<unsigned>(utc.tm_mday), static_cast<unsigned>(utc.tm_hour),
                  static_cast<unsigned>(utc.tm_min), static_cast<unsigned>(utc.tm_sec));
    return text;
}

void AppendLine(const std::string& path, const char* text) {
    Velmarsh::FileSystem::File file;
    // "a+": created when missing, every write goes to the end. A file that
    // cannot be opened loses this line; the next one tries again.
    if (!file.OpenWithStreamMode(UNI::String(path), "a+")) return;
    std::string line = UtcStamp(Now());
    line += text;
    line += '\n';
    file.Write(line.data(), static_cast<unsigned>(line.size()));
    file.Flush();
    file.Close();
}

}  // namespace

void DefaultConsoleWriter(const char* text) {
    if (text != nullptr) std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

OrvLogger::OrvLogger(Level level, const UNI::String& module)
    : m_module(module), m_level(level), m_buffer(std::make_unique<std::ostringstream>()) {
    m_writers.emplace_back(DefaultConsoleWriter);
    // Registered whatever the level, since a logger built at Off must be found when its module is
    // enabled later.
    AddModule(this);
    *m_buffer << '[' << m_module.cString() << ']';
}

OrvLogger::~OrvLogger() {
    // Only the level at this moment counts: streaming collects text at Off too, so a logger
    // enabled just before its end emits everything it gathered.
    if (m_level != Off) {
        const std::string text = m_buffer->str();
        for (const WriterFunction& writer : m_writers) writer(text.c_str());
    }
    // The registry holds raw pointers, so an entry left behind would make a later EnableAll write
    // to a destroyed logger.
    RemoveModule(this);
}

void OrvLogger::AddModule(OrvLogger* logger) { Registry().push_back(logger); }

void OrvLogger::RemoveModule(OrvLogger* logger) {
    std::vector<OrvLogger*>& loggers = Registry();
    loggers.erase(std::remove(loggers.begin(), loggers.end(), logger), loggers.end());
}

std::vector<OrvLogger*>& OrvLogger::GetLoggers() { return Registry(); }

void OrvLogger::EnableModule(const UNI::String& module) {
    for (OrvLogger* logger : Registry()) {
        if (logger->m_level != Always && logger->m_module == module) logger->m_level = On;
    }
}

void OrvLogger::DisableModule(const UNI::String& module) {
    for (OrvLogger* logger : Registry()) {
        if (logger->m_level != Always && logger->m_module == module) logger->m_level = Off;
    }
}

void OrvLogger::EnableAll() {
    for (OrvLogger* logger : Registry()) {
        if (logger->m_level != Always) logger->m_level = On;
    }
}

void OrvLogger::DisableAll() {
    for (OrvLogger* logger : Registry()) {
        if (logger->m_level != Always) logger->m_level = Off;
    }
}

void OrvLogger::AddWriter(WriterFunction writer) {
    if (writer) m_writers.push_back(std::move(writer));
}

void OrvLogger::DumpToFile(std::string path) {
    m_writers.emplace_back([path = std::move(path)](const char* text) { AppendLine(path, text); });
}

void OrvLogger::Writer(const char* text) {
    // Writers get a valid pointer even for null; AppendLine, for one, appends its text to a
    // std::string, which must not be given null.
    const char* line = text != nullptr ? text : "";
    for (const WriterFunction& writer : m_writers) writer(line);
}

std::ostream& OrvLogger::Stream() { return *m_buffer; }

void OrvLogger::SetTimeSource(TimeSource source) { g_timeSource.store(source); }

}  // namespace Orvane
