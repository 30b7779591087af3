#include "ui/utility/settingsHelper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLockFile>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "ui/utility/settingsGroup.h"

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/textLimits.h"
#include "backend/serialization/trainerJson.h"
#include "globals/globals.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/logging.h"
#include "ui/view/dock/containerWidget.h"

namespace ui::settingsHelper {

const QString organization = QStringLiteral("velmora");
const QString application = QStringLiteral("Corvane2");

namespace detail {

// The native store is an INI file as well, except on Windows (registry) and macOS (property list).
bool iniBackedNativeStore() {
#if defined(Q_OS_DARWIN) || defined(Q_OS_WIN)
    return false;
#else
    return true;
#endif
}

std::unique_ptr<QSettings> openStore(Kind store) {
    return store == Kind::Native
               ? std::make_unique<QSettings>(organization, application)
               : std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             organization, application);
}

// The program's store objects, one per store file (settingsStore::Store), made at the first use
// of a file and kept to the end: writes may still come after the application object went. The
// registry's mutex is taken only to find or make a store object, never while one is written.
using settingsStore::Store;

struct StoreDefaults {
    int lockWait = Store::defaultLockWaitMilliseconds;
    std::function<void()> afterWrite;
    std::function<void()> waitingForLock;
};

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

StoreDefaults& storeDefaults() {
    static StoreDefaults defaults;
    return defaults;
}

std::map<QString, Store*>& registry() {
    static auto* stores = new std::map<QString, Store*>();
    return *stores;
}

// Connects a new store object to storeWrites (below).
void announce(Store& store);

// The store object of the kind's file as the settings class names it now.
Store& defaultStore(Kind kind) {
    const QString name = openStore(kind)->fileName();
    Store* store = nullptr;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        Store*& found = registry()[name];
        if (found != nullptr) return *found;
        found = new Store(name, kind == Kind::Ini || iniBackedNativeStore(),
                          [kind] { return openStore(kind); });
        found->SetLockWait(storeDefaults().lockWait);
        found->SetHooks(storeDefaults().afterWrite, storeDefaults().waitingForLock);
        store = found;
    }
    announce(*store);
    return *store;
}

std::vector<Store*> defaultStores() {
    return {&defaultStore(Kind::Native), &defaultStore(Kind::Ini)};
}

}  // namespace detail

namespace {

// How long a write of the sessions' file waits for another copy's lock.
std::atomic<int>& sessionsLockWait() {
    static std::atomic<int> milliseconds{Store::defaultLockWaitMilliseconds};
    return milliseconds;
}

// The training sessions' own file. Its writes (on the sessions' worker thread, or a retry) are
// made one at a time under the file mutex, and across running copies under the file's own lock
// ("<file>.writelock"); each checks first that the file still holds what this copy last read from
// it or wrote to it (its stamp, as for the shared values). When another copy stored its sessions
// since, nothing is written: the text waits as a conflict for the GUI thread to settle (see
// takeTrainingSessionsConflict). A write that fails leaves its text unstored: read in place of the
// file's in this process, written again with the next write of a store or asked about at quit,
// unless a newer list is written first. The state mutex guards only the unstored text, the
// reason, the known stamp and the conflict; no other lock is taken while it is held.
namespace sessionsGuard {

std::mutex& fileMutex() {
    static std::mutex sessionsFileMutex;
    return sessionsFileMutex;
}

std::mutex& stateMutex() {
    static std::mutex sessionsStateMutex;
    return sessionsStateMutex;
}

std::optional<QByteArray>& unstored() {
    static std::optional<QByteArray> text;
    return text;
}

QString& failure() {
    static QString text;
    return text;
}

settingsStore::Cause& failureCause() {
    static settingsStore::Cause cause = settingsStore::Cause::None;
    return cause;
}

// The stamp of the file's text this copy last read or wrote (empty: there was no file); nothing
// until the file was first read, and a write is then not checked.
std::optional<QByteArray>& known() {
    static std::optional<QByteArray> stamp;
    return stamp;
}

// What identifies one written file: a write puts a new file in the old one's place. Compared only
// to skip reading a file nobody wrote since this copy read or wrote it; the stamps decide.
struct FileMark {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds

    bool operator==(const FileMark& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified == other.modified;
    }
};

FileMark markOf(const QString& path) {
    FileMark mark;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return mark;
    mark.exists = true;
    mark.device = status.st_dev;
    mark.inode = status.st_ino;
    mark.size = status.st_size;
    mark.modified =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return mark;
}

// The file as it was when known was taken; nothing when not taken with it.
std::optional<FileMark>& knownMark() {
    static std::optional<FileMark> mark;
    return mark;
}

std::optional<TrainingSessionsConflict>& conflict() {
    static std::optional<TrainingSessionsConflict> found;
    return found;
}

std::optional<QByteArray> unstoredText() {
    std::lock_guard<std::mutex> state(stateMutex());
    return unstored();
}

// The stamp of a sessions' text: its length and a 64-bit digest. Stamps never leave the process
// and only tell one written text from another; a cryptographic digest of the several megabytes
// cost some 40 ms a write.
QByteArray stampOf(const std::optional<QByteArray>& text) {
    if (!text) return QByteArray();
    const std::size_t digest =
        std::hash<std::string_view>{}(std::string_view(text->constData(), text->size()));
    QByteArray stamp;
    stamp.append(reinterpret_cast<const char*>(&digest), sizeof digest);
    stamp.append(QByteArray::number(text->size()));
    return stamp;
}

// Taken right after the file was read or written, before anybody else may write it.
void setKnown(const std::optional<QByteArray>& text, const FileMark& mark) {
    std::lock_guard<std::mutex> state(stateMutex());
    known() = stampOf(text);
    knownMark() = mark;
}

struct Outcome {
    bool written = true;
    bool hadUnstored = false;
    // Another copy stored its sessions since: nothing was written (see conflict).
    bool conflict = false;
};

// The file's text; nothing when there is no file. False when it exists and cannot be read.
bool readStored(const QString& path, std::optional<QByteArray>& text, QString& error) {
    QFile file(path);
    text.reset();
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    text = file.readAll();
    return true;
}

// Writes the text to the file when it still holds what this copy knows; with the file mutex
// held. changedHere: whether the text holds a change of this copy's since it last read or wrote
// the file (a list it only reads back is not one).
Outcome write(const QByteArray& text, bool changedHere) {
    const QString path = trainingSessionsFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::optional<QByteArray> knownStamp;
    std::optional<FileMark> knownFile;
    {
        std::lock_guard<std::mutex> state(stateMutex());
        knownStamp = known();
        knownFile = knownMark();
        // A list left unstored, or waiting in a conflict as changed, is a change of this copy's
        // that the text holds as well (a later list only grows from it).
        changedHere = changedHere || unstored().has_value() ||
                      (conflict().has_value() && conflict()->changedHere);
    }
    const QByteArray textStamp = stampOf(text);
    QString error;
    settingsStore::Cause cause = settingsStore::Cause::None;
    Outcome outcome;
    std::optional<QByteArray> stored;
    QLockFile lock(path + QStringLiteral(".writelock"));
    lock.setStaleLockTime(Store::staleLockMilliseconds);
    if (!lock.tryLock(sessionsLockWait())) {
        outcome.written = false;
        cause = lock.error() == QLockFile::LockFailedError   ? settingsStore::Cause::LockHeld
                : lock.error() == QLockFile::PermissionError ? settingsStore::Cause::ReadOnly
                                                             : settingsStore::Cause::DiskFull;
    } else if (knownStamp && knownFile && knownFile->exists && *knownFile == markOf(path)) {
        // The very file this copy last read or wrote (the same device, inode, size and time):
        // it holds the text of the known stamp, and need not be read to know it.
        if (textStamp != *knownStamp)
            outcome.written = fileSaving::write(path, text, &error) == fileSaving::Result::Saved;
    } else if (!readStored(path, stored, error)) {
        outcome.written = false;
        cause = settingsStore::Cause::ReadOnly;
    } else if (stored && *stored == text) {
        // Stored already, by this copy or another.
    } else if (knownStamp && stored && stampOf(stored) != *knownStamp) {
        // Another copy stored its own since (without a file, nobody's sessions are lost).
        outcome.written = false;
        outcome.conflict = true;
    } else {
        outcome.written = fileSaving::write(path, text, &error) == fileSaving::Result::Saved;
    }
    if (!outcome.written && !outcome.conflict && cause == settingsStore::Cause::None) {
        const QFileInfo file(path);
        cause =
            (file.exists() && !file.isWritable()) || !QFileInfo(file.absolutePath()).isWritable()
                ? settingsStore::Cause::ReadOnly
                : settingsStore::Cause::DiskFull;
    }
    // Still under the lock: the file as this copy left it.
    const FileMark mark = outcome.written ? markOf(path) : FileMark();
    std::lock_guard<std::mutex> state(stateMutex());
    outcome.hadUnstored = unstored().has_value();
    if (outcome.written) {
        unstored().reset();
        known() = textStamp;
        knownMark() = mark;
    } else if (outcome.conflict) {
        // The text is not lost: it waits in the conflict until the user decides.
        unstored().reset();
        conflict() = TrainingSessionsConflict{
            QString::fromUtf8(text),
            stored ? std::optional<QString>(QString::fromUtf8(*stored)) : std::nullopt,
            stampOf(stored), changedHere && textStamp != *knownStamp};
    } else {
        unstored() = text;
        failureCause() = cause;
        failure() =
            QDir::toNativeSeparators(path) + QStringLiteral(": ") + settingsStore::causeText(cause);
        qCWarning(lcSettings).noquote() << "settings: training sessions not written to" << path
                                        << "-" << settingsStore::causeText(cause) << error;
    }
    return outcome;
}

// Writes again what a failed write left unstored (nothing when a newer list was written since).
Outcome writeUnstored() {
    std::lock_guard<std::mutex> file(fileMutex());
    const std::optional<QByteArray> text = unstoredText();
    if (!text) return Outcome{};
    return write(*text, true);
}

}  // namespace sessionsGuard

}  // namespace
using namespace detail;

StoreWrites& storeWrites() {
    // Made once and kept to the end: writes may still come after the application object went.
    static StoreWrites* writes = [] {
        qRegisterMetaType<SharedValue>("ui::settingsHelper::SharedValue");
        return new StoreWrites();
    }();
    return *writes;
}

namespace {

std::optional<SharedValue> sharedValueOfKey(const QString& key);

}  // namespace

namespace detail {

void announce(Store& store) {
    QObject::connect(&store, &Store::writeFailed, &storeWrites(), &StoreWrites::writeFailed,
                     Qt::DirectConnection);
    QObject::connect(
        &store, &Store::allStored, &storeWrites(),
        [] {
            if (unstoredSettings().isEmpty()) emit storeWrites().allStored();
        },
        Qt::DirectConnection);
    QObject::connect(
        &store, &Store::sharedConflict, &storeWrites(),
        [](const QString& key) {
            if (const std::optional<SharedValue> value = sharedValueOfKey(key))
                emit storeWrites().sharedValueConflict(*value);
        },
        Qt::DirectConnection);
}

}  // namespace detail

bool recoverStoresCutShort() {
    bool replaced = defaultStore(Kind::Ini).CheckNow();
    if (iniBackedNativeStore()) replaced = defaultStore(Kind::Native).CheckNow() || replaced;
    return replaced;
}

QStringList unstoredSettings() {
    enum Kind { Schemas, RangeTree, TrainingSets, TrainingResults, Layout, Other, Kinds };
    bool found[Kinds] = {};
    found[TrainingResults] = sessionsGuard::unstoredText().has_value();
    static const QStringList layoutKeys{QStringLiteral("rect"), QStringLiteral("maximized"),
                                        QStringLiteral("dockState"),
                                        QStringLiteral("advancedDockState")};
    for (const Store* store : defaultStores()) {
        for (const QString& key : store->UnstoredKeys()) {
            if (key == QLatin1String("boardHits/boardHitSchemas")) {
                found[Schemas] = true;
            } else if (key == QLatin1String("rangeManipulation/customRangeTree")) {
                found[RangeTree] = true;
            } else if (key == QLatin1String("rangeTrainer/trainingSets")) {
                found[TrainingSets] = true;
            } else if (layoutKeys.contains(key.section(QLatin1Char('/'), -1))) {
                found[Layout] = true;
            } else {
                found[Other] = true;
            }
        }
    }
    const QString names[Kinds] = {
        QCoreApplication::translate("ui::settingsHelper", "the board-hit schemas"),
        QCoreApplication::translate("ui::settingsHelper", "the range tree"),
        QCoreApplication::translate("ui::settingsHelper", "the training sets"),
        QCoreApplication::translate("ui::settingsHelper", "the training results"),
        QCoreApplication::translate("ui::settingsHelper", "the window layout"),
        QCoreApplication::translate("ui::settingsHelper", "other settings")};
    QStringList what;
    for (int kind = 0; kind < Kinds; ++kind) {
        if (found[kind]) what << names[kind];
    }
    return what;
}

QString unstoredSettingsReason() {
    QStringList reasons;
    for (const Store* store : defaultStores()) {
        const QString reason = store->FailureText();
        if (!reason.isEmpty() && !reasons.contains(reason)) reasons << reason;
    }
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    if (sessionsGuard::unstored()) reasons << sessionsGuard::failure();
    return reasons.join(QStringLiteral("; "));
}

settingsStore::Cause unstoredSettingsCause() {
    for (const Store* store : defaultStores()) {
        const settingsStore::Cause cause = store->FailureCause();
        if (cause != settingsStore::Cause::None) return cause;
    }
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    return sessionsGuard::unstored() ? sessionsGuard::failureCause() : settingsStore::Cause::None;
}

bool storeUnstoredSettings() {
    // A list of sessions still queued is newer than one left unstored.
    waitForTrainingSessionsWrite();
    for (Store* store : defaultStores()) {
        if (store->HasUnstored()) store->WriteUnstored();
    }
    storeUnstoredSessions();
    return unstoredSettings().isEmpty();
}

void discardUnstoredSettings() {
    bool hadUnstored = false;
    for (Store* store : defaultStores()) hadUnstored = store->DiscardUnstored() || hadUnstored;
    {
        std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
        hadUnstored = sessionsGuard::unstored().has_value() || hadUnstored;
        sessionsGuard::unstored().reset();
    }
    if (hadUnstored) emit storeWrites().allStored();
}

void setStoreWriteHooks(std::function<void()> afterWrite, std::function<void()> waitingForLock) {
    std::lock_guard<std::mutex> lock(registryMutex());
    storeDefaults().afterWrite = std::move(afterWrite);
    storeDefaults().waitingForLock = std::move(waitingForLock);
    for (auto& store : registry())
        store.second->SetHooks(storeDefaults().afterWrite, storeDefaults().waitingForLock);
}

void setStoreLockWait(int milliseconds) {
    std::lock_guard<std::mutex> lock(registryMutex());
    storeDefaults().lockWait = milliseconds;
    sessionsLockWait() = milliseconds;
    for (auto& store : registry()) store.second->SetLockWait(milliseconds);
}

QString writablePath() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir(path).exists()) {
        QDir().mkpath(path);
    }
    return path;
}

// Shared values

namespace {

struct SharedKey {
    QString group;
    QString key;
};

SharedKey sharedKey(SharedValue value) {
    switch (value) {
        case SharedValue::RangeTree:
            return {QStringLiteral("rangeManipulation"), QStringLiteral("customRangeTree")};
        case SharedValue::BoardHitSchemas:
            return {QStringLiteral("boardHits"), QStringLiteral("boardHitSchemas")};
        case SharedValue::TrainingSets:
            break;
    }
    return {QStringLiteral("rangeTrainer"), QStringLiteral("trainingSets")};
}

std::optional<SharedValue> sharedValueOfKey(const QString& key) {
    for (const SharedValue value :
         {SharedValue::RangeTree, SharedValue::BoardHitSchemas, SharedValue::TrainingSets}) {
        const SharedKey shared = sharedKey(value);
        if (key == shared.group + QLatin1Char('/') + shared.key) return value;
    }
    return std::nullopt;
}

using settingsStore::stampOf;

}  // namespace

QByteArray sharedStamp(const QString& text) {
    return stampOf(text);
}

std::optional<QString> storedShared(SharedValue value, QByteArray& stamp) {
    const SharedKey key = sharedKey(value);
    Group group(Kind::Ini, key.group);
    std::optional<QString> stored = group.storedText(key.key);
    stamp = stampOf(stored);
    return stored;
}

SharedWrite memorizeShared(SharedValue value, const QString& text, const QByteArray& known,
                           bool changedHere) {
    const SharedKey key = sharedKey(value);
    Group group(Kind::Ini, key.group);
    const QString fullKey = group.fullKey(key.key);
    group.setShared(key.key, settingsStore::Shared{text, known, changedHere});
    const settingsStore::Written written = group.commit();
    SharedWrite result;
    const auto stamp = written.stamps.find(fullKey);
    result.stamp = stamp != written.stamps.end() ? stamp->second : known;
    for (const settingsStore::Conflict& conflict : written.conflicts) {
        if (conflict.key != fullKey) continue;
        result.outcome = conflict.changedHere ? SharedWrite::BothChanged : SharedWrite::TakeStored;
        result.stored = conflict.stored;
        result.stamp = conflict.storedStamp;
    }
    return result;
}

std::optional<SharedConflict> takeSharedConflict(SharedValue value) {
    const SharedKey key = sharedKey(value);
    const std::optional<settingsStore::Conflict> conflict =
        defaultStore(Kind::Ini).TakeConflict(key.group + QLatin1Char('/') + key.key);
    if (!conflict) return std::nullopt;
    return SharedConflict{conflict->own, conflict->stored, conflict->storedStamp};
}

std::vector<SharedValue> sharedConflicts() {
    std::vector<SharedValue> values;
    for (const QString& key : defaultStore(Kind::Ini).ConflictKeys()) {
        if (const std::optional<SharedValue> value = sharedValueOfKey(key))
            values.push_back(*value);
    }
    return values;
}

namespace {

const QString trainingSessionsKey = QStringLiteral("trainingSessions");

// After a write of the sessions' file, with no lock held (whoever is told may read the
// settings): a failure is told; once the file holds the sessions, the list an older version kept
// in the INI store (read until then, see rememberTrainingSessions) is dropped from there, and the
// end of what was unstored is told.
void sessionsWritten(const sessionsGuard::Outcome& outcome) {
    if (outcome.conflict) {
        // Settled on the GUI thread; what was unstored waits in the conflict now.
        if (outcome.hadUnstored && unstoredSettings().isEmpty()) emit storeWrites().allStored();
        return;
    }
    if (!outcome.written) {
        emit storeWrites().writeFailed();
        return;
    }
    {
        Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
        if (group.contains(trainingSessionsKey)) group.remove(trainingSessionsKey);
    }
    if (outcome.hadUnstored && unstoredSettings().isEmpty()) emit storeWrites().allStored();
}

}  // namespace

bool detail::storeUnstoredSessions() {
    if (!sessionsGuard::unstoredText()) return true;
    const sessionsGuard::Outcome outcome = sessionsGuard::writeUnstored();
    sessionsWritten(outcome);
    return outcome.written;
}

namespace {

// Writes the sessions' text to their file: a temporary file beside it takes the text and replaces
// the old file only once all of it is written, so a failed write leaves the old file as it was
// and the text unstored. True when the file holds the text.

bool storeTrainingSessionsText(const QByteArray& trainingSessionsJson, bool changedHere) {
    sessionsGuard::Outcome outcome;
    {
        std::lock_guard<std::mutex> file(sessionsGuard::fileMutex());
        outcome = sessionsGuard::write(trainingSessionsJson, changedHere);
    }
    sessionsWritten(outcome);
    return outcome.written;
}

// The worker thread that writes queued session lists, one at a time, the newest queued one next.
// Started with the first list.
class SessionWriter {
public:
    static SessionWriter& instance() {
        static SessionWriter writer;
        return writer;
    }

    void queue(std::vector<backend::rangeTrainer::TrainingSession> sessions, bool changedHere) {
        std::unique_lock<std::mutex> lock(mutex);
        // A list that replaces one not yet written holds that one's changes too.
        pendingChanged = changedHere || (pending && pendingChanged);
        pending = std::move(sessions);
        if (!thread.joinable()) {
            thread = std::thread([this] { run(); });
            // Whatever is queued when the application object goes is written before.
            qAddPostRoutine([] { SessionWriter::instance().wait(); });
        }
        changed.notify_all();
    }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !pending && !writing; });
    }

    ~SessionWriter() {
        {
            std::unique_lock<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        if (thread.joinable()) thread.join();
    }

private:
    SessionWriter() = default;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return pending || stopping; });
            if (!pending) return;
            const std::vector<backend::rangeTrainer::TrainingSession> sessions =
                std::move(*pending);
            const bool changedHere = pendingChanged;
            pending.reset();
            writing = true;
            lock.unlock();
            try {
                storeTrainingSessionsText(
                    QByteArray::fromStdString(
                        backend::serialization::writeTrainingSessions(sessions)),
                    changedHere);
            } catch (const std::exception& error) {
                qCWarning(lcSettings).noquote()
                    << "settings: training sessions not written:" << error.what();
            }
            lock.lock();
            writing = false;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::vector<backend::rangeTrainer::TrainingSession>> pending;
    bool pendingChanged = false;
    bool writing = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace

QString trainingSessionsFile() {
    const QFileInfo ini(
        QSettings(QSettings::IniFormat, QSettings::UserScope, organization, application)
            .fileName());
    return ini.absolutePath() + QLatin1Char('/') + ini.completeBaseName() +
           QStringLiteral(".trainingSessions.json");
}

QString rememberTrainingSessions() {
    waitForTrainingSessionsWrite();
    // What a failed write left unstored is what this process goes on with.
    if (const std::optional<QByteArray> unstored = sessionsGuard::unstoredText())
        return QString::fromUtf8(*unstored);
    QFile file(trainingSessionsFile());
    if (file.exists()) {
        // Marked before the read: a write meanwhile makes the next check read again.
        const sessionsGuard::FileMark mark = sessionsGuard::markOf(file.fileName());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            sessionsGuard::setKnown(text, mark);
            return QString::fromUtf8(text);
        }
        // The next write would replace what could not be read: it is moved aside first (a rename
        // needs no read permission), and the list starts empty.
        const QString aside =
            file.fileName() + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        const bool kept = QFile::rename(file.fileName(), aside);
        qCWarning(lcSettings).noquote()
            << "settings: training sessions not read from" << file.fileName() << "-"
            << file.errorString() << (kept ? "- kept as " + aside : QStringLiteral("- not moved"));
        if (kept) sessionsGuard::setKnown(std::nullopt, sessionsGuard::FileMark());
        return QString("");
    }
    sessionsGuard::setKnown(std::nullopt, sessionsGuard::FileMark());
    // Sessions stored by an older version, until the first write puts them into the file.
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    return readString(group, trainingSessionsKey).value_or(QString(""));
}

void memorizeTrainingSessions(const QString& trainingSessionsJson) {
    waitForTrainingSessionsWrite();
    storeTrainingSessionsText(trainingSessionsJson.toUtf8(), true);
}

void memorizeTrainingSessionsInBackground(
    std::vector<backend::rangeTrainer::TrainingSession> sessions, bool changedHere) {
    SessionWriter::instance().queue(std::move(sessions), changedHere);
}

void waitForTrainingSessionsWrite() {
    SessionWriter::instance().wait();
}

std::optional<TrainingSessionsConflict> takeTrainingSessionsConflict() {
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    std::optional<TrainingSessionsConflict> found;
    std::swap(found, sessionsGuard::conflict());
    return found;
}

void acceptStoredTrainingSessions(const QByteArray& stamp) {
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    sessionsGuard::known() = stamp;
    sessionsGuard::knownMark().reset();
}

bool trainingSessionsStoredElsewhere() {
    const QString path = trainingSessionsFile();
    const sessionsGuard::FileMark mark = sessionsGuard::markOf(path);
    std::optional<QByteArray> knownStamp;
    {
        std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
        knownStamp = sessionsGuard::known();
        // The very file this copy read or wrote: nobody stored since.
        if (!knownStamp || sessionsGuard::knownMark() == mark) return false;
    }
    std::optional<QByteArray> stored;
    QString error;
    // An unreadable file is left to the next write, which says so.
    if (!sessionsGuard::readStored(path, stored, error)) return false;
    const QByteArray now = sessionsGuard::stampOf(stored);
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    if (now != sessionsGuard::known()) return true;
    // The same text in another file (or the mark was not taken): checked by its mark next time,
    // unless the file changed while it was read.
    if (sessionsGuard::markOf(path) == mark) sessionsGuard::knownMark() = mark;
    return false;
}

}  // namespace ui::settingsHelper
