// Several store objects on one settings file, standing for running copies of the program, driven
// by seeded random schedules: edits of shared values and of a plain setting, writes that fail
// (another copy's lock held, a read-only file, a full disk, a write that reads back short), the
// failure ending, retries, quits and each answer of the question "Changed in another Corvane".
// Each copy plays its model the way the program's models do (settingsWriteNotice's storeShared):
// it keeps the stamp the store gave back, asks when both sides changed and takes the stored
// value when only the store changed. After every step four invariants are checked:
//   (i)   a stored value is replaced only by a copy that knew it (its base), or by its own copy;
//   (ii)  a question is asked only when both this copy and the store changed the value;
//   (iii) after an answer, the store and the copy hold what was chosen;
//   (iv)  a value of a copy's that never reached the store waits in it (unstored, or as a
//         conflict for its owner), unless the user was asked or told at quit.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "support/immutableFile.h"
#include "support/qtTestMain.h"
#include "ui/utility/settingsStore.h"

#ifdef Q_OS_UNIX
#include "support/fullDisk.h"
#endif

namespace {

namespace store = ui::settingsStore;

const QStringList storeModelKeys{QStringLiteral("rangeManipulation/customRangeTree"),
                                 QStringLiteral("rangeTrainer/trainingSets")};
const QString storeModelPlainKey = QStringLiteral("rangeTrainer/numberOfTrainingItems");

enum class StoreModelFailure { None, LockHeld, ReadOnly, DiskFull, ShortReadBack };

struct StoreModelCopy {
    int id = 0;
    std::unique_ptr<store::Store> st;
    // What the copy shows, the stamp its model keeps (its base) and the stamp of the text its
    // model last stored or took (to tell whether it changed the value since).
    std::map<QString, QString> text;
    std::map<QString, QByteArray> base;
    std::map<QString, QByteArray> ownStamp;
    // The text the copy last read, took, or saw stored as its own: what the copy knows.
    std::map<QString, QString> known;
    // Keys the store said met another copy's value while they waited.
    std::set<QString> signalled;
    // Bases the copy carried for a key during the current step.
    std::map<QString, std::set<QByteArray>> carried;
};

class StoreModelRun {
public:
    StoreModelRun(const QString& folder, int copies, quint32 seed)
        : folder_(folder), file_(folder + QStringLiteral("/Corvane2.ini")), random_(seed) {
        {
            // The first start: every shared value stored once.
            store::Store first(file_);
            std::unique_ptr<QSettings> settings = first.Open();
            store::Entries initial;
            for (const QString& key : storeModelKeys)
                initial[key] = QVariant(QStringLiteral("start-") + key);
            first.Write(*settings, initial);
        }
        stored_ = readStore();
        for (const auto& entry : stored_) everStored_.insert(entry.second);
        for (int copy = 0; copy < copies; ++copy) copies_.push_back(start());
    }
    ~StoreModelRun() { setFailure(StoreModelFailure::None); }

    // The first broken invariant ("(i) ..."); empty while all hold.
    const QString& broken() const { return broken_; }
    // Every invariant broken so far ("(i)", ...).
    const std::set<QString>& brokenInvariants() const { return brokenInvariants_; }
    const QStringList& log() const { return log_; }
    int questions() const { return questions_; }
    int failedWrites() const { return failedWrites_; }

    void step() {
        for (auto& copy : copies_) copy->carried.clear();
        StoreModelCopy& copy = *copies_[random_.bounded(int(copies_.size()))];
        const QString key = storeModelKeys[random_.bounded(storeModelKeys.size())];
        const int pick = random_.bounded(100);
        if (pick < 30) {
            copy.text[key] = QStringLiteral("c%1-%2-%3").arg(copy.id).arg(key).arg(++edits_);
            note(QStringLiteral("c%1 edits %2 and saves").arg(copy.id).arg(key));
            save(copy, key);
        } else if (pick < 45) {
            note(QStringLiteral("c%1 writes a plain setting").arg(copy.id));
            std::unique_ptr<QSettings> settings = copy.st->Open();
            write(copy, *settings, {{storeModelPlainKey, QVariant(++edits_)}}, {});
        } else if (pick < 55) {
            note(QStringLiteral("c%1 saves %2 (activation)").arg(copy.id).arg(key));
            save(copy, key);
        } else if (pick < 65) {
            const auto failure = static_cast<StoreModelFailure>(1 + random_.bounded(4));
            setFailure(failure);
        } else if (pick < 75) {
            setFailure(StoreModelFailure::None);
        } else if (pick < 90) {
            note(QStringLiteral("c%1 retries").arg(copy.id));
            retry(copy);
        } else {
            quit(copy);
        }
        settleSignalled();
        checkWaiting();
    }

private:
    std::unique_ptr<StoreModelCopy> start() {
        auto copy = std::make_unique<StoreModelCopy>();
        copy->id = ++copyIds_;
        copy->st = std::make_unique<store::Store>(file_);
        // The schedule decides: a write never waits for a lock.
        copy->st->SetLockWait(0);
        copy->st->SetHooks([this] { afterWrite(); }, {});
        StoreModelCopy* raw = copy.get();
        QObject::connect(copy->st.get(), &store::Store::sharedConflict, copy->st.get(),
                         [raw](const QString& key) { raw->signalled.insert(key); });
        for (const QString& key : storeModelKeys) {
            const std::optional<QString> stored = storedText(key);
            copy->text[key] = stored.value_or(QString());
            copy->known[key] = copy->text[key];
            copy->base[key] = store::stampOf(stored);
            copy->ownStamp[key] = store::stampOf(copy->text[key]);
        }
        note(QStringLiteral("c%1 starts").arg(copy->id));
        return copy;
    }

    void note(const QString& line) { log_ << line; }

    void fail(const QString& what) {
        if (broken_.isEmpty()) broken_ = what + QStringLiteral(" at step %1").arg(log_.size());
        brokenInvariants_.insert(what.left(what.indexOf(QLatin1Char(')')) + 1));
    }

    // The store as the next start reads it: a copy under a new name (the settings class shares
    // one parsed copy of a file within the process).
    std::map<QString, QString> readStore() {
        const QString copy = folder_ + QStringLiteral("/read-%1.ini").arg(++reads_);
        std::map<QString, QString> values;
        if (!QFile::copy(file_, copy)) return values;
        {
            QSettings settings(copy, QSettings::IniFormat);
            for (const QString& key : storeModelKeys) {
                if (settings.contains(key)) values[key] = settings.value(key).toString();
            }
        }
        QFile::remove(copy);
        return values;
    }

    std::optional<QString> storedText(const QString& key) const {
        const auto found = stored_.find(key);
        if (found == stored_.end()) return std::nullopt;
        return found->second;
    }

    int ownerOf(const QString& text) const {
        if (!text.startsWith(QLatin1Char('c'))) return 0;
        return text.mid(1, text.indexOf(QLatin1Char('-')) - 1).toInt();
    }

    StoreModelCopy* copyOf(int id) {
        for (auto& copy : copies_) {
            if (copy->id == id) return copy.get();
        }
        return nullptr;
    }

    // After every write: what changed in the store, and by whom (invariant (i)).
    void observe() {
        const std::map<QString, QString> now = readStore();
        for (const QString& key : storeModelKeys) {
            const std::optional<QString> before = storedText(key);
            const auto after = now.find(key);
            if (after == now.end()) {
                if (before) fail(QStringLiteral("(i) %1 was removed").arg(key));
                continue;
            }
            if (before && *before == after->second) continue;
            everStored_.insert(after->second);
            const int writer = ownerOf(after->second);
            StoreModelCopy* copy = copyOf(writer);
            const bool ownValue = before && ownerOf(*before) == writer;
            const bool knew =
                copy != nullptr && copy->carried[key].count(store::stampOf(before)) != 0;
            if (!ownValue && !knew) {
                fail(QStringLiteral("(i) c%1's %2 replaced %3 it never knew")
                         .arg(writer)
                         .arg(key, before.value_or(QStringLiteral("nothing"))));
            }
            if (copy != nullptr) copy->known[key] = after->second;
        }
        stored_ = now;
    }

    void afterWrite() {
        if (failure_ != StoreModelFailure::ShortReadBack) return;
        // The written file comes out short: its second half is lost.
        QDirIterator files(folder_, {QStringLiteral("*.writing-*")}, QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() > 1) file.resize(file.size() / 2);
        }
    }

    store::Written write(StoreModelCopy& copy, QSettings& settings, const store::Entries& entries,
                         const store::SharedEntries& shared) {
        // Every base the write carries, its own and those that wait in the store.
        for (const QString& key : storeModelKeys) copy.carried[key].insert(copy.base[key]);
        for (const auto& item : shared) copy.carried[item.first].insert(item.second.base);
        store::Written written;
        {
#ifdef Q_OS_UNIX
            std::optional<testSupport::FullDisk> full;
            if (failure_ == StoreModelFailure::DiskFull) full.emplace(0);
#endif
            written = copy.st->Write(settings, entries, shared);
        }
        if (!written.stored) ++failedWrites_;
        observe();
        return written;
    }

    void take(StoreModelCopy& copy, const QString& key, const std::optional<QString>& stored) {
        copy.text[key] = stored.value_or(QString());
        copy.known[key] = copy.text[key];
        copy.base[key] = store::stampOf(stored);
        copy.ownStamp[key] = store::stampOf(copy.text[key]);
    }

    // What a model's save does (settingsWriteNotice's storeShared, and the model's stamps).
    void save(StoreModelCopy& copy, const QString& key) {
        const QString text = copy.text[key];
        bool changed = store::stampOf(text) != copy.ownStamp[key];
        bool answeredMine = false;
        for (;;) {
            std::unique_ptr<QSettings> settings = copy.st->Open();
            const store::Written written =
                write(copy, *settings, {}, {{key, store::Shared{text, copy.base[key], changed}}});
            const auto stamp = written.stamps.find(key);
            if (stamp != written.stamps.end()) copy.base[key] = stamp->second;
            if (written.conflicts.empty()) {
                copy.ownStamp[key] = store::stampOf(text);
                const auto waiting = copy.st->UnstoredValue(key);
                const bool waits =
                    waiting && waiting->has_value() && (*waiting)->toString() == text;
                if (answeredMine && storedText(key) != std::optional<QString>(text) && !waits)
                    fail(QStringLiteral("(iii) c%1's %2 neither stored nor waiting after "
                                        "\"Keep mine\"")
                             .arg(copy.id)
                             .arg(key));
                return;
            }
            const store::Conflict& conflict = written.conflicts.front();
            copy.base[key] = conflict.storedStamp;
            if (!conflict.changedHere) {
                // Only the store changed: taken without a question. Nothing of this copy's may
                // be lost so.
                if (text != copy.known[key] && everStored_.count(text) == 0)
                    fail(QStringLiteral("(iv) c%1's %2 %3 dropped without a question")
                             .arg(copy.id)
                             .arg(key, text));
                take(copy, key, conflict.stored);
                return;
            }
            // The question.
            ++questions_;
            const QString before = copy.known[key];
            if (text == before || conflict.stored.value_or(QString()) == before) {
                fail(QStringLiteral("(ii) c%1 asked about %2 though only one side changed")
                         .arg(copy.id)
                         .arg(key));
            }
            const int answer = random_.bounded(3);
            note(QStringLiteral("  c%1 is asked about %2, answers %3")
                     .arg(copy.id)
                     .arg(key)
                     .arg(answer == 0   ? "theirs"
                          : answer == 1 ? "mine"
                                        : "both"));
            if (answer == 1) {
                // Mine: written over the stored value just seen.
                copy.known[key] = conflict.stored.value_or(QString());
                changed = true;
                answeredMine = true;
                continue;
            }
            // Theirs, or both (this copy's kept in a file of its own, the stored one shown).
            if (answer == 2) aside_.insert(text);
            take(copy, key, conflict.stored);
            if (storedText(key) != std::optional<QString>(copy.text[key]))
                fail(QStringLiteral("(iii) c%1 and the store differ after its answer on %2")
                         .arg(copy.id)
                         .arg(key));
            return;
        }
    }

    void retry(StoreModelCopy& copy) {
        std::unique_ptr<QSettings> settings = copy.st->Open();
        write(copy, *settings, {}, {});
    }

    void quit(StoreModelCopy& copy) {
        note(QStringLiteral("c%1 quits").arg(copy.id));
        // Conflicts found before are settled by the models, which still live.
        settleSignalled();
        retry(copy);
        if (copy.st->HasUnstored()) {
            // The question at quit: given up, and told so.
            note(QStringLiteral("  c%1 quits without storing").arg(copy.id));
            for (const QString& key : storeModelKeys) told_.insert(copy.text[key]);
            copy.st->DiscardUnstored();
        }
        for (auto& slot : copies_) {
            if (slot.get() == &copy) {
                slot = start();
                return;
            }
        }
    }

    void settleSignalled() {
        for (int round = 0; round < 8; ++round) {
            bool any = false;
            for (std::size_t index = 0; index < copies_.size(); ++index) {
                StoreModelCopy& copy = *copies_[index];
                if (copy.signalled.empty()) continue;
                any = true;
                const std::set<QString> keys = std::move(copy.signalled);
                copy.signalled.clear();
                for (const QString& key : keys) {
                    note(QStringLiteral("  c%1 settles %2").arg(copy.id).arg(key));
                    save(copy, key);
                }
            }
            if (!any) return;
        }
    }

    // Invariant (iv): a shown value that never reached the store waits.
    void checkWaiting() {
        for (auto& slot : copies_) {
            StoreModelCopy& copy = *slot;
            const std::vector<QString> conflicts = copy.st->ConflictKeys();
            for (const QString& key : storeModelKeys) {
                const QString& text = copy.text[key];
                if (everStored_.count(text) != 0 || told_.count(text) != 0) continue;
                const auto waiting = copy.st->UnstoredValue(key);
                const bool waits =
                    waiting && waiting->has_value() && (*waiting)->toString() == text;
                const bool inConflict =
                    std::find(conflicts.begin(), conflicts.end(), key) != conflicts.end();
                if (!waits && !inConflict)
                    fail(QStringLiteral("(iv) c%1's %2 %3 is neither stored nor waiting")
                             .arg(copy.id)
                             .arg(key, text));
            }
        }
    }

    void setFailure(StoreModelFailure failure) {
        if (failure == failure_) return;
        // The one before ends.
        if (failure_ == StoreModelFailure::LockHeld) heldLock_.reset();
        if (failure_ == StoreModelFailure::ReadOnly) testSupport::setImmutable(file_, false);
        failure_ = failure;
        if (failure == StoreModelFailure::LockHeld) {
            heldLock_ = std::make_unique<QLockFile>(file_ + QStringLiteral(".writelock"));
            heldLock_->setStaleLockTime(0);
            heldLock_->tryLock(0);
        }
        if (failure == StoreModelFailure::ReadOnly && !testSupport::setImmutable(file_, true))
            failure_ = StoreModelFailure::None;
        static const char* const names[] = {"ends", "lock held by another", "read-only",
                                            "disk full", "short read-back"};
        note(QStringLiteral("failure: %1").arg(names[int(failure_)]));
    }

    QString folder_;
    QString file_;
    QRandomGenerator random_;
    std::vector<std::unique_ptr<StoreModelCopy>> copies_;
    std::map<QString, QString> stored_;
    std::set<QString> everStored_;
    std::set<QString> aside_;
    std::set<QString> told_;
    StoreModelFailure failure_ = StoreModelFailure::None;
    std::unique_ptr<QLockFile> heldLock_;
    QString broken_;
    std::set<QString> brokenInvariants_;
    QStringList log_;
    int copyIds_ = 0;
    int edits_ = 0;
    int reads_ = 0;
    int questions_ = 0;
    int failedWrites_ = 0;
};

}  // namespace

class SettingsStoreModelTest : public QObject {
    Q_OBJECT

private slots:
    void schedulesKeepEveryInvariant_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("firstSeed");
        QTest::newRow("two copies") << 2 << 1;
        QTest::newRow("three copies") << 3 << 1001;
    }

    // A few hundred schedules of a few dozen steps each; the first seed that breaks each
    // invariant is named.
    void schedulesKeepEveryInvariant() {
        QFETCH(int, copies);
        QFETCH(int, firstSeed);
        constexpr int schedules = 150;
        constexpr int steps = 40;
        std::map<QString, QStringList> firstBroken;
        QString firstLog;
        int questions = 0;
        int failedWrites = 0;
        // The failed writes are expected: their warnings would drown the report.
        QLoggingCategory::setFilterRules(QStringLiteral("corvane.ui.settings.warning=false"));
        // The stores lie in memory where the system offers it: the settings class syncs every
        // file it writes to the disk, which would make hundreds of schedules slow.
        const QString memory = QStringLiteral("/dev/shm");
        const QString base =
            QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
        for (int seed = firstSeed; seed < firstSeed + schedules; ++seed) {
            QTemporaryDir folder(base + QStringLiteral("/storeModel-XXXXXX"));
            QVERIFY(folder.isValid());
            StoreModelRun run(folder.path(), copies, quint32(seed));
            for (int step = 0; step < steps; ++step) run.step();
            questions += run.questions();
            failedWrites += run.failedWrites();
            if (run.broken().isEmpty()) continue;
            for (const QString& invariant : run.brokenInvariants()) {
                QStringList& seeds = firstBroken[invariant];
                if (seeds.size() < 5) seeds << QString::number(seed);
            }
            if (firstLog.isEmpty())
                firstLog = QStringLiteral("seed %1: %2\n  ").arg(seed).arg(run.broken()) +
                           run.log().join(QStringLiteral("\n  "));
        }
        QStringList summary;
        for (const auto& broken : firstBroken)
            summary << broken.first + QStringLiteral(" first broken by seeds ") +
                           broken.second.join(QStringLiteral(", "));
        qInfo().noquote() << copies << "copies:" << questions << "questions," << failedWrites
                          << "failed writes";
        QLoggingCategory::setFilterRules(QString());
        if (!firstLog.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(firstLog));
        QVERIFY2(summary.isEmpty(),
                 qPrintable(summary.join(QStringLiteral("; ")) + QStringLiteral("\n") + firstLog));
        // The schedules reach what they are meant to.
        QVERIFY(questions > 0);
        QVERIFY(failedWrites > 0);
    }
};

CORVANE_QTEST_MAIN(SettingsStoreModelTest)
#include "settingsStoreModelTest.moc"
