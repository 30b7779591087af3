#pragma once

// Sets or clears the file system's flag that keeps a file unchanged (as `chattr +i` does), for
// tests of writes refused by a read-only store file. Needs the right to change that flag (root,
// as the tests run here).

#include <QFile>
#include <QString>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace testSupport {

// True when the flag is now as asked; false when it cannot be set (another platform, no right).
inline bool setImmutable(const QString& path, bool on) {
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = false;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
#else
    Q_UNUSED(path)
    Q_UNUSED(on)
    return false;
#endif
}

}  // namespace testSupport
