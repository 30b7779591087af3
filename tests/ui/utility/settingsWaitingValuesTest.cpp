// The shared values of the real models (the personal range tree, the board-hit schemas, the
// training sets) when a write of theirs fails and another running copy stores its own meanwhile,
// a store's lock held by another program, and the cause each notice names.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "support/immutableFile.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsQuit.h"

#ifdef Q_OS_UNIX
#include "support/fullDisk.h"
#include "support/storedSharedValues.h"
#endif

namespace settings = ui::settingsHelper;

namespace {

QString waitingValuesIni() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, settings::organization,
                     settings::application)
        .fileName();
}

// The INI store's text of a key as the next start reads it (a copy under a new name: the settings
// class shares one parsed copy of a file within a process).
QString waitingValuesStored(const QString& key) {
    static int copies = 0;
    const QString copy =
        QFileInfo(waitingValuesIni()).absolutePath() + QStringLiteral("/read-%1.ini").arg(++copies);
    QFile::remove(copy);
    QFile::copy(waitingValuesIni(), copy);
    QString text;
    {
        QSettings file(copy, QSettings::IniFormat);
        text = file.value(key).toString();
    }
    QFile::remove(copy);
    return text;
}

// Another running copy stores its text of the key: it writes the store under a name of its own
// and puts that file in the store's place, as every copy does, under the store's lock.
void waitingValuesOtherCopyStores(const QString& key, const QString& text) {
    const QString file = waitingValuesIni();
    QLockFile lock(file + QStringLiteral(".writelock"));
    QVERIFY(lock.tryLock(0));
    const QString next = file + QStringLiteral(".other");
    QFile::remove(next);
    QVERIFY(QFile::copy(file, next));
    {
        QSettings other(next, QSettings::IniFormat);
        other.setValue(key, text);
        other.sync();
        QCOMPARE(other.status(), QSettings::NoError);
    }
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::rename(next, file));
}

// This copy's text of the value waits unstored (another program holds the lock); another copy
// stores its own; a later write of this copy finds the conflict, which waits for the quit (no
// model owns it).
void waitingValuesConflictForTheQuit(ui::settingsHelper::SharedValue value, const QString& key) {
    QByteArray stamp;
    ui::settingsHelper::storedShared(value, stamp);
    {
        QLockFile held(waitingValuesIni() + QStringLiteral(".writelock"));
        QVERIFY(held.tryLock(0));
        ui::settingsHelper::memorizeShared(value, QStringLiteral("this window's text"), stamp,
                                           true);
    }
    waitingValuesOtherCopyStores(key, QStringLiteral("the other's text"));
    ui::settingsHelper::memorizeTrainingItemsForSession(7);
    QCOMPARE(ui::settingsHelper::sharedConflicts().size(), std::size_t(1));
}

// The text of the file a "Kept in a file" box at quit names (the file is removed); nothing when
// the box names none.
std::optional<QString> waitingValuesKeptFile(const QString& boxText) {
    static const QRegularExpression named(QStringLiteral("in the file (.+)\\. The settings"));
    const QRegularExpressionMatch match = named.match(boxText);
    if (!match.hasMatch()) return std::nullopt;
    QFile kept(QDir::fromNativeSeparators(match.captured(1)));
    if (!kept.open(QIODevice::ReadOnly)) return QString();
    const QString text = QString::fromUtf8(kept.readAll());
    kept.remove();
    return text;
}

// Answers every message box with the given button, and keeps what was asked.
struct WaitingValuesAnswers {
    QList<ui::dialogHelper::MessageRequest> asked;
    int answer = QMessageBox::Ok;

    WaitingValuesAnswers() {
        ui::dialogHelper::setMessageAnswer([this](const ui::dialogHelper::MessageRequest& request) {
            asked.append(request);
            return answer;
        });
    }
    ~WaitingValuesAnswers() { ui::dialogHelper::setMessageAnswer({}); }
    WaitingValuesAnswers(const WaitingValuesAnswers&) = delete;
    WaitingValuesAnswers& operator=(const WaitingValuesAnswers&) = delete;

    int questionsTitled(const QString& title) const {
        int count = 0;
        for (const auto& request : asked) count += request.title == title ? 1 : 0;
        return count;
    }
};

// Counts the store's word that a value of this copy's that waited met another copy's value. The
// write tells it at once, in the write: a test checks it before it waits for the owner's question,
// which never comes without it (then it fails at once instead of waiting out its bound).
struct WaitingValuesConflicts {
    QObject receiver;
    int count = 0;

    WaitingValuesConflicts() {
        QObject::connect(&ui::settingsHelper::storeWrites(),
                         &ui::settingsHelper::StoreWrites::sharedValueConflict, &receiver,
                         [this] { ++count; });
    }
    WaitingValuesConflicts(const WaitingValuesConflicts&) = delete;
    WaitingValuesConflicts& operator=(const WaitingValuesConflicts&) = delete;
};

// One model that owns a shared value: its store key, a local edit (named "A-edit") followed by its
// save, and the text another copy stores in its place (the stored text with one name changed).
struct WaitingValuesOwner {
    QString key;
    std::function<void()> editAndSave;
    // A second edit ("A-edit" renamed "A-edit2"), saved.
    std::function<void()> editAgainAndSave;
    std::function<void()> save;
    std::function<QString()> shown;
    QString otherName;
};

using OwnerMaker = std::function<std::shared_ptr<WaitingValuesOwner>()>;

std::shared_ptr<WaitingValuesOwner> rangeTreeOwner() {
    auto controller = std::make_shared<ui::CustomRangeTreeModelController>();
    auto owner = std::make_shared<WaitingValuesOwner>();
    owner->key = QStringLiteral("rangeManipulation/customRangeTree");
    ui::HandRangeTreeModel* model = controller->GetCustomRangeTreeModel();
    owner->editAndSave = [controller, model] {
        const QModelIndexList found =
            model->match(model->index(0, 0), Qt::EditRole, QStringLiteral("Broadways"), 1,
                         Qt::MatchRecursive | Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QVERIFY(model->setData(found.first(), QStringLiteral("A-edit")));
        controller->SyncWithStore();
    };
    owner->editAgainAndSave = [controller, model] {
        const QModelIndexList found =
            model->match(model->index(0, 0), Qt::EditRole, QStringLiteral("A-edit"), 1,
                         Qt::MatchRecursive | Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QVERIFY(model->setData(found.first(), QStringLiteral("A-edit2")));
        controller->SyncWithStore();
    };
    owner->save = [controller] { controller->SyncWithStore(); };
    owner->shown = [model] {
        QStringList names;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                names << index.data(Qt::EditRole).toString();
                walk(index);
            }
        };
        walk(QModelIndex());
        return names.join(QLatin1Char('|'));
    };
    owner->otherName = QStringLiteral("Pocketpairs");
    return owner;
}

std::shared_ptr<WaitingValuesOwner> schemasOwner() {
    auto model = std::make_shared<ui::BoardHitGroupSchemaModel>();
    model->LoadFromSettings();
    auto owner = std::make_shared<WaitingValuesOwner>();
    owner->key = QStringLiteral("boardHits/boardHitSchemas");
    owner->editAndSave = [model] {
        QVERIFY(model->setData(model->index(1), QStringLiteral("A-edit"), Qt::EditRole));
        model->StoreInSettings();
    };
    owner->editAgainAndSave = [model] {
        QVERIFY(model->setData(model->index(1), QStringLiteral("A-edit2"), Qt::EditRole));
        model->StoreInSettings();
    };
    owner->save = [model] { model->StoreInSettings(); };
    owner->shown = [model] {
        QStringList labels;
        for (int row = 0; row < model->rowCount(); ++row)
            labels << model->index(row).data(Qt::EditRole).toString();
        return labels.join(QLatin1Char('|'));
    };
    owner->otherName = QStringLiteral("Custom");
    return owner;
}

std::shared_ptr<WaitingValuesOwner> setsOwner() {
    auto model = std::make_shared<ui::TrainingSetModel>();
    auto owner = std::make_shared<WaitingValuesOwner>();
    owner->key = QStringLiteral("rangeTrainer/trainingSets");
    owner->editAndSave = [model] {
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("A-edit"), Qt::EditRole));
        model->StoreToSettings();
    };
    owner->editAgainAndSave = [model] {
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("A-edit2"), Qt::EditRole));
        model->StoreToSettings();
    };
    owner->save = [model] { model->StoreToSettings(); };
    owner->shown = [model] { return model->DumpTrainingSets(); };
    owner->otherName = QStringLiteral("Six-Max Opening Ranges");
    return owner;
}

// The ways a write fails, each held while it lives.
enum class WaitingValuesFailure { LockHeld, ReadOnly, DiskFull, FolderReadOnly };

class WaitingValuesFailing {
public:
    explicit WaitingValuesFailing(WaitingValuesFailure failure) : failure_(failure) {
        const QString file = waitingValuesIni();
        switch (failure) {
            case WaitingValuesFailure::LockHeld:
                lock_ = std::make_unique<QLockFile>(file + QStringLiteral(".writelock"));
                held_ = lock_->tryLock(0);
                break;
            case WaitingValuesFailure::ReadOnly:
                held_ = testSupport::setImmutable(file, true);
                break;
            case WaitingValuesFailure::FolderReadOnly:
                held_ = testSupport::setImmutable(QFileInfo(file).absolutePath(), true);
                break;
            case WaitingValuesFailure::DiskFull:
#ifdef Q_OS_UNIX
                full_ = std::make_unique<testSupport::FullDisk>(0);
                held_ = true;
#endif
                break;
        }
    }
    ~WaitingValuesFailing() {
        end();
    }
    WaitingValuesFailing(const WaitingValuesFailing&) = delete;
    WaitingValuesFailing& operator=(const WaitingValuesFailing&) = delete;

    bool held() const {
        return held_;
    }
    void end() {
        if (!held_) return;
        held_ = false;
        if (failure_ == WaitingValuesFailure::ReadOnly)
            testSupport::setImmutable(waitingValuesIni(), false);
        if (failure_ == WaitingValuesFailure::FolderReadOnly)
            testSupport::setImmutable(QFileInfo(waitingValuesIni()).absolutePath(), false);
        lock_.reset();
#ifdef Q_OS_UNIX
        full_.reset();
#endif
    }

private:
    WaitingValuesFailure failure_;
    bool held_ = false;
    std::unique_ptr<QLockFile> lock_;
#ifdef Q_OS_UNIX
    std::unique_ptr<testSupport::FullDisk> full_;
#endif
};

}  // namespace

Q_DECLARE_METATYPE(OwnerMaker)
Q_DECLARE_METATYPE(WaitingValuesFailure)

class SettingsWaitingValuesTest : public QObject {
    Q_OBJECT

    // The shared values as a first start of another copy stored them: the built-in ones.
    static void storeBuiltInValues() {
        testSupport::storeRangeTreeText(settings::customRangeTree());
        testSupport::storeBoardHitSchemasText(settings::rememberBoardHitSchemas());
        testSupport::storeTrainingSetsText(settings::builtInTrainingSets());
        settings::memorizeTrainingItemsForSession(5);
    }

private slots:
    void init() {
        testSupport::clearSettings();
        settings::discardUnstoredSettings();
        // No write waits for a lock here: the steps decide.
        settings::setStoreLockWait(0);
    }
    void cleanup() {
        settings::setStoreLockWait(-1);
        settings::setStoreWriteHooks({}, {});
        ui::dialogHelper::setMessageAnswer({});
    }

    void waitingValueMeetsAnotherCopysValue_data() {
        QTest::addColumn<OwnerMaker>("make");
        QTest::addColumn<WaitingValuesFailure>("failure");
        QTest::addColumn<int>("answer");
        const std::pair<const char*, OwnerMaker> owners[] = {
            {"range tree", &rangeTreeOwner}, {"schemas", &schemasOwner}, {"sets", &setsOwner}};
        const std::pair<const char*, WaitingValuesFailure> failures[] = {
            {"lock", WaitingValuesFailure::LockHeld},
            {"read-only", WaitingValuesFailure::ReadOnly},
            {"full disk", WaitingValuesFailure::DiskFull}};
        const std::pair<const char*, int> answers[] = {{"theirs", QMessageBox::Discard},
                                                       {"mine", QMessageBox::Save},
                                                       {"both", QMessageBox::SaveAll}};
        for (const auto& owner : owners) {
            for (const auto& failure : failures) {
                for (const auto& answer : answers) {
                    QTest::addRow("%s, %s, %s", owner.first, failure.first, answer.first)
                        << owner.second << failure.second << answer.second;
                }
            }
        }
    }

    // This copy's write fails and its value waits; another copy stores its own; then this copy
    // writes another setting. The other's value stays stored, and the owning model asks.
    void waitingValueMeetsAnotherCopysValue() {
        QFETCH(OwnerMaker, make);
        QFETCH(WaitingValuesFailure, failure);
        QFETCH(int, answer);
        WaitingValuesAnswers answers;
        storeBuiltInValues();
        std::shared_ptr<WaitingValuesOwner> owner = make();
        const QString before = waitingValuesStored(owner->key);
        QVERIFY(!before.isEmpty());
        QVERIFY(before.contains(owner->otherName));

        {
            WaitingValuesFailing failing(failure);
            if (!failing.held()) QSKIP("this failure cannot be made here");
            owner->editAndSave();
            failing.end();
        }
        QCOMPARE(waitingValuesStored(owner->key), before);
        QVERIFY(!settings::unstoredSettings().isEmpty());
        QTRY_VERIFY(answers.questionsTitled(ui::SettingsWriteNotice::title()) <= 1);

        QString others = before;
        others.replace(owner->otherName, QStringLiteral("B-edit"));
        waitingValuesOtherCopyStores(owner->key, others);

        answers.answer = answer;
        // Any write of this copy: the other copy's value stays, and the store says so.
        const WaitingValuesConflicts conflicts;
        settings::memorizeTrainingItemsForSession(7);
        QCOMPARE(waitingValuesStored(owner->key), others);
        QCOMPARE(conflicts.count, 1);
        // The model asks once control is back in the event loop.
        QTRY_COMPARE(answers.questionsTitled(QStringLiteral("Changed in another Corvane")), 1);
        QCoreApplication::processEvents();
        const QString stored = waitingValuesStored(owner->key);
        switch (answer) {
            case QMessageBox::Discard:
                QCOMPARE(stored, others);
                QVERIFY(owner->shown().contains(QStringLiteral("B-edit")));
                QVERIFY(!owner->shown().contains(QStringLiteral("A-edit")));
                break;
            case QMessageBox::Save:
                QVERIFY(stored.contains(QStringLiteral("A-edit")));
                QVERIFY(!stored.contains(QStringLiteral("B-edit")));
                QVERIFY(owner->shown().contains(QStringLiteral("A-edit")));
                break;
            default:
                QVERIFY(stored.contains(QStringLiteral("B-edit")));
                QVERIFY(owner->shown().contains(QStringLiteral("B-edit")));
                break;
        }
        QVERIFY(settings::unstoredSettings().isEmpty());
        QCOMPARE(answers.questionsTitled(QStringLiteral("Changed in another Corvane")), 1);
    }

    // One copy alone: a write fails, the failure ends, and any write stores the waiting value; a
    // later change of it is no conflict (the stored text is this copy's own).
    void waitingValueOfOneCopyIsStoredWithoutAQuestion_data() {
        QTest::addColumn<OwnerMaker>("make");
        QTest::addColumn<WaitingValuesFailure>("failure");
        const std::pair<const char*, OwnerMaker> owners[] = {
            {"range tree", &rangeTreeOwner}, {"schemas", &schemasOwner}, {"sets", &setsOwner}};
        for (const auto& owner : owners) {
            QTest::addRow("%s, lock", owner.first)
                << owner.second << WaitingValuesFailure::LockHeld;
            QTest::addRow("%s, read-only", owner.first)
                << owner.second << WaitingValuesFailure::ReadOnly;
            QTest::addRow("%s, full disk", owner.first)
                << owner.second << WaitingValuesFailure::DiskFull;
        }
    }

    void waitingValueOfOneCopyIsStoredWithoutAQuestion() {
        QFETCH(OwnerMaker, make);
        QFETCH(WaitingValuesFailure, failure);
        WaitingValuesAnswers answers;
        storeBuiltInValues();
        std::shared_ptr<WaitingValuesOwner> owner = make();
        {
            WaitingValuesFailing failing(failure);
            if (!failing.held()) QSKIP("this failure cannot be made here");
            owner->editAndSave();
            failing.end();
        }
        // Any write of the other store carries it.
        settings::memorizeDarkMode(true);
        QVERIFY(waitingValuesStored(owner->key).contains(QStringLiteral("A-edit")));
        QVERIFY(settings::unstoredSettings().isEmpty());
        // Changed again: no question, and the store takes the change.
        owner->editAgainAndSave();
        QCoreApplication::processEvents();
        QCOMPARE(answers.questionsTitled(QStringLiteral("Changed in another Corvane")), 0);
        QVERIFY(waitingValuesStored(owner->key).contains(QStringLiteral("A-edit2")));
        QVERIFY(owner->shown().contains(QStringLiteral("A-edit2")));
    }

    // The schemas' first write, by a model that never read the store, is checked like any other:
    // a failed one keeps no stamp of its text.
    void firstSchemasWriteThatFailsKeepsNoStamp() {
        WaitingValuesAnswers answers;
        ui::BoardHitGroupSchemaModel model;
        model.SetSchemas({{QStringLiteral("Default"), std::string("{}"), true},
                          {QStringLiteral("A-edit"), std::string("{}"), false}});
        {
            WaitingValuesFailing failing(WaitingValuesFailure::LockHeld);
            QVERIFY(failing.held());
            model.StoreInSettings();
        }
        QVERIFY(waitingValuesStored(QStringLiteral("boardHits/boardHitSchemas")).isEmpty());
        waitingValuesOtherCopyStores(QStringLiteral("boardHits/boardHitSchemas"),
                                     QStringLiteral("[{\"label\":\"B-edit\",\"read_only\":false,"
                                                    "\"schema\":\"{}\"}]"));
        answers.answer = QMessageBox::Discard;
        const WaitingValuesConflicts conflicts;
        settings::memorizeTrainingItemsForSession(7);
        QVERIFY(waitingValuesStored(QStringLiteral("boardHits/boardHitSchemas"))
                    .contains(QStringLiteral("B-edit")));
        QCOMPARE(conflicts.count, 1);
        QTRY_COMPARE(answers.questionsTitled(QStringLiteral("Changed in another Corvane")), 1);
    }

    // The stored schema list must be rewritten as it is read (an older list gets the built-in
    // schema in front), and another copy stores its own list between that read and the rewrite:
    // at the model's first load, or at the load that follows an answer of the question. The
    // rewrite is refused like any write over another copy's value, and the model reads the other
    // copy's list instead of going on with the old one under the other's stamp: its next change
    // keeps the other copy's schemas.
    void schemasRewrittenAtReadMeetAnotherCopysList_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("at load") << int(QMessageBox::NoButton);
        QTest::newRow("after keeping the other's") << int(QMessageBox::Discard);
        QTest::newRow("after keeping both") << int(QMessageBox::SaveAll);
    }

    void schemasRewrittenAtReadMeetAnotherCopysList() {
        QFETCH(int, answer);
        const QString key = QStringLiteral("boardHits/boardHitSchemas");
        const std::string tree = ui::standardGroupSchema().schema;
        // A list of an older version: no built-in schema in front, rewritten at each read.
        const QString older = QString::fromStdString(
            ui::exportGroupSchemasToJson({{QStringLiteral("Older"), tree, false}}));
        // The other copy's list, read as it is.
        const QString others = QString::fromStdString(ui::exportGroupSchemasToJson(
            {ui::standardGroupSchema(), {QStringLiteral("B-edit"), tree, false}}));
        storeBuiltInValues();

        // Another program holds the lock when the rewrite is written; while the write waits for
        // it, the other copy stores its list and the lock comes free.
        settings::setStoreLockWait(-1);
        std::unique_ptr<QLockFile> held;
        const auto holdTheLock = [&held] {
            held = std::make_unique<QLockFile>(waitingValuesIni() + QStringLiteral(".writelock"));
            QVERIFY(held->tryLock(0));
        };
        int otherStores = 0;
        settings::setStoreWriteHooks({}, [&] {
            if (!held) return;
            held.reset();
            waitingValuesOtherCopyStores(key, others);
            ++otherStores;
        });
        int questions = 0;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& request) {
            if (request.title != QStringLiteral("Changed in another Corvane"))
                return int(QMessageBox::Ok);
            ++questions;
            holdTheLock();
            return answer;
        });

        ui::BoardHitGroupSchemaModel model;
        if (answer == QMessageBox::NoButton) {
            waitingValuesOtherCopyStores(key, older);
            holdTheLock();
            model.LoadFromSettings();
        } else {
            model.LoadFromSettings();
            model.Append({QStringLiteral("A-new"), tree, false});
            waitingValuesOtherCopyStores(key, older);
            model.StoreInSettings();
        }
        QCOMPARE(otherStores, 1);
        QCOMPARE(questions, answer == QMessageBox::NoButton ? 0 : 1);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.index(row).data(ui::BoardHitGroupSchemaModel::LabelRole).toString();
        QVERIFY2(shown.contains(QStringLiteral("B-edit")), qPrintable(shown.join('|')));
        QVERIFY2(!shown.contains(QStringLiteral("Older")), qPrintable(shown.join('|')));
        QCOMPARE(shown.contains(QStringLiteral("A-new")), answer == QMessageBox::SaveAll);

        // The next change of this copy's goes over the other copy's list, which it shows.
        model.Append({QStringLiteral("A-later"), tree, false});
        model.StoreInSettings();
        const QString stored = waitingValuesStored(key);
        QVERIFY2(stored.contains(QStringLiteral("B-edit")), qPrintable(stored));
        QVERIFY2(stored.contains(QStringLiteral("A-later")), qPrintable(stored));
        QVERIFY2(!stored.contains(QStringLiteral("Older")), qPrintable(stored));
        QCOMPARE(questions, answer == QMessageBox::NoButton ? 0 : 1);
        QVERIFY(settings::unstoredSettings().isEmpty());
        ui::dialogHelper::setMessageAnswer({});
        settings::setStoreWriteHooks({}, {});
    }

    // Another program holds the store's lock: the write comes back unstored after the wait the
    // test sets, says why, and a second write while it is held does not wait again. At quit the
    // user is asked at once whether to retry or to quit without storing.
    void lockHeldByAnotherProgram() {
        WaitingValuesAnswers answers;
        int waits = 0;
        settings::setStoreLockWait(20);
        settings::setStoreWriteHooks({}, [&waits] { ++waits; });
        settings::memorizeTrainingItemsForSession(5);
        WaitingValuesFailing failing(WaitingValuesFailure::LockHeld);
        QVERIFY(failing.held());
        settings::memorizeTrainingItemsForSession(6);
        QCOMPARE(waits, 1);
        QVERIFY(settings::unstoredSettingsReason().endsWith(
            QStringLiteral("another running Corvane is writing its settings")));
        settings::memorizeTrainingItemsForSession(7);
        QCOMPARE(waits, 1);
        answers.answer = QMessageBox::Discard;
        QVERIFY(!ui::storeSettingsBeforeQuitting());
        QCOMPARE(answers.questionsTitled(ui::SettingsWriteNotice::title()), 1);
        QVERIFY(answers.asked.last().text.contains(
            QStringLiteral("another running Corvane is writing its settings")));
        QCOMPARE(waits, 1);
        settings::setStoreWriteHooks({}, {});
    }

    // Each notice names its real cause.
    void noticeNamesTheCause_data() {
        QTest::addColumn<WaitingValuesFailure>("failure");
        QTest::addColumn<QString>("cause");
        QTest::newRow("lock") << WaitingValuesFailure::LockHeld
                              << "another running Corvane is writing its settings";
        QTest::newRow("read-only") << WaitingValuesFailure::ReadOnly << "the file is read-only";
        QTest::newRow("full disk") << WaitingValuesFailure::DiskFull << "the disk is full";
        // A folder that takes no new file is named as the folder, not as the file.
        QTest::newRow("read-only folder")
            << WaitingValuesFailure::FolderReadOnly
            << QStringLiteral("the folder %1 is read-only")
                   .arg(QDir::toNativeSeparators(QFileInfo(waitingValuesIni()).absolutePath()));
    }

    void noticeNamesTheCause() {
        QFETCH(WaitingValuesFailure, failure);
        QFETCH(QString, cause);
        settings::memorizeTrainingItemsForSession(5);
        {
            WaitingValuesFailing failing(failure);
            if (!failing.held()) QSKIP("this failure cannot be made here");
            settings::memorizeTrainingItemsForSession(6);
        }
        const QString text = ui::SettingsWriteNotice::noticeText(
            settings::unstoredSettings(), settings::unstoredSettingsReasons());
        QVERIFY2(text.contains(QDir::toNativeSeparators(waitingValuesIni()) + ": " + cause),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("disk may be full")), qPrintable(text));
        const bool folder = failure == WaitingValuesFailure::FolderReadOnly;
        QCOMPARE(settings::unstoredSettingsCause() == ui::settingsStore::Cause::FolderReadOnly,
                 folder);
        const QString quit = ui::SettingsWriteNotice::quitText(settings::unstoredSettings(),
                                                               settings::unstoredSettingsReasons(),
                                                               settings::unstoredSettingsCause());
        QVERIFY2(quit.contains(QStringLiteral("Make the folder writable")) == folder,
                 qPrintable(quit));
        QVERIFY2(!folder || !quit.contains(QStringLiteral("the file is read-only")),
                 qPrintable(quit));
        QVERIFY(settings::storeUnstoredSettings());
    }

    // The messages count what they name: one file or several, "it" or "them", and each cause
    // has its own advice.
    void messagesCountWhatTheyName_data() {
        QTest::addColumn<QStringList>("what");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QStringList>("noticeHas");
        QTest::addColumn<QStringList>("quitHas");
        QTest::addColumn<QStringList>("neither");
        using ui::settingsStore::Cause;
        using ui::settingsStore::failureText;
        const QString ini = QStringLiteral("/d/Corvane2.ini");
        const QString conf = QStringLiteral("/c/Corvane2.conf");
        const QString full = failureText(ini, Cause::DiskFull);
        QTest::newRow("one thing, one file")
            << QStringList{"the range tree"} << QStringList{full} << int(Cause::DiskFull)
            << QStringList{"store the range tree in its settings file (" + full + ").",
                           "writes it again"}
            << QStringList{"Free some disk space and retry, or quit without storing it: the next "
                           "start will not have it."}
            << QStringList{"them", "files"};
        QTest::newRow("one thing named in the plural")
            << QStringList{"the board-hit schemas"} << QStringList{full} << int(Cause::DiskFull)
            << QStringList{"writes them again"}
            << QStringList{"quit without storing them: the next start will not have them."}
            << QStringList{" it again", "storing it:", "files"};
        const QString lock = failureText(conf, Cause::LockHeld);
        QTest::newRow("several things, several files")
            << QStringList{"the range tree", "the window layout", "other settings"}
            << QStringList{full, lock} << int(Cause::LockHeld)
            << QStringList{"the range tree, the window layout and other settings in its settings "
                           "files (" +
                               full + "; " + lock + ").",
                           "writes them again"}
            << QStringList{"Retry once the other Corvane has written its settings, or quit "
                           "without storing them"}
            << QStringList{"settings file (", " it again", "storing it:"};
        QTest::newRow("a read-only file")
            << QStringList{"the window layout"} << QStringList{failureText(conf, Cause::ReadOnly)}
            << int(Cause::ReadOnly) << QStringList{"/c/Corvane2.conf: the file is read-only"}
            << QStringList{"Make the file writable and retry, or quit without storing it"}
            << QStringList{"folder"};
        QTest::newRow("a read-only folder")
            << QStringList{"the training sets"}
            << QStringList{failureText(ini, Cause::FolderReadOnly)} << int(Cause::FolderReadOnly)
            << QStringList{"/d/Corvane2.ini: the folder /d is read-only"}
            << QStringList{"Make the folder writable and retry, or quit without storing them"}
            << QStringList{"the file is read-only", "Make the file"};
    }
    void messagesCountWhatTheyName() {
        QFETCH(QStringList, what);
        QFETCH(QStringList, reasons);
        QFETCH(int, cause);
        QFETCH(QStringList, noticeHas);
        QFETCH(QStringList, quitHas);
        QFETCH(QStringList, neither);
        const QString notice = ui::SettingsWriteNotice::noticeText(what, reasons);
        const QString quit = ui::SettingsWriteNotice::quitText(
            what, reasons, static_cast<ui::settingsStore::Cause>(cause));
        for (const QString& part : noticeHas) QVERIFY2(notice.contains(part), qPrintable(notice));
        for (const QString& part : quitHas) QVERIFY2(quit.contains(part), qPrintable(quit));
        for (const QString& part : neither) {
            QVERIFY2(!notice.contains(part), qPrintable(notice));
            QVERIFY2(!quit.contains(part), qPrintable(quit));
        }
    }

    // The schemas' box names the schemas it left out, by label or by row, and counts them; with
    // no copy kept, it names the folder, why, and the settings file that keeps the list.
    void leftOutSchemasAreNamed_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("whyNotKept");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one, kept")
            << QStringList{"\u201CMine\u201D"} << "/d/boardHitSchemas-unreadable-1.json"
            << QString()
            << "A stored board-hit schema that could not be read is left out: \u201CMine\u201D. "
               "The others are shown. All the stored schemas were kept in the file "
               "/d/boardHitSchemas-unreadable-1.json.";
        const QString folder = ui::settingsHelper::writablePath();
        const QString ini =
            QSettings(QSettings::IniFormat, QSettings::UserScope, ui::settingsHelper::organization,
                      ui::settingsHelper::application)
                .fileName();
        QTest::newRow("two, not kept")
            << QStringList{"\u201CMine\u201D", "the schema in row 4"} << QString()
            << "the folder is read-only"
            << "Stored board-hit schemas that could not be read are left out: \u201CMine\u201D, "
               "the schema in row 4. The others are shown. Since no copy of the stored schemas "
               "could be kept in the folder " +
                   folder +
                   " (the folder is read-only), they stay stored as they are in the settings "
                   "file " +
                   ini + " until you change the list.";
    }
    void leftOutSchemasAreNamed() {
        QFETCH(QStringList, names);
        QFETCH(QString, file);
        QFETCH(QString, whyNotKept);
        QFETCH(QString, expected);
        QCOMPARE(ui::BoardHitGroupSchemaModel::LeftOutText(names, file, whyNotKept),
                 expected.replace('/', QDir::separator()));
    }

    // The question's default button, the one Return presses in the real box, is "Keep both":
    // the answer that loses nothing.
    void returnInTheKeepQuestionKeepsBoth() {
        QString defaultLabel;
        testSupport::whenModalAppears([&defaultLabel](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            if (box->defaultButton() != nullptr) defaultLabel = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(ui::askWhichToKeep(QStringLiteral("the range tree"), QStringLiteral("both.")),
                 ui::KeepChoice::Both);
        QCOMPARE(defaultLabel, QStringLiteral("Keep both"));
    }

    // "Keep both" at quit for a value whose owner is gone: before the quit ends, a box names the
    // file that holds this copy's value; when no file can be written there, the box says so and
    // the user is asked again.
    void keepBothAtQuitNamesItsFile_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("dataFolderWritable");
        using settings::SharedValue;
        const std::pair<const char*, std::pair<SharedValue, const char*>> values[] = {
            {"range tree", {SharedValue::RangeTree, "rangeManipulation/customRangeTree"}},
            {"schemas", {SharedValue::BoardHitSchemas, "boardHits/boardHitSchemas"}},
            {"sets", {SharedValue::TrainingSets, "rangeTrainer/trainingSets"}}};
        for (const auto& value : values) {
            QTest::addRow("%s", value.first)
                << int(value.second.first) << QString(value.second.second) << true;
        }
        QTest::newRow("range tree, data folder read-only")
            << int(SharedValue::RangeTree) << "rangeManipulation/customRangeTree" << false;
    }
    void keepBothAtQuitNamesItsFile() {
        QFETCH(int, value);
        QFETCH(QString, key);
        QFETCH(bool, dataFolderWritable);
        storeBuiltInValues();
        waitingValuesConflictForTheQuit(static_cast<settings::SharedValue>(value), key);
        if (QTest::currentTestFailed()) return;

        const QString dataFolder = settings::writablePath();
        if (!dataFolderWritable && !testSupport::setImmutable(dataFolder, true))
            QSKIP("the data folder cannot be made read-only here");
        // Keep both, Ok on each box; once the data folder refuses, then keep the other's.
        QList<ui::dialogHelper::MessageRequest> asked;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& request) {
            asked << request;
            if (request.icon != QMessageBox::Question) return int(QMessageBox::Ok);
            return asked.size() == 1 ? int(QMessageBox::SaveAll) : int(QMessageBox::Discard);
        });
        const bool stored = ui::storeSettingsBeforeQuitting();
        ui::dialogHelper::setMessageAnswer({});
        if (!dataFolderWritable) testSupport::setImmutable(dataFolder, false);
        QVERIFY(stored);
        QCOMPARE(waitingValuesStored(key), QStringLiteral("the other's text"));
        QVERIFY(asked.size() >= 2);
        QCOMPARE(asked.at(0).title, QStringLiteral("Changed in another Corvane"));
        QCOMPARE(asked.at(0).defaultButton, QMessageBox::SaveAll);
        // The box's title says what happened.
        QCOMPARE(asked.at(1).title, dataFolderWritable ? QStringLiteral("Kept in a file")
                                                       : QStringLiteral("Not kept in a file"));
        const std::optional<QString> kept = waitingValuesKeptFile(asked.at(1).text);
        if (dataFolderWritable) {
            QCOMPARE(asked.size(), 2);
            QVERIFY2(kept, qPrintable(asked.at(1).text));
            QCOMPARE(*kept, QStringLiteral("this window's text"));
        } else {
            QVERIFY(!kept);
            QVERIFY2(asked.at(1).text.contains(QStringLiteral("could not keep")),
                     qPrintable(asked.at(1).text));
            // Asked again, and the other's kept.
            QCOMPARE(asked.size(), 3);
            QCOMPARE(asked.at(2).title, QStringLiteral("Changed in another Corvane"));
        }
    }

    // At quit the user keeps this copy's value ("Keep mine"); while that question is open another
    // copy stores its own, so the write asks again, and the user presses Return there ("Keep
    // both", the default). This copy's value is kept in a file that a box names, the store holds
    // the other's, and the quit reports everything stored only then.
    void keepBothInTheQuitsSecondQuestionKeepsThisWindowsValue_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("key");
        using settings::SharedValue;
        QTest::newRow("range tree")
            << int(SharedValue::RangeTree) << "rangeManipulation/customRangeTree";
        QTest::newRow("schemas") << int(SharedValue::BoardHitSchemas)
                                 << "boardHits/boardHitSchemas";
        QTest::newRow("sets") << int(SharedValue::TrainingSets) << "rangeTrainer/trainingSets";
    }
    void keepBothInTheQuitsSecondQuestionKeepsThisWindowsValue() {
        QFETCH(int, value);
        QFETCH(QString, key);
        storeBuiltInValues();
        waitingValuesConflictForTheQuit(static_cast<settings::SharedValue>(value), key);
        if (QTest::currentTestFailed()) return;

        QList<ui::dialogHelper::MessageRequest> asked;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& request) {
            asked << request;
            if (request.icon != QMessageBox::Question) return int(QMessageBox::Ok);
            if (asked.size() == 1) {
                // Keep mine; another copy stores while the box is open.
                waitingValuesOtherCopyStores(key, QStringLiteral("the other's second text"));
                return int(QMessageBox::Save);
            }
            // Return: the default button.
            return int(request.defaultButton);
        });
        const bool stored = ui::storeSettingsBeforeQuitting();
        ui::dialogHelper::setMessageAnswer({});
        QVERIFY(stored);
        QCOMPARE(waitingValuesStored(key), QStringLiteral("the other's second text"));
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(1).title, QStringLiteral("Changed in another Corvane"));
        QCOMPARE(asked.at(1).defaultButton, QMessageBox::SaveAll);
        QCOMPARE(asked.at(2).title, QStringLiteral("Kept in a file"));
        const std::optional<QString> kept = waitingValuesKeptFile(asked.at(2).text);
        QVERIFY2(kept, qPrintable(asked.at(2).text));
        QCOMPARE(*kept, QStringLiteral("this window's text"));
    }

    // "Keep both" of the range tree while its window runs, when no file can be written in the data
    // folder: the box says so and the user is asked again; "Keep mine" then stores this window's
    // tree. Nothing is lost without an answer that chose so.
    void rangeTreeNotKeptInAFileIsAskedAgain() {
        storeBuiltInValues();
        std::shared_ptr<WaitingValuesOwner> owner = rangeTreeOwner();
        QString others = waitingValuesStored(owner->key);
        others.replace(owner->otherName, QStringLiteral("B-edit"));
        waitingValuesOtherCopyStores(owner->key, others);
        const QString dataFolder = settings::writablePath();
        if (!testSupport::setImmutable(dataFolder, true))
            QSKIP("the data folder cannot be made read-only here");
        QList<ui::dialogHelper::MessageRequest> asked;
        ui::dialogHelper::setMessageAnswer([&](const ui::dialogHelper::MessageRequest& request) {
            asked << request;
            if (request.icon != QMessageBox::Question) return int(QMessageBox::Ok);
            return asked.size() == 1 ? int(QMessageBox::SaveAll) : int(QMessageBox::Save);
        });
        owner->editAndSave();
        ui::dialogHelper::setMessageAnswer({});
        testSupport::setImmutable(dataFolder, false);
        QStringList titles;
        for (const auto& request : asked) titles << request.title;
        QCOMPARE(titles, (QStringList{QStringLiteral("Changed in another Corvane"),
                                      QStringLiteral("Range tree not kept"),
                                      QStringLiteral("Changed in another Corvane")}));
        QVERIFY2(asked.at(1).text.contains(QStringLiteral("Choose again")),
                 qPrintable(asked.at(1).text));
        // The question speaks of the tree as one thing.
        QVERIFY2(asked.at(0).text.contains(QStringLiteral("since this one last read it")),
                 qPrintable(asked.at(0).text));
        const QString stored = waitingValuesStored(owner->key);
        QVERIFY(stored.contains(QStringLiteral("A-edit")));
        QVERIFY(!stored.contains(QStringLiteral("B-edit")));
        QVERIFY(owner->shown().contains(QStringLiteral("A-edit")));
    }
};

CORVANE_QTEST_MAIN(SettingsWaitingValuesTest)
#include "settingsWaitingValuesTest.moc"
