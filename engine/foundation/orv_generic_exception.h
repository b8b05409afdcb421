#pragma once

namespace Orvane {

// Error values of the date-time and time-span arithmetic.
enum ArithmeticErrorType {
    OutOfRange = 0,
    InvalidArgument = 2,
};

// Kinds of the engine's internal errors: read failures of data files, raised
// by the chart readers and the file CRC and caught per drawing or search.
enum eInternalErrorType {
    eInternalIoError = 5,  // a file could not be positioned or read
};

// The engine's exception object: thrown by value, it records where it was
// raised (a short module name rather than a path) and what went wrong.
template <class ErrorType>
class OrvGenericException {
public:
    OrvGenericException(const char* fileName, int line, ErrorType error)
        : m_fileName(fileName), m_line(line), m_error(error) {}

    const char* GetFileName() const { return m_fileName; }
    int GetLine() const { return m_line; }
    ErrorType GetError() const { return m_error; }

private:
    const char* m_fileName;  // static text, never owned
    int m_line;
    ErrorType m_error;
};

}  // namespace Orvane
