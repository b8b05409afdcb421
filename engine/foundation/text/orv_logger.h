#pragma once
// The engine's module logger. A logger collects text from its construction
// on and hands the whole text, "[" + module + "]" followed by what was
// streamed into it, once to each of its writers when it is destroyed (unless
// its level is then Off). Every live logger is listed in one process-wide
// registry through which modules are switched on and off by name.
//
// No locks: loggers are built during static initialisation, and a logger and
// the registry are used by one thread at a time.

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Writes the text and a newline to standard output and flushes.
void DefaultConsoleWriter(const char* text);

class OrvLogger {
public:
    enum Level : int32_t {
        Off = 0,     // emits nothing when destroyed
        On = 1,      // emits; switched by the enable and disable operations
        Always = 2,  // emits; never switched
    };
    using WriterFunction = std::function<void(const char*)>;
    // Seconds since 1970-01-01 00:00:00 UTC, as time() gives them.
    using TimeSource = std::time_t (*)();

    OrvLogger(Level level, const UNI::String& module);
    ~OrvLogger();
    OrvLogger(const OrvLogger&) = delete;
    OrvLogger& operator=(const OrvLogger&) = delete;

    static void AddModule(OrvLogger* logger);
    static void RemoveModule(OrvLogger* logger);
    // The live loggers in order of construction.
    static std::vector<OrvLogger*>& GetLoggers();
    // Loggers named exactly `module` (case-sensitive) and not at Always
    // become On / Off.
    static void EnableModule(const UNI::String& module);
    static void DisableModule(const UNI::String& module);
    static void EnableAll();
    static void DisableAll();

    // An empty callable is not added.
    void AddWriter(WriterFunction writer);
    // Adds a writer that appends each text to the file at `path` as one line
    // led by its UTC time stamp, 2024-03-07T09:05:01Z[sync]started; the file
    // is opened and closed for every line, and a line that cannot be written
    // is dropped.
    void DumpToFile(std::string path);
    // Hands the text to every writer at once, whatever the level, without the
    // module prefix and without touching the collected text.
    void Writer(const char* text);

    // The collected text, for callers to stream into.
    std::ostream& Stream();

    // Replaces the clock read by the file writers (tests); null restores time().
    static void SetTimeSource(TimeSource source);

private:
    UNI::String m_module;
    Level m_level;
    std::unique_ptr<std::ostringstream> m_buffer;
    std::vector<WriterFunction> m_writers;
};

}  // namespace Orvane
