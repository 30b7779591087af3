#pragma once

// The program's own exception family. Every member carries its message, the source file of the
// throw (as a path below the project's root) and the line of the throw; what() gives the message
// alone. Throw them only through CORVANE_THROW so that file and line are always the throw's own.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace backend::exception {

class Exception : public std::runtime_error {
public:
    Exception(const std::string& message, const std::string& file, std::int32_t line);

    const std::string& GetMessage() const noexcept { return message; }
    const std::string& GetFile() const noexcept { return file; }
    std::int32_t GetLine() const noexcept { return line; }

    std::string message;
    std::string file;
    std::int32_t line;
};

// Malformed range-tree or EV/FE tree documents.
class RangeSerializeError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be read: it could not be opened, is not a regular file or is too large.
class FileReadError : public Exception {
public:
    using Exception::Exception;
};

// The path of a source file as the compiler names it (__FILE__), shortened to the part below the
// project's root ("src/backend/..."); a path outside the root is returned unchanged.
std::string pathBelowSourceRoot(const char* file);

}  // namespace backend::exception

// Throws the exception type with the message and the place of the throw.
#define CORVANE_THROW(ExceptionType, messageText)                                           \
    throw ExceptionType((messageText), ::backend::exception::pathBelowSourceRoot(__FILE__), \
                        static_cast<std::int32_t>(__LINE__))
