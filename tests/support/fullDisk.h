#pragma once

// A disk that is full after the first bytes of every file, for the lifetime of the object: the
// process's file size limit is lowered, so that the system refuses (EFBIG) any write that would
// make a file longer than the given number of bytes, the way a full disk refuses (ENOSPC) any
// write that needs a new block. What goes wrong is what goes wrong on a full disk: a write into
// a buffer succeeds, a flush fails, a large write is cut short. The signal the system sends
// along (SIGXFSZ) is ignored meanwhile. Only for the short span of one write: it limits every
// file the process writes, the test's log and the settings store included. So it is never held
// over an event-loop wait; a step that reports its failure in a modal box ends it (end()) once the
// box shows, before the box's own event loop runs.

#include <signal.h>
#include <sys/resource.h>

namespace testSupport {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytesThatFit = 0) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytesThatFit;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk() { end(); }
    // The disk has room again (at once; the destructor then does nothing).
    void end() {
        if (ended_) return;
        ended_ = true;
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool ended_ = false;
};

}  // namespace testSupport
