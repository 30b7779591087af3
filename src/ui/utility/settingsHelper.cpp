#include "ui/utility/settingsHelper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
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
#include <thread>

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/textLimits.h"
#include "backend/serialization/trainerJson.h"
#include "globals/globals.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsGroup.h"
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
    // A test's store object in the INI store's place (see setIniStoreForTests).
    Store* iniStore = nullptr;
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
        if (kind == Kind::Ini && storeDefaults().iniStore != nullptr)
            return *storeDefaults().iniStore;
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

using settingsStore::SessionsStore;

// The training sessions' file of this copy (see SessionsStore): its writes are made on the
// sessions' worker thread (SessionWriter, below) or for a retry; it follows the settings' folder.
SessionsStore& sessionsStore() {
    // Made once and kept to the end: writes may still come after the application object went.
    static auto* store = new SessionsStore([] { return trainingSessionsFile(); });
    return *store;
}

}  // namespace
using namespace detail;

StoreWrites::StoreWrites() {
    // Connected first and directly: the count is up before any receiver hears of it.
    connect(
        this, &StoreWrites::allStored, this, [this] { ++allStoredCount_; }, Qt::DirectConnection);
}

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
    sessionsStore().RemoveLeftTemporaries();
    return replaced;
}

std::vector<settingsStore::Store::CutShort> takeStoresCutShort() {
    std::vector<settingsStore::Store::CutShort> found;
    for (Store* store : defaultStores()) {
        if (std::optional<Store::CutShort> cut = store->TakeCutShort()) found.push_back(*cut);
    }
    return found;
}

QStringList unstoredSettings() {
    enum Kind { Schemas, RangeTree, TrainingSets, TrainingResults, Layout, Other, Kinds };
    bool found[Kinds] = {};
    found[TrainingResults] = sessionsStore().Unstored().has_value();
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
        sharedValueName(SharedValue::BoardHitSchemas),
        sharedValueName(SharedValue::RangeTree),
        sharedValueName(SharedValue::TrainingSets),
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
    return unstoredSettingsReasons().join(QStringLiteral("; "));
}

QStringList unstoredSettingsReasons() {
    QStringList reasons;
    for (const Store* store : defaultStores()) {
        const QString reason = store->FailureText();
        if (!reason.isEmpty() && !reasons.contains(reason)) reasons << reason;
    }
    const QString sessionsReason = sessionsStore().FailureText();
    if (!sessionsReason.isEmpty()) reasons << sessionsReason;
    return reasons;
}

settingsStore::Cause unstoredSettingsCause() {
    for (const Store* store : defaultStores()) {
        const settingsStore::Cause cause = store->FailureCause();
        if (cause != settingsStore::Cause::None) return cause;
    }
    return sessionsStore().FailureCause();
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
    hadUnstored = sessionsStore().DiscardUnstored() || hadUnstored;
    if (hadUnstored) emit storeWrites().allStored();
}

void setStoreWriteHooks(std::function<void()> afterWrite, std::function<void()> waitingForLock) {
    std::lock_guard<std::mutex> lock(registryMutex());
    storeDefaults().afterWrite = std::move(afterWrite);
    storeDefaults().waitingForLock = std::move(waitingForLock);
    for (auto& store : registry())
        store.second->SetHooks(storeDefaults().afterWrite, storeDefaults().waitingForLock);
    sessionsStore().SetWaitingHook(storeDefaults().waitingForLock);
}

void setIniStoreForTests(settingsStore::Store* store) {
    std::lock_guard<std::mutex> lock(registryMutex());
    storeDefaults().iniStore = store;
}

void setStoreLockWait(int milliseconds) {
    std::lock_guard<std::mutex> lock(registryMutex());
    storeDefaults().lockWait = milliseconds;
    sessionsStore().SetLockWait(milliseconds);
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

}  // namespace

QString sharedValueName(SharedValue value) {
    switch (value) {
        case SharedValue::RangeTree:
            return QCoreApplication::translate("ui::settingsHelper", "the range tree");
        case SharedValue::BoardHitSchemas:
            return QCoreApplication::translate("ui::settingsHelper", "the board-hit schemas");
        case SharedValue::TrainingSets:
            break;
    }
    return QCoreApplication::translate("ui::settingsHelper", "the training sets");
}

bool namesOneThing(const QString& what) {
    return what == sharedValueName(SharedValue::RangeTree) ||
           what == QCoreApplication::translate("ui::settingsHelper", "the window layout");
}

QString sharedValueFileStem(SharedValue value) {
    return sharedKey(value).key;
}

QString sharedValueFileSuffix(SharedValue value) {
    return value == SharedValue::RangeTree ? QStringLiteral("cvt") : QStringLiteral("json");
}

namespace {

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
                           bool changedHere, bool waitsWhenUnstored) {
    const SharedKey key = sharedKey(value);
    Group group(Kind::Ini, key.group);
    const QString fullKey = group.fullKey(key.key);
    group.setShared(key.key, settingsStore::Shared{text, known, changedHere, waitsWhenUnstored});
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
void sessionsWritten(const SessionsStore::Outcome& outcome) {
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
    if (!sessionsStore().Unstored()) return true;
    const SessionsStore::Outcome outcome = sessionsStore().WriteUnstored();
    sessionsWritten(outcome);
    return outcome.written;
}

namespace {

// Writes the sessions' text to their file: a temporary file beside it takes the text and replaces
// the old file only once all of it is written, so a failed write leaves the old file as it was
// and the text unstored. True when the file holds the text.

bool storeTrainingSessionsText(const QByteArray& trainingSessionsJson, bool changedHere) {
    const SessionsStore::Outcome outcome = sessionsStore().Write(trainingSessionsJson, changedHere);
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
    if (const std::optional<QByteArray> unstored = sessionsStore().Unstored())
        return QString::fromUtf8(*unstored);
    const SessionsStore::Read read = sessionsStore().ReadFile();
    if (read.state == SessionsStore::Read::Found) return QString::fromUtf8(read.text);
    if (read.state == SessionsStore::Read::Unreadable) {
        // The next write would replace what could not be read: it is moved aside first (a rename
        // needs no read permission), and the list starts empty. A link stays: its target moves.
        const QString path = fileSaving::linkTarget(sessionsStore().FileName());
        const QString aside =
            path + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        const bool kept = QFile::rename(path, aside);
        qCWarning(lcSettings).noquote()
            << "settings: training sessions not read from" << path << "-" << read.error
            << (kept ? "- kept as " + aside : QStringLiteral("- not moved"));
        if (kept) sessionsStore().ForgetFile();
        return QString("");
    }
    // Sessions stored by an older version, until the first write puts them into the file.
    Group group(Kind::Ini, QStringLiteral("rangeTrainer"));
    return readString(group, trainingSessionsKey).value_or(QString(""));
}

bool memorizeTrainingSessions(const QString& trainingSessionsJson, QString* failure) {
    waitForTrainingSessionsWrite();
    if (storeTrainingSessionsText(trainingSessionsJson.toUtf8(), true)) return true;
    if (failure != nullptr) *failure = sessionsStore().FailureText();
    return false;
}

void memorizeTrainingSessionsInBackground(
    std::vector<backend::rangeTrainer::TrainingSession> sessions, bool changedHere) {
    SessionWriter::instance().queue(std::move(sessions), changedHere);
}

void waitForTrainingSessionsWrite() {
    SessionWriter::instance().wait();
}

std::optional<TrainingSessionsConflict> takeTrainingSessionsConflict() {
    std::optional<SessionsStore::Conflict> found = sessionsStore().TakeConflict();
    if (!found) return std::nullopt;
    return TrainingSessionsConflict{
        QString::fromUtf8(found->own),
        found->stored ? std::optional<QString>(QString::fromUtf8(*found->stored)) : std::nullopt,
        found->storedStamp, found->changedHere};
}

void acceptStoredTrainingSessions(const QByteArray& stamp) {
    sessionsStore().AcceptStored(stamp);
}

bool trainingSessionsStoredElsewhere() {
    return sessionsStore().StoredElsewhere();
}

}  // namespace ui::settingsHelper
