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

namespace {

// Built-in first-start values, compiled in from resources/defaults.qrc.
const QString builtInRangeTreeResource = QStringLiteral(":/resources/defaults/customRangeTree.cvt");
const QString builtInTrainingSetsResource =
    QStringLiteral(":/resources/defaults/trainingSets.json");

// Upper end of the auto-save seconds; this value and everything above it mean "auto-save off".
constexpr int autoSaveOffSeconds = 86400;

enum class Kind { Native, Ini };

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

// Writes again the training sessions a failed write left unstored; true when none are left.
bool storeUnstoredSessions();

// A view of one group of a store for one accessor call. What it is given is written when it goes
// (see settingsStore::Store::Write), together with whatever earlier writes left unstored, and the
// other store's and the training sessions' unstored values follow a write that succeeded. Until
// then reads give the unstored values.
//
// The INI form keeps the keys outside every group in a section "[General]" and therefore writes a
// group called "general" as "[%General]", which it reads back as the group "General". Keys of
// such a group are written as "General/key", so that what a later start reads from the file is
// what was written; a value still held under "general/key" (written so in this process by an
// older form) is read first and dropped on the next write.
class Group {
public:
    Group(Kind kind, const QString& group)
        : kind_(kind),
          store_(defaultStore(kind)),
          group_(group),
          prefix_(group + QLatin1Char('/')) {
        settings_ = store_.Open();
        // Read again when the store was replaced.
        if (store_.CheckOnce()) settings_->sync();
        if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 && store_.Guarded()) {
            prefix_ = QStringLiteral("General/");
            if (group != QLatin1String("General")) alternativePrefix_ = group + QLatin1Char('/');
        }
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    ~Group() { commit(); }

    bool contains(const QString& key) const { return containsKey(readKey(key)); }
    QVariant value(const QString& key) const { return valueOf(readKey(key)); }
    // Written when the object goes (see commit).
    void setValue(const QString& key, const QVariant& value) {
        written_[prefix_ + key] = value;
        if (!alternativePrefix_.isEmpty()) written_[alternativePrefix_ + key] = std::nullopt;
    }
    void remove(const QString& key) {
        written_[prefix_ + key] = std::nullopt;
        if (!alternativePrefix_.isEmpty()) written_[alternativePrefix_ + key] = std::nullopt;
    }
    // A shared value, written only over its base (see settingsStore::Shared).
    void setShared(const QString& key, settingsStore::Shared value) {
        shared_[prefix_ + key] = std::move(value);
    }

    // Writes what the object was given, once; later calls (and the destructor) write nothing.
    settingsStore::Written commit() {
        if (committed_ || (written_.empty() && shared_.empty())) return {};
        committed_ = true;
        settingsStore::Written result = store_.Write(*settings_, written_, shared_);
        if (!result.stored) return result;
        Store& other = defaultStore(kind_ == Kind::Native ? Kind::Ini : Kind::Native);
        if (&other != &store_ && other.HasUnstored()) other.WriteUnstored();
        // The sessions' file follows too, with no store's lock held.
        storeUnstoredSessions();
        return result;
    }

    // The key's full name in the store.
    QString fullKey(const QString& key) const { return prefix_ + key; }
    // The stored text of the key as it is, without what this process left unstored.
    std::optional<QString> storedText(const QString& key) const {
        if (!settings_->contains(prefix_ + key)) return std::nullopt;
        return settings_->value(prefix_ + key).toString();
    }

    // A stored value that could not be used: say which key falls back.
    void reportUnreadable(const QString& key, const QString& fallback) const {
        qCDebug(lcSettings).noquote()
            << "settings: unreadable value of" << group_ + "/" + key << "read as" << fallback;
    }
    void reportClamped(const QString& key, long long stored, long long read) const {
        qCDebug(lcSettings).noquote() << "settings: value" << stored << "of" << group_ + "/" + key
                                      << "outside its limits, read as" << read;
    }

private:
    // The value written by this object, or left unstored by a failed write, under the full key,
    // if any (nothing inside: removed).
    std::optional<std::optional<QVariant>> unstoredValue(const QString& fullKey) const {
        const auto own = written_.find(fullKey);
        if (own != written_.end()) return own->second;
        const auto shared = shared_.find(fullKey);
        if (shared != shared_.end()) return QVariant(shared->second.text);
        return store_.UnstoredValue(fullKey);
    }
    bool containsKey(const QString& fullKey) const {
        if (const auto pending = unstoredValue(fullKey)) return pending->has_value();
        return settings_->contains(fullKey);
    }
    QVariant valueOf(const QString& fullKey) const {
        if (const auto pending = unstoredValue(fullKey)) return pending->value_or(QVariant());
        return settings_->value(fullKey);
    }
    QString readKey(const QString& key) const {
        if (!alternativePrefix_.isEmpty() && containsKey(alternativePrefix_ + key)) {
            return alternativePrefix_ + key;
        }
        return prefix_ + key;
    }

    Kind kind_;
    Store& store_;
    settingsStore::Entries written_;
    settingsStore::SharedEntries shared_;
    bool committed_ = false;
    std::unique_ptr<QSettings> settings_;
    QString group_;
    QString prefix_;
    QString alternativePrefix_;
};

// Reads of single values. Each returns nothing when the key is absent or its value does not
// convert (the latter with a debug line), so the caller substitutes the key's default.

std::optional<bool> readBool(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::Bool) return value.toBool();
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
        if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    } else if (value.canConvert<long long>()) {
        bool ok = false;
        const long long number = value.toLongLong(&ok);
        if (ok && (number == 0 || number == 1)) return number == 1;
    }
    group.reportUnreadable(key, QStringLiteral("its default"));
    return std::nullopt;
}

std::optional<long long> readInteger(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    bool ok = false;
    long long number = 0;
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        number = value.toString().trimmed().toLongLong(&ok);
    } else if (value.type() == QVariant::Int || value.type() == QVariant::LongLong ||
               value.type() == QVariant::UInt || value.type() == QVariant::ULongLong) {
        number = value.toLongLong(&ok);
    }
    if (!ok) {
        group.reportUnreadable(key, QStringLiteral("its default"));
        return std::nullopt;
    }
    return number;
}

// An integer setting with the default for absent or unreadable values, and limits: a value
// outside [lowest, highest] reads as the nearest limit.
int readInt(const Group& group, const QString& key, int fallback,
            long long lowest = std::numeric_limits<int>::min(),
            long long highest = std::numeric_limits<int>::max()) {
    const auto stored = readInteger(group, key);
    if (!stored) return fallback;
    const long long clamped = std::clamp(*stored, lowest, highest);
    if (clamped != *stored) group.reportClamped(key, *stored, clamped);
    return static_cast<int>(clamped);
}

bool readBoolOr(const Group& group, const QString& key, bool fallback) {
    return readBool(group, key).value_or(fallback);
}

// Texts: every stored scalar converts; a list or a geometry value does not.
std::optional<QString> readString(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    switch (value.type()) {
        case QVariant::String:
        case QVariant::ByteArray:
        case QVariant::Int:
        case QVariant::UInt:
        case QVariant::LongLong:
        case QVariant::ULongLong:
        case QVariant::Double:
        case QVariant::Bool:
            return value.toString();
        default:
            group.reportUnreadable(key, QStringLiteral("its default"));
            return std::nullopt;
    }
}

std::optional<QRect> readRect(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::Rect) {
        const QRect rect = value.toRect();
        if (rect.isValid()) return rect;
    }
    group.reportUnreadable(key, QStringLiteral("absent"));
    return std::nullopt;
}

// Saved states of windows and docking containers; the caller says what goes unrestored.
std::optional<QByteArray> readByteArray(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::ByteArray) return value.toByteArray();
    group.reportUnreadable(key, QStringLiteral("nothing restored"));
    return std::nullopt;
}

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings).noquote() << "settings: built-in default" << path << "is missing";
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// A short text (a path, an address, a version): one longer than its bound is read as unreadable,
// so that a damaged or hostile store cannot hand megabytes to a label or a dialog.
std::optional<QString> readShortString(const Group& group, const QString& key) {
    std::optional<QString> text = readString(group, key);
    if (text && !backend::serialization::textWithinLimit(text->toStdString(),
                                                         backend::serialization::kPathBound)) {
        group.reportUnreadable(key, QStringLiteral("its default"));
        return std::nullopt;
    }
    return text;
}

// A stored text that is not blank, else the built-in one from the resources.
QString readTextOrResource(const Group& group, const QString& key, const QString& resource,
                           const QString& resourceName) {
    if (group.contains(key)) {
        const auto stored = readString(group, key);
        if (stored && !stored->trimmed().isEmpty()) return *stored;
        if (stored) group.reportUnreadable(key, resourceName);
    }
    return resourceText(resource);
}

}  // namespace

std::map<QString, double>& windowMarginFactors() {
    static std::map<QString, double> factors{
        {QStringLiteral("mainWindow"), 0.05},
        {QStringLiteral("historyWindow"), 0.2},
        {QStringLiteral("noteDialog"), 0.4},
        {QStringLiteral("handRangeManipulationWindow1"), 0.1},
        {QStringLiteral("handRangeManipulationWindow2"), 0.1},
        {QStringLiteral("handRangeManipulationWindow3"), 0.1},
        {QStringLiteral("handRangeManipulationWindow4"), 0.1},
        {QStringLiteral("handRangeManipulationWindow5"), 0.1},
        {QStringLiteral("layoutSelectionDialog"), 0.3},
        {QStringLiteral("aboutDialog"), 0.5},
        {QStringLiteral("updateDialog"), 0.6},
        {QStringLiteral("releaseNotesDialog"), 0.3},
        {QStringLiteral("optionsDialog"), 0.2},
        {QStringLiteral("boardHitGroupSchemaDialog"), 0.1},
    };
    return factors;
}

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

void takeStamp(const Group& group, const QString& key, QByteArray* stamp) {
    if (stamp != nullptr) *stamp = stampOf(group.storedText(key));
}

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

// general

QString lastFolder() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readShortString(group, QStringLiteral("lastFolder")).value_or(QString());
}

void memorizeLastFolder(const QString& folder) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("lastFolder"), folder);
}

void memorizeLastFolderByPath(const QString& filePath) {
    int separator = filePath.lastIndexOf(QLatin1Char('/'));
    if (separator < 0) separator = filePath.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0) return;
    memorizeLastFolder(filePath.left(separator));
}

void rememberRecentFilesList(QStringList& files) {
    Group group(Kind::Native, QStringLiteral("general"));
    const QString key = QStringLiteral("recentlyOpenedFiles");
    files.clear();
    if (!group.contains(key)) return;
    const QVariant value = group.value(key);
    // "@Invalid()", the text earlier versions wrote for an empty list, reads as no value.
    if (!value.isValid()) return;
    if (value.type() == QVariant::StringList || value.type() == QVariant::List ||
        value.type() == QVariant::String) {
        // A one-entry list is stored as a bare text; an empty text is no entry.
        for (const QString& file : value.toStringList()) {
            if (!file.isEmpty()) files.append(file);
        }
        return;
    }
    group.reportUnreadable(key, QStringLiteral("an empty list"));
}

void memorizeRecentFilesList(const QStringList& files) {
    Group group(Kind::Native, QStringLiteral("general"));
    // The INI form writes an empty list as "@Invalid()", no value once read back; an empty text
    // reads back as a list without entries.
    group.setValue(QStringLiteral("recentlyOpenedFiles"),
                   files.isEmpty() ? QVariant(QString()) : QVariant(files));
}

bool rememberAutoSave() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("autoSaveDone"), false);
}

void memorizeAutoSaveDone() {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveDone"), true);
}

void memorizeAutoSaveDeleted() {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveDone"), false);
}

int rememberAutoSaveSeconds() {
    Group group(Kind::Native, QStringLiteral("general"));
    const QString key = QStringLiteral("autoSaveSeconds");
    const auto stored = readInteger(group, key);
    if (!stored) return 15;
    // 86400 and above stand for "off" and stay off; too large for an int still means off.
    if (*stored >= autoSaveOffSeconds) {
        return static_cast<int>(std::min<long long>(*stored, std::numeric_limits<int>::max()));
    }
    if (*stored < 1) {
        group.reportClamped(key, *stored, 1);
        return 1;
    }
    return static_cast<int>(*stored);
}

void memorizeAutoSaveSeconds(int seconds) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveSeconds"), seconds);
}

bool rememberDarkMode() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("darkMode"), false);
}

void memorizeDarkMode(bool darkMode) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("darkMode"), darkMode);
}

bool rememberShowTutorialToolTips() {
    Group group(Kind::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("showTutorialTooltips"), true);
}

void memorizeShowTutorialToolTips(bool show) {
    Group group(Kind::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("showTutorialTooltips"), show);
}

// rangeManipulation, rangeManipulationWindow

bool colorizeGroupTreeAtInsert() {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    return readBoolOr(group, QStringLiteral("colorizeGroupTreeAtInsert"), true);
}

QString customRangeTree(QByteArray* stamp) {
    Group group(Kind::Ini, QStringLiteral("rangeManipulation"));
    takeStamp(group, QStringLiteral("customRangeTree"), stamp);
    return readTextOrResource(group, QStringLiteral("customRangeTree"), builtInRangeTreeResource,
                              QStringLiteral("the built-in tree"));
}

void memorizeCustomRangeTree(const QString& rangeTreeXml) {
    Group group(Kind::Ini, QStringLiteral("rangeManipulation"));
    group.setValue(QStringLiteral("customRangeTree"), rangeTreeXml);
}

bool rememberUnselectItemsWithRightMouseButton() {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    return readBoolOr(group, QStringLiteral("unselectCardWithRightButton"), false);
}

void memorizeUnselectItemsWithRightMouseButton(bool unselect) {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    group.setValue(QStringLiteral("unselectCardWithRightButton"), unselect);
}

int rememberHideCombinationsBelowPixels() {
    Group group(Kind::Native, QStringLiteral("rangeManipulation"));
    return readInt(group, QStringLiteral("hideCombinationsBelowPixelSize"), 20);
}

QSize handMatrixSize() {
    Group group(Kind::Native, QStringLiteral("rangeManipulationWindow"));
    const QString key = QStringLiteral("handMatrixSize");
    const QSize fallback(450, 450);
    if (!group.contains(key)) return fallback;
    const QVariant value = group.value(key);
    if (value.type() != QVariant::Size) {
        group.reportUnreadable(key, QStringLiteral("450 x 450"));
        return fallback;
    }
    const QSize stored = value.toSize();
    const QSize clamped(std::clamp(stored.width(), 200, 9999),
                        std::clamp(stored.height(), 200, 9999));
    if (clamped != stored) {
        qCDebug(lcSettings).noquote()
            << "settings: value of rangeManipulationWindow/handMatrixSize outside"
            << "its limits, read as" << clamped;
    }
    return clamped;
}

void memorizeHandMatrixSize(const QSize& size) {
    Group group(Kind::Native, QStringLiteral("rangeManipulationWindow"));
    group.setValue(QStringLiteral("handMatrixSize"), size);
}

// boardHits

void memorizeBoardHitSchemas(const QString& schemasJson) {
    Group group(Kind::Ini, QStringLiteral("boardHits"));
    group.setValue(QStringLiteral("boardHitSchemas"), schemasJson);
}

std::optional<QString> storedBoardHitSchemas(QByteArray* stamp) {
    Group group(Kind::Ini, QStringLiteral("boardHits"));
    takeStamp(group, QStringLiteral("boardHitSchemas"), stamp);
    if (!group.contains(QStringLiteral("boardHitSchemas"))) return std::nullopt;
    return group.value(QStringLiteral("boardHitSchemas")).toString();
}

int rememberSelectedBoardHitSchema() {
    Group group(Kind::Native, QStringLiteral("boardHits"));
    const int index = readInt(group, QStringLiteral("boardHitSchemaIndex"), 1);
    qCDebug(lcSettings).nospace() << "from settings: " << index;
    return index;
}

std::optional<int> storedSelectedBoardHitSchema() {
    Group group(Kind::Native, QStringLiteral("boardHits"));
    const auto stored = readInteger(group, QStringLiteral("boardHitSchemaIndex"));
    if (!stored) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(*stored, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void memorizeSelectedBoardHitSchema(int index) {
    qCDebug(lcSettings).nospace() << "to settings: " << index;
    Group group(Kind::Native, QStringLiteral("boardHits"));
    group.setValue(QStringLiteral("boardHitSchemaIndex"), index);
}

// startupGroup

bool rememberLayoutFirstShown() {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    return readBoolOr(group, QStringLiteral("layoutSelectionShown"), false);
}

void memorizeLayoutFirstShown(bool shown) {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("layoutSelectionShown"), shown);
}

QVersionNumber rememberLastShownReleaseNotesVersionNumber() {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    const QString key = QStringLiteral("lastShownReleaseNotesVersionNumber");
    const QVersionNumber fallback(2, 0, 0);
    const auto stored = readShortString(group, key);
    if (!stored) return fallback;
    const QVersionNumber version = QVersionNumber::fromString(*stored);
    if (version.isNull()) {
        group.reportUnreadable(key, fallback.toString());
        return fallback;
    }
    return version;
}

void memorizeLastShownReleaseNotesVersionNumber(const QVersionNumber& version) {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("lastShownReleaseNotesVersionNumber"), version.toString());
}

bool rememberUserAskedForCorvane1TreeImport() {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    return readBoolOr(group, QStringLiteral("userAskedForCorvane1TreeImport"), false);
}

void memorizeUserAskedForCorvane1TreeImport(bool asked) {
    Group group(Kind::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("userAskedForCorvane1TreeImport"), asked);
}

// api, updateGroup

QString rememberBaseUrl() {
    Group group(Kind::Native, QStringLiteral("api"));
    return readShortString(group, QStringLiteral("baseURL")).value_or(globals::websiteUrl);
}

QString rememberOnlineInstallerPath(bool beta) {
    Group group(Kind::Native, QStringLiteral("api"));
    return beta ? readShortString(group, QStringLiteral("installerBetaURL"))
                      .value_or(globals::macBetaDownloadUrl)
                : readShortString(group, QStringLiteral("installerURL"))
                      .value_or(globals::macDownloadUrl);
}

bool rememberBetaMode() {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    return readBoolOr(group, QStringLiteral("betaMode"), false);
}

int rememberUpdateIntervalInSeconds() {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    return readInt(group, QStringLiteral("updateCheckIntervalInSeconds"), 10, 0, 36000);
}

void memorizeUpdateIntervalInSeconds(int seconds) {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    group.setValue(QStringLiteral("updateCheckIntervalInSeconds"), seconds);
}

std::pair<QString, QVersionNumber> rememberDownloadedUpdate() {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    const QString path = readShortString(group, QStringLiteral("downloadedUpdateLocalFilepath"))
                             .value_or(QString(""));
    const auto versionText = readShortString(group, QStringLiteral("downloadedUpdateVersion"));
    return {path, versionText ? QVersionNumber::fromString(*versionText) : QVersionNumber()};
}

void memorizeDownloadedUpdate(const QString& filePath, const QVersionNumber& version) {
    Group group(Kind::Native, QStringLiteral("updateGroup"));
    group.setValue(QStringLiteral("downloadedUpdateLocalFilepath"), filePath);
    group.setValue(QStringLiteral("downloadedUpdateVersion"), version.toString());
}

// rangeTrainer

QString rememberTrainingSets(QByteArray* stamp) {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    takeStamp(group, QStringLiteral("trainingSets"), stamp);
    return readTextOrResource(group, QStringLiteral("trainingSets"), builtInTrainingSetsResource,
                              QStringLiteral("the built-in training sets"));
}

QString builtInTrainingSets() {
    return resourceText(builtInTrainingSetsResource);
}

void memorizeTrainingSets(const QString& trainingSetsJson) {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("trainingSets"), trainingSetsJson);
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

// Writes the sessions' text to their file: a temporary file beside it takes the text and replaces
// the old file only once all of it is written, so a failed write leaves the old file as it was
// and the text unstored. True when the file holds the text.
bool storeUnstoredSessions() {
    if (!sessionsGuard::unstoredText()) return true;
    const sessionsGuard::Outcome outcome = sessionsGuard::writeUnstored();
    sessionsWritten(outcome);
    return outcome.written;
}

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

int rememberTrainingItemsForSession() {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    return readInt(group, QStringLiteral("numberOfTrainingItems"), 20, 1, 99);
}

void memorizeTrainingItemsForSession(int items) {
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("numberOfTrainingItems"), items);
}

std::pair<int, Qt::SortOrder> rememberTrainingSessionTableSorting() {
    Group group(Kind::Native, QStringLiteral("rangeTrainer"));
    const int column = readInt(group, QStringLiteral("trainingSessionTableSortColumn"), 0);
    const QString orderKey = QStringLiteral("trainingSessionTableSortOrder");
    Qt::SortOrder order = Qt::DescendingOrder;
    if (const auto stored = readInteger(group, orderKey)) {
        if (*stored == Qt::AscendingOrder || *stored == Qt::DescendingOrder) {
            order = static_cast<Qt::SortOrder>(*stored);
        } else {
            group.reportUnreadable(orderKey, QStringLiteral("descending"));
        }
    }
    return {column, order};
}

void memorizeTrainingSessionTableSorting(int column, Qt::SortOrder order) {
    Group group(Kind::Native, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("trainingSessionTableSortColumn"), column);
    group.setValue(QStringLiteral("trainingSessionTableSortOrder"), static_cast<int>(order));
}

// Window geometry

QRect windowRect(QWidget* widget, double marginFactor, const QString& groupName) {
    const QRect screen = geometryHelper::screenGeometry(widget);
    const int dx = static_cast<int>(screen.width() * marginFactor);
    const int dy = static_cast<int>(screen.height() * marginFactor);
    {
        Group group(Kind::Native, groupName);
        const auto stored = readRect(group, QStringLiteral("rect"));
        if (stored && geometryHelper::onScreen(*stored)) return *stored;
    }
    return QRect(QPoint(screen.left() + dx, screen.top() + dy),
                 QPoint(screen.right() - dx, screen.bottom() - dy));
}

void memorizeWidgetAppearance(const QWidget* widget) {
    Group group(Kind::Native, widget->objectName());
    group.setValue(QStringLiteral("rect"), QRect(widget->pos(), widget->size()));
    group.setValue(QStringLiteral("maximized"), widget->isMaximized());
}

void rememberWidgetAppearance(QWidget* widget) {
    const QString name = widget->objectName();
    auto& factors = windowMarginFactors();
    const auto found = factors.emplace(name, 0.0).first;
    const QRect rect = windowRect(widget, found->second, name);
    widget->move(rect.topLeft());
    widget->resize(rect.width(), rect.height());
    bool maximized = false;
    bool storedPlace = false;
    {
        Group group(Kind::Native, name);
        maximized = readBoolOr(group, QStringLiteral("maximized"), false);
        const auto stored = readRect(group, QStringLiteral("rect"));
        storedPlace = stored && geometryHelper::onScreen(*stored);
        // A default rectangle without margins gives the whole available area to the client
        // area, which pushes the frame (and the buttons at the bottom) off the screen: such a
        // window opens maximised instead, frame included. A window of fixed size keeps it.
        const QLayout* layout = widget->layout();
        const bool fixedSize =
            widget->minimumSize() == widget->maximumSize() ||
            (layout != nullptr && layout->sizeConstraint() == QLayout::SetFixedSize);
        if (!maximized && !fixedSize && found->second <= 0.0) maximized = !storedPlace;
    }
    if (maximized) {
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
        return;
    }
    // The window's final size (its layout's, at least its minimum) is known when it is shown:
    // then it is brought inside the available area, a window without a stored place centred on
    // the main window.
    geometryHelper::placeWhenShown(widget, !storedPlace);
}

void memorizeMainWindowAppearance(const QMainWindow* window) {
    memorizeWidgetAppearance(window);
    Group group(Kind::Native, window->objectName());
    group.setValue(QStringLiteral("dockState"), window->saveState());
}

void rememberMainWindowAppearance(QMainWindow* window) {
    rememberWidgetAppearance(window);
    std::optional<QByteArray> state;
    {
        Group group(Kind::Native, window->objectName());
        state = readByteArray(group, QStringLiteral("dockState"));
    }
    if (!state) return;
    if (!window->restoreState(*state)) {
        qCDebug(lcSettings).noquote()
            << "settings: dock state of" << window->objectName() << "not accepted by the window";
    }
}

// Docking arrangement

void memorizeAdvancedDockAppearance(const QString& groupName,
                                    const dock::ContainerWidget& container) {
    Group group(Kind::Native, groupName);
    group.setValue(QStringLiteral("advancedDockState"), container.saveState());
}

void rememberAdvancedDockAppearance(const QString& groupName, dock::ContainerWidget& container,
                                    bool& found) {
    found = false;
    std::optional<QByteArray> state;
    {
        Group group(Kind::Native, groupName);
        state = readByteArray(group, QStringLiteral("advancedDockState"));
    }
    if (!state) return;
    found = container.restoreState(*state);
    if (!found) {
        qCDebug(lcSettings).noquote()
            << "settings: docking arrangement of" << groupName << "not accepted by the container";
    }
}

}  // namespace ui::settingsHelper
