// A stored value that can be neither read nor kept in a file (the data folder refuses writes, or
// the disk is full), through the real models of the range tree, the board-hit schemas (the whole
// list, or one schema of it), the training sets and the training sessions: the stored text stays
// stored as it is and the message says so, naming the folder, the cause and the file that holds
// the text; keeping a copy is tried again at each write, and a box names the copy kept later,
// once; a change of the user's replaces the text only once the message was taken to be shown.
// Also the sessions' file under another program's lock.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QtTest>
#include <functional>
#include <memory>

#include "backend/serialization/nameLimit.h"
#include "support/immutableFile.h"
#include "support/qtTestMain.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"

#ifdef Q_OS_UNIX
#include "support/fullDisk.h"
#endif

namespace settings = ui::settingsHelper;

namespace {

QString unkeptIniFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, settings::organization,
                     settings::application)
        .fileName();
}

// The INI store's text of a key as the next start reads it (a copy under a new name: the settings
// class shares one parsed copy of a file within a process).
QString unkeptIniText(const QString& key) {
    static int copies = 0;
    const QString copy =
        QFileInfo(unkeptIniFile()).absolutePath() + QStringLiteral("/unkept-%1.ini").arg(++copies);
    QFile::remove(copy);
    QFile::copy(unkeptIniFile(), copy);
    QString text;
    {
        QSettings file(copy, QSettings::IniFormat);
        text = file.value(key).toString();
    }
    QFile::remove(copy);
    return text;
}

// Puts the text under the key as another program would: a new file in the store's place, under
// the store's lock.
void unkeptPutIniText(const QString& key, const QString& text) {
    const QString file = unkeptIniFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QLockFile lock(file + QStringLiteral(".writelock"));
    QVERIFY(lock.tryLock(0));
    const QString next = file + QStringLiteral(".put");
    QFile::remove(next);
    if (QFile::exists(file)) QVERIFY(QFile::copy(file, next));
    {
        QSettings other(next, QSettings::IniFormat);
        other.setValue(key, text);
        other.sync();
        QCOMPARE(other.status(), QSettings::NoError);
    }
    QFile::remove(file);
    QVERIFY(QFile::rename(next, file));
}

QString unkeptFileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// The files of kept texts in the data folder.
QStringList unkeptCopies() {
    QStringList paths;
    const QDir folder(settings::writablePath());
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.contains(QStringLiteral("-unreadable-"))) paths << folder.filePath(name);
    return paths;
}

// One owner of a stored value: how its unreadable text is put in its store and read back, its
// model made from the store, and a change of the user's.
struct UnkeptOwner {
    // The file that holds the text, as the message names it.
    QString storeFile;
    std::function<void(const QString&)> put;
    std::function<QString()> stored;
    // Made from the store: its write, a change of the user's (not written), its message.
    std::function<void()> make;
    std::function<void()> save;
    std::function<void()> change;
    std::function<QString()> takeProblem;
    // A text the value's reader refuses.
    QString unreadable;
};

using UnkeptOwnerMaker = std::function<std::shared_ptr<UnkeptOwner>()>;

std::shared_ptr<UnkeptOwner> unkeptTreeOwner() {
    auto owner = std::make_shared<UnkeptOwner>();
    const QString key = QStringLiteral("rangeManipulation/customRangeTree");
    owner->storeFile = unkeptIniFile();
    owner->put = [key](const QString& text) { unkeptPutIniText(key, text); };
    owner->stored = [key] { return unkeptIniText(key); };
    auto controller = std::make_shared<std::unique_ptr<ui::CustomRangeTreeModelController>>();
    owner->make = [controller] {
        *controller = std::make_unique<ui::CustomRangeTreeModelController>();
    };
    owner->save = [controller] { (*controller)->SyncWithStore(); };
    owner->change = [controller] {
        ui::HandRangeTreeModel* model = (*controller)->GetCustomRangeTreeModel();
        const QModelIndexList found =
            model->match(model->index(0, 0), Qt::EditRole, QStringLiteral("Broadways"), 1,
                         Qt::MatchRecursive | Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QVERIFY(model->setData(found.first(), QStringLiteral("Changed-here")));
    };
    owner->takeProblem = [controller] { return (*controller)->TakeLoadProblem(); };
    owner->unreadable = QStringLiteral("<not a range tree");
    return owner;
}

std::shared_ptr<UnkeptOwner> unkeptSetsOwner() {
    auto owner = std::make_shared<UnkeptOwner>();
    const QString key = QStringLiteral("rangeTrainer/trainingSets");
    owner->storeFile = unkeptIniFile();
    owner->put = [key](const QString& text) { unkeptPutIniText(key, text); };
    owner->stored = [key] { return unkeptIniText(key); };
    auto model = std::make_shared<std::unique_ptr<ui::TrainingSetModel>>();
    owner->make = [model] { *model = std::make_unique<ui::TrainingSetModel>(); };
    owner->save = [model] { (*model)->StoreToSettings(); };
    owner->change = [model] {
        QVERIFY((*model)->setData((*model)->index(0, 0), QStringLiteral("Changed-here")));
    };
    owner->takeProblem = [model] { return (*model)->TakeLoadProblem(); };
    owner->unreadable = QStringLiteral("[{\"broken");
    return owner;
}

// The schemas' model; unreadable: the stored list, whole or with one schema the reader refuses (a
// label past the name bound) between "Default" and "Mine". The list shown has a second row either
// way ("Custom" or "Mine"), which the change renames.
std::shared_ptr<UnkeptOwner> unkeptSchemasOwner(const QString& unreadable) {
    auto owner = std::make_shared<UnkeptOwner>();
    const QString key = QStringLiteral("boardHits/boardHitSchemas");
    owner->storeFile = unkeptIniFile();
    owner->put = [key](const QString& text) { unkeptPutIniText(key, text); };
    owner->stored = [key] { return unkeptIniText(key); };
    auto model = std::make_shared<std::unique_ptr<ui::BoardHitGroupSchemaModel>>();
    owner->make = [model] {
        *model = std::make_unique<ui::BoardHitGroupSchemaModel>();
        (*model)->LoadFromSettings();
    };
    owner->save = [model] { (*model)->StoreInSettings(); };
    owner->change = [model] {
        QVERIFY((*model)->setData((*model)->index(1, 0), QStringLiteral("Changed-here"),
                                  ui::BoardHitGroupSchemaModel::LabelRole));
    };
    owner->takeProblem = [model] { return (*model)->TakeLoadProblem(); };
    owner->unreadable = unreadable;
    return owner;
}

std::shared_ptr<UnkeptOwner> unkeptWholeSchemasOwner() {
    return unkeptSchemasOwner(QStringLiteral("{{ not json"));
}

std::shared_ptr<UnkeptOwner> unkeptOneSchemaOwner() {
    const ui::BoardHitGroupSchemaModel::GroupSchema standard = ui::standardGroupSchema();
    return unkeptSchemasOwner(QString::fromStdString(ui::exportGroupSchemasToJson(
        {standard,
         {QString(int(backend::serialization::kMaxNameLength) + 1, QLatin1Char('n')),
          standard.schema, false},
         {QStringLiteral("Mine"), standard.schema, false}})));
}

std::shared_ptr<UnkeptOwner> unkeptSessionsOwner() {
    auto owner = std::make_shared<UnkeptOwner>();
    const QString path = settings::trainingSessionsFile();
    owner->storeFile = path;
    owner->put = [path](const QString& text) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    owner->stored = [path] { return unkeptFileText(path); };
    struct Models {
        std::unique_ptr<ui::TrainingSetModel> sets;
        std::unique_ptr<ui::TrainingSessionModel> sessions;
    };
    auto models = std::make_shared<Models>();
    owner->make = [models] {
        models->sessions.reset();
        models->sets = std::make_unique<ui::TrainingSetModel>();
        models->sessions = std::make_unique<ui::TrainingSessionModel>(*models->sets);
    };
    owner->save = [models] {
        models->sessions->StoreToSettings();
        models->sessions->WaitForStoredSessions();
    };
    owner->change = [models] {
        auto session = std::make_unique<backend::rangeTrainer::TrainingSession>();
        session->dateTime = "Mon Dec 14 10:00:00 2026";
        session->trainingSet = "Changed-here";
        models->sessions->Append(std::move(session));
    };
    owner->takeProblem = [models] { return models->sessions->TakeLoadProblem(); };
    owner->unreadable = QStringLiteral("[{\"broken");
    return owner;
}

// The ways no copy can be kept, each held while it lives: the data folder refuses new files, or
// the disk is full (which refuses every write, the stores' included: held over no event loop).
enum class UnkeptFailure { ReadOnlyFolder, DiskFull };

class UnkeptFailing {
public:
    explicit UnkeptFailing(UnkeptFailure failure) : failure_(failure) {
        switch (failure) {
            case UnkeptFailure::ReadOnlyFolder:
                held_ = testSupport::setImmutable(settings::writablePath(), true);
                break;
            case UnkeptFailure::DiskFull:
#ifdef Q_OS_UNIX
                full_ = std::make_unique<testSupport::FullDisk>(0);
                held_ = true;
#endif
                break;
        }
    }
    ~UnkeptFailing() {
        end();
    }
    UnkeptFailing(const UnkeptFailing&) = delete;
    UnkeptFailing& operator=(const UnkeptFailing&) = delete;

    bool held() const {
        return held_;
    }
    void end() {
        if (!held_) return;
        held_ = false;
        if (failure_ == UnkeptFailure::ReadOnlyFolder)
            testSupport::setImmutable(settings::writablePath(), false);
#ifdef Q_OS_UNIX
        full_.reset();
#endif
    }

private:
    UnkeptFailure failure_;
    bool held_ = false;
#ifdef Q_OS_UNIX
    std::unique_ptr<testSupport::FullDisk> full_;
#endif
};

}  // namespace

Q_DECLARE_METATYPE(UnkeptOwnerMaker)
Q_DECLARE_METATYPE(UnkeptFailure)

class UnkeptStoredValuesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        settings::discardUnstoredSettings();
        settings::setStoreLockWait(0);
        for (const QString& copy : unkeptCopies()) QFile::remove(copy);
    }
    void cleanup() {
        settings::setStoreLockWait(-1);
        settings::setStoreWriteHooks({}, {});
        ui::dialogHelper::setMessageAnswer({});
    }

    void staysStoredUntilACopyIsKept_data() {
        QTest::addColumn<UnkeptOwnerMaker>("make");
        QTest::addColumn<UnkeptFailure>("failure");
        const std::pair<const char*, UnkeptOwnerMaker> owners[] = {
            {"range tree", &unkeptTreeOwner},
            {"board-hit schemas", &unkeptWholeSchemasOwner},
            {"one board-hit schema", &unkeptOneSchemaOwner},
            {"sets", &unkeptSetsOwner},
            {"sessions", &unkeptSessionsOwner}};
        for (const auto& owner : owners) {
            QTest::addRow("%s, read-only data folder", owner.first)
                << owner.second << UnkeptFailure::ReadOnlyFolder;
            QTest::addRow("%s, full disk", owner.first) << owner.second << UnkeptFailure::DiskFull;
        }
    }

    // The value is read and written while no copy can be kept: the unreadable text stays stored,
    // also through a later write of another setting (which writes whatever waits unstored), and
    // the message names its file and says that no copy was kept, where and why. Once a copy can be
    // kept, the next write keeps it, a box names the file, and only then is the text replaced;
    // the box is not shown again.
    void staysStoredUntilACopyIsKept() {
        QFETCH(UnkeptOwnerMaker, make);
        QFETCH(UnkeptFailure, failure);
        std::shared_ptr<UnkeptOwner> owner = make();
        owner->put(owner->unreadable);
        {
            UnkeptFailing failing(failure);
            if (!failing.held()) QSKIP("this failure cannot be made here");
            owner->make();
            owner->save();
        }
        settings::memorizeDarkMode(true);
        QCOMPARE(owner->stored(), owner->unreadable);
        QVERIFY(unkeptCopies().isEmpty());
        const QString problem = owner->takeProblem();
        QVERIFY2(problem.contains(QDir::toNativeSeparators(owner->storeFile)), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("no copy of")), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("stay")), qPrintable(problem));
        QVERIFY2(problem.contains(QDir::toNativeSeparators(settings::writablePath())),
                 qPrintable(problem));
        QVERIFY2(problem.contains(failure == UnkeptFailure::ReadOnlyFolder
                                      ? QStringLiteral("the folder is read-only")
                                      : QStringLiteral("the disk may be full")),
                 qPrintable(problem));

        // Room again: the next write keeps the text, names its file, then writes the value in
        // use.
        QList<ui::dialogHelper::MessageRequest> boxes;
        ui::dialogHelper::setMessageAnswer([&boxes](const ui::dialogHelper::MessageRequest& box) {
            boxes << box;
            return int(QMessageBox::Ok);
        });
        owner->save();
        const QStringList copies = unkeptCopies();
        QCOMPARE(copies.size(), 1);
        QCOMPARE(unkeptFileText(copies.first()), owner->unreadable);
        QVERIFY(owner->stored() != owner->unreadable);
        QVERIFY(settings::unstoredSettings().isEmpty());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Kept in a file"));
        QVERIFY2(boxes.first().text.contains(QDir::toNativeSeparators(copies.first())),
                 qPrintable(boxes.first().text));
        QVERIFY2(boxes.first().text.contains(QStringLiteral("could not be read")),
                 qPrintable(boxes.first().text));
        owner->save();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(unkeptCopies().size(), 1);
    }

    void userChangeReplacesOnlyOnceTold_data() {
        QTest::addColumn<UnkeptOwnerMaker>("make");
        QTest::newRow("range tree") << UnkeptOwnerMaker(&unkeptTreeOwner);
        QTest::newRow("board-hit schemas") << UnkeptOwnerMaker(&unkeptWholeSchemasOwner);
        QTest::newRow("one board-hit schema") << UnkeptOwnerMaker(&unkeptOneSchemaOwner);
        QTest::newRow("sets") << UnkeptOwnerMaker(&unkeptSetsOwner);
        QTest::newRow("sessions") << UnkeptOwnerMaker(&unkeptSessionsOwner);
    }

    // No copy can be kept at all: a change of the user's made before the message was taken to be
    // shown leaves the text stored; once it was, the change replaces it, as the message said.
    void userChangeReplacesOnlyOnceTold() {
        QFETCH(UnkeptOwnerMaker, make);
        std::shared_ptr<UnkeptOwner> owner = make();
        owner->put(owner->unreadable);
        UnkeptFailing failing(UnkeptFailure::ReadOnlyFolder);
        if (!failing.held()) QSKIP("the data folder cannot be made read-only here");
        owner->make();
        owner->change();
        owner->save();
        QCOMPARE(owner->stored(), owner->unreadable);
        QVERIFY(!owner->takeProblem().isEmpty());
        owner->save();
        QVERIFY2(owner->stored().contains(QStringLiteral("Changed-here")),
                 qPrintable(owner->stored()));
        QVERIFY(unkeptCopies().isEmpty());
        failing.end();
        // Nothing is pending any more: a later write keeps no copy of the change.
        owner->save();
        QVERIFY(unkeptCopies().isEmpty());
    }

    // Another program holds the sessions' lock: the first write waits the bound the test sets,
    // the next ones do not wait again, until a write succeeded.
    void sessionsLockHeldWaitsOnceUntilAWriteSucceeds() {
        int waits = 0;
        settings::setStoreLockWait(20);
        settings::setStoreWriteHooks({}, [&waits] { ++waits; });
        settings::memorizeTrainingSessions(QStringLiteral("[]"));
        QCOMPARE(waits, 0);
        {
            QLockFile held(settings::trainingSessionsFile() + QStringLiteral(".writelock"));
            QVERIFY(held.tryLock(0));
            settings::memorizeTrainingSessions(QStringLiteral("[ ]"));
            settings::memorizeDarkMode(true);
            settings::memorizeDarkMode(false);
            QCOMPARE(waits, 1);
            QVERIFY(settings::unstoredSettingsReason().endsWith(
                QStringLiteral("another running Corvane is writing its settings")));
        }
        // Free again: the next write stores the sessions that waited.
        settings::memorizeDarkMode(true);
        QVERIFY(settings::unstoredSettings().isEmpty());
        QCOMPARE(unkeptFileText(settings::trainingSessionsFile()), QStringLiteral("[ ]"));
        QCOMPARE(waits, 1);
        // After that success, a lock held again is waited for again, once.
        QLockFile held(settings::trainingSessionsFile() + QStringLiteral(".writelock"));
        QVERIFY(held.tryLock(0));
        settings::memorizeTrainingSessions(QStringLiteral("[  ]"));
        settings::memorizeDarkMode(false);
        settings::memorizeDarkMode(true);
        QCOMPARE(waits, 2);
        held.unlock();
        QVERIFY(settings::storeUnstoredSettings());
    }
};

CORVANE_QTEST_MAIN(UnkeptStoredValuesTest)
#include "unkeptStoredValuesTest.moc"
