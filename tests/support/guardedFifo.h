#pragma once

// A FIFO for a test that code refuses it without opening it. Opening a FIFO's read end blocks
// until a writer comes, so code that opens it all the same would hang the test: should the object
// still live after the tests' wait bound (support/waitBound.h), a guard thread opens the write
// end once a reader waits and closes it again, so that the reader sees an empty file and the test
// ends (and fails on writerWasNeeded) instead of hanging. A test that passes never waits for the
// guard: the destructor ends it at once.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/waitBound.h"

namespace testSupport {

class GuardedFifo {
public:
    explicit GuardedFifo(const QString& fifoPath) : path(fifoPath) {
        const QByteArray native = QFile::encodeName(path);
        created = ::mkfifo(native.constData(), 0600) == 0;
        if (!created) return;
        guard = std::thread([this, native]() {
            std::unique_lock<std::mutex> lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(kWaitBoundMs),
                               [this] { return done; }))
                return;
            // A reader blocks in its open: a writer that opens without blocking lets it go on.
            while (!done) {
                const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    writerNeeded = true;
                    ::close(writer);
                }
                ended.wait_for(lock, std::chrono::milliseconds(10), [this] { return done; });
            }
        });
    }
    ~GuardedFifo() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        if (guard.joinable()) guard.join();
        if (created) QFile::remove(path);
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    // Whether the FIFO was made (a file system without FIFOs makes none).
    bool isCreated() const { return created; }
    // Whether something opened the read end and the guard had to let it go on.
    bool writerWasNeeded() const { return writerNeeded; }

    const QString path;

private:
    bool created = false;
    std::atomic<bool> writerNeeded{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread guard;
};

}  // namespace testSupport
