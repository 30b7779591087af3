#include "backend/serialization/boundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "backend/exception/exception.h"

namespace backend::serialization {

namespace {

using backend::exception::FileReadError;

// Closes the descriptor when it goes.
class OpenedFile {
public:
    explicit OpenedFile(int descriptor) : descriptor(descriptor) {}
    ~OpenedFile() {
        if (descriptor >= 0) ::close(descriptor);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int get() const { return descriptor; }

private:
    int descriptor;
};

}  // namespace

std::optional<std::string> regularFileProblem(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::string(kFileNotOpenedMessage);
    if (!S_ISREG(status.st_mode)) return std::string(kNotRegularFileMessage);
    return std::nullopt;
}

std::string readBoundedFile(const std::string& path, std::int64_t maxBytes) {
    if (const auto problem = regularFileProblem(path)) CORVANE_THROW(FileReadError, *problem);
    // Opened without waiting: should a FIFO have taken the file's place since the look above,
    // the open returns at once and the look at the opened file refuses it.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#ifdef O_NOCTTY
    flags |= O_NOCTTY;
#endif
    OpenedFile file(::open(path.c_str(), flags));
    if (file.get() < 0) CORVANE_THROW(FileReadError, kFileNotOpenedMessage);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) CORVANE_THROW(FileReadError, kFileNotOpenedMessage);
    if (!S_ISREG(status.st_mode)) CORVANE_THROW(FileReadError, kNotRegularFileMessage);
    if (static_cast<std::int64_t>(status.st_size) > maxBytes)
        CORVANE_THROW(FileReadError, kFileTooLargeMessage);

    // Read straight into the text, one byte beyond the bound at most, so a file that grows
    // while it is read is bounded too.
    const std::int64_t room = maxBytes + 1;
    std::string bytes;
    std::size_t filled = 0;
    bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(status.st_size + 1, room)));
    while (true) {
        if (filled == bytes.size()) {
            if (static_cast<std::int64_t>(filled) >= room) break;
            bytes.resize(static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(filled) * 2 + 4096, room)));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            CORVANE_THROW(FileReadError, kFileNotOpenedMessage);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    if (static_cast<std::int64_t>(bytes.size()) > maxBytes)
        CORVANE_THROW(FileReadError, kFileTooLargeMessage);
    return bytes;
}

}  // namespace backend::serialization
