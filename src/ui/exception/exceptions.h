#pragma once

// The user interface's members of the program's exception family. They add nothing to the family
// but their type, so that handlers can tell them apart; throw them through CORVANE_THROW.

#include "backend/exception/exception.h"

namespace ui {

// A state the interface's own logic should never reach; main shows file, line and message.
class LogicError : public backend::exception::Exception {
public:
    using Exception::Exception;
};

// Reading the previous generation's analysis files failed.
class LegacyCVAImportError : public backend::exception::Exception {
public:
    using Exception::Exception;
};

namespace exception {

// A document or resource could not be read (the backend's type, thrown by its file readers too).
using FileReadError = backend::exception::FileReadError;

// A document could not be written.
class FileWriteError : public backend::exception::Exception {
public:
    using Exception::Exception;
};

}  // namespace exception
}  // namespace ui
