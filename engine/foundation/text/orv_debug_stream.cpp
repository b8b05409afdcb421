/*
 * Gathers text in a memory buffer on its way to standard output: immediate mode drains the buffer
 * at each <<, while on-destroy mode lets it grow until the destructor. Given a path, it also
 * appends each piece to a file that stays closed between messages.
 */
#include "engine/foundation/text/orv_debug_stream.h"

#include <iostream>

namespace Orvane {

OrvDebugStream::OrvDebugStream(EMode mode) : m_mode(mode) {}

OrvDebugStream::OrvDebugStream(const std::string& path)
    : m_mode(kImmediate), m_path(path), m_useFile(true) {
    // Truncating happens only here; later opens append and so keep what this stream has written.
    m_file.open(m_path, std::ios::out | std::ios::trunc);
    if (!m_file.is_open()) throw 5;
    m_file.close();
}

OrvDebugStream::~OrvDebugStream() {
    if (m_mode == kOnDestroy) {
        ToOutput();
        ClearStream();
    }
}

OrvDebugStream& OrvDebugStream::operator<<(const std::string& text) {
    m_text << text;
    if (m_mode == kImmediate) {
        ToOutput();
        if (m_useFile) {
            // Opened per message so the file holds everything written so far
            // even if the process ends abruptly; a failure only marks the stream.
            m_file.open(m_path, std::ios::out | std::ios::app);
            if (m_file.is_open()) {
                m_file << text;
                m_file.flush();
                m_file.close();
            }
        }
        // ToOutput prints the whole buffer, so without this the next piece would repeat the
        // earlier ones.
        ClearStream();
    }
    return *this;
}

OrvDebugStream& OrvDebugStream::operator<<(const char* text) {
    return *this << std::string(text ? text : "");
}

void OrvDebugStream::ToOutput() {
    std::cout << m_text.str();
    std::cout.flush();
}

void OrvDebugStream::ClearStream() {
    // clear() resets only the state flags; the str() call empties the text.
    m_text.clear();
    m_text.str(std::string());
}

}  // namespace Orvane
