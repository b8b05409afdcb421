#pragma once
// A text stream for diagnostics, written to standard output and optionally
// appended to a log file. Used by one thread at a time.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace Orvane {

class OrvDebugStream {
public:
    enum EMode : int32_t {
        // Every piece of text is written out at once.
        kImmediate = 0,
        // Text is collected and written once, when the stream is destroyed.
        kOnDestroy = 1,
        // Any other value collects text that is never written.
    };

    explicit OrvDebugStream(EMode mode);
    // Immediate mode with a log file, created or emptied at once; throws the
    // integer 5 when the file cannot be opened.
    explicit OrvDebugStream(const std::string& path);
    ~OrvDebugStream();

    OrvDebugStream(const OrvDebugStream&) = delete;
    OrvDebugStream& operator=(const OrvDebugStream&) = delete;

    OrvDebugStream& operator<<(const std::string& text);
    OrvDebugStream& operator<<(const char* text);

    // Writes the collected text to standard output.
    void ToOutput();
    // Clears the error state and empties the collected text.
    void ClearStream();

private:
    EMode m_mode;
    std::ostringstream m_text;
    std::string m_path;
    bool m_useFile = false;
    std::ofstream m_file;
};

}  // namespace Orvane
